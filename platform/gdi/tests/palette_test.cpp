/*
 * Follows a logical palette from creation to its effect on drawn pixels and on the system palette.
 * The fixture pairs a memory DC and 32-bit bitmap with a palette of a reddish, a greenish and a
 * bluish entry. Selecting a palette decides how index and relative colours resolve; realizing it
 * then maps its entries into the system palette and, for a window's DC, announces the change.
 * Tests select the default palette again before the one they used is deleted.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/gdi/dc.h"
#include "platform/gdi/gdi.h"
#include "platform/testing/headless_session.h"
#include "platform/user/tests/recording_window.h"

namespace {

using orv::testing::HeadlessSessionTest;

// A logical palette of up to 16 entries.
struct Logical {
  // The fields follow LOGPALETTE's order, with the entries directly after the count, so that
  // MakePalette can cast the struct.
  WORD version = 0x300;
  WORD count = 0;
  PALETTEENTRY entries[16]{};
};

// Takes at most 16 entries, the room in Logical; the copy loop does not check.
HPALETTE MakePalette(const std::vector<PALETTEENTRY>& entries) {
  Logical logical;
  logical.count = static_cast<WORD>(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) logical.entries[i] = entries[i];
  return CreatePalette(reinterpret_cast<LOGPALETTE*>(&logical));
}

class PaletteTest : public HeadlessSessionTest {
protected:
  void SetUp() override {
    HeadlessSessionTest::SetUp();
    dc_ = CreateCompatibleDC(nullptr);
    // At 32 bits a pixel keeps its exact colour, so GetPixel returns what the palette resolved to.
    bitmap_ = CreateBitmap(4, 4, 1, 32, nullptr);
    SelectObject(dc_, bitmap_);
    palette_ = MakePalette({{200, 10, 10, 0}, {10, 200, 10, 0}, {10, 10, 200, 0}});
  }
  void TearDown() override {
    // With the DC gone, neither the bitmap nor a palette is still selected when it is deleted.
    DeleteDC(dc_);
    DeleteObject(bitmap_);
    DeleteObject(palette_);
    HeadlessSessionTest::TearDown();
  }
  HDC dc_;
  HBITMAP bitmap_;
  HPALETTE palette_;
};

TEST_F(PaletteTest, PaletteColoursResolveThroughTheSelectedPalette) {
  struct Case {
    const char* name;
    bool select;
    // The colour passed to SetPixel and the plain RGB expected back. For PALETTERGB(0, 0, 255),
    // entry 2 is off by 10, 10 and 55, far less than the other two entries.
    COLORREF color, drawn;
  };
  const Case cases[] = {
      {"index", true, PALETTEINDEX(1), RGB(10, 200, 10)},
      {"index out of range: entry 0", true, PALETTEINDEX(9), RGB(200, 10, 10)},
      {"relative: the nearest entry", true, PALETTERGB(0, 0, 255), RGB(10, 10, 200)},
      {"plain RGB as it is", true, RGB(1, 2, 3), RGB(1, 2, 3)},
      {"relative on the default palette: a static colour", false, PALETTERGB(250, 5, 5), RGB(255, 0, 0)},
      {"index on the default palette", false, PALETTEINDEX(19), RGB(255, 255, 255)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HPALETTE old = SelectPalette(dc_, c.select ? palette_ : HPALETTE(GetStockObject(DEFAULT_PALETTE)), FALSE);
    EXPECT_TRUE(old);
    // SetPixel answers the colour it really drew; reading the pixel back checks that the bitmap
    // agrees.
    EXPECT_EQ(SetPixel(dc_, 0, 0, c.color), c.drawn);
    EXPECT_EQ(GetPixel(dc_, 0, 0), c.drawn);
  }
  SelectPalette(dc_, HPALETTE(GetStockObject(DEFAULT_PALETTE)), FALSE);
}

TEST_F(PaletteTest, EntriesAndNearestIndex) {
  EXPECT_EQ(GetNearestPaletteIndex(palette_, RGB(0, 0, 255)), 2);
  EXPECT_EQ(GetNearestPaletteIndex(palette_, RGB(200, 10, 10)), 0);
  // With no buffer and a count of 0, the answer is the size of the palette.
  EXPECT_EQ(GetPaletteEntries(palette_, 0, 0, nullptr), 3);
  PALETTEENTRY entries[4]{};
  // Four are asked for from index 1, but only entries 1 and 2 exist.
  EXPECT_EQ(GetPaletteEntries(palette_, 1, 4, entries), 2);
  EXPECT_EQ(entries[0].peGreen, 200);
  const PALETTEENTRY replacement{1, 2, 3, 0};
  // Only entry 2 is left from this start, so one entry is changed although five are asked for.
  EXPECT_EQ(SetPaletteEntries(palette_, 2, 5, &replacement), 1);
  GetPaletteEntries(palette_, 2, 1, entries);
  EXPECT_EQ(entries[0].peBlue, 3);
  // Only reserved entries animate.
  HPALETTE animated = MakePalette({{0, 0, 0, PC_RESERVED}, {0, 0, 0, 0}});
  const PALETTEENTRY next[2] = {{9, 9, 9, PC_RESERVED}, {8, 8, 8, 0}};
  // What counts is the flag already in the palette: entry 0 takes the new 9s, while entry 1 has no
  // PC_RESERVED and stays black.
  AnimatePalette(animated, 0, 2, next);
  GetPaletteEntries(animated, 0, 2, entries);
  EXPECT_EQ(entries[0].peRed, 9);
  EXPECT_EQ(entries[1].peRed, 0);
  DeleteObject(animated);
  // A version other than 0x300 is refused.
  LOGPALETTE wrong{0x200, 1, {{0, 0, 0, 0}}};
  EXPECT_FALSE(CreatePalette(&wrong));
}

TEST_F(PaletteTest, RealizingFillsTheSystemPaletteBetweenTheStaticColours) {
  PALETTEENTRY system[256]{};
  ASSERT_EQ(GetSystemPaletteEntries(dc_, 0, 256, system), 256);
  EXPECT_EQ(system[0].peRed, 0);
  EXPECT_EQ(system[7].peRed, 192);
  EXPECT_EQ(system[249].peRed, 255);
  EXPECT_EQ(system[249].peGreen, 0);
  EXPECT_EQ(system[255].peBlue, 255);
  EXPECT_EQ(GetSystemPaletteUse(dc_), SYSPAL_STATIC);

  SelectPalette(dc_, palette_, FALSE);
  EXPECT_EQ(RealizePalette(dc_), 3);
  EXPECT_EQ(RealizePalette(dc_), 0);  // nothing changed
  // The static colours keep slots 0 to 9, so the three entries land in 10, 11 and 12.
  GetSystemPaletteEntries(dc_, 10, 3, system);
  EXPECT_EQ(system[0].peRed, 200);
  EXPECT_EQ(system[1].peGreen, 200);
  EXPECT_EQ(system[2].peBlue, 200);
  // A static colour in a palette takes no slot of its own.
  HPALETTE with_black = MakePalette({{0, 0, 0, 0}, {1, 2, 3, 0}});
  SelectPalette(dc_, with_black, FALSE);
  // Both entries are counted as mapped, yet black shares the static slot, so (1, 2, 3) is the one
  // found in slot 10.
  EXPECT_EQ(RealizePalette(dc_), 2);
  GetSystemPaletteEntries(dc_, 10, 1, system);
  EXPECT_EQ(system[0].peBlue, 3);
  // In the background, a palette only takes free slots.
  SelectPalette(dc_, palette_, TRUE);
  EXPECT_EQ(RealizePalette(dc_), 3);
  EXPECT_EQ(RealizePalette(dc_), 0);
  // The default palette never changes anything.
  SelectPalette(dc_, HPALETTE(GetStockObject(DEFAULT_PALETTE)), FALSE);
  EXPECT_EQ(RealizePalette(dc_), 0);
  DeleteObject(with_black);
  // The call answers the previous use. Without the static colours only black and white stay fixed,
  // so slot 7 turns from 192 grey to black.
  EXPECT_EQ(SetSystemPaletteUse(dc_, SYSPAL_NOSTATIC), SYSPAL_STATIC);
  GetSystemPaletteEntries(dc_, 0, 256, system);
  EXPECT_EQ(system[7].peRed, 0);
  EXPECT_EQ(system[255].peRed, 255);
  // Puts the static colours back, as the setting belongs to the system palette and not to this
  // DC's palette.
  SetSystemPaletteUse(dc_, SYSPAL_STATIC);
}

TEST_F(PaletteTest, AChangedSystemPaletteIsAnnouncedToTopLevelWindows) {
  RecordingWindows windows;
  std::vector<WPARAM> announced;
  windows.On(WM_PALETTECHANGED, [&announced](HWND, UINT, WPARAM wParam, LPARAM) {
    // wParam carries the window that realized the palette. Each window that receives the message
    // adds an entry, so the count shows how many were told.
    announced.push_back(wParam);
    return std::optional<LRESULT>(0);
  });
  HWND window = windows.Create("", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50);
  HWND other = windows.Create("", WS_POPUP | WS_VISIBLE, 60, 0, 50, 50);
  // Messages from creating the windows are handled before the palette changes.
  PumpUntilIdle();
  SetActiveWindow(window);
  HDC dc = GetDC(window);
  SelectPalette(dc, palette_, FALSE);
  EXPECT_EQ(RealizePalette(dc), 3);
  // Both top-level windows hear of it, told which window realized.
  EXPECT_EQ(announced, (std::vector<WPARAM>{window.value(), window.value()}));
  // Emptied so that the second call, which changes nothing, can be seen to announce nothing.
  announced.clear();
  EXPECT_EQ(RealizePalette(dc), 0);
  EXPECT_TRUE(announced.empty());
  SelectPalette(dc, HPALETTE(GetStockObject(DEFAULT_PALETTE)), FALSE);
  ReleaseDC(window, dc);
  DestroyWindow(window);
  DestroyWindow(other);
}

}  // namespace
