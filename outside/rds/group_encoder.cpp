/*
 * Works out what a simulated station sends as any numbered group and turns it into 26-bit blocks.
 * GroupAt derives the group's start time from its number and picks clock, name or text by it;
 * BlocksAt encodes that group and damages some blocks at the station's rate. All of it follows
 * from the number and the station's settings, with no state that changes between calls, so groups
 * can be asked for in any order and repeated.
 */
#include "outside/rds/group_encoder.h"

namespace orv::rds {

namespace {

// The letters of Windows-1252 that the RDS table has at other codes.
struct CharacterPair {
  BYTE rds;
  BYTE ansi;
};
constexpr CharacterPair kCharacters[] = {
    {0x8D, 0xDF}, {0x91, 0xE4}, {0x97, 0xF6}, {0x99, 0xFC}, {0xD1, 0xC4}, {0xD7, 0xD6}, {0xD9, 0xDC},
};

// The session's first moment as Modified Julian Day and hour (1 January 1996, 12:00 UTC).
constexpr std::uint64_t kStartDay = 50083;
constexpr std::uint64_t kStartMinutes = 12 * 60;

// A small generator for the damage of a group: the same group is always damaged alike.
std::uint32_t Mix(std::uint64_t value) {
  value ^= value >> 33;
  value *= 0xff51afd7ed558ccdULL;
  value ^= value >> 33;
  value *= 0xc4ceb9fe1a85ec53ULL;
  value ^= value >> 33;
  return static_cast<std::uint32_t>(value);
}

}  // namespace

std::vector<DWORD> GroupBlocks(const Group& group) {
  // versionB chooses only the offset word of the third block; the version bit in block B has to be
  // set by whoever fills the group.
  return {EncodeBlock(group.blocks[0], Offset::A), EncodeBlock(group.blocks[1], Offset::B),
          EncodeBlock(group.blocks[2], group.versionB ? Offset::CPrime : Offset::C),
          EncodeBlock(group.blocks[3], Offset::D)};
}

std::vector<bool> BlockBits(const std::vector<DWORD>& blocks) {
  std::vector<bool> bits;
  bits.reserve(blocks.size() * 26);
  for (DWORD block : blocks) {
    for (int bit = 25; bit >= 0; --bit) bits.push_back(((block >> bit) & 1u) != 0);
  }
  return bits;
}

BYTE ToRdsCharacter(BYTE ansi) {
  for (const CharacterPair& pair : kCharacters) {
    if (pair.ansi == ansi) return pair.rds;
  }
  return ansi;
}

BYTE FromRdsCharacter(BYTE rds) {
  for (const CharacterPair& pair : kCharacters) {
    if (pair.rds == rds) return pair.ansi;
  }
  return rds;
}

std::uint64_t GroupIndexAt(std::uint64_t milliseconds) { return milliseconds * 114 / 10000; }

// Rounds up, so that GroupIndexAt of the result gives the index back: group 1 starts at 88 ms, and
// 87 ms still belongs to group 0.
std::uint64_t GroupStartMs(std::uint64_t index) { return (index * 10000 + 113) / 114; }

WORD GroupEncoder::BlockBFlags(int group) const {
  // The low five bits stay clear for the caller's flags and segment number. Group 2A with TP and
  // PTY 10 gives 0x2000 | 0x400 | 0x140 = 0x2540.
  return static_cast<WORD>((group << 11) | (station_.tp ? 0x400 : 0) | ((station_.pty & 31) << 5));
}

std::string GroupEncoder::TextAt(std::uint64_t milliseconds) const {
  if (station_.texts.empty()) return "";
  // text_seconds must be at least 1, as it is the divisor here and in TextFlagAt.
  const std::uint64_t turn = milliseconds / (static_cast<std::uint64_t>(station_.text_seconds) * 1000);
  return station_.texts[turn % station_.texts.size()];
}

bool GroupEncoder::TextFlagAt(std::uint64_t milliseconds) const {
  if (station_.texts.size() < 2) return false;
  const std::uint64_t turn = milliseconds / (static_cast<std::uint64_t>(station_.text_seconds) * 1000);
  // The flag follows the turn, not the text's position: with three texts, turns 2 and 3 send the
  // third and the first text, and the flag still flips between them.
  return (turn % 2) != 0;
}

Group GroupEncoder::ClockGroup(WORD pi, int pty, bool tp, std::uint64_t milliseconds) {
  const std::uint64_t minutes = kStartMinutes + milliseconds / 60000;
  const std::uint64_t day = kStartDay + minutes / (24 * 60);
  const std::uint64_t hour = (minutes / 60) % 24;
  const std::uint64_t minute = minutes % 60;
  Group group;
  group.blocks[0] = pi;
  // The 17-bit day is split over two blocks and the hour over two more. Day 50083 puts 1 here and
  // 0x43A3 in block C; 12:01 then makes block D 0xC040.
  group.blocks[1] = static_cast<WORD>((kGroup4A << 11) | (tp ? 0x400 : 0) | ((pty & 31) << 5) | ((day >> 15) & 3));
  group.blocks[2] = static_cast<WORD>(((day & 0x7FFF) << 1) | ((hour >> 4) & 1));
  group.blocks[3] = static_cast<WORD>(((hour & 15) << 12) | (minute << 6));  // local offset 0
  return group;
}

Group GroupEncoder::GroupAt(std::uint64_t index) const {
  const std::uint64_t at = GroupStartMs(index);
  // The first group of each minute carries the clock.
  if (index > 0 && at / 60000 != GroupStartMs(index - 1) / 60000) {
    // Group 684 starts at 60000 ms and group 683 at 59913, so 684 is a clock group. The name
    // segment it displaces comes round again eight groups later.
    return ClockGroup(station_.pi, station_.pty, station_.tp, at);
  }
  Group group;
  group.blocks[0] = station_.pi;
  // Name segments and text segments take turns; each text segment follows a name segment.
  const std::uint64_t turn = index / 2;
  if (index % 2 == 0 || station_.texts.empty()) {
    // With texts only even indexes get here, and index % 4 would send just segments 0 and 2; the
    // halved index reaches all four.
    const int segment = static_cast<int>((station_.texts.empty() ? index : turn) % 4);
    std::string name = station_.ps;
    name.resize(8, ' ');
    group.blocks[1] = static_cast<WORD>(BlockBFlags(kGroup0A) | (station_.ta ? 0x10 : 0) | 0x08 | segment);
    group.blocks[2] = 0xE0CD;  // alternative frequencies: none (224), filler (205)
    group.blocks[3] = static_cast<WORD>(ToRdsCharacter(static_cast<BYTE>(name[2 * segment])) << 8 |
                                        ToRdsCharacter(static_cast<BYTE>(name[2 * segment + 1])));
    return group;
  }
  const int segment = static_cast<int>(turn % 16);
  std::string text = TextAt(at);
  text.resize(64, ' ');
  const auto character = [&](int place) { return static_cast<WORD>(ToRdsCharacter(static_cast<BYTE>(text[place]))); };
  // Text and flag are both taken at the group's start time, so they change together, even in the
  // middle of a round of sixteen segments.
  group.blocks[1] = static_cast<WORD>(BlockBFlags(kGroup2A) | (TextFlagAt(at) ? 0x10 : 0) | segment);
  group.blocks[2] = static_cast<WORD>(character(4 * segment) << 8 | character(4 * segment + 1));
  group.blocks[3] = static_cast<WORD>(character(4 * segment + 2) << 8 | character(4 * segment + 3));
  return group;
}

std::vector<DWORD> GroupEncoder::BlocksAt(std::uint64_t index) const {
  std::vector<DWORD> blocks = GroupBlocks(GroupAt(index));
  if (station_.block_errors <= 0) return blocks;
  for (std::size_t place = 0; place < blocks.size(); ++place) {
    // The shift by three leaves room for the place, so the four blocks of a group get separate
    // draws. block_errors counts in thousandths.
    const std::uint32_t draw = Mix((index << 3) ^ place ^ (static_cast<std::uint64_t>(station_.pi) << 40));
    if (draw % 1000 >= static_cast<std::uint32_t>(station_.block_errors)) continue;
    // Half of the damage is a short burst the code mends, half is beyond it.
    const std::uint32_t more = Mix(draw);
    if ((more & 1u) == 0) {
      // The pattern is 1 to 7, at most three neighbouring bits, and its highest bit lands no
      // higher than bit 23.
      blocks[place] ^= ((more >> 1) % 7 + 1) << ((more >> 4) % 22);
    } else {
      // Six bits spread over thirteen positions, too wide for a five-bit burst.
      blocks[place] ^= (0x2AAu | 0x2000u) << ((more >> 4) % 12);
    }
    blocks[place] &= (1u << 26) - 1;
  }
  return blocks;
}

}  // namespace orv::rds
