/*
 * Creates control wrappers under a real parent window, or binds them to the controls of a dialog,
 * and checks them through the window system. The fixture loads the module with the dialog template
 * and opens the parent; teardown undoes this in reverse. Small subclasses count or record the
 * callbacks that reach them, which shows that messages sent to a parent arrive at the right
 * wrapper. A wrapper made by Create or bound by subclassing is tied permanently to its window,
 * while a bare window gets one for a single call.
 */
#include "platform/classlib/ctrl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/classlib/afxwin.h"
#include "platform/kernel/lstr.h"
#include "platform/kernel/module.h"
#include "platform/testing/headless_session.h"

namespace {

using orv::testing::HeadlessSessionTest;

constexpr UINT kControls = 101;
// These numbers must match the control ids in the dialog template, or the binding by id fails.
constexpr int kOwnerList = 301, kOwnerCombo = 302, kBar = 303, kOwnerButton = 304;

// A parent for controls made with Create; it records the scroll messages it maps.
class CParentWnd : public CWnd {
public:
  std::vector<std::string> scrolls;

protected:
  // Each call becomes "code position id scroll-position", with "none" and -1 when no bar came with
  // the message. The bar is turned into text at once because its wrapper may not outlast the call.
  afx_msg void OnVScroll(UINT code, UINT pos, CScrollBar* bar) {
    scrolls.push_back(std::to_string(code) + " " + std::to_string(pos) + " " +
                      (bar == nullptr ? "none" : std::to_string(bar->GetDlgCtrlID())) + " " +
                      std::to_string(bar != nullptr ? bar->GetScrollPos() : -1));
  }
  DECLARE_MESSAGE_MAP()
};

// clang-format off
BEGIN_MESSAGE_MAP(CParentWnd, CWnd)
  ON_WM_VSCROLL()
END_MESSAGE_MAP()
// clang-format on

class CountingList : public CListBox {
public:
  int drawn = 0;
  void DrawItem(LPDRAWITEMSTRUCT item) override {
    ++drawn;
    // Items are drawn by index, so the last value tells how far the drawing got.
    last_item = static_cast<int>(item->itemID);
  }
  int last_item = -1;
};

class MeasuringCombo : public CComboBox {
public:
  int measured = 0;
  void MeasureItem(LPMEASUREITEMSTRUCT item) override {
    ++measured;
    // An unusual height lets the test see that this answer reached the control.
    item->itemHeight = 21;
  }
};

class FaceButton : public CButton {
public:
  int drawn = 0;
  // Counting is enough here; nothing is painted.
  void DrawItem(LPDRAWITEMSTRUCT) override { ++drawn; }
};

class CtrlTest : public HeadlessSessionTest {
protected:
  void SetUp() override {
    HeadlessSessionTest::SetUp();
    home_.InstallModule("CLASSDLG.DLL");
    module_ = LoadLibrary("CLASSDLG.DLL");
    // LoadLibrary reports failure with a value below 32, so going on would use an error code as a
    // module.
    ASSERT_GE(module_.value(), 32);
    // Dialog templates are looked up in this module, so it must be set before a test creates a
    // dialog.
    AfxSetResourceHandle(module_);
    // A class brush may be given as a system colour index plus one, which keeps index 0 apart from
    // a null brush.
    ASSERT_TRUE(parent_.CreateEx(0, AfxRegisterWndClass(0, HCURSOR(), HBRUSH(COLOR_WINDOW + 1)),
                                 "Parent", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, HWND(), HMENU()));
  }
  void TearDown() override {
    parent_.DestroyWindow();
    // The resource handle is cleared before the module is freed, so that it doesn't point at an
    // unloaded one.
    AfxSetResourceHandle(HINSTANCE());
    FreeLibrary(module_);
    HeadlessSessionTest::TearDown();
  }

  HINSTANCE module_;
  CParentWnd parent_;
};

TEST_F(CtrlTest, CreateMakesTheControlOfEachClass) {
  CStatic label;
  CButton button;
  CEdit edit;
  CListBox list;
  CComboBox combo;
  CScrollBar bar;
  ASSERT_TRUE(label.Create("Label", WS_VISIBLE, CRect(0, 0, 60, 16), &parent_));
  ASSERT_TRUE(
      button.Create("Check", WS_VISIBLE | BS_AUTOCHECKBOX, CRect(0, 20, 60, 36), &parent_, 2));
  ASSERT_TRUE(edit.Create(WS_VISIBLE | WS_BORDER, CRect(0, 40, 100, 60), &parent_, 3));
  ASSERT_TRUE(list.Create(WS_VISIBLE | LBS_SORT, CRect(0, 70, 100, 150), &parent_, 4));
  ASSERT_TRUE(combo.Create(WS_VISIBLE | CBS_DROPDOWNLIST, CRect(110, 0, 200, 100), &parent_, 5));
  ASSERT_TRUE(bar.Create(WS_VISIBLE | SBS_VERT, CRect(210, 0, 226, 100), &parent_, 6));
  // The first pair spells out its type so that the braced list can be deduced and the different
  // wrappers are held as CWnd pointers.
  for (auto [wnd, name] : {std::pair<CWnd*, const char*>{&label, "Static"},
                           {&button, "Button"},
                           {&edit, "Edit"},
                           {&list, "ListBox"},
                           {&combo, "ComboBox"},
                           {&bar, "ScrollBar"}}) {
    char class_name[16] = "";
    GetClassName(wnd->m_hWnd, class_name, sizeof class_name);
    EXPECT_EQ(lstrcmpi(class_name, name), 0) << name;
    // The lookup must give back the very object that called Create, not a temporary wrapper for
    // the same window.
    EXPECT_EQ(CWnd::FromHandlePermanent(wnd->m_hWnd), wnd);
    EXPECT_EQ(wnd->GetParent(), &parent_);
  }
  EXPECT_EQ(button.GetDlgCtrlID(), 2);
  // The label was created without an id and gets 0xFFFF, the 16-bit form of -1.
  EXPECT_EQ(label.GetDlgCtrlID(), 0xFFFF);
}

TEST_F(CtrlTest, TheWrappersSpeakTheControlMessages) {
  CButton button;
  CEdit edit;
  CListBox list;
  CComboBox combo;
  ASSERT_TRUE(
      button.Create("Check", WS_VISIBLE | BS_AUTOCHECKBOX, CRect(0, 0, 60, 16), &parent_, 2));
  ASSERT_TRUE(edit.Create(WS_VISIBLE | DWORD{ES_MULTILINE}, CRect(0, 20, 150, 80), &parent_, 3));
  ASSERT_TRUE(list.Create(WS_VISIBLE | LBS_SORT, CRect(0, 90, 100, 200), &parent_, 4));
  ASSERT_TRUE(
      combo.Create(WS_VISIBLE | CBS_DROPDOWNLIST | CBS_SORT, CRect(160, 0, 260, 100), &parent_, 5));

  button.SetCheck(1);
  EXPECT_EQ(button.GetCheck(), 1);
  EXPECT_EQ(button.GetButtonStyle() & BS_TYPEMASK, BS_AUTOCHECKBOX);

  edit.SetWindowText("first\r\nsecond");
  EXPECT_EQ(edit.GetLineCount(), 2);
  EXPECT_EQ(edit.LineIndex(1), 7);
  EXPECT_EQ(edit.LineLength(7), 6);
  char line[16] = {};
  int copied = edit.GetLine(1, line, sizeof line);
  // The copied line isn't relied on to end in a terminator, so the returned count sets its length.
  EXPECT_EQ(std::string(line, static_cast<std::size_t>(copied)), "second");
  edit.SetSel(0, 5);
  int start = -1, end = -1;
  edit.GetSel(start, end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 5);
  edit.ReplaceSel("1st");
  CString text;
  edit.GetWindowText(text);
  EXPECT_EQ(text, "1st\r\nsecond");
  EXPECT_TRUE(edit.CanUndo());
  edit.SetModify(FALSE);
  EXPECT_FALSE(edit.GetModify());

  int pointer_target = 7;
  // Sorting ignores case and gives Apple, fig, pear, so the indexes below differ from the order of
  // adding.
  for (LPCSTR item : {"pear", "Apple", "fig"}) list.AddString(item);
  EXPECT_EQ(list.GetCount(), 3);
  list.GetText(0, text);
  EXPECT_EQ(text, "Apple");
  // FindString accepts a prefix in either case, and -1 searches from the top. The exact search
  // refuses "fi" because the item is "fig".
  EXPECT_EQ(list.FindString(-1, "PE"), 2);
  EXPECT_EQ(list.FindStringExact(-1, "fi"), LB_ERR);
  EXPECT_EQ(list.SelectString(-1, "f"), 1);
  EXPECT_EQ(list.GetCurSel(), 1);
  list.SetItemDataPtr(2, &pointer_target);
  EXPECT_EQ(list.GetItemDataPtr(2), &pointer_target);
  // The result is the number of items left, not the index removed.
  EXPECT_EQ(list.DeleteString(0), 2);
  list.SetCurSel(-1);
  EXPECT_EQ(list.GetCurSel(), LB_ERR);

  for (LPCSTR item : {"beta", "Alpha"}) combo.AddString(item);
  combo.GetLBText(0, text);
  EXPECT_EQ(text, "Alpha");
  EXPECT_EQ(combo.GetLBTextLen(1), 4);
  combo.SetItemData(1, 0x12345678u);
  EXPECT_EQ(combo.GetItemData(1), 0x12345678u);
  EXPECT_EQ(combo.SelectString(-1, "BE"), 1);
  EXPECT_EQ(combo.GetCurSel(), 1);
  combo.ResetContent();
  EXPECT_EQ(combo.GetCount(), 0);
}

TEST_F(CtrlTest, ScrollMessagesNameTheirBar) {
  CScrollBar bound;
  ASSERT_TRUE(bound.Create(WS_VISIBLE | SBS_VERT, CRect(0, 0, 16, 100), &parent_, 7));
  bound.SetScrollRange(0, 50, FALSE);
  bound.SetScrollPos(20, FALSE);
  int low = -1, high = -1;
  bound.GetScrollRange(&low, &high);
  EXPECT_EQ(high, 50);
  EXPECT_EQ(bound.GetScrollPos(), 20);
  // This bar is made without a wrapper, so the parent's handler can name it only if one is
  // supplied for the message.
  HWND unbound = CreateWindow("SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_VERT, 20, 0, 16, 100,
                              parent_.m_hWnd, HMENU(8), nullptr, nullptr);
  SetScrollRange(unbound, SB_CTL, 0, 9, FALSE);
  SetScrollPos(unbound, SB_CTL, 4, FALSE);

  parent_.SendMessage(WM_VSCROLL, SB_LINEDOWN, MAKELPARAM(0, bound.m_hWnd.value()));
  parent_.SendMessage(WM_VSCROLL, SB_THUMBPOSITION, MAKELPARAM(3, unbound.value()));
  parent_.SendMessage(WM_VSCROLL, SB_LINEUP, 0);
  // The second entry reads: code 4, message position 3, control 8, bar position 4. The message
  // carries 3, but the bar still stands at 4 because nothing moved it.
  EXPECT_EQ(parent_.scrolls, (std::vector<std::string>{"1 0 7 20", "4 3 8 4", "0 0 none -1"}));
  // A wrapper was lent for the call only.
  EXPECT_EQ(CWnd::FromHandlePermanent(unbound), nullptr);
}

TEST_F(CtrlTest, OwnerDrawnControlsBoundInADialogDrawThemselves) {
  CDialog dialog;
  ASSERT_TRUE(dialog.Create(kControls));
  CountingList list;
  MeasuringCombo combo;
  FaceButton button;
  // The controls are bound before items are added, so that requests to measure or draw them find a
  // wrapper.
  ASSERT_TRUE(list.SubclassDlgItem(kOwnerList, &dialog));
  ASSERT_TRUE(combo.SubclassDlgItem(kOwnerCombo, &dialog));
  ASSERT_TRUE(button.SubclassDlgItem(kOwnerButton, &dialog));
  list.AddString("one");
  list.AddString("two");
  combo.AddString("red");
  EXPECT_EQ(combo.measured, 1);
  EXPECT_EQ(combo.GetItemHeight(0), 21);
  dialog.ShowWindow(SW_SHOW);
  PumpUntilIdle();
  // Windows may be painted more than once, so the counts are lower limits.
  EXPECT_GE(list.drawn, 2);
  EXPECT_EQ(list.last_item, 1);
  EXPECT_GE(button.drawn, 1);
  // A record about a control nobody bound is left alone.
  DRAWITEMSTRUCT record{};
  record.CtlType = ODT_BUTTON;
  // The bar exists in the dialog but has no wrapper, so the record must be reported as not
  // handled.
  record.hwndItem = GetDlgItem(dialog.m_hWnd, kBar);
  LRESULT result = 0;
  EXPECT_FALSE(orv::classlib::ReflectOwnerDraw(dialog.m_hWnd, WM_DRAWITEM, 0,
                                               reinterpret_cast<LPARAM>(&record), &result));
  // The wrappers were declared after the dialog and would be destroyed before it, so the window is
  // closed while they still exist.
  dialog.DestroyWindow();
}

}  // namespace
