// The FM tuner of the sound card with radio, one of the card's auxiliary devices (maker 66,
// product 16). Its driver's private messages: 0x4403 tuner commands (0 initialise the RDS
// decoder, 1 mute, 2 stereo, 3 tune, 6 read status byte A or B), 0x4408 the serial status of the
// RDS decoder, 0x4409 a byte to it. The tuned station's sound, or noise off station, feeds the
// card's auxiliary line of the sound engine unless muted.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "outside/aci/serial_rds.h"
#include "outside/world/world.h"
#include "platform/kernel/wintypes.h"

namespace orv::outside {

class ORV_API FmTuner {
public:
  static constexpr WORD kMaker = 66;
  static constexpr WORD kProduct = 16;
  static constexpr UINT kTunerCommand = 0x4403;
  static constexpr UINT kSerialStatus = 0x4408;
  static constexpr UINT kSerialWrite = 0x4409;
  // Status byte A: bit 7 no carrier, bit 6 stereo, bits 0-1 the signal strength. Status byte B:
  // bit 7 no station, bit 0 RDS data.
  static constexpr BYTE kNoCarrier = 0x80;
  static constexpr BYTE kStereo = 0x40;
  static constexpr BYTE kNoStation = 0x80;
  static constexpr BYTE kRds = 0x01;

  // `version` is the controller's: above 5 the tune value is in 10 kHz, else in 100 kHz.
  FmTuner(int version, std::vector<world::FmStation> stations);

  DWORD Message(UINT message, DWORD param1, DWORD param2);
  // Adds the sound it receives now, at `gain`, to interleaved stereo frames.
  void Fill(float* stereo, std::size_t frames, DWORD rate, float gain = 1.0F);

  // For tests: the frequency tuned in 10 kHz units (0 before the first tune), the tune values
  // sent (the latest few thousand), whether it is muted, and the RDS decoder to script.
  WORD frequency() const;
  std::vector<DWORD> tuneValues() const;
  bool muted() const;
  // Scripts the answer of the tune command in place of 0 (nullopt: its own again).
  void ScriptTuneAnswer(std::optional<DWORD> answer);
  template <class Run>
  auto WithDecoder(Run run) {
    std::lock_guard lock(mutex_);
    return run(decoder_);
  }

private:
  const world::FmStation* Tuned() const;

  mutable std::mutex mutex_;
  int version_;
  std::vector<world::FmStation> stations_;
  WORD frequency_ = 0;
  bool muted_ = true;
  bool stereo_ = false;
  std::vector<DWORD> tuneValues_;
  std::optional<DWORD> tuneAnswer_;
  SerialRdsDecoder decoder_;
  double phase_ = 0.0;
  std::uint32_t noise_ = 0x12345678;
};

// Registers the card's auxiliary devices for the running session: the master, the line, CD
// and synthesizer inputs, the FM tuner (master + 4) and seven equalizer bands; and the tuner's
// line in the sound engine, whose gain follows the master and tuner volumes and the card
// mixer's auxiliary source, where the tuner's sound enters the mix.
ORV_API void InstallRadioAux(int version);
// The tuner of the running session, null when the card has none.
ORV_API std::shared_ptr<FmTuner> TheFmTuner();

}  // namespace orv::outside
