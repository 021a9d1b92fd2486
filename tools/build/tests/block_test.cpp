/*
 * Builds resource blocks in memory with the writer, reads them back with the reader, and then
 * damages copies to pin down how far a fault spreads. The tests share one three-entry sample, so
 * an entry's index follows the order in which it was added. A short block or a wrong header field
 * must leave no entries, while damage inside one directory slot must hide that entry alone. The
 * byte offsets patched here restate the block layout and have to change along with it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/kernel/resource_block.h"

namespace {

using orv::ResourceBlockReader;
using orv::ResourceBlockWriter;
using orv::ResourceKey;

// The string's own length drives the copy, so zero bytes inside the text are kept.
std::vector<std::byte> Bytes(const std::string& text) {
  std::vector<std::byte> out;
  for (char c : text) out.push_back(static_cast<std::byte>(c));
  return out;
}

std::string Text(std::span<const std::byte> bytes) {
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Overwrites four bytes in place, lowest byte first: 0x00012345 is stored as 45 23 01 00. Nothing
// checks the range, so at + 4 must not exceed the block's size.
void PutU32(std::vector<std::byte>& block, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) block[at + i] = static_cast<std::byte>((value >> (8 * i)) & 0xFF);
}

// Three entries: ids, a named type and a named resource, and an empty one.
std::vector<std::byte> SampleBlock() {
  ResourceBlockWriter writer;
  // EXPECT is used since the ASSERT macros return without a value and would not compile in a
  // function that returns the block.
  EXPECT_TRUE(writer.Add({2, {}}, {101, {}}, Bytes("bitmap")));
  EXPECT_TRUE(writer.Add({0, "WAVE"}, {0, "CHIME"}, Bytes("riff")));
  EXPECT_TRUE(writer.Add({10, {}}, {7, {}}, {}));
  return writer.Finish();
}

TEST(ResourceBlockTest, WhatIsWrittenIsFoundByIdOrByNameInAnyCase) {
  std::vector<std::byte> block = SampleBlock();
  ResourceBlockReader reader(block);
  // ASSERT stops the test here, because the entries dereferenced further down exist only in a
  // valid block.
  ASSERT_TRUE(reader.valid());
  ASSERT_EQ(reader.entry_count(), 3u);
  struct Case {
    ResourceKey type;
    ResourceKey name;
    std::optional<std::size_t> index;
  } cases[] = {
      {{2, {}}, {101, {}}, 0},
      {{0, "wave"}, {0, "Chime"}, 1},
      {{10, {}}, {7, {}}, 2},
      {{2, {}}, {102, {}}, std::nullopt},
      {{10, {}}, {101, {}}, std::nullopt},
      {{0, "WAVE"}, {0, "CHIMES"}, std::nullopt},
      {{0, "2"}, {101, {}}, std::nullopt},  // a name is never an id
  };
  for (const Case& c : cases) {
    // Both sides are optionals: a miss equals nullopt, and a hit must carry the exact index.
    EXPECT_EQ(reader.Find(c.type, c.name), c.index);
  }
  EXPECT_EQ(Text(reader.entry(0)->data), "bitmap");
  EXPECT_EQ(Text(reader.entry(1)->data), "riff");
  EXPECT_EQ(reader.entry(1)->type.name, "WAVE");
  EXPECT_TRUE(reader.entry(2)->data.empty());
  for (std::size_t i = 0; i < reader.entry_count(); ++i) {
    // Alignment is measured from the start of the block, not from the memory address, and holds
    // for the empty entry too.
    EXPECT_EQ((reader.entry(i)->data.data() - block.data()) % 4, 0) << "entry " << i;
  }
}

TEST(ResourceBlockTest, NamesAreLimitedTo255Characters) {
  ResourceBlockWriter writer;
  // A name's length is kept in a single byte ahead of its characters, which makes 255 the longest
  // that fits.
  std::string longest(255, 'N');
  std::string too_long(256, 'N');
  EXPECT_TRUE(writer.Add({10, {}}, {0, longest}, Bytes("x")));
  EXPECT_FALSE(writer.Add({10, {}}, {0, too_long}, Bytes("y")));
  EXPECT_FALSE(writer.Add({0, too_long}, {1, {}}, Bytes("z")));
  std::vector<std::byte> block = writer.Finish();
  ResourceBlockReader reader(block);
  // Both refused entries left nothing behind, and the writer could still finish with the accepted
  // one.
  ASSERT_EQ(reader.entry_count(), 1u);
  EXPECT_EQ(reader.Find({10, {}}, {0, longest}), 0u);
}

TEST(ResourceBlockTest, EveryTruncationIsAnEmptyBlock) {
  std::vector<std::byte> block = SampleBlock();
  // Size 0 is included and the full size is not, as that one is valid.
  for (std::size_t size = 0; size < block.size(); ++size) {
    // A copy of exactly that size, so that a read past it is caught by the sanitizer.
    std::vector<std::byte> cut(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(size));
    ResourceBlockReader reader(cut);
    EXPECT_FALSE(reader.valid()) << size;
    EXPECT_EQ(reader.entry_count(), 0u) << size;
    EXPECT_FALSE(reader.Find({2, {}}, {101, {}})) << size;
  }
}

TEST(ResourceBlockTest, DamagedHeadersGiveNoEntries) {
  // With a 16-byte header and 16-byte slots, (size - 16) / 16 + 1 is the smallest entry count
  // whose directory no longer fits.
  const std::size_t size = SampleBlock().size();
  struct Case {
    const char* what;
    std::size_t at;
    std::uint32_t value;
  } cases[] = {
      {"size beyond the block", 8, 0xFFFFFFFF},
      {"size below the header", 8, 8},
      {"directory beyond the size", 12, 0x10000000},
      {"directory one entry longer than the block", 12,
       static_cast<std::uint32_t>((size - 16) / 16 + 1)},
      {"another tag", 4, 0x32435253},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::byte> block = SampleBlock();
    PutU32(block, c.at, c.value);
    ResourceBlockReader reader(block);
    EXPECT_EQ(reader.entry_count(), 0u);
    EXPECT_FALSE(reader.Find({2, {}}, {101, {}}));
  }
}

TEST(ResourceBlockTest, DamagedEntryIsNeverFoundAndTheOthersStillAre) {
  const std::vector<std::byte> good = SampleBlock();
  const std::size_t size = good.size();
  // The second slot starts at byte 32. Within it the type key is at +0, the name key at +4, the
  // data offset at +8 and the data size at +12; a key with its top bit set holds the offset of a
  // name.
  const std::size_t second = 16 + 16;  // the named entry's directory slot
  struct Case {
    const char* what;
    std::size_t at;
    std::uint32_t value;
    int last_byte = -1;  // written over the block's last byte
  } cases[] = {
      {"data offset beyond the block", second + 8, static_cast<std::uint32_t>(size + 1)},
      {"data running past the end", second + 12, static_cast<std::uint32_t>(size)},
      {"data size that wraps", second + 12, 0xFFFFFFFF},
      {"data offset that wraps", second + 8, 0xFFFFFFF0},
      {"name offset beyond the block", second + 4, 0x80000000u | static_cast<std::uint32_t>(size)},
      {"name length past the end", second + 4, 0x80000000u | static_cast<std::uint32_t>(size - 1),
       200},
      {"type key neither id nor name", second, 0x00012345},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::byte> block = good;
    PutU32(block, c.at, c.value);
    // Used where the name offset points at the final byte: that byte becomes a length of 200 with
    // no characters after it.
    if (c.last_byte >= 0) block[size - 1] = static_cast<std::byte>(c.last_byte);
    ResourceBlockReader reader(block);
    // The count comes from the header, so a bad slot still counts and the entries behind it keep
    // their indices.
    ASSERT_EQ(reader.entry_count(), 3u);
    EXPECT_FALSE(reader.entry(1));
    EXPECT_FALSE(reader.Find({0, "WAVE"}, {0, "CHIME"}));
    EXPECT_EQ(reader.Find({2, {}}, {101, {}}), 0u);
    EXPECT_EQ(reader.Find({10, {}}, {7, {}}), 2u);
  }
}

TEST(ResourceBlockTest, EmptyNameIsDamage) {
  std::vector<std::byte> block = SampleBlock();
  ResourceBlockReader intact(block);
  auto name = intact.entry(1)->name.name;
  // The subtraction works only because the reader's name points into the block itself; the length
  // byte sits directly ahead of the first character.
  std::size_t length_at =
      static_cast<std::size_t>(reinterpret_cast<const std::byte*>(name.data()) - block.data()) - 1;
  block[length_at] = std::byte{0};
  ResourceBlockReader reader(block);
  EXPECT_FALSE(reader.entry(1));
  EXPECT_FALSE(reader.Find({0, "WAVE"}, {0, ""}));
}

}  // namespace
