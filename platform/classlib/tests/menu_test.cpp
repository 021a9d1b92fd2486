/*
 * Exercises CMenu in two ways: reading and changing a menu loaded from the CLASSDLG library, and
 * tracking who destroys a menu the object made. The fixture loads that library and makes it the
 * resource source before each test, then undoes both afterwards.
 */
#include "platform/classlib/menu.h"

#include <gtest/gtest.h>

#include "platform/classlib/afxwin.h"
#include "platform/kernel/module.h"
#include "platform/testing/headless_session.h"

namespace {

using orv::testing::HeadlessSessionTest;

constexpr UINT kMainMenu = 200;
constexpr UINT kOpen = 101, kExit = 102, kHelp = 900;

class MenuTest : public HeadlessSessionTest {
protected:
  void SetUp() override {
    HeadlessSessionTest::SetUp();
    home_.InstallModule("CLASSDLG.DLL");
    module_ = LoadLibrary("CLASSDLG.DLL");
    // LoadLibrary reports failure as a value below 32, so a non-null handle alone would prove
    // nothing.
    ASSERT_GE(module_.value(), 32);
    AfxSetResourceHandle(module_);
  }
  void TearDown() override {
    CMenu::DeleteTempMap();
    // The resource handle is reset before the library is freed, so it does not go on naming an
    // unloaded module.
    AfxSetResourceHandle(HINSTANCE());
    FreeLibrary(module_);
    HeadlessSessionTest::TearDown();
  }
  HINSTANCE module_;
};

TEST_F(MenuTest, ALoadedMenuIsReadThroughItsPopups) {
  CMenu menu;
  ASSERT_TRUE(menu.LoadMenu(kMainMenu));
  EXPECT_EQ(menu.GetMenuItemCount(), 2u);
  EXPECT_EQ(menu.GetMenuItemID(1), kHelp);
  CString text;
  menu.GetMenuString(0, text, MF_BYPOSITION);
  EXPECT_EQ(text, "&File");
  CMenu* file = menu.GetSubMenu(0);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->GetMenuItemCount(), 3u);
  EXPECT_EQ(file->GetMenuItemID(2), kExit);
  // Items are found by command through the popups.
  EXPECT_GT(menu.GetMenuString(kOpen, text, MF_BYCOMMAND), 0);
  EXPECT_EQ(text, "&Open...");
  // CheckMenuItem returns the state before the call, so the next line sees the check mark set
  // here.
  EXPECT_EQ(menu.CheckMenuItem(kOpen, MF_CHECKED), static_cast<UINT>(MF_UNCHECKED));
  EXPECT_EQ(menu.CheckMenuItem(kOpen, MF_UNCHECKED), static_cast<UINT>(MF_CHECKED));
  EXPECT_EQ(menu.EnableMenuItem(kExit, MF_GRAYED), static_cast<UINT>(MF_ENABLED));
  EXPECT_EQ(file->GetMenuState(kExit, MF_BYCOMMAND) & MF_GRAYED, static_cast<UINT>(MF_GRAYED));
  EXPECT_FALSE(CMenu().LoadMenu(999u));
}

TEST_F(MenuTest, TheObjectOwnsItsMenuUntilDetached) {
  HMENU kept;
  HMENU destroyed;
  {
    CMenu popup;
    ASSERT_TRUE(popup.CreatePopupMenu());
    // The object already holds a menu, so a second creation is refused and the first handle is
    // kept.
    EXPECT_FALSE(popup.CreatePopupMenu());
    EXPECT_TRUE(popup.AppendMenu(MF_STRING, 1, "One"));
    EXPECT_TRUE(popup.AppendMenu(MF_SEPARATOR));
    EXPECT_TRUE(popup.InsertMenu(0, MF_BYPOSITION | MF_STRING, 2, "Two"));
    EXPECT_EQ(popup.GetMenuItemID(0), 2u);
    EXPECT_TRUE(popup.ModifyMenu(2, MF_BYCOMMAND | MF_STRING, 3, "Three"));
    EXPECT_TRUE(popup.DeleteMenu(1, MF_BYPOSITION));
    // By command: 1 and a separator are appended, 2 goes in front, 2 becomes 3, and position 1
    // (item 1) is deleted. Item 3 and the separator remain.
    EXPECT_EQ(popup.GetMenuItemCount(), 2u);
    destroyed = popup.m_hMenu;

    CMenu bar;
    ASSERT_TRUE(bar.CreateMenu());
    kept = bar.Detach();
    EXPECT_FALSE(bar.m_hMenu);
  }
  // The popup went with its object at the end of the scope; the detached bar did not.
  EXPECT_FALSE(IsMenu(destroyed));
  EXPECT_TRUE(IsMenu(kept));
  // A wrapper does not own the menu it names.
  CMenu::FromHandle(kept);
  CMenu::DeleteTempMap();
  EXPECT_TRUE(IsMenu(kept));
  DestroyMenu(kept);
}

}  // namespace
