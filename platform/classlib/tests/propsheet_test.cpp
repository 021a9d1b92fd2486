/*
 * Runs property sheets modally and checks the order of page events, page windows, navigation and
 * results. Because DoModal does not return until the sheet closes, each test queues its steps on a
 * ScriptedOwner first, and the steps act on the open sheet and finally close it. Logged pages and
 * sheets append to one shared list, whose exact contents prove both what was called and what was
 * not.
 */
#include "platform/classlib/propsheet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/classlib/afxwin.h"
#include "platform/kernel/module.h"
#include "platform/testing/headless_session.h"
#include "platform/user/tests/test_controls.h"

namespace {

using orv::testing::HeadlessSessionTest;
using test_controls::PostClick;
using test_controls::PostKey;
using test_controls::PostPress;
using test_controls::ScriptedOwner;

// One list shared by pages and sheets, so that their events keep their order relative to each
// other. It outlives single tests, hence the clearing in SetUp.
std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}

class CLoggedPage : public CPropertyPage {
public:
  CLoggedPage(UINT id, const char* name, UINT caption = 0) : CPropertyPage(id, caption), name_(name) {}
  BOOL OnInitDialog() override {
    Log().push_back(name_ + " init");
    return CPropertyPage::OnInitDialog();
  }
  // Answers TRUE without calling the base; the log records each activation, including a return to
  // a page that already has its window.
  BOOL OnSetActive() override {
    Log().push_back(name_ + " active");
    return TRUE;
  }
  // Records the call and does not pass it on, so a page's own OK button leaves the sheet open.
  void OnOK() override { Log().push_back(name_ + " OnOK"); }

private:
  std::string name_;
};

class CLoggedSheet : public CPropertySheet {
public:
  using CPropertySheet::CPropertySheet;
  // Chooses how OnOK ends the sheet: through the base class, or by destroying the window directly.
  bool own_ok = false;

protected:
  void OnOK() override {
    Log().push_back("sheet OnOK");
    if (own_ok) {
      // Leaves out the base OnOK altogether; DoModal must still return IDOK in this case.
      DestroyWindow();
    } else {
      CPropertySheet::OnOK();
    }
  }
};

class PropertySheetTest : public HeadlessSessionTest {
protected:
  void SetUp() override {
    HeadlessSessionTest::SetUp();
    home_.InstallModule("CLASSDLG.DLL");
    module_ = LoadLibrary("CLASSDLG.DLL");
    // Values below 32 are load errors; stopping here keeps the tests from running without their
    // templates.
    ASSERT_GE(module_.value(), 32);
    AfxSetResourceHandle(module_);
    Log().clear();
  }
  void TearDown() override {
    AfxSetResourceHandle(HINSTANCE());
    FreeLibrary(module_);
    HeadlessSessionTest::TearDown();
  }
  // The sheet's client point in screen coordinates.
  static POINT OnScreen(HWND sheet, POINT client) {
    // The parameter is a copy, so converting it in place leaves the caller's point alone.
    ClientToScreen(sheet, &client);
    return client;
  }
  HINSTANCE module_;
};

TEST_F(PropertySheetTest, PagesAreMadeOnFirstActivationAndTheSheetFitsTheLargest) {
  ScriptedOwner owner;
  // The last argument is the index of the page to open first, so the sheet starts on the second
  // page.
  CLoggedSheet sheet("Sheet", CWnd::FromHandle(owner.hwnd()), 1);
  // The third page passes a string id for its caption, while the first leaves it at 0 and is
  // expected to show "First".
  CLoggedPage first(120, "first"), second(121, "second"), third(122, "third", 1220);
  sheet.AddPage(&first);
  sheet.AddPage(&second);
  sheet.AddPage(&third);
  EXPECT_EQ(std::string(first.GetCaption()), "First");
  EXPECT_EQ(std::string(third.GetCaption()), "From a string");
  owner.Then([&](HWND hwnd) {
    EXPECT_EQ(hwnd, sheet.m_hWnd);
    EXPECT_EQ(Log(), (std::vector<std::string>{"second init", "second active"}));
    // Adding a page makes no window. Only the starting page has one at this point.
    EXPECT_FALSE(first.m_hWnd);
    EXPECT_TRUE(second.m_hWnd);
    EXPECT_EQ(sheet.GetActivePage(), &second);
    // The four buttons, and the page area as large as the largest template.
    for (int id : {static_cast<int>(IDOK), static_cast<int>(IDCANCEL), static_cast<int>(ID_APPLY_NOW), static_cast<int>(ID_HELP)}) {
      EXPECT_TRUE(GetDlgItem(hwnd, id)) << id;
    }
    RECT page{};
    GetClientRect(second.m_hWnd, &page);
    // The second page fills the page area exactly, so its client size serves as the expected size.
    EXPECT_EQ(CRect(sheet.GetPageRect()).Size(), CSize(page.right, page.bottom));
    EXPECT_EQ(GetParent(second.m_hWnd), hwnd);
    // As a child inside the sheet, the page must not carry a caption of its own.
    EXPECT_EQ(GetWindowLong(second.m_hWnd, GWL_STYLE) & WS_CAPTION, 0);
    // Turning to the first page makes it; turning back makes nothing new.
    EXPECT_TRUE(sheet.SetActivePage(0));
    EXPECT_TRUE(sheet.SetActivePage(1));
    // There are three pages, so index 7 is refused and the second page stays active.
    EXPECT_FALSE(sheet.SetActivePage(7));
    EXPECT_TRUE(IsWindowVisible(second.m_hWnd));
    EXPECT_FALSE(IsWindowVisible(first.m_hWnd));
    // Posted, not sent, so the step returns before the sheet acts on the cancel and closes.
    PostMessage(hwnd, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(sheet.DoModal(), IDCANCEL);
  // "second init" appears once although the page was activated twice, and the refused index left
  // no entry.
  EXPECT_EQ(Log(), (std::vector<std::string>{"second init", "second active", "first init", "first active",
                                             "second active"}));
  EXPECT_FALSE(sheet.m_hWnd);
  EXPECT_FALSE(first.m_hWnd);
  // A modal sheet disables its owner while open; it must be usable again afterwards.
  EXPECT_TRUE(IsWindowEnabled(owner.hwnd()));
}

TEST_F(PropertySheetTest, OkFromTheSheetAndFromAPagesOwnButton) {
  // Both ways of closing must give the same result and the same log.
  for (bool own_ok : {false, true}) {
    SCOPED_TRACE(own_ok);
    Log().clear();
    ScriptedOwner owner;
    CLoggedSheet sheet("Sheet", CWnd::FromHandle(owner.hwnd()));
    sheet.own_ok = own_ok;
    CLoggedPage first(120, "first"), second(121, "second");
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    owner.Then([&](HWND) { sheet.SetActivePage(1); });
    // The page's own IDOK child reaches the page, not the sheet.
    owner.Then([&](HWND) { test_controls::PostClickOn(GetDlgItem(second.m_hWnd, IDOK)); });
    owner.Then([&](HWND hwnd) {
      // Reaching this step at all shows that the page's OK did not close the sheet.
      EXPECT_EQ(Log().back(), "second OnOK");
      test_controls::PostClickOn(GetDlgItem(hwnd, IDOK));
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    // The default OnOK never calls the pages' OnOK.
    EXPECT_EQ(Log(), (std::vector<std::string>{"first init", "first active", "second init", "second active",
                                               "second OnOK", "sheet OnOK"}));
  }
}

TEST_F(PropertySheetTest, TabsTurnByMouseAndByKeysAndEscapeCancels) {
  ScriptedOwner owner;
  CLoggedSheet sheet("Sheet", CWnd::FromHandle(owner.hwnd()));
  CLoggedPage first(120, "first"), second(121, "second"), third(122, "third", 1220);
  for (CPropertyPage* page : {static_cast<CPropertyPage*>(&first), static_cast<CPropertyPage*>(&second),
                              static_cast<CPropertyPage*>(&third)}) {
    sheet.AddPage(page);
  }
  owner.Then([&](HWND hwnd) {
    // Tab indices count from 0, so 2 is the third page.
    const CRect tab = sheet.GetTabRect(2);
    const POINT at = OnScreen(hwnd, tab.CenterPoint());
    PostClick(at.x, at.y);
  });
  owner.Then([&](HWND) {
    EXPECT_EQ(sheet.GetActivePage(), &third);
    // Control is held around the Tab press. From the last page, moving forward wraps round to the
    // first.
    PostKey(VK_CONTROL, true);
    PostPress(VK_TAB);
    PostKey(VK_CONTROL, false);
  });
  owner.Then([&](HWND) {
    EXPECT_EQ(sheet.GetActivePage(), &first);
    PostKey(VK_CONTROL, true);
    // With Shift added the direction reverses, and from the first page it wraps back to the third.
    PostKey(VK_SHIFT, true);
    PostPress(VK_TAB);
    PostKey(VK_SHIFT, false);
    PostKey(VK_CONTROL, false);
  });
  owner.Then([&](HWND) {
    EXPECT_EQ(sheet.GetActivePage(), &third);
    PostPress(VK_ESCAPE);
  });
  EXPECT_EQ(sheet.DoModal(), IDCANCEL);
  EXPECT_FALSE(sheet.m_hWnd);
}

TEST_F(PropertySheetTest, RemovingPagesTakesTheirWindows) {
  ScriptedOwner owner;
  CLoggedSheet sheet("Sheet", CWnd::FromHandle(owner.hwnd()));
  CLoggedPage first(120, "first"), second(121, "second");
  sheet.AddPage(&first);
  sheet.AddPage(&second);
  owner.Then([&](HWND hwnd) {
    sheet.RemovePage(&first);
    EXPECT_FALSE(first.m_hWnd);
    EXPECT_EQ(sheet.GetPageCount(), 1);
    // Removing the active page moves activation to the one left, which gets its window only now.
    EXPECT_EQ(sheet.GetActivePage(), &second);
    EXPECT_TRUE(second.m_hWnd);
    // The index form of the call; the remaining page moved to position 0 when the first was
    // removed.
    sheet.RemovePage(0);
    EXPECT_EQ(sheet.GetPageCount(), 0);
    EXPECT_EQ(sheet.GetActivePage(), nullptr);
    PostMessage(hwnd, WM_CLOSE, 0, 0);
  });
  EXPECT_EQ(sheet.DoModal(), IDCANCEL);
  // A sheet without pages does not open.
  CPropertySheet empty("Empty");
  // -1 tells failure to open apart from IDOK and IDCANCEL, which come from a sheet that ran.
  EXPECT_EQ(empty.DoModal(), -1);
}

}  // namespace
