#include <gtest/gtest.h>

#include <vector>

#include "platform/kernel/module.h"
#include "platform/testing/headless_session.h"
#include "platform/user/tests/test_controls.h"

namespace {

using namespace test_controls;
using orv::testing::HeadlessSessionTest;

constexpr WORD kForm = 100;
constexpr int kName = 10, kEdit = 11, kRed = 20, kGreen = 21, kBlue = 22, kApply = 12;

std::vector<int> g_commands;

BOOL CALLBACK Proc(HWND, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_COMMAND) {
    g_commands.push_back(static_cast<int>(wParam));
    return TRUE;
  }
  return message == WM_INITDIALOG ? TRUE : FALSE;
}

// The keyboard of a modeless dialog, fed straight to IsDialogMessage.
class DialogMessageTest : public HeadlessSessionTest {
protected:
  void SetUp() override {
    HeadlessSessionTest::SetUp();
    g_commands.clear();
    home_.InstallModule("DLGTEST.DLL");
    module_ = LoadLibrary("DLGTEST.DLL");
    ASSERT_GE(module_.value(), 32);
    Register();
    dialog_ = CreateDialog(module_, MAKEINTRESOURCE(kForm), nullptr, Proc);
    ASSERT_TRUE(dialog_);
    ShowWindow(dialog_, SW_SHOW);
  }
  void TearDown() override {
    DestroyWindow(dialog_);
    FreeLibrary(module_);
    HeadlessSessionTest::TearDown();
  }
  // A message as the focused control would retrieve it.
  BOOL Send(UINT message, WPARAM wParam) {
    MSG msg{GetFocus(), message, wParam, 0, 0, {}};
    return IsDialogMessage(dialog_, &msg);
  }
  BOOL Key(WORD virtual_key) { return Send(WM_KEYDOWN, virtual_key); }
  int FocusId() const { return GetFocus() ? GetDlgCtrlID(GetFocus()) : 0; }
  HWND Item(int id) const { return GetDlgItem(dialog_, id); }
  std::vector<UINT> Checks() const {
    std::vector<UINT> out;
    for (int id : {kRed, kGreen, kBlue}) out.push_back(IsDlgButtonChecked(dialog_, id));
    return out;
  }

  HINSTANCE module_;
  HWND dialog_;
};

TEST_F(DialogMessageTest, ArrowsWalkTheGroupAndChooseItsRadioButtons) {
  SetFocus(Item(kRed));
  struct Step {
    WORD key;
    int focus;
  };
  for (Step step : {Step{VK_DOWN, kGreen}, Step{VK_DOWN, kBlue}, Step{VK_DOWN, kRed},
                    Step{VK_UP, kBlue}, Step{VK_LEFT, kGreen}, Step{VK_RIGHT, kBlue}}) {
    EXPECT_TRUE(Key(step.key));
    EXPECT_EQ(FocusId(), step.focus) << step.key;
    std::vector<UINT> expected{0, 0, 0};
    expected[static_cast<std::size_t>(step.focus - kRed)] = 1;
    EXPECT_EQ(Checks(), expected);
  }
  // The push buttons are a group of their own: arrows stay inside it.
  SetFocus(Item(IDCANCEL));
  Key(VK_RIGHT);
  EXPECT_EQ(FocusId(), kApply);
  Key(VK_RIGHT);
  EXPECT_EQ(FocusId(), IDOK);
  // A control that wants the arrows keeps them.
  SetFocus(Item(kEdit));
  Key(VK_DOWN);
  EXPECT_EQ(FocusId(), kEdit);
}

TEST_F(DialogMessageTest, TabSkipsControlsThatCannotTakeTheFocus) {
  SetFocus(Item(kEdit));
  EnableWindow(Item(kRed), FALSE);
  ShowWindow(Item(IDOK), SW_HIDE);
  Key(VK_TAB);
  EXPECT_EQ(FocusId(), IDCANCEL);
  Key(VK_TAB);
  EXPECT_EQ(FocusId(), kApply);
  Key(VK_TAB);  // round to the start
  EXPECT_EQ(FocusId(), kEdit);
  // A control that asks for Tab gets it.
  settings().edit_wants_tab = true;
  Key(VK_TAB);
  EXPECT_EQ(FocusId(), kEdit);
}

TEST_F(DialogMessageTest, MnemonicsMoveToOrPressTheirControl) {
  SetFocus(Item(kRed));
  // A static's letter leads to the control after it.
  EXPECT_TRUE(Send(WM_SYSCHAR, 'n'));
  EXPECT_EQ(FocusId(), kEdit);
  // In a control that takes characters, a plain letter is typed, not a mnemonic.
  EXPECT_TRUE(Send(WM_CHAR, 'g'));
  EXPECT_EQ(FocusId(), kEdit);
  char text[16] = "";
  GetDlgItemText(dialog_, kEdit, text, sizeof text);
  EXPECT_STREQ(text, "g");
  // Alt with a letter reaches the button from anywhere: a radio button is focused and chosen.
  EXPECT_TRUE(Send(WM_SYSCHAR, 'G'));
  EXPECT_EQ(FocusId(), kGreen);
  EXPECT_EQ(Checks(), (std::vector<UINT>{0, 1, 0}));
  // From a button a plain letter is enough; a push button is pressed where the focus is.
  EXPECT_TRUE(Send(WM_CHAR, 'b'));
  EXPECT_EQ(FocusId(), kBlue);
  EXPECT_TRUE(Send(WM_CHAR, 'a'));
  EXPECT_EQ(FocusId(), kBlue);
  EXPECT_EQ(g_commands.back(), kApply);
  // A letter nobody has changes nothing.
  std::size_t commands = g_commands.size();
  Send(WM_CHAR, 'z');
  EXPECT_EQ(FocusId(), kBlue);
  EXPECT_EQ(g_commands.size(), commands);
  (void)kName;
}

TEST_F(DialogMessageTest, EnterAndEscapePressTheirButtonsUnlessDisabled) {
  struct Case {
    int focus;
    WORD key;
    int command;  // 0: none
    int disabled = 0;
  };
  const Case cases[] = {
      {kEdit, VK_RETURN, IDOK},         // the template's default button
      {IDCANCEL, VK_RETURN, IDCANCEL},  // a focused push button is the default one
      {kRed, VK_RETURN, IDOK},         {kEdit, VK_ESCAPE, IDCANCEL},
      {kEdit, VK_ESCAPE, 0, IDCANCEL}, {kEdit, VK_RETURN, 0, IDOK},
  };
  for (const Case& c : cases) {
    g_commands.clear();
    if (c.disabled != 0) EnableWindow(Item(c.disabled), FALSE);
    SetFocus(Item(c.focus));
    EXPECT_TRUE(Key(c.key));
    EXPECT_EQ(g_commands, c.command != 0 ? std::vector<int>{c.command} : std::vector<int>{})
        << c.focus << " " << c.key;
    if (c.disabled != 0) EnableWindow(Item(c.disabled), TRUE);
  }
}

TEST_F(DialogMessageTest, MessagesOfOtherWindowsAreNotTheDialogs) {
  ScriptedOwner other;
  MSG msg{other.hwnd(), WM_KEYDOWN, VK_TAB, 0, 0, {}};
  EXPECT_FALSE(IsDialogMessage(dialog_, &msg));
  EXPECT_FALSE(IsDialogMessage(dialog_, nullptr));
  // Anything else for the dialog is delivered and counted as handled.
  MSG paint{dialog_, WM_NULL, 0, 0, 0, {}};
  EXPECT_TRUE(IsDialogMessage(dialog_, &paint));
}

TEST_F(DialogMessageTest, NextDlgCtlMovesForwardBackwardOrToAControl) {
  SetFocus(Item(kEdit));
  SendMessage(dialog_, WM_NEXTDLGCTL, 0, 0);
  EXPECT_EQ(FocusId(), kRed);
  SendMessage(dialog_, WM_NEXTDLGCTL, 1, 0);
  EXPECT_EQ(FocusId(), kEdit);
  SendMessage(dialog_, WM_NEXTDLGCTL, Item(kApply).value(), TRUE);
  EXPECT_EQ(FocusId(), kApply);
  EXPECT_EQ(GetNextDlgTabItem(dialog_, Item(kEdit), TRUE), Item(kApply));
  EXPECT_EQ(GetNextDlgGroupItem(dialog_, Item(kRed), TRUE), Item(kBlue));
}

}  // namespace
