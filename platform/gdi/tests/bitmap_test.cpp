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

int BitsOf(HBITMAP bitmap) {
  BITMAP record{};
  GetObject(bitmap, sizeof record, &record);
  return record.bmBitsPixel;
}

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
      {"screen", screen, 32},
      {"fresh memory DC: its 1x1 mono bitmap", fresh, 1},
      {"memory DC holding a colour bitmap", colored, 32},
      {"memory DC holding a mono bitmap", mono, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HBITMAP bitmap = CreateCompatibleBitmap(c.dc, 16, 4);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(BitsOf(bitmap), c.bits);
    DeleteObject(bitmap);
  }
  ReleaseDC(nullptr, screen);
  DeleteDC(fresh);
  DeleteDC(colored);
  DeleteDC(mono);
  DeleteObject(color_bitmap);
  DeleteObject(mono_bitmap);
}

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
      int used = std::clamp(5 * c.bits - column * 8, 0, 8);  // bits of this byte inside the row
      auto value = static_cast<std::uint8_t>(i * 37 + 11);
      if (c.bits == 4) value &= 0x77;                                  // the VGA colours 0..7
      if (c.bits == 8) value = static_cast<std::uint8_t>(value % 10);  // the low static colours
      if (c.bits == 16 && column % 2 == 1) value &= 0x7F;
      if (c.bits == 32 && column % 4 == 3) value = 0;
      bits[i] = static_cast<std::uint8_t>(value & (0xFF00 >> used));
    }
    EXPECT_EQ(SetBitmapBits(bitmap, static_cast<DWORD>(size), bits.data()), static_cast<LONG>(size));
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
