/*
 * Checks scroll bars both as controls of their own and as parts of a window's frame: the messages
 * they send, how they track the mouse, their ranges and their looks. Mouse input is posted as the
 * presenter would deliver it and pumped through, while Advance moves the clock for the repeat
 * timer. The bars report to a recording window, and ScrollsTo turns its log into values that can
 * be compared as a list. Most tests check this complete sequence, down to the closing
 * SB_ENDSCROLL.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/gdi/dc.h"
#include "platform/testing/headless_session.h"
#include "platform/user/controls_styles.h"
#include "platform/user/display.h"
#include "platform/user/tests/recording_window.h"

namespace {

using orv::gfx::Pixel;
using orv::testing::HeadlessSessionTest;

Pixel Sys(int index) { return orv::gdi::ToPixel(GetSysColor(index)); }

// One scroll message taken apart. The defaulted comparison lets whole lists be compared at once.
struct Scrolled {
  UINT message;
  WPARAM code;
  int pos;
  HWND control;
  bool operator==(const Scrolled&) const = default;
};

class ScrollTest : public HeadlessSessionTest {
protected:
  void SetUp() override {
    HeadlessSessionTest::SetUp();
    parent_ = windows_.Create("", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300);
  }

  // A vertical bar at (10, 10), 17 wide and 100 high, ranging 0 to 10: arrows 0-16 and 83-99,
  // at position 0 the thumb covers 16-32 and moves 51 pixels.
  HWND MakeVertical(DWORD style = 0) {
    HWND bar = CreateWindow("SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_VERT | style, 10, 10, 17,
                            100, parent_, HMENU(5), nullptr, nullptr);
    SetScrollRange(bar, SB_CTL, 0, 10, TRUE);
    PumpUntilIdle();
    return bar;
  }

  std::vector<Scrolled> ScrollsTo(HWND hwnd) const {
    std::vector<Scrolled> out;
    for (const Recorded& r : windows_.log) {
      if (r.hwnd != hwnd || (r.message != WM_VSCROLL && r.message != WM_HSCROLL)) continue;
      // The position is in the low word and the control's handle in the high one. The cast to 16
      // bits keeps negative positions negative.
      auto l = static_cast<DWORD_PTR>(r.lParam);
      out.push_back({r.message, r.wParam, static_cast<std::int16_t>(LOWORD(l)), HWND(HIWORD(l))});
    }
    return out;
  }

  // Pumps before it returns, so the log already holds what the button caused.
  void Button(orv::present::InputEvent::Kind kind, int x, int y) {
    orv::present::InputEvent event;
    event.kind = kind;
    event.x = x;
    event.y = y;
    event.button = orv::present::InputEvent::kLeft;
    orv::user::PostInput(event);
    PumpUntilIdle();
  }
  // The mouse is moved there first, and the button stays down until Release, so that a test can
  // let time pass or move in between.
  void Press(int x, int y) {
    MoveMouse(x, y);
    Button(orv::present::InputEvent::Kind::ButtonDown, x, y);
  }
  void Release(int x, int y) { Button(orv::present::InputEvent::Kind::ButtonUp, x, y); }

  RecordingWindows windows_;
  HWND parent_;
};

TEST_F(ScrollTest, ClicksOnArrowsAndPagesSendTheirCodesToTheParent) {
  HWND bar = MakeVertical();
  struct Case {
    const char* name;
    int pos;
    int y;
    std::optional<WPARAM> code;
  };
  // The bar starts at y = 10. At position 0 the thumb covers 26 to 42 on the screen, so 34 hits it
  // and 70 is below; at position 10 it covers 77 to 93, and 40 is above.
  const Case cases[] = {
      {"top arrow", 5, 15, SB_LINEUP},           {"bottom arrow", 5, 105, SB_LINEDOWN},
      {"below the thumb", 0, 70, SB_PAGEDOWN},   {"above the thumb", 10, 40, SB_PAGEUP},
      {"on the thumb", 0, 34, SB_THUMBPOSITION},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetScrollPos(bar, SB_CTL, c.pos, TRUE);
    windows_.log.clear();
    // Lets the double-click time run out, so that each click counts as a single one.
    Advance(1000);
    Click(18, c.y);
    std::vector<Scrolled> expected{
        {WM_VSCROLL, *c.code, c.code == SB_THUMBPOSITION ? c.pos : 0, bar},
        {WM_VSCROLL, SB_ENDSCROLL, 0, bar}};
    EXPECT_EQ(ScrollsTo(parent_), expected);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), c.pos);  // the owner moves the bar, not the bar itself
    EXPECT_FALSE(GetCapture());
  }
}

TEST_F(ScrollTest, DraggingTheThumbTracksItAndEndsWhereItWasLeft) {
  HWND bar = MakeVertical();
  // The thumb's 51 pixels of travel stand for ten positions, so 25 pixels give 5 (250 / 51,
  // rounded). The drag of 100 goes far past the end and stays at 10.
  Drag(18, 34, 18, 134);
  std::vector<Scrolled> expected{{WM_VSCROLL, SB_THUMBTRACK, 5, bar},
                                 {WM_VSCROLL, SB_THUMBTRACK, 10, bar},
                                 {WM_VSCROLL, SB_THUMBPOSITION, 10, bar},
                                 {WM_VSCROLL, SB_ENDSCROLL, 0, bar}};
  EXPECT_EQ(ScrollsTo(parent_), expected);

  // Taken far away across the bar, the thumb goes back to where it started.
  SetScrollPos(bar, SB_CTL, 2, TRUE);
  windows_.log.clear();
  // At position 2 the thumb starts 10 pixels further down and covers 36 to 52. The 36 pixels to y
  // = 80 add about 7, which gives 9.
  Press(18, 44);
  MoveMouse(18, 80);
  MoveMouse(200, 80);
  Release(200, 80);
  std::vector<Scrolled> back{{WM_VSCROLL, SB_THUMBTRACK, 9, bar},
                             {WM_VSCROLL, SB_THUMBTRACK, 2, bar},
                             {WM_VSCROLL, SB_THUMBPOSITION, 2, bar},
                             {WM_VSCROLL, SB_ENDSCROLL, 0, bar}};
  EXPECT_EQ(ScrollsTo(parent_), back);
}

TEST_F(ScrollTest, AHeldArrowRepeatsOnlyWhileTheMouseStaysOnIt) {
  HWND bar = MakeVertical();
  Press(18, 105);
  EXPECT_EQ(ScrollsTo(parent_).size(), 1u);
  // The repeat timer counts system ticks: 250 ms wait five ticks (275), then a tick each.
  Advance(274);
  EXPECT_EQ(ScrollsTo(parent_).size(), 1u);
  Advance(1);
  EXPECT_EQ(ScrollsTo(parent_).size(), 2u);
  // Two ticks of 55 ms, two more messages.
  Advance(110);
  EXPECT_EQ(ScrollsTo(parent_).size(), 4u);
  // Off the arrow but still held: four ticks pass without a message, though the mouse is now over
  // the shaft.
  MoveMouse(18, 60);
  Advance(220);
  EXPECT_EQ(ScrollsTo(parent_).size(), 4u);
  MoveMouse(18, 105);
  // Back on the arrow, the next tick scrolls again without a new press.
  Advance(55);
  EXPECT_EQ(ScrollsTo(parent_).size(), 5u);
  Release(18, 105);
  std::vector<Scrolled> seen = ScrollsTo(parent_);
  ASSERT_EQ(seen.size(), 6u);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(seen[i].code, SB_LINEDOWN);
  EXPECT_EQ(seen[5].code, SB_ENDSCROLL);
  EXPECT_FALSE(GetCapture());
  (void)bar;
}

TEST_F(ScrollTest, AHeldPageStopsWhenTheThumbReachesTheMouse) {
  HWND bar = MakeVertical();
  // The bar does not move by itself, so the parent has to do it, as an application would. Three
  // positions a page bring the thumb to the mouse in two steps.
  windows_.On(WM_VSCROLL, [&](HWND, UINT, WPARAM code, LPARAM) {
    if (code == SB_PAGEDOWN) SetScrollPos(bar, SB_CTL, GetScrollPos(bar, SB_CTL) + 3, TRUE);
    return std::optional<LRESULT>(0);
  });
  // The mouse is 50 down the bar: at position 3 the thumb covers 31-47, at 6 it covers 47-63.
  Press(18, 60);
  // Time enough for the first repeat at 275 ms and thirteen more, so a count of two shows that the
  // bar stopped by itself.
  Advance(1000);
  Release(18, 60);
  int pages = 0;
  for (const Scrolled& s : ScrollsTo(parent_)) pages += s.code == SB_PAGEDOWN;
  EXPECT_EQ(pages, 2);
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 6);
}

TEST_F(ScrollTest, KeysScrollAFocusedControl) {
  HWND bar = MakeVertical(WS_TABSTOP);
  SetFocus(bar);
  PumpUntilIdle();
  // Tells a dialog to leave the arrow keys to the control instead of moving the focus with them.
  EXPECT_EQ(SendMessage(bar, WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS);
  const std::pair<WORD, WPARAM> keys[] = {
      {VK_DOWN, SB_LINEDOWN}, {VK_UP, SB_LINEUP}, {VK_NEXT, SB_PAGEDOWN},
      {VK_PRIOR, SB_PAGEUP},  {VK_HOME, SB_TOP},  {VK_END, SB_BOTTOM},
  };
  for (const auto& [key, code] : keys) {
    windows_.log.clear();
    PressKey(key);
    EXPECT_EQ(ScrollsTo(parent_), (std::vector<Scrolled>{{WM_VSCROLL, code, 0, bar},
                                                         {WM_VSCROLL, SB_ENDSCROLL, 0, bar}}))
        << key;
  }
}

TEST_F(ScrollTest, RangesAndPositionsAreClampedAndReported) {
  HWND bar = CreateWindow("SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_HORZ, 10, 10, 200, 17,
                          parent_, HMENU(6), nullptr, nullptr);
  int min = -1, max = -1;
  GetScrollRange(bar, SB_CTL, &min, &max);
  EXPECT_EQ(min, 0);  // a control starts empty
  EXPECT_EQ(max, 0);
  SetScrollRange(bar, SB_CTL, -5, 20, FALSE);
  GetScrollRange(bar, SB_CTL, &min, &max);
  EXPECT_EQ(min, -5);
  EXPECT_EQ(max, 20);
  // SetScrollPos returns the position before the call, so each result here also confirms how the
  // previous call was clamped: 50 became 20, then -50 became -5.
  EXPECT_EQ(SetScrollPos(bar, SB_CTL, 50, TRUE), 0);
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 20);
  EXPECT_EQ(SetScrollPos(bar, SB_CTL, -50, TRUE), 20);
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), -5);
  SetScrollRange(bar, SB_CTL, 0, 3, TRUE);
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 0);  // brought into the new range

  // A horizontal control sends WM_HSCROLL.
  PumpUntilIdle();
  // The bar ends at x = 209, so 205 is on its right arrow.
  Click(205, 18);
  ASSERT_FALSE(ScrollsTo(parent_).empty());
  EXPECT_EQ(ScrollsTo(parent_).front(), (Scrolled{WM_HSCROLL, SB_LINERIGHT, 0, bar}));
}

TEST_F(ScrollTest, DisabledArrowsDoNothing) {
  HWND bar = MakeVertical();
  EXPECT_TRUE(EnableScrollBar(bar, SB_CTL, ESB_DISABLE_DOWN));
  // The result tells whether anything changed; the same state again gives FALSE.
  EXPECT_FALSE(EnableScrollBar(bar, SB_CTL, ESB_DISABLE_DOWN));
  Click(18, 105);
  EXPECT_TRUE(ScrollsTo(parent_).empty());
  Advance(1000);
  Click(18, 15);
  // The other arrow still works, with one SB_LINEUP and the SB_ENDSCROLL.
  EXPECT_EQ(ScrollsTo(parent_).size(), 2u);
  EnableScrollBar(bar, SB_CTL, ESB_DISABLE_BOTH);
  windows_.log.clear();
  Advance(1000);
  Click(18, 70);  // no thumb, so no pages either
  Click(18, 15);
  EXPECT_TRUE(ScrollsTo(parent_).empty());
}

TEST_F(ScrollTest, TheControlLooksLikeAWindows31ScrollBar) {
  HWND bar = MakeVertical();
  EXPECT_EQ(PixelAt(10, 50), Sys(COLOR_WINDOWFRAME));   // outline
  EXPECT_EQ(PixelAt(11, 11), Sys(COLOR_BTNHIGHLIGHT));  // top arrow's face
  EXPECT_EQ(PixelAt(18, 19), Sys(COLOR_BTNTEXT));       // its triangle
  EXPECT_EQ(PixelAt(18, 26), Sys(COLOR_WINDOWFRAME));   // the thumb's top edge at 26
  EXPECT_EQ(PixelAt(11, 27), Sys(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(PixelAt(18, 70), Sys(COLOR_SCROLLBAR));  // the shaft
  // Redraws at once, so the pixels can be read without a pump. The thumb moves by its whole
  // travel, from 26 to 26 + 51 = 77.
  SetScrollPos(bar, SB_CTL, 10, TRUE);
  EXPECT_EQ(PixelAt(11, 27), Sys(COLOR_SCROLLBAR));
  EXPECT_EQ(PixelAt(18, 77), Sys(COLOR_WINDOWFRAME));  // the thumb's top edge now at 77

  // A held page shows inverted.
  Press(18, 40);
  Pixel shaft = Sys(COLOR_SCROLLBAR);
  // Inverting sets the unused top byte as well, so only the 24 colour bits are compared.
  EXPECT_EQ(PixelAt(18, 40) & 0xFFFFFF, ~shaft & 0xFFFFFF);
  Release(18, 40);
  EXPECT_EQ(PixelAt(18, 40), shaft);
}

class WindowScrollBarTest : public ScrollTest {
protected:
  // A bordered popup at (100, 100), 200 by 150, with a vertical bar: its client area ends at
  // x = 283 and the bar covers 283-299.
  HWND MakeWindow(DWORD bars) {
    return windows_.Create("", WS_POPUP | WS_VISIBLE | WS_BORDER | bars, 100, 100, 200, 150);
  }
};

TEST_F(WindowScrollBarTest, TheBarTakesItsPlaceAndStartsFrom0To100) {
  HWND window = MakeWindow(WS_VSCROLL);
  PumpUntilIdle();
  RECT client;
  GetClientRect(window, &client);
  // The 200 pixels lose one for each border, then 16 for the bar. The bar itself is 17 wide
  // because it shares its last column with the border.
  EXPECT_EQ(client.right, 198 - 16);
  int min = -1, max = -1;
  GetScrollRange(window, SB_VERT, &min, &max);
  // A window's bar starts with a range of 0 to 100, unlike a control, which starts empty.
  EXPECT_EQ(max, 100);
  GetScrollRange(window, SB_HORZ, &min, &max);
  EXPECT_EQ(max, 0);  // no such bar
  // The hit test takes screen coordinates: 290 lies on the bar, 200 in the client area.
  EXPECT_EQ(SendMessage(window, WM_NCHITTEST, 0, MAKELPARAM(290, 200)), HTVSCROLL);
  EXPECT_EQ(SendMessage(window, WM_NCHITTEST, 0, MAKELPARAM(200, 200)), HTCLIENT);
  EXPECT_EQ(PixelAt(284, 102), Sys(COLOR_BTNHIGHLIGHT));  // the top arrow's face
  EXPECT_EQ(PixelAt(290, 200), Sys(COLOR_SCROLLBAR));

  // An empty range takes the bar away and gives its room to the client area.
  int sizes = windows_.Count(window, WM_SIZE);
  SetScrollRange(window, SB_VERT, 0, 0, TRUE);
  EXPECT_EQ(GetWindowLong(window, GWL_STYLE) & WS_VSCROLL, 0);
  GetClientRect(window, &client);
  EXPECT_EQ(client.right, 198);
  // The client area grew by the bar's 16 pixels, and the window must hear of it exactly once.
  EXPECT_EQ(windows_.Count(window, WM_SIZE), sizes + 1);
  SetScrollRange(window, SB_VERT, 0, 4, TRUE);
  EXPECT_NE(GetWindowLong(window, GWL_STYLE) & WS_VSCROLL, 0);
  ShowScrollBar(window, SB_BOTH, TRUE);
  GetClientRect(window, &client);
  // The height of 150 less two border pixels, less the horizontal bar.
  EXPECT_EQ(client.bottom, 148 - 16);
  ShowScrollBar(window, SB_BOTH, FALSE);
  EXPECT_EQ(GetWindowLong(window, GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL), 0);
}

TEST_F(WindowScrollBarTest, ClicksAndDragsGoToTheWindowWithoutItsMouseMessages) {
  HWND window = MakeWindow(WS_VSCROLL | WS_HSCROLL);
  SetScrollRange(window, SB_VERT, 0, 10, TRUE);
  PumpUntilIdle();
  windows_.log.clear();
  Click(290, 108);  // the top arrow: 100-116
  // A window's own bar has no control handle, so the high word of lParam is zero.
  EXPECT_EQ(ScrollsTo(window), (std::vector<Scrolled>{{WM_VSCROLL, SB_LINEUP, 0, HWND()},
                                                      {WM_VSCROLL, SB_ENDSCROLL, 0, HWND()}}));
  Advance(1000);
  windows_.log.clear();
  Click(108, 240);  // the horizontal bar's left arrow
  EXPECT_EQ(ScrollsTo(window).front(), (Scrolled{WM_HSCROLL, SB_LINELEFT, 0, HWND()}));

  windows_.log.clear();
  // At position 0 the thumb starts at 116, below the arrow. The mouse ends well under the window's
  // lower edge at 250, but stays in line with the bar, so the thumb goes to its end and does not
  // spring back.
  Drag(290, 125, 290, 400);  // the thumb, down to the end
  std::vector<Scrolled> seen = ScrollsTo(window);
  // How many tracking messages there are depends on the steps of the drag, so only the first and
  // the last two messages are fixed.
  ASSERT_GE(seen.size(), 3u);
  EXPECT_EQ(seen.front().code, SB_THUMBTRACK);
  EXPECT_EQ(seen[seen.size() - 2], (Scrolled{WM_VSCROLL, SB_THUMBPOSITION, 10, HWND()}));
  EXPECT_EQ(seen.back().code, SB_ENDSCROLL);
  // The mouse belongs to the bar from the press to the release; the window gets scroll messages
  // instead.
  EXPECT_EQ(windows_.Count(window, WM_MOUSEMOVE), 0);
  EXPECT_EQ(windows_.Count(window, WM_LBUTTONUP), 0);
  EXPECT_FALSE(GetCapture());
  // The helper window that tracks the mouse must be gone once the button is up.
  EXPECT_EQ(WindowTree().find("OrvScrollTracker"), std::string::npos);
}

}  // namespace
