// The RDS block code, the groups of a station and the block decoder: sync found at any bit,
// bursts mended up to five bits, damage beyond that told by level 3, and sync lost and found.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "outside/rds/block_decoder.h"
#include "outside/rds/group_encoder.h"

namespace {

using orv::rds::BlockDecoder;
using orv::rds::DecodedBlock;
using orv::rds::GroupEncoder;
using orv::rds::Offset;

orv::world::FmStation Station() {
  orv::world::FmStation station;
  station.frequency = 9810;
  station.pi = 0xD3A2;
  station.ps = "NORDWELL";
  station.texts = {"Musik f\xfcr den Norden", "Verkehr und Wetter"};
  station.text_seconds = 10;
  station.pty = 10;
  station.tp = true;
  station.ta = true;
  return station;
}

TEST(RdsBlockCode, IntactBlocksGiveTheirOffsetWordAndBurstsAreMended) {
  // The checkword of the standard's example: PI 0x1234 in block A.
  EXPECT_EQ(orv::rds::Syndrome(orv::rds::EncodeBlock(0x1234, Offset::A)), orv::rds::OffsetWord(Offset::A));
  for (Offset offset : {Offset::A, Offset::B, Offset::C, Offset::CPrime, Offset::D}) {
    const DWORD block = orv::rds::EncodeBlock(0xBEEF, offset);
    EXPECT_EQ(orv::rds::Mend(block, offset).level, 0);
    struct Case {
      DWORD error;
      int level;
    };
    for (const Case& damage : std::vector<Case>{{1u << 25, 1}, {3u << 4, 1}, {0x5u << 12, 1}, {0x7u, 2},
                                                 {0x15u << 20, 2}, {0x1Fu << 9, 2}}) {
      const orv::rds::Mended mended = orv::rds::Mend(block ^ damage.error, offset);
      EXPECT_EQ(mended.information, 0xBEEF) << std::hex << damage.error;
      EXPECT_EQ(mended.level, damage.level) << std::hex << damage.error;
    }
  }
  // Damage the code cannot mend is told as such.
  EXPECT_EQ(orv::rds::Mend(orv::rds::EncodeBlock(0xBEEF, Offset::D) ^ 0x1248124u, Offset::D).level, 3);
}

TEST(RdsGroups, NameTextAndClockGroupsCarryTheStation) {
  const GroupEncoder encoder(Station());
  std::string name(8, '?');
  std::string text(64, '?');
  for (std::uint64_t index = 1; index < 40; ++index) {
    const orv::rds::Group group = encoder.GroupAt(index);
    EXPECT_EQ(group.blocks[0], 0xD3A2);
    EXPECT_EQ(group.blocks[1] & 0x400, 0x400);      // TP
    EXPECT_EQ((group.blocks[1] >> 5) & 31, 10);     // PTY
    if (group.type() == 0) {
      EXPECT_EQ(group.blocks[1] & 0x10, 0x10);      // TA
      const int segment = group.blocks[1] & 3;
      name[2 * segment] = static_cast<char>(group.blocks[3] >> 8);
      name[2 * segment + 1] = static_cast<char>(group.blocks[3] & 0xFF);
    } else if (group.type() == 2) {
      EXPECT_EQ(group.blocks[1] & 0x10, 0);         // the first text: flag A
      const int segment = group.blocks[1] & 15;
      for (int i = 0; i < 2; ++i) {
        text[4 * segment + i] = static_cast<char>(group.blocks[2] >> (8 - 8 * i));
        text[4 * segment + 2 + i] = static_cast<char>(group.blocks[3] >> (8 - 8 * i));
      }
    }
  }
  EXPECT_EQ(name, "NORDWELL");
  // Blank-padded to 64, the u umlaut in the RDS table.
  EXPECT_EQ(text, std::string("Musik f\x99r den Norden") + std::string(44, ' '));
  EXPECT_EQ(encoder.TextAt(10000), "Verkehr und Wetter");
  EXPECT_TRUE(encoder.TextFlagAt(10000));

  // The first group of the second minute is the clock: MJD 50083, 12:01.
  const std::uint64_t first = orv::rds::GroupIndexAt(60000) + (orv::rds::GroupStartMs(orv::rds::GroupIndexAt(60000)) < 60000 ? 1 : 0);
  const orv::rds::Group clock = encoder.GroupAt(first);
  ASSERT_EQ(clock.type(), 4);
  EXPECT_EQ(((clock.blocks[1] & 3) << 15) | (clock.blocks[2] >> 1), 50083);
  EXPECT_EQ(((clock.blocks[2] & 1) << 4) | (clock.blocks[3] >> 12), 12);
  EXPECT_EQ((clock.blocks[3] >> 6) & 63, 1);
}

std::vector<DWORD> Groups(const GroupEncoder& encoder, std::uint64_t from, int count) {
  std::vector<DWORD> blocks;
  for (int i = 0; i < count; ++i) {
    for (DWORD block : orv::rds::GroupBlocks(encoder.GroupAt(from + static_cast<std::uint64_t>(i)))) blocks.push_back(block);
  }
  return blocks;
}

TEST(RdsBlockDecoder, FindsTheBoundariesAtAnyBitAndKeepsThePlaces) {
  const GroupEncoder encoder(Station());
  for (int lead : {0, 1, 13, 25, 77}) {
    BlockDecoder decoder;
    for (int i = 0; i < lead; ++i) decoder.PushBit((i * 7 % 3) == 0);
    decoder.PushBlocks(Groups(encoder, 1, 4));
    const std::vector<DecodedBlock> blocks = decoder.TakeBlocks();
    ASSERT_TRUE(decoder.synchronised()) << lead;
    // The second block of the first group confirms the first; every later block comes out.
    ASSERT_GE(blocks.size(), 14u) << lead;
    const DecodedBlock& last = blocks.back();
    EXPECT_EQ(last.place, 3);
    EXPECT_EQ(last.information, encoder.GroupAt(4).blocks[3]);
    for (std::size_t i = 1; i < blocks.size(); ++i) {
      EXPECT_EQ(blocks[i].place, (blocks[i - 1].place + 1) % 4);
      EXPECT_EQ(blocks[i].level, 0);
    }
  }
}

TEST(RdsBlockDecoder, InjectedErrorsAreMendedOrToldAndSyncIsLostAndFound) {
  const GroupEncoder encoder(Station());
  BlockDecoder decoder;
  std::vector<DWORD> blocks = Groups(encoder, 1, 6);
  blocks[9] ^= 0x3u << 7;     // two bits: level 1
  blocks[10] ^= 0x19u << 2;   // a burst of five: level 2
  blocks[11] ^= 0x2AAAAAu;    // beyond repair
  decoder.PushBlocks(blocks);
  std::vector<DecodedBlock> decoded = decoder.TakeBlocks();
  ASSERT_GE(decoded.size(), 12u);
  const std::size_t skipped = blocks.size() - decoded.size();
  EXPECT_EQ(decoded[9 - skipped].level, 1);
  EXPECT_EQ(decoded[9 - skipped].information, blocks[9] >> 10 ^ 0);  // the bits hit the checkword
  EXPECT_EQ(decoded[10 - skipped].level, 2);
  EXPECT_EQ(decoded[10 - skipped].information, encoder.GroupAt(3).blocks[2]);
  EXPECT_EQ(decoded[11 - skipped].level, 3);

  // Eight ruined blocks in a row: the boundaries are lost, and found again in what follows.
  std::vector<DWORD> ruined(8, 0x1248124u);  // beyond repair at every place
  decoder.PushBlocks(ruined);
  decoded = decoder.TakeBlocks();
  ASSERT_FALSE(decoded.empty());
  EXPECT_FALSE(decoded.back().synchronised);
  EXPECT_FALSE(decoder.synchronised());
  decoder.PushBlocks(Groups(encoder, 7, 2));
  EXPECT_TRUE(decoder.synchronised());
}

TEST(RdsGroups, DamagedBlocksFollowTheStationsRate) {
  orv::world::FmStation station = Station();
  station.block_errors = 100;
  const GroupEncoder damaged(station);
  const GroupEncoder clean(Station());
  int hit = 0;
  for (std::uint64_t index = 1; index <= 500; ++index) {
    const std::vector<DWORD> a = damaged.BlocksAt(index);
    EXPECT_EQ(a, damaged.BlocksAt(index));  // the same group is damaged alike
    const std::vector<DWORD> b = orv::rds::GroupBlocks(clean.GroupAt(index));
    for (std::size_t i = 0; i < 4; ++i) hit += a[i] != b[i] ? 1 : 0;
  }
  EXPECT_GT(hit, 140);
  EXPECT_LT(hit, 260);
}

}  // namespace
