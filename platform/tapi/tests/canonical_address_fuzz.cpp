// The canonical-number parser on arbitrary text: a number it accepts must dial as digits and the
// dialling signs only, and parse again to itself when written back canonically.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/tapi/canonical.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  orv::tapi::CanonicalAddress address;
  if (!orv::tapi::ParseCanonicalAddress(text, address)) return 0;
  const orv::tapi::DialingRules rules{49, "30", "", ""};
  for (char c : orv::tapi::DialableNumber(address, rules)) {
    if (!((c >= '0' && c <= '9') || c == '*' || c == '#')) std::abort();
  }
  std::string again = "+" + std::to_string(address.country) + " ";
  if (!address.area.empty()) again += "(" + address.area + ") ";
  again += address.subscriber;
  orv::tapi::CanonicalAddress reparsed;
  if (!orv::tapi::ParseCanonicalAddress(again, reparsed) || reparsed.country != address.country ||
      reparsed.area != address.area || reparsed.subscriber != address.subscriber) {
    std::abort();
  }
  return 0;
}
