/*
 * Checks the STATIC control mostly by the pixels it leaves on the screen: filled and framed
 * rectangles, aligned and wrapped text, colours supplied by the parent, prefixes and icons. A
 * green parent window lies under each control, Make() creates the control and pumps until it is
 * painted, and Find() measures where a colour shows. The parent is a frameless popup at (0, 0), so
 * positions given to Make() are also screen positions for PixelAt(). The icon tests add a module
 * with icon resources to the same setup.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/gdi/dc.h"
#include "platform/kernel/module.h"
#include "platform/testing/headless_session.h"
#include "platform/user/controls_styles.h"
#include "platform/user/tests/recording_window.h"

namespace {

using orv::gfx::Pixel;
using orv::testing::HeadlessSessionTest;

Pixel P(COLORREF color) { return orv::gdi::ToPixel(color); }
Pixel Sys(int index) { return P(GetSysColor(index)); }
constexpr COLORREF kGreen = RGB(0, 255, 0);

class StaticTest : public HeadlessSessionTest {
protected:
  // The session must be up before any window is made, so the base runs first. The erase handler is
  // registered before the parent is created, so that its first erase is green already.
  void SetUp() override {
    HeadlessSessionTest::SetUp();
    // The parent paints green under its children, so that what a control leaves alone shows.
    windows_.On(WM_ERASEBKGND, [](HWND hwnd, UINT, WPARAM wParam, LPARAM) {
      RECT rect;
      GetClientRect(hwnd, &rect);
      HBRUSH green = CreateSolidBrush(kGreen);
      FillRect(HDC(static_cast<int>(wParam)), &rect, green);
      DeleteObject(green);
      // A nonzero answer says that the background has been erased.
      return std::optional<LRESULT>(1);
    });
    parent_ = windows_.Create("", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300);
  }

  // `instance` is where an SS_ICON control looks up the icon named by its text. For a child window
  // the menu argument is the control's identifier, here 3.
  HWND Make(DWORD style, const char* text, int x, int y, int width, int height,
            HINSTANCE instance = nullptr) {
    HWND hwnd = CreateWindow("STATIC", text, WS_CHILD | WS_VISIBLE | style, x, y, width, height,
                             parent_, HMENU(3), instance, nullptr);
    PumpUntilIdle();
    return hwnd;
  }

  // The columns and rows of a screen area holding pixels of `color`.
  struct Extent {
    // The bounds start inside out, so the first match sets them all. With no match `right` stays
    // -1, which the tests read as "colour not present". The bounds include the outermost pixels,
    // while x1 and y1 of Find() lie outside the search.
    int left = 10000, right = -1, top = 10000, bottom = -1;
  };
  Extent Find(int x0, int y0, int x1, int y1, Pixel color) {
    Extent e;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        if (PixelAt(x, y) != color) continue;
        e.left = std::min(e.left, x);
        e.right = std::max(e.right, x);
        e.top = std::min(e.top, y);
        e.bottom = std::max(e.bottom, y);
      }
    }
    return e;
  }

  RecordingWindows windows_;
  HWND parent_;
};

TEST_F(StaticTest, RectanglesAndFramesUseTheirSystemColours) {
  struct Case {
    const char* name;
    DWORD style;
    int color;
    bool filled;
  };
  const Case cases[] = {
      {"black rect", SS_BLACKRECT, COLOR_WINDOWFRAME, true},
      {"grey rect", SS_GRAYRECT, COLOR_BACKGROUND, true},
      {"white rect", SS_WHITERECT, COLOR_WINDOW, true},
      {"black frame", SS_BLACKFRAME, COLOR_WINDOWFRAME, false},
      {"grey frame", SS_GRAYFRAME, COLOR_BACKGROUND, false},
      {"white frame", SS_WHITEFRAME, COLOR_WINDOW, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND control = Make(c.style, "", 20, 20, 40, 30);
    // The control covers columns 20 to 59 and rows 20 to 49. The first two points are its opposite
    // corners, the third is inside and tells a filled shape from a frame, the fourth is beyond the
    // right edge.
    EXPECT_EQ(PixelAt(20, 20), Sys(c.color));
    EXPECT_EQ(PixelAt(59, 49), Sys(c.color));
    EXPECT_EQ(PixelAt(40, 35), c.filled ? Sys(c.color) : P(kGreen));
    EXPECT_EQ(PixelAt(61, 35), P(kGreen));
    // Removing the control and pumping lets the parent paint green again for the next case at the
    // same spot.
    DestroyWindow(control);
    PumpUntilIdle();
  }
}

TEST_F(StaticTest, TextsAreAlignedAndWrappedByStyle) {
  const Pixel ink = Sys(COLOR_WINDOWTEXT);
  HWND left = Make(SS_LEFT, "Word", 20, 20, 200, 20);
  HWND center = Make(SS_CENTER, "Word", 20, 50, 200, 20);
  HWND right = Make(SS_RIGHT, "Word", 20, 80, 200, 20);
  Extent l = Find(20, 20, 220, 40, ink);
  Extent c = Find(20, 50, 220, 70, ink);
  Extent r = Find(20, 80, 220, 100, ink);
  // Without ink the extents would be meaningless, so the comparisons below depend on this.
  ASSERT_GE(l.right, 0);
  int width = l.right - l.left;
  EXPECT_LE(l.left, 22);
  EXPECT_GE(r.right, 216);
  // Centring is judged by the free space on both sides: ink from 105 to 134 would leave 85 on the
  // left and 86 on the right. Up to 3 pixels of difference are allowed.
  EXPECT_NEAR(c.left - 20, 220 - c.right, 3);
  EXPECT_NEAR(c.right - c.left, width, 1);
  EXPECT_NEAR(r.right - r.left, width, 1);
  EXPECT_EQ(PixelAt(150, 30), Sys(COLOR_WINDOW));  // the parent's default brush behind the text

  // In a narrow control the text goes on over lines unless the style forbids it.
  HWND wrapped = Make(SS_LEFT, "one two three four", 20, 120, 60, 80);
  HWND clipped = Make(SS_LEFTNOWORDWRAP, "one two three four", 100, 120, 60, 80);
  Extent w = Find(20, 120, 80, 200, ink);
  Extent n = Find(100, 120, 160, 200, ink);
  // More than 30 rows of ink cannot be a single line here, while the unwrapped text has to stay
  // below 20.
  EXPECT_GT(w.bottom - w.top, 30);
  EXPECT_LT(n.bottom - n.top, 20);
  EXPECT_GE(n.right, 150);  // cut at the edge: the text runs on to it and no further
  EXPECT_LT(n.right, 160);
  (void)left;
  (void)center;
  (void)right;
  (void)wrapped;
  (void)clipped;
}

TEST_F(StaticTest, TheParentGivesTheColoursAndSettingTheTextRepaintsAtOnce) {
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  std::vector<WORD> kinds;
  // For WM_CTLCOLOR the wParam is the control's DC and the high word of lParam the kind of
  // control. The text colour is set on that DC, and the brush returned fills the background.
  windows_.On(WM_CTLCOLOR, [&](HWND, UINT, WPARAM wParam, LPARAM lParam) {
    kinds.push_back(HIWORD(static_cast<DWORD_PTR>(lParam)));
    SetTextColor(HDC(static_cast<int>(wParam)), RGB(255, 255, 0));
    return std::optional<LRESULT>(blue.value());
  });
  HWND text = Make(SS_LEFT, "", 20, 20, 200, 20);
  ASSERT_FALSE(kinds.empty());
  EXPECT_EQ(kinds.back(), 6);  // CTLCOLOR_STATIC
  EXPECT_EQ(PixelAt(100, 30), P(RGB(0, 0, 255)));
  // The text is still empty, so no yellow may show yet. This gives the check after SetWindowText
  // its meaning.
  EXPECT_LT(Find(20, 20, 220, 40, P(RGB(255, 255, 0))).right, 0);
  SetWindowText(text, "Hello");
  EXPECT_GE(Find(20, 20, 220, 40, P(RGB(255, 255, 0))).right, 0);  // no pump needed

  EnableWindow(text, FALSE);
  PumpUntilIdle();
  // A disabled control draws its text in the system's grey, whatever colour the parent has set.
  EXPECT_LT(Find(20, 20, 220, 40, P(RGB(255, 255, 0))).right, 0);
  EXPECT_GE(Find(20, 20, 220, 40, Sys(COLOR_GRAYTEXT)).right, 0);
  EXPECT_EQ(SendMessage(text, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
  // The point (30, 30) is inside the control, yet it answers as transparent, so the mouse reaches
  // the window beneath.
  EXPECT_EQ(SendMessage(text, WM_NCHITTEST, 0, MAKELPARAM(30, 30)), HTTRANSPARENT);
  DeleteObject(blue);
}

TEST_F(StaticTest, PrefixesUnderlineUnlessTheStyleSaysNot) {
  const Pixel ink = Sys(COLOR_WINDOWTEXT);
  HWND plain = Make(SS_LEFT, "&&x", 20, 20, 200, 20);
  HWND raw = Make(SS_LEFT | SS_NOPREFIX, "&&x", 20, 50, 200, 20);
  // "&&" shows one ampersand; without prefixes both show, so the text is wider.
  Extent a = Find(20, 20, 220, 40, ink);
  Extent b = Find(20, 50, 220, 70, ink);
  EXPECT_GT(b.right - b.left, a.right - a.left);
  (void)plain;
  (void)raw;
}

class StaticIconTest : public StaticTest {
protected:
  void SetUp() override {
    StaticTest::SetUp();
    // The module has to be put in place before LoadLibrary can find it. A result below 32 is an
    // error code and not a handle, and the failed assertion then keeps the test body from running.
    home_.InstallModule("TESTICONS.DLL");
    library_ = LoadLibrary("TESTICONS.DLL");
    ASSERT_GE(library_.value(), 32);
  }
  HINSTANCE library_;
};

TEST_F(StaticIconTest, IconsComeByNameFromTheCreatingInstance) {
  HICON square = LoadIcon(library_, "square");
  HICON by_id = LoadIcon(library_, MAKEINTRESOURCE(201));
  ASSERT_TRUE(square);
  // One control is made too small and one too large, so that both have to change to the icon's
  // size. "#201" names the resource by number, the same one as MAKEINTRESOURCE(201).
  HWND named = Make(SS_ICON, "square", 20, 20, 5, 5, library_);
  HWND numbered = Make(SS_ICON, "#201", 80, 20, 100, 100, library_);
  EXPECT_EQ(HICON(static_cast<int>(SendMessage(named, STM_GETICON, 0, 0))), square);
  EXPECT_EQ(HICON(static_cast<int>(SendMessage(numbered, STM_GETICON, 0, 0))), by_id);
  RECT rect;
  GetWindowRect(named, &rect);
  EXPECT_EQ(rect.right - rect.left, GetSystemMetrics(SM_CXICON));  // sized to the icon
  GetWindowRect(numbered, &rect);
  EXPECT_EQ(rect.bottom - rect.top, GetSystemMetrics(SM_CYICON));

  // The icon is drawn as DrawIcon draws it, over the parent's (white) brush.
  HDC screen = GetDC(nullptr);
  // The reference is drawn straight to the screen at (200, 200), clear of both controls, and
  // compared pixel by pixel with the control at (20, 20).
  RECT reference;
  SetRect(&reference, 200, 200, 232, 232);
  FillRect(screen, &reference, HBRUSH(COLOR_WINDOW + 1));
  DrawIcon(screen, 200, 200, square);
  ReleaseDC(nullptr, screen);
  int differing = 0;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) differing += PixelAt(20 + x, 20 + y) != PixelAt(200 + x, 200 + y);
  }
  EXPECT_EQ(differing, 0);

  // Setting an icon returns the one it replaces.
  EXPECT_EQ(HICON(static_cast<int>(SendMessage(named, STM_SETICON, by_id.value(), 0))), square);
  EXPECT_EQ(HICON(static_cast<int>(SendMessage(named, STM_GETICON, 0, 0))), by_id);
}

}  // namespace
