/*
 * Checks how windows are created, stacked, moved, focused, clicked and destroyed, through the same
 * calls a program would make. windows_ creates the windows and records their messages in one log;
 * On lets a test answer a message itself. The tests then compare the state the calls report with
 * the order or the count of the messages logged. The log keeps growing from creation onwards, so a
 * test that counts only a later step clears it first.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <optional>

#include "platform/testing/headless_session.h"
#include "platform/user/tests/recording_window.h"

namespace {

using orv::testing::HeadlessSessionTest;

class WindowTest : public HeadlessSessionTest {
protected:
  RecordingWindows windows_;
};

TEST_F(WindowTest, CreationSendsItsMessagesInOrder) {
  HWND hwnd = windows_.Create("first", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 30, 200, 100);
  ASSERT_TRUE(IsWindow(hwnd));
  auto messages = windows_.MessagesOf(hwnd);
  // The first five messages have a fixed order; the size and place messages after them are only
  // compared with each other.
  std::vector<UINT> start(messages.begin(), messages.begin() + 5);
  EXPECT_EQ(start, (std::vector<UINT>{WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SHOWWINDOW}));
  // An overlapped window hears of its size and place from its first show.
  auto changed = std::find(messages.begin(), messages.end(), static_cast<UINT>(WM_WINDOWPOSCHANGED));
  auto sized = std::find(messages.begin(), messages.end(), static_cast<UINT>(WM_SIZE));
  auto moved = std::find(messages.begin(), messages.end(), static_cast<UINT>(WM_MOVE));
  EXPECT_LT(changed, sized);
  EXPECT_LT(changed, moved);
  // A missing WM_SIZE would be end() and still pass the order check above, so its presence is
  // checked by itself.
  EXPECT_NE(sized, messages.end());
  char title[32];
  // The answer is the length without the closing zero.
  EXPECT_EQ(GetWindowText(hwnd, title, sizeof title), 5);
  EXPECT_STREQ(title, "first");
  RECT window, client;
  GetWindowRect(hwnd, &window);
  GetClientRect(hwnd, &client);
  EXPECT_EQ(window.left, 20);
  EXPECT_EQ(window.right - window.left, 200);
  // A caption and a thick frame around the client area.
  EXPECT_EQ(client.right, 200 - 2 * GetSystemMetrics(SM_CXFRAME));
  // The client area loses the frame twice and the caption once; SM_CYCAPTION is one row more than
  // the caption takes here, hence the - 1.
  EXPECT_EQ(client.bottom, 100 - 2 * GetSystemMetrics(SM_CYFRAME) - (GetSystemMetrics(SM_CYCAPTION) - 1));
  EXPECT_EQ(GetActiveWindow(), hwnd);
}

TEST_F(WindowTest, DestroyingAWindowFromItsOwnHandler) {
  HWND parent = windows_.Create("parent", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  HWND child = windows_.Create("child", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, parent);
  windows_.On(WM_USER, [](HWND hwnd, UINT, WPARAM, LPARAM) {
    DestroyWindow(hwnd);
    // The window is gone while its own procedure is still running, yet SendMessage must bring the
    // handler's 5 back to the caller.
    EXPECT_FALSE(IsWindow(hwnd));
    return std::optional<LRESULT>(5);
  });
  EXPECT_EQ(SendMessage(parent, WM_USER, 0, 0), 5);
  EXPECT_FALSE(IsWindow(parent));
  EXPECT_FALSE(IsWindow(child));
  // WM_DESTROY goes to the parent first, WM_NCDESTROY to the child first.
  std::vector<std::pair<HWND, UINT>> order;
  for (const Recorded& r : windows_.log) {
    if (r.message == WM_DESTROY || r.message == WM_NCDESTROY) order.push_back({r.hwnd, r.message});
  }
  EXPECT_EQ(order, (std::vector<std::pair<HWND, UINT>>{
                       {parent, WM_DESTROY}, {child, WM_DESTROY}, {child, WM_NCDESTROY}, {parent, WM_NCDESTROY}}));
  // Whatever is still queued for the two dead windows has to pass without trouble.
  PumpUntilIdle();
}

TEST_F(WindowTest, GetParentAnswersTheOwnerOfAPopup) {
  HWND owner = windows_.Create("owner", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100);
  HWND child = windows_.Create("child", WS_CHILD, 0, 0, 10, 10, owner);
  HWND popup = windows_.Create("popup", WS_POPUP, 0, 0, 10, 10, child);  // owned by the top-level window
  HWND loose = windows_.Create("loose", WS_POPUP, 0, 0, 10, 10);
  EXPECT_EQ(GetParent(child), owner);
  EXPECT_EQ(GetParent(popup), owner);
  EXPECT_EQ(GetWindow(popup, GW_OWNER), owner);
  EXPECT_EQ(GetParent(loose), HWND());
  EXPECT_TRUE(IsChild(owner, child));
  // Owning is not the same as being a parent: GetParent answers the owner for a popup, but IsChild
  // follows only real children.
  EXPECT_FALSE(IsChild(owner, popup));
  // Owned windows go with their owner.
  DestroyWindow(owner);
  EXPECT_FALSE(IsWindow(popup));
  EXPECT_TRUE(IsWindow(loose));
}

TEST_F(WindowTest, TopmostWindowsStayAboveTheOthers) {
  HWND normal = windows_.Create("normal", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50);
  HWND topmost = windows_.Create("topmost", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, WS_EX_TOPMOST);
  HWND later = windows_.Create("later", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50);
  // Lists the top-level windows from the top of the z-order down, so the first in the list covers
  // the rest.
  auto order = [] {
    std::vector<HWND> out;
    for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) out.push_back(w);
    return out;
  };
  // A new ordinary window goes above the other ordinary ones but stays below every topmost one.
  EXPECT_EQ(order(), (std::vector<HWND>{topmost, later, normal}));
  SetWindowPos(normal, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(order(), (std::vector<HWND>{topmost, normal, later}));
  SetWindowPos(later, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  // A window made topmost goes to the head of the topmost group, above the one already there.
  EXPECT_EQ(order(), (std::vector<HWND>{later, topmost, normal}));
  SetWindowPos(topmost, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  // Losing the topmost state puts a window at the head of the ordinary ones. It already stood
  // directly above "normal", so the order stays and only the style bit shows the change.
  EXPECT_EQ(order(), (std::vector<HWND>{later, topmost, normal}));
  EXPECT_EQ(GetWindowLong(topmost, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
  SetWindowPos(topmost, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(order(), (std::vector<HWND>{later, normal, topmost}));
  POINT point{10, 10};
  EXPECT_EQ(WindowFromPoint(point), later);
  ShowWindow(later, SW_HIDE);
  // All three windows cover the point (10, 10); once "later" is hidden, the next one down answers.
  EXPECT_EQ(WindowFromPoint(point), normal);
}

TEST_F(WindowTest, WindowPosChangingMayRewriteThePosition) {
  HWND hwnd = windows_.Create("w", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50);
  // The message arrives before the move is applied, so what the handler writes into the WINDOWPOS
  // is what takes effect. It changes only x: the y of 20 and the width of 60 go through as asked.
  windows_.On(WM_WINDOWPOSCHANGING, [](HWND, UINT, WPARAM, LPARAM l) {
    auto* position = reinterpret_cast<WINDOWPOS*>(l);
    position->x = 100;  // keeps the window at x 100
    return std::optional<LRESULT>(0);
  });
  MoveWindow(hwnd, 10, 20, 60, 70, TRUE);
  RECT rect;
  GetWindowRect(hwnd, &rect);
  EXPECT_EQ(rect.left, 100);
  EXPECT_EQ(rect.top, 20);
  EXPECT_EQ(rect.right - rect.left, 60);
  EXPECT_GE(windows_.Count(hwnd, WM_MOVE), 1);
  // The log also holds the messages from creation, so this expects one WM_SIZE from then and
  // another for the new size.
  EXPECT_GE(windows_.Count(hwnd, WM_SIZE), 2);
}

TEST_F(WindowTest, ChildrenMoveWithTheirParentAndMapCoordinates) {
  HWND parent = windows_.Create("p", WS_POPUP | WS_VISIBLE, 100, 100, 200, 200);
  HWND child = windows_.Create("c", WS_CHILD | WS_VISIBLE, 10, 20, 30, 30, parent, 0, 7);
  EXPECT_EQ(GetDlgItem(parent, 7), child);
  EXPECT_EQ(GetDlgCtrlID(child), 7);
  MoveWindow(parent, 50, 60, 200, 200, TRUE);
  RECT rect;
  GetWindowRect(child, &rect);
  // A child's place is kept relative to its parent: 50 + 10 = 60 across and 60 + 20 = 80 down.
  EXPECT_EQ(rect.left, 60);
  EXPECT_EQ(rect.top, 80);
  POINT point{0, 0};
  ClientToScreen(child, &point);
  EXPECT_EQ(point.x, 60);
  // The point is now read as child coordinates, whatever it meant before, and mapping to the
  // parent adds the child's offset: 60 + 10 = 70.
  MapWindowPoints(child, parent, &point, 1);
  EXPECT_EQ(point.x, 70);
  point = {65, 85};
  EXPECT_EQ(WindowFromPoint(point), child);
  // WindowFromPoint takes screen coordinates, but this call takes the parent's client coordinates,
  // where the child covers 10 to 40 across and 20 to 50 down.
  POINT inside_parent{15, 25};
  EXPECT_EQ(ChildWindowFromPoint(parent, inside_parent), child);
}

TEST_F(WindowTest, FocusReturnsToTheParentWhenAFocusedChildDies) {
  HWND panel = windows_.Create("panel", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  HWND edit = windows_.Create("edit", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, panel);
  EXPECT_EQ(SetFocus(edit), panel);  // activation gave the panel the focus first
  EXPECT_EQ(GetFocus(), edit);
  DestroyWindow(edit);
  EXPECT_EQ(GetFocus(), panel);
  // Once when the panel was activated and once when the focus came back from the dead child.
  EXPECT_EQ(windows_.Count(panel, WM_SETFOCUS), 2);
  DestroyWindow(panel);
  // With the panel destroyed no window is left to take the focus.
  EXPECT_EQ(GetFocus(), HWND());
}

TEST_F(WindowTest, HiddenOrDestroyedWindowsHandTheFocusOn) {
  // A shell covering the screen with a child, a panel popup made its child, and another window
  // activated under it.
  struct Case {
    const char* name;
    bool made_child;  // the panel is given to the shell with SetParent
    bool destroy;     // else hidden
  };
  const Case cases[] = {
      {"child hidden", true, false},
      {"child destroyed", true, true},
      {"popup hidden", false, false},
      {"popup destroyed", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND other = windows_.Create("other", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50);
    // Created visible after "other", so the shell is the window active just before the panel is
    // shown.
    HWND shell = windows_.Create("shell", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480);
    HWND panel = windows_.Create("panel", WS_POPUP, 100, 100, 200, 100);
    HWND button = windows_.Create("button", WS_CHILD | WS_VISIBLE, 10, 10, 50, 20, panel);
    if (c.made_child) SetParent(panel, shell);
    ShowWindow(panel, SW_SHOW);
    SetFocus(button);
    // The focus must really be inside the panel, or losing the panel would prove nothing.
    ASSERT_EQ(GetFocus(), button);
    // The shell either way: the child's parent, or the window activated after the popup.
    HWND expected = shell;
    if (c.destroy) {
      DestroyWindow(panel);
    } else {
      ShowWindow(panel, SW_HIDE);
    }
    EXPECT_EQ(GetFocus(), expected);
    // GetFocus could answer correctly while input still went elsewhere, so a real key is pressed
    // and must reach the shell, not the button.
    PressKey(VK_DOWN);
    EXPECT_EQ(windows_.Count(expected, WM_KEYDOWN), 1);
    EXPECT_EQ(windows_.Count(button, WM_KEYDOWN), 0);
    // Windows left over would compete for the activation in the next case, and old log entries
    // would spoil its exact counts.
    for (HWND hwnd : {panel, shell, other}) DestroyWindow(hwnd);
    windows_.log.clear();
  }
}

TEST_F(WindowTest, SetParentPutsTheWindowOnTopOfItsNewSiblings) {
  HWND shell = windows_.Create("shell", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480);
  HWND picture = windows_.Create("picture", WS_CHILD | WS_VISIBLE, 0, 0, 640, 480, shell);
  HWND second = windows_.Create("second", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, shell);
  HWND panel = windows_.Create("panel", WS_POPUP | WS_VISIBLE, 100, 100, 100, 100);
  // A new child goes below its siblings, unlike a new top-level window: the picture was created
  // first and is still on top. The panel can therefore come first only through SetParent.
  ASSERT_EQ(GetTopWindow(shell), picture);
  // The answer is the previous parent, which for a top-level window is the desktop.
  EXPECT_EQ(SetParent(panel, shell), GetDesktopWindow());
  EXPECT_EQ(GetTopWindow(shell), panel);
  POINT inside{150, 150};
  EXPECT_EQ(WindowFromPoint(inside), panel);  // above the picture
  // Under the same parent, it comes up as well.
  SetParent(second, shell);
  EXPECT_EQ(GetTopWindow(shell), second);
  EXPECT_EQ(GetWindow(second, GW_HWNDNEXT), panel);
}

TEST_F(WindowTest, CaptureTakesTheMouseEvenOutsideTheWindow) {
  HWND a = windows_.Create("a", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  HWND b = windows_.Create("b", WS_POPUP | WS_VISIBLE, 200, 0, 100, 100);
  SetCapture(a);
  EXPECT_EQ(GetCapture(), a);
  // The point lies over b, which covers 200 to 300, but a holds the capture.
  MoveMouse(250, 50);
  // Points into the log, so it is used up before the log is cleared below.
  const Recorded* last = nullptr;
  for (const Recorded& r : windows_.log) {
    if (r.message == WM_MOUSEMOVE) last = &r;
  }
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->hwnd, a);
  EXPECT_EQ(static_cast<std::int16_t>(LOWORD(static_cast<DWORD_PTR>(last->lParam))), 250);
  ReleaseCapture();
  windows_.log.clear();
  Click(250, 50);
  EXPECT_EQ(windows_.Count(b, WM_LBUTTONDOWN), 1);
  EXPECT_EQ(windows_.Count(a, WM_LBUTTONDOWN), 0);
  EXPECT_EQ(GetActiveWindow(), b);
  // Coordinates left of a window arrive negative while it holds the capture.
  SetCapture(b);
  windows_.log.clear();
  MoveMouse(150, 10);
  // Client x is 150 - 200 = -50. LOWORD alone would give 65486, so the cast to 16 signed bits
  // brings the sign back.
  EXPECT_EQ(static_cast<std::int16_t>(LOWORD(static_cast<DWORD_PTR>(windows_.log.back().lParam))), -50);
}

TEST_F(WindowTest, ClickActivatesUnlessTheWindowDeclines) {
  HWND a = windows_.Create("a", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  HWND b = windows_.Create("b", WS_POPUP | WS_VISIBLE, 200, 0, 100, 100);
  EXPECT_EQ(GetActiveWindow(), b);
  windows_.On(WM_MOUSEACTIVATE, [a](HWND hwnd, UINT, WPARAM, LPARAM) {
    return hwnd == a ? std::optional<LRESULT>(MA_NOACTIVATE) : std::nullopt;
  });
  Click(50, 50);
  EXPECT_EQ(GetActiveWindow(), b);
  // MA_NOACTIVATE refuses only the activation; the click itself is still delivered.
  EXPECT_EQ(windows_.Count(a, WM_LBUTTONDOWN), 1);
}

TEST_F(WindowTest, DoubleClicksForClassesThatAskForThem) {
  HWND hwnd = windows_.Create("a", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  Click(10, 10);
  // One pixel aside and with no time passed, this still pairs with the first click, and its press
  // arrives as WM_LBUTTONDBLCLK in place of WM_LBUTTONDOWN.
  Click(11, 10);
  EXPECT_EQ(windows_.Count(hwnd, WM_LBUTTONDOWN), 1);
  EXPECT_EQ(windows_.Count(hwnd, WM_LBUTTONDBLCLK), 1);
  // Long enough for the next click to count as a fresh single one: the total of two is the first
  // press and this one.
  Advance(600);
  Click(10, 10);
  EXPECT_EQ(windows_.Count(hwnd, WM_LBUTTONDOWN), 2);
}

TEST_F(WindowTest, PropertiesAndWindowWords) {
  HWND hwnd = windows_.Create("a", WS_POPUP, 0, 0, 10, 10);
  EXPECT_TRUE(SetProp(hwnd, "Owner", HANDLE(77)));
  // Property names ignore case: the value set as "Owner" is read as "OWNER" and removed as
  // "owner".
  EXPECT_EQ(GetProp(hwnd, "OWNER"), HANDLE(77));
  EXPECT_EQ(RemoveProp(hwnd, "owner"), HANDLE(77));
  EXPECT_EQ(GetProp(hwnd, "Owner"), HANDLE());
  // WS_POPUP is the sign bit of a LONG, hence the cast for the comparison.
  EXPECT_EQ(GetWindowLong(hwnd, GWL_STYLE) & WS_POPUP, static_cast<LONG>(WS_POPUP));
  EXPECT_EQ(GetWindowProc(hwnd) != nullptr, true);
}

}  // namespace
