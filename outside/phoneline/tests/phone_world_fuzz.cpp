// The [Phone] reader on arbitrary text: whatever it accepts keeps to its bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "outside/phoneline/phone_world.h"

// Aborting is how a broken bound reaches the fuzzer, since a normal return counts as a pass.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const orv::outside::PhoneWorld world =
      orv::outside::ParsePhoneWorld(std::string_view(reinterpret_cast<const char*>(data), size));
  for (const auto& party : world.parties) {
    if (party.number.empty() || party.number.size() > 63 || party.rings < 0 || party.rings > orv::outside::kMaxRings) {
      std::abort();
    }
    // The result is dropped on purpose: the call only runs the number matching on whatever numbers
    // the reader accepted, so that a crash there shows up too.
    orv::outside::FindParty(world, party.number);
  }
  for (const auto& call : world.calls) {
    if (call.number.empty() || call.seconds > orv::outside::kMaxCallSeconds) std::abort();
  }
  return 0;
}
