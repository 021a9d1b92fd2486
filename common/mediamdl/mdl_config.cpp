// The module's configuration readers and writers, and its localised texts.
#include <bit>
#include <cstring>
#include <vector>

#include "common/mediamdl/mediamdl.h"
#include "config/orvcfg.h"
#include "devmgr/devcfg/stored_items.h"
#include "platform/kernel/profile.h"

namespace {

// Stored in the output when an item cannot be read. 128 is also a possible byte value, so only the
// return code tells the two apart.
constexpr BYTE kByteNotSet = 128;
constexpr float kFloatNotSet = -1.0f;
constexpr const char kIniFile[] = "orvcfg.ini";
constexpr int kLanguageLength = 40;

// Reads a number item of exactly this type and width.
template <class T>
bool ReadNumber(const char* key, WORD type, T& value) {
  WORD stored_type = 0;
  WORD size = 0;
  if (key == nullptr || !orv::devcfg::Query(key, stored_type, size) || stored_type != type) {
    return false;
  }
  // Read into a local first, so a failed read leaves the caller's value untouched.
  T read{};
  if (CONFIGREADITEM(key, type, &read, sizeof read) != CONFIG_OK) return false;
  value = read;
  return true;
}

WORD Written(WORD result) { return result == CONFIG_OK ? 0 : 1; }

}  // namespace

WORD CMediaMdl::ReadConfigWord(const char* key, WORD* out) {
  if (ReadNumber(key, CONFIG_WORD, *out)) return 0;
  *out = OV_NOT_SET;
  return 1;
}

// A float is kept as a DWORD item with the same bits, 1.0 as 0x3F800000, so reader and writer must
// both convert.
WORD CMediaMdl::ReadConfigFloat(const char* key, float* out) {
  DWORD bits = 0;
  if (ReadNumber(key, CONFIG_DWORD, bits)) {
    *out = std::bit_cast<float>(bits);
    return 0;
  }
  *out = kFloatNotSet;
  return 1;
}

WORD CMediaMdl::ReadConfigByte(const char* key, BYTE* out) {
  if (ReadNumber(key, CONFIG_BYTE, *out)) return 0;
  *out = kByteNotSet;
  return 1;
}

// On success the caller owns the text and releases it with delete[]; on failure *out is null.
WORD CMediaMdl::ReadConfigString(const char* key, char** out) {
  *out = nullptr;
  WORD type = 0;
  WORD size = 0;
  if (key == nullptr || !orv::devcfg::Query(key, type, size) || type != CONFIG_STRING) return 1;
  // The extra zeroed byte ends the text even if the item fills its whole size. Adding 1u widens
  // the sum, so a size of 65535 does not wrap.
  auto* text = new char[size + 1u]();
  if (CONFIGREADITEM(key, CONFIG_STRING, text, size) != CONFIG_OK) {
    delete[] text;
    return 1;
  }
  *out = text;
  return 0;
}

WORD CMediaMdl::WriteConfigWord(const char* key, WORD value) {
  return Written(CONFIGWRITEITEM(key, CONFIG_WORD, &value, sizeof value));
}

WORD CMediaMdl::WriteConfigFloat(const char* key, float value) {
  const auto bits = std::bit_cast<DWORD>(value);
  return Written(CONFIGWRITEITEM(key, CONFIG_DWORD, &bits, sizeof bits));
}

WORD CMediaMdl::WriteConfigByte(const char* key, BYTE value) {
  return Written(CONFIGWRITEITEM(key, CONFIG_BYTE, &value, sizeof value));
}

// The Locale section names the language, and that name is the section searched for the key.
int CMediaMdl::GetLocaleText(char* buf, int size, const char* key) {
  if (buf == nullptr || size <= 0) return 0;
  char language[kLanguageLength + 1] = {};
  GetPrivateProfileString("Locale", "Language", "English", language, sizeof language, kIniFile);
  // A missing key gives four line feeds as the text.
  int length = GetPrivateProfileString(language, key, "\n\n\n\n", buf, size, kIniFile);
  // The file writes a tab as ~ and a line break as a backslash. Each is replaced by one character,
  // so the length stays the same.
  for (int i = 0; i < length; ++i) {
    if (buf[i] == '~') buf[i] = '\t';
  }
  for (int i = 0; i < length; ++i) {
    if (buf[i] == '\\') buf[i] = '\n';
  }
  return length;
}
