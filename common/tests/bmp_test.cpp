/*
 * Checks the reading of BMP files into packed DIBs, using files assembled in memory by MakeBmp
 * from a BmpShape. ReadBmpFile answers either an error text or a block in one fixed layout: a
 * 40-byte header, a full table of 4-byte entries and uncompressed bottom-up rows. HeaderOf and
 * BitsOf rely on that layout, so they are meant for results without an error. The damage tests
 * start from a file that reads well and spoil one thing at a time, so a refusal can be traced to
 * that change.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "common/dib/bmp_file.h"
#include "common/tests/bmp_builder.h"

namespace {

using orv::dib::ReadBmpFile;
using orv::testing::BmpShape;
using orv::testing::GreyTable;
using orv::testing::MakeBmp;

// Copies the header out instead of casting the pointer, so the alignment of the byte buffer does
// not matter. The block must hold at least 40 bytes.
BITMAPINFOHEADER HeaderOf(const std::vector<BYTE>& dib) {
  BITMAPINFOHEADER header;
  std::memcpy(&header, dib.data(), sizeof header);
  return header;
}

// Finds the rows by assuming a full table for the depth: 8 bits gives 40 + 256 * 4 = 1064, 24 bits
// has no table and gives 40. A shortened table would make this point past the first row.
const BYTE* BitsOf(const std::vector<BYTE>& dib) {
  return dib.data() + 40 + orv::dib::ColorsForBits(HeaderOf(dib).biBitCount) * 4;
}

// Rows are rounded up to whole 32-bit units: 10 pixels of 4 bits are 40 bits, hence 8 bytes, and 3
// pixels of 24 bits are 72 bits, hence 12. No depth has exactly 20 colours, so BitsForColors
// answers 0 for it.
TEST(BmpLayoutTest, RowBytesAndColourRules) {
  struct Case {
    DWORD width, bits, row;
  } cases[] = {{10, 4, 8}, {33, 1, 8}, {3, 24, 12}, {1, 8, 4}, {65535, 32, 262140}};
  for (const Case& c : cases) EXPECT_EQ(orv::dib::RowBytes(c.width, c.bits), c.row) << c.width;
  EXPECT_EQ(orv::dib::ColorsForBits(24), 0u);
  EXPECT_EQ(orv::dib::ColorsForBits(4), 16u);
  EXPECT_EQ(orv::dib::BitsForColors(256), 8);
  EXPECT_EQ(orv::dib::BitsForColors(20), 0);
}

// Uncompressed files of every depth and both row orders come out as a 40-byte header, a full
// table and bottom-up rows.
TEST(BmpReadTest, UncompressedDepthsAndRowOrders) {
  struct Case {
    DWORD header_size;
    WORD bits;
    bool top_down;
  } cases[] = {{40, 1, false}, {40, 4, false}, {40, 8, false}, {40, 24, false},
               {40, 1, true},  {40, 8, true},  {40, 24, true}, {12, 1, false},
               {12, 4, false}, {12, 8, false}, {12, 24, false}, {108, 8, false},
               {124, 4, true}, {40, 32, false}, {40, 16, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.header_size << "/" << c.bits << "/" << c.top_down);
    // Five pixels leave padding at most depths: a 24-bit row has 15 bytes of pixels and takes 16,
    // an 8-bit row takes 8.
    const int width = 5;
    const int rows = 3;
    const DWORD row = *orv::dib::RowBytes(width, c.bits);
    BmpShape shape;
    shape.header_size = c.header_size;
    shape.width = width;
    shape.height = c.top_down ? -rows : rows;
    shape.bit_count = c.bits;
    const int colors = static_cast<int>(orv::dib::ColorsForBits(c.bits));
    // A 12-byte core header goes with 3-byte table entries, the longer headers with 4-byte ones.
    // The result is expected to have 4-byte entries in both cases.
    shape.table = GreyTable(colors, c.header_size == 12 ? 3 : 4);
    // Each file row starts with its own number so that the order shows.
    for (int r = 0; r < rows; ++r) {
      for (DWORD b = 0; b < row; ++b) shape.bits.push_back(b == 0 ? static_cast<BYTE>(0x10 + r) : 0);
    }
    auto result = ReadBmpFile(MakeBmp(shape));
    ASSERT_EQ(result.error, nullptr);
    BITMAPINFOHEADER header = HeaderOf(result.dib);
    EXPECT_EQ(header.biSize, 40u);
    EXPECT_EQ(header.biWidth, width);
    EXPECT_EQ(header.biHeight, rows);
    EXPECT_EQ(header.biBitCount, c.bits);
    EXPECT_EQ(header.biSizeImage, row * rows);
    ASSERT_EQ(result.dib.size(), 40 + colors * 4u + row * rows);
    // With step 1 the grey level equals the index, so the last entry of an 8-bit table starts with
    // 255. Its fourth byte must be 0 even where the file had only three bytes.
    if (colors > 1) {
      const BYTE* last = result.dib.data() + 40 + (colors - 1) * 4;
      EXPECT_EQ(last[0], colors - 1);
      EXPECT_EQ(last[3], 0);
    }
    for (int r = 0; r < rows; ++r) {
      // The result is bottom-up, so a top-down file is reversed: of three rows, result row 0 is
      // file row 2 and carries 0x12.
      int file_row = c.top_down ? rows - 1 - r : r;
      EXPECT_EQ(BitsOf(result.dib)[r * row], 0x10 + file_row) << "row " << r;
    }
  }
}

// A table may be shorter than the depth allows. With biClrUsed 3 the count is given and the bits
// can be found even when the offset field is 0. With biClrUsed 0 the 20 bytes between header and
// bits make five entries. The result has 256 entries in each case, and the first pixel byte, 2,
// shows that the bits were not taken from the wrong place.
TEST(BmpReadTest, ShortColourTablesAreFilledWithBlack) {
  struct Case {
    DWORD colors_used;
    int entries_in_file;
    bool zero_offset;
  } cases[] = {{3, 3, false}, {3, 3, true}, {0, 5, false}};  // the last: the offset tells
  for (const Case& c : cases) {
    BmpShape shape;
    shape.bit_count = 8;
    shape.colors_used = c.colors_used;
    shape.table = GreyTable(c.entries_in_file, 4, 10);
    shape.bits.assign(8, 2);
    shape.zero_bits_offset = c.zero_offset;
    auto result = ReadBmpFile(MakeBmp(shape));
    ASSERT_EQ(result.error, nullptr) << c.entries_in_file;
    const BYTE* table = result.dib.data() + 40;
    EXPECT_EQ(table[(c.entries_in_file - 1) * 4], (c.entries_in_file - 1) * 10);
    EXPECT_EQ(table[c.entries_in_file * 4], 0);
    EXPECT_EQ(table[255 * 4 + 2], 0);
    EXPECT_EQ(HeaderOf(result.dib).biClrUsed, 256u);
    EXPECT_EQ(BitsOf(result.dib)[0], 2);
  }
}

// A width of 6 gives rows of 8 bytes. The end-of-row code moves to row 1, x 0, and the delta from
// there leads to row 2, x 2, so row 1 is skipped and stays 0.
TEST(BmpReadTest, Rle8RunsAbsoluteDeltaAndEnd) {
  BmpShape shape;
  shape.width = 6;
  shape.height = 3;
  shape.bit_count = 8;
  shape.compression = BI_RLE8;
  shape.table = GreyTable(256, 4);
  shape.bits = {3, 7,             // row 0: 7 7 7
               0, 3, 1, 2, 3, 0, // absolute 1 2 3, padded to a word
               0, 0,             // end of row
               0, 2, 2, 1,       // delta: two right, one up (to row 2, x 2)
               2, 9,             // row 2: x 2..3 = 9
               0, 1};            // end of bitmap
  auto result = ReadBmpFile(MakeBmp(shape));
  ASSERT_EQ(result.error, nullptr);
  EXPECT_EQ(HeaderOf(result.dib).biCompression, DWORD{BI_RGB});
  const BYTE* bits = BitsOf(result.dib);
  const BYTE expected[3][8] = {{7, 7, 7, 1, 2, 3, 0, 0}, {0}, {0, 0, 9, 9, 0, 0, 0, 0}};
  for (int r = 0; r < 3; ++r) {
    for (int x = 0; x < 8; ++x) EXPECT_EQ(bits[r * 8 + x], expected[r][x]) << r << "," << x;
  }
}

// Five pixels of 4 bits take 4 bytes, so row 1 starts at byte 4. The run of 9 begins at x 4, and
// the eight pixels that do not fit are dropped instead of running on into row 1.
TEST(BmpReadTest, Rle4NibblesAndRunsCutAtTheRowEnd) {
  BmpShape shape;
  shape.width = 5;
  shape.height = 2;
  shape.bit_count = 4;
  shape.compression = BI_RLE4;
  shape.table = GreyTable(16, 4);
  shape.bits = {4, 0x12,         // 1 2 1 2
               9, 0x34,         // only one pixel fits: 3
               0, 0,            // end of row
               0, 3, 0xAB, 0xC0, // absolute A B C, 2 bytes (already even)
               0, 1};
  auto result = ReadBmpFile(MakeBmp(shape));
  ASSERT_EQ(result.error, nullptr);
  const BYTE* bits = BitsOf(result.dib);
  EXPECT_EQ(bits[0], 0x12);
  EXPECT_EQ(bits[1], 0x12);
  EXPECT_EQ(bits[2], 0x30);
  EXPECT_EQ(bits[4], 0xAB);
  EXPECT_EQ(bits[5], 0xC0);
}

// The image size field claims far more than the file has, and the two code bytes fill the row
// without an end code. Both are accepted; the run of four 5s must reach x 3.
TEST(BmpReadTest, RleWithWrongImageSizeUsesWhatTheFileHolds) {
  BmpShape shape;
  shape.width = 4;
  shape.height = 1;
  shape.bit_count = 8;
  shape.compression = BI_RLE8;
  shape.image_size = 0x7FFFFFFF;
  shape.table = GreyTable(256, 4);
  shape.bits = {4, 5};  // no end code: the stream just stops
  auto result = ReadBmpFile(MakeBmp(shape));
  ASSERT_EQ(result.error, nullptr);
  EXPECT_EQ(BitsOf(result.dib)[3], 5);
}

// The file is 14 + 40 + 64 + 8 = 126 bytes long, two rows of 4 bytes at the end. The offsets and
// sizes in the damage tests depend on this shape.
std::vector<BYTE> SmallFile() {
  BmpShape shape;
  shape.width = 3;
  shape.height = 2;
  shape.bit_count = 4;
  shape.table = GreyTable(16, 4);
  shape.bits.assign(8, 0x55);
  return MakeBmp(shape);
}

// The whole file is read first, so the failures that follow come from the cut alone. The longest
// cut has 125 bytes and lacks just one byte of the last row.
TEST(BmpDamageTest, EveryTruncationIsRefused) {
  std::vector<BYTE> file = SmallFile();
  ASSERT_EQ(ReadBmpFile(file).error, nullptr);
  for (std::size_t size = 0; size < file.size(); ++size) {
    std::vector<BYTE> cut(file.begin(), file.begin() + static_cast<long>(size));
    auto result = ReadBmpFile(cut);
    EXPECT_NE(result.error, nullptr) << size;
    EXPECT_TRUE(result.dib.empty());
  }
}

// Writes in little-endian order, as BMP fields are stored. There is no bounds check: `at` + 3 must
// lie inside the file.
void Poke32(std::vector<BYTE>& file, std::size_t at, DWORD value) {
  for (int i = 0; i < 4; ++i) file[at + i] = static_cast<BYTE>(value >> (8 * i));
}

void Poke16(std::vector<BYTE>& file, std::size_t at, WORD value) {
  file[at] = static_cast<BYTE>(value);
  file[at + 1] = static_cast<BYTE>(value >> 8);
}

// The file header takes bytes 0 to 13 and the info header starts at 14, so 18 is the width, 22 the
// height, 26 the planes, 28 the bit count and 30 the compression. Some values sit just past a
// limit: width 0x10000 is one more than 65535, height 0x80000000 has no positive counterpart in 32
// bits, and the bits offset 122 leaves 4 of the 8 bytes needed. Width 4000 is valid in itself but
// asks for 2000 bytes a row.
TEST(BmpDamageTest, BadFieldsAreRefusedWithTheirMessage) {
  struct Case {
    const char* what;
    std::size_t at;
    DWORD value;
    int width;  // 2 or 4 bytes
    const char* error;
  } cases[] = {
      {"magic", 0, 0x4D43, 2, orv::dib::kNotBitmapFile},
      {"header size 0", 14, 0, 4, orv::dib::kBadHeader},
      {"header size 1000", 14, 1000, 4, orv::dib::kBadHeader},
      {"header size huge", 14, 0xFFFFFFFF, 4, orv::dib::kBadHeader},
      {"width 0", 18, 0, 4, orv::dib::kBadHeader},
      {"width negative", 18, 0xFFFFFFFF, 4, orv::dib::kBadHeader},
      {"width huge", 18, 0x10000, 4, orv::dib::kBadHeader},
      {"height huge", 22, 0x7FFFFFFF, 4, orv::dib::kBadHeader},
      {"height most negative", 22, 0x80000000, 4, orv::dib::kBadHeader},
      {"height 0", 22, 0, 4, orv::dib::kBadHeader},
      {"planes", 26, 2, 2, orv::dib::kBadHeader},
      {"bit count 5", 28, 5, 2, orv::dib::kBadHeader},
      {"RLE8 on 4 bits", 30, BI_RLE8, 4, orv::dib::kBadHeader},
      {"bit fields", 30, 3, 4, orv::dib::kBadHeader},
      {"bits offset past the end", 10, 0x10000, 4, orv::dib::kBadHeader},
      {"bits offset inside the header", 10, 20, 4, orv::dib::kBadHeader},
      {"bits offset leaves no bits", 10, 14 + 40 + 64 + 4, 4, orv::dib::kBadHeader},
      {"large but absent image", 18, 4000, 4, orv::dib::kBadHeader},
  };
  for (const Case& c : cases) {
    // A fresh file for each case keeps one damage from hiding the next.
    std::vector<BYTE> file = SmallFile();
    if (c.width == 2) {
      Poke16(file, c.at, static_cast<WORD>(c.value));
    } else {
      Poke32(file, c.at, c.value);
    }
    auto result = ReadBmpFile(file);
    // Stops on a null error, which the text comparison below could not describe usefully.
    ASSERT_NE(result.error, nullptr) << c.what;
    EXPECT_STREQ(result.error, c.error) << c.what;
  }
}

TEST(BmpDamageTest, CoreHeaderFaults) {
  BmpShape shape;
  shape.header_size = 12;
  shape.bit_count = 8;
  shape.table = GreyTable(100, 3);  // a core table is always full
  shape.bits.assign(8, 0);
  shape.zero_bits_offset = true;
  // An 8-bit core table needs 256 * 3 = 768 bytes, while the file has 300 of table and 8 of bits
  // after its header.
  EXPECT_STREQ(ReadBmpFile(MakeBmp(shape)).error, orv::dib::kBadColorTable);
  shape.table = GreyTable(256, 3);
  std::vector<BYTE> file = MakeBmp(shape);
  // In a core header width and height take two bytes each, so the planes are at 22 and the bit
  // count at 24. Wrong planes have their own message here, unlike in the longer header.
  Poke16(file, 22, 3);
  EXPECT_STREQ(ReadBmpFile(file).error, orv::dib::kBadPlanes);
  // The planes are put right again so that the bit count is the one fault left. 16 bits are
  // refused with a core header, though a 40-byte header may have them.
  Poke16(file, 22, 1);
  Poke16(file, 24, 16);
  EXPECT_STREQ(ReadBmpFile(file).error, orv::dib::kBadHeader);
}

// The arguments are header size, number of colours and image size. Sixteen colours take 64 bytes,
// so the bits start at 118 and the file ends at 218.
TEST(BmpWriteTest, FileHeaderCountsHeaderTableAndImage) {
  auto header = orv::dib::BmpFileHeader(40, 16, 100);
  BITMAPFILEHEADER fields;
  std::memcpy(&fields, header.data(), sizeof fields);
  // Packed fields are copied out: gtest binds references to what it compares.
  const WORD type = fields.bfType;
  const DWORD offset = fields.bfOffBits;
  const DWORD size = fields.bfSize;
  const WORD reserved = fields.bfReserved1;
  EXPECT_EQ(type, 0x4D42);
  EXPECT_EQ(offset, 14u + 40 + 64);
  EXPECT_EQ(size, 14u + 40 + 64 + 100);
  EXPECT_EQ(reserved, 0);
}

}  // namespace
