/*
 * Runs dialogs from a resource module through data exchange, validation, message maps, focus and
 * colours. CExchangeDlg ties controls to members in DoDataExchange, which loads them when the
 * dialog starts and saves them on OK or UpdateData(TRUE). DoModal does not return until the dialog
 * ends, so modal tests first queue steps on a ScriptedOwner; a step receives the dialog's handle,
 * checks or edits controls and posts keys that move the dialog on. Modeless tests call Create and
 * drive the dialog directly. SetUp must load the module and make it the resource source before a
 * dialog is built.
 */
#include "platform/classlib/dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/classlib/afxwin.h"
#include "platform/kernel/module.h"
#include "platform/testing/headless_session.h"
#include "platform/user/tests/test_controls.h"

namespace {

using orv::testing::HeadlessSessionTest;
using test_controls::PostPress;
using test_controls::ScriptedOwner;

// The ids have to agree with the templates in CLASSDLG.DLL.
constexpr UINT kExchange = 100;
constexpr UINT kControls = 101;
constexpr int kName = 201, kInt = 202, kUint = 203, kLong = 211, kDword = 212, kCheck = 204;
// The three radio ids must stay consecutive, because CheckRadioButton clears the whole range from
// kOne to kThree.
constexpr int kOne = 205, kTwo = 206, kThree = 207, kList = 208, kDropList = 209, kDropDown = 210;

// The buffer starts empty, so a control that gives no text reads as an empty string. Text beyond
// 127 characters is cut.
std::string TextOf(HWND dialog, int id) {
  char text[128] = "";
  GetDlgItemText(dialog, id, text, sizeof text);
  return text;
}

// Answers 0 when nothing has the focus, which matches none of the control ids.
int FocusId() { return GetFocus() ? GetDlgCtrlID(GetFocus()) : 0; }

// Every kind of exchange, with a few validations, and a log of what the dialog saw.
class CExchangeDlg : public CDialog {
public:
  explicit CExchangeDlg(CWnd* parent = nullptr) : CDialog(kExchange, parent) {}

  CString name = "Ada";
  int number = -12;
  // This lies above 32767, and size below lies above 2147483647, so a signed conversion of the
  // same width would show a negative number in the field.
  UINT count = 40000;
  long big = -100000;
  DWORD size = 3000000000u;
  int check = 1;
  // Counted from zero within the group, so 2 is kThree.
  int radio = 2;
  // Loading matches this as the start of "beta"; saving stores the whole text of the selected
  // item.
  CString list_text = "be";
  int drop_index = 1;
  CString drop_text = "free text";
  int max_chars = 0;   // with DDV_MaxChars when set
  bool range = false;  // DDV_MinMaxInt(number, 0, 100)
  std::vector<std::string> log;
  // What the permanent map gives for m_hWnd during OnInitDialog. It shows that the window is bound
  // to its object before that call.
  CWnd* bound_in_init = nullptr;

  BOOL OnInitDialog() override {
    bound_in_init = CWnd::FromHandlePermanent(m_hWnd);
    // The lists must be filled before CDialog::OnInitDialog loads the members. In the other order
    // "be" and index 1 would be looked up in empty lists.
    for (LPCSTR item : {"alpha", "beta", "gamma"}) {
      SendDlgItemMessage(m_hWnd, kList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
      SendDlgItemMessage(m_hWnd, kDropList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
      SendDlgItemMessage(m_hWnd, kDropDown, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    }
    log.push_back("init");
    return CDialog::OnInitDialog();
  }

protected:
  // Serves both directions, with pDX telling which way the data goes. Each DDV call directly
  // follows the DDX call of its own control, because a refused value sends the focus back to the
  // field exchanged last.
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Text(pDX, kName, name);
    if (max_chars > 0) DDV_MaxChars(pDX, name, max_chars);
    DDX_Text(pDX, kInt, number);
    if (range) DDV_MinMaxInt(pDX, number, 0, 100);
    DDX_Text(pDX, kUint, count);
    DDX_Text(pDX, kLong, big);
    DDX_Text(pDX, kDword, size);
    DDX_Check(pDX, kCheck, check);
    // Only the first button is named; the member is the offset from it, so kOne is 0.
    DDX_Radio(pDX, kOne, radio);
    DDX_LBString(pDX, kList, list_text);
    DDX_CBIndex(pDX, kDropList, drop_index);
    DDX_CBString(pDX, kDropDown, drop_text);
  }
  void OnOK() override {
    log.push_back("OnOK");
    CDialog::OnOK();
  }
  afx_msg void OnCheckClicked() { log.push_back("check clicked"); }
  afx_msg void OnNameChanged() { log.push_back("name changed"); }
  DECLARE_MESSAGE_MAP()
};

// clang-format off
BEGIN_MESSAGE_MAP(CExchangeDlg, CDialog)
  ON_BN_CLICKED(kCheck, OnCheckClicked)
  ON_EN_CHANGE(kName, OnNameChanged)
END_MESSAGE_MAP()
// clang-format on

// A modeless dialog that lives on the heap and ends itself.
class CModelessDlg : public CDialog {
public:
  // The flag belongs to the test and must outlive the dialog, since the destructor writes to it.
  explicit CModelessDlg(bool* deleted) : deleted_(deleted) {}
  ~CModelessDlg() override { *deleted_ = true; }

protected:
  // The base class would call EndDialog, which does not destroy a modeless dialog. Destroying the
  // window here leads on to PostNcDestroy.
  void OnCancel() override { DestroyWindow(); }
  // This is the window's last call, so the object can go now. It must therefore come from new, and
  // nobody else may delete it.
  void PostNcDestroy() override { delete this; }

private:
  bool* deleted_;
};

class DialogTest : public HeadlessSessionTest {
protected:
  void SetUp() override {
    HeadlessSessionTest::SetUp();
    home_.InstallModule("CLASSDLG.DLL");
    module_ = LoadLibrary("CLASSDLG.DLL");
    // LoadLibrary answers a value below 32 for an error, not just zero.
    ASSERT_GE(module_.value(), 32);
    AfxSetResourceHandle(module_);
    orv::user::ClearMessageBoxLog();
  }
  void TearDown() override {
    // Reset before the module is freed, so that the resource handle does not name an unloaded
    // module.
    AfxSetResourceHandle(HINSTANCE());
    FreeLibrary(module_);
    HeadlessSessionTest::TearDown();
  }

  HINSTANCE module_;
};

TEST_F(DialogTest, DoModalLoadsTheMembersAndOkSavesThemBack) {
  ScriptedOwner owner;
  CExchangeDlg dialog(CWnd::FromHandle(owner.hwnd()));
  owner.Then([&](HWND hwnd) {
    EXPECT_EQ(dialog.m_hWnd, hwnd);
    EXPECT_EQ(TextOf(hwnd, kName), "Ada");
    EXPECT_EQ(TextOf(hwnd, kInt), "-12");
    EXPECT_EQ(TextOf(hwnd, kUint), "40000");
    EXPECT_EQ(TextOf(hwnd, kLong), "-100000");
    EXPECT_EQ(TextOf(hwnd, kDword), "3000000000");
    EXPECT_EQ(IsDlgButtonChecked(hwnd, kCheck), 1u);
    EXPECT_EQ(IsDlgButtonChecked(hwnd, kOne), 0u);
    EXPECT_EQ(IsDlgButtonChecked(hwnd, kThree), 1u);
    // "be" selects the first item it begins.
    EXPECT_EQ(SendDlgItemMessage(hwnd, kList, LB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(SendDlgItemMessage(hwnd, kDropList, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(TextOf(hwnd, kDropDown), "free text");
    EXPECT_EQ(FocusId(), kName);

    SetDlgItemText(hwnd, kName, "Grace");
    // Blanks around the number are accepted. 32767 is the top of the int range, and the next three
    // fields also get a limit of theirs.
    SetDlgItemText(hwnd, kInt, " 32767 ");
    SetDlgItemText(hwnd, kUint, "65535");
    SetDlgItemText(hwnd, kLong, "-2147483648");
    SetDlgItemText(hwnd, kDword, "4294967295");
    CheckDlgButton(hwnd, kCheck, 0);
    CheckRadioButton(hwnd, kOne, kThree, kOne);
    // Index 2 is "gamma" in both the list and the drop-down.
    SendDlgItemMessage(hwnd, kList, LB_SETCURSEL, 2, 0);
    SendDlgItemMessage(hwnd, kDropList, CB_SETCURSEL, 0, 0);
    SendDlgItemMessage(hwnd, kDropDown, CB_SETCURSEL, 2, 0);
    // The key is posted, so this step finishes before the dialog handles Return and closes.
    PostPress(VK_RETURN);
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.bound_in_init, &dialog);
  // The window is gone once DoModal returns, so the results can be read only from the members.
  EXPECT_FALSE(dialog.m_hWnd);
  EXPECT_EQ(dialog.name, "Grace");
  EXPECT_EQ(dialog.number, 32767);
  EXPECT_EQ(dialog.count, 65535u);
  // Written as a subtraction because 2147483648 does not fit a 32-bit long, and the minus sign
  // applies only after the literal is read.
  EXPECT_EQ(dialog.big, -2147483647L - 1);
  EXPECT_EQ(dialog.size, 4294967295u);
  EXPECT_EQ(dialog.check, 0);
  EXPECT_EQ(dialog.radio, 0);
  EXPECT_EQ(dialog.list_text, "gamma");
  EXPECT_EQ(dialog.drop_index, 0);
  EXPECT_EQ(dialog.drop_text, "gamma");
  // The message map saw the control's notifications; loading the name was one of them.
  EXPECT_EQ(dialog.log.front(), "init");
  EXPECT_EQ(dialog.log.back(), "OnOK");
  EXPECT_NE(std::find(dialog.log.begin(), dialog.log.end(), "name changed"), dialog.log.end());
}

TEST_F(DialogTest, EscapeCancelsWithoutSavingAndAMissingTemplateFails) {
  ScriptedOwner owner;
  CExchangeDlg dialog(CWnd::FromHandle(owner.hwnd()));
  owner.Then([](HWND hwnd) {
    // This edit has to be lost: Escape closes the dialog without a save, and name stays "Ada".
    SetDlgItemText(hwnd, kName, "changed");
    PostPress(VK_ESCAPE);
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(dialog.name, "Ada");

  // The u suffix selects the constructor that takes a numeric template id. No template has this
  // number, so no window is made and DoModal answers -1.
  CDialog missing(999u);
  EXPECT_EQ(missing.DoModal(), -1);
  EXPECT_FALSE(missing.m_hWnd);
}

// Each text goes into one member of a modeless dialog; UpdateData tells whether it was taken.
struct NumberCase {
  int control;
  const char* text;
  bool taken;
};

TEST_F(DialogTest, NumbersAreTakenWithinTheirWin16Ranges) {
  // The cases sit on both sides of the limits: -32768 fits an int and 32768 does not, 65536 is one
  // too many for a UINT. A minus sign in an unsigned field is refused rather than wrapped, so "-1"
  // does not become 65535. Empty text and trailing letters are refused too.
  const NumberCase cases[] = {
      {kInt, "-32768", true},      {kInt, "32768", false},
      {kInt, "12a", false},        {kInt, "", false},
      {kInt, "+7", true},          {kUint, "0", true},
      {kUint, "65536", false},     {kUint, "-1", false},
      {kLong, "2147483647", true}, {kLong, "2147483648", false},
      {kDword, "-5", false},       {kDword, "4294967296", false},
  };
  for (const NumberCase& test : cases) {
    SCOPED_TRACE(std::string("control ") + std::to_string(test.control) + " \"" + test.text + "\"");
    // A new dialog for each case leaves the other fields at valid defaults, so only the edited one
    // can be refused.
    CExchangeDlg dialog;
    ASSERT_TRUE(dialog.Create(kExchange));
    SetDlgItemText(dialog.m_hWnd, test.control, test.text);
    // Cleared after the dialog is created, so the count below covers UpdateData alone.
    orv::user::ClearMessageBoxLog();
    EXPECT_EQ(dialog.UpdateData(TRUE), test.taken ? TRUE : FALSE);
    if (!test.taken) {
      // The user is told, and the field at fault gets the focus with its text selected.
      EXPECT_EQ(orv::user::MessageBoxLog().size(), 1u);
      EXPECT_EQ(FocusId(), test.control);
      DWORD selection =
          static_cast<DWORD>(SendDlgItemMessage(dialog.m_hWnd, test.control, EM_GETSEL, 0, 0));
      // The high word of EM_GETSEL is the end of the selection: 5 for "32768", and 0 for the empty
      // text.
      EXPECT_EQ(HIWORD(selection), std::string(test.text).size());
    }
    // The window has to go before its C++ object leaves scope at the end of this turn.
    dialog.DestroyWindow();
  }
}

TEST_F(DialogTest, ValidationsKeepTheDialogOpenUntilTheValueIsRight) {
  ScriptedOwner owner;
  CExchangeDlg dialog(CWnd::FromHandle(owner.hwnd()));
  dialog.range = true;
  dialog.max_chars = 5;
  // The default of -12 lies outside the range that is switched on above.
  dialog.number = 50;
  owner.Then([](HWND hwnd) {
    // Loading gave the name field its limit: typing stops at five characters.
    SetDlgItemText(hwnd, kName, "");
    // Six keys go in and the last is turned away. The letters arrive in lower case because Shift
    // is not pressed, and the next step reads the outcome.
    for (WORD key : {'A', 'B', 'C', 'D', 'E', 'F'}) PostPress(key);
  });
  owner.Then([](HWND hwnd) {
    EXPECT_EQ(TextOf(hwnd, kName), "abcde");
    // SetDlgItemText is not held to the typing limit, so seven characters reach DDV_MaxChars and
    // Return does not close the dialog.
    SetDlgItemText(hwnd, kName, "toolong");
    PostPress(VK_RETURN);
  });
  owner.Then([](HWND hwnd) {
    EXPECT_EQ(FocusId(), kName);
    SetDlgItemText(hwnd, kName, "fine");
    // The name now passes, so the exchange gets as far as the number, where 101 is one over the
    // limit.
    SetDlgItemText(hwnd, kInt, "101");
    PostPress(VK_RETURN);
  });
  owner.Then([](HWND hwnd) {
    EXPECT_EQ(FocusId(), kInt);
    // The upper limit itself is allowed.
    SetDlgItemText(hwnd, kInt, "100");
    PostPress(VK_RETURN);
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.name, "fine");
  EXPECT_EQ(dialog.number, 100);
  auto boxes = orv::user::MessageBoxLog();
  // One box for each refused Return, the name first and then the number. The last Return brings
  // none.
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "Please enter no more than 5 characters.");
  EXPECT_EQ(boxes[1].text, "Please enter an integer between 0 and 100.");
}

TEST_F(DialogTest, AModelessDialogRunsItsMessageMapAndEndsItself) {
  bool deleted = false;
  auto* dialog = new CModelessDlg(&deleted);
  ASSERT_TRUE(dialog->Create("NAMEDFORM"));
  // Kept apart from the object, which no longer exists when the last check asks about the window.
  HWND hwnd = dialog->m_hWnd;
  EXPECT_EQ(CWnd::FromHandlePermanent(hwnd), dialog);
  char caption[16] = "";
  GetWindowText(hwnd, caption, sizeof caption);
  EXPECT_STREQ(caption, "Named");
  // The template has no WS_VISIBLE: the program shows it.
  EXPECT_FALSE(IsWindowVisible(hwnd));
  dialog->ShowWindow(SW_SHOW);
  PumpUntilIdle();

  // The keyboard reaches the dialog manager through PreTranslateMessage, as the program's loop
  // would offer it.
  test_controls::PostKey(VK_ESCAPE, true);
  MSG msg;
  bool translated = false;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_KEYDOWN) translated = dialog->PreTranslateMessage(&msg) != 0;
    // A message that the dialog has taken must not be dispatched as well.
    if (!translated) DispatchMessage(&msg);
  }
  EXPECT_TRUE(translated);
  PumpUntilIdle();
  // Escape leads to OnCancel, DestroyWindow, PostNcDestroy and the destructor, which sets the
  // flag. dialog must not be used after that.
  EXPECT_TRUE(deleted);
  EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(DialogTest, FocusMovesWithNextPrevAndGotoDlgCtrl) {
  CExchangeDlg dialog;
  ASSERT_TRUE(dialog.Create(kExchange));
  dialog.ShowWindow(SW_SHOW);
  PumpUntilIdle();
  EXPECT_EQ(FocusId(), kName);
  // The id is in the low word of the answer; the high word only marks that there is a default
  // button.
  EXPECT_EQ(LOWORD(dialog.GetDefID()), IDOK);
  dialog.NextDlgCtrl();
  EXPECT_EQ(FocusId(), kInt);
  dialog.PrevDlgCtrl();
  // From kInt the first step back reaches kName, and the second wraps round to Cancel at the end
  // of the tab order.
  dialog.PrevDlgCtrl();
  EXPECT_EQ(FocusId(), IDCANCEL);
  dialog.GotoDlgCtrl(dialog.GetDlgItem(kList));
  EXPECT_EQ(FocusId(), kList);
  dialog.SetDefID(IDCANCEL);
  EXPECT_EQ(LOWORD(dialog.GetDefID()), IDCANCEL);
  dialog.DestroyWindow();
}

TEST_F(DialogTest, TheDialogBackgroundColourPaintsDialogsAndTheirLabels) {
  CExchangeDlg plain;
  ASSERT_TRUE(plain.Create(kExchange));
  HDC dc = GetDC(plain.m_hWnd);
  // Without a colour the dialog manager answers.
  LRESULT before = SendMessage(plain.m_hWnd, WM_CTLCOLOR, dc.value(),
                               MAKELPARAM(plain.m_hWnd.value(), CTLCOLOR_DLG));
  // The colours are not tied to one dialog: the window created before this call answers with them
  // at once.
  AfxSetDialogBkColor(RGB(192, 192, 192), RGB(0, 0, 128));
  LRESULT dialog_brush = SendMessage(plain.m_hWnd, WM_CTLCOLOR, dc.value(),
                                     MAKELPARAM(plain.m_hWnd.value(), CTLCOLOR_DLG));
  EXPECT_NE(dialog_brush, before);
  LOGBRUSH brush{};
  // The message's answer is a brush handle, so GetObject can tell its colour.
  ASSERT_EQ(GetObject(HBRUSH(static_cast<int>(dialog_brush)), sizeof brush, &brush),
            static_cast<int>(sizeof brush));
  EXPECT_EQ(brush.lbColor, RGB(192, 192, 192));
  HWND check = GetDlgItem(plain.m_hWnd, kCheck);
  EXPECT_EQ(
      SendMessage(plain.m_hWnd, WM_CTLCOLOR, dc.value(), MAKELPARAM(check.value(), CTLCOLOR_BTN)),
      dialog_brush);
  // Handling WM_CTLCOLOR also sets the text and background colours on the DC sent with it, so they
  // are read from that same DC.
  EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 128));
  EXPECT_EQ(GetBkColor(dc), RGB(192, 192, 192));
  // Edit fields keep their own colours.
  HWND edit = GetDlgItem(plain.m_hWnd, kName);
  EXPECT_NE(
      SendMessage(plain.m_hWnd, WM_CTLCOLOR, dc.value(), MAKELPARAM(edit.value(), CTLCOLOR_EDIT)),
      dialog_brush);
  ReleaseDC(plain.m_hWnd, dc);

  plain.ShowWindow(SW_SHOW);
  PumpUntilIdle();
  RECT client;
  GetClientRect(plain.m_hWnd, &client);
  // Two pixels inside the bottom right corner, where the background shows. The casts are needed
  // because braces do not allow a silent narrowing to the 16-bit members.
  POINT corner{static_cast<std::int16_t>(client.right - 2),
               static_cast<std::int16_t>(client.bottom - 2)};
  ClientToScreen(plain.m_hWnd, &corner);
  EXPECT_EQ(PixelAt(corner.x, corner.y), orv::gfx::Rgb(192, 192, 192));
  plain.DestroyWindow();
  // The setting outlives the dialog, so the system colours are put back for whatever runs next.
  AfxSetDialogBkColor(GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNTEXT));
}

}  // namespace
