/*
 * Exercises menus at three levels: the tree of items behind the handles, menus built from resource
 * or template bytes, and menus shown on a window and worked by mouse and keys. The shown ones run
 * in a modal loop, so a test queues its steps with MenuOwner::Then before it opens the menu. Each
 * step posts input from inside that loop, and the messages the owner logged are checked after it
 * ends. WM_COMMAND is posted, so tests that track a popup pump the queue before they look for it.
 */
#include "platform/user/menu.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/dc.h"
#include "platform/kernel/module.h"
#include "platform/kernel/resource.h"
#include "platform/testing/headless_session.h"
#include "platform/user/menu_objects.h"
#include "platform/user/tests/menu_owner.h"

namespace {

using namespace test_controls;
using orv::testing::HeadlessSessionTest;

constexpr WORD kMainMenu = 100;

class MenuTest : public HeadlessSessionTest {};

// The buffer starts out empty, so an item that is not found reads as "". Texts are cut at 63
// characters.
std::string StringOf(HMENU menu, UINT id, UINT flags) {
  char text[64] = "";
  GetMenuString(menu, id, text, sizeof text, flags);
  return text;
}

// File (Open, separator, Recent > Last), Edit (command 300).
struct Sample {
  HMENU bar = CreateMenu();
  HMENU file = CreatePopupMenu();
  HMENU recent = CreatePopupMenu();
  // The two popups hang below the bar, so destroying the bar destroys them too. There is no
  // destructor: a test that takes the tree apart does so itself.
  Sample() {
    AppendMenu(recent, MF_STRING, 110, "&Last");
    AppendMenu(file, MF_STRING, 101, "&Open");
    AppendMenu(file, MF_SEPARATOR, 0, nullptr);
    // With MF_POPUP the popup's handle stands where a command id would, so the item has no id of
    // its own.
    AppendMenu(file, MF_POPUP, recent.value(), "&Recent");
    AppendMenu(bar, MF_POPUP, file.value(), "&File");
    AppendMenu(bar, MF_STRING, 300, "&Edit");
  }
};

TEST_F(MenuTest, ItemsAreFoundByPositionOrByCommandThroughThePopups) {
  Sample menu;
  EXPECT_EQ(GetMenuItemCount(menu.bar), 2);
  EXPECT_EQ(GetMenuItemCount(menu.file), 3);
  EXPECT_EQ(GetSubMenu(menu.bar, 0), menu.file);
  EXPECT_FALSE(GetSubMenu(menu.bar, 1));
  EXPECT_EQ(GetMenuItemID(menu.bar, 1), 300);
  // The same -1 answers for an item that opens a popup and for a position past the end.
  EXPECT_EQ(GetMenuItemID(menu.bar, 0), static_cast<UINT>(-1));
  EXPECT_EQ(GetMenuItemID(menu.bar, 5), static_cast<UINT>(-1));

  struct Case {
    UINT id;
    UINT flags;
    const char* text;
  };
  // A search by command goes down through the popups: 110 lies two levels below the bar. A
  // position counts only in the menu given, so 0 is File and 7 is nothing.
  const Case cases[] = {
      {101, MF_BYCOMMAND, "&Open"}, {110, MF_BYCOMMAND, "&Last"}, {0, MF_BYPOSITION, "&File"},
      {1, MF_BYPOSITION, "&Edit"},  {300, MF_BYCOMMAND, "&Edit"}, {999, MF_BYCOMMAND, ""},
      {7, MF_BYPOSITION, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(StringOf(menu.bar, c.id, c.flags), c.text) << c.id;

  // States: a popup item tells its item count in the high byte.
  EXPECT_EQ(GetMenuState(menu.file, 2, MF_BYPOSITION), static_cast<UINT>(MF_POPUP | (1 << 8)));
  EXPECT_EQ(GetMenuState(menu.file, 1, MF_BYPOSITION), static_cast<UINT>(MF_SEPARATOR));
  // A missing item has to differ from state 0, which is a plain enabled and unchecked item.
  EXPECT_EQ(GetMenuState(menu.bar, 999, MF_BYCOMMAND), static_cast<UINT>(-1));
}

TEST_F(MenuTest, CheckAndEnableAnswerThePreviousState) {
  Sample menu;
  // Each call answers the state the call before it left, so the order of these lines matters.
  EXPECT_EQ(CheckMenuItem(menu.bar, 110, MF_BYCOMMAND | MF_CHECKED), MF_UNCHECKED);
  EXPECT_EQ(CheckMenuItem(menu.bar, 110, MF_BYCOMMAND | MF_UNCHECKED), MF_CHECKED);
  EXPECT_EQ(CheckMenuItem(menu.bar, 999, MF_CHECKED), -1);
  EXPECT_EQ(EnableMenuItem(menu.file, 0, MF_BYPOSITION | MF_GRAYED), MF_ENABLED);
  // The item was grayed by position in File and is read by command from the bar: both ways reach
  // the same item.
  EXPECT_EQ(GetMenuState(menu.bar, 101, MF_BYCOMMAND), static_cast<UINT>(MF_GRAYED));
  // The new state replaces the old one and is not added to it: after MF_GRAYED then MF_DISABLED,
  // the next call answers MF_DISABLED alone.
  EXPECT_EQ(EnableMenuItem(menu.bar, 101, MF_DISABLED), MF_GRAYED);
  EXPECT_EQ(EnableMenuItem(menu.bar, 101, MF_ENABLED), MF_DISABLED);
  CheckMenuItem(menu.bar, 300, MF_CHECKED);
  EXPECT_EQ(GetMenuState(menu.bar, 1, MF_BYPOSITION), static_cast<UINT>(MF_CHECKED));
}

TEST_F(MenuTest, InsertModifyRemoveAndDelete) {
  Sample menu;
  // Before a command found in a popup: the insertion goes into that popup.
  EXPECT_TRUE(InsertMenu(menu.bar, 101, MF_BYCOMMAND | MF_STRING, 100, "&New"));
  // File now holds New, Open, the separator and Recent, which puts Recent at position 3 for the
  // removals below.
  EXPECT_EQ(StringOf(menu.file, 0, MF_BYPOSITION), "&New");
  EXPECT_TRUE(InsertMenu(menu.bar, 1, MF_BYPOSITION | MF_STRING, 200, "&View"));
  EXPECT_EQ(GetMenuItemID(menu.bar, 1), 200);
  // 0xFFFF is -1 as a 16-bit position and means the end: the bar becomes File, View, Edit, Window,
  // with the new item at 3.
  EXPECT_TRUE(InsertMenu(menu.bar, 0xFFFF, MF_BYPOSITION | MF_STRING, 400, "&Window"));
  EXPECT_EQ(GetMenuItemID(menu.bar, 3), 400);

  // The item gets a new id as well as a new text, so a later search for 300 finds nothing and that
  // call fails.
  EXPECT_TRUE(ModifyMenu(menu.bar, 300, MF_BYCOMMAND | MF_STRING | MF_GRAYED, 301, "&Edit!"));
  EXPECT_EQ(GetMenuItemID(menu.bar, 2), 301);
  EXPECT_EQ(StringOf(menu.bar, 301, MF_BYCOMMAND), "&Edit!");
  EXPECT_FALSE(ModifyMenu(menu.bar, 300, MF_BYCOMMAND, 1, "gone"));

  // RemoveMenu leaves a popup to its caller, DeleteMenu destroys it.
  EXPECT_TRUE(RemoveMenu(menu.file, 3, MF_BYPOSITION));
  EXPECT_TRUE(IsMenu(menu.recent));
  // The popup that was taken out is still whole and can be hung in again, at position 3 as before.
  EXPECT_TRUE(AppendMenu(menu.file, MF_POPUP, menu.recent.value(), "&Recent"));
  EXPECT_TRUE(DeleteMenu(menu.file, 3, MF_BYPOSITION));
  EXPECT_FALSE(IsMenu(menu.recent));
  // New, Open and the separator are left.
  EXPECT_EQ(GetMenuItemCount(menu.file), 3);
  EXPECT_FALSE(DeleteMenu(menu.file, 9, MF_BYPOSITION));

  // A popup item needs a real menu.
  EXPECT_FALSE(AppendMenu(menu.bar, MF_POPUP, 0x7777, "&Bad"));
  EXPECT_TRUE(DestroyMenu(menu.bar));
  EXPECT_FALSE(IsMenu(menu.bar));
  EXPECT_FALSE(IsMenu(menu.file));
  // A handle is dead after the first call, and destroying it again is refused. Its item count is
  // then -1, not the 0 of an empty menu.
  EXPECT_FALSE(DestroyMenu(menu.bar));
  EXPECT_EQ(GetMenuItemCount(menu.bar), -1);
}

// Loads MENUTEST.DLL for each test and frees it before the base class takes the session down. The
// library has to be installed before LoadLibrary can find it.
class MenuResourceTest : public MenuTest {
protected:
  void SetUp() override {
    MenuTest::SetUp();
    home_.InstallModule("MENUTEST.DLL");
    module_ = LoadLibrary("MENUTEST.DLL");
    // LoadLibrary tells an error by a value below 32, so a test for null would not be enough.
    ASSERT_GE(module_.value(), 32);
  }
  void TearDown() override {
    FreeLibrary(module_);
    MenuTest::TearDown();
  }
  HINSTANCE module_;
};

// The ids, texts and flags expected here are those of menu 100 in the library's resources; change
// both together.
TEST_F(MenuResourceTest, LoadMenuBuildsTheScriptsTree) {
  HMENU menu = LoadMenu(module_, MAKEINTRESOURCE(kMainMenu));
  ASSERT_TRUE(menu);
  ASSERT_EQ(GetMenuItemCount(menu), 2);
  EXPECT_EQ(StringOf(menu, 0, MF_BYPOSITION), "&File");
  EXPECT_EQ(GetMenuState(menu, 1, MF_BYPOSITION), static_cast<UINT>(MF_HELP));
  EXPECT_EQ(GetMenuItemID(menu, 1), 900);
  HMENU file = GetSubMenu(menu, 0);
  ASSERT_EQ(GetMenuItemCount(file), 4);
  EXPECT_EQ(StringOf(file, 101, MF_BYCOMMAND), "&Open...\tCtrl+O");
  EXPECT_EQ(GetMenuState(file, 1, MF_BYPOSITION), static_cast<UINT>(MF_SEPARATOR));
  EXPECT_EQ(GetMenuState(file, 2, MF_BYPOSITION),
            static_cast<UINT>(MF_POPUP | MF_GRAYED | (1 << 8)));
  EXPECT_EQ(GetMenuState(file, 110, MF_BYCOMMAND), static_cast<UINT>(MF_DISABLED));
  EXPECT_EQ(GetMenuState(file, 102, MF_BYCOMMAND), static_cast<UINT>(MF_CHECKED));
  EXPECT_FALSE(LoadMenu(module_, MAKEINTRESOURCE(999)));
  DestroyMenu(menu);
}

// Template bytes: header, then items (flags, id unless a popup, text).
std::vector<BYTE> Template(std::initializer_list<std::vector<BYTE>> items) {
  // The header is two zero words, version and header size, so the first item follows directly.
  std::vector<BYTE> bytes{0, 0, 0, 0};
  for (const auto& item : items) bytes.insert(bytes.end(), item.begin(), item.end());
  return bytes;
}
// Words are written low byte first. A popup item has no id word: its text comes straight after the
// flags, and its children follow it until one with MF_END.
std::vector<BYTE> Item(WORD flags, WORD id, const char* text) {
  std::vector<BYTE> bytes;
  bytes.push_back(LOBYTE(flags));
  bytes.push_back(HIBYTE(flags));
  if ((flags & MF_POPUP) == 0) {
    bytes.push_back(LOBYTE(id));
    bytes.push_back(HIBYTE(id));
  }
  for (const char* c = text; *c != '\0'; ++c) bytes.push_back(static_cast<BYTE>(*c));
  // The closing zero is written even for an empty text, which is then just this one byte.
  bytes.push_back(0);
  return bytes;
}

TEST_F(MenuResourceTest, LoadMenuIndirectReadsATemplateAndRefusesADamagedOne) {
  // MF_END closes the level it stands on. The popup &A lacks it, so the top level goes on after
  // the children; the empty item ends the popup and Two ends the top level. That makes two items
  // on each level.
  auto good = Template({Item(MF_POPUP, 0, "&A"), Item(0, 1, "One"), Item(MF_END, 0, ""),
                        Item(MF_END | MF_GRAYED, 2, "Two")});
  HMENU menu = LoadMenuIndirect(good.data());
  ASSERT_TRUE(menu);
  EXPECT_EQ(GetMenuItemCount(menu), 2);
  EXPECT_EQ(GetMenuItemCount(GetSubMenu(menu, 0)), 2);
  // An old-style separator: id 0 and no text.
  EXPECT_EQ(GetMenuState(GetSubMenu(menu, 0), 1, MF_BYPOSITION), static_cast<UINT>(MF_SEPARATOR));
  // MF_END only shapes the template and does not show in the item's state.
  EXPECT_EQ(GetMenuState(menu, 2, MF_BYCOMMAND), static_cast<UINT>(MF_GRAYED));
  DestroyMenu(menu);

  // Cut anywhere inside, a template makes no menu (and reads nothing past its end).
  auto whole = orv::ResourceBytes(module_, MAKEINTRESOURCE(kMainMenu), RT_MENU);
  ASSERT_FALSE(whole.empty());
  // Tries every shorter length, from no bytes up to one short of the whole. Even the last cut has
  // to fail, so the resource bytes must come without padding after the final item.
  for (std::size_t size = 0; size < whole.size(); ++size) {
    EXPECT_FALSE(orv::user::MenuFromBytes(whole.first(size))) << size;
  }
  EXPECT_TRUE(orv::user::MenuFromBytes(whole));
}

// The window starts without a menu, so the client area can be measured before and after. The outer
// size stays the same: the bar's height comes off the client area and is given back when the menu
// is taken away.
TEST_F(MenuTest, AMenuBarTakesItsHeightFromTheClientAreaAndIsHitAsMenu) {
  Sample menu;
  MenuOwner owner(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, 10, 10, 300, 200);
  RECT before;
  GetClientRect(owner.hwnd(), &before);
  ASSERT_TRUE(SetMenu(owner.hwnd(), menu.bar));
  EXPECT_EQ(GetMenu(owner.hwnd()), menu.bar);
  RECT after;
  GetClientRect(owner.hwnd(), &after);
  EXPECT_EQ(before.bottom - after.bottom, GetSystemMetrics(SM_CYMENU));
  POINT origin{0, 0};
  ClientToScreen(owner.hwnd(), &origin);
  // The client area begins just below the bar, so five pixels above its origin is inside the bar.
  // The hit test takes screen coordinates.
  LRESULT hit = SendMessage(owner.hwnd(), WM_NCHITTEST, 0, MAKELPARAM(origin.x + 10, origin.y - 5));
  EXPECT_EQ(hit, HTMENU);
  // The bar has to be painted before its pixels are read.
  PumpUntilIdle();
  // The bar is white with the frame colour under it.
  EXPECT_EQ(PixelAt(origin.x + 150, origin.y - 5), orv::gdi::ToPixel(RGB(255, 255, 255)));
  EXPECT_EQ(PixelAt(origin.x + 150, origin.y - 1), orv::gdi::ToPixel(RGB(0, 0, 0)));
  // A child window has no menu.
  EXPECT_FALSE(SetMenu(
      CreateWindow("MenuOwner", "", WS_CHILD, 0, 0, 5, 5, owner.hwnd(), HMENU(1), nullptr, nullptr),
      menu.bar));
  ASSERT_TRUE(SetMenu(owner.hwnd(), nullptr));
  GetClientRect(owner.hwnd(), &after);
  EXPECT_EQ(after.bottom, before.bottom);
}

// No separators, so all rows have one height and PopupItemPoint can be used with 3 rows. The
// grayed item in the middle shows what keys do on an item that cannot be chosen. The caller
// destroys the menu.
HMENU ThreeItems() {
  HMENU menu = CreatePopupMenu();
  AppendMenu(menu, MF_STRING, 11, "&Alpha");
  AppendMenu(menu, MF_STRING | MF_GRAYED, 12, "&Beta");
  AppendMenu(menu, MF_STRING, 13, "&Gamma\tF3");
  return menu;
}

// Every case gets its own menu, owner and single step. If the posted input does not end the menu,
// the next idle finds the script empty and sets ran_out.
TEST_F(MenuTest, TrackPopupMenuChoosesByClickKeysAndMnemonicsAndEscapeCancels) {
  struct Case {
    const char* name;
    std::function<void(HWND popup)> step;
    std::vector<WPARAM> commands;
  };
  const Case cases[] = {
      {"click",
       [](HWND popup) {
         // Row 2, counted from 0, is Gamma with command 13.
         POINT p = PopupItemPoint(popup, 2, 3);
         PostClick(p.x, p.y);
       },
       {13}},
      {"keys",
       [](HWND) {
         // Nothing is selected at first, so three Downs go to Alpha, Beta and Gamma, and Enter
         // chooses 13.
         for (WORD key : {VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN}) PostPress(key);
       },
       {13}},
      // Keys walk onto a grayed item, but it cannot be chosen.
      {"grayed",
       [](HWND) {
         // Two Downs reach Beta, where Enter does nothing and the menu stays open. The Escape is
         // needed to end it.
         for (WORD key : {VK_DOWN, VK_DOWN, VK_RETURN, VK_ESCAPE}) PostPress(key);
       },
       {}},
      {"mnemonic", [](HWND) { PostPress('G'); }, {13}},
      {"escape", [](HWND) { PostPress(VK_ESCAPE); }, {}},
      {"click outside", [](HWND) { PostClick(600, 400); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HMENU menu = ThreeItems();
    MenuOwner owner;
    owner.Then(c.step);
    // TRUE also when the menu was cancelled: only WM_COMMAND tells whether something was chosen.
    EXPECT_TRUE(TrackPopupMenu(menu, TPM_LEFTALIGN, 50, 40, 0, owner.hwnd(), nullptr));
    EXPECT_FALSE(owner.ran_out);
    PumpUntilIdle();
    EXPECT_EQ(owner.Of(WM_COMMAND), c.commands);
    EXPECT_EQ(owner.Of(WM_INITMENU), std::vector<WPARAM>{menu.value()});
    EXPECT_EQ(owner.Of(WM_INITMENUPOPUP), std::vector<WPARAM>{menu.value()});
    // The popup window is gone and the capture given back.
    EXPECT_FALSE(FindWindow("#32768", nullptr));
    EXPECT_FALSE(GetCapture());
    DestroyMenu(menu);
  }
}

TEST_F(MenuTest, APopupIsATopmostMenuWindowWhereAskedAndSaysWhatIsSelected) {
  HMENU menu = ThreeItems();
  MenuOwner owner;
  RECT placed{};
  owner.Then([&](HWND popup) {
    char name[16] = "";
    GetClassName(popup, name, sizeof name);
    EXPECT_STREQ(name, "#32768");
    EXPECT_NE(GetWindowLong(popup, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
    // Kept for the second step and for the checks at the end, when the window no longer exists.
    GetWindowRect(popup, &placed);
    // The key is handled after this step returns, so the highlight can only be looked at in the
    // next one.
    PostPress(VK_DOWN);
  });
  owner.Then([&](HWND popup) {
    // The highlighted row is drawn in the highlight colour, the others white.
    POINT first = PopupItemPoint(popup, 0, 3);
    POINT third = PopupItemPoint(popup, 2, 3);
    EXPECT_EQ(PixelAt(placed.right - 4, first.y), orv::gdi::ToPixel(GetSysColor(COLOR_HIGHLIGHT)));
    EXPECT_EQ(PixelAt(placed.right - 4, third.y), orv::gdi::ToPixel(RGB(255, 255, 255)));
    EXPECT_EQ(PixelAt(placed.left, first.y), orv::gdi::ToPixel(RGB(0, 0, 0)));
    PostPress(VK_ESCAPE);
  });
  // With TPM_RIGHTALIGN the x of 300 is the popup's right edge, not its left.
  ASSERT_TRUE(TrackPopupMenu(menu, TPM_RIGHTALIGN, 300, 40, 0, owner.hwnd(), nullptr));
  EXPECT_EQ(placed.right, 300);
  EXPECT_EQ(placed.top, 40);
  auto selects = owner.Of(WM_MENUSELECT);
  ASSERT_GE(selects.size(), 2u);
  EXPECT_EQ(selects.front(), 11);
  // The last one says the menu closed.
  EXPECT_EQ(owner.log.back().message, static_cast<UINT>(WM_MENUSELECT));
  // Flags of 0xFFFF in the low word and no menu in the high word are the sign that the menu was
  // closed.
  EXPECT_EQ(owner.log.back().lParam, MAKELPARAM(0xFFFF, 0));
  DestroyMenu(menu);
}

TEST_F(MenuTest, CascadingPopupsOpenWithRightAndCloseWithLeftAndEscape) {
  Sample menu;
  MenuOwner owner;
  std::vector<int> depth;
  // Counts the open popups by walking the top-level windows and adding 1 for each of the menu
  // class.
  auto popups = [] {
    int n = 0;
    for (HWND w = GetWindow(GetDesktopWindow(), GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
      char name[16] = "";
      GetClassName(w, name, sizeof name);
      n += std::string(name) == "#32768";
    }
    return n;
  };
  // One step for each change of depth, because posted keys act only after the step returns. The
  // fourth step finds the reopened popup.
  owner.Then([&](HWND) {
    depth.push_back(popups());
    PostPress(VK_UP);     // wraps to Recent
    PostPress(VK_RIGHT);  // opens it
  });
  owner.Then([&](HWND) {
    depth.push_back(popups());
    PostPress(VK_LEFT);
  });
  // Recent is still selected after its popup closed, so Right alone opens it again. That is why
  // its WM_INITMENUPOPUP comes twice.
  owner.Then([&](HWND) {
    depth.push_back(popups());
    PostPress(VK_RIGHT);
  });
  // Opening with Right selects the popup's first item, so Enter chooses Last, command 110.
  owner.Then([&](HWND) { PostPress(VK_RETURN); });
  ASSERT_TRUE(TrackPopupMenu(menu.file, 0, 20, 20, 0, owner.hwnd(), nullptr));
  PumpUntilIdle();
  EXPECT_EQ(depth, (std::vector<int>{1, 2, 1}));
  EXPECT_EQ(owner.Of(WM_COMMAND), std::vector<WPARAM>{110});
  EXPECT_EQ(owner.Of(WM_INITMENUPOPUP),
            (std::vector<WPARAM>{menu.file.value(), menu.recent.value(), menu.recent.value()}));
}

TEST_F(MenuTest, TheMenuBarOpensByClickAndByAltAndChoosesFromItsPopups) {
  Sample menu;
  MenuOwner owner(WS_OVERLAPPEDWINDOW | WS_VISIBLE, menu.bar, 10, 10, 300, 200);
  PumpUntilIdle();
  POINT origin{0, 0};
  ClientToScreen(owner.hwnd(), &origin);
  POINT file{static_cast<std::int16_t>(origin.x + 12), static_cast<std::int16_t>(origin.y - 8)};
  owner.Then([&](HWND popup) {
    EXPECT_TRUE(popup);
    RECT rect;
    GetWindowRect(popup, &rect);
    EXPECT_EQ(rect.top, origin.y - 1);  // its top border on the bar's bottom line
    // File has a separator, so its rows are not of one height. Only the x of this point is used;
    // the y is taken from the popup's top, inside the first row.
    POINT open = PopupItemPoint(popup, 0, 1);
    PostClick(open.x, rect.top + 5);
  });
  Click(file.x, file.y);
  PumpUntilIdle();
  EXPECT_EQ(owner.Of(WM_COMMAND), std::vector<WPARAM>{101});
  EXPECT_EQ(owner.Of(WM_INITMENU), std::vector<WPARAM>{menu.bar.value()});

  // Alt alone selects the bar; Down opens File; Escape twice leaves.
  owner.log.clear();
  // The popup is null while only the bar is active, which tells the two states apart in these
  // steps.
  owner.Then([](HWND popup) {
    EXPECT_FALSE(popup);
    PostPress(VK_DOWN);
  });
  owner.Then([](HWND popup) {
    EXPECT_TRUE(popup);
    PostPress(VK_ESCAPE);
  });
  // The first Escape closes just the popup and goes back to the bar; the second leaves the bar.
  owner.Then([](HWND popup) {
    EXPECT_FALSE(popup);
    PostPress(VK_ESCAPE);
  });
  PressKey(VK_MENU);
  PumpUntilIdle();
  // Together these say that the menu went idle exactly as often as there were steps.
  EXPECT_TRUE(owner.script_done());
  EXPECT_FALSE(owner.ran_out);
  EXPECT_TRUE(owner.Of(WM_COMMAND).empty());

  // Alt+E chooses the bar's own command; F10 then Right, Enter too.
  owner.log.clear();
  KeyDown(VK_MENU);
  PressKey('E');
  KeyUp(VK_MENU);
  EXPECT_EQ(owner.Of(WM_COMMAND), std::vector<WPARAM>{300});
  // F10 selects File, Right moves on to Edit and Enter chooses 300. The log was not cleared since
  // Alt+E, so 300 is expected twice.
  owner.Then([](HWND) {
    PostPress(VK_RIGHT);
    PostPress(VK_RETURN);
  });
  PressKey(VK_F10);
  PumpUntilIdle();
  EXPECT_EQ(owner.Of(WM_COMMAND), (std::vector<WPARAM>{300, 300}));
}

}  // namespace
