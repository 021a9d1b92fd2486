// Arbitrary triple streams from the DSP card's RDS decoder through TLVRadio's poll over the
// two-wire bus and its group assembler: a read never stores more than its 64 places, and the
// name and text the handler keeps always end inside their buffers.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "drivers/radio/qxradio/tlv_radio.h"
#include "outside/i2cbus/i2c_bus.h"
#include "platform/kernel/session.h"
#include "platform/ports/ports.h"
#include "platform/testing/session_fixture.h"

namespace qxradio {
void Trace(const char*, const char*, const char*, ...) {}
}  // namespace qxradio

namespace {

constexpr WORD kPort = 0x310;

// The decoder at 0x20, sending the fuzzer's bytes as its triples. Like the board's decoder it
// releases the data line once its end mark (or its 64th triple) is out: the handler
// acknowledges the end mark's bytes too and only then sends its not-acknowledge and stop.
class Stream : public orv::outside::i2c::Device {
public:
  bool Answers(BYTE address) const override { return (address & 0xFE) == 0x20; }
  void Begin(BYTE) override {
    sent_ = 0;
    done_ = false;
  }
  bool Write(BYTE) override { return true; }
  BYTE Read() override {
    if (done_) return 0xFF;
    const BYTE byte = left == 0 ? BYTE{0x08} : *next;  // an end mark once the input ran out
    if (left != 0) --left, ++next;
    const std::size_t triple = sent_ / 3;
    if (sent_ % 3 == 0) status_ = byte;
    if (sent_ % 3 == 2 && ((triple >= 2 && (status_ & 0x08) != 0) || triple + 1 == qxradio::TLVRadio::kTriples)) {
      done_ = true;
    }
    ++sent_;
    return byte;
  }
  const std::uint8_t* next = nullptr;
  std::size_t left = 0;

private:
  std::size_t sent_ = 0;
  BYTE status_ = 0;
  bool done_ = false;
};

std::shared_ptr<Stream> g_stream;

void Check(const qxradio::TLVRadio& radio) {
  if (radio.tripleCount < 3 || radio.tripleCount > qxradio::TLVRadio::kTriples) __builtin_trap();
  if (std::memchr(radio.stationName, 0, sizeof radio.stationName) == nullptr) __builtin_trap();
  if (std::memchr(radio.radioText, 0, sizeof radio.radioText) == nullptr) __builtin_trap();
  if (std::memchr(radio.current.stationName, 0, sizeof radio.current.stationName) == nullptr) __builtin_trap();
  if (std::memchr(radio.current.radioText, 0, sizeof radio.current.radioText) == nullptr) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static orv::testing::TempHome home;  // outlives the run
  orv::SessionOptions options;
  options.home = home.path();
  options.clock = orv::SessionClock::Mode::Virtual;
  orv::Session::Start(options);
  orv::Session::Get().scheduler().Join("FUZZ");
  auto bus = std::make_shared<orv::outside::i2c::Bus>();
  g_stream = std::make_shared<Stream>();
  bus->Attach(g_stream);
  orv::ports::Attach(kPort, 1, bus);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qxradio::TLVRadio radio;
  radio.port = kPort;
  radio.delayCount = 0;
  radio.tunerType = 1;
  g_stream->next = data;
  g_stream->left = size;
  // Reads until the input is used up, each assembled onto the one before.
  for (int poll = 0; poll < 8 && (poll == 0 || g_stream->left > 0); ++poll) {
    if (radio.PollDecoder() != 0) __builtin_trap();
    radio.GetStatus();
    Check(radio);
  }
  return 0;
}
