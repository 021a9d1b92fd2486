// The tuner board of the DSP card: one I/O port behind which a two-wire bus reaches the FM tuner
// (address 0xC8; a board of the second kind has one at 0x70 that only acknowledges) and the RDS
// decoder (0x20, read at 0x21). Port reads carry the tuned station's strength in bits 2 and 3
// and mono in bit 0. The tuner takes [4, control, 0, 0xA0] (control bit 6 mutes) and
// [0x0C, N high, N low] with N = 50 kHz steps + 214. The decoder takes 0x23 (start afresh) and
// answers each read with two header triples, the blocks it buffered as (status, high, low), and
// an end mark: status bit 3 the end mark, bit 4 synchronised, bits 0-1 the error level, bits 5-7
// the block's place (C' in place 2). The tuned station's sound feeds the DSP's radio input.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "outside/aci/fm_tuner.h"
#include "outside/i2cbus/i2c_bus.h"
#include "outside/rds/block_decoder.h"
#include "outside/rds/group_encoder.h"
#include "outside/world/world.h"

namespace orv::outside {

// One buffered block as the decoder sends it.
struct RdsTriple {
  BYTE status = 0;
  BYTE high = 0;
  BYTE low = 0;
};

class ORV_API TunerBoard {
public:
  static constexpr BYTE kTunerAddress = 0xC8;
  static constexpr BYTE kSecondTunerAddress = 0x70;
  static constexpr BYTE kDecoderAddress = 0x20;
  static constexpr BYTE kDecoderStart = 0x23;
  static constexpr BYTE kEndMark = 0x08;
  static constexpr BYTE kSynchronised = 0x10;
  static constexpr std::size_t kBufferedBlocks = 64;
  static constexpr WORD kIntermediate = 214;  // 10.7 MHz in 50 kHz steps

  // `tunerType` 1 (the tuner at 0xC8), 2 (only an acknowledge at 0x70) or 0 (none).
  TunerBoard(int tunerType, std::vector<world::FmStation> stations);

  i2c::Bus& bus() { return *bus_; }
  std::shared_ptr<i2c::Bus> sharedBus() { return bus_; }

  // For tests: the frequency tuned in 10 kHz units (0 before the first tune), whether the tuner
  // mutes, the blocks buffered, and blocks (26 bits each, with their offset words) the decoder
  // receives at once, as if on air.
  WORD frequency() const;
  bool muted() const;
  std::vector<RdsTriple> buffered() const;
  void Receive(const std::vector<DWORD>& blocks);
  // A device that stops answering (its address with the direction bit clear), and back.
  void Unplug(BYTE address, bool unplugged = true);
  bool Unplugged(BYTE address) const;

  // Adds the tuned station's sound to interleaved stereo frames.
  void Fill(float* stereo, std::size_t frames, DWORD rate);

private:
  class Tuner;
  class Decoder;
  friend class Tuner;
  friend class Decoder;

  BYTE Status() const;
  const world::FmStation* Tuned() const;
  void Tune(WORD frequency);
  void SetControl(BYTE control);
  void StartDecoder();
  void CatchUp();
  void Take();
  std::vector<BYTE> Answer();
  void Sent(std::size_t bytes);

  mutable std::mutex mutex_;
  std::vector<world::FmStation> stations_;
  std::shared_ptr<i2c::Bus> bus_;
  FmTuner sound_;
  WORD frequency_ = 0;
  bool muted_ = false;
  std::optional<rds::GroupEncoder> encoder_;
  std::uint64_t nextGroup_ = 0;
  rds::BlockDecoder blocks_;
  std::deque<RdsTriple> buffer_;
  std::size_t answered_ = 0;  // the blocks the read in progress carries
  std::vector<BYTE> unplugged_;
};

// Attaches the board configured in the installation (C:\ORV\DEMO\HARDWARE.INI, section
// [DspCard]: TunerPort=0x310, Tuner=1|2|0, 1 when not given), if any, and feeds its sound into
// the DSP's radio input.
ORV_API void InstallTunerBoard();
// The board of the running session, null when the machine has none.
ORV_API std::shared_ptr<TunerBoard> TheTunerBoard();

}  // namespace orv::outside
