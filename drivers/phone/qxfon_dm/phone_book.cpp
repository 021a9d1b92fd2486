// The demo phone book: the "usrnode" lines of the driver's ORVCFG.INI section.
#include <cstdio>

#include "drivers/phone/qxfon_dm/config_line.h"
#include "drivers/phone/qxfon_dm/qxfon_dm.h"
#include "platform/kernel/profile.h"

namespace orv::qxfon_dm {
namespace {

constexpr const char* kIniFile = "ORVCFG.INI";
constexpr int kLineSize = 256;

// A missing key and an empty one both give an empty string; longer text is cut to 255 characters.
std::string ReadIni(const std::string& section, const std::string& key) {
  char text[kLineSize] = {};
  GetPrivateProfileString(section.c_str(), key.c_str(), "", text, sizeof text, kIniFile);
  return text;
}

}  // namespace

// Reads usrnode0, usrnode1 and so on up to the first empty key, so a gap in the numbering ends the
// book.
int FindDemoNumber(const std::string& number) {
  char section[16];
  // Hexadecimal without prefix or leading zeros: 0x00040003 gives the section "40003".
  std::snprintf(section, sizeof section, "%lx", static_cast<unsigned long>(kHardwareId));
  int position = -1;
  for (int index = 0;; ++index) {
    char key[24];
    std::snprintf(key, sizeof key, "usrnode%d", index);
    const std::string text = ReadIni(section, key);
    if (text.empty()) return -1;
    // Counted on the raw line before the comparison, so a match on the third line containing
    // "number" returns 2.
    if (text.find("number") != std::string::npos) ++position;
    const ConfigLine line = ParseConfigLine(text, &ReadIni);
    if (line.has_value && !line.number && line.value == number) {
      TraceIo("FindDemoNumber()", "found " + number + " at " + std::to_string(position));
      return position;
    }
  }
}

}  // namespace orv::qxfon_dm
