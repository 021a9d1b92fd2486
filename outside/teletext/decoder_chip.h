// The teletext decoder chip of the TV board, reached over the board's I2C bus through the maker's
// device interface library. It receives 50 fields a second of the channel the TV board is tuned
// to (or the packets a test feeds it), corrects single Hamming errors, drops packets with double
// ones, stores characters with bad parity as spaces, and counts all three per field.
//
// The I2C side: a write sends a command stream (7B code parameters..., 78 register write, 7A memory
// read); a read at sub-address 0x7D gives the status byte (bit 7 busy, bit 5 no data for the last
// command), at 0x7C the next bytes of the last command's answer. Page memory holds 64 requested
// pages, 1 KB each: slot s lies in bank s / 16 at address (s % 16) * 0x400. A page's row 0 is its
// management row: bytes 0-2 magazine, tens, units, 4-5 subpage code, 6 control bits C4-C11, 7
// the national option, 8-31 the header text of columns 8-31, 32-35 the rows received.
//
// Thread-safe: the callers and the timer's service thread use it at the same time.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

#include "outside/teletext/broadcast.h"

namespace orv::teletext {

inline constexpr int kPageSlots = 64;
inline constexpr int kPageBytes = 960;
inline constexpr BYTE kStatusBusy = 0x80;
inline constexpr BYTE kStatusNoData = 0x20;
inline constexpr BYTE kDataAddress = 0x7C;
inline constexpr BYTE kStatusAddress = 0x7D;
inline constexpr WORD kVpsRegister = 0x029F;
inline constexpr BYTE kVpsOn = 0x38;

// What a field gave: rows received and errors, as the quality read reports them.
struct FieldQuality {
  int rows = 0;
  int hamming = 0;  // packets dropped for a double Hamming error
  int parity = 0;   // characters with bad parity
  int soft = 0;     // single Hamming errors corrected
};

class ORV_API TeletextChip {
public:
  TeletextChip();
  ~TeletextChip();

  // Reads HARDWARE.INI and WORLD.INI again and forgets everything received, the test controls
  // included; the chip is present when the TV board has TeletextDecoder=1.
  void Install();
  bool present() const;

  // The I2C bus: 0 on success.
  int Write(const BYTE* data, UINT count);
  int Read(BYTE subAddress, BYTE* data, UINT count);

  // For tests: takes `packets` as one field, and from now on receives only what is fed.
  void Feed(const std::vector<Packet>& packets);
  // VPS bytes for fed reception (none: no VPS).
  void FeedVps(std::optional<std::array<BYTE, 15>> vps);
  // The status reads answer busy `reads` times (negative: until cleared with 0).
  void HoldBusy(int reads);
  // The next `times` writes / reads (status reads included) fail.
  void FailWrites(int times);
  void FailReads(int times);
  FieldQuality LastField() const;
  // The pages listed in the page table.
  std::vector<WORD> PageTable() const;

private:
  struct Slot;
  struct Acquisition;
  void CatchUpLocked();
  void FieldLocked(const std::vector<Packet>& packets);
  void HeaderLocked(const PageHeader& header, const Packet& packet, FieldQuality& quality);
  void CompleteLocked();
  void CommandLocked(const BYTE* data, UINT count);
  Slot* FindLocked(WORD page);
  void RequestLocked(WORD page, int quantity, bool downward);
  std::array<BYTE, 4> PageInfoLocked(WORD page) const;
  void Answer(std::vector<BYTE> bytes);
  void NoData();

  mutable std::mutex mutex_;
  bool present_ = false;
  std::vector<world::TvChannel> channels_;
  std::unique_ptr<Broadcast> broadcast_;
  int tuned_ = 0;           // the channel number received, 0 none
  bool fed_ = false;
  DWORD last_field_ = 0;    // time of the last field taken
  std::optional<std::array<BYTE, 15>> fed_vps_;

  FieldQuality last_quality_;
  std::set<WORD> page_table_;
  std::optional<WORD> first_page_;  // the first header after a page table reset
  bool cycle_complete_ = false;
  bool new_header_ = false;
  bool headers_seen_ = false;
  std::array<BYTE, 24> rolling_header_{};
  std::array<BYTE, 8> rolling_time_{};
  std::map<WORD, BYTE> registers_;

  std::vector<std::unique_ptr<Slot>> slots_;  // kPageSlots entries, null when free
  std::unique_ptr<Acquisition> acquiring_;
  std::uint64_t request_order_ = 0;
  std::vector<BYTE> memory_;  // 4 banks of 16 KB

  std::vector<BYTE> answer_;
  std::size_t answer_at_ = 0;
  bool no_data_ = false;
  int busy_reads_ = 0;
  int failing_writes_ = 0;
  int failing_reads_ = 0;
};

ORV_API TeletextChip& TheTeletextChip();
// Installs the chip of the running session's installation (the host does at start, after the
// TV board).
ORV_API void InstallTeletextDecoder();

}  // namespace orv::teletext
