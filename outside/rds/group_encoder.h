// The groups an FM station of the world sends: 0A with its programme service name, traffic and
// programme-type flags; 2A with its radio text in all sixteen segments and the text's A/B flag;
// 4A with the clock time at each minute. 11.4 groups a second, numbered on the session clock.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "outside/rds/block_code.h"
#include "outside/world/world.h"

namespace orv::rds {

// Group types and versions as block B carries them in its top five bits.
inline constexpr int kGroup0A = 0x00;
inline constexpr int kGroup2A = 0x04;
inline constexpr int kGroup4A = 0x08;

struct Group {
  WORD blocks[4] = {};  // A, B, C (or C'), D
  bool versionB = false;

  int type() const { return blocks[1] >> 12; }
};

// The 26-bit blocks of a group, with their offset words.
ORV_API std::vector<DWORD> GroupBlocks(const Group& group);
// The bits of blocks, most significant first.
ORV_API std::vector<bool> BlockBits(const std::vector<DWORD>& blocks);

// Windows-1252 text in the RDS character table (the letters the table has at other codes), and
// back.
ORV_API BYTE ToRdsCharacter(BYTE ansi);
ORV_API BYTE FromRdsCharacter(BYTE rds);

// Groups a second, and the group sent at a moment of the session clock.
inline constexpr double kGroupsPerSecond = 11.4;
ORV_API std::uint64_t GroupIndexAt(std::uint64_t milliseconds);
ORV_API std::uint64_t GroupStartMs(std::uint64_t index);

class ORV_API GroupEncoder {
public:
  explicit GroupEncoder(world::FmStation station) : station_(std::move(station)) {}

  // Group number `index` of the station's programme: name and text segments in turn, the clock
  // time as the first group of each minute.
  Group GroupAt(std::uint64_t index) const;
  // The radio text sent at a moment (empty when the station has none), and its A/B flag.
  std::string TextAt(std::uint64_t milliseconds) const;
  bool TextFlagAt(std::uint64_t milliseconds) const;
  // The 26-bit blocks of the group, with the station's damaged blocks as it sends them (bit
  // errors drawn from the group's number, so the same group is always damaged alike).
  std::vector<DWORD> BlocksAt(std::uint64_t index) const;

  const world::FmStation& station() const { return station_; }

  // The clock time groups carry, for a moment of the session clock: the Modified Julian Day and
  // the time of day; the session starts on 1 January 1996 at 12:00 UTC.
  static Group ClockGroup(WORD pi, int pty, bool tp, std::uint64_t milliseconds);

private:
  WORD BlockBFlags(int group) const;
  world::FmStation station_;
};

}  // namespace orv::rds
