// One channel's teletext as it is broadcast: a cycle of pages sent as packets, a given number of
// rows in each field (50 fields a second), with the channel's bit errors mixed in, and the 15 VPS
// bytes of its VPS code.
//
// The pages: two index pages (100 and 199) listing the page numbers, news pages with a gap in
// their numbers, a four-subpage carousel (102), a page that changes every minute (103), colour
// (150), double-height, flash and conceal (200), mosaics contiguous, separated and held (201-203),
// and pages in magazines 3, 4 and 8. Every header shows the page number at columns 8-10, the
// channel's name and, at 32-39, the session clock as HH:MM:SS.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "outside/teletext/packet_codec.h"
#include "outside/world/world.h"

namespace orv::teletext {

inline constexpr DWORD kFieldMilliseconds = 20;
inline constexpr int kRows = 24;
inline constexpr int kColumns = 40;
using PageText = std::array<std::array<BYTE, kColumns>, kRows>;  // row 0 unused

class ORV_API Broadcast {
public:
  explicit Broadcast(const world::TvChannel& channel);

  const world::TvChannel& channel() const { return channel_; }
  // Pages in chip form (0x100 ...), in the order of the cycle.
  static const std::vector<WORD>& Pages();
  static int SubpageCount(WORD page);  // 1, or 4 for the carousel
  // What page `page` shows (7-bit characters) as subpage `subpage` (0-based) at time `time`;
  // rows that are not sent are all spaces.
  PageText Text(WORD page, int subpage, DWORD time) const;
  // Whether row `row` of the page is sent (rows of spaces are not).
  bool RowSent(WORD page, int subpage, int row, DWORD time) const;
  // The header text, columns 8-39, of `page` at time `time`.
  std::array<BYTE, 32> HeaderText(WORD page, DWORD time) const;

  // Appends the packets of the field sent at `time`.
  void Field(DWORD time, std::vector<Packet>& out);
  // The 15 VPS bytes as sent (each byte least significant bit first on the line).
  std::array<BYTE, 15> Vps() const;

private:
  struct Slot {
    WORD page;
    BYTE subpage;
    BYTE row;
  };
  void NextCycle(DWORD time);
  Packet Encode(const Slot& slot, DWORD time) const;
  void AddNoise(Packet& packet);

  world::TvChannel channel_;
  std::deque<Slot> queue_;
  DWORD cycle_time_ = 0;
  unsigned cycle_ = 0;
  std::uint32_t random_;
};

}  // namespace orv::teletext
