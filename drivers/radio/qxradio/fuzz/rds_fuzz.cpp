// Arbitrary bits through the RDS block decoder, and arbitrary serial answers through the sound
// card handler's status poll: no block may leave its place or error level, and the name and
// text the handler keeps always end inside their buffers.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "drivers/radio/qxradio/radio.h"
#include "outside/rds/block_decoder.h"
#include "platform/kernel/session.h"
#include "platform/mmsystem/mmsystem.h"
#include "platform/testing/session_fixture.h"

namespace qxradio {
void Trace(const char*, const char*, const char*, ...) {}
}  // namespace qxradio

namespace {

orv::testing::TempHome* g_home = nullptr;
const std::uint8_t* g_answers = nullptr;
std::size_t g_left = 0;

// The next answer byte; a link whose answers ran out stays busy.
DWORD NextAnswer() {
  if (g_left == 0) return 0x10;
  --g_left;
  return *g_answers++;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_home = new orv::testing::TempHome();  // outlives the run
  orv::SessionOptions options;
  options.home = g_home->path();
  options.clock = orv::SessionClock::Mode::Virtual;
  orv::Session::Start(options);
  orv::Session::Get().scheduler().Join("FUZZ");
  orv::mm::AuxDeviceInfo device;
  device.caps.wMid = 66;
  device.caps.wPid = 16;
  device.message = [](UINT message, DWORD, DWORD) -> DWORD {
    return message == 0x4409 ? 0 : NextAnswer();
  };
  orv::mm::RegisterAuxDevice(std::move(device));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte splits the input: bits for the block decoder, then serial answers.
  const std::size_t bits = std::min<std::size_t>(size - 1, static_cast<std::size_t>(data[0]) * 4);
  orv::rds::BlockDecoder decoder;
  for (std::size_t index = 0; index < bits; ++index) {
    for (int bit = 7; bit >= 0; --bit) decoder.PushBit(((data[1 + index] >> bit) & 1) != 0);
  }
  for (const orv::rds::DecodedBlock& block : decoder.TakeBlocks()) {
    if (block.place < 0 || block.place > 3 || block.level < 0 || block.level > 3) __builtin_trap();
  }

  g_answers = data + 1 + bits;
  g_left = size - 1 - bits;
  qxradio::Radio radio;
  radio.auxDevice = 0;
  for (int poll = 0; poll < 4 && g_left > 0; ++poll) {
    radio.GetStatus();
    if (std::memchr(radio.stationName, 0, sizeof radio.stationName) == nullptr) __builtin_trap();
    if (std::memchr(radio.radioText, 0, sizeof radio.radioText) == nullptr) __builtin_trap();
    if (std::memchr(radio.current.radioText, 0, sizeof radio.current.radioText) == nullptr) __builtin_trap();
  }
  return 0;
}
