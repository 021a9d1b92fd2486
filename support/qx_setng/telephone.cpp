// The current telephone location of the telephony file telephon.ini: read its dialling fields,
// or write its dial mode back.
#include <cstring>
#include <string>
#include <vector>

#include "platform/kernel/lstr.h"
#include "platform/kernel/profile.h"
#include "support/qx_setng/services.h"

namespace orv::settings {

namespace {

constexpr const char* kFile = "telephon.ini";
constexpr int kLineSize = 512;

struct Field {
  std::size_t begin;  // the value, without its quotes
  std::size_t end;
};

// Fields 2, 3, 4, 5, 10 and 12 are quoted strings. False when a comma or a quote is missing.
bool SplitLocation(const std::string& line, std::vector<Field>& fields) {
  std::size_t at = 0;
  for (int number = 1; number <= 12; ++number) {
    bool quoted = number == 2 || number == 3 || number == 4 || number == 5 || number == 10 || number == 12;
    if (quoted) {
      if (at >= line.size() || line[at] != '"') return false;
      std::size_t close = line.find('"', at + 1);
      if (close == std::string::npos) return false;
      fields.push_back({at + 1, close});
      at = close + 1;
    } else {
      std::size_t comma = line.find(',', at);
      fields.push_back({at, comma == std::string::npos ? line.size() : comma});
      at = fields.back().end;
    }
    if (number < 12) {
      if (at >= line.size() || line[at] != ',') return false;
      ++at;
    }
  }
  return true;
}

void CopyField(char (&slot)[128], const std::string& line, const Field& field) {
  std::string value = line.substr(field.begin, field.end - field.begin);
  lstrcpyn(slot, value.c_str(), sizeof slot);  // a field longer than its slot is cut
}

}  // namespace

LONG TelephoneLocation(WORD flags, WORD sub_request, QXLOCATION* location) {
  if (location == nullptr) return QX_SET_FAILED;
  char current[kLineSize];
  GetPrivateProfileString("Locations", "CurrentLocation", "", current, sizeof current, kFile);
  const char* comma = std::strchr(current, ',');
  std::string key = std::string("Location") + (comma != nullptr ? comma + 1 : "");
  char text[kLineSize];
  int length = GetPrivateProfileString("Locations", key.c_str(), "", text, sizeof text, kFile);
  if (length == 0) return QX_SET_OK;
  std::string line(text, static_cast<std::size_t>(length));
  std::vector<Field> fields;
  if (!SplitLocation(line, fields)) return QX_SET_FAILED;

  if (flags == 0 && sub_request == 2) {
    location->dwDialMode = static_cast<DWORD>(std::strtoul(line.substr(fields[10].begin).c_str(), nullptr, 10));
    CopyField(location->szOutside, line, fields[2]);
    CopyField(location->szLongDistance, line, fields[3]);
    CopyField(location->szAreaCode, line, fields[4]);
    CopyField(location->szCountryCode, line, fields[5]);
    return QX_SET_OK;
  }
  if (flags == 0 && sub_request == 1) {
    // A line that was cut when read, or without a dial-mode digit, is not written back: it would
    // lose what did not fit or break the line.
    if (length >= kLineSize - 1 || fields[10].begin == fields[10].end) return QX_SET_FAILED;
    line[fields[10].begin] = location->dwDialMode == 1 ? '1' : '0';
    WritePrivateProfileString("Locations", key.c_str(), line.c_str(), kFile);
  }
  return QX_SET_OK;
}

}  // namespace orv::settings
