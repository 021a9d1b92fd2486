#include "devmgr/devcfg/device_key.h"

#include <vector>

#include "config/orvcfg.h"

namespace {

std::string ItemPath(const char* key, const char* item) {
  return std::string("\\software\\orv\\") + key + "\\" + item;
}

// The item's size when it has the type, else nullopt.
std::optional<WORD> QueryItem(const std::string& path, WORD type) {
  DWORD answer = 0;
  if (CONFIGREADITEM(path.c_str(), CONFIG_QUERY, &answer, sizeof answer) != CONFIG_OK) {
    return std::nullopt;
  }
  if (HIWORD(answer) != type) return std::nullopt;
  return LOWORD(answer);
}

std::optional<std::string> ReadString(const std::string& path) {
  const std::optional<WORD> size = QueryItem(path, CONFIG_STRING);
  if (!size || *size == 0) return std::nullopt;
  std::vector<char> text(*size, '\0');
  if (CONFIGREADITEM(path.c_str(), CONFIG_STRING, text.data(), *size) != CONFIG_OK) {
    return std::nullopt;
  }
  text.back() = '\0';
  return std::string(text.data());
}

std::optional<WORD> ReadWord(const std::string& path) {
  if (!QueryItem(path, CONFIG_WORD)) return std::nullopt;
  WORD value = 0;
  if (CONFIGREADITEM(path.c_str(), CONFIG_WORD, &value, sizeof value) != CONFIG_OK) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

std::optional<DeviceKey> ReadDeviceKey(const char* lpszKey) {
  if (lpszKey == nullptr) return std::nullopt;
  std::optional<std::string> name = ReadString(ItemPath(lpszKey, "name"));
  std::optional<std::string> file = ReadString(ItemPath(lpszKey, "filename"));
  std::optional<WORD> unit = ReadWord(ItemPath(lpszKey, "unit"));
  if (!name || !file || !unit) return std::nullopt;
  return DeviceKey{std::move(*name), std::move(*file), *unit};
}
