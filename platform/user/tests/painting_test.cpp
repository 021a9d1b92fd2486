#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "platform/gdi/dc.h"
#include "platform/present/presenter.h"
#include "platform/testing/headless_session.h"
#include "platform/user/tests/recording_window.h"

namespace {

using orv::gfx::Pixel;
using orv::gfx::Rgb;
using orv::testing::HeadlessSessionTest;

class PaintingTest : public HeadlessSessionTest {
protected:
  void SetUp() override {
    HeadlessSessionTest::SetUp();
    // Each window paints its client area in its own colour.
    windows_.On(WM_PAINT, [this](HWND hwnd, UINT, WPARAM, LPARAM) {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(hwnd, &paint);
      RECT rect;
      GetClientRect(hwnd, &rect);
      HBRUSH brush = CreateSolidBrush(colors_[hwnd]);
      FillRect(dc, &rect, brush);
      DeleteObject(brush);
      EndPaint(hwnd, &paint);
      return std::optional<LRESULT>(0);
    });
  }
  HWND Make(COLORREF color, DWORD style, int x, int y, int w, int h, HWND parent = nullptr) {
    HWND hwnd = windows_.Create("", style, x, y, w, h, parent);
    colors_[hwnd] = color;
    return hwnd;
  }
  static Pixel P(COLORREF c) { return orv::gdi::ToPixel(c); }

  RecordingWindows windows_;
  std::map<HWND, COLORREF> colors_;
};

TEST_F(PaintingTest, OverlappingWindowsClipEachOtherAndRepaintWhenUncovered) {
  HWND below = Make(RGB(255, 0, 0), WS_POPUP | WS_VISIBLE, 10, 10, 100, 100);
  HWND above = Make(RGB(0, 0, 255), WS_POPUP | WS_VISIBLE, 60, 60, 100, 100);
  PumpUntilIdle();
  EXPECT_EQ(PixelAt(20, 20), P(RGB(255, 0, 0)));
  EXPECT_EQ(PixelAt(80, 80), P(RGB(0, 0, 255)));  // the overlap belongs to the upper window
  EXPECT_EQ(PixelAt(150, 150), P(RGB(0, 0, 255)));
  EXPECT_EQ(PixelAt(5, 5), P(GetSysColor(COLOR_BACKGROUND)));

  // Bringing the lower one up repaints it over the overlap.
  SetWindowPos(below, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  PumpUntilIdle();
  EXPECT_EQ(PixelAt(80, 80), P(RGB(255, 0, 0)));

  // Hiding uncovers the desktop and the other window.
  ShowWindow(below, SW_HIDE);
  PumpUntilIdle();
  EXPECT_EQ(PixelAt(80, 80), P(RGB(0, 0, 255)));
  EXPECT_EQ(PixelAt(20, 20), P(GetSysColor(COLOR_BACKGROUND)));
  (void)above;
}

TEST_F(PaintingTest, ChildrenAreClippedOutOfAParentThatAsksForIt) {
  HWND parent = Make(RGB(0, 255, 0), WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 200, 200);
  HWND child = Make(RGB(255, 255, 0), WS_CHILD | WS_VISIBLE, 50, 50, 50, 50, parent);
  PumpUntilIdle();
  EXPECT_EQ(PixelAt(60, 60), P(RGB(255, 255, 0)));
  int child_paints = windows_.Count(child, WM_PAINT);
  // Repainting the parent leaves the child alone.
  InvalidateRect(parent, nullptr, TRUE);
  PumpUntilIdle();
  EXPECT_EQ(PixelAt(60, 60), P(RGB(255, 255, 0)));
  EXPECT_EQ(PixelAt(10, 10), P(RGB(0, 255, 0)));
  EXPECT_EQ(windows_.Count(child, WM_PAINT), child_paints);
}

TEST_F(PaintingTest, AWindowThatIgnoresWmPaintIsNotAskedForever) {
  HWND lazy = windows_.Create("lazy", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50);
  windows_.On(WM_PAINT, [](HWND, UINT, WPARAM, LPARAM) { return std::optional<LRESULT>(0); });
  PumpUntilIdle();
  int paints = windows_.Count(lazy, WM_PAINT);
  EXPECT_GE(paints, 1);
  PumpUntilIdle();
  EXPECT_EQ(windows_.Count(lazy, WM_PAINT), paints);
  // A WM_PAINT with nothing to repaint is harmless.
  SendMessage(lazy, WM_PAINT, 0, 0);
  UpdateWindow(lazy);
}

TEST_F(PaintingTest, InvalidationGathersIntoOneUpdateRegion) {
  HWND hwnd = Make(RGB(1, 2, 3), WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  PumpUntilIdle();
  RECT a{0, 0, 10, 10};
  RECT b{50, 50, 60, 60};
  InvalidateRect(hwnd, &a, FALSE);
  InvalidateRect(hwnd, &b, FALSE);
  RECT update;
  EXPECT_TRUE(GetUpdateRect(hwnd, &update, FALSE));
  EXPECT_EQ(update.left, 0);
  EXPECT_EQ(update.right, 60);
  int paints = windows_.Count(hwnd, WM_PAINT);
  PumpUntilIdle();
  EXPECT_EQ(windows_.Count(hwnd, WM_PAINT), paints + 1);
  EXPECT_FALSE(GetUpdateRect(hwnd, &update, FALSE));
  ValidateRect(hwnd, nullptr);
}

TEST_F(PaintingTest, SaveBitsPopupsRestoreWhatTheyCovered) {
  WNDCLASS window_class{};
  window_class.style = CS_SAVEBITS;
  window_class.lpfnWndProc = DefWindowProc;
  window_class.hbrBackground = HBRUSH(COLOR_WINDOWFRAME + 1);
  window_class.lpszClassName = "Menu";
  RegisterClass(&window_class);
  HWND below = Make(RGB(255, 0, 0), WS_POPUP | WS_VISIBLE, 0, 0, 200, 200);
  PumpUntilIdle();
  int paints = windows_.Count(below, WM_PAINT);
  HWND menu = CreateWindowEx(WS_EX_TOPMOST, "Menu", "", WS_POPUP, 20, 20, 50, 50, nullptr, nullptr, nullptr, nullptr);
  ShowWindow(menu, SW_SHOWNA);
  PumpUntilIdle();
  EXPECT_EQ(PixelAt(30, 30), P(RGB(0, 0, 0)));
  ShowWindow(menu, SW_HIDE);
  EXPECT_EQ(PixelAt(30, 30), P(RGB(255, 0, 0)));  // at once, from the saved bits
  PumpUntilIdle();
  EXPECT_EQ(windows_.Count(below, WM_PAINT), paints);

  // Saved bits over something that changed meanwhile are dropped: the window repaints.
  ShowWindow(menu, SW_SHOWNA);
  PumpUntilIdle();
  InvalidateRect(below, nullptr, TRUE);
  ShowWindow(menu, SW_HIDE);
  PumpUntilIdle();
  EXPECT_GT(windows_.Count(below, WM_PAINT), paints);
  EXPECT_EQ(PixelAt(30, 30), P(RGB(255, 0, 0)));
}

TEST_F(PaintingTest, ScreenshotWritesThePresentedScreen) {
  Make(RGB(0, 128, 0), WS_POPUP | WS_VISIBLE, 0, 0, 64, 64);
  PumpUntilIdle();
  std::string path = (home_.path() / "shot.png").string();
  ASSERT_TRUE(Screenshot(path));
  orv::gfx::Surface back = orv::present::ReadPng(path);
  ASSERT_EQ(back.width(), 640);
  EXPECT_EQ(back.at(10, 10), Rgb(0, 128, 0));
}

}  // namespace
