/*
 * Exercises the system menu and the commands behind it: the menu's contents, opening it by
 * keyboard and by mouse, and closing, minimising, moving and sizing the window. A MenuOwner
 * supplies the window and logs its messages; Then() gives it a step to run once a popup is open,
 * so it is called before the input that opens the menu. Most tests then compare the WM_SYSCOMMAND
 * values received, or the window's state and rectangle, with what the input should give.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/headless_session.h"
#include "platform/user/menu.h"
#include "platform/user/tests/menu_owner.h"

namespace {

using namespace test_controls;
using orv::testing::HeadlessSessionTest;

// The low four bits are clear because Windows uses those bits of a WM_SYSCOMMAND wParam itself, as
// SC_MOUSEMENU | HTSYSMENU shows further down.
constexpr UINT kAbout = 0x100;
constexpr DWORD kFramed = WS_OVERLAPPEDWINDOW | WS_VISIBLE;

class SystemMenuTest : public HeadlessSessionTest {
protected:
  static RECT RectOf(HWND hwnd) {
    RECT rect;
    GetWindowRect(hwnd, &rect);
    return rect;
  }
  static std::vector<WPARAM> SystemCommands(const MenuOwner& owner) {
    return owner.Of(WM_SYSCOMMAND);
  }
};

TEST_F(SystemMenuTest, EachWindowHasItsOwnCopyOfTheStandardMenuAndMayResetIt) {
  MenuOwner owner(kFramed, nullptr, 10, 10, 300, 200);
  HMENU menu = GetSystemMenu(owner.hwnd(), FALSE);
  ASSERT_TRUE(menu);
  EXPECT_EQ(GetSystemMenu(owner.hwnd(), FALSE), menu);
  struct Item {
    UINT id;
    const char* text;
  };
  // The entry with id 0 and no text is the separator.
  const Item standard[] = {{SC_RESTORE, "&Restore"},    {SC_MOVE, "&Move"},
                           {SC_SIZE, "&Size"},          {SC_MINIMIZE, "Mi&nimize"},
                           {SC_MAXIMIZE, "Ma&ximize"},  {0, ""},
                           {SC_CLOSE, "&Close\tAlt+F4"}};
  ASSERT_EQ(GetMenuItemCount(menu), static_cast<int>(std::size(standard)));
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    // The buffer starts out empty, so an item without text compares equal to "".
    char text[32] = "";
    GetMenuString(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
    EXPECT_EQ(GetMenuItemID(menu, i), standard[i].id) << i;
    EXPECT_STREQ(text, standard[i].text) << i;
  }
  // Another window's copy is its own.
  MenuOwner other(kFramed, nullptr, 10, 10, 100, 100);
  EXPECT_NE(GetSystemMenu(other.hwnd(), FALSE), menu);

  // One item is added to the standard seven, and asking again without a reset returns the same
  // changed menu.
  AppendMenu(menu, MF_STRING, kAbout, "&About");
  EXPECT_EQ(GetMenuItemCount(GetSystemMenu(owner.hwnd(), FALSE)), 8);
  // A reset returns null and destroys the changed copy, so `menu` must not be used after it. The
  // next request makes a fresh menu of seven items.
  EXPECT_FALSE(GetSystemMenu(owner.hwnd(), TRUE));
  EXPECT_FALSE(IsMenu(menu));
  EXPECT_EQ(GetMenuItemCount(GetSystemMenu(owner.hwnd(), FALSE)), 7);
}

TEST_F(SystemMenuTest, AltSpaceOpensItAndAnAddedItemSendsItsCommand) {
  MenuOwner owner(kFramed, nullptr, 10, 10, 300, 200);
  HMENU menu = GetSystemMenu(owner.hwnd(), FALSE);
  AppendMenu(menu, MF_STRING, kAbout, "&About");
  owner.Then([&](HWND popup) {
    EXPECT_TRUE(popup);
    // The states follow the window: a normal one cannot be restored.
    EXPECT_EQ(GetMenuState(menu, SC_RESTORE, MF_BYCOMMAND), static_cast<UINT>(MF_GRAYED));
    EXPECT_EQ(GetMenuState(menu, SC_SIZE, MF_BYCOMMAND), static_cast<UINT>(MF_ENABLED));
    // The key is posted, to be read by the open menu after this step has returned. 'A' is the
    // letter underlined in "&About".
    PostPress('A');
  });
  KeyDown(VK_MENU);
  PressKey(VK_SPACE);
  KeyUp(VK_MENU);
  PumpUntilIdle();
  EXPECT_FALSE(owner.ran_out);
  // Alt+Space is itself a system command: the menu key with a space.
  EXPECT_EQ(SystemCommands(owner), (std::vector<WPARAM>{SC_KEYMENU, kAbout}));
  auto popups = owner.Of(WM_INITMENUPOPUP);
  ASSERT_EQ(popups.size(), 1u);
  EXPECT_EQ(popups[0], menu.value());
  for (const MenuMessage& m : owner.log) {
    if (m.message == WM_INITMENUPOPUP) {
      // The high word of lParam tells a system menu (1) from an ordinary popup (0).
      EXPECT_EQ(HIWORD(static_cast<DWORD_PTR>(m.lParam)), 1);
    }
  }
  EXPECT_TRUE(IsWindow(owner.hwnd()));
}

TEST_F(SystemMenuTest, ClickingTheBoxOpensItAndCloseClosesTheWindow) {
  MenuOwner owner(kFramed, nullptr, 10, 10, 300, 200);
  PumpUntilIdle();
  owner.Then([](HWND popup) {
    ASSERT_TRUE(popup);
    RECT rect;
    GetWindowRect(popup, &rect);
    // The window starts at 10, so the popup opens 4 pixels further in.
    EXPECT_EQ(rect.left, 14);  // under the box
    PostPress('C');
  });
  Click(20, 20);
  PumpUntilIdle();
  // The low bits of the mouse command carry the hit code of the part clicked. SC_CLOSE follows
  // from the 'C' of "&Close".
  EXPECT_EQ(SystemCommands(owner),
            (std::vector<WPARAM>{SC_MOUSEMENU | static_cast<WPARAM>(HTSYSMENU), SC_CLOSE}));
  EXPECT_FALSE(IsWindow(owner.hwnd()));
}

TEST_F(SystemMenuTest, AltF4Closes) {
  MenuOwner owner(kFramed, nullptr, 10, 10, 300, 200);
  KeyDown(VK_MENU);
  PressKey(VK_F4);
  KeyUp(VK_MENU);
  // SC_CLOSE stands alone: letting go of Alt after F4 must not add an SC_KEYMENU.
  EXPECT_EQ(SystemCommands(owner), std::vector<WPARAM>{SC_CLOSE});
  EXPECT_FALSE(IsWindow(owner.hwnd()));
}

TEST_F(SystemMenuTest, MinimizeMaximizeAndRestore) {
  MenuOwner owner(kFramed, nullptr, 10, 10, 300, 200);
  // The commands are sent directly, without a menu. SC_RESTORE undoes both the maximising and the
  // minimising.
  SendMessage(owner.hwnd(), WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  EXPECT_TRUE(IsZoomed(owner.hwnd()));
  SendMessage(owner.hwnd(), WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_FALSE(IsZoomed(owner.hwnd()));
  SendMessage(owner.hwnd(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_TRUE(IsIconic(owner.hwnd()));
  SendMessage(owner.hwnd(), WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_FALSE(IsIconic(owner.hwnd()));
  EXPECT_TRUE(IsWindowVisible(owner.hwnd()));
}

TEST_F(SystemMenuTest, TheCaptionDragsTheWindowAndTheFrameSizesIt) {
  MenuOwner owner(kFramed, nullptr, 10, 10, 300, 200);
  PumpUntilIdle();
  // The mouse travels 50 to the right and 40 down, so the corner goes from (10, 10) to (60, 50)
  // and the size stays.
  Drag(150, 20, 200, 60);
  RECT moved = RectOf(owner.hwnd());
  EXPECT_EQ(moved.left, 60);
  EXPECT_EQ(moved.top, 50);
  EXPECT_EQ(moved.right - moved.left, 300);
  EXPECT_FALSE(GetCapture());

  // The bottom right corner; the minimum tracking size holds.
  Drag(moved.right - 2, moved.bottom - 2, moved.right + 38, moved.bottom + 18);
  RECT sized = RectOf(owner.hwnd());
  EXPECT_EQ(sized.left, 60);
  EXPECT_EQ(sized.right - sized.left, 340);
  EXPECT_EQ(sized.bottom - sized.top, 220);
  // Dragging the corner to the window's origin asks for 340 - 338 = 2 by 220 - 218 = 2, far below
  // the minimum, so the tracking size decides.
  Drag(sized.right - 2, sized.bottom - 2, sized.left, sized.top);
  sized = RectOf(owner.hwnd());
  EXPECT_EQ(sized.right - sized.left, GetSystemMetrics(SM_CXMINTRACK));
  EXPECT_EQ(sized.bottom - sized.top, GetSystemMetrics(SM_CYMINTRACK));
}

TEST_F(SystemMenuTest, MoveAndSizeFromTheKeyboardFollowTheArrows) {
  struct Case {
    WPARAM command;
    std::vector<WORD> keys;
    RECT expected;
  };
  // An arrow key counts for 8 pixels. Two to the right and one down move the window from (10, 10)
  // to (26, 18); Escape puts it back where it was; in sizing, two to the right take the right edge
  // from 310 to 326.
  const Case cases[] = {
      {SC_MOVE, {VK_RIGHT, VK_RIGHT, VK_DOWN, VK_RETURN}, {26, 18, 326, 218}},
      {SC_MOVE, {VK_RIGHT, VK_ESCAPE}, {10, 10, 310, 210}},
      {SC_SIZE, {VK_RIGHT, VK_RIGHT, VK_RETURN}, {10, 10, 326, 210}},
  };
  for (const Case& c : cases) {
    MenuOwner owner(kFramed, nullptr, 10, 10, 300, 200);
    PumpUntilIdle();
    // The command returns with the move or size mode still on, and the keys that follow drive it
    // until Return or Escape.
    SendMessage(owner.hwnd(), WM_SYSCOMMAND, c.command, 0);
    for (WORD key : c.keys) PressKey(key);
    RECT rect = RectOf(owner.hwnd());
    EXPECT_EQ(rect.left, c.expected.left) << c.command;
    EXPECT_EQ(rect.top, c.expected.top) << c.command;
    EXPECT_EQ(rect.right, c.expected.right) << c.command;
    EXPECT_EQ(rect.bottom, c.expected.bottom) << c.command;
    // The mode must leave nothing behind: the capture is free and the focus is still on the
    // window.
    EXPECT_FALSE(GetCapture());
    EXPECT_EQ(GetFocus(), owner.hwnd());
    DestroyWindow(owner.hwnd());
  }
}

}  // namespace
