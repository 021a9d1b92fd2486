/*
 * Moves known pixels between bitmaps and device-independent bitmaps (DIBs) in byte buffers, and
 * checks the colours, scan counts and sizes that come back. The fixture paints a 4x2 32-bit bitmap
 * selected into a memory DC; the tests read it out with GetDIBits, or draw over it from a small
 * DIB built by hand. Rows here are stored bottom-up and padded to a multiple of four bytes, and
 * most expected values follow from those two rules. Anything a DC has selected is released, by
 * deleting the DC or selecting a stock object, before it is deleted.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/gdi/dc.h"
#include "platform/gdi/gdi.h"
#include "platform/testing/headless_session.h"

namespace {

using orv::testing::HeadlessSessionTest;

// A BITMAPINFO with room for a full colour table.
struct Info {
  // The header must come first with the colour table directly after it, since get() passes this
  // struct off as a BITMAPINFO.
  BITMAPINFOHEADER header{};
  RGBQUAD colors[256]{};
  // The pointer is good only while this Info lives. GetDIBits writes through it, so header and
  // colors can change after a call.
  BITMAPINFO* get() { return reinterpret_cast<BITMAPINFO*>(this); }
};

// Fields not set here stay zero: no compression, and no explicit count of colours used. A positive
// height makes the DIB bottom-up.
Info MakeInfo(int width, int height, int bits) {
  Info info;
  info.header.biSize = sizeof(BITMAPINFOHEADER);
  info.header.biWidth = width;
  info.header.biHeight = height;
  info.header.biPlanes = 1;
  info.header.biBitCount = static_cast<WORD>(bits);
  return info;
}

constexpr COLORREF kPixels[4] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 255)};

class DibTest : public HeadlessSessionTest {
protected:
  void SetUp() override {
    HeadlessSessionTest::SetUp();
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateBitmap(4, 2, 1, 32, nullptr);
    SelectObject(dc_, bitmap_);
    // Row 0: red green blue white; row 1 the reverse.
    for (int x = 0; x < 4; ++x) {
      SetPixel(dc_, x, 0, kPixels[x]);
      SetPixel(dc_, x, 1, kPixels[3 - x]);
    }
  }
  void TearDown() override {
    // The DC goes first so that the bitmap is no longer selected when it is deleted.
    DeleteDC(dc_);
    DeleteObject(bitmap_);
    HeadlessSessionTest::TearDown();
  }
  HDC dc_;
  HBITMAP bitmap_;
};

TEST_F(DibTest, GetDIBitsWithoutBitsFillsTheHeader) {
  // A bit count of zero asks for the bitmap's own format. The size follows from it: 4 pixels of 4
  // bytes make 16 bytes a row, 32 for two rows.
  Info info = MakeInfo(0, 0, 0);
  ASSERT_NE(GetDIBits(dc_, bitmap_, 0, 2, nullptr, info.get(), DIB_RGB_COLORS), 0);
  EXPECT_EQ(info.header.biWidth, 4);
  EXPECT_EQ(info.header.biHeight, 2);
  EXPECT_EQ(info.header.biBitCount, 32);
  EXPECT_EQ(info.header.biSizeImage, 32u);
  // With the depth given as 8, the colour table is filled as well, though no pixel buffer is
  // passed.
  Info eight = MakeInfo(0, 0, 8);
  ASSERT_NE(GetDIBits(dc_, bitmap_, 0, 2, nullptr, eight.get(), DIB_RGB_COLORS), 0);
  EXPECT_EQ(eight.header.biSizeImage, 8u);  // rows of 4 bytes
  EXPECT_EQ(eight.colors[255].rgbRed, 255);  // the system palette's white
  Info bad = MakeInfo(4, 2, 32);
  // Eight bytes is too small for the header, so the call must answer 0.
  bad.header.biSize = 8;
  EXPECT_EQ(GetDIBits(dc_, bitmap_, 0, 2, nullptr, bad.get(), DIB_RGB_COLORS), 0);
}

TEST_F(DibTest, BitsRoundTripAtEveryDepth) {
  for (int bits : {1, 4, 8, 24}) {
    SCOPED_TRACE(bits);
    Info info = MakeInfo(4, 2, bits);
    // Large enough for every depth here: the widest rows, at 24 bits, take 12 bytes each, 24 in
    // all.
    std::vector<std::uint8_t> data(64, 0);
    ASSERT_EQ(GetDIBits(dc_, bitmap_, 0, 2, data.data(), info.get(), DIB_RGB_COLORS), 2);
    HDC other = CreateCompatibleDC(dc_);
    HBITMAP target = CreateBitmap(4, 2, 1, 32, nullptr);
    SelectObject(other, target);
    // This replaces the DC's brush and leaves target selected, so GetPixel below still reads the
    // copied pixels.
    SelectObject(other, GetStockObject(WHITE_BRUSH));
    // The same info goes back in, because GetDIBits left in it the colour table that the indexes
    // in data refer to.
    ASSERT_EQ(SetDIBits(other, target, 0, 2, data.data(), info.get(), DIB_RGB_COLORS), 2);
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 4; ++x) {
        COLORREF original = GetPixel(dc_, x, y);
        COLORREF expected = original;
        // One bit keeps white and turns the pure primaries black, the nearer of the two.
        if (bits == 1 && original != RGB(255, 255, 255)) expected = RGB(0, 0, 0);
        EXPECT_EQ(GetPixel(other, x, y), expected) << x << "," << y;
      }
    }
    DeleteDC(other);
    DeleteObject(target);
  }
}

TEST_F(DibTest, ScansAreCountedFromTheBottomOfABottomUpDib) {
  Info info = MakeInfo(4, 2, 24);
  // Four pixels of three bytes make 12, already a multiple of four, so the row has no padding.
  std::vector<std::uint8_t> row(12, 0);
  // Scan 0 of a bottom-up DIB is the bitmap's bottom row.
  ASSERT_EQ(GetDIBits(dc_, bitmap_, 0, 1, row.data(), info.get(), DIB_RGB_COLORS), 1);
  EXPECT_EQ(row[0], 255);  // white, B first
  // The bottom row is white, blue, green, red. Red is pixel 3, so its blue, green and red bytes
  // are 9, 10 and 11.
  EXPECT_EQ(row[9], 0);    // red has no blue
  EXPECT_EQ(row[11], 255);
  // The bitmap has scans 0 and 1; starting at 2 leaves nothing to copy.
  EXPECT_EQ(GetDIBits(dc_, bitmap_, 2, 1, row.data(), info.get(), DIB_RGB_COLORS), 0);
}

TEST_F(DibTest, CreateDIBitmapFollowsTheDcFormat) {
  Info info = MakeInfo(2, 1, 24);
  // Two pixels take 6 bytes, and two zero bytes pad the row to 8.
  const std::uint8_t bits[8] = {0, 0, 255, 255, 255, 255, 0, 0};  // red, white
  // A new memory DC holds a one-bit bitmap until another is selected, so a bitmap made to suit it
  // is monochrome, whatever the depth of the DIB.
  HDC fresh = CreateCompatibleDC(nullptr);
  HBITMAP mono = CreateDIBitmap(fresh, &info.header, CBM_INIT, bits, info.get(), DIB_RGB_COLORS);
  BITMAP record{};
  GetObject(mono, sizeof record, &record);
  EXPECT_EQ(record.bmBitsPixel, 1);
  HDC screen = GetDC(nullptr);
  HBITMAP color = CreateDIBitmap(screen, &info.header, CBM_INIT, bits, info.get(), DIB_RGB_COLORS);
  GetObject(color, sizeof record, &record);
  EXPECT_EQ(record.bmBitsPixel, 8);  // the screen's depth
  SelectObject(fresh, color);
  EXPECT_EQ(GetPixel(fresh, 0, 0), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(fresh, 1, 0), RGB(255, 255, 255));
  ReleaseDC(nullptr, screen);
  DeleteDC(fresh);
  DeleteObject(mono);
  DeleteObject(color);
}

// A 2x2 8-bit DIB, bottom-up: bottom row indexes 0 1, top row 2 3.
struct SmallDib {
  Info info = MakeInfo(2, 2, 8);
  // Each row is two index bytes and two bytes of padding, so the top row starts at byte 4.
  std::uint8_t bits[8] = {0, 1, 0, 0, 2, 3, 0, 0};
  SmallDib() {
    // Only the first four entries of the table are in use.
    info.header.biClrUsed = 4;
    const COLORREF colors[4] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 0)};
    // RGBQUAD stores blue first, the reverse of the order in which RGB() takes its arguments.
    for (int i = 0; i < 4; ++i) info.colors[i] = {GetBValue(colors[i]), GetGValue(colors[i]), GetRValue(colors[i]), 0};
  }
};

TEST_F(DibTest, SetDIBitsToDeviceDrawsTheGivenScansUpright) {
  SmallDib dib;
  ASSERT_EQ(SetDIBitsToDevice(dc_, 0, 0, 2, 2, 0, 0, 0, 2, dib.bits, dib.info.get(), DIB_RGB_COLORS), 2);
  EXPECT_EQ(GetPixel(dc_, 0, 0), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(dc_, 1, 0), RGB(255, 255, 0));
  EXPECT_EQ(GetPixel(dc_, 0, 1), RGB(255, 0, 0));
  // Only scan 1 (the top row) given: the bottom row of the destination stays.
  SetPixel(dc_, 2, 1, RGB(1, 1, 1));
  // The pointer addresses the first scan handed over, not scan 0, hence the 4 bytes skipped. Scan
  // 1 is the upper row, so its index 2, blue, lands at y 0.
  ASSERT_EQ(SetDIBitsToDevice(dc_, 2, 0, 2, 2, 0, 0, 1, 1, dib.bits + 4, dib.info.get(), DIB_RGB_COLORS), 1);
  EXPECT_EQ(GetPixel(dc_, 2, 0), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(dc_, 2, 1), RGB(1, 1, 1));
}

TEST_F(DibTest, StretchDIBitsInEveryMode) {
  struct Case {
    int mode;
    int width, height;
    // Red, green, blue and yellow share no bit, so ANDing them gives black, while ORing them gives
    // white. The modes that pick a pixel are expected to take the top left one, blue.
    COLORREF top_left;
  };
  // Shrinking 2x2 to 1x1: BLACKONWHITE ANDs the pixels, WHITEONBLACK ORs them, the others pick one.
  const Case cases[] = {
      {BLACKONWHITE, 1, 1, RGB(0, 0, 0)},
      {WHITEONBLACK, 1, 1, RGB(255, 255, 255)},
      {COLORONCOLOR, 1, 1, RGB(0, 0, 255)},
      {HALFTONE, 1, 1, RGB(0, 0, 255)},
      {COLORONCOLOR, 4, 4, RGB(0, 0, 255)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    SmallDib dib;
    SetStretchBltMode(dc_, c.mode);
    // The answer counts source scans, so it is 2 for the 1x1 and the 4x4 destination alike.
    ASSERT_EQ(StretchDIBits(dc_, 0, 0, c.width, c.height, 0, 0, 2, 2, dib.bits, dib.info.get(), DIB_RGB_COLORS,
                            SRCCOPY),
              2);
    EXPECT_EQ(GetPixel(dc_, 0, 0), c.top_left);
  }
  // Mirrored by a negative width: the top right (yellow) comes first.
  SmallDib dib;
  // Starting at x 2 with width -2 covers columns 0 and 1 from right to left.
  ASSERT_NE(StretchDIBits(dc_, 2, 0, -2, 2, 0, 0, 2, 2, dib.bits, dib.info.get(), DIB_RGB_COLORS, SRCCOPY), 0);
  EXPECT_EQ(GetPixel(dc_, 0, 0), RGB(255, 255, 0));
  dib.info.header.biCompression = BI_RLE8;
  EXPECT_EQ(StretchDIBits(dc_, 0, 0, 2, 2, 0, 0, 2, 2, dib.bits, dib.info.get(), DIB_RGB_COLORS, SRCCOPY), 0);
}

TEST_F(DibTest, PaletteColoursIndexTheDcPalette) {
  // Laid out like a LOGPALETTE with two entries, which the cast below relies on.
  struct {
    WORD version = 0x300, count = 2;
    PALETTEENTRY entries[2] = {{10, 20, 30, 0}, {40, 50, 60, 0}};
  } logical;
  HPALETTE palette = CreatePalette(reinterpret_cast<LOGPALETTE*>(&logical));
  SelectPalette(dc_, palette, FALSE);
  Info info = MakeInfo(2, 1, 1);
  // With DIB_PAL_COLORS the colour table holds 16-bit indexes into the DC's palette instead of
  // colours. The first pixel's bit is 1, table slot 1 holds 0, and palette entry 0 is (10, 20,
  // 30).
  const WORD indexes[2] = {1, 0};
  std::memcpy(info.colors, indexes, sizeof indexes);
  const std::uint8_t bits[4] = {0x80, 0, 0, 0};  // pixel 0 is index 1 of the table, pixel 1 index 0
  ASSERT_EQ(SetDIBitsToDevice(dc_, 0, 0, 2, 1, 0, 0, 0, 1, bits, info.get(), DIB_PAL_COLORS), 1);
  EXPECT_EQ(GetPixel(dc_, 0, 0), RGB(10, 20, 30));
  EXPECT_EQ(GetPixel(dc_, 1, 0), RGB(40, 50, 60));
  // The palette must be out of the DC before it is deleted.
  SelectPalette(dc_, HPALETTE(GetStockObject(DEFAULT_PALETTE)), FALSE);
  DeleteObject(palette);
}

}  // namespace
