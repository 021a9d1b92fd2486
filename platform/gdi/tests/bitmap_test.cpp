/*
 * Exercises bitmap creation, the records that describe bitmaps and the transfer of their raw bits,
 * through GDI calls on a headless session. A bitmap's depth comes from the arguments of
 * CreateBitmap or from the DC handed to CreateCompatibleBitmap. GetObject reports that depth,
 * while the bitmap-bits calls and the pixel calls look at the same contents as bytes and as
 * colours. The screen depth is state shared beyond a single DC, so the test that changes it has to
 * put 8 back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/gdi/dc.h"
#include "platform/gdi/gdi.h"
#include "platform/testing/headless_session.h"

namespace {

using orv::testing::HeadlessSessionTest;

using BitmapTest = HeadlessSessionTest;

// The record starts zeroed, so a GetObject that writes nothing yields 0, a depth that none of the
// callers expects.
int BitsOf(HBITMAP bitmap) {
  BITMAP record{};
  GetObject(bitmap, sizeof record, &record);
  return record.bmBitsPixel;
}

// The format follows the bitmap selected into the DC, not the DC it was made from: `fresh` and
// `colored` both descend from the screen, yet give 1 and 8 bits.
TEST_F(BitmapTest, CompatibleBitmapsTakeTheFormatOfWhatTheDcDrawsOn) {
  HDC screen = GetDC(nullptr);
  HDC fresh = CreateCompatibleDC(screen);
  HDC colored = CreateCompatibleDC(screen);
  HBITMAP color_bitmap = CreateCompatibleBitmap(screen, 8, 8);
  SelectObject(colored, color_bitmap);
  HDC mono = CreateCompatibleDC(nullptr);
  HBITMAP mono_bitmap = CreateBitmap(8, 8, 1, 1, nullptr);
  SelectObject(mono, mono_bitmap);
  struct Case {
    const char* name;
    HDC dc;
    int bits;
  };
  const Case cases[] = {
      {"screen: its depth", screen, 8},
      {"fresh memory DC: its 1x1 mono bitmap", fresh, 1},
      {"memory DC holding a colour bitmap", colored, 8},
      {"memory DC holding a mono bitmap", mono, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HBITMAP bitmap = CreateCompatibleBitmap(c.dc, 16, 4);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(BitsOf(bitmap), c.bits);
    DeleteObject(bitmap);
  }
  // The DCs go before the bitmaps selected into them, so that DeleteObject meets bitmaps no DC
  // holds.
  ReleaseDC(nullptr, screen);
  DeleteDC(fresh);
  DeleteDC(colored);
  DeleteDC(mono);
  DeleteObject(color_bitmap);
  DeleteObject(mono_bitmap);
}

// The screen's bitmaps speak the screen's depth, whatever the engine keeps inside: at the
// 256-colour default, palette indexes of the system palette.
TEST_F(BitmapTest, ScreenBitmapsSpeakTheDepthTheScreenReports) {
  // A destructor restores the depth because a failing ASSERT returns from the middle of the loop.
  // A depth left at 32 would upset tests that count on an 8-bit screen.
  struct Restore {
    ~Restore() { orv::gdi::SetScreenBitsPerPixel(8); }
  } restore;
  const COLORREF colors[4] = {RGB(255, 0, 0), RGB(0, 0, 255), RGB(255, 255, 255), RGB(0, 0, 0)};
  struct Case {
    int bits;
    int width_bytes;  // of the 4-pixel row
    // The bytes of red, blue, white and black in that order. At 16 bits red is the 5-5-5 word
    // 0x7C00, stored low byte first as 00 7C; at 24 and 32 bits blue comes first, so red is 0, 0,
    // 255.
    std::vector<std::uint8_t> row;
    int size_palette;
    bool palette;
  } cases[] = {
      {8, 4, {249, 252, 255, 0}, 256, true},
      {16, 8, {0x00, 0x7C, 0x1F, 0x00, 0xFF, 0x7F, 0x00, 0x00}, 0, false},
      {24, 12, {0, 0, 255, 255, 0, 0, 255, 255, 255, 0, 0, 0}, 0, false},
      {32, 16, {0, 0, 255, 0, 255, 0, 0, 0, 255, 255, 255, 0, 0, 0, 0, 0}, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    ASSERT_TRUE(orv::gdi::SetScreenBitsPerPixel(c.bits));
    HDC screen = GetDC(nullptr);
    EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), c.bits);
    EXPECT_EQ(GetDeviceCaps(screen, SIZEPALETTE), c.size_palette);
    EXPECT_EQ((GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE) != 0, c.palette);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 4, 2);
    HDC memory = CreateCompatibleDC(screen);
    EXPECT_EQ(GetDeviceCaps(memory, BITSPIXEL), c.bits) << "a memory DC answers for the display";
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(memory, bitmap);
    for (int x = 0; x < 4; ++x) SetPixel(memory, x, 0, colors[x]);
    BITMAP record{};
    GetObject(bitmap, sizeof record, &record);
    EXPECT_EQ(record.bmBitsPixel, c.bits);
    EXPECT_EQ(record.bmPlanes, 1);
    EXPECT_EQ(record.bmWidthBytes, c.width_bytes);
    // Room for both rows. Only the first was drawn, so only that one is compared; the 0xEE filling
    // would show up wherever the call left bytes unwritten.
    std::vector<std::uint8_t> bits(static_cast<std::size_t>(c.width_bytes) * 2, 0xEE);
    EXPECT_EQ(GetBitmapBits(bitmap, static_cast<LONG>(bits.size()), bits.data()), static_cast<LONG>(bits.size()));
    EXPECT_EQ(std::vector<std::uint8_t>(bits.begin(), bits.begin() + c.width_bytes), c.row);
    // Written back one pixel on, the colours move with them.
    std::vector<std::uint8_t> moved(bits.size(), 0);
    // A quarter of the row is one pixel. At 24 bits that is 12 / 4 = 3 bytes: the first 9 bytes
    // land at offset 3, the last pixel falls off and pixel 0 becomes zero. The loop below
    // therefore starts at x = 1.
    std::copy(c.row.begin(), c.row.end() - c.width_bytes / 4, moved.begin() + c.width_bytes / 4);
    EXPECT_EQ(SetBitmapBits(bitmap, static_cast<DWORD>(moved.size()), moved.data()), static_cast<LONG>(moved.size()));
    for (int x = 1; x < 4; ++x) EXPECT_EQ(GetPixel(memory, x, 0), colors[x - 1]) << x;
    // Putting the old bitmap back frees `bitmap` from the DC before both are deleted.
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(bitmap);
  }
  // A refused depth leaves the current one alone: 32 is what the last case set, and `restore` has
  // not run yet.
  EXPECT_FALSE(orv::gdi::SetScreenBitsPerPixel(12));
  EXPECT_EQ(orv::gdi::ScreenBitsPerPixel(), 32);
}

// Rows are padded to whole 16-bit words: 5 pixels of 4 bits make 20 bits, rounded up to 32, or 4
// bytes; 5 pixels of 24 bits make 15 bytes, rounded up to 16.
TEST_F(BitmapTest, BitsRoundTripInTheLayoutOfTheirDepth) {
  struct Case {
    int bits;
    int width_bytes;  // of a 5-pixel row, padded to 16 bits
  };
  const Case cases[] = {{1, 2}, {4, 4}, {8, 6}, {16, 10}, {24, 16}, {32, 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    HBITMAP bitmap = CreateBitmap(5, 3, 1, static_cast<UINT>(c.bits), nullptr);
    ASSERT_TRUE(bitmap);
    BITMAP record{};
    GetObject(bitmap, sizeof record, &record);
    EXPECT_EQ(record.bmBitsPixel, c.bits);
    EXPECT_EQ(record.bmWidthBytes, c.width_bytes);
    // Bytes that name colours the depth holds exactly: indexes below the table's size, and for
    // the direct depths values without the bits that a 5-5-5 word ignores.
    std::size_t size = static_cast<std::size_t>(c.width_bytes) * 3;
    std::vector<std::uint8_t> bits(size);
    for (std::size_t i = 0; i < size; ++i) {
      int column = static_cast<int>(i % static_cast<std::size_t>(c.width_bytes));
      // At 1 bit per pixel, column 0 gives 5 used bits and column 1 gives 5 - 8 = -3, clamped to 0
      // because it is padding.
      int used = std::clamp(5 * c.bits - column * 8, 0, 8);  // bits of this byte inside the row
      auto value = static_cast<std::uint8_t>(i * 37 + 11);
      if (c.bits == 4) value &= 0x77;                                  // the VGA colours 0..7
      if (c.bits == 8) value = static_cast<std::uint8_t>(value % 10);  // the low static colours
      if (c.bits == 16 && column % 2 == 1) value &= 0x7F;
      if (c.bits == 32 && column % 4 == 3) value = 0;
      // Keeps the `used` high bits and clears the padding, so the comparison expects zeros there.
      // With 5 used bits, 0xFF00 >> 5 is 0x07F8, whose low byte 0xF8 keeps the top five.
      bits[i] = static_cast<std::uint8_t>(value & (0xFF00 >> used));
    }
    EXPECT_EQ(SetBitmapBits(bitmap, static_cast<DWORD>(size), bits.data()), static_cast<LONG>(size));
    // Eight bytes longer than the bitmap, to show that the answer is the count copied and not the
    // size of the buffer.
    std::vector<std::uint8_t> back(size + 8, 0xEE);
    EXPECT_EQ(GetBitmapBits(bitmap, static_cast<LONG>(back.size()), back.data()), static_cast<LONG>(size));
    back.resize(size);
    EXPECT_EQ(back, bits);
    // A short buffer takes what fits.
    std::vector<std::uint8_t> part(3, 0xEE);
    EXPECT_EQ(GetBitmapBits(bitmap, 3, part.data()), 3);
    EXPECT_EQ(part[0], bits[0]);
    DeleteObject(bitmap);
  }
}

TEST_F(BitmapTest, CreateBitmapReadsMonoBitsAsWhiteOnes) {
  // Two rows of 4 pixels: 1010 and 0110, each row a WORD.
  const std::uint8_t bits[] = {0xA0, 0x00, 0x60, 0x00};
  // The highest bit is the leftmost pixel: 0xA0 is 1010 0000, which makes pixels 0 and 2 white.
  // The second byte of each row is only padding.
  HBITMAP bitmap = CreateBitmap(4, 2, 1, 1, bits);
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, bitmap);
  const COLORREF white = RGB(255, 255, 255), black = RGB(0, 0, 0);
  const COLORREF expected[2][4] = {{white, black, white, black}, {black, white, white, black}};
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 4; ++x) EXPECT_EQ(GetPixel(dc, x, y), expected[y][x]) << x << "," << y;
  }
  DeleteDC(dc);
  DeleteObject(bitmap);
}

TEST_F(BitmapTest, BadSizesAndDepthsAreRefused) {
  EXPECT_FALSE(CreateBitmap(-1, 4, 1, 1, nullptr));
  EXPECT_FALSE(CreateBitmap(4, 4, 1, 7, nullptr));
  // This would take 40000 * 40000 * 4 = 6,400,000,000 bytes, more than a 32-bit size can express.
  EXPECT_FALSE(CreateBitmap(40000, 40000, 1, 32, nullptr));
  // An empty size gives the 1x1 mono bitmap.
  HBITMAP empty = CreateBitmap(0, 0, 1, 32, nullptr);
  ASSERT_TRUE(empty);
  EXPECT_EQ(BitsOf(empty), 1);
  DeleteObject(empty);
  BITMAP record{8, 2, 0, 2, 1, 1, nullptr};
  HBITMAP indirect = CreateBitmapIndirect(&record);
  EXPECT_TRUE(indirect);
  DeleteObject(indirect);
}

}  // namespace
