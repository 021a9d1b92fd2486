// Maximising asks the window's WM_GETMINMAXINFO; the caption's minimise and maximise boxes are
// drawn, hit-tested and follow the mouse from a press to the release.
#include <gtest/gtest.h>

#include "platform/gdi/dc.h"
#include "platform/testing/headless_session.h"
#include "platform/user/menu.h"
#include "platform/user/tests/recording_window.h"

namespace {

using orv::testing::HeadlessSessionTest;

class MaximizeTest : public HeadlessSessionTest {
protected:
  RECT RectOf(HWND hwnd) {
    RECT rect;
    GetWindowRect(hwnd, &rect);
    return rect;
  }
  // The first point of the caption row with this hit code, from the right; (-1, -1) for none.
  POINT CaptionPoint(HWND hwnd, int hit) {
    RECT rect = RectOf(hwnd);
    const int y = rect.top + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2;
    for (int x = rect.right - 1; x > rect.left; --x) {
      if (SendMessage(hwnd, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == hit) {
        return POINT{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
      }
    }
    return POINT{-1, -1};
  }
  RecordingWindows windows_;
};

bool operator==(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST_F(MaximizeTest, TheMaximisedWindowTakesItsMinMaxInfo) {
  MINMAXINFO asked{};
  windows_.On(WM_GETMINMAXINFO, [&](HWND, UINT, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
    auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
    asked = *info;
    info->ptMaxPosition = {20, 30};
    info->ptMaxSize = {500, 400};
    info->ptMaxTrackSize = {450, 420};
    return 0;
  });
  HWND hwnd = windows_.Create("main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 300, 200);
  RECT normal = RectOf(hwnd);
  ShowWindow(hwnd, SW_SHOWMAXIMIZED);
  // The defaults: the screen with the frame outside it.
  RECT full{0, 0, 640, 480};
  AdjustWindowRectEx(&full, WS_OVERLAPPEDWINDOW, FALSE, 0);
  EXPECT_EQ(asked.ptMaxPosition.x, full.left);
  EXPECT_EQ(asked.ptMaxPosition.y, full.top);
  EXPECT_EQ(asked.ptMaxSize.x, full.right - full.left);
  EXPECT_EQ(asked.ptMaxSize.y, full.bottom - full.top);
  // The size stays within the tracking size.
  EXPECT_TRUE(RectOf(hwnd) == (RECT{20, 30, 470, 430}));
  EXPECT_TRUE(IsZoomed(hwnd));
  SendMessage(hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_TRUE(RectOf(hwnd) == normal);
  SendMessage(hwnd, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  EXPECT_TRUE(RectOf(hwnd) == (RECT{20, 30, 470, 430}));
}

TEST_F(MaximizeTest, TheBoxesAreThereOnlyWithTheirStyles) {
  HWND both = windows_.Create("both", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 300, 150);
  HWND none = windows_.Create("none", WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 10, 200, 300, 150);
  HWND max = windows_.Create("max", WS_CAPTION | WS_MAXIMIZEBOX | WS_VISIBLE, 320, 10, 300, 150);
  PumpUntilIdle();
  POINT min_box = CaptionPoint(both, HTMINBUTTON);
  POINT max_box = CaptionPoint(both, HTMAXBUTTON);
  ASSERT_GE(min_box.x, 0);
  ASSERT_GE(max_box.x, 0);
  EXPECT_LT(min_box.x, max_box.x);
  // The maximise box is at the right end of the caption, the minimise box beside it.
  EXPECT_GE(max_box.x, RectOf(both).right - GetSystemMetrics(SM_CXFRAME) - 2);
  EXPECT_EQ(CaptionPoint(none, HTMINBUTTON).x, -1);
  EXPECT_EQ(CaptionPoint(none, HTMAXBUTTON).x, -1);
  EXPECT_EQ(CaptionPoint(max, HTMINBUTTON).x, -1);
  EXPECT_GE(CaptionPoint(max, HTMAXBUTTON).x, RectOf(max).right - GetSystemMetrics(SM_CXFRAME) - 2);
  // Drawn in the button face, not in the caption's colour.
  const auto face = orv::gdi::ToPixel(GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(PixelAt(max_box.x - 3, max_box.y - 5), face);
  EXPECT_NE(PixelAt(min_box.x - 30, min_box.y), face);
}

TEST_F(MaximizeTest, AClickOnABoxActsAndAPressLeftOutsideDoesNot) {
  HWND hwnd = windows_.Create("main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 300, 200);
  PumpUntilIdle();
  POINT max_box = CaptionPoint(hwnd, HTMAXBUTTON);
  Drag(max_box.x, max_box.y, max_box.x - 100, max_box.y + 50);
  EXPECT_FALSE(IsZoomed(hwnd));
  Click(max_box.x, max_box.y);
  EXPECT_TRUE(IsZoomed(hwnd));
  POINT restore = CaptionPoint(hwnd, HTMAXBUTTON);
  Click(restore.x, restore.y);
  EXPECT_FALSE(IsZoomed(hwnd));
  POINT min_box = CaptionPoint(hwnd, HTMINBUTTON);
  Click(min_box.x, min_box.y);
  EXPECT_TRUE(IsIconic(hwnd));
  EXPECT_EQ(GetCapture(), HWND());
}

}  // namespace
