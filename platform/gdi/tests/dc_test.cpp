/*
 * Exercises the state a device context carries: selected objects, saved states, origins, clipping,
 * device capabilities and escapes. Most tests work on the fixture's memory DC, change its state
 * through GDI calls and then observe the effect by reading state back or by drawing and probing
 * pixels. Objects and DCs hold on to each other, so the order of selecting, deleting and restoring
 * is often the very thing under test. Screen DCs appear where the display behaves differently from
 * a memory DC.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/dc.h"
#include "platform/gdi/escape.h"
#include "platform/gdi/gdi.h"
#include "platform/testing/headless_session.h"

namespace {

using orv::gfx::Rect;
using orv::testing::HeadlessSessionTest;

// A region object made directly: the region calls have their own suite.
HRGN MakeRegion(const std::vector<Rect>& rects) {
  // AddObject takes over the object and gives back a handle; the caller ends its life with
  // DeleteObject.
  auto region = std::make_unique<orv::gdi::RegionObject>();
  region->region = orv::gfx::Region::FromRects(rects);
  return HRGN(orv::gdi::AddObject(std::move(region)));
}

// A memory DC over a 100x100 colour bitmap.
class DcTest : public HeadlessSessionTest {
protected:
  // The session comes up before the first GDI call. Without the selected bitmap, the DC would draw
  // into the 1x1 mono bitmap it starts with.
  void SetUp() override {
    HeadlessSessionTest::SetUp();
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateBitmap(100, 100, 1, 32, nullptr);
    SelectObject(dc_, bitmap_);
  }
  // Undoes SetUp in reverse: the DC lets go of the bitmap before the bitmap is deleted, and the
  // session goes last.
  void TearDown() override {
    DeleteDC(dc_);
    DeleteObject(bitmap_);
    HeadlessSessionTest::TearDown();
  }
  HDC dc_;
  HBITMAP bitmap_;
};

TEST_F(DcTest, MemoryDcStartsWithTheClassicDefaults) {
  HDC dc = CreateCompatibleDC(nullptr);
  ASSERT_TRUE(dc);
  EXPECT_EQ(GetBkColor(dc), RGB(255, 255, 255));
  EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 0));
  EXPECT_EQ(GetBkMode(dc), OPAQUE);
  EXPECT_EQ(GetMapMode(dc), MM_TEXT);
  HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
  // SelectObject answers the object it replaces, so the default brush and pen are learned by
  // swapping them out.
  EXPECT_EQ(SelectObject(dc, brush), GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(SelectObject(dc, GetStockObject(WHITE_PEN)), GetStockObject(BLACK_PEN));
  // The 1x1 mono bitmap it holds comes back when another is selected.
  HBITMAP bitmap = CreateBitmap(4, 4, 1, 1, nullptr);
  HGDIOBJ first = SelectObject(dc, bitmap);
  BITMAP record{};
  ASSERT_EQ(GetObject(first, sizeof record, &record), static_cast<int>(sizeof record));
  EXPECT_EQ(record.bmWidth, 1);
  EXPECT_EQ(record.bmHeight, 1);
  EXPECT_EQ(record.bmBitsPixel, 1);
  EXPECT_EQ(SelectObject(dc, first), bitmap);
  // The brush is still selected here. Deleting the DC first releases it, so the DeleteObject calls
  // below meet objects that no DC holds.
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_TRUE(DeleteObject(brush));
  EXPECT_TRUE(DeleteObject(bitmap));
}

TEST_F(DcTest, SaveAndRestoreRoundTrips) {
  struct Case {
    const char* name;
    int restore;          // the argument to RestoreDC after three saves
    COLORREF background;  // expected afterwards
    int saves_left;       // what the next SaveDC answers, minus one
  };
  // A negative argument counts back from the newest save, a positive one names a level. After
  // three saves, -2 reaches the second state and drops saves 2 and 3; one is left, so the next
  // SaveDC answers 2.
  const Case cases[] = {
      {"latest", -1, RGB(0, 0, 3), 2},
      {"two back", -2, RGB(0, 0, 2), 1},
      {"first by level", 1, RGB(0, 0, 1), 0},
      {"second by level", 2, RGB(0, 0, 2), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HDC dc = CreateCompatibleDC(nullptr);
    // Level n is saved with blue n and window origin (n, n), so the state that comes back can be
    // told by its numbers.
    for (int level = 1; level <= 3; ++level) {
      SetBkColor(dc, RGB(0, 0, level));
      SetWindowOrg(dc, level, level);
      EXPECT_EQ(SaveDC(dc), level);
    }
    // This colour is never saved; finding it after RestoreDC would mean that nothing was restored.
    SetBkColor(dc, RGB(9, 9, 9));
    ASSERT_TRUE(RestoreDC(dc, c.restore));
    EXPECT_EQ(GetBkColor(dc), c.background);
    // The low word is the x origin. It equals the blue value because both were set from the level,
    // which shows that the origin is restored along with the colour.
    EXPECT_EQ(LOWORD(GetWindowOrg(dc)), GetBValue(c.background));
    EXPECT_EQ(SaveDC(dc), c.saves_left + 1);
    DeleteDC(dc);
  }
  HDC dc = CreateCompatibleDC(nullptr);
  // With nothing saved there is no state to return to. Below, level 2 lies beyond the single save
  // and 0 names no level; the failed calls leave that save in place, so level 1 still restores.
  EXPECT_FALSE(RestoreDC(dc, -1));
  EXPECT_EQ(SaveDC(dc), 1);
  EXPECT_FALSE(RestoreDC(dc, 2));
  EXPECT_FALSE(RestoreDC(dc, 0));
  EXPECT_TRUE(RestoreDC(dc, 1));
  DeleteDC(dc);
}

TEST_F(DcTest, ObjectsHeldBySavedStatesOutliveTheirDeletion) {
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  SelectObject(dc_, red);
  SaveDC(dc_);
  SelectObject(dc_, GetStockObject(BLACK_BRUSH));
  EXPECT_TRUE(DeleteObject(red));  // deferred: the saved state still holds it
  // Makes the deleted brush current again; the red pixel below proves that it still paints.
  RestoreDC(dc_, -1);
  RECT all{0, 0, 10, 10};
  PatBlt(dc_, all.left, all.top, 10, 10, PATCOPY);
  EXPECT_EQ(GetPixel(dc_, 5, 5), RGB(255, 0, 0));
  // Deselected for good, it goes.
  SelectObject(dc_, GetStockObject(WHITE_BRUSH));
  // GetObject answering 0 is the sign that the handle no longer names an object.
  LOGBRUSH record{};
  EXPECT_EQ(GetObject(red, sizeof record, &record), 0);
}

// Device = logical - window origin + viewport origin. In the last case x is 0 - (-5) + 10 = 15 and
// y is 0 - 5 - 10 = -15. DPtoLP has to undo this exactly.
TEST_F(DcTest, OriginsMapLogicalToDevicePoints) {
  struct Case {
    POINT window_origin, viewport_origin, logical, device;
  };
  const Case cases[] = {
      {{0, 0}, {0, 0}, {5, 7}, {5, 7}},
      {{10, 20}, {0, 0}, {15, 25}, {5, 5}},
      {{0, 0}, {30, 40}, {1, 2}, {31, 42}},
      {{-5, 5}, {10, -10}, {0, 0}, {15, -15}},
  };
  for (const Case& c : cases) {
    SetWindowOrg(dc_, c.window_origin.x, c.window_origin.y);
    SetViewportOrg(dc_, c.viewport_origin.x, c.viewport_origin.y);
    POINT point = c.logical;
    ASSERT_TRUE(LPtoDP(dc_, &point, 1));
    EXPECT_EQ(point.x, c.device.x);
    EXPECT_EQ(point.y, c.device.y);
    ASSERT_TRUE(DPtoLP(dc_, &point, 1));
    EXPECT_EQ(point.x, c.logical.x);
    EXPECT_EQ(point.y, c.logical.y);
  }
  SetWindowOrg(dc_, 1, 2);
  // The origin calls answer the previous origin, packed with x in the low word and y in the high
  // word.
  EXPECT_EQ(OffsetWindowOrg(dc_, 10, 10), MAKELONG(1, 2));
  EXPECT_EQ(GetWindowOrg(dc_), MAKELONG(11, 12));
  SetViewportOrg(dc_, 0, 0);
  EXPECT_EQ(OffsetViewportOrg(dc_, -3, 4), MAKELONG(0, 0));
  // As a WORD, -3 is 0xFFFD, which is how the low half of the packed answer holds it.
  EXPECT_EQ(GetViewportOrg(dc_), MAKELONG(static_cast<WORD>(-3), 4));
  // Drawing follows: logical (11, 12) is device (-3, 4); (14, 8) is device (0, 0).
  SetPixel(dc_, 14, 8, RGB(0, 0, 255));
  // With both origins at zero, logical and device points agree, so the pixel is looked up where it
  // really landed.
  SetWindowOrg(dc_, 0, 0);
  SetViewportOrg(dc_, 0, 0);
  EXPECT_EQ(GetPixel(dc_, 0, 0), RGB(0, 0, 255));
}

TEST_F(DcTest, ClippingCallsCombineInDeviceCoordinates) {
  struct Probe {
    int x, y;
    bool visible;
  };
  struct Case {
    const char* name;
    // A plain function pointer suffices because the lambdas in the table capture nothing.
    void (*clip)(HDC dc);
    int type;
    // Right and bottom are exclusive: a box ending at 20 has 19 as its last visible column.
    RECT box;
    std::vector<Probe> probes;
  };
  // The region type follows the shape left over. Cutting off the left half leaves one rectangle,
  // hence SIMPLEREGION; cutting a hole from the middle does not, hence COMPLEXREGION.
  const Case cases[] = {
      {"none", [](HDC) {}, SIMPLEREGION, {0, 0, 100, 100}, {{0, 0, true}, {99, 99, true}, {100, 50, false}}},
      {"intersect", [](HDC dc) { IntersectClipRect(dc, 10, 10, 20, 30); }, SIMPLEREGION, {10, 10, 20, 30},
       {{10, 10, true}, {19, 29, true}, {20, 10, false}, {9, 15, false}}},
      {"exclude", [](HDC dc) { ExcludeClipRect(dc, 0, 0, 50, 100); }, SIMPLEREGION, {50, 0, 100, 100},
       {{49, 5, false}, {50, 5, true}}},
      {"exclude a hole", [](HDC dc) { ExcludeClipRect(dc, 40, 40, 60, 60); }, COMPLEXREGION, {0, 0, 100, 100},
       {{50, 50, false}, {39, 50, true}, {60, 60, true}}},
      {"offset", [](HDC dc) {
         IntersectClipRect(dc, 0, 0, 10, 10);
         OffsetClipRgn(dc, 5, 5);
       }, SIMPLEREGION, {5, 5, 15, 15}, {{4, 4, false}, {14, 14, true}}},
      {"logical coordinates", [](HDC dc) {
         SetWindowOrg(dc, 10, 0);
         IntersectClipRect(dc, 10, 0, 20, 10);  // device 0..10
         // Moving the origin back does not move the clip, which is already held in device
         // coordinates. It also lets the box and the probes below be read as device numbers.
         SetWindowOrg(dc, 0, 0);
       }, SIMPLEREGION, {0, 0, 10, 10}, {{0, 0, true}, {10, 0, false}}},
      {"nothing left", [](HDC dc) {
         IntersectClipRect(dc, 0, 0, 10, 10);
         IntersectClipRect(dc, 20, 20, 30, 30);
       }, NULLREGION, {0, 0, 0, 0}, {{0, 0, false}, {25, 25, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Saving here and restoring at the end of the loop gives each case the unclipped DC, whatever
    // the case before did to it.
    SaveDC(dc_);
    c.clip(dc_);
    RECT box{};
    EXPECT_EQ(GetClipBox(dc_, &box), c.type);
    EXPECT_EQ(box.left, c.box.left);
    EXPECT_EQ(box.top, c.box.top);
    EXPECT_EQ(box.right, c.box.right);
    EXPECT_EQ(box.bottom, c.box.bottom);
    for (const Probe& probe : c.probes) {
      EXPECT_EQ(PtVisible(dc_, probe.x, probe.y) != FALSE, probe.visible) << probe.x << "," << probe.y;
      // SetPixel and GetPixel obey the same clip.
      COLORREF set = SetPixel(dc_, probe.x, probe.y, RGB(1, 2, 3));
      EXPECT_EQ(set != CLR_INVALID, probe.visible);
      EXPECT_EQ(GetPixel(dc_, probe.x, probe.y) != CLR_INVALID, probe.visible);
    }
    RestoreDC(dc_, -1);
  }
  // The first rectangle reaches past the bitmap but overlaps it from 90 to 99, and partly visible
  // is enough. The second starts at x = 100, one past the last column.
  RECT inside{90, 90, 200, 200};
  RECT outside{100, 0, 200, 50};
  EXPECT_TRUE(RectVisible(dc_, &inside));
  EXPECT_FALSE(RectVisible(dc_, &outside));
}

TEST_F(DcTest, SelectClipRgnCopiesTheRegionAndNullResets) {
  HRGN region = MakeRegion({{0, 0, 10, 10}, {20, 0, 30, 10}});
  EXPECT_EQ(SelectClipRgn(dc_, region), COMPLEXREGION);
  DeleteObject(region);  // the DC keeps its own copy
  EXPECT_TRUE(PtVisible(dc_, 25, 5));
  EXPECT_FALSE(PtVisible(dc_, 15, 5));
  // A null region brings back the whole bitmap, a single rectangle, so the gap at x = 15 is
  // visible again.
  EXPECT_EQ(SelectClipRgn(dc_, nullptr), SIMPLEREGION);
  EXPECT_TRUE(PtVisible(dc_, 15, 5));
  // Through SelectObject, which answers the region type.
  HRGN simple = MakeRegion({{0, 0, 5, 5}});
  // For a region the answer is no previous object but the type number, carried in the handle's
  // value.
  EXPECT_EQ(SelectObject(dc_, simple).value(), SIMPLEREGION);
  EXPECT_FALSE(PtVisible(dc_, 6, 6));
  DeleteObject(simple);
}

TEST_F(DcTest, BitmapsSelectIntoOneMemoryDcOnly) {
  HDC other = CreateCompatibleDC(nullptr);
  // `bitmap_` is already selected into `dc_`, so a second memory DC is refused.
  EXPECT_FALSE(SelectObject(other, bitmap_));
  HDC screen = GetDC(nullptr);
  HBITMAP loose = CreateBitmap(2, 2, 1, 1, nullptr);
  EXPECT_FALSE(SelectObject(screen, loose));  // only memory DCs draw into bitmaps
  ReleaseDC(nullptr, screen);
  // Deleting a selected bitmap waits for the DC to let it go.
  EXPECT_TRUE(DeleteObject(bitmap_));
  BITMAP record{};
  EXPECT_NE(GetObject(bitmap_, sizeof record, &record), 0);
  EXPECT_TRUE(SelectObject(other, loose));
  // Lets go of the bitmap, which completes the deletion put off above.
  DeleteDC(dc_);
  // Gives TearDown a DC to delete in place of the one just destroyed.
  dc_ = CreateCompatibleDC(nullptr);
  EXPECT_EQ(GetObject(bitmap_, sizeof record, &record), 0);
  DeleteDC(other);
  DeleteObject(loose);
}

TEST_F(DcTest, GetObjectCopiesWhatFits) {
  BITMAP record{};
  ASSERT_EQ(GetObject(bitmap_, sizeof record, &record), static_cast<int>(sizeof record));
  EXPECT_EQ(record.bmWidth, 100);
  // 100 pixels of 4 bytes each.
  EXPECT_EQ(record.bmWidthBytes, 400);
  EXPECT_EQ(record.bmBitsPixel, 32);
  EXPECT_EQ(record.bmPlanes, 1);
  // A short buffer takes the first bytes only.
  std::int16_t first[2] = {-1, -1};
  EXPECT_EQ(GetObject(bitmap_, 2, first), 2);
  EXPECT_EQ(first[0], 0);
  EXPECT_EQ(first[1], -1);
  // A null buffer asks for the size that the record needs.
  EXPECT_EQ(GetObject(bitmap_, 0, nullptr), static_cast<int>(sizeof(BITMAP)));

  LOGBRUSH brush{};
  HBRUSH solid = CreateSolidBrush(RGB(10, 20, 30));
  EXPECT_EQ(GetObject(solid, sizeof brush, &brush), static_cast<int>(sizeof brush));
  EXPECT_EQ(brush.lbStyle, BS_SOLID);
  EXPECT_EQ(brush.lbColor, RGB(10, 20, 30));
  DeleteObject(solid);

  LOGPEN pen{};
  EXPECT_EQ(GetObject(GetStockObject(NULL_PEN), sizeof pen, &pen), static_cast<int>(sizeof pen));
  EXPECT_EQ(pen.lopnStyle, PS_NULL);

  // A palette answers with its number of entries in a single WORD, hence 2 bytes copied and a
  // value of 20.
  WORD entries = 0;
  EXPECT_EQ(GetObject(GetStockObject(DEFAULT_PALETTE), sizeof entries, &entries), 2);
  EXPECT_EQ(entries, 20);

  LOGFONT font{};
  ASSERT_EQ(GetObject(GetStockObject(SYSTEM_FONT), sizeof font, &font), static_cast<int>(sizeof font));
  EXPECT_NE(font.lfFaceName[0], '\0');
}

TEST_F(DcTest, DeviceCapsDescribeA256ColourDisplay) {
  struct Case {
    int index, value;
  };
  const Case cases[] = {
      {HORZRES, 640}, {VERTRES, 480}, {BITSPIXEL, 8}, {PLANES, 1}, {NUMCOLORS, 20},
      {SIZEPALETTE, 256}, {LOGPIXELSX, 96}, {LOGPIXELSY, 96}, {NUMRESERVED, 20},
  };
  HDC screen = GetDC(nullptr);
  HDC display = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  ASSERT_TRUE(display);
  // `dc_` holds a 32-bit bitmap and still answers 8 for BITSPIXEL: the capabilities describe the
  // display, not the selected bitmap.
  for (HDC dc : {screen, dc_, display}) {
    for (const Case& c : cases) EXPECT_EQ(GetDeviceCaps(dc, c.index), c.value) << c.index;
    EXPECT_NE(GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE, 0);
    EXPECT_NE(GetDeviceCaps(dc, RASTERCAPS) & RC_STRETCHDIB, 0);
  }
  ReleaseDC(nullptr, screen);
  EXPECT_TRUE(DeleteDC(display));
  EXPECT_FALSE(CreateDC("PRINTER", nullptr, nullptr, nullptr));
}

TEST_F(DcTest, ScreenDcFromCreateDcDrawsOnTheScreen) {
  // The lower-case name is accepted just like the "DISPLAY" used elsewhere.
  HDC display = CreateDC("display", nullptr, nullptr, nullptr);
  ASSERT_TRUE(display);
  SetPixel(display, 300, 200, RGB(12, 34, 56));
  // The colour arrives on the screen unrounded, although the display reports only 8 bits per
  // pixel.
  EXPECT_EQ(PixelAt(300, 200), orv::gfx::Rgb(12, 34, 56));
  // A window DC is not the caller's to delete.
  HDC screen = GetDC(nullptr);
  EXPECT_FALSE(DeleteDC(screen));
  ReleaseDC(nullptr, screen);
  DeleteDC(display);
}

TEST_F(DcTest, EscapesGoToTheHookOnScreenDcsOnly) {
  HDC display = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  int in = 0;
  EXPECT_EQ(Escape(display, 4096, sizeof in, reinterpret_cast<LPCSTR>(&in), nullptr), 0);  // no hook
  std::vector<int> asked;
  // The hook records each code it is asked for, claims support for 4096 alone, and echoes an int
  // from input to output so that the test can see both buffers pass through.
  orv::gdi::SetEscapeHook([&asked](int code, int in_size, const void* input, void* output) {
    asked.push_back(code);
    if (code == QUERYESCSUPPORT) {
      int queried = 0;
      std::memcpy(&queried, input, sizeof queried);
      return queried == 4096 ? 1 : 0;
    }
    if (output != nullptr && in_size == sizeof(int)) std::memcpy(output, input, sizeof(int));
    return 7;
  });
  in = 4096;
  EXPECT_EQ(Escape(display, QUERYESCSUPPORT, sizeof in, reinterpret_cast<LPCSTR>(&in), nullptr), 1);
  in = 4097;
  EXPECT_EQ(Escape(display, QUERYESCSUPPORT, sizeof in, reinterpret_cast<LPCSTR>(&in), nullptr), 0);
  int out = 0;
  in = 42;
  EXPECT_EQ(Escape(display, 4096, sizeof in, reinterpret_cast<LPCSTR>(&in), &out), 7);
  EXPECT_EQ(out, 42);
  // A memory DC answers 0 even with a hook installed.
  EXPECT_EQ(Escape(dc_, 4096, sizeof in, reinterpret_cast<LPCSTR>(&in), &out), 0);
  // Three entries for five calls: neither the call made before the hook was set nor the one on the
  // memory DC reached it.
  EXPECT_EQ(asked, (std::vector<int>{QUERYESCSUPPORT, QUERYESCSUPPORT, 4096}));
  // The hook refers to the local `asked`, so it has to be removed before this function returns.
  orv::gdi::SetEscapeHook(nullptr);
  DeleteDC(display);
}

}  // namespace
