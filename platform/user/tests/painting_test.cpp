/*
 * Checks which parts of which windows are repainted when windows are shown, hidden, moved, raised,
 * scrolled or invalidated, and what the screen holds afterwards. Windows made with Make fill
 * whatever BeginPaint hands them with their own colour and note the area, so a test can compare
 * both the pixels and the exact rectangles. Most tests follow one order: build the scene, pump
 * until idle so that the first paints are over, forget what was recorded, make one change, pump
 * again and compare. Checks made before the second pump concern what happens at once, without
 * WM_PAINT.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

#include "platform/gdi/dc.h"
#include "platform/present/presenter.h"
#include "platform/testing/headless_session.h"
#include "platform/user/tests/recording_window.h"

namespace {

using orv::gfx::Pixel;
using orv::gfx::Rgb;
using orv::testing::HeadlessSessionTest;

// What one BeginPaint reported. The area is in client coordinates, so tests with a window away
// from the origin must shift it before comparing it with the screen.
struct Painted {
  HWND hwnd;
  RECT area;
  BOOL erase;
};

class PaintingTest : public HeadlessSessionTest {
protected:
  void SetUp() override {
    HeadlessSessionTest::SetUp();
    // Each window paints what it is asked to in its own colour, and notes what that was.
    windows_.On(WM_PAINT, [this](HWND hwnd, UINT, WPARAM, LPARAM) {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(hwnd, &paint);
      painted_.push_back({hwnd, paint.rcPaint, paint.fErase});
      // A window missing from colors_ gets a new entry of 0 here and paints black.
      HBRUSH brush = CreateSolidBrush(colors_[hwnd]);
      FillRect(dc, &paint.rcPaint, brush);
      DeleteObject(brush);
      EndPaint(hwnd, &paint);
      return std::optional<LRESULT>(0);
    });
  }
  HWND Make(COLORREF color, DWORD style, int x, int y, int w, int h, HWND parent = nullptr) {
    HWND hwnd = windows_.Create("", style, x, y, w, h, parent);
    // The colour is known only once Create has returned. A WM_PAINT handled during creation would
    // paint black, so the first real paint has to wait for the pump.
    colors_[hwnd] = color;
    return hwnd;
  }
  // Draws a mark outside WM_PAINT, as panels draw their highlights.
  static void Mark(HWND hwnd, const RECT& rect, COLORREF color) {
    HDC dc = GetDC(hwnd);
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
    ReleaseDC(hwnd, dc);
  }
  // Copies the paints in the order they happened; a window that painted nothing, or a null handle,
  // gives an empty list.
  std::vector<Painted> PaintsOf(HWND hwnd) const {
    std::vector<Painted> out;
    for (const Painted& p : painted_) {
      if (p.hwnd == hwnd) out.push_back(p);
    }
    return out;
  }
  // Clears both records together, so that PaintsOf and the message counts start from the same
  // moment. Call it after the pump that ends the setup, or the first paints are counted too.
  void Forget() {
    painted_.clear();
    windows_.log.clear();
  }
  static Pixel P(COLORREF c) { return orv::gdi::ToPixel(c); }
  // A class of windows that DefWindowProc handles alone.
  static void RegisterClassOf(const char* name, UINT style, HBRUSH background) {
    WNDCLASS window_class{};
    window_class.style = style;
    window_class.lpfnWndProc = DefWindowProc;
    // A brush can also be given as a system colour index plus one, as the callers do with
    // COLOR_WINDOWFRAME; a null brush leaves the class without a background.
    window_class.hbrBackground = background;
    window_class.lpszClassName = name;
    RegisterClass(&window_class);
  }

  RecordingWindows windows_;
  std::map<HWND, COLORREF> colors_;
  std::vector<Painted> painted_;
};

TEST_F(PaintingTest, OverlappingWindowsClipEachOtherAndRepaintWhenUncovered) {
  HWND below = Make(RGB(255, 0, 0), WS_POPUP | WS_VISIBLE, 10, 10, 100, 100);
  // The lower window covers 10 to 109 and this one 60 to 159 both ways, so they share 60 to 109,
  // where (80, 80) lies.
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
  // The child covers 50 to 99. Without WS_CLIPCHILDREN the parent's green fill would have gone
  // over this pixel, and the child, not being invalid, would not have put it back.
  EXPECT_EQ(PixelAt(60, 60), P(RGB(255, 255, 0)));
  EXPECT_EQ(PixelAt(10, 10), P(RGB(0, 255, 0)));
  EXPECT_EQ(windows_.Count(child, WM_PAINT), child_paints);
}

TEST_F(PaintingTest, AWindowThatIgnoresWmPaintIsNotAskedForever) {
  HWND lazy = windows_.Create("lazy", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50);
  // Replaces the fixture's handler with one that answers without calling BeginPaint, so nothing in
  // the window's code validates the update region. It is set before the first pump, so that no
  // paint goes to the old one.
  windows_.On(WM_PAINT, [](HWND, UINT, WPARAM, LPARAM) { return std::optional<LRESULT>(0); });
  PumpUntilIdle();
  int paints = windows_.Count(lazy, WM_PAINT);
  EXPECT_GE(paints, 1);
  PumpUntilIdle();
  // The second pump must end without another WM_PAINT; if the region stayed invalid, the count
  // would go on rising.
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
  // The update rectangle is the box around both pieces: left 0 from the first, right 60 from the
  // second, though the space between them was not invalidated.
  EXPECT_TRUE(GetUpdateRect(hwnd, &update, FALSE));
  EXPECT_EQ(update.left, 0);
  EXPECT_EQ(update.right, 60);
  int paints = windows_.Count(hwnd, WM_PAINT);
  PumpUntilIdle();
  // Two invalidations, one WM_PAINT; its BeginPaint empties the region, so the next query finds
  // nothing.
  EXPECT_EQ(windows_.Count(hwnd, WM_PAINT), paints + 1);
  EXPECT_FALSE(GetUpdateRect(hwnd, &update, FALSE));
  ValidateRect(hwnd, nullptr);
}

TEST_F(PaintingTest, SaveBitsPopupsRestoreWhatTheyCovered) {
  RegisterClassOf("Menu", CS_SAVEBITS, HBRUSH(COLOR_WINDOWFRAME + 1));
  HWND below = Make(RGB(255, 0, 0), WS_POPUP | WS_VISIBLE, 0, 0, 200, 200);
  PumpUntilIdle();
  int paints = windows_.Count(below, WM_PAINT);
  // Created hidden and then shown with SW_SHOWNA, so no activation changes hands and whatever is
  // painted comes from covering and uncovering alone.
  HWND menu = CreateWindowEx(WS_EX_TOPMOST, "Menu", "", WS_POPUP, 20, 20, 50, 50, nullptr, nullptr, nullptr, nullptr);
  ShowWindow(menu, SW_SHOWNA);
  PumpUntilIdle();
  EXPECT_EQ(PixelAt(30, 30), P(RGB(0, 0, 0)));
  ShowWindow(menu, SW_HIDE);
  // Read before any pump: a repaint by the window below could not have happened yet.
  EXPECT_EQ(PixelAt(30, 30), P(RGB(255, 0, 0)));  // at once, from the saved bits
  PumpUntilIdle();
  EXPECT_EQ(windows_.Count(below, WM_PAINT), paints);

  // Saved bits over something that changed meanwhile are dropped: the window repaints.
  ShowWindow(menu, SW_SHOWNA);
  PumpUntilIdle();
  // The popup is still up, so the bits saved under it are now older than the window they came
  // from. Restoring them would show a stale picture.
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
  // The picture is as wide as the whole screen, not the 64 pixels of the window.
  ASSERT_EQ(back.width(), 640);
  EXPECT_EQ(back.at(10, 10), Rgb(0, 128, 0));
}

constexpr COLORREF kBelow = RGB(200, 0, 0);
constexpr COLORREF kPanel = RGB(0, 0, 200);
constexpr COLORREF kMark = RGB(0, 220, 0);

// Each case is laid out anew: a window filling the screen, a 200 by 150 panel over it and a mark
// drawn on the panel outside WM_PAINT. Since the panel's own paint would wipe the mark out,
// finding it after the move proves that the bits were carried along.
TEST_F(PaintingTest, AMovedPanelKeepsItsBitsAndOnlyWhatItUncoversIsRepainted) {
  struct Case {
    int x, y;        // the panel's place before
    int dx, dy;      // the move
    RECT panel_paint;  // what the panel must paint afterwards (empty: nothing)
    bool in_shell;     // the panel is a child of a screen-wide shell, over the shell's picture
  };
  const Case cases[] = {
      {100, 100, 10, 0, {0, 0, 0, 0}, false},
      {100, 100, 0, 10, {0, 0, 0, 0}, false},
      {100, 100, -10, -10, {0, 0, 0, 0}, false},
      // Half off the screen, moved in: only the strip that comes into view is painted.
      {-50, 100, 10, 10, {40, 0, 50, 150}, false},
      {100, 100, 10, 0, {0, 0, 0, 0}, true},
      {-50, 100, 10, 10, {40, 0, 50, 150}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " by " << c.dx << "," << c.dy << " " << c.in_shell);
    HWND shell = c.in_shell ? Make(kPanel, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 640, 480) : HWND();
    HWND below = Make(kBelow, (shell ? WS_CHILD : WS_POPUP) | WS_VISIBLE, 0, 0, 640, 480, shell);
    HWND panel = Make(kPanel, WS_POPUP | WS_VISIBLE, c.x, c.y, 200, 150);
    // The shell's client area starts at (0, 0), so the panel's position means the same before and
    // after it becomes a child.
    if (shell) SetParent(panel, shell);
    PumpUntilIdle();
    // Far enough in to be on the screen even at x = -50, where it starts at 10; a mark off the
    // screen would have no bits to keep.
    RECT mark{60, 60, 70, 70};
    Mark(panel, mark, kMark);
    Forget();

    SetWindowPos(panel, nullptr, c.x + c.dx, c.y + c.dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    PumpUntilIdle();
    auto panel_paints = PaintsOf(panel);
    if (IsRectEmpty(&c.panel_paint)) {
      EXPECT_TRUE(panel_paints.empty());
      // An erase without a paint would also wipe out the mark, so it is counted separately.
      EXPECT_EQ(windows_.Count(panel, WM_ERASEBKGND), 0);
    } else {
      ASSERT_EQ(panel_paints.size(), 1u);
      EXPECT_TRUE(EqualRect(&panel_paints[0].area, &c.panel_paint));
    }
    // What was drawn through GetDC came along.
    EXPECT_EQ(PixelAt(c.x + c.dx + 65, c.y + c.dy + 65), P(kMark));
    // What the panel uncovered was painted by the window below, and only that.
    auto below_paints = PaintsOf(below);
    ASSERT_EQ(below_paints.size(), 1u);
    // The panel's old place, cut at the screen's left edge: at x = -50 it runs from 0 to 150. The
    // casts are needed because braces do not allow an int to be narrowed.
    RECT old_rect{static_cast<std::int16_t>(std::max(c.x, 0)), static_cast<std::int16_t>(c.y),
                  static_cast<std::int16_t>(c.x + 200), static_cast<std::int16_t>(c.y + 150)};
    RECT inside;
    EXPECT_TRUE(IntersectRect(&inside, &below_paints[0].area, &old_rect));
    // The intersection equals the painted area only if that area lies wholly inside the old place.
    // The window below starts at (0, 0) without a border, so its client coordinates are screen
    // coordinates.
    EXPECT_TRUE(EqualRect(&inside, &below_paints[0].area));
    // Picks a pixel on the side the panel moved away from. Moving from (100, 100) by (10, 0)
    // uncovers column 100, tested halfway down at 175; moving by (-10, -10) uncovers the far
    // corner, (299, 249).
    int uncovered_x = c.dx > 0 ? std::max(c.x, 0) : c.x + 199;
    int uncovered_y = c.dy > 0 ? c.y : c.y + 149;
    if (c.dy != 0 && c.dx == 0) uncovered_x = c.x + 100;
    if (c.dx != 0 && c.dy == 0) uncovered_y = c.y + 75;
    EXPECT_EQ(PixelAt(uncovered_x, uncovered_y), P(kBelow));
    EXPECT_TRUE(PaintsOf(shell).empty());
    // The shell goes last because the other two may be its children. They must all be gone before
    // the next case, which would otherwise be built on top of them.
    for (HWND hwnd : {panel, below, shell}) DestroyWindow(hwnd);
    PumpUntilIdle();
  }
}

TEST_F(PaintingTest, ClickingAPanelRepaintsOnlyWhatWasCoveredOfIt) {
  HWND first = Make(kPanel, WS_POPUP | WS_BORDER | WS_VISIBLE, 0, 0, 100, 100);
  HWND second = Make(kBelow, WS_POPUP | WS_BORDER | WS_VISIBLE, 300, 0, 100, 100);
  HWND third = Make(kBelow, WS_POPUP | WS_BORDER | WS_VISIBLE, 50, 50, 100, 100);
  PumpUntilIdle();
  // The window made last is the active one, so the first click has an activation to take away.
  ASSERT_EQ(GetActiveWindow(), third);
  Forget();

  // Nothing covers the second: activating it repaints its frame, nothing of its client area.
  Click(350, 50);
  EXPECT_EQ(GetActiveWindow(), second);
  EXPECT_TRUE(PaintsOf(second).empty());
  EXPECT_TRUE(PaintsOf(third).empty());
  EXPECT_EQ(windows_.Count(second, WM_ERASEBKGND), 0);
  // One WM_NCACTIVATE each: the third window is told that it loses the activation, the second that
  // it gains it.
  EXPECT_EQ(windows_.Count(second, WM_NCACTIVATE), 1);
  EXPECT_EQ(windows_.Count(third, WM_NCACTIVATE), 1);

  // The third covered a corner of the first: that corner alone is painted when it comes up.
  Forget();
  Click(10, 10);
  EXPECT_EQ(GetActiveWindow(), first);
  auto paints = PaintsOf(first);
  ASSERT_EQ(paints.size(), 1u);
  // The third window starts at 50 and the first ends at 100. Less the border's one pixel that is
  // 49 to 99, and the client area, 98 wide, cuts it at 98.
  RECT corner{49, 49, 98, 98};  // client coordinates, inside the one-pixel border
  EXPECT_TRUE(EqualRect(&paints[0].area, &corner));
  EXPECT_EQ(PixelAt(80, 80), P(kPanel));
  EXPECT_TRUE(PaintsOf(third).empty());
}

TEST_F(PaintingTest, ASaveBitsPopupClosingRestoresWithoutARepaint) {
  RegisterClassOf("SavingPopup", CS_SAVEBITS, HBRUSH(COLOR_WINDOWFRAME + 1));
  HWND panel = Make(kPanel, WS_POPUP | WS_VISIBLE, 0, 0, 300, 300);
  PumpUntilIdle();
  RECT mark{20, 20, 40, 40};
  // The mark is not part of what the panel paints, so only the saved bits can bring it back.
  Mark(panel, mark, kMark);

  // Shown with activation and closed: the activation goes back to the panel, which paints
  // nothing, and what the popup covered comes back from its saved bits.
  for (bool destroy : {false, true}) {
    SCOPED_TRACE(destroy);
    HWND popup = CreateWindow("SavingPopup", "", WS_POPUP, 10, 10, 100, 100, nullptr, nullptr, nullptr, nullptr);
    ShowWindow(popup, SW_SHOW);
    PumpUntilIdle();
    EXPECT_EQ(GetActiveWindow(), popup);
    EXPECT_EQ(PixelAt(30, 30), P(RGB(0, 0, 0)));
    Forget();
    if (destroy) {
      DestroyWindow(popup);
    } else {
      ShowWindow(popup, SW_HIDE);
    }
    PumpUntilIdle();
    EXPECT_EQ(GetActiveWindow(), panel);
    EXPECT_TRUE(PaintsOf(panel).empty());
    EXPECT_EQ(PixelAt(30, 30), P(kMark));
    // Under the popup, which covers 10 to 109, but outside the mark.
    EXPECT_EQ(PixelAt(100, 100), P(kPanel));
    // A hidden popup still exists and is removed before the next pass makes its own.
    if (!destroy) DestroyWindow(popup);
  }
}

TEST_F(PaintingTest, RaisingAndLoweringRepaintOnlyWhatWasCovered) {
  HWND a = Make(kPanel, WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  HWND b = Make(kBelow, WS_POPUP | WS_VISIBLE, 50, 0, 100, 100);
  PumpUntilIdle();
  Forget();
  // SWP_NOACTIVATE keeps activation out of it, so the paints come from the change of order alone.
  SetWindowPos(a, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  PumpUntilIdle();
  ASSERT_EQ(PaintsOf(a).size(), 1u);
  // The windows share the screen columns 50 to 99. That is 50 to 100 in a's coordinates and 0 to
  // 50 in b's, which start at 50.
  RECT overlap{50, 0, 100, 100};
  EXPECT_TRUE(EqualRect(&PaintsOf(a)[0].area, &overlap));
  EXPECT_TRUE(PaintsOf(b).empty());
  // Sent to the bottom, it gives the overlap back to b.
  Forget();
  SetWindowPos(a, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  PumpUntilIdle();
  EXPECT_TRUE(PaintsOf(a).empty());
  ASSERT_EQ(PaintsOf(b).size(), 1u);
  RECT b_overlap{0, 0, 50, 100};
  EXPECT_TRUE(EqualRect(&PaintsOf(b)[0].area, &b_overlap));
  EXPECT_EQ(PixelAt(75, 50), P(kBelow));
}

TEST_F(PaintingTest, BeginPaintSaysWhetherTheBackgroundStillNeedsErasing) {
  struct Case {
    bool erase_asked;
    bool class_brush;
    BOOL erase_expected;
  };
  // BeginPaint leaves fErase set only when erasing was asked for and nobody did it. With a class
  // brush the default handling has erased already; without one the duty passes to the painter.
  const Case cases[] = {{true, true, FALSE}, {false, true, FALSE}, {true, false, TRUE}, {false, false, FALSE}};
  RegisterClassOf("Bare", 0, HBRUSH());
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.erase_asked << c.class_brush);
    HWND hwnd = c.class_brush ? Make(kPanel, WS_POPUP | WS_VISIBLE, 0, 0, 50, 50)
                              : CreateWindow("Bare", "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr,
                                             nullptr, nullptr);
    // Uses up the first paint, so that BeginPaint answers for the invalidation below and nothing
    // older.
    PumpUntilIdle();
    InvalidateRect(hwnd, nullptr, c.erase_asked ? TRUE : FALSE);
    PAINTSTRUCT paint;
    BeginPaint(hwnd, &paint);
    EndPaint(hwnd, &paint);
    EXPECT_EQ(paint.fErase, c.erase_expected);
    DestroyWindow(hwnd);
  }
}

TEST_F(PaintingTest, ShowingPaintsTheFrameAndBackgroundAtOnceAndTheContentsLater) {
  // Made without WS_VISIBLE, so that ShowWindow is what triggers the messages.
  HWND hwnd = Make(kPanel, WS_OVERLAPPEDWINDOW, 20, 20, 200, 150);
  Forget();
  ShowWindow(hwnd, SW_SHOW);
  auto messages = windows_.MessagesOf(hwnd);
  auto nc = std::find(messages.begin(), messages.end(), static_cast<UINT>(WM_NCPAINT));
  auto erase = std::find(messages.begin(), messages.end(), static_cast<UINT>(WM_ERASEBKGND));
  EXPECT_NE(nc, messages.end());
  EXPECT_LT(nc, erase);
  EXPECT_NE(erase, messages.end());
  EXPECT_EQ(windows_.Count(hwnd, WM_PAINT), 0);
  // Erased with the class brush already.
  RECT client;
  GetClientRect(hwnd, &client);
  POINT inside{10, 10};
  ClientToScreen(hwnd, &inside);
  // The class brush's colour, not kPanel: the window's own colour comes only with WM_PAINT.
  EXPECT_EQ(PixelAt(inside.x, inside.y), P(GetSysColor(COLOR_WINDOW)));
  PumpUntilIdle();
  ASSERT_EQ(PaintsOf(hwnd).size(), 1u);
  EXPECT_EQ(PaintsOf(hwnd)[0].erase, FALSE);
  EXPECT_TRUE(EqualRect(&PaintsOf(hwnd)[0].area, &client));
}

TEST_F(PaintingTest, ScrollingMovesTheBitsAndInvalidatesWhatTheyLeave) {
  HWND hwnd = Make(kPanel, WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  HWND child = Make(kBelow, WS_CHILD | WS_VISIBLE, 0, 50, 20, 20, hwnd);
  PumpUntilIdle();
  RECT mark{10, 30, 20, 40};
  Mark(hwnd, mark, kMark);
  Forget();
  ScrollWindow(hwnd, 0, -20, nullptr, nullptr);
  // The mark's rows 30 to 39 moved up by 20 to 10 to 19, at once and without a paint.
  EXPECT_EQ(PixelAt(15, 15), P(kMark));
  RECT update;
  ASSERT_TRUE(GetUpdateRect(hwnd, &update, FALSE));
  RECT bottom{0, 80, 100, 100};
  EXPECT_TRUE(EqualRect(&update, &bottom));
  RECT child_rect;
  GetWindowRect(child, &child_rect);
  EXPECT_EQ(child_rect.top, 30);  // the children move with the whole client area
  PumpUntilIdle();
  EXPECT_EQ(PixelAt(50, 90), P(kPanel));

  // ScrollDC only moves the bits and tells what they left.
  HDC dc = GetDC(hwnd);
  RECT area{0, 0, 50, 50};
  RECT left{};
  // The region must exist beforehand; ScrollDC replaces its contents.
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  EXPECT_TRUE(ScrollDC(dc, 10, 0, &area, &area, region, &left));
  ReleaseDC(hwnd, dc);
  RECT strip{0, 0, 10, 50};
  EXPECT_TRUE(EqualRect(&left, &strip));
  // The mark was at columns 10 to 19 and is now at 20 to 29.
  EXPECT_EQ(PixelAt(25, 15), P(kMark));
  RECT region_box;
  GetRgnBox(region, &region_box);
  EXPECT_TRUE(EqualRect(&region_box, &strip));
  DeleteObject(region);
}

TEST_F(PaintingTest, DeferredPositionsApplyTogetherAndABadWindowSpoilsThem) {
  HWND a = Make(kPanel, WS_POPUP | WS_VISIBLE, 0, 0, 50, 50);
  HWND b = Make(kBelow, WS_POPUP | WS_VISIBLE, 100, 0, 50, 50);
  HDWP positions = BeginDeferWindowPos(2);
  ASSERT_TRUE(positions);
  // The handle is taken anew from each call, since a null result means that the whole batch is
  // lost.
  positions = DeferWindowPos(positions, a, nullptr, 10, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  positions = DeferWindowPos(positions, b, nullptr, 0, 0, 60, 70, SWP_NOMOVE | SWP_NOZORDER);
  RECT rect;
  GetWindowRect(a, &rect);
  EXPECT_EQ(rect.left, 0);  // nothing moves before the end
  EXPECT_TRUE(EndDeferWindowPos(positions));
  GetWindowRect(a, &rect);
  EXPECT_EQ(rect.left, 10);
  EXPECT_EQ(rect.top, 20);
  GetWindowRect(b, &rect);
  EXPECT_EQ(rect.right - rect.left, 60);
  // The handle ended with the first call, so a second one must fail rather than move the windows
  // again.
  EXPECT_FALSE(EndDeferWindowPos(positions));  // gone with its end

  positions = BeginDeferWindowPos(1);
  EXPECT_EQ(DeferWindowPos(positions, HWND(0x7777), nullptr, 0, 0, 0, 0, SWP_NOSIZE), HDWP());
  // The failed call above has already done away with the batch, so its old handle is useless too.
  EXPECT_FALSE(EndDeferWindowPos(positions));
  // The window made later is on top, and SWP_NOZORDER kept it there.
  EXPECT_EQ(GetNextWindow(b, GW_HWNDNEXT), a);
  EXPECT_EQ(GetNextWindow(a, GW_HWNDPREV), b);
  EXPECT_EQ(GetNextWindow(a, GW_CHILD), HWND());
}

}  // namespace
