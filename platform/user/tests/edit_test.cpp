/*
 * Drives the edit control as a program and a user would: through window messages, simulated keys
 * and mouse, and the pixels on a headless screen. EditTest puts an edit on a recording panel,
 * whose log shows the notifications the control sends its parent. Tests that must see a message
 * inside the control replace its window procedure and pass the rest on to the old one.
 * PanelEditTest covers edits that are destroyed while they hold focus, mouse capture and caret,
 * and a last fixture covers the clipboard. Time moves only when a test advances it, which matters
 * for double clicks and caret blinking.
 */
#include "platform/user/edit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/dc.h"
#include "platform/kernel/global.h"
#include "platform/present/presenter.h"
#include "platform/testing/headless_session.h"
#include "platform/user/controls_styles.h"
#include "platform/user/display.h"
#include "platform/user/tests/recording_window.h"

namespace {

using orv::gfx::Pixel;
using orv::testing::HeadlessSessionTest;

// The control type expected in the high word of the lParam of WM_CTLCOLOR.
constexpr int kCtlColorEdit = 1;
// Every edit from MakeEdit has this id, so notifications of two edits on one panel can be told
// apart only by their order.
constexpr WORD kEditId = 7;

class EditTest : public HeadlessSessionTest {
protected:
  void SetUp() override {
    HeadlessSessionTest::SetUp();
    panel_ = windows_.Create("panel", WS_POPUP | WS_VISIBLE, 20, 20, 400, 200);
  }

  // Places the edit at (10, 10) in its parent, so two edits on one panel overlap. The pump
  // finishes creation and first painting before the test reads pixels or sends input.
  HWND MakeEdit(DWORD style, const char* text = "", int width = 200, int height = 24,
                HWND parent = nullptr) {
    HWND edit = CreateWindow("EDIT", text, WS_CHILD | WS_VISIBLE | style, 10, 10, width, height,
                             parent ? parent : panel_, HMENU(kEditId), nullptr, nullptr);
    PumpUntilIdle();
    return edit;
  }

  static std::string Text(HWND edit) {
    // One extra character leaves room for the terminating NUL; the resize then cuts the string to
    // the number of characters copied.
    std::string text(static_cast<std::size_t>(GetWindowTextLength(edit)) + 1, '\0');
    text.resize(
        static_cast<std::size_t>(GetWindowText(edit, text.data(), static_cast<int>(text.size()))));
    return text;
  }

  static std::pair<int, int> Selection(HWND edit) {
    // The answer packs the start into the low word and the end into the high word, in that order
    // whichever way the selection was made.
    DWORD sel = static_cast<DWORD>(SendMessage(edit, EM_GETSEL, 0, 0));
    return {LOWORD(sel), HIWORD(sel)};
  }

  // Types lower-case letters, digits and blanks on the keyboard.
  void Type(const std::string& keys) {
    // Virtual key codes of letters and digits equal the upper-case ASCII codes. No Shift is held,
    // so 'a' is pressed as 'A' and still arrives as a lower-case letter.
    for (char c : keys)
      PressKey(c == ' ' ? VK_SPACE
                        : static_cast<WORD>(std::toupper(static_cast<unsigned char>(c))));
  }

  void Chord(WORD modifier, WORD key) {
    KeyDown(modifier);
    PressKey(key);
    KeyUp(modifier);
  }

  // The notifications the edit sent its parent, in order.
  std::vector<WORD> Notifications() const {
    std::vector<WORD> out;
    // The id is in wParam and the code in the high word of lParam. The log grows from the panel's
    // creation on, so a test that counts one action clears it first.
    for (const Recorded& r : windows_.log) {
      if (r.message == WM_COMMAND && r.wParam == kEditId)
        out.push_back(HIWORD(static_cast<DWORD_PTR>(r.lParam)));
    }
    return out;
  }

  // The screen x of the boundary before character `index` of a single-line edit's unscrolled text.
  int CharX(HWND edit, int index) {
    std::string text = Text(edit);
    HDC dc = GetDC(edit);
    // Measures with the system font, so the result holds only for an edit that has not been given
    // another font.
    HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    int width = LOWORD(GetTextExtent(dc, text.c_str(), index));
    SelectObject(dc, old);
    ReleaseDC(edit, dc);
    POINT origin{0, 0};
    ClientToScreen(edit, &origin);
    // The 1 is the blank column between the client edge and the text.
    return origin.x + 1 + width;
  }

  int MiddleY(HWND edit) {
    RECT client;
    GetClientRect(edit, &client);
    POINT origin{0, 0};
    ClientToScreen(edit, &origin);
    return origin.y + client.bottom / 2;
  }

  RecordingWindows windows_;
  HWND panel_;
};

struct Step {
  WORD key;
  WORD modifier = 0;  // held while the key is pressed
};

struct KeyCase {
  const char* name;
  DWORD style;
  const char* text;
  std::vector<Step> steps;
  // Typed after the steps without a modifier, which shows where the steps left the caret.
  std::string typed;  // typed after the steps
  std::string result;
  std::pair<int, int> selection;
};

class EditKeys : public EditTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(EditKeys, EditAndSelectWithTheKeyboard) {
  const KeyCase& c = GetParam();
  HWND edit =
      MakeEdit(ES_AUTOHSCROLL | c.style, c.text, 200, (c.style & ES_MULTILINE) != 0 ? 80 : 24);
  SetFocus(edit);
  // Start and end travel in the two words of lParam. Both are the text length here, so each case
  // begins with the caret at the end.
  SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(std::strlen(c.text), std::strlen(c.text)));
  for (const Step& step : c.steps) {
    if (step.modifier != 0) {
      Chord(step.modifier, step.key);
    } else {
      PressKey(step.key);
    }
  }
  Type(c.typed);
  EXPECT_EQ(Text(edit), c.result);
  EXPECT_EQ(Selection(edit), c.selection);
}

// On a single line Up and Down act as Left and Right: from 3 the caret goes to 2, 1 and back to 2.
// In multi_line_enter the caret ends at 3, because CR LF takes two positions. In
// multi_line_up_keeps_column it goes from 8 to 7, the third column, then up to 2, so "x" lands
// between b and c.
INSTANTIATE_TEST_SUITE_P(
    Cases, EditKeys,
    ::testing::Values(
        KeyCase{"typing_appends", 0, "", {}, "abc 12", "abc 12", {6, 6}},
        KeyCase{"backspace", 0, "hello", {{VK_BACK}, {VK_BACK}}, "", "hel", {3, 3}},
        KeyCase{"delete_at_home", 0, "hello", {{VK_HOME}, {VK_DELETE}}, "", "ello", {0, 0}},
        KeyCase{"shift_end_selects",
                0,
                "hello",
                {{VK_HOME}, {VK_RIGHT}, {VK_END, VK_SHIFT}},
                "",
                "hello",
                {1, 5}},
        KeyCase{"typing_replaces_selection",
                0,
                "hello",
                {{VK_LEFT, VK_SHIFT}, {VK_LEFT, VK_SHIFT}},
                "p",
                "help",
                {4, 4}},
        KeyCase{"left_collapses_selection",
                0,
                "hello",
                {{VK_HOME, VK_SHIFT}, {VK_LEFT}},
                "x",
                "xhello",
                {1, 1}},
        KeyCase{
            "ctrl_left_by_word", 0, "one two", {{VK_LEFT, VK_CONTROL}}, "x", "one xtwo", {5, 5}},
        KeyCase{"ctrl_right_by_word",
                0,
                "one two",
                {{VK_HOME}, {VK_RIGHT, VK_CONTROL}},
                "",
                "one two",
                {4, 4}},
        KeyCase{
            "up_and_down_on_one_line", 0, "abc", {{VK_UP}, {VK_UP}, {VK_DOWN}}, "", "abc", {2, 2}},
        KeyCase{"upper_case", ES_UPPERCASE, "", {}, "abc", "ABC", {3, 3}},
        KeyCase{"lower_case_with_shift", ES_LOWERCASE, "", {{'A', VK_SHIFT}}, "b", "ab", {2, 2}},
        KeyCase{"read_only_refuses",
                ES_READONLY,
                "fixed",
                {{VK_BACK}, {VK_HOME}, {VK_DELETE}},
                "x",
                "fixed",
                {0, 0}},
        KeyCase{
            "multi_line_enter", ES_MULTILINE, "ab", {{VK_LEFT}, {VK_RETURN}}, "", "a\r\nb", {3, 3}},
        KeyCase{"multi_line_up_keeps_column",
                ES_MULTILINE,
                "abc\r\nabc",
                {{VK_LEFT}, {VK_UP}},
                "x",
                "abxc\r\nabc",
                {3, 3}},
        KeyCase{"multi_line_backspace_joins",
                ES_MULTILINE,
                "ab\r\ncd",
                {{VK_HOME}, {VK_BACK}},
                "",
                "abcd",
                {2, 2}},
        KeyCase{"ctrl_home_goes_to_the_start",
                ES_MULTILINE,
                "ab\r\ncd",
                {{VK_HOME, VK_CONTROL}},
                "x",
                "xab\r\ncd",
                {1, 1}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(EditTest, MultiLineTextKeepsCrLfAndAnswersTheLineMessages) {
  // The first line takes 0 to 4 and its break 5 and 6; the second starts at 7, has 11 characters
  // and breaks at 18 and 19. The final break opens an empty third line at 20.
  HWND edit = MakeEdit(ES_MULTILINE | ES_AUTOVSCROLL, "first\r\nsecond line\r\n", 200, 80);
  EXPECT_EQ(Text(edit), "first\r\nsecond line\r\n");
  EXPECT_EQ(SendMessage(edit, EM_GETLINECOUNT, 0, 0), 3);
  EXPECT_EQ(SendMessage(edit, EM_LINEINDEX, 1, 0), 7);
  EXPECT_EQ(SendMessage(edit, EM_LINEINDEX, 2, 0), 20);
  EXPECT_EQ(SendMessage(edit, EM_LINEINDEX, 3, 0), -1);
  // EM_LINELENGTH takes a character position, not a line number; 9 lies within the second line.
  EXPECT_EQ(SendMessage(edit, EM_LINELENGTH, 9, 0), 11);
  EXPECT_EQ(SendMessage(edit, EM_LINELENGTH, 20, 0), 0);
  EXPECT_EQ(SendMessage(edit, EM_LINEFROMCHAR, 9, 0), 1);
  EXPECT_EQ(SendMessage(edit, EM_LINEFROMCHAR, 5, 0), 0);

  // EM_GETLINE: the buffer's first word is its size; the line comes without a NUL.
  char buffer[16];
  std::memset(buffer, 'Z', sizeof buffer);
  WORD size = 4;
  std::memcpy(buffer, &size, sizeof size);
  EXPECT_EQ(SendMessage(edit, EM_GETLINE, 1, reinterpret_cast<LPARAM>(buffer)), 4);
  // The fifth byte still holds the filler, so exactly four characters were written and no NUL.
  EXPECT_EQ(std::string(buffer, 5), "secoZ");
  size = sizeof buffer;
  std::memcpy(buffer, &size, sizeof size);
  EXPECT_EQ(SendMessage(edit, EM_GETLINE, 0, reinterpret_cast<LPARAM>(buffer)), 5);
  EXPECT_EQ(std::string(buffer, 5), "first");
  EXPECT_EQ(SendMessage(edit, EM_GETLINE, 9, reinterpret_cast<LPARAM>(buffer)), 0);

  // -1 stands for the caret's line; with a selection, what is not selected on its lines.
  SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(2, 10));
  // The selection runs from 2 to 10: two characters stand before it on the first line and 18 - 10
  // = 8 after it on the second.
  EXPECT_EQ(SendMessage(edit, EM_LINELENGTH, static_cast<WPARAM>(-1), 0), 2 + 8);
  EXPECT_EQ(SendMessage(edit, EM_LINEINDEX, static_cast<WPARAM>(-1), 0), 7);
}

TEST_F(EditTest, WordWrapMakesSoftBreaksThatFmtLinesShows) {
  // Without ES_AUTOHSCROLL a multi-line edit wraps, and 60 pixels are too narrow for the four
  // words.
  HWND edit = MakeEdit(ES_MULTILINE, "", 60, 200);
  SetWindowText(edit, "aaaa bbbb cccc dddd");
  LRESULT lines = SendMessage(edit, EM_GETLINECOUNT, 0, 0);
  EXPECT_GT(lines, 1);
  EXPECT_EQ(Text(edit), "aaaa bbbb cccc dddd");
  EXPECT_TRUE(SendMessage(edit, EM_FMTLINES, TRUE, 0));
  std::string formatted = Text(edit);
  EXPECT_NE(formatted.find("\r\r\n"), std::string::npos);
  std::string joined;
  for (std::size_t at = 0; at < formatted.size(); ++at) {
    if (formatted.compare(at, 3, "\r\r\n") == 0) {
      // Together with the loop's own increment this skips the three characters of a soft break, so
      // joined holds only the original text.
      at += 2;
    } else {
      joined += formatted[at];
    }
  }
  EXPECT_EQ(joined, "aaaa bbbb cccc dddd");
  SendMessage(edit, EM_FMTLINES, FALSE, 0);
  EXPECT_EQ(Text(edit), "aaaa bbbb cccc dddd");
}

TEST_F(EditTest, TheLimitStopsTypingAndReplacingButNotSettingTheText) {
  HWND edit = MakeEdit(ES_AUTOHSCROLL);
  SetFocus(edit);
  SendMessage(edit, EM_LIMITTEXT, 5, 0);
  Type("abcdefg");
  EXPECT_EQ(Text(edit), "abcde");
  std::vector<WORD> sent = Notifications();
  // Five of the seven keys fit; each of the two refused ones sends its own EN_MAXTEXT and changes
  // nothing.
  EXPECT_EQ(std::count(sent.begin(), sent.end(), EN_MAXTEXT), 2);
  EXPECT_EQ(std::count(sent.begin(), sent.end(), EN_CHANGE), 5);

  struct Case {
    const char* text;
    int start, end;
    const char* insert;
    const char* result;
    bool max_text;
  } cases[] = {
      {"ab", 2, 2, "cdefg", "abcde", true},   // cut to what fits
      {"abcde", 1, 3, "XYZW", "aXYde", true}, // the selection's room counts
      {"abc", 3, 3, "de", "abcde", false},    // fits exactly
      {"abcde", 5, 5, "f", "abcde", true},    // full
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.insert);
    SetWindowText(edit, c.text);
    SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(c.start, c.end));
    // Setting the text and the selection may notify too, so the log is emptied right before the
    // insertion that is counted.
    windows_.log.clear();
    SendMessage(edit, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(c.insert));
    EXPECT_EQ(Text(edit), c.result);
    sent = Notifications();
    // One insertion sends at most one EN_MAXTEXT, however many characters were dropped. For "XYZW"
    // the room is 5 - (5 - 2) = 2, so "XY" goes in.
    EXPECT_EQ(std::count(sent.begin(), sent.end(), EN_MAXTEXT), c.max_text ? 1 : 0);
  }

  // The program may set a text beyond the limit. After that there is no room at all, so both the
  // replacement and the key are refused.
  SetWindowText(edit, "longer than five");
  EXPECT_EQ(Text(edit), "longer than five");
  SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(0, 0));
  SendMessage(edit, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("very "));
  EXPECT_EQ(Text(edit), "longer than five");
  Type("x");
  EXPECT_EQ(Text(edit), "longer than five");
}

TEST_F(EditTest, WithoutAutoScrollTheTextStopsAtTheEdge) {
  // With no scrolling style the width of 40 pixels is the limit, and a refused character is
  // reported like one beyond the text limit.
  HWND edit = MakeEdit(0, "", 40);
  SetFocus(edit);
  Type("wwwwwwwwwwwwwwwwwwww");
  std::string kept = Text(edit);
  EXPECT_LT(kept.size(), 20u);
  EXPECT_GT(kept.size(), 0u);
  std::vector<WORD> sent = Notifications();
  EXPECT_NE(std::find(sent.begin(), sent.end(), EN_MAXTEXT), sent.end());

  HWND lines = MakeEdit(ES_MULTILINE, "", 200, 40);
  SetFocus(lines);
  for (int i = 0; i < 6; ++i) PressKey(VK_RETURN);
  LRESULT count = SendMessage(lines, EM_GETLINECOUNT, 0, 0);
  // Six accepted Enters would make seven lines. Without ES_AUTOVSCROLL the control has to refuse
  // those that no longer fit its height.
  EXPECT_LT(count, 7);
  EXPECT_GE(count, 1);
}

TEST_F(EditTest, UndoRestoresAndUndoesItself) {
  HWND edit = MakeEdit(ES_AUTOHSCROLL, "start");
  SetFocus(edit);
  SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(5, 5));
  // The text given at creation is not an edit, so there is nothing to undo yet.
  EXPECT_FALSE(SendMessage(edit, EM_CANUNDO, 0, 0));
  Type("abc");
  EXPECT_TRUE(SendMessage(edit, EM_CANUNDO, 0, 0));
  EXPECT_TRUE(SendMessage(edit, EM_GETMODIFY, 0, 0));
  EXPECT_TRUE(SendMessage(edit, EM_UNDO, 0, 0));
  EXPECT_EQ(Text(edit), "start");
  // Undo swaps the text with its former state: the three typed letters go as one step, come back
  // with Ctrl+Z and go again with WM_UNDO.
  Chord(VK_CONTROL, 'Z');
  EXPECT_EQ(Text(edit), "startabc");
  SendMessage(edit, WM_UNDO, 0, 0);
  EXPECT_EQ(Text(edit), "start");
  SendMessage(edit, EM_EMPTYUNDOBUFFER, 0, 0);
  EXPECT_FALSE(SendMessage(edit, EM_CANUNDO, 0, 0));
  SendMessage(edit, EM_SETMODIFY, FALSE, 0);
  EXPECT_FALSE(SendMessage(edit, EM_GETMODIFY, 0, 0));
  SetWindowText(edit, "other");
  EXPECT_FALSE(SendMessage(edit, EM_CANUNDO, 0, 0));
}

TEST_F(EditTest, ReadOnlyCanBeSwitchedAndStillTakesProgramText) {
  HWND edit = MakeEdit(ES_AUTOHSCROLL, "abc");
  SetFocus(edit);
  EXPECT_TRUE(SendMessage(edit, EM_SETREADONLY, TRUE, 0));
  // The message changes the style bit itself, so a program reading the style sees the current
  // state.
  EXPECT_NE(GetWindowLong(edit, GWL_STYLE) & ES_READONLY, 0);
  SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(3, 3));
  Type("d");
  PressKey(VK_BACK);
  SendMessage(edit, WM_CLEAR, 0, 0);
  EXPECT_EQ(Text(edit), "abc");
  // Read-only stops the user's edits but not the program's.
  SetWindowText(edit, "set");
  EXPECT_EQ(Text(edit), "set");
  SendMessage(edit, EM_SETREADONLY, FALSE, 0);
  SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(3, 3));
  Type("s");
  EXPECT_EQ(Text(edit), "sets");
}

TEST_F(EditTest, PasswordEditsShowTheirMaskButKeepTheText) {
  // Each password edit must look exactly like a plain edit showing the mask characters.
  auto looks_like = [this](HWND a, HWND b) {
    RECT ra, rb;
    GetWindowRect(a, &ra);
    GetWindowRect(b, &rb);
    for (int y = 0; y < ra.bottom - ra.top; ++y) {
      for (int x = 0; x < ra.right - ra.left; ++x) {
        // Positions count from each window's own corner, so the two edits may stand anywhere as
        // long as both are fully visible and equally large.
        if (PixelAt(ra.left + x, ra.top + y) != PixelAt(rb.left + x, rb.top + y)) return false;
      }
    }
    return true;
  };
  // The plain edit gets a panel of its own, because a second edit on the first panel would cover
  // the password edit.
  HWND panel = windows_.Create("second", WS_POPUP | WS_VISIBLE, 20, 250, 400, 100);
  HWND secret = MakeEdit(ES_PASSWORD | ES_AUTOHSCROLL, "abc");
  HWND plain = MakeEdit(ES_AUTOHSCROLL, "***", 200, 24, panel);
  EXPECT_EQ(Text(secret), "abc");
  EXPECT_EQ(SendMessage(secret, EM_GETPASSWORDCHAR, 0, 0), '*');
  EXPECT_TRUE(looks_like(secret, plain));

  SendMessage(secret, EM_SETPASSWORDCHAR, '#', 0);
  SetWindowText(plain, "###");
  // The changed text must be painted before the pixels are compared.
  PumpUntilIdle();
  EXPECT_TRUE(looks_like(secret, plain));

  // A mask of 0 shows the real text and clears the ES_PASSWORD style bit as well.
  SendMessage(secret, EM_SETPASSWORDCHAR, 0, 0);
  SetWindowText(plain, "abc");
  PumpUntilIdle();
  EXPECT_TRUE(looks_like(secret, plain));
  EXPECT_EQ(GetWindowLong(secret, GWL_STYLE) & ES_PASSWORD, 0);
}

TEST_F(EditTest, ChangeComesAfterTheDisplayAndUpdateBefore) {
  HWND edit = MakeEdit(ES_AUTOHSCROLL, "");
  SetFocus(edit);
  std::vector<std::string> events;
  // A window procedure is a plain function pointer and its lambda cannot capture, so the event
  // list and the old procedure are reached through statics.
  static std::vector<std::string>* sink;
  static WNDPROC edit_proc;
  sink = &events;
  edit_proc =
      SetWindowProc(edit, [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message == WM_PAINT) sink->push_back("paint");
        return CallWindowProc(edit_proc, hwnd, message, wParam, lParam);
      });
  windows_.On(WM_COMMAND, [&](HWND, UINT, WPARAM, LPARAM lParam) {
    WORD code = HIWORD(static_cast<DWORD_PTR>(lParam));
    // The text is read inside the notification: it already contains the new character although
    // nothing has been painted yet.
    if (code == EN_UPDATE) events.push_back("update " + Text(edit));
    if (code == EN_CHANGE) events.push_back("change");
    return std::optional<LRESULT>(0);
  });
  windows_.On(WM_CTLCOLOR, [&](HWND, UINT, WPARAM, LPARAM lParam) {
    EXPECT_EQ(HIWORD(static_cast<DWORD_PTR>(lParam)), kCtlColorEdit);
    EXPECT_EQ(LOWORD(static_cast<DWORD_PTR>(lParam)), edit.value());
    events.push_back("ctlcolor");
    return std::optional<LRESULT>();
  });
  Type("q");
  // The paint comes between the two notifications, so the control repaints at once and does not
  // wait for the message loop.
  EXPECT_EQ(events, (std::vector<std::string>{"update q", "paint", "ctlcolor", "change"}));
  // sink points at a local vector, so the old procedure goes back before a later paint could write
  // to it.
  SetWindowProc(edit, edit_proc);
}

TEST_F(EditTest, FocusNotifiesTheParentAndDialogCodesDependOnTheKind) {
  HWND single = MakeEdit(0);
  HWND multi = MakeEdit(ES_MULTILINE, "", 200, 60);
  SetFocus(single);
  SetFocus(multi);
  // The loss of the first edit is reported before the gain of the second.
  EXPECT_EQ(Notifications(), (std::vector<WORD>{EN_SETFOCUS, EN_KILLFOCUS, EN_SETFOCUS}));
  // Both kinds answer with the same three bits; the multi-line edit adds 0x0004.
  EXPECT_EQ(SendMessage(single, WM_GETDLGCODE, 0, 0), 0x0001 | 0x0008 | 0x0080);
  EXPECT_EQ(SendMessage(multi, WM_GETDLGCODE, 0, 0), 0x0001 | 0x0004 | 0x0008 | 0x0080);
}

TEST_F(EditTest, ParentColoursPaintTheControl) {
  HBRUSH red = CreateSolidBrush(RGB(200, 0, 0));
  windows_.On(WM_CTLCOLOR, [&](HWND, UINT, WPARAM wParam, LPARAM) {
    HDC dc = HDC(static_cast<int>(wParam));
    SetTextColor(dc, RGB(0, 0, 255));
    SetBkColor(dc, RGB(200, 0, 0));
    // The parent's answer is a brush handle, and the control fills its background with it.
    // SetBkColor uses the same red so that the cells behind the letters match.
    return std::optional<LRESULT>(red.value());
  });
  HWND edit = MakeEdit(ES_AUTOHSCROLL, "WWW");
  RECT rect;
  GetWindowRect(edit, &rect);
  // This point lies near the lower right corner, beyond the short text, so it shows the brush and
  // not a text cell.
  EXPECT_EQ(PixelAt(rect.right - 3, rect.bottom - 2), orv::gdi::ToPixel(RGB(200, 0, 0)));
  bool blue = false;
  int text_end = CharX(edit, 3);
  for (int y = rect.top; y < rect.bottom; ++y) {
    for (int x = rect.left; x < text_end; ++x)
      blue = blue || PixelAt(x, y) == orv::gdi::ToPixel(RGB(0, 0, 255));
  }
  EXPECT_TRUE(blue);
  // The edit goes first, because painting it would ask for the brush again.
  DestroyWindow(edit);
  DeleteObject(red);
}

TEST_F(EditTest, TheMouseSelectsWhileCapturedAndDoubleClickTakesAWord) {
  HWND edit = MakeEdit(ES_AUTOHSCROLL, "alpha beta gamma");
  int y = MiddleY(edit);
  // One pixel right of the boundary is still nearer to it than to the next one, so the click picks
  // index 2.
  Click(CharX(edit, 2) + 1, y);
  EXPECT_EQ(GetFocus(), edit);
  EXPECT_EQ(Selection(edit), std::make_pair(2, 2));
  EXPECT_EQ(GetCapture(), HWND());

  static HWND captured_during_drag;
  static WNDPROC edit_proc;
  captured_during_drag = HWND();
  edit_proc =
      SetWindowProc(edit, [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message == WM_MOUSEMOVE && (wParam & MK_LBUTTON) != 0)
          captured_during_drag = GetCapture();
        return CallWindowProc(edit_proc, hwnd, message, wParam, lParam);
      });
  // Without this pause the next press could count as the second half of a double click.
  Advance(GetDoubleClickTime() + 1);
  Drag(CharX(edit, 6) + 1, y, CharX(edit, 10) + 1, y);
  EXPECT_EQ(Selection(edit), std::make_pair(6, 10));
  EXPECT_EQ(captured_during_drag, edit);
  EXPECT_EQ(GetCapture(), HWND());

  // Below and to the left of the control the selection runs to the start.
  Advance(GetDoubleClickTime() + 1);
  // The press at 6 stays the fixed end and the pointer, far outside the control, takes the other
  // end to 0.
  Drag(CharX(edit, 6) + 1, y, 0, 300);
  EXPECT_EQ(Selection(edit), std::make_pair(0, 6));

  Advance(GetDoubleClickTime() + 1);
  Click(CharX(edit, 12) + 1, y);
  // No time passes between the two clicks, so they form a double click and select "gamma", 11 to
  // 16.
  Click(CharX(edit, 12) + 1, y);
  EXPECT_EQ(Selection(edit), std::make_pair(11, 16));
  SetWindowProc(edit, edit_proc);
}

TEST_F(EditTest, DraggingPastTheEdgeScrollsTheText) {
  HWND edit = MakeEdit(ES_AUTOHSCROLL, "", 60);
  SetWindowText(edit, "a text much longer than the control is wide");
  int y = MiddleY(edit);
  // For a single-line edit this message gives the first visible character, not a line.
  EXPECT_EQ(SendMessage(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  // The control ends at screen x 20 + 10 + 60 = 90, so the drag to 380 is well past its right
  // edge.
  Drag(CharX(edit, 0) + 1, y, 380, y);
  EXPECT_GT(SendMessage(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  auto [from, to] = Selection(edit);
  EXPECT_EQ(from, 0);
  EXPECT_GT(to, 5);
}

TEST_F(EditTest, ShiftClickExtendsTheSelection) {
  HWND edit = MakeEdit(ES_AUTOHSCROLL, "alpha beta");
  int y = MiddleY(edit);
  Click(CharX(edit, 1) + 1, y);
  Advance(GetDoubleClickTime() + 1);
  // With Shift down the click moves only the caret end; the other end stays at 1 from the first
  // click.
  KeyDown(VK_SHIFT);
  Click(CharX(edit, 7) + 1, y);
  KeyUp(VK_SHIFT);
  EXPECT_EQ(Selection(edit), std::make_pair(1, 7));
}

TEST_F(EditTest, SetSelTakesMinusOneForTheEndAndForNoSelection) {
  HWND edit = MakeEdit(ES_AUTOHSCROLL, "hello");
  // 0xFFFF is -1 in a 16-bit word; as the end it means the end of the text.
  SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(1, 0xFFFF));
  EXPECT_EQ(Selection(edit), std::make_pair(1, 5));
  SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(4, 2));
  EXPECT_EQ(Selection(edit), std::make_pair(2, 4));
  // As the start it removes the selection. The test leaves open where the caret then stands.
  SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(0xFFFF, 0));
  auto [from, to] = Selection(edit);
  EXPECT_EQ(from, to);
  // Positions past the end are cut to the text length, here 5.
  SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(9, 40));
  EXPECT_EQ(Selection(edit), std::make_pair(5, 5));
}

TEST_F(EditTest, FontsComeAndGoWithWmSetFont) {
  HWND edit = MakeEdit(ES_AUTOHSCROLL, "x");
  // Zero means that the control uses the system font.
  EXPECT_EQ(SendMessage(edit, WM_GETFONT, 0, 0), 0);
  HFONT font = CreateFont(-28, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Times New Roman");
  SendMessage(edit, WM_SETFONT, font.value(), TRUE);
  EXPECT_EQ(SendMessage(edit, WM_GETFONT, 0, 0), font.value());
  // The control goes before the font it was given, since the program still owns that font.
  DestroyWindow(edit);
  DeleteObject(font);
}

TEST_F(EditTest, ASubclassChainsToTheEditProcedure) {
  HWND edit = MakeEdit(ES_AUTOHSCROLL);
  static WNDPROC edit_proc;
  // A number field: only digits and Backspace reach the edit.
  edit_proc =
      SetWindowProc(edit, [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        // Returning without calling the old procedure swallows the character. Backspace also
        // arrives as WM_CHAR and must pass, or the key pressed below would delete nothing.
        if (message == WM_CHAR && !(wParam >= '0' && wParam <= '9') && wParam != '\b') return 0;
        return CallWindowProc(edit_proc, hwnd, message, wParam, lParam);
      });
  SetFocus(edit);
  Type("a1b2c3");
  PressKey(VK_BACK);
  EXPECT_EQ(Text(edit), "12");
}

TEST_F(EditTest, TheCaretFollowsTheTextWhileFocused) {
  HWND edit = MakeEdit(ES_AUTOHSCROLL);
  SetFocus(edit);
  Type("ab");
  POINT caret{};
  GetCaretPos(&caret);
  POINT origin{0, 0};
  ClientToScreen(edit, &origin);
  // The caret position is in client coordinates while CharX gives screen coordinates, so the
  // client origin is added.
  EXPECT_EQ(origin.x + caret.x, CharX(edit, 2));
  // The caret shows inverted: the edit's white turns black under it.
  EXPECT_EQ(PixelAt(origin.x + caret.x, origin.y + caret.y + 2), orv::gdi::ToPixel(RGB(0, 0, 0)));
  PressKey(VK_HOME);
  GetCaretPos(&caret);
  EXPECT_EQ(origin.x + caret.x, CharX(edit, 0));
  // Losing the focus must take the caret off the screen, so the same spot turns white again.
  SetFocus(panel_);
  EXPECT_EQ(PixelAt(CharX(edit, 0), origin.y + caret.y + 2), orv::gdi::ToPixel(RGB(255, 255, 255)));
}

TEST_F(EditTest, InADialogTabAndEnterGoToTheDialogUnlessTheEditWantsReturn) {
  HWND dialog = CreateWindow("#32770", "dialog", WS_POPUP | WS_VISIBLE, 50, 50, 300, 200, nullptr,
                             nullptr, nullptr, nullptr);
  static std::vector<WPARAM> commands;
  static WNDPROC dialog_proc;
  commands.clear();
  dialog_proc =
      SetWindowProc(dialog, [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        // Notifications of the edits carry kEditId and are left out; what remains are the commands
        // the dialog makes from keys.
        if (message == WM_COMMAND && wParam != kEditId) commands.push_back(wParam);
        return CallWindowProc(dialog_proc, hwnd, message, wParam, lParam);
      });
  HWND edit = MakeEdit(DWORD{ES_MULTILINE} | WS_TABSTOP, "ab", 200, 60, dialog);
  HWND wants = MakeEdit(DWORD{ES_MULTILINE | ES_WANTRETURN} | WS_TABSTOP, "", 200, 60, dialog);
  SetFocus(edit);
  SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(2, 2));
  // The first edit has no ES_WANTRETURN, so Enter becomes a dialog command and its text stays as
  // it was.
  PressKey(VK_RETURN);
  EXPECT_EQ(Text(edit), "ab");
  EXPECT_EQ(commands, std::vector<WPARAM>{IDOK});  // no default button: IDOK
  PressKey(VK_TAB);
  EXPECT_EQ(GetFocus(), wants);
  EXPECT_EQ(Text(edit), "ab");
  PressKey(VK_RETURN);
  // Plain Tab moves the focus, while Ctrl+Tab puts a tab character into the text.
  Chord(VK_CONTROL, VK_TAB);
  EXPECT_EQ(Text(wants), "\r\n\t");
  DestroyWindow(dialog);
}

TEST_F(EditTest, ScrollMessagesMoveTheFirstVisibleLineAndTheBar) {
  HWND edit = MakeEdit(DWORD{ES_MULTILINE | ES_AUTOVSCROLL} | WS_VSCROLL,
                       "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8", 200, 40);
  auto first = [edit] { return SendMessage(edit, EM_GETFIRSTVISIBLELINE, 0, 0); };
  EXPECT_EQ(first(), 0);
  // The low word counts lines downwards and the high word would scroll sideways.
  EXPECT_TRUE(SendMessage(edit, EM_LINESCROLL, 0, MAKELPARAM(3, 0)));
  EXPECT_EQ(first(), 3);
  // The answer's low word is the number of lines moved, so one line up gives -1, which is 0xFFFF
  // in 16 bits.
  EXPECT_EQ(LOWORD(static_cast<DWORD>(SendMessage(edit, EM_SCROLL, SB_LINEUP, 0))), 0xFFFF);
  EXPECT_EQ(first(), 2);
  // The bar runs from 0 to 100 whatever the number of lines, and 100 brings the last of the eight
  // lines, index 7, to the top.
  SendMessage(edit, WM_VSCROLL, SB_THUMBPOSITION, MAKELPARAM(100, 0));
  EXPECT_EQ(first(), 7);
  EXPECT_EQ(GetScrollPos(edit, SB_VERT), 100);
  SendMessage(edit, WM_VSCROLL, SB_TOP, 0);
  EXPECT_EQ(first(), 0);
  EXPECT_EQ(GetScrollPos(edit, SB_VERT), 0);
  std::vector<WORD> sent = Notifications();
  // Four scrolls happened above, but only two of them are expected to notify the parent.
  EXPECT_EQ(std::count(sent.begin(), sent.end(), EN_VSCROLL), 2);

  // The caret is kept in view.
  SetFocus(edit);
  // Moving the caret to the last line has to scroll the view along, and Ctrl+Home brings it back.
  Chord(VK_CONTROL, VK_END);
  EXPECT_GT(first(), 4);
  Chord(VK_CONTROL, VK_HOME);
  EXPECT_EQ(first(), 0);
}

TEST_F(EditTest, AlignedLinesAndTheFormattingRectangle) {
  HWND right = MakeEdit(ES_MULTILINE | ES_RIGHT, "ab", 200, 60);
  RECT format{};
  SendMessage(right, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
  SetFocus(right);
  PressKey(VK_END);
  POINT caret{};
  GetCaretPos(&caret);
  // Right-aligned text ends at the formatting rectangle's edge, so the caret after the last
  // character stands exactly there.
  EXPECT_EQ(caret.x, format.right);

  HWND center = MakeEdit(ES_MULTILINE | ES_CENTER, "ab", 200, 60);
  SetFocus(center);
  PressKey(VK_HOME);
  HDC dc = GetDC(center);
  HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
  int width = LOWORD(GetTextExtent(dc, "ab", 2));
  SelectObject(dc, old);
  ReleaseDC(center, dc);
  GetCaretPos(&caret);
  // The rectangle was read from the right-aligned edit; it serves here because both have the same
  // size and border style. If it were 198 wide and the text 16, the caret would stand 91 from its
  // left.
  EXPECT_EQ(caret.x, format.left + (format.right - format.left - width) / 2);

  HWND left = MakeEdit(ES_MULTILINE, "ab", 200, 60);
  RECT wanted{20, 5, 120, 55};
  SendMessage(left, EM_SETRECT, 0, reinterpret_cast<LPARAM>(&wanted));
  SendMessage(left, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
  EXPECT_TRUE(EqualRect(&format, &wanted));
  SetFocus(left);
  PressKey(VK_HOME);
  GetCaretPos(&caret);
  // The text starts at the corner of the rectangle that was set, without any further margin.
  EXPECT_EQ(caret.x, 20);
  EXPECT_EQ(caret.y, 5);
}

// The panels' in-place edits: a child of a popup panel, destroyed from its own key handler, or
// with the panel while it has the focus and the mouse.
class PanelEditTest : public EditTest {
protected:
  void SetUp() override {
    EditTest::SetUp();
    owner_ = windows_.Create("owner", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 600, 400);
    // The base class made a panel without an owner. It is replaced by one owned by owner_, since
    // the tests look at where the focus goes when the panel disappears.
    DestroyWindow(panel_);
    panel_ = windows_.Create("panel", WS_POPUP | WS_VISIBLE, 100, 100, 300, 120, owner_);
    PumpUntilIdle();
  }

  // The screen stays as it is while time passes: no caret blinks anywhere.
  void ExpectNoBlinking() {
    // A caret left behind but hidden would go unnoticed, so it is shown first and then blinks if
    // it exists.
    ShowCaret(nullptr);
    orv::gfx::Surface before = Screen();
    for (int i = 0; i < 3; ++i) {
      // Each step passes one blink period, in which a live caret changes its state; three steps
      // are all compared with the first picture.
      Advance(GetCaretBlinkTime());
      orv::gfx::Surface now = Screen();
      bool same = true;
      for (int y = 0; y < now.height() && same; ++y) {
        for (int x = 0; x < now.width() && same; ++x) same = now.at(x, y) == before.at(x, y);
      }
      EXPECT_TRUE(same) << "the screen changed after " << i + 1 << " blink periods";
    }
  }

  // The left button goes down and stays down.
  void PressButton(int x, int y) {
    // The event is posted directly because the tests need the button to stay down, with no release
    // following.
    orv::present::InputEvent event;
    event.kind = orv::present::InputEvent::Kind::ButtonDown;
    event.x = x;
    event.y = y;
    event.button = orv::present::InputEvent::kLeft;
    orv::user::PostInput(event);
    PumpUntilIdle();
  }

  HWND owner_;
};

TEST_F(PanelEditTest, DestroyedFromItsOwnKeyHandlerTheFocusGoesBackToThePanel) {
  HWND edit = MakeEdit(ES_AUTOHSCROLL, "name");
  static WNDPROC edit_proc;
  edit_proc =
      SetWindowProc(edit, [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message == WM_KEYUP && wParam == VK_RETURN) {
          ReleaseCapture();
          // The window is gone after this call, so the handler returns without passing the message
          // on to the old edit procedure.
          DestroyWindow(hwnd);
          return 0;
        }
        return CallWindowProc(edit_proc, hwnd, message, wParam, lParam);
      });
  SetFocus(edit);
  // The handler releases this capture before it destroys the edit, and nothing may hold the mouse
  // afterwards.
  SetCapture(edit);
  Type("x");
  PressKey(VK_RETURN);
  EXPECT_FALSE(IsWindow(edit));
  // The focus goes to the parent of the destroyed child.
  EXPECT_EQ(GetFocus(), panel_);
  EXPECT_EQ(GetCapture(), HWND());
  ExpectNoBlinking();
}

TEST_F(PanelEditTest, ThePanelGoesWhileTheEditHasFocusAndMouse) {
  HWND edit = MakeEdit(ES_AUTOHSCROLL, "name");
  int y = MiddleY(edit);
  MoveMouse(CharX(edit, 1), y);
  PressButton(CharX(edit, 1), y);
  EXPECT_EQ(GetFocus(), edit);
  EXPECT_EQ(GetCapture(), edit);
  // Destroying the panel takes its child along. The parent is going too, so focus has to end at
  // the panel's owner.
  DestroyWindow(panel_);
  PumpUntilIdle();
  EXPECT_FALSE(IsWindow(edit));
  EXPECT_EQ(GetCapture(), HWND());
  EXPECT_EQ(GetFocus(), owner_);
  ExpectNoBlinking();
}

TEST_F(PanelEditTest, AChangeHandlerMayDestroyTheEdit) {
  HWND edit = MakeEdit(ES_AUTOHSCROLL, "");
  windows_.On(WM_COMMAND, [&](HWND, UINT, WPARAM, LPARAM lParam) {
    // The edit is destroyed while it is still handling the key that caused the notification, so
    // its code must not touch the window's state after sending it.
    if (HIWORD(static_cast<DWORD_PTR>(lParam)) == EN_CHANGE) DestroyWindow(edit);
    return std::optional<LRESULT>(0);
  });
  SetFocus(edit);
  // The first letter already destroys the edit; the second goes to whichever window has the focus
  // by then and must do no harm.
  Type("ab");
  EXPECT_FALSE(IsWindow(edit));
  EXPECT_EQ(GetFocus(), panel_);
  ExpectNoBlinking();
}

}  // namespace

namespace {

// Works without the panel and helpers of EditTest; its single test creates its own windows.
class EditClipboardTest : public HeadlessSessionTest {
protected:
  RecordingWindows windows_;
};

TEST_F(EditClipboardTest, CopyAndPasteGoThroughTheClipboard) {
  HWND panel = windows_.Create("panel", WS_POPUP | WS_VISIBLE, 20, 20, 400, 200);
  HWND edit = CreateWindow("EDIT", "hello", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 10, 10, 200, 24, panel,
                           HMENU(5), nullptr, nullptr);
  SetFocus(edit);
  SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(0, 5));
  SendMessage(edit, WM_COPY, 0, 0);
  ASSERT_TRUE(OpenClipboard(panel));
  // The block belongs to the clipboard, so the test locks and unlocks it but does not free it.
  HGLOBAL block(GetClipboardData(CF_TEXT).value());
  ASSERT_TRUE(block);
  EXPECT_STREQ(static_cast<const char*>(GlobalLock(block)), "hello");
  GlobalUnlock(block);
  CloseClipboard();
  // A bare caret at the end makes the paste append instead of replacing the selected word.
  SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(5, 5));
  SendMessage(edit, WM_PASTE, 0, 0);
  char text[32];
  GetWindowText(edit, text, sizeof text);
  EXPECT_STREQ(text, "hellohello");
  // Cutting the first five characters leaves the pasted copy, which shows that WM_CUT removes just
  // the selection.
  SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(0, 5));
  SendMessage(edit, WM_CUT, 0, 0);
  GetWindowText(edit, text, sizeof text);
  EXPECT_STREQ(text, "hello");
}

}  // namespace
