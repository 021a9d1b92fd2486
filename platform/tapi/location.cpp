// Reading the current location of TELEPHON.INI.
#include "platform/tapi/location.h"

#include <cstring>

#include "platform/kernel/profile.h"

namespace orv::tapi {

// Out-of-range numbers give an empty text, and so do fields that a broken line never reached.
std::string LocationLine::Field(int number) const {
  if (number < 1 || static_cast<std::size_t>(number) > fields.size()) return "";
  const LocationField& field = fields[static_cast<std::size_t>(number - 1)];
  return line.substr(field.begin, field.end - field.begin);
}

// For a line starting 0,"Office", the first two fields are {0, 1} and {3, 9}. When it fails, the
// fields found before the fault remain in the list.
bool SplitLocation(const std::string& line, std::vector<LocationField>& fields) {
  fields.clear();
  std::size_t at = 0;
  for (int number = 1; number <= 12; ++number) {
    const bool quoted = number == 2 || number == 3 || number == 4 || number == 5 || number == 10 || number == 12;
    if (quoted) {
      if (at >= line.size() || line[at] != '"') return false;
      // The value runs to the next quote, so it may hold commas but no quote of its own.
      const std::size_t close = line.find('"', at + 1);
      if (close == std::string::npos) return false;
      fields.push_back({at + 1, close});
      at = close + 1;
    } else {
      const std::size_t comma = line.find(',', at);
      fields.push_back({at, comma == std::string::npos ? line.size() : comma});
      at = fields.back().end;
    }
    // A comma must follow each field but the last; whatever stands behind field 12 is ignored.
    if (number < 12) {
      if (at >= line.size() || line[at] != ',') return false;
      ++at;
    }
  }
  return true;
}

LocationRead ReadCurrentLocation(LocationLine& location) {
  char current[kLocationLineSize];
  GetPrivateProfileString("Locations", "CurrentLocation", "", current, sizeof current, kTelephonyFile);
  const char* comma = std::strchr(current, ',');
  // The text after the first comma is taken as it stands: "0,1" leads to "Location1". Without a
  // comma the key is plain "Location".
  location.key = std::string("Location") + (comma != nullptr ? comma + 1 : "");
  char text[kLocationLineSize];
  const int length =
      GetPrivateProfileString("Locations", location.key.c_str(), "", text, sizeof text, kTelephonyFile);
  // The default is empty, so a missing line and an empty one both give length 0.
  if (length == 0) return LocationRead::kEmpty;
  location.line.assign(text, static_cast<std::size_t>(length));
  return SplitLocation(location.line, location.fields) ? LocationRead::kParsed : LocationRead::kBroken;
}

}  // namespace orv::tapi
