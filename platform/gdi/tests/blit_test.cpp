#include <gtest/gtest.h>

#include "platform/gdi/dc.h"
#include "platform/gdi/gdi.h"
#include "platform/testing/headless_session.h"

namespace {

using orv::testing::HeadlessSessionTest;

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 255, 0);

// A memory DC with a bitmap of its own.
struct MemoryDc {
  MemoryDc(int width, int height, int bits) {
    dc = CreateCompatibleDC(nullptr);
    bitmap = CreateBitmap(width, height, 1, static_cast<UINT>(bits), nullptr);
    SelectObject(dc, bitmap);
  }
  ~MemoryDc() {
    DeleteDC(dc);
    DeleteObject(bitmap);
  }
  void Fill(COLORREF color) {
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) SetPixel(dc, x, y, color);
    }
  }
  HDC dc;
  HBITMAP bitmap;
};

using BlitTest = HeadlessSessionTest;

TEST_F(BlitTest, RasterOperationsBetweenColourBitmaps) {
  struct Case {
    DWORD rop;
    COLORREF source, dest, result;
  };
  const Case cases[] = {
      {SRCCOPY, RGB(10, 20, 30), kWhite, RGB(10, 20, 30)},
      {SRCAND, RGB(0xF0, 0x0F, 0xFF), RGB(0x3C, 0x3C, 0x00), RGB(0x30, 0x0C, 0x00)},
      {SRCPAINT, RGB(0xF0, 0x00, 0x01), RGB(0x0F, 0x10, 0x02), RGB(0xFF, 0x10, 0x03)},
      {SRCINVERT, RGB(0xFF, 0x0F, 0x00), RGB(0x0F, 0x0F, 0x80), RGB(0xF0, 0x00, 0x80)},
      {NOTSRCCOPY, RGB(0xFF, 0x00, 0x0F), kBlack, RGB(0x00, 0xFF, 0xF0)},
      {DSTINVERT, kBlack, RGB(1, 2, 3), RGB(0xFE, 0xFD, 0xFC)},
      {BLACKNESS, kWhite, kWhite, kBlack},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rop);
    MemoryDc source(8, 8, 32), dest(8, 8, 32);
    source.Fill(c.source);
    dest.Fill(c.dest);
    ASSERT_TRUE(BitBlt(dest.dc, 2, 2, 4, 4, source.dc, 0, 0, c.rop));
    EXPECT_EQ(GetPixel(dest.dc, 3, 3), c.result);
    EXPECT_EQ(GetPixel(dest.dc, 1, 1), c.dest);  // outside the rectangle
  }
}

TEST_F(BlitTest, MonoAndColourConvertThroughTheDcColours) {
  // Colour to mono: the source DC's background colour becomes white, every other colour black.
  MemoryDc color(8, 8, 32), mono(8, 8, 1);
  color.Fill(kRed);
  SetPixel(color.dc, 1, 0, kBlue);
  SetBkColor(color.dc, kBlue);
  ASSERT_TRUE(BitBlt(mono.dc, 0, 0, 8, 8, color.dc, 0, 0, SRCCOPY));
  EXPECT_EQ(GetPixel(mono.dc, 0, 0), kBlack);
  EXPECT_EQ(GetPixel(mono.dc, 1, 0), kWhite);
  // Mono to colour: white becomes the destination's background colour, black its text colour.
  MemoryDc target(8, 8, 32);
  SetTextColor(target.dc, kGreen);
  SetBkColor(target.dc, RGB(1, 2, 3));
  ASSERT_TRUE(BitBlt(target.dc, 0, 0, 8, 8, mono.dc, 0, 0, SRCCOPY));
  EXPECT_EQ(GetPixel(target.dc, 0, 0), kGreen);
  EXPECT_EQ(GetPixel(target.dc, 1, 0), RGB(1, 2, 3));
}

// The two ways programs of the time drew a bitmap with a white key colour: a mono mask made by
// copying with the key as background colour, then either mask AND + image OR (key turned black)
// or image XOR, mask AND, image XOR.
TEST_F(BlitTest, TransparentDrawsLeaveTheBackgroundUntouched) {
  for (bool invert_sequence : {false, true}) {
    SCOPED_TRACE(invert_sequence ? "xor and xor" : "and then or");
    MemoryDc image(8, 8, 32), mask(8, 8, 1), dest(8, 8, 32);
    image.Fill(kWhite);
    for (int x = 2; x < 6; ++x) SetPixel(image.dc, x, 3, kRed);
    dest.Fill(kBlue);
    SetBkColor(image.dc, kWhite);
    ASSERT_TRUE(BitBlt(mask.dc, 0, 0, 8, 8, image.dc, 0, 0, SRCCOPY));
    // Mono to colour with black text and white background keeps the mask as it is.
    SetTextColor(dest.dc, kBlack);
    SetBkColor(dest.dc, kWhite);
    if (invert_sequence) {
      BitBlt(dest.dc, 0, 0, 8, 8, image.dc, 0, 0, SRCINVERT);
      BitBlt(dest.dc, 0, 0, 8, 8, mask.dc, 0, 0, SRCAND);
      BitBlt(dest.dc, 0, 0, 8, 8, image.dc, 0, 0, SRCINVERT);
    } else {
      // The image's key turned black: SRCAND of the inverted mask.
      SetTextColor(image.dc, kWhite);
      SetBkColor(image.dc, kBlack);
      BitBlt(image.dc, 0, 0, 8, 8, mask.dc, 0, 0, SRCAND);
      EXPECT_EQ(GetPixel(image.dc, 0, 0), kBlack);
      EXPECT_EQ(GetPixel(image.dc, 2, 3), kRed);
      BitBlt(dest.dc, 0, 0, 8, 8, mask.dc, 0, 0, SRCAND);
      BitBlt(dest.dc, 0, 0, 8, 8, image.dc, 0, 0, SRCPAINT);
    }
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        COLORREF expected = y == 3 && x >= 2 && x < 6 ? kRed : kBlue;
        ASSERT_EQ(GetPixel(dest.dc, x, y), expected) << x << "," << y;
      }
    }
  }
}

TEST_F(BlitTest, ScreenSourcesReadWhatIsOnTheScreen) {
  HDC screen = GetDC(nullptr);
  HBRUSH red = CreateSolidBrush(kRed);
  HGDIOBJ old = SelectObject(screen, red);
  ASSERT_TRUE(PatBlt(screen, 100, 100, 10, 10, PATCOPY));
  EXPECT_EQ(PixelAt(105, 105), orv::gfx::Rgb(255, 0, 0));
  MemoryDc saved(10, 10, 32);
  ASSERT_TRUE(BitBlt(saved.dc, 0, 0, 10, 10, screen, 100, 100, SRCCOPY));
  EXPECT_EQ(GetPixel(saved.dc, 9, 9), kRed);
  // And back elsewhere, through a window DC's origin.
  SetViewportOrg(screen, 200, 0);
  ASSERT_TRUE(BitBlt(screen, 0, 0, 10, 10, saved.dc, 0, 0, SRCCOPY));
  EXPECT_EQ(PixelAt(205, 5), orv::gfx::Rgb(255, 0, 0));
  SelectObject(screen, old);
  ReleaseDC(nullptr, screen);
  DeleteObject(red);
}

TEST_F(BlitTest, PatBltFillsWithTheBrushInsideTheClip) {
  MemoryDc dest(8, 8, 32);
  dest.Fill(kWhite);
  HBRUSH red = CreateSolidBrush(kRed);
  SelectObject(dest.dc, red);
  IntersectClipRect(dest.dc, 0, 0, 4, 8);
  ASSERT_TRUE(PatBlt(dest.dc, 8, 8, -8, -8, PATCOPY));  // negative sizes count from the far corner
  EXPECT_EQ(GetPixel(dest.dc, 3, 7), kRed);
  SelectClipRgn(dest.dc, nullptr);
  EXPECT_EQ(GetPixel(dest.dc, 4, 0), kWhite);
  EXPECT_FALSE(PatBlt(dest.dc, 0, 0, 8, 8, SRCCOPY));  // takes a source
  // A hollow brush draws nothing and succeeds.
  SelectObject(dest.dc, GetStockObject(NULL_BRUSH));
  EXPECT_TRUE(PatBlt(dest.dc, 0, 0, 8, 8, PATCOPY));
  EXPECT_EQ(GetPixel(dest.dc, 6, 6), kWhite);
  SelectObject(dest.dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(red);
}

TEST_F(BlitTest, StretchBltScalesAndMirrors) {
  MemoryDc source(8, 8, 32), dest(8, 8, 32);
  source.Fill(kWhite);
  SetPixel(source.dc, 0, 0, kRed);
  SetPixel(source.dc, 1, 0, kBlue);
  dest.Fill(kBlack);
  ASSERT_TRUE(StretchBlt(dest.dc, 0, 0, 4, 2, source.dc, 0, 0, 2, 1, SRCCOPY));
  EXPECT_EQ(GetPixel(dest.dc, 1, 1), kRed);
  EXPECT_EQ(GetPixel(dest.dc, 2, 0), kBlue);
  EXPECT_EQ(GetPixel(dest.dc, 4, 0), kBlack);
  // A negative destination width mirrors.
  ASSERT_TRUE(StretchBlt(dest.dc, 8, 4, -2, 1, source.dc, 0, 0, 2, 1, SRCCOPY));
  EXPECT_EQ(GetPixel(dest.dc, 7, 4), kRed);
  EXPECT_EQ(GetPixel(dest.dc, 6, 4), kBlue);
  EXPECT_EQ(SetStretchBltMode(dest.dc, COLORONCOLOR), BLACKONWHITE);
  EXPECT_EQ(GetStretchBltMode(dest.dc), COLORONCOLOR);
  EXPECT_EQ(SetStretchBltMode(dest.dc, 9), 0);
}

TEST_F(BlitTest, MissingDcsFail) {
  MemoryDc dest(8, 8, 32);
  EXPECT_FALSE(BitBlt(dest.dc, 0, 0, 8, 8, nullptr, 0, 0, SRCCOPY));
  EXPECT_TRUE(BitBlt(dest.dc, 0, 0, 8, 8, nullptr, 0, 0, WHITENESS));  // takes no source
  EXPECT_FALSE(BitBlt(nullptr, 0, 0, 8, 8, dest.dc, 0, 0, SRCCOPY));
  EXPECT_EQ(GetPixel(dest.dc, 0, 0), kWhite);
}

}  // namespace
