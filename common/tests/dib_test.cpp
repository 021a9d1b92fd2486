/*
 * Exercises CDib from the ways a block gets in (file, memory, handle, clipboard, archive, bitmap)
 * to colour table changes, drawing and the ways out. Many tests build a BMP or a packed DIB byte
 * by byte, hand it to a CDib and compare the table, the bits or the screen pixels with values
 * worked out by hand. Bits are bottom-up while screen and bitmap coordinates run downwards, so row
 * 0 of the bits is the lowest line drawn. The fixture supplies the screen, the C: drive and the
 * trace that failed reads write to.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>

#include "common/dib/bmp_file.h"
#include "common/dib/dib.h"
#include "common/tests/bmp_builder.h"
#include "orvactor/gdix/memory_dc.h"
#include "platform/classlib/memfile.h"
#include "platform/kernel/global.h"
#include "platform/testing/headless_session.h"

namespace {

using orv::testing::BmpShape;
using orv::testing::GreyTable;
using orv::testing::MakeBmp;

// Save and load helpers go through CMemFile, so a test can look at the exact bytes without a file
// on disk.
class DibTest : public orv::testing::HeadlessSessionTest {
protected:
  // Writing leaves the position at the end, so the file is rewound before a reader gets it.
  static void Load(CMemFile& file, const std::vector<BYTE>& bytes) {
    file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    file.SeekToBegin();
  }

  // A failed Write is reported but does not stop the test; the caller then gets whatever bytes
  // were written before the failure.
  static std::vector<BYTE> Saved(const CDib& dib) {
    CMemFile file;
    EXPECT_TRUE(dib.Write(&file, 0));
    return file.Detach();
  }

  bool TraceHas(const std::string& text) const {
    return trace_.text().find(text) != std::string::npos;
  }
};

// A BMP of `bits` bits that this class writes back byte for byte.
std::vector<BYTE> CanonicalBmp(WORD bits, int width, int height) {
  // For a byte-for-byte match the optional fields must hold what Write puts there, so biClrUsed
  // and biSizeImage are filled in instead of left 0.
  BmpShape shape;
  shape.width = width;
  shape.height = height;
  shape.bit_count = bits;
  const int colors = static_cast<int>(orv::dib::ColorsForBits(bits));
  shape.colors_used = static_cast<DWORD>(colors);
  // Spreads the greys over the full range: 2 colours step by 255, 16 by 17, 256 by 1. At 24 bits
  // there are no colours, and the test for that avoids dividing by -1.
  shape.table = GreyTable(colors, 4, colors > 1 ? 255 / (colors - 1) : 1);
  const DWORD row = *orv::dib::RowBytes(static_cast<DWORD>(width), bits);
  shape.image_size = row * static_cast<DWORD>(height);
  // The pattern runs through the padding at the row ends too, so lost or cleared padding would
  // show in the comparison.
  for (DWORD i = 0; i < shape.image_size; ++i) shape.bits.push_back(static_cast<BYTE>(i * 37 + 1));
  return MakeBmp(shape);
}

TEST_F(DibTest, FilesRoundTripByteForByte) {
  for (WORD bits : {1, 4, 8, 24}) {
    SCOPED_TRACE(bits);
    std::vector<BYTE> file = CanonicalBmp(bits, 13, 5);
    CMemFile in;
    Load(in, file);
    CDib dib;
    ASSERT_TRUE(dib.Read(&in, 0));
    EXPECT_EQ(dib.GetWidth(), 13);
    EXPECT_EQ(dib.GetHeight(), 5);
    EXPECT_EQ(dib.GetNumColors(), orv::dib::ColorsForBits(bits));
    // The resolution fields are not ours to keep; everything else is.
    std::vector<BYTE> out = Saved(dib);
    ASSERT_EQ(out.size(), file.size());
    // Bytes 0 to 37 and from 46 on are compared. The eight between them are the two resolution
    // fields, at offset 24 of the info header.
    EXPECT_EQ(std::memcmp(out.data(), file.data(), 14 + 24), 0);
    EXPECT_EQ(std::memcmp(out.data() + 14 + 32, file.data() + 14 + 32, file.size() - 46), 0);
  }
}

TEST_F(DibTest, ReadStartsAtTheOffsetAndSaveFileLoadFileAgree) {
  std::vector<BYTE> bmp = CanonicalBmp(8, 7, 3);
  // The 100 bytes of 0xEE in front are no BMP, so Read succeeds only if it starts at the offset it
  // is given.
  std::vector<BYTE> wrapped(100 + bmp.size(), 0xEE);
  std::copy(bmp.begin(), bmp.end(), wrapped.begin() + 100);
  CMemFile in;
  Load(in, wrapped);
  CDib dib;
  ASSERT_TRUE(dib.Read(&in, 100));
  ASSERT_TRUE(dib.SaveFile("C:\\PIC.BMP"));
  CDib again;
  ASSERT_TRUE(again.LoadFile("C:\\PIC.BMP"));
  EXPECT_EQ(Saved(again), Saved(dib));
  // The failed load must name the file in the trace, not just answer FALSE.
  EXPECT_FALSE(again.LoadFile("C:\\NOPE\\MISSING.BMP"));
  EXPECT_TRUE(TraceHas("Cannot open bitmap file C:\\NOPE\\MISSING.BMP to read"));
}

// Table entries are stored blue, green, red, so the bytes 0x10, 0x20, 0x30 are RGB(0x30, 0x20,
// 0x10). Reading widens the entries to four bytes, and the saved file has 14 + 40 + 8 + 4 = 66
// bytes.
TEST_F(DibTest, CoreFileIsReadAsWindowsAndWrittenAsWindows) {
  BmpShape shape;
  shape.header_size = 12;
  shape.width = 2;
  shape.height = 1;
  shape.bit_count = 1;
  shape.table = {0x10, 0x20, 0x30, 0xA0, 0xB0, 0xC0};
  shape.bits = {0x40, 0, 0, 0};
  CMemFile in;
  Load(in, MakeBmp(shape));
  CDib dib;
  ASSERT_TRUE(dib.Read(&in, 0));
  EXPECT_FALSE(dib.IsCore());
  EXPECT_EQ(dib.GetHeaderSize(), 40u);
  EXPECT_EQ(dib.GetColor(0), RGB(0x30, 0x20, 0x10));
  EXPECT_EQ(dib.GetColor(1), RGB(0xC0, 0xB0, 0xA0));
  std::vector<BYTE> out = Saved(dib);
  ASSERT_EQ(out.size(), 14u + 40 + 8 + 4);
  EXPECT_EQ(out[14], 40);
  EXPECT_EQ(out[14 + 40 + 4 + 2], 0xC0);
  EXPECT_EQ(out[14 + 40 + 4 + 3], 0);  // reserved byte of the widened entry
}

// A core DIB taken from memory keeps its 12-byte header and 3-byte entries, unlike one read from a
// file, and Write refuses that form.
TEST_F(DibTest, CoreDibInMemoryRefusesWrite) {
  std::vector<BYTE> packed(12 + 6 + 4, 0);
  BITMAPCOREHEADER header{12, 2, 1, 1, 1};
  std::memcpy(packed.data(), &header, sizeof header);
  CDib dib(reinterpret_cast<const BITMAPINFO*>(packed.data()));
  ASSERT_TRUE(dib.IsValid());
  EXPECT_TRUE(dib.IsCore());
  CMemFile out;
  EXPECT_FALSE(dib.Write(&out, 0));
}

// With biSizeImage 0 the size has to come from the shape: 10 pixels of 4 bits take 8 bytes, two
// rows 16. The mark in the last byte shows that the copy reaches the end.
TEST_F(DibTest, PackedDibWithImageSizeZeroIsCopiedWhole) {
  std::vector<BYTE> packed(40 + 16 * 4 + 8 * 2, 0);
  BITMAPINFOHEADER header{40, 10, 2, 1, 4, BI_RGB, 0, 0, 0, 0, 0};
  std::memcpy(packed.data(), &header, sizeof header);
  packed.back() = 0x5A;
  CDib dib(reinterpret_cast<const BITMAPINFO*>(packed.data()));
  ASSERT_TRUE(dib.IsValid());
  EXPECT_EQ(dib.GetImageSize(), 16u);
  EXPECT_EQ(dib.GetBits()[15], 0x5A);
}

// A read that fails must not touch the DIB: it still has its 16 colours after a file one byte
// short. The second file is no bitmap at all and leaves a different message.
TEST_F(DibTest, BadFileLeavesTheDibAsItWasAndTraces) {
  CDib dib(4, 4, 16, DIB_RGB_COLORS);
  ASSERT_TRUE(dib.IsValid());
  std::vector<BYTE> file = CanonicalBmp(8, 4, 4);
  file.pop_back();
  CMemFile in;
  Load(in, file);
  EXPECT_FALSE(dib.Read(&in, 0));
  EXPECT_TRUE(TraceHas(orv::dib::kBadHeader));
  EXPECT_EQ(dib.GetNumColors(), 16u);
  CMemFile junk;
  Load(junk, {'X', 'Y'});
  EXPECT_FALSE(dib.Read(&junk, 0));
  EXPECT_TRUE(TraceHas(orv::dib::kNotBitmapFile));
}

// The third argument is the number of colours, not the depth, so 24 is refused as no depth has
// that many. Sizes follow the padded row: 33 pixels of 1 bit take 8 bytes, three rows 24.
TEST_F(DibTest, NewDibShapes) {
  struct Case {
    int width, colors;
    DWORD image;
  } cases[] = {{10, 16, 8 * 3}, {33, 2, 8 * 3}, {3, 256, 4 * 3}};
  for (const Case& c : cases) {
    CDib dib(c.width, 3, c.colors, DIB_RGB_COLORS);
    ASSERT_TRUE(dib.IsValid());
    EXPECT_EQ(dib.GetImageSize(), c.image) << c.width;
    EXPECT_EQ(dib.GetInfo()->bmiHeader.biClrUsed, static_cast<DWORD>(c.colors));
  }
  EXPECT_FALSE(CDib(0, 3, 16, DIB_RGB_COLORS).IsValid());
  EXPECT_FALSE(CDib(3, 3, 24, DIB_RGB_COLORS).IsValid());
  // In this mode the table holds palette indices, each entry its own number at first, so GetColor
  // has no colour to give and answers 0.
  CDib indexed(4, 4, 16, DIB_PAL_COLORS);
  EXPECT_EQ(indexed.GetMode(), DIB_PAL_COLORS);
  EXPECT_EQ(indexed.GetPaletteIndex(9), 9);
  EXPECT_EQ(indexed.GetColor(9), 0u);
}

TEST_F(DibTest, ColourTableOperations) {
  CDib dib(2, 2, 16, DIB_RGB_COLORS);
  // Entries 3 and 7 are changed below, which leaves 14 of this colour. Replacing one and then all
  // the rest must therefore count 1 and 13.
  for (int i = 0; i < 16; ++i) dib.SetColor(i, RGB(1, 2, 3));
  dib.SetColor(3, RGB(192, 192, 192));
  dib.SetColor(7, RGB(192, 192, 192));
  dib.SetColor(16, RGB(9, 9, 9));  // outside: ignored
  EXPECT_EQ(dib.GetColor(16), 0u);
  EXPECT_EQ(dib.FindColor(RGB(192, 192, 192)), 3);
  EXPECT_EQ(dib.FindColor(RGB(4, 5, 6)), -1);
  // The table holds plain colours: neither palette form of the same colour is one of them.
  EXPECT_EQ(dib.FindColor(PALETTERGB(192, 192, 192)), -1);
  // A high byte of 1 marks a palette index, here 3. Entry 3 exists, but the search compares
  // colours and does not look through the index.
  EXPECT_EQ(dib.FindColor(0x01000003), -1);
  EXPECT_EQ(dib.ReplaceColor(PALETTERGB(1, 2, 3), RGB(4, 5, 6), TRUE), 0);
  EXPECT_EQ(dib.ReplaceColor(RGB(1, 2, 3), RGB(4, 5, 6), FALSE), 1);
  EXPECT_EQ(dib.GetColor(0), RGB(4, 5, 6));
  EXPECT_EQ(dib.ReplaceColor(RGB(1, 2, 3), RGB(4, 5, 6), TRUE), 13);

  // Entries 3 and 7 hold the same light grey; just the first of them becomes the button face
  // colour.
  dib.MapSysColors(0x01);
  EXPECT_EQ(dib.GetColor(3), ::GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(dib.GetColor(7), RGB(192, 192, 192));
  dib.SetColor(5, RGB(255, 0, 255));
  // The flags are 0 here, so the change comes from the pointer alone: the magenta entry takes the
  // colour it points to.
  COLORREF magenta = RGB(10, 20, 30);
  dib.MapSysColors(0, &magenta);
  EXPECT_EQ(dib.GetColor(5), magenta);
}

TEST_F(DibTest, PaletteMappingRestoresEveryColourThePaletteHas) {
  CDib dib(2, 2, 16, DIB_RGB_COLORS);
  // Each entry gets its own colour, so matching against the palette can lead to one index only.
  for (int i = 0; i < 16; ++i) dib.SetColor(i, RGB(i * 16, 255 - i, i));
  // CreatePalette hands the object over to the caller, hence the unique_ptr.
  std::unique_ptr<CPalette> palette(dib.CreatePalette());
  ASSERT_NE(palette, nullptr);
  EXPECT_EQ(palette->GetEntryCount(), 16);
  dib.SetColor(15, RGB(1, 1, 1));  // not in the palette: keeps its own index
  ASSERT_TRUE(dib.MapToPalette(palette.get()));
  EXPECT_EQ(dib.GetMode(), DIB_PAL_COLORS);
  EXPECT_EQ(dib.GetPaletteIndex(6), 6);
  EXPECT_EQ(dib.GetPaletteIndex(15), 15);
  // Once the table holds indices there are no colours to build a palette from or to map again, so
  // both calls fail.
  EXPECT_EQ(dib.CreatePalette(), nullptr);
  EXPECT_FALSE(dib.MapToPalette(palette.get()));
  ASSERT_TRUE(dib.MapToRGB(palette.get()));
  for (int i = 0; i < 15; ++i) EXPECT_EQ(dib.GetColor(i), RGB(i * 16, 255 - i, i)) << i;
  // Mapping back takes palette entry 15, which was made before the change: 15 * 16 = 240, 255 - 15
  // = 240 and 15. The later RGB(1, 1, 1) is lost.
  EXPECT_EQ(dib.GetColor(15), RGB(240, 240, 15));
}

// The core table has 16 * 3 = 48 bytes, and 16 two-byte indices fit in it. Mapping back is
// refused, and the mode must stay DIB_PAL_COLORS so that the table is still read as indices.
TEST_F(DibTest, ACoreTableMapsToPaletteIndicesButHasNoRoomToMapBack) {
  std::vector<BYTE> packed(12 + 16 * 3 + 2 * 4, 0);
  BITMAPCOREHEADER header{12, 2, 2, 1, 4};
  std::memcpy(packed.data(), &header, sizeof header);
  // Blue rises while red falls, so no two entries share a colour and the expected index is always
  // the entry's own number.
  for (int i = 0; i < 16; ++i) {
    packed[12 + i * 3 + 0] = static_cast<BYTE>(i);  // blue
    packed[12 + i * 3 + 2] = static_cast<BYTE>(255 - i);  // red
  }
  CDib dib(reinterpret_cast<const BITMAPINFO*>(packed.data()));
  ASSERT_TRUE(dib.IsCore());
  std::unique_ptr<CPalette> palette(dib.CreatePalette());
  ASSERT_NE(palette, nullptr);
  dib.SetColor(0, RGB(7, 7, 7));  // not in the palette: keeps its own index
  ASSERT_TRUE(dib.MapToPalette(palette.get()));
  for (int i = 0; i < 16; ++i) EXPECT_EQ(dib.GetPaletteIndex(i), i) << i;
  EXPECT_FALSE(dib.MapToRGB(palette.get()));
  EXPECT_EQ(dib.GetMode(), DIB_PAL_COLORS);
}

// Three pixels of 3 bytes make a row of 9, padded to 12. Without a colour table there is nothing
// to dither, and CreateMonoBitmap gives a bitmap with more than one bit per pixel.
TEST_F(DibTest, TrueColourHasNoPaletteAndGoesMonoThroughCreateBitmap) {
  std::vector<BYTE> packed(40 + 12, 0);
  BITMAPINFOHEADER header{40, 3, 1, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  std::memcpy(packed.data(), &header, sizeof header);
  CDib dib(reinterpret_cast<const BITMAPINFO*>(packed.data()));
  EXPECT_EQ(dib.GetNumColors(), 0u);
  EXPECT_EQ(dib.CreatePalette(), nullptr);
  std::unique_ptr<CBitmap> bitmap(dib.CreateMonoBitmap(nullptr, nullptr));
  ASSERT_NE(bitmap, nullptr);
  BITMAP info{};
  bitmap->GetBitmap(&info);
  // A device may keep its depth in planes or in bits per pixel, so the product is what tells
  // colour from mono.
  EXPECT_GT(info.bmBitsPixel * info.bmPlanes, 1);
}

TEST_F(DibTest, MonoBitmapFollowsTheDitherMatrix) {
  // One grey of brightness 32 ((128 * 3) / 12): white where the threshold is below 32.
  CDib dib(8, 8, 16, DIB_RGB_COLORS);
  dib.SetColor(1, RGB(128, 128, 128));
  // Each byte holds two 4-bit pixels, so 0x11 sets both to entry 1, the grey.
  std::memset(dib.GetBits(), 0x11, dib.GetImageSize());
  std::unique_ptr<CBitmap> mono(dib.CreateMonoBitmap(nullptr, nullptr));
  ASSERT_NE(mono, nullptr);
  CMemoryDC dc(mono.get());
  int white = 0;
  for (int y = 0; y < 8; ++y) {
    // Each comparison adds 0 or 1, so the sum is the number of white pixels among the 64.
    for (int x = 0; x < 8; ++x) white += dc.GetPixel(x, y) == RGB(255, 255, 255);
  }
  EXPECT_EQ(white, 32);
  // Row 0 of the DIB is the bottom line; x 0 there has threshold 0, x 1 threshold 48.
  EXPECT_EQ(dc.GetPixel(0, 7), RGB(255, 255, 255));
  EXPECT_EQ(dc.GetPixel(1, 7), RGB(0, 0, 0));
}

// A DIB of four columns: white, red, white, blue; four rows.
CDib Stripes() {
  // Four pixels of 4 bits fill 2 bytes, padded to 4, hence row * 4. Byte 0x01 is white then red,
  // 0x02 white then blue. The rows are alike, so these colours say nothing about the row order.
  CDib dib(4, 4, 16, DIB_RGB_COLORS);
  dib.SetColor(0, RGB(255, 255, 255));
  dib.SetColor(1, RGB(255, 0, 0));
  dib.SetColor(2, RGB(0, 0, 255));
  for (int row = 0; row < 4; ++row) {
    dib.GetBits()[row * 4] = 0x01;
    dib.GetBits()[row * 4 + 1] = 0x02;
  }
  return dib;
}

TEST_F(DibTest, DrawPutsTheBitsOnTheScreenPlainAndStretched) {
  CDib dib = Stripes();
  CScreenDC screen;
  CRect dest(10, 10, 14, 14);
  // At its own size the answer is the number of lines, 4.
  EXPECT_EQ(dib.Draw(&screen, &dest), 4);
  EXPECT_EQ(PixelAt(11, 10), orv::gfx::Rgb(255, 0, 0));
  EXPECT_EQ(PixelAt(13, 13), orv::gfx::Rgb(0, 0, 255));
  // At double size column 1 covers x 22 and 23 and column 3 covers 26 and 27, so the two pixels
  // checked lie inside their stripes.
  CRect big(20, 20, 28, 28);
  EXPECT_GT(dib.Draw(&screen, &big), 0);
  EXPECT_EQ(PixelAt(22, 27), orv::gfx::Rgb(255, 0, 0));
  EXPECT_EQ(PixelAt(27, 20), orv::gfx::Rgb(0, 0, 255));
}

TEST_F(DibTest, DrawTransparentLeavesTheBackgroundUnderEveryWhitePixel) {
  CScreenDC screen;
  // A background pattern: every pixel its own colour.
  for (int y = 0; y < 4; ++y) {
    // Red tells the column and green the row, so a background pixel moved or copied from elsewhere
    // would be noticed.
    for (int x = 0; x < 4; ++x) screen.SetPixel(50 + x, 50 + y, RGB(x * 40, y * 40, 99));
  }
  CDib dib = Stripes();
  CRect dest(50, 50, 54, 54);
  // 0x02FFFFFF is white in its PALETTERGB form. The white columns 0 and 2 must show the pattern,
  // where column 2 has red 2 * 40 = 80, while red and blue are drawn over it.
  ASSERT_TRUE(dib.DrawTransparent(&screen, &dest, 0x02FFFFFF));
  for (int y = 0; y < 4; ++y) {
    EXPECT_EQ(PixelAt(50, 50 + y), orv::gfx::Rgb(0, y * 40, 99));
    EXPECT_EQ(PixelAt(51, 50 + y), orv::gfx::Rgb(255, 0, 0));
    EXPECT_EQ(PixelAt(52, 50 + y), orv::gfx::Rgb(80, y * 40, 99));
    EXPECT_EQ(PixelAt(53, 50 + y), orv::gfx::Rgb(0, 0, 255));
  }
  EXPECT_FALSE(CDib().DrawTransparent(&screen, &dest, 0));
}

TEST_F(DibTest, DrawTiledCoversTheAreaAndClipsTheLastTiles) {
  CDib dib = Stripes();
  CScreenDC screen;
  // Black goes down first so that anything drawn outside the area stands out.
  screen.FillRect(CRect(100, 100, 120, 120), CBrush::FromHandle(HBRUSH(::GetStockObject(BLACK_BRUSH))));
  // The area is 10 x 6 and a tile 4 x 4: the third column is cut to 2 pixels and the second row to
  // 2 lines. Right and bottom edges do not belong to it, so x 110 and y 106 stay black.
  CRect area(100, 100, 110, 106);
  ASSERT_TRUE(dib.DrawTiled(&screen, &area));
  EXPECT_EQ(PixelAt(105, 100), orv::gfx::Rgb(255, 0, 0));  // x 1 of the second tile
  EXPECT_EQ(PixelAt(109, 105), orv::gfx::Rgb(255, 0, 0));  // x 1 of the third, cut
  EXPECT_EQ(PixelAt(110, 100), orv::gfx::Rgb(0, 0, 0));
  EXPECT_EQ(PixelAt(100, 106), orv::gfx::Rgb(0, 0, 0));
}

// The pixels pass through a device bitmap, whose depth may differ from the DIB's, so the result is
// judged by what it draws and not by its bits.
TEST_F(DibTest, BitmapRoundTripKeepsThePixels) {
  CDib dib = Stripes();
  std::unique_ptr<CBitmap> bitmap(dib.CreateBitmap(nullptr, nullptr));
  ASSERT_NE(bitmap, nullptr);
  CDib back(bitmap.get(), nullptr);
  ASSERT_TRUE(back.IsValid());
  EXPECT_EQ(back.GetWidth(), 4);
  CScreenDC screen;
  CRect dest(0, 0, 4, 4);
  back.Draw(&screen, &dest);
  EXPECT_EQ(PixelAt(3, 0), orv::gfx::Rgb(0, 0, 255));
  EXPECT_EQ(PixelAt(0, 3), orv::gfx::Rgb(255, 255, 255));
}

TEST_F(DibTest, ArchiveRoundTripOfABigDib) {
  CDib dib(400, 300, 256, DIB_RGB_COLORS);  // over 64 KB of bits
  // The 120000 bytes repeat every 251, which does not divide 65536. A second 64 KB piece that
  // repeated the first, or was put in the wrong place, would not match.
  for (DWORD i = 0; i < dib.GetImageSize(); ++i) dib.GetBits()[i] = static_cast<BYTE>(i % 251);
  dib.SetColor(255, RGB(1, 2, 3));
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    // An empty DIB is stored after the big one: it has to leave a record of its own, and the big
    // one must be read to its exact end for the second load to work.
    CDib empty;
    dib.Serialize(ar);
    empty.Serialize(ar);
    ar.Close();
  }
  file.SeekToBegin();
  CArchive ar(&file, CArchive::load);
  CDib loaded;
  // Starts out valid so that the load has something to clear; an empty record must leave the DIB
  // empty.
  CDib empty(2, 2, 2, DIB_RGB_COLORS);
  loaded.Serialize(ar);
  empty.Serialize(ar);
  EXPECT_FALSE(empty.IsValid());
  ASSERT_TRUE(loaded.IsValid());
  EXPECT_EQ(loaded.GetColor(255), RGB(1, 2, 3));
  EXPECT_EQ(std::memcmp(loaded.GetBits(), dib.GetBits(), dib.GetImageSize()), 0);
}

TEST_F(DibTest, ArchiveCountsBeyondTheDataOrNotADibAreRefused) {
  // An archived DIB is a DWORD byte count followed by the block, written here by hand so that the
  // count can be wrong. The last case has a matching count, but its zero bytes make a header size
  // of 0.
  struct Case {
    DWORD count;
    std::vector<BYTE> body;
  } cases[] = {
      {0xFFFFFFF0, {}},               // far beyond any DIB
      {1000, std::vector<BYTE>(10)},  // more than the archive holds
      {44, std::vector<BYTE>(44)},    // whole, but a header size of 0
  };
  for (const Case& c : cases) {
    CMemFile file;
    {
      CArchive ar(&file, CArchive::store);
      ar << c.count;
      if (!c.body.empty()) ar.Write(c.body.data(), static_cast<UINT>(c.body.size()));
      ar.Close();
    }
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    CDib dib;
    // The exception must also leave the DIB empty, not holding a half-read block.
    EXPECT_THROW(dib.Serialize(ar), CArchiveException) << c.count;
    EXPECT_FALSE(dib.IsValid());
  }
}

TEST_F(DibTest, ClipboardTakesTheBlockAndGivesACopyBack) {
  CDib dib = Stripes();
  // The clipboard becomes the owner of the memory, so the DIB has to let go of it and is empty
  // afterwards. Pasting makes a copy that the new DIB owns.
  ASSERT_TRUE(dib.CopyToClipboard(nullptr));
  EXPECT_FALSE(dib.IsValid());
  CDib pasted;
  ASSERT_TRUE(pasted.PasteFromClipboard(nullptr));
  EXPECT_EQ(pasted.GetColor(1), RGB(255, 0, 0));
  EXPECT_EQ(pasted.GetBits()[0], 0x01);
  EXPECT_FALSE(CDib().CopyToClipboard(nullptr));
}

TEST_F(DibTest, HandleCopiesRefuseBlocksThatAreNoDib) {
  // GHND clears the block, so the header fields not set below are 0.
  HGLOBAL junk = ::GlobalAlloc(GHND, 64);
  auto* bytes = static_cast<BYTE*>(::GlobalLock(junk));
  // The fields are little-endian and small enough for their low bytes: 100 x 100, one plane, 8
  // bits. That would need 40 + 1024 + 10000 bytes, and the block was allocated with 64.
  bytes[0] = 40;  // a Windows header that claims more than the block holds
  bytes[4] = 100;
  bytes[8] = 100;
  bytes[12] = 1;
  bytes[14] = 8;
  ::GlobalUnlock(junk);
  CDib dib(junk);
  EXPECT_FALSE(dib.IsValid());
  ::GlobalFree(junk);
  CDib original = Stripes();
  CDib copy(original.GetHandle());
  EXPECT_EQ(copy.GetColor(2), RGB(0, 0, 255));
  // Assigning to itself must not free the block before it has been copied.
  copy = copy;
  EXPECT_TRUE(copy.IsValid());
}

}  // namespace

// An RLE8 packed DIB, 6 x 3, in memory: row 0 is a run of 6 x 0x01, row 1 an absolute run of
// 3, 4, 5 (padded), row 2 is left out by the end-of-bitmap code. The header holds the size of
// the codes, far below the rows' size.
std::vector<BYTE> CompressedPackedDib() {
  // After the run, 0, 0 ends row 0; then 0, 3 announces three literal pixels 3, 4, 5 with a
  // padding byte, 0, 0 ends row 1 and 0, 1 ends the bitmap. That is 14 bytes of codes for 24 bytes
  // of rows.
  const std::vector<BYTE> codes = {6, 0x01, 0, 0, 0, 3, 3, 4, 5, 0, 0, 0, 0, 1};
  std::vector<BYTE> packed(40 + 256 * 4);
  BITMAPINFOHEADER header{40, 6, 3, 1, 8, BI_RLE8, static_cast<DWORD>(codes.size()), 0, 0, 0, 0};
  std::memcpy(packed.data(), &header, sizeof header);
  for (int i = 0; i < 256; ++i) packed[40 + i * 4 + 1] = static_cast<BYTE>(i);  // green ramp
  packed.insert(packed.end(), codes.begin(), codes.end());
  return packed;
}

// Rows are addressed by width and depth, so a block still holding codes would be read past its
// end. Each way of taking in a block must therefore decode it first, and the same checks run on
// all four.
TEST_F(DibTest, CompressedBlocksAreDecodedWhereverTheyAreTaken) {
  const std::vector<BYTE> packed = CompressedPackedDib();
  auto put_in_global = [&] {
    HGLOBAL block = ::GlobalAlloc(GHND, static_cast<DWORD>(packed.size()));
    std::memcpy(::GlobalLock(block), packed.data(), packed.size());
    ::GlobalUnlock(block);
    return block;
  };
  auto from_info = [&] { return CDib(reinterpret_cast<const BITMAPINFO*>(packed.data())); };
  // The block is freed before the DIB is used, so this works only because the DIB keeps its own
  // memory.
  auto from_handle = [&] {
    HGLOBAL block = put_in_global();
    CDib dib(block);
    ::GlobalFree(block);
    return dib;
  };
  // SetClipboardData passes the block to the clipboard, so it is not freed here. The clipboard
  // must be open and emptied before data is set.
  auto from_clipboard = [&] {
    ::OpenClipboard(HWND());
    ::EmptyClipboard();
    ::SetClipboardData(CF_DIB, HANDLE(put_in_global()));
    ::CloseClipboard();
    CDib dib;
    dib.PasteFromClipboard(nullptr);
    return dib;
  };
  auto from_archive = [&] {
    CMemFile file;
    {
      CArchive ar(&file, CArchive::store);
      // Writes the same form Serialize reads: the byte count, then the block.
      ar << static_cast<DWORD>(packed.size());
      ar.Write(packed.data(), static_cast<UINT>(packed.size()));
      ar.Close();
    }
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    CDib dib;
    dib.Serialize(ar);
    return dib;
  };
  struct Path {
    const char* name;
    std::function<CDib()> make;
  } paths[] = {{"BITMAPINFO", from_info},
               {"handle", from_handle},
               {"clipboard", from_clipboard},
               {"archive", from_archive}};
  for (const Path& path : paths) {
    SCOPED_TRACE(path.name);
    CDib dib = path.make();
    ASSERT_TRUE(dib.IsValid());
    EXPECT_EQ(dib.GetInfo()->bmiHeader.biCompression, static_cast<DWORD>(BI_RGB));
    ASSERT_EQ(dib.GetImageSize(), 8u * 3);
    const BYTE expected[3][6] = {{1, 1, 1, 1, 1, 1}, {3, 4, 5, 0, 0, 0}, {0, 0, 0, 0, 0, 0}};
    for (int y = 0; y < 3; ++y) {
      // Rows of 6 pixels are padded to 8 bytes, hence y * 8. Pixels that no code reaches, such as
      // the rest of row 1 and the whole of row 2, must be 0.
      for (int x = 0; x < 6; ++x) EXPECT_EQ(dib.GetBits()[y * 8 + x], expected[y][x]) << x << "," << y;
    }
    // Each of these walks every row of the bits.
    std::unique_ptr<CBitmap> mono(dib.CreateMonoBitmap(nullptr, nullptr));
    EXPECT_NE(mono, nullptr);
    std::unique_ptr<CBitmap> color(dib.CreateBitmap(nullptr, nullptr));
    EXPECT_NE(color, nullptr);
    // The saved size counts decoded rows: 14 + 40 + 1024 + 24 = 1102 bytes.
    EXPECT_EQ(Saved(dib).size(), 14u + 40 + 256 * 4 + 8 * 3);
  }
}

// The block itself is consistent, with two bytes of codes as its header says. Decoded, it would
// take 65536 * 65535 = 4294901760 bytes, which still fits in 32 bits, so a check for overflow
// alone would let it pass.
TEST_F(DibTest, CompressedBlocksTooBigToDecodeAreRefused) {
  std::vector<BYTE> packed(40 + 256 * 4 + 2, 0);
  BITMAPINFOHEADER header{40, 65535, 65535, 1, 8, BI_RLE8, 2, 0, 0, 0, 0};
  std::memcpy(packed.data(), &header, sizeof header);
  packed[packed.size() - 1] = 1;  // end of bitmap
  CDib dib(reinterpret_cast<const BITMAPINFO*>(packed.data()));
  EXPECT_FALSE(dib.IsValid());
}
