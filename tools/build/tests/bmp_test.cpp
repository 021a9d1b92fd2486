/*
 * Feeds BMP files made in memory to the reader and compares the packed DIB it returns byte for
 * byte, then turns such DIBs into icon and cursor images with their masks. Expected bytes are put
 * together from the same helpers that make the input, so a test states only what should differ.
 * ReadBmp comes first in each chain, as MaskedImage works on the Dib it returns. Unusable input is
 * expected to surface as a FormatError.
 */
#include "tools/build/rc/bmp.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tools/build/tests/images.h"

namespace {

using orv::rc::FormatError;
using orv::rc::testing::Bmp;
using orv::rc::testing::BmpInfo;
using orv::rc::testing::BmpSpec;
using orv::rc::testing::Palette;
using orv::rc::testing::Picture;
using orv::rc::testing::Put;

std::vector<std::byte> Bytes(const std::string& text) {
  std::vector<std::byte> out;
  for (char c : text) out.push_back(static_cast<std::byte>(c));
  return out;
}

std::string Text(const std::vector<std::byte>& bytes) {
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

std::string ReadAsDib(const std::string& file) { return Text(orv::rc::ReadBmp(Bytes(file)).bytes); }

// 4 x 2 pixels of 4 bits, two rows of 4 bytes.
BmpSpec FourBitPicture() {
  // Four pixels of 4 bits fill 2 bytes, and padding brings each row to 4. All 16 palette entries
  // are present, so the header's colour count is written as 0, meaning a full table.
  BmpSpec layout = Picture(4, 2, 4);
  layout.palette = std::vector<std::uint32_t>(16, 0x808080);
  layout.palette[1] = 0xFF0000;
  // The explicit length keeps the zero padding, which would otherwise end the literal early.
  layout.bits = std::string("\x01\x23\0\0\x45\x67\0\0", 8);
  return layout;
}

TEST(BmpTest, PackedDibIsTheFileWithoutItsFileHeader) {
  BmpSpec layout = FourBitPicture();
  std::string file = Bmp(layout);
  // 14 bytes is the size of the BMP file header.
  EXPECT_EQ(ReadAsDib(file), file.substr(14));
  orv::rc::Dib dib = orv::rc::ReadBmp(Bytes(file));
  EXPECT_EQ(dib.width, 4);
  EXPECT_EQ(dib.height, 2);
  // The header stores 0 here; the reader has to report the real count, 2 to the power of 4.
  EXPECT_EQ(dib.colors, 16u);
  EXPECT_EQ(dib.table_offset, 40u);
  // The table holds 16 entries of 4 bytes, hence 64 bytes after the 40-byte header.
  EXPECT_EQ(dib.bits_offset, 40u + 64u);
}

TEST(BmpTest, OtherFormsBecomeTheWin16PackedDib) {
  const BmpSpec canonical = FourBitPicture();
  // The one form each variant must be reduced to: a 40-byte header, 4-byte palette entries, no gap
  // and rows stored bottom-up.
  const std::string expected =
      BmpInfo(canonical) + Palette(canonical.palette, false) + canonical.bits;
  struct Case {
    const char* what;
    BmpSpec layout;
  } cases[] = {
      {"core header",
       [&] {
         BmpSpec s = canonical;
         s.header_size = 12;
         return s;
       }()},
      {"V5 header",
       [&] {
         BmpSpec s = canonical;
         s.header_size = 124;
         return s;
       }()},
      {"gap before the bits",
       [&] {
         BmpSpec s = canonical;
         s.gap = 6;
         return s;
       }()},
      {"top-down rows",
       [&] {
         BmpSpec s = canonical;
         s.top_down = true;
         // Swaps the two 4-byte rows, so the file shows the same picture once its negative height
         // is taken into account.
         s.bits = canonical.bits.substr(4) + canonical.bits.substr(0, 4);
         return s;
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string dib = ReadAsDib(Bmp(c.layout));
    if (c.layout.header_size == 12) {
      // A core header knows no resolution.
      std::string without = expected;
      // Bytes 24 to 31 of the info header are the horizontal and vertical resolution, which must
      // come out as zero.
      std::memset(without.data() + 24, 0, 8);
      EXPECT_EQ(dib, without);
    } else {
      EXPECT_EQ(dib, expected);
    }
  }
}

TEST(BmpTest, DamagedFilesAreNamedFaults) {
  const std::string good = Bmp(FourBitPicture());
  // Returns a patched copy and leaves the good file alone. Offsets count from the start of the
  // file, so the info header begins at 14: width is at 18, height at 22, bit count at 28,
  // compression at 30 and colours used at 46. The patch is as long as what it replaces, so the
  // file size stays the same.
  auto with = [&good](std::size_t at, std::uint32_t value, int bytes) {
    std::string file = good;
    std::string patch;
    Put(patch, value, bytes);
    file.replace(at, patch.size(), patch);
    return file;
  };
  struct Case {
    std::string file;
    const char* message;
  } cases[] = {
      {"", "not a BMP file"},
      {"BA" + good.substr(2), "not a BMP file"},
      {good.substr(0, 30), "truncated BMP header"},
      {with(14, 64, 4), "unknown BMP header size 64"},
      {with(26, 2, 2), "BMP with 2 planes"},
      {with(28, 2, 2), "BMP with 2 bits per pixel"},
      {with(30, 1, 4), "BMP compression 1 with 4 bits per pixel"},
      {with(30, 4, 4), "BMP compression 4"},
      {with(18, 0, 4), "BMP of 0 x 2 pixels"},
      {with(22, 0x7FFFFFFF, 4), "BMP of 4 x 2147483647 pixels"},
      {with(22, static_cast<std::uint32_t>(-2), 4).replace(30, 4, std::string("\2\0\0\0", 4)),
       "compressed BMP stored top-down"},
      {with(46, 17, 4), "BMP colour table of 17 entries"},
      {good.substr(0, 14 + 40 + 60), "truncated BMP colour table"},
      {good.substr(0, good.size() - 1), "BMP bits lie outside the file"},
      {with(10, 20, 4), "BMP bits lie outside the file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    try {
      orv::rc::ReadBmp(Bytes(c.file));
      ADD_FAILURE() << "no fault reported";
    } catch (const FormatError& error) {
      // A substring is enough, which leaves the reader free to put more text around the message.
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
    }
  }
}

// 3 x 2 pixels of 24 bits; bottom row white, magenta, dark grey; top row magenta, light grey,
// black.
BmpSpec TrueColourPicture() {
  // Three pixels of 3 bytes make 9, padded to 12 per row.
  BmpSpec layout = Picture(3, 2, 24);
  layout.bits = std::string(
                  "\xFF\xFF\xFF"
                  "\xFF\x00\xFF"
                  "\x40\x40\x40"
                  "\0\0\0",
                  12) +
              std::string(
                  "\xFF\x00\xFF"
                  "\xC0\xC0\xC0"
                  "\x00\x00\x00"
                  "\0\0\0",
                  12);
  return layout;
}

// Builds the header expected on a masked image. The height is doubled because it counts the colour
// rows and the mask rows together, and image_size likewise covers both planes.
std::string IconHeader(int width, int height, int bits, std::size_t image_size,
                       std::size_t colors) {
  std::string out;
  for (std::uint32_t value :
       {40u, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height * 2)}) {
    Put(out, value, 4);
  }
  Put(out, 1, 2);
  Put(out, bits, 2);
  for (std::uint32_t value : {0u, static_cast<std::uint32_t>(image_size), 0u, 0u,
                              static_cast<std::uint32_t>(colors), 0u}) {
    Put(out, value, 4);
  }
  return out;
}

// One bit per pixel with the leftmost in the top bit, each row padded to 4 bytes. The transparent
// pixel is second in the bottom row, giving 0x40, and first in the top row, giving 0x80.
const std::string kAndMask("\x40\0\0\0\x80\0\0\0", 8);

TEST(BmpTest, CursorPictureBecomesBlackAndWhiteWithItsMask) {
  orv::rc::Dib picture = orv::rc::ReadBmp(Bytes(Bmp(TrueColourPicture())));
  std::string image = Text(orv::rc::MaskedImage(picture, 0xFF00FF, true));
  // Of the bottom row only white stays white, giving 0x80; of the top row only light grey does,
  // giving 0x40. Transparent pixels become black. The size 16 is 8 bytes of picture plus 8 of
  // mask.
  std::string expected = IconHeader(3, 2, 1, 16, 0) + Palette({0x000000, 0xFFFFFF}, false) +
                         std::string("\x80\0\0\0\x40\0\0\0", 8) + kAndMask;
  EXPECT_EQ(image, expected);
}

TEST(BmpTest, IconPictureKeepsItsColoursAndMasksTheTransparentOnes) {
  orv::rc::Dib picture = orv::rc::ReadBmp(Bytes(Bmp(TrueColourPicture())));
  std::string xor_plane = TrueColourPicture().bits;
  // Clears the two magenta pixels: the second of the bottom row at byte 3, and the first of the
  // top row at byte 12, where that row begins.
  std::memset(xor_plane.data() + 3, 0, 3);
  std::memset(xor_plane.data() + 12, 0, 3);
  EXPECT_EQ(Text(orv::rc::MaskedImage(picture, 0xFF00FF, false)),
            IconHeader(3, 2, 24, 24 + 8, 0) + xor_plane + kAndMask);

  // In a paletted picture the transparent entry itself turns black.
  BmpSpec indexed = Picture(3, 2, 8);
  // Entry 1 is the transparent green, and the pixels use it at the same two places as magenta
  // above, so the same mask applies.
  indexed.palette = {0xFFFFFF, 0x00FF00, 0x404040, 0xC0C0C0, 0x000000};
  indexed.bits = std::string("\0\1\2\0\1\3\4\0", 8);
  orv::rc::Dib paletted = orv::rc::ReadBmp(Bytes(Bmp(indexed)));
  std::vector<std::uint32_t> palette = indexed.palette;
  // The pixel indices stay as they are; blackening the entry blackens each pixel that uses it.
  palette[1] = 0;
  EXPECT_EQ(Text(orv::rc::MaskedImage(paletted, 0x00FF00, false)),
            IconHeader(3, 2, 8, 8 + 8, 5) + Palette(palette, false) + indexed.bits + kAndMask);
}

TEST(BmpTest, MaskedImagesNeedUncompressedPictures) {
  BmpSpec high = Picture(2, 2, 16);
  high.bits = std::string(8, '\0');
  // A 16-bit picture is read without complaint; it is MaskedImage that must refuse it.
  orv::rc::Dib picture = orv::rc::ReadBmp(Bytes(Bmp(high)));
  EXPECT_THROW(orv::rc::MaskedImage(picture, 0xFF00FF, false), FormatError);
}

}  // namespace
