// Canonical telephone numbers: "+" country code, a space, the area code in parentheses, a space,
// the subscriber number ("+49 (30) 1234567"). The area code may be missing ("+1 5551234"); the
// subscriber number may hold digits, blanks, "-", "*" and "#".
#pragma once

#include <string>
#include <string_view>

#include "platform/kernel/wintypes.h"

namespace orv::tapi {

struct CanonicalAddress {
  DWORD country = 0;
  std::string area;        // digits only, may be empty
  std::string subscriber;  // the dialable characters, separators dropped
};

// False for anything that is not a canonical number (it is then dialled as it stands).
ORV_API bool ParseCanonicalAddress(std::string_view text, CanonicalAddress& address);

// The rules of the location that turn a canonical number into the digits to dial.
struct DialingRules {
  DWORD country = 0;
  std::string area;
  std::string outside_local;  // the prefix for an outside line
  std::string outside_long;   // the same for long-distance calls
};

// The digits to dial: the subscriber inside the own area; the national prefix and the area from
// elsewhere in the country; the international prefix, the country and the area from abroad.
ORV_API std::string DialableNumber(const CanonicalAddress& address, const DialingRules& rules);

}  // namespace orv::tapi
