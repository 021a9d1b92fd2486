/*
 * Drives the dialog half of a Windows 3.1 style user API in a headless session: creating dialogs
 * from module resources and from memory, the modal loop, focus, the default button, dialog units,
 * and reading templates. Each test loads DLGTEST.DLL through the fixture and gives its dialogs the
 * one procedure FormProc, which records what it receives in the global g_seen. Modal tests cannot
 * act while DialogBox blocks, so they queue steps on a ScriptedOwner beforehand; the steps run at
 * the loop's idle moments and post input or end the dialog. Modeless tests send messages directly
 * and destroy their windows themselves.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/kernel/global.h"
#include "platform/kernel/module.h"
#include "platform/kernel/resource.h"
#include "platform/present/presenter.h"
#include "platform/testing/headless_session.h"
#include "platform/user/controls_styles.h"
#include "platform/user/dialog_template.h"
#include "platform/user/tests/test_controls.h"

namespace {

using namespace test_controls;
using orv::testing::HeadlessSessionTest;

// These ids must match the dialog resources inside DLGTEST.DLL.
constexpr WORD kForm = 100;
constexpr WORD kSystemFont = 101;
constexpr WORD kFont = 102;
constexpr WORD kControls = 103;
constexpr WORD kMissingClass = 104;
// Control ids within the kForm template. Red, green and blue are consecutive because
// CheckRadioButton works on a range of ids.
constexpr int kEdit = 11, kRed = 20, kGreen = 21, kBlue = 22, kApply = 12;

// Adding half the divisor before the integer division rounds to nearest for non-negative values:
// (20 * 16 + 4) / 8 is 324 / 8, which gives 40.
int MulDivRounded(int value, int multiplier, int divisor) {
  return (value * multiplier + divisor / 2) / divisor;
}

// Takes ints so that a template can be spelled as plain numbers. Each one is cut to its low eight
// bits, so values belong in 0 to 255.
std::vector<std::byte> TemplateBytes(std::initializer_list<int> values) {
  std::vector<std::byte> bytes;
  for (int value : values) bytes.push_back(static_cast<std::byte>(value));
  return bytes;
}

// Appends little-endian fields and NUL-terminated strings, as a Win16 program filled a template.
struct TemplateWriter {
  // Fields are appended without padding or alignment, so the order of the calls alone decides the
  // layout.
  std::vector<std::byte> bytes;
  void Byte(int value) { bytes.push_back(static_cast<std::byte>(value)); }
  // Bits above the low sixteen are dropped, which lets an int carry an id such as 0xFFFF.
  void Word(int value) {
    Byte(value & 0xFF);
    Byte((value >> 8) & 0xFF);
  }
  // The low word goes first, so 0x80000000 becomes the bytes 00 00 00 80.
  void Dword(DWORD value) {
    Word(static_cast<int>(value & 0xFFFF));
    Word(static_cast<int>(value >> 16));
  }
  // Goes through unsigned char so that characters above 0x7F do not turn negative. An empty string
  // still writes its terminator, one zero byte.
  void String(const char* text) {
    for (; *text != '\0'; ++text) Byte(static_cast<unsigned char>(*text));
    Byte(0);
  }
  void Rect(int x, int y, int cx, int cy) {
    for (int value : {x, y, cx, cy}) Word(value);
  }
};

// What the dialog procedure saw, and how it answers WM_INITDIALOG.
struct Seen {
  // Default answers TRUE and leaves the focus to the dialog manager, FocusCancel sets the focus
  // itself and answers FALSE, and NoFocus answers FALSE without setting any.
  enum class Init { Default, FocusCancel, NoFocus } init = Init::Default;
  HWND init_focus_param;
  LPARAM init_param = 0;
  // The wParam of each WM_COMMAND in order of arrival. Entries of several dialogs in one test pile
  // up unless the test resets g_seen.
  std::vector<int> commands;
  std::vector<int> focus_ids;  // the focused control at each idle moment of a modal loop
};
// Global because a dialog procedure is a plain function with no test object to reach. SetUp resets
// it, so nothing leaks from one test into the next.
Seen g_seen;

// Acts on g_seen.init, so a test must choose the answer before it creates the dialog:
// WM_INITDIALOG arrives during creation.
BOOL CALLBACK FormProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      g_seen.init_focus_param = HWND(static_cast<int>(wParam));
      g_seen.init_param = lParam;
      if (g_seen.init == Seen::Init::FocusCancel) {
        // The focus has to be set before FALSE is returned, as FALSE tells the dialog manager to
        // leave it where the procedure put it.
        SetFocus(GetDlgItem(dialog, IDCANCEL));
        return FALSE;
      }
      return g_seen.init == Seen::Init::Default ? TRUE : FALSE;
    case WM_COMMAND:
      g_seen.commands.push_back(static_cast<int>(wParam));
      // Only OK and Cancel end the dialog, with their id as the result. Other commands, such as
      // kApply, are just recorded and the dialog stays open.
      if (wParam == IDOK || wParam == IDCANCEL) EndDialog(dialog, static_cast<int>(wParam));
      return TRUE;
    default:
      return FALSE;
  }
}

class DialogTest : public HeadlessSessionTest {
protected:
  void SetUp() override {
    HeadlessSessionTest::SetUp();
    g_seen = {};
    // The module must be installed before LoadLibrary can find it by its bare name.
    home_.InstallModule("DLGTEST.DLL");
    module_ = LoadLibrary("DLGTEST.DLL");
    // Win16 LoadLibrary reports failure as a value below 32, so a null check would not be enough.
    // A failed assertion leaves SetUp here and the test body does not run.
    ASSERT_GE(module_.value(), 32);
    // Comes before any dialog is created, because creation fails when a template names a class
    // that is not registered.
    Register();
  }
  void TearDown() override {
    // The module is released before the base class takes the session down.
    FreeLibrary(module_);
    HeadlessSessionTest::TearDown();
  }
  // Creates an unowned dialog. The caller must destroy it, since no modal loop does so at the end.
  HWND Modeless(WORD id, LPARAM param = 0) {
    return CreateDialogParam(module_, MAKEINTRESOURCE(id), nullptr, FormProc, param);
  }
  // Returns 0 when no window has the focus, so callers can compare the result without a null
  // check.
  static int FocusId() { return GetFocus() ? GetDlgCtrlID(GetFocus()) : 0; }
  // A step of a modal loop's script that notes where the focus is.
  static void NoteFocus(HWND) { g_seen.focus_ids.push_back(FocusId()); }

  HINSTANCE module_;
};

// Each step notes the focus before posting its key, so an entry in focus_ids shows the effect of
// the previous step. The path is edit, Tab to red, Tab to OK, Tab to Cancel, Shift+Tab back to OK,
// Tab to Cancel, then Enter. Ending on Cancel proves that Enter pressed the focused button and not
// the template's default, OK.
TEST_F(DialogTest, TabWalksTheTabStopsAndEnterPressesTheFocusedButton) {
  ScriptedOwner owner;
  owner.Then([](HWND dialog) {
    NoteFocus(dialog);
    PostPress(VK_TAB);
  });
  owner.Then([](HWND dialog) {
    NoteFocus(dialog);
    PostPress(VK_TAB);
  });
  owner.Then([](HWND dialog) {
    NoteFocus(dialog);
    PostPress(VK_TAB);
  });
  owner.Then([](HWND dialog) {
    NoteFocus(dialog);
    // The focused push button looks like the default one; the template's default does not.
    EXPECT_EQ(Style(GetDlgItem(dialog, IDCANCEL)) & 0x0F, 0x1u);
    // The low four style bits hold the button type: 0 is a plain push button and 1 is the default
    // push button.
    EXPECT_EQ(Style(GetDlgItem(dialog, IDOK)) & 0x0F, 0x0u);
    // Shift is held around the Tab to walk backwards, and its release is posted too, so that the
    // Tab of the next step goes forward again.
    PostKey(VK_SHIFT, true);
    PostPress(VK_TAB);
    PostKey(VK_SHIFT, false);
  });
  owner.Then([](HWND dialog) {
    NoteFocus(dialog);
    PostPress(VK_TAB);
  });
  // This step notes no focus, which is why six steps leave five entries in focus_ids.
  owner.Then([](HWND) { PostPress(VK_RETURN); });

  int result = DialogBoxParam(module_, MAKEINTRESOURCE(kForm), owner.hwnd(), FormProc, 42);
  EXPECT_EQ(result, IDCANCEL);
  // Only the first radio button of the group is a tab stop.
  EXPECT_EQ(g_seen.focus_ids, (std::vector<int>{kEdit, kRed, IDOK, IDCANCEL, IDOK}));
  EXPECT_EQ(g_seen.init_param, 42);
  // MSGF_DIALOGBOX says that the idle loop belongs to a dialog box and not to a menu.
  EXPECT_EQ(owner.idle_kind, MSGF_DIALOGBOX);
  // The owner is disabled for as long as the modal loop runs and must be enabled again once
  // DialogBoxParam returns.
  EXPECT_FALSE(owner.enabled_while_idle);
  EXPECT_TRUE(IsWindowEnabled(owner.hwnd()));
  EXPECT_FALSE(IsWindow(owner.idle_dialog));
}

TEST_F(DialogTest, EscapeCancelsAndAClickOnOkEndsWithOk) {
  {
    // The block ends this owner's lifetime before the next one is created.
    ScriptedOwner owner;
    owner.Then([](HWND) { PostPress(VK_ESCAPE); });
    EXPECT_EQ(DialogBox(module_, MAKEINTRESOURCE(kForm), owner.hwnd(), FormProc), IDCANCEL);
  }
  {
    ScriptedOwner owner;
    owner.Then([](HWND dialog) { PostClickOn(GetDlgItem(dialog, IDOK)); });
    EXPECT_EQ(DialogBox(module_, MAKEINTRESOURCE(kForm), owner.hwnd(), FormProc), IDOK);
  }
  // Enter in the edit field presses the template's default button.
  ScriptedOwner owner;
  owner.Then([](HWND) { PostPress(VK_RETURN); });
  EXPECT_EQ(DialogBox(module_, MAKEINTRESOURCE(kForm), owner.hwnd(), FormProc), IDOK);
  // g_seen is not reset between the three dialogs, so the list holds one command from each, in
  // order.
  EXPECT_EQ(g_seen.commands, (std::vector<int>{IDCANCEL, IDOK, IDOK}));
}

TEST_F(DialogTest, AModalDialogIsShownActiveAndGoneAfterwards) {
  ScriptedOwner owner;
  // Capturing the owner by reference works because the step runs inside DialogBox, while the owner
  // is still in scope.
  owner.Then([&](HWND dialog) {
    EXPECT_TRUE(IsWindowVisible(dialog));
    EXPECT_EQ(GetActiveWindow(), dialog);
    EXPECT_EQ(GetWindow(dialog, GW_OWNER), owner.hwnd());
    char name[16] = "";
    GetClassName(dialog, name, sizeof name);
    // This is the class name Windows gives its standard dialog windows.
    EXPECT_STREQ(name, "#32770");
    char caption[16] = "";
    GetWindowText(dialog, caption, sizeof caption);
    EXPECT_STREQ(caption, "Form");
    // 77 is neither OK nor Cancel, so it cannot come from FormProc and must be passed through from
    // this call.
    EndDialog(dialog, 77);
  });
  EXPECT_EQ(DialogBox(module_, MAKEINTRESOURCE(kForm), owner.hwnd(), FormProc), 77);
  // Ending the dialog in its first idle moment must leave the loop without going idle a second
  // time.
  EXPECT_EQ(owner.idle_calls, 1);
  EXPECT_EQ(GetActiveWindow(), owner.hwnd());
  PumpUntilIdle();
}

TEST_F(DialogTest, InitDialogDecidesWhereTheFocusGoes) {
  struct Case {
    Seen::Init init;
    int focus;  // 0: not on a control
  };
  for (Case c : {Case{Seen::Init::Default, kEdit}, Case{Seen::Init::FocusCancel, IDCANCEL},
                 Case{Seen::Init::NoFocus, 0}}) {
    // The reset sets init back to Default, so the case's own value has to be assigned after it.
    g_seen = {};
    g_seen.init = c.init;
    // Cleared before creation so that the count checked below comes from this dialog alone.
    settings().edit_selections = 0;
    HWND dialog = Modeless(kForm, 9);
    ASSERT_TRUE(dialog);
    ShowWindow(dialog, SW_SHOW);
    PumpUntilIdle();
    SCOPED_TRACE(c.focus);
    // wParam names the first tab stop whatever the answer.
    EXPECT_EQ(g_seen.init_focus_param, GetDlgItem(dialog, kEdit));
    EXPECT_EQ(g_seen.init_param, 9);
    EXPECT_EQ(FocusId(), c.focus);
    if (c.focus == kEdit) {
      EXPECT_GE(settings().edit_selections, 1);  // its text is selected
    }
    DestroyWindow(dialog);
  }
}

// Uses kApply because it is not the first tab stop: getting it back shows that the dialog
// remembered its focus and did not simply choose a starting control again.
TEST_F(DialogTest, TheFocusComesBackWhenTheDialogIsActivatedAgain) {
  HWND dialog = Modeless(kForm);
  ShowWindow(dialog, SW_SHOW);
  SetFocus(GetDlgItem(dialog, kApply));
  ScriptedOwner other;  // shown and active: the dialog loses the activation
  SetActiveWindow(other.hwnd());
  EXPECT_NE(GetFocus(), GetDlgItem(dialog, kApply));
  SetActiveWindow(dialog);
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, kApply));
  DestroyWindow(dialog);
}

TEST_F(DialogTest, DialogUnitsAreQuartersAndEighthsOfTheFontsCharacter) {
  // The system font of a VGA screen: 16 pixels high and 7 wide on average; its 52 letters
  // average 8, which is what dialog units count.
  DWORD units = GetDialogBaseUnits();
  HDC dc = GetDC(nullptr);
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  TEXTMETRIC metrics{};
  GetTextMetrics(dc, &metrics);
  ReleaseDC(nullptr, dc);
  EXPECT_EQ(metrics.tmAveCharWidth, 7);
  EXPECT_EQ(metrics.tmHeight, 16);
  EXPECT_EQ(LOWORD(units), 8);
  EXPECT_EQ(HIWORD(units), 16);

  // Each dialog's units: a rect of 4 x 8 dialog units is its base units in pixels.
  struct Units {
    WORD id;
    const char* font;
    LONG base_x, base_y;
  } fonts[] = {{kSystemFont, "the system font", 8, 16}, {kFont, "MS Sans Serif 8", 6, 13}};
  for (const Units& u : fonts) {
    HWND dialog = Modeless(u.id);
    ASSERT_TRUE(dialog);
    // Mapping divides horizontal units by 4 and vertical units by 8, so this rect yields the base
    // units themselves: 4 * 6 / 4 is 6 and 8 * 13 / 8 is 13.
    RECT base{0, 0, 4, 8};
    MapDialogRect(dialog, &base);
    EXPECT_EQ(base.right, u.base_x) << u.font;
    EXPECT_EQ(base.bottom, u.base_y) << u.font;
    DestroyWindow(dialog);
  }

  for (WORD id : {kSystemFont, kFont}) {
    HWND dialog = Modeless(id);
    ASSERT_TRUE(dialog);
    SCOPED_TRACE(id);
    // Written as edges, not as a size: 8 + 40 is 48 and 8 + 12 is 20. With base units of 8 by 16
    // it maps to 16, 16, 96, 40.
    RECT expected{8, 8, 48, 20};  // the control: 8 8 40 12
    MapDialogRect(dialog, &expected);
    RECT control;
    GetWindowRect(GetDlgItem(dialog, 1), &control);
    // GetWindowRect answers in screen coordinates while the template counts from the dialog's
    // client area, so the client origin is subtracted before comparing.
    POINT origin{0, 0};
    ClientToScreen(dialog, &origin);
    EXPECT_EQ(control.left - origin.x, expected.left);
    EXPECT_EQ(control.top - origin.y, expected.top);
    EXPECT_EQ(control.right - control.left, expected.right - expected.left);
    EXPECT_EQ(control.bottom - control.top, expected.bottom - expected.top);
    // The template's size of 100 by 50 units is that of the client area; caption and frame come on
    // top of it.
    RECT client, size{0, 0, 100, 50};
    GetClientRect(dialog, &client);
    MapDialogRect(dialog, &size);
    EXPECT_EQ(client.right, size.right);
    EXPECT_EQ(client.bottom, size.bottom);
    if (id == kSystemFont) {
      // Works out the same edges from GetDialogBaseUnits, so that MapDialogRect is not checked
      // only against itself: 8 * 8 / 4 is 16 and 20 * 16 / 8 is 40.
      EXPECT_EQ(expected.left, MulDivRounded(8, LOWORD(units), 4));
      EXPECT_EQ(expected.bottom, MulDivRounded(20, HIWORD(units), 8));
      // A null font means the window draws with the system font.
      EXPECT_FALSE(SendMessage(dialog, WM_GETFONT, 0, 0));
    } else {
      // The template's font is the dialog's and its controls'.
      HFONT font = HFONT(static_cast<int>(SendMessage(dialog, WM_GETFONT, 0, 0)));
      EXPECT_TRUE(font);
      EXPECT_EQ(SendMessage(GetDlgItem(dialog, 1), WM_GETFONT, 0, 0),
                0);  // the stand-in keeps none
    }
    DestroyWindow(dialog);
  }
}

TEST_F(DialogTest, DefaultIdComesFromTheTemplateUntilSet) {
  HWND dialog = Modeless(kForm);
  // The answer carries the id in its low word and the DC_HASDEFID flag in its high word.
  EXPECT_EQ(SendMessage(dialog, DM_GETDEFID, 0, 0), MAKELRESULT(IDOK, DC_HASDEFID));
  SendMessage(dialog, DM_SETDEFID, kApply, 0);
  EXPECT_EQ(SendMessage(dialog, DM_GETDEFID, 0, 0), MAKELRESULT(kApply, DC_HASDEFID));
  // The new default button takes the look, the old one gives it up (the focus is in the edit).
  EXPECT_EQ(Style(GetDlgItem(dialog, kApply)) & 0x0F, 0x1u);
  EXPECT_EQ(Style(GetDlgItem(dialog, IDOK)) & 0x0F, 0x0u);
  // Built as the focused edit field would have retrieved it. With the focus off the push buttons,
  // Enter goes to the default id that was just set.
  MSG enter{GetFocus(), WM_KEYDOWN, VK_RETURN, 0, 0, {}};
  EXPECT_TRUE(IsDialogMessage(dialog, &enter));
  EXPECT_EQ(g_seen.commands, std::vector<int>{kApply});
  DestroyWindow(dialog);
}

TEST_F(DialogTest, CheckRadioButtonTouchesOnlyItsRange) {
  struct Case {
    int first, last, check;
    // One flag per control in the order red, green, blue, apply, the order in which the loop below
    // collects them.
    std::vector<int> checked;  // of red, green, blue, apply
  };
  const Case cases[] = {
      {kRed, kBlue, kGreen, {0, 1, 0, 1}},
      {kRed, kBlue, kBlue, {0, 0, 1, 1}},
      {kRed, kGreen, kRed, {1, 0, 1, 1}},   // blue is outside: left as it was
      {kGreen, kBlue, kRed, {1, 0, 0, 1}},  // the one to check is outside: all in range cleared
  };
  for (const Case& c : cases) {
    // A new dialog for each case keeps check marks from carrying over.
    HWND dialog = Modeless(kForm);
    // Everything starts checked, so a control that was left alone reads 1 and a cleared one reads
    // 0. In the first case only green survives in the range, and apply, outside it, keeps its
    // mark.
    for (int id : {kRed, kGreen, kBlue, kApply}) CheckDlgButton(dialog, id, 1);
    CheckRadioButton(dialog, c.first, c.last, c.check);
    std::vector<int> checked;
    for (int id : {kRed, kGreen, kBlue, kApply})
      checked.push_back(static_cast<int>(IsDlgButtonChecked(dialog, id)));
    EXPECT_EQ(checked, c.checked) << c.first << "-" << c.last << " " << c.check;
    DestroyWindow(dialog);
  }
}

// Surrounding blanks are accepted, but a trailing letter, a plus sign, a lone minus or an empty
// text is refused. Out of range means above 65535 unsigned, or outside -32768 to 32767 signed. A
// refusal gives 0 with the flag FALSE, so the flag is what tells it from a real zero.
TEST_F(DialogTest, DlgItemIntReadsSixteenBitNumbersAndRefusesTheRest) {
  struct Case {
    const char* text;
    BOOL is_signed;
    BOOL translated;
    int value;
  };
  const Case cases[] = {
      {"123", FALSE, TRUE, 123},    {"  77  ", FALSE, TRUE, 77},     {"65535", FALSE, TRUE, 65535},
      {"65536", FALSE, FALSE, 0},   {"-45", FALSE, FALSE, 0},        {"-45", TRUE, TRUE, -45},
      {"32767", TRUE, TRUE, 32767}, {"32768", TRUE, FALSE, 0},       {"-32768", TRUE, TRUE, -32768},
      {"-32769", TRUE, FALSE, 0},   {"12a", FALSE, FALSE, 0},        {"", FALSE, FALSE, 0},
      {"-", TRUE, FALSE, 0},        {"99999999999", TRUE, FALSE, 0}, {"+5", TRUE, FALSE, 0},
  };
  HWND dialog = Modeless(kForm);
  for (const Case& c : cases) {
    SetDlgItemText(dialog, kEdit, c.text);
    // Starts at neither TRUE nor FALSE, so a call that forgets to write the flag is noticed.
    BOOL translated = 2;
    UINT value = GetDlgItemInt(dialog, kEdit, &translated, c.is_signed);
    EXPECT_EQ(translated, c.translated) << '"' << c.text << '"';
    // The call returns an unsigned value, so a signed result has to be narrowed to sixteen bits
    // first: -45 arrives with the low word 0xFFD3 and becomes -45 again.
    int got = c.is_signed ? static_cast<std::int16_t>(value) : static_cast<int>(value);
    EXPECT_EQ(got, c.value) << '"' << c.text << '"';
  }
  BOOL translated = TRUE;
  // A control that does not exist counts as a failed translation. The flag starts TRUE to show
  // that it gets written.
  EXPECT_EQ(GetDlgItemInt(dialog, 999, &translated, FALSE), 0u);
  EXPECT_FALSE(translated);

  char text[16];
  // The same sixteen bits are written as -1 when signed and as 65535 when unsigned.
  SetDlgItemInt(dialog, kEdit, 0xFFFF, TRUE);
  GetDlgItemText(dialog, kEdit, text, sizeof text);
  EXPECT_STREQ(text, "-1");
  SetDlgItemInt(dialog, kEdit, 0xFFFF, FALSE);
  GetDlgItemText(dialog, kEdit, text, sizeof text);
  EXPECT_STREQ(text, "65535");
  // The buffer still holds 65535 here, so the empty string afterwards shows that the call clears
  // it even when the control is missing.
  EXPECT_EQ(GetDlgItemText(dialog, 999, text, sizeof text), 0);
  EXPECT_STREQ(text, "");
  EXPECT_EQ(SendDlgItemMessage(dialog, 999, WM_GETTEXTLENGTH, 0, 0), 0);
  DestroyWindow(dialog);
}

TEST_F(DialogTest, TemplatesAreReadWhole) {
  // Parses the raw resource bytes directly, without creating a window, so a parsing error shows up
  // apart from window creation.
  std::span<const std::byte> bytes = orv::ResourceBytes(module_, MAKEINTRESOURCE(kForm), RT_DIALOG);
  ASSERT_FALSE(bytes.empty());
  std::optional<orv::user::DialogTemplate> form = orv::user::ParseDialogTemplate(bytes);
  ASSERT_TRUE(form);
  EXPECT_EQ(form->caption, "Form");
  // Masks first, since the template may set other style bits too.
  EXPECT_EQ(form->style & (WS_POPUP | WS_CAPTION | DS_MODALFRAME),
            WS_POPUP | WS_CAPTION | DS_MODALFRAME);
  EXPECT_EQ(form->cx, 160);
  ASSERT_EQ(form->items.size(), 8u);
  EXPECT_EQ(form->items[0].class_name, "TestStatic");  // a string class keeps its case
  EXPECT_EQ(form->items[0].text.name, "&Name:");
  // Items keep the template's order, so the tests can address them by index.
  EXPECT_EQ(form->items[5].id, IDOK);
  EXPECT_EQ(form->items[5].style & (WS_CHILD | WS_VISIBLE | WS_TABSTOP),
            WS_CHILD | WS_VISIBLE | WS_TABSTOP);

  std::span<const std::byte> controls =
      orv::ResourceBytes(module_, MAKEINTRESOURCE(kControls), RT_DIALOG);
  std::optional<orv::user::DialogTemplate> standard = orv::user::ParseDialogTemplate(controls);
  ASSERT_TRUE(standard);
  std::vector<std::string> classes;
  // Standard classes come out under upper-case names, unlike the string class above that keeps its
  // spelling.
  for (const auto& item : standard->items) classes.push_back(item.class_name);
  EXPECT_EQ(classes,
            (std::vector<std::string>{"STATIC", "EDIT", "BUTTON", "BUTTON", "BUTTON", "LISTBOX",
                                      "COMBOBOX", "SCROLLBAR", "BUTTON", "BUTTON"}));
  // The usual id of -1 for a static control is read as an unsigned sixteen-bit value.
  EXPECT_EQ(standard->items[0].id, 0xFFFF);
}

TEST_F(DialogTest, DamagedTemplatesFailCleanly) {
  std::span<const std::byte> bytes = orv::ResourceBytes(module_, MAKEINTRESOURCE(kForm), RT_DIALOG);
  ASSERT_FALSE(bytes.empty());
  // Every cut inside the template loses a field.
  for (std::size_t size = 0; size < bytes.size(); ++size) {
    // The prefix gets storage of its own, so the bytes that were cut off do not lie right behind
    // it. The loop starts with an empty template.
    std::vector<std::byte> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
    EXPECT_FALSE(orv::user::ParseDialogTemplate(cut)) << size;
  }
  std::vector<std::byte> copy(bytes.begin(), bytes.end());
  // Losing only the last byte is enough to fail creation, which gives a null window here; the
  // modal call reports the same failure as -1.
  EXPECT_FALSE(orv::user::CreateDialogFromBytes(module_, std::span(copy).first(copy.size() - 1),
                                                nullptr, FormProc, 0));
  EXPECT_EQ(orv::user::DialogBoxFromBytes(module_, std::span(copy).first(20), nullptr, FormProc, 0),
            -1);
  // A control count beyond what the bytes hold.
  copy[4] = std::byte{0xFF};
  // Byte 4 is the control count, right behind the four style bytes. It now promises 255 controls
  // where the bytes hold eight.
  EXPECT_FALSE(orv::user::ParseDialogTemplate(copy));

  // A standard class ordinal that does not exist.
  std::vector<std::byte> odd = TemplateBytes({
      0x00, 0x00, 0x00, 0x80,                          // WS_POPUP
      0x01,                                            // one control
      0, 0, 0, 0, 10, 0, 10, 0,                        // x y cx cy
      0, 0, 0,                                         // menu, class, caption
      0, 0, 0, 0, 5, 0, 5, 0, 1, 0,                    // x y cx cy, id
      0x00, 0x00, 0x00, 0x50,                          // style
      0x86,                                            // class ordinal 0x86
      0,                                               // text
      0,                                               // no creation data
  });
  EXPECT_FALSE(orv::user::ParseDialogTemplate(odd));
  // Offset 30 is the class byte: 4 for the style, 1 for the count, 8 for the rect, 3 for menu,
  // class and caption, 10 for the item's rect and id, and 4 for its style. As nothing else
  // changes, the ordinal alone decided the failure above.
  odd[30] = std::byte{0x80};  // BUTTON
  EXPECT_TRUE(orv::user::ParseDialogTemplate(odd));

  // Missing templates and classes fail the call.
  EXPECT_EQ(DialogBox(module_, MAKEINTRESOURCE(999), nullptr, FormProc), -1);
  // The modeless call reports failure as a null window, the modal one as -1, since 0 could be a
  // valid result.
  EXPECT_FALSE(CreateDialog(module_, MAKEINTRESOURCE(kMissingClass), nullptr, FormProc));
  EXPECT_EQ(DialogBox(module_, MAKEINTRESOURCE(kMissingClass), nullptr, FormProc), -1);
  // No window may be left over, including a dialog whose creation broke off at the control with
  // the missing class.
  EXPECT_EQ(WindowTree(), "");
}

// A template a program fills in memory byte by byte, in the Windows 3.1 layout: standard
// classes as one ordinal byte, a class by name, and creation data.
std::vector<std::byte> BuiltTemplate() {
  TemplateWriter out;
  // DS_SETFONT announces that a point size and a face name follow the caption. Without the flag
  // those bytes would be read as the start of the first control.
  out.Dword(WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT);
  // Must equal the number of controls written below: three through the helper and one by hand.
  out.Byte(4);  // controls
  out.Rect(10, 10, 120, 60);
  out.Byte(0);  // no menu
  out.Byte(0);  // the dialog class
  out.String("Built");
  out.Word(8);
  out.String("MS Sans Serif");
  // A control of a standard class, without creation data.
  auto standard = [&out](int x, int y, int cx, int cy, int id, DWORD style, int ordinal, const char* text) {
    out.Rect(x, y, cx, cy);
    out.Word(id);
    out.Dword(style);
    // The ordinal byte stands where a class name would; its high bit marks it as an ordinal, and
    // no terminator follows.
    out.Byte(ordinal);
    out.String(text);
    // A creation data length of zero. It must be written even when there is no data, or the next
    // control would be read one byte off.
    out.Byte(0);
  };
  standard(4, 6, 30, 8, 0xFFFF, WS_CHILD | WS_VISIBLE, 0x82, "&Name:");  // STATIC
  standard(36, 4, 70, 12, kEdit, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP, 0x81, "typed");  // EDIT
  standard(10, 40, 40, 14, IDOK, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0x80, "OK");  // BUTTON
  out.Rect(60, 40, 40, 14);
  out.Word(IDCANCEL);
  out.Dword(WS_CHILD | WS_VISIBLE | WS_TABSTOP);
  // Written by hand because the helper can only write an ordinal, while this control names its
  // class with a string and carries creation data.
  out.String("TestButton");
  out.String("Cancel");
  // The length counts only the data bytes and not itself, so the parser must return exactly the
  // two that follow.
  out.Byte(2);  // creation data
  out.Byte(0x12);
  out.Byte(0x34);
  return out.bytes;
}

TEST_F(DialogTest, TemplatesBuiltInMemoryMakeDialogs) {
  std::vector<std::byte> bytes = BuiltTemplate();
  std::optional<orv::user::DialogTemplate> parsed = orv::user::ParseDialogTemplate(bytes);
  ASSERT_TRUE(parsed);
  ASSERT_EQ(parsed->items.size(), 4u);
  EXPECT_EQ(parsed->face, "MS Sans Serif");
  EXPECT_EQ(parsed->items[3].class_name, "TestButton");
  EXPECT_EQ(parsed->items[3].creation_data, TemplateBytes({0x12, 0x34}));

  // Receives a bare pointer with no size, so the template has to be complete; the shortened ones
  // are tested through calls that know their length.
  HWND dialog = CreateDialogIndirect(module_, bytes.data(), nullptr, FormProc);
  ASSERT_TRUE(dialog);
  char text[32];
  GetWindowText(dialog, text, sizeof text);
  EXPECT_STREQ(text, "Built");
  struct Item {
    int id;
    const char* class_name;
    const char* text;
  } items[] = {{kEdit, "EDIT", "typed"}, {IDOK, "BUTTON", "OK"}, {IDCANCEL, "TestButton", "Cancel"}};
  for (const Item& item : items) {
    HWND control = GetDlgItem(dialog, item.id);
    ASSERT_TRUE(control) << item.id;
    GetClassName(control, text, sizeof text);
    EXPECT_STREQ(text, item.class_name);
    GetWindowText(control, text, sizeof text);
    EXPECT_STREQ(text, item.text);
  }
  // The edit field's size in the template, 70 by 12 units. Only the size is compared, so the
  // position is left at zero.
  RECT expected{0, 0, 70, 12};
  MapDialogRect(dialog, &expected);
  RECT edit;
  GetWindowRect(GetDlgItem(dialog, kEdit), &edit);
  EXPECT_EQ(edit.right - edit.left, expected.right - expected.left);
  EXPECT_EQ(edit.bottom - edit.top, expected.bottom - expected.top);
  DestroyWindow(dialog);

  // The modal one from a block of global memory.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(bytes.size()));
  ASSERT_TRUE(block);
  // A moveable block has an address only while it is locked, so it is locked for the copy and
  // unlocked right after.
  std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
  GlobalUnlock(block);
  ScriptedOwner owner;
  owner.Then([](HWND) { PostPress(VK_RETURN); });
  EXPECT_EQ(DialogBoxIndirect(module_, block, owner.hwnd(), FormProc), IDOK);
  // DialogBoxIndirect takes the handle and does its own locking. The lock count must be back at
  // zero after it returns.
  EXPECT_EQ(GlobalFlags(block) & GMEM_LOCKCOUNT, 0u) << "unlocked again";
  // Cut short, the block does not hold a whole template.
  GlobalReAlloc(block, 40, 0);
  // The header up to the face name takes 37 bytes, so a 40-byte block ends inside the rect of the
  // first control.
  EXPECT_EQ(DialogBoxIndirect(module_, block, owner.hwnd(), FormProc), -1);
  GlobalFree(block);
}

TEST_F(DialogTest, CloseAsksForCancel) {
  HWND dialog = Modeless(kForm);
  SendMessage(dialog, WM_CLOSE, 0, 0);
  // The queue is emptied before the check, so the command counts whether it was sent or posted.
  PumpUntilIdle();
  EXPECT_EQ(g_seen.commands, std::vector<int>{IDCANCEL});
  // The cancel button disabled: closing does nothing.
  HWND again = Modeless(kForm);
  EnableWindow(GetDlgItem(again, IDCANCEL), FALSE);
  SendMessage(again, WM_CLOSE, 0, 0);
  PumpUntilIdle();
  // Still the single entry from the first dialog: the second one added none.
  EXPECT_EQ(g_seen.commands, std::vector<int>{IDCANCEL});
  DestroyWindow(dialog);
  DestroyWindow(again);
}

// The look of a dialog with each standard control, against a reviewed picture.
TEST_F(DialogTest, DialogWithEachControlLooksAsReviewed) {
  for (const char* name : {"BUTTON", "EDIT", "STATIC", "LISTBOX", "COMBOBOX", "SCROLLBAR"}) {
    WNDCLASS info{};
    // A null instance looks the class up among the system's own. The test is skipped if one of
    // them is not registered, because the dialog could not be created.
    if (!GetClassInfo(nullptr, name, &info))
      GTEST_SKIP() << "the " << name << " control is not there yet";
  }
  HWND dialog = CreateDialog(module_, MAKEINTRESOURCE(kControls), nullptr, FormProc);
  ASSERT_TRUE(dialog);
  ShowWindow(dialog, SW_SHOW);
  // Lets the pending paint messages run, so that the screen holds the finished dialog before it is
  // copied.
  PumpUntilIdle();
  RECT rect;
  GetWindowRect(dialog, &rect);
  orv::gfx::Surface screen = Screen();
  orv::gfx::Surface shot(rect.right - rect.left, rect.bottom - rect.top);
  // Cuts the dialog's rectangle out of the whole screen and places it at the origin, so the
  // picture does not depend on the dialog's position.
  shot.CopyFrom(screen, {rect.left, rect.top, rect.right, rect.bottom}, 0, 0);

  std::filesystem::path reference =
      std::filesystem::path(ORV_SOURCE_DIR) / "platform/user/tests/dialog_controls.png";
  if (!std::filesystem::exists(reference)) {
    // With no reference there is nothing to compare with, so this run only records the picture and
    // passes.
    ASSERT_TRUE(orv::present::WritePng(shot, reference.string()));
    std::cout << "NOTE: wrote the reference picture " << reference
              << "; review it by eye before committing it.\n";
    return;
  }
  orv::gfx::Surface expected = orv::present::ReadPng(reference.string());
  // The sizes must agree before the loop, which reads both pictures at the same coordinates.
  ASSERT_EQ(expected.width(), shot.width());
  ASSERT_EQ(expected.height(), shot.height());
  int differing = 0;
  for (int y = 0; y < shot.height(); ++y) {
    // Each unequal pixel adds one; there is no tolerance for small colour differences.
    for (int x = 0; x < shot.width(); ++x) differing += shot.at(x, y) != expected.at(x, y);
  }
  if (differing != 0) {
    std::filesystem::path actual =
        std::filesystem::temp_directory_path() / "dialog_controls.actual.png";
    // Goes to the temporary directory so that a failing run leaves the reference as it is and both
    // pictures can be compared.
    orv::present::WritePng(shot, actual.string());
    ADD_FAILURE() << differing << " pixels differ from " << reference << "; this run's picture is "
                  << actual;
  }
  DestroyWindow(dialog);
}

}  // namespace
