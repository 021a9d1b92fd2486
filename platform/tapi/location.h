// The current location of the telephony file TELEPHON.INI: [Locations] CurrentLocation names the
// line Location<n> of the same section, whose twelve comma-separated fields hold the dialling
// rules (fields 2 to 5, 10 and 12 quoted: name, outside-line prefixes for local and long-distance
// calls, area code; field 6 the country code, field 11 the dial mode, 1 for pulse).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/kernel/wintypes.h"

namespace orv::tapi {

struct LocationField {
  std::size_t begin;  // the value, without its quotes
  std::size_t end;
};

struct ORV_API LocationLine {
  std::string key;   // "Location1"
  std::string line;  // as read
  std::vector<LocationField> fields;

  // Field `number` (from 1) as text.
  std::string Field(int number) const;
};

enum class LocationRead { kEmpty, kParsed, kBroken };

inline constexpr const char* kTelephonyFile = "telephon.ini";
inline constexpr int kLocationLineSize = 512;

// kEmpty when the line is missing or empty, kBroken when a comma or a quote is missing.
ORV_API LocationRead ReadCurrentLocation(LocationLine& location);
// False when a comma or a quote is missing.
ORV_API bool SplitLocation(const std::string& line, std::vector<LocationField>& fields);

}  // namespace orv::tapi
