// The display's depth: what GetDeviceCaps answers at each, no palette realised without a
// palette display, and a 16-colour display dithering solid brushes while pens and text take the
// nearest of its colours.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/gdi/dc.h"
#include "platform/gdi/engine/dither.h"
#include "platform/gdi/gdi.h"
#include "platform/testing/headless_session.h"

namespace {

using orv::testing::HeadlessSessionTest;

class DisplayDepthTest : public HeadlessSessionTest {
protected:
  void TearDown() override {
    orv::gdi::SetScreenBitsPerPixel(8);
    HeadlessSessionTest::TearDown();
  }
};

bool IsVga(orv::gfx::Pixel pixel) {
  for (const orv::gfx::RgbQuad& quad : orv::gdi::DeviceColorTable(4)) {
    if (orv::gfx::QuadToPixel(quad) == pixel) return true;
  }
  return false;
}

TEST_F(DisplayDepthTest, DeviceCapsAnswerAsTheDriversOfEachDepth) {
  struct Case {
    int bits;
    int numcolors;
    bool palette;
    int sizepalette;
  };
  const Case cases[] = {{4, 16, false, 0}, {8, 20, true, 256}, {16, -1, false, 0}, {32, -1, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    ASSERT_TRUE(orv::gdi::SetScreenBitsPerPixel(c.bits));
    HDC screen = GetDC(HWND());
    EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), c.bits);
    EXPECT_EQ(GetDeviceCaps(screen, PLANES), 1);
    EXPECT_EQ(GetDeviceCaps(screen, NUMCOLORS), c.numcolors);
    EXPECT_EQ((GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE) != 0, c.palette);
    EXPECT_EQ(GetDeviceCaps(screen, SIZEPALETTE), c.sizepalette);
    // Realising answers the entries it changed; nothing without a palette display.
    struct {
      WORD version = 0x300;
      WORD count = 1;
      PALETTEENTRY entry{12, 34, 56, 0};
    } logical;
    HPALETTE palette = CreatePalette(reinterpret_cast<LOGPALETTE*>(&logical));
    HPALETTE old = SelectPalette(screen, palette, FALSE);
    EXPECT_EQ(RealizePalette(screen), c.palette ? 1u : 0u);
    SelectPalette(screen, old, FALSE);
    ReleaseDC(HWND(), screen);
    DeleteObject(palette);
  }
}

TEST_F(DisplayDepthTest, SixteenColoursDitherBrushesAndTakeTheNearestForPensAndText) {
  ASSERT_TRUE(orv::gdi::SetScreenBitsPerPixel(4));
  HDC screen = GetDC(HWND());
  RECT area = {0, 0, 16, 16};
  HBRUSH orange = CreateSolidBrush(RGB(255, 128, 0));
  FillRect(screen, &area, orange);
  DeleteObject(orange);
  std::set<orv::gfx::Pixel> seen;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      EXPECT_TRUE(IsVga(PixelAt(x, y))) << x << "," << y;
      seen.insert(PixelAt(x, y));
    }
  }
  EXPECT_EQ(seen, (std::set<orv::gfx::Pixel>{0xFF0000, 0xFFFF00}));
  // A colour of the display fills solid.
  RECT blue = {20, 0, 28, 8};
  HBRUSH solid = CreateSolidBrush(RGB(0, 0, 255));
  FillRect(screen, &blue, solid);
  DeleteObject(solid);
  EXPECT_EQ(PixelAt(20, 0), 0x0000FFu);
  EXPECT_EQ(PixelAt(27, 7), 0x0000FFu);
  // A pen takes the nearest colour.
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(250, 10, 10));
  HGDIOBJ old = SelectObject(screen, pen);
  MoveTo(screen, 0, 30);
  LineTo(screen, 20, 30);
  SelectObject(screen, old);
  DeleteObject(pen);
  EXPECT_EQ(PixelAt(10, 30), 0xFF0000u);
  ReleaseDC(HWND(), screen);
}

// WIN.INI chooses the depth before the session's display starts.
class ProfileDepthTest : public HeadlessSessionTest {
protected:
  void StartWith(const char* colors) {
    home_.WriteFile("WINDOWS\\WIN.INI", std::string("[orvanta]\r\nColors=") + colors + "\r\n");
    HeadlessSessionTest::SetUp();
  }
  // Each case starts and ends its own session.
  void SetUp() override {}
  void TearDown() override {}
};

TEST_F(ProfileDepthTest, ColorsNamesTheDepth) {
  struct Case {
    const char* colors;
    int bits;
  };
  for (const Case& c : {Case{"16", 4}, Case{"256", 8}, Case{"65536", 16}, Case{"16m", 32}, Case{"many", 8}}) {
    SCOPED_TRACE(c.colors);
    StartWith(c.colors);
    EXPECT_EQ(orv::gdi::ScreenBitsPerPixel(), c.bits);
    HeadlessSessionTest::TearDown();
    // A session's end gives the next one the default again.
    EXPECT_EQ(orv::gdi::ScreenBitsPerPixel(), 8);
  }
}

TEST(DitherTile, MixesTheTwoNearestColoursOrFillsWithATableColour) {
  const auto vga = orv::gdi::DeviceColorTable(4);
  const orv::gfx::Surface exact = orv::gfx::DitherTile(vga, 0x808080);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) EXPECT_EQ(exact.at(x, y), 0x808080u);
  }
  // Halfway between black and dark grey: half of each.
  const orv::gfx::Surface half = orv::gfx::DitherTile(vga, 0x404040);
  int grey = 0;
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) grey += half.at(x, y) == 0x808080 ? 1 : 0;
  }
  EXPECT_EQ(grey, 32);
}

}  // namespace
