/*
 * Looks up a device's driver settings by joining its key to a fixed root and reading three items
 * below it. One missing or mistyped item gives up the whole key, so no half-filled DeviceKey is
 * returned.
 */
#include "devmgr/devcfg/device_key.h"

#include "devmgr/devcfg/stored_items.h"

namespace {

constexpr char kDeviceKeys[] = "\\software\\orv\\";

}  // namespace

std::optional<DeviceKey> ReadDeviceKey(const char* lpszKey) {
  using orv::devcfg::ItemPath;
  using orv::devcfg::ReadText;
  using orv::devcfg::ReadWord;
  using orv::devcfg::Stored;
  // Appending a null pointer to a std::string is undefined.
  if (lpszKey == nullptr) return std::nullopt;
  const std::string node = std::string(kDeviceKeys) + lpszKey;
  CString name;
  CString file;
  WORD unit = 0;
  if (ReadText(ItemPath(node.c_str(), "name"), name) != Stored::kOk ||
      ReadText(ItemPath(node.c_str(), "filename"), file) != Stored::kOk ||
      ReadWord(ItemPath(node.c_str(), "unit"), unit) != Stored::kOk) {
    return std::nullopt;
  }
  return DeviceKey{static_cast<LPCSTR>(name), static_cast<LPCSTR>(file), unit};
}
