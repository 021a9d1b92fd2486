// Parsing canonical numbers and dialling them by a location's rules.
#include "platform/tapi/canonical.h"

#include <cctype>

namespace orv::tapi {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

void SkipBlanks(std::string_view text, std::size_t& at) {
  while (at < text.size() && text[at] == ' ') ++at;
}

}  // namespace

// Reads from left to right: "+49 (30) 123-4567" gives country 49, area "30" and subscriber
// "1234567". On failure the address may hold the part read so far, but its country is still 0, as
// that is set last.
bool ParseCanonicalAddress(std::string_view text, CanonicalAddress& address) {
  address = CanonicalAddress{};
  std::size_t at = 0;
  if (text.empty() || text[0] != '+') return false;
  ++at;
  std::size_t digits = 0;
  DWORD country = 0;
  while (at < text.size() && IsDigit(text[at])) {
    // Four digits at most keep the value at 9999 or less, so the sum cannot overflow.
    if (++digits > 4) return false;
    country = country * 10 + static_cast<DWORD>(text[at] - '0');
    ++at;
  }
  if (digits == 0 || country == 0) return false;
  SkipBlanks(text, at);
  // Once opened, the parentheses must hold 1 to 16 digits and be closed; blanks may stand at
  // either end, not between the digits.
  if (at < text.size() && text[at] == '(') {
    ++at;
    SkipBlanks(text, at);
    while (at < text.size() && IsDigit(text[at])) {
      if (address.area.size() >= 16) return false;
      address.area.push_back(text[at++]);
    }
    SkipBlanks(text, at);
    if (at >= text.size() || text[at] != ')' || address.area.empty()) return false;
    ++at;
  }
  for (; at < text.size(); ++at) {
    const char c = text[at];
    if (IsDigit(c) || c == '*' || c == '#') {
      if (address.subscriber.size() >= 64) return false;
      address.subscriber.push_back(c);
    } else if (c != ' ' && c != '-') {
      return false;
    }
  }
  if (address.subscriber.empty()) return false;
  address.country = country;
  return true;
}

// For +49 (30) 1234567 without outside prefixes: "1234567" from area 30, "0301234567" from
// elsewhere in country 49, "01149301234567" from country 1.
std::string DialableNumber(const CanonicalAddress& address, const DialingRules& rules) {
  // The national and international prefixes of the numbering plans: the North American plan
  // dials 1 and 011, the others 0 and 00.
  const bool north_america = rules.country == 1;
  const std::string national = north_america ? "1" : "0";
  const std::string international = north_america ? "011" : "00";
  if (address.country == rules.country) {
    // A number without an area cannot be told from a local one, so it is dialled as local.
    if (address.area.empty() || address.area == rules.area) return rules.outside_local + address.subscriber;
    return rules.outside_long + national + address.area + address.subscriber;
  }
  return rules.outside_long + international + std::to_string(address.country) + address.area + address.subscriber;
}

}  // namespace orv::tapi
