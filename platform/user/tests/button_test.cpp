/*
 * Drives BUTTON controls with mouse and keyboard input in a headless session, then checks their
 * check states, the notifications their parent gets, their dialog codes and the pixels they paint.
 * Make() puts a button on a recording parent window, and Notifications() reads back the WM_COMMAND
 * messages logged there. Tests clear the log or the collected draws after creating a button when
 * only the later input should count. Time is moved on by hand, which decides whether two clicks
 * make a double click.
 */
#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

#include "platform/gdi/dc.h"
#include "platform/testing/headless_session.h"
#include "platform/user/controls_styles.h"
#include "platform/user/display.h"
#include "platform/user/listbox.h"
#include "platform/user/tests/recording_window.h"

namespace {

using orv::gfx::Pixel;
using orv::testing::HeadlessSessionTest;

// Gives a COLORREF the form that PixelAt() returns, so that the two can be compared.
Pixel P(COLORREF color) { return orv::gdi::ToPixel(color); }
Pixel Sys(int index) { return P(GetSysColor(index)); }

struct Notification {
  WPARAM id;
  int code;
  HWND control;
  bool operator==(const Notification&) const = default;
};

class ButtonTest : public HeadlessSessionTest {
protected:
  void SetUp() override {
    HeadlessSessionTest::SetUp();
    // A popup without a frame at 0, 0, so a child's position in the parent is also its position on
    // the screen. The click points and pixel checks below rely on this.
    parent_ = windows_.Create("", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300);
  }

  // The default place covers x 20 to 119 and y 20 to 49, so the tests' usual click at (40, 35)
  // hits it. The default id 7 is the one expected in their notifications.
  HWND Make(DWORD style, const char* text = "Press", int x = 20, int y = 20, int width = 100,
            int height = 30, WORD id = 7) {
    HWND hwnd = CreateWindow("BUTTON", text, WS_CHILD | WS_VISIBLE | style, x, y, width, height,
                             parent_, HMENU(id), nullptr, nullptr);
    // Siblings in creation order, whichever end new children start at.
    SetWindowPos(hwnd, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // Lets the new button paint before the test goes on, so pixels and draw requests can be
    // checked right after Make().
    PumpUntilIdle();
    return hwnd;
  }

  std::vector<Notification> Notifications() const {
    std::vector<Notification> out;
    for (const Recorded& r : windows_.log) {
      if (r.hwnd != parent_ || r.message != WM_COMMAND) continue;
      // The 16-bit packing of WM_COMMAND: wParam is the id, the low word of lParam the control and
      // the high word the notification code.
      auto l = static_cast<DWORD_PTR>(r.lParam);
      out.push_back({r.wParam, static_cast<std::int16_t>(HIWORD(l)), HWND(LOWORD(l))});
    }
    return out;
  }

  // A click well apart in time from the one before, so that it is not a double click.
  void SingleClick(int x, int y) {
    Advance(1000);
    Click(x, y);
  }

  // Sends only the button-down half of a click, so that a test can look at the control or move the
  // mouse while it is held. Release() sends the other half.
  void Press(int x, int y) {
    MoveMouse(x, y);
    orv::present::InputEvent down;
    down.kind = orv::present::InputEvent::Kind::ButtonDown;
    down.x = x;
    down.y = y;
    down.button = orv::present::InputEvent::kLeft;
    orv::user::PostInput(down);
    PumpUntilIdle();
  }

  void Release(int x, int y) {
    orv::present::InputEvent up;
    up.kind = orv::present::InputEvent::Kind::ButtonUp;
    up.x = x;
    up.y = y;
    up.button = orv::present::InputEvent::kLeft;
    orv::user::PostInput(up);
    PumpUntilIdle();
  }

  RecordingWindows windows_;
  HWND parent_;
};

// The length of `checks` is also the number of clicks, and of the BN_CLICKED notifications
// expected if `notifies` is set: {1, 2, 0} means three clicks and three notifications.
struct KindCase {
  const char* name;
  DWORD style;
  std::vector<int> checks;  // BM_GETCHECK after each of the clicks
  bool notifies;
};

TEST_F(ButtonTest, EachKindClicksIntoItsCheckStatesAndNotifies) {
  const KindCase cases[] = {
      {"push", BS_PUSHBUTTON, {0, 0}, true},
      {"default push", BS_DEFPUSHBUTTON, {0, 0}, true},
      {"check box", BS_CHECKBOX, {0, 0}, true},
      {"auto check box", BS_AUTOCHECKBOX, {1, 0, 1}, true},
      {"three states", BS_3STATE, {0, 0}, true},
      {"auto three states", BS_AUTO3STATE, {1, 2, 0}, true},
      {"radio", BS_RADIOBUTTON, {0, 0}, true},
      {"auto radio", BS_AUTORADIOBUTTON, {1, 1}, true},
      {"owner drawn", BS_OWNERDRAW, {0, 0}, true},
      {"group box", BS_GROUPBOX, {0}, false},
  };
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.name);
    HWND button = Make(c.style);
    windows_.log.clear();
    for (std::size_t i = 0; i < c.checks.size(); ++i) {
      SingleClick(40, 35);
      EXPECT_EQ(SendMessage(button, BM_GETCHECK, 0, 0), c.checks[i]) << "after click " << i + 1;
    }
    std::vector<Notification> expected;
    if (c.notifies) expected.assign(c.checks.size(), Notification{7, BN_CLICKED, button});
    EXPECT_EQ(Notifications(), expected);
    // A button must give the capture back after its click, or later mouse input would still go to
    // it.
    EXPECT_FALSE(GetCapture());
    DestroyWindow(button);
  }
}

TEST_F(ButtonTest, ReleasingOutsideDoesNotClickAndComingBackDoes) {
  HWND button = Make(BS_AUTOCHECKBOX);
  Press(40, 35);
  // The capture lets the button follow the mouse after it has left its rectangle.
  EXPECT_EQ(GetCapture(), button);
  // In the BM_GETSTATE answer 0x0004 is the pushed bit, 0x0008 the focus bit, and the low two bits
  // hold the check state.
  EXPECT_NE(SendMessage(button, BM_GETSTATE, 0, 0) & 0x0004, 0);
  MoveMouse(300, 200);
  EXPECT_EQ(SendMessage(button, BM_GETSTATE, 0, 0) & 0x0004, 0);  // no longer pushed
  Release(300, 200);
  EXPECT_FALSE(GetCapture());
  EXPECT_EQ(SendMessage(button, BM_GETCHECK, 0, 0), 0);
  EXPECT_TRUE(Notifications().empty());

  // Keeps this press from counting as a double click with the one above.
  Advance(1000);
  Press(40, 35);
  MoveMouse(300, 200);
  MoveMouse(50, 30);
  Release(50, 30);
  EXPECT_EQ(SendMessage(button, BM_GETCHECK, 0, 0), 1);
  EXPECT_EQ(Notifications(), (std::vector<Notification>{{7, BN_CLICKED, button}}));
}

TEST_F(ButtonTest, SpaceClicksTheFocusedButtonWhenReleased) {
  HWND button = Make(BS_AUTOCHECKBOX);
  SetFocus(button);
  PumpUntilIdle();
  EXPECT_NE(SendMessage(button, BM_GETSTATE, 0, 0) & 0x0008, 0);
  KeyDown(VK_SPACE);
  EXPECT_NE(SendMessage(button, BM_GETSTATE, 0, 0) & 0x0004, 0);
  EXPECT_TRUE(Notifications().empty());
  KeyUp(VK_SPACE);
  EXPECT_EQ(SendMessage(button, BM_GETCHECK, 0, 0), 1);
  EXPECT_EQ(Notifications(), (std::vector<Notification>{{7, BN_CLICKED, button}}));

  // Losing the focus while held lets go without a click.
  KeyDown(VK_SPACE);
  SetFocus(parent_);
  KeyUp(VK_SPACE);
  // 0x000C is 0x0004 and 0x0008 together: neither pushed nor focused.
  EXPECT_EQ(SendMessage(button, BM_GETSTATE, 0, 0) & 0x000C, 0);
  // Still the one notification from the first press of the space bar.
  EXPECT_EQ(Notifications().size(), 1u);
}

// A group runs from a sibling with WS_GROUP up to the next one that has it, so the first four
// buttons are one group and "Other" starts the next. This depends on the sibling order that Make()
// keeps.
TEST_F(ButtonTest, ClickingAnAutoRadioButtonUnchecksTheOthersOfItsGroupOnly) {
  HWND first = Make(BS_AUTORADIOBUTTON | WS_GROUP, "One", 20, 20, 100, 20, 1);
  HWND second = Make(BS_AUTORADIOBUTTON, "Two", 20, 50, 100, 20, 2);
  HWND plain = Make(BS_RADIOBUTTON, "Plain", 20, 80, 100, 20, 3);
  HWND third = Make(BS_AUTORADIOBUTTON, "Three", 20, 110, 100, 20, 4);
  HWND other = Make(BS_AUTORADIOBUTTON | WS_GROUP, "Other", 20, 140, 100, 20, 5);
  // "One" and "Plain" start out checked in the same group, so the click below shows which of them
  // gets cleared.
  for (HWND checked : {first, plain, other}) SendMessage(checked, BM_SETCHECK, 1, 0);

  // y 120 lies in "Three", which covers 110 to 129; the click at y 60 further down lies in "Two",
  // which covers 50 to 69.
  SingleClick(40, 120);
  EXPECT_EQ(SendMessage(third, BM_GETCHECK, 0, 0), 1);
  EXPECT_EQ(SendMessage(first, BM_GETCHECK, 0, 0), 0);
  EXPECT_EQ(SendMessage(second, BM_GETCHECK, 0, 0), 0);
  EXPECT_EQ(SendMessage(plain, BM_GETCHECK, 0, 0), 1);  // not an auto radio button
  EXPECT_EQ(SendMessage(other, BM_GETCHECK, 0, 0), 1);  // the next group

  SingleClick(40, 60);
  EXPECT_EQ(SendMessage(second, BM_GETCHECK, 0, 0), 1);
  EXPECT_EQ(SendMessage(third, BM_GETCHECK, 0, 0), 0);
  // The notifications come in click order, and the buttons that were unchecked send none.
  EXPECT_EQ(Notifications(),
            (std::vector<Notification>{{4, BN_CLICKED, third}, {2, BN_CLICKED, second}}));
}

TEST_F(ButtonTest, DoubleClicksAreReportedByRadioAndOwnerDrawnButtonsAndClickOthersTwice) {
  const std::pair<DWORD, std::vector<int>> cases[] = {
      {BS_RADIOBUTTON, {BN_CLICKED, BN_DOUBLECLICKED}},
      {BS_OWNERDRAW, {BN_CLICKED, BN_DOUBLECLICKED}},
      {BS_PUSHBUTTON, {BN_CLICKED, BN_CLICKED}},
  };
  for (const auto& [style, codes] : cases) {
    SCOPED_TRACE(style);
    HWND button = Make(style);
    windows_.log.clear();
    // Separates this pair from the clicks of the previous case. There is no Advance() between the
    // two clicks, so the second one makes a double click.
    Advance(1000);
    Click(40, 35);
    Click(40, 35);
    std::vector<int> seen;
    for (const Notification& n : Notifications()) seen.push_back(n.code);
    EXPECT_EQ(seen, codes);
    DestroyWindow(button);
  }
}

TEST_F(ButtonTest, OwnerDrawnButtonsAskTheParentToDrawEachChange) {
  std::vector<DRAWITEMSTRUCT> draws;
  windows_.On(WM_DRAWITEM, [&](HWND, UINT, WPARAM, LPARAM lParam) {
    // The structure is copied because the pointer in lParam is good only while the message is
    // being handled.
    draws.push_back(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    return std::optional<LRESULT>(TRUE);
  });
  HWND button = Make(BS_OWNERDRAW, "", 20, 20, 60, 40, 9);
  ASSERT_FALSE(draws.empty());
  // Refers to an element of `draws`, so it must not be used after the clear() below.
  const DRAWITEMSTRUCT& whole = draws.back();
  EXPECT_EQ(whole.CtlType, static_cast<UINT>(ODT_BUTTON));
  EXPECT_EQ(whole.CtlID, 9u);
  EXPECT_EQ(whole.hwndItem, button);
  EXPECT_EQ(whole.itemAction, static_cast<UINT>(ODA_DRAWENTIRE));
  EXPECT_EQ(whole.itemState, 0u);
  // The item rectangle is in the control's own coordinates: 60 by 40 from 0, 0, although the
  // button stands at 20, 20.
  EXPECT_EQ(whole.rcItem.right, 60);
  EXPECT_EQ(whole.rcItem.bottom, 40);

  draws.clear();
  Press(30, 30);  // takes the focus, then shows itself pushed
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0].itemAction, static_cast<UINT>(ODA_FOCUS));
  EXPECT_EQ(draws[0].itemState, static_cast<UINT>(ODS_FOCUS));
  EXPECT_EQ(draws[1].itemAction, static_cast<UINT>(ODA_SELECT));
  EXPECT_EQ(draws[1].itemState, static_cast<UINT>(ODS_FOCUS | ODS_SELECTED));
  Release(30, 30);
  EXPECT_EQ(draws.back().itemState, static_cast<UINT>(ODS_FOCUS));

  EnableWindow(button, FALSE);
  PumpUntilIdle();
  // Only the disabled bit is tested, so other state bits may be set beside it.
  EXPECT_NE(draws.back().itemState & ODS_DISABLED, 0u);
}

TEST_F(ButtonTest, DialogCodesTellTheKinds) {
  const std::pair<DWORD, LRESULT> cases[] = {
      {BS_PUSHBUTTON, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON},
      {BS_DEFPUSHBUTTON, DLGC_BUTTON | DLGC_DEFPUSHBUTTON},
      {BS_AUTOCHECKBOX, DLGC_BUTTON},
      {BS_RADIOBUTTON, DLGC_BUTTON | DLGC_RADIOBUTTON},
      {BS_AUTORADIOBUTTON, DLGC_BUTTON | DLGC_RADIOBUTTON},
      {BS_GROUPBOX, DLGC_STATIC},
  };
  for (const auto& [style, code] : cases) {
    HWND button = Make(style);
    EXPECT_EQ(SendMessage(button, WM_GETDLGCODE, 0, 0), code) << style;
    DestroyWindow(button);
  }
  // The dialog manager turns a push button into the default one and back.
  HWND button = Make(BS_PUSHBUTTON);
  // Only a button style is passed, with no window style bits. The last check makes sure that
  // WS_VISIBLE is not lost when the style is replaced.
  SendMessage(button, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  EXPECT_EQ(SendMessage(button, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
  EXPECT_EQ(GetWindowLong(button, GWL_STYLE) & WS_VISIBLE, static_cast<LONG>(WS_VISIBLE));
}

TEST_F(ButtonTest, SetCheckKeepsToTheStatesOfTheKind) {
  HWND two = Make(BS_CHECKBOX);
  HWND three = Make(BS_3STATE, "Three", 20, 60);
  HWND push = Make(BS_PUSHBUTTON, "Push", 20, 100);
  // 2 is the third, indeterminate state. A two-state box takes it as 1, and a push button keeps 0
  // whatever it is sent.
  SendMessage(two, BM_SETCHECK, 2, 0);
  SendMessage(three, BM_SETCHECK, 2, 0);
  SendMessage(push, BM_SETCHECK, 1, 0);
  EXPECT_EQ(SendMessage(two, BM_GETCHECK, 0, 0), 1);
  EXPECT_EQ(SendMessage(three, BM_GETCHECK, 0, 0), 2);
  EXPECT_EQ(SendMessage(push, BM_GETCHECK, 0, 0), 0);
  EXPECT_EQ(SendMessage(three, BM_GETSTATE, 0, 0), 2);
  SendMessage(three, BM_SETSTATE, 1, 0);
  // The pushed bit is added to the check state and does not replace it: 2 | 4 gives 6.
  EXPECT_EQ(SendMessage(three, BM_GETSTATE, 0, 0), 2 | 0x0004);
  EXPECT_TRUE(Notifications().empty());  // only the user's clicks notify
}

TEST_F(ButtonTest, PushButtonsHaveTheRoundedThreeDimensionalLook) {
  HWND normal = Make(BS_PUSHBUTTON, "", 20, 20, 80, 30);
  HWND def = Make(BS_DEFPUSHBUTTON, "", 120, 20, 80, 30);
  (void)def;
  // The corner shows the parent's (white) brush, the frame is black.
  EXPECT_EQ(PixelAt(20, 20), Sys(COLOR_WINDOW));
  // The button covers x 20 to 99 and y 20 to 49. The frame is the outermost pixel on each side
  // with the corners left out, and the bevel lies inside it, so the shadow is at x 98 and y 48.
  EXPECT_EQ(PixelAt(21, 20), Sys(COLOR_WINDOWFRAME));
  EXPECT_EQ(PixelAt(20, 21), Sys(COLOR_WINDOWFRAME));
  EXPECT_EQ(PixelAt(21, 21), Sys(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(PixelAt(60, 35), Sys(COLOR_BTNFACE));
  EXPECT_EQ(PixelAt(98, 35), Sys(COLOR_BTNSHADOW));
  EXPECT_EQ(PixelAt(60, 48), Sys(COLOR_BTNSHADOW));
  // The default button's frame is two pixels thick.
  EXPECT_EQ(PixelAt(121, 21), Sys(COLOR_WINDOWFRAME));
  // One pixel further in than on the normal button: the frame takes x 120 and 121, so the
  // highlight starts at 122.
  EXPECT_EQ(PixelAt(122, 22), Sys(COLOR_BTNHIGHLIGHT));

  // Pushing turns the bevel round: the top left pixel goes from highlight to shadow, and the right
  // edge shows the plain face.
  SendMessage(normal, BM_SETSTATE, 1, 0);
  EXPECT_EQ(PixelAt(21, 21), Sys(COLOR_BTNSHADOW));
  EXPECT_EQ(PixelAt(98, 35), Sys(COLOR_BTNFACE));
}

TEST_F(ButtonTest, CheckBoxesShowTheirStateAndTheParentsColours) {
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  std::vector<WORD> kinds;
  // The high word of lParam tells the kind of control that asks, and the returned brush paints the
  // background behind the label. The inside of the box stays in the window colour.
  windows_.On(WM_CTLCOLOR, [&](HWND, UINT, WPARAM, LPARAM lParam) {
    kinds.push_back(HIWORD(static_cast<DWORD_PTR>(lParam)));
    return std::optional<LRESULT>(red.value());
  });
  HWND box = Make(BS_CHECKBOX, "Box", 20, 20, 100, 20);
  EXPECT_EQ(kinds.back(), 3);  // CTLCOLOR_BTN
  // The box is 12 pixels square at the left, vertically centred: (20, 24) to (32, 36).
  EXPECT_EQ(PixelAt(20, 24), Sys(COLOR_WINDOWFRAME));
  EXPECT_EQ(PixelAt(25, 29), Sys(COLOR_WINDOW));
  EXPECT_EQ(PixelAt(60, 21), P(RGB(255, 0, 0)));
  SendMessage(box, BM_SETCHECK, 1, 0);
  EXPECT_EQ(PixelAt(25, 29), Sys(COLOR_WINDOWTEXT));  // on the cross
  // The diagonals of the 12 pixel box cross these points: (23, 27) is 3 in and 3 down, (25, 29) is
  // 5 and 5. (26, 27) is 6 in and 3 down, on neither diagonal, so it keeps the background.
  EXPECT_EQ(PixelAt(23, 27), Sys(COLOR_WINDOWTEXT));
  EXPECT_EQ(PixelAt(26, 27), Sys(COLOR_WINDOW));
  DeleteObject(red);
}

TEST_F(ButtonTest, DisabledAndFocusedLabelsLookDifferent) {
  HWND button = Make(BS_PUSHBUTTON, "Label", 20, 20, 100, 30);
  // Counts from x 22 to 117 and y 22 to 47, two pixels inside the button on each side, so that the
  // outer frame does not count as text.
  auto count = [this](Pixel color) {
    int n = 0;
    for (int y = 22; y < 48; ++y) {
      for (int x = 22; x < 118; ++x) n += PixelAt(x, y) == color;
    }
    return n;
  };
  int black = count(Sys(COLOR_BTNTEXT));
  EXPECT_GT(black, 0);
  // A picture from before the focus change. The loop below counts the pixels that differ from it.
  orv::gfx::Surface unfocused = Screen();
  SetFocus(button);
  PumpUntilIdle();
  orv::gfx::Surface focused = Screen();
  int changed = 0;
  for (int y = 22; y < 48; ++y) {
    for (int x = 22; x < 118; ++x) changed += unfocused.at(x, y) != focused.at(x, y);
  }
  EXPECT_GT(changed, 0);  // the focus rectangle around the text

  // Takes the focus away first, so that the focus rectangle is in neither of the grey counts.
  SetFocus(parent_);
  PumpUntilIdle();
  // The enabled button may already show pixels of this colour, so the test asks for more of them
  // after disabling, not just for some.
  int grey = count(Sys(COLOR_GRAYTEXT));
  EnableWindow(button, FALSE);
  PumpUntilIdle();
  EXPECT_EQ(count(Sys(COLOR_BTNTEXT)), 0);
  EXPECT_GT(count(Sys(COLOR_GRAYTEXT)), grey);
}

}  // namespace
