// The edit control (class "EDIT"), single-line and multi-line, with the Win16 messages,
// notifications, keys and mouse selection. The text and its layout are an EditModel; this file
// puts it in a window: the formatting rectangle, scrolling, painting, the caret and the focus.
#include "platform/user/edit.h"

#include <cstring>
#include <memory>
#include <optional>

#include "platform/kernel/ansi.h"
#include "platform/kernel/global.h"
#include "platform/present/vkeys.h"
#include "platform/user/controls.h"
#include "platform/user/controls_styles.h"
#include "platform/user/edit_model.h"
#include "platform/user/window_manager.h"

namespace orv::user {

namespace {

constexpr int kCtlColorEdit = 1;
constexpr WORD kButtonClicked = 0;
// The scroll bars of a multi-line edit run from 0 to 100 whatever the text, as Win16's did.
constexpr int kScrollRange = 100;
constexpr std::size_t kDefaultLimit = 30000;
constexpr int kMargin = 1;  // between the client edge and the text, left and right
constexpr char kDefaultPasswordChar = '*';
constexpr int kDefaultTabDialogUnits = 32;
// The caret is parked here while its line is scrolled out of view. The value still fits a 16-bit
// coordinate.
constexpr int kOffScreen = -16000;

// Rounds towards minus infinity, where C++ division rounds towards zero. With by = 16, -1 gives -1
// and -17 gives -2, so a point just above the text counts as the line above and not as the top
// line. The divisor must be positive.
int FloorDiv(int value, int by) { return value >= 0 ? value / by : -((-value + by - 1) / by); }

// The high bit says that the key is down; the low bit is the toggle state and is masked out.
bool Pressed(int virtual_key) { return (GetKeyState(virtual_key) & 0x8000) != 0; }

// The clipboard keys go through these two. The clipboard is not part of the window manager yet:
// until it is, nothing is kept and nothing can be pasted.
// The text goes to the clipboard as CF_TEXT in a block of shareable global memory.
bool PutOnClipboard(HWND hwnd, std::string_view text) {
  // One byte more than the text, for the terminator that CF_TEXT needs. The block is ours until
  // SetClipboardData succeeds; from then on the clipboard owns it and it must not be freed here,
  // hence a GlobalFree on each failure after this point.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE, static_cast<DWORD>(text.size() + 1));
  if (!block) return false;
  auto* bytes = static_cast<char*>(GlobalLock(block));
  std::memcpy(bytes, text.data(), text.size());
  bytes[text.size()] = '\0';
  GlobalUnlock(block);
  if (!OpenClipboard(hwnd)) {
    GlobalFree(block);
    return false;
  }
  EmptyClipboard();
  bool put = SetClipboardData(CF_TEXT, HANDLE(block.value())) != HANDLE();
  CloseClipboard();
  if (!put) GlobalFree(block);
  return put;
}

// Returns nothing when the clipboard cannot be opened or yields no text block, which is different
// from an empty string. The text is copied out before CloseClipboard because the block belongs to
// the clipboard.
std::optional<std::string> TextFromClipboard(HWND hwnd) {
  if (!OpenClipboard(hwnd)) return std::nullopt;
  std::optional<std::string> text;
  HGLOBAL block(GetClipboardData(CF_TEXT).value());
  if (auto* bytes = static_cast<const char*>(GlobalLock(block))) {
    // The search for the terminator is bounded by the block size, since another program may have
    // stored text without one.
    text = std::string(bytes, strnlen(bytes, GlobalSize(block)));
    GlobalUnlock(block);
  }
  CloseClipboard();
  return text;
}

// One object per edit window. The model holds text, selection, undo and line layout in pixels from
// each line's start; this class adds the place in the client area: a line's y is format_.top +
// (line - top_line_) * line_height_, and its x starts at LineLeft(line). Painting, hit testing and
// the caret all use these two formulas and must stay in step.
class Edit {
public:
  explicit Edit(HWND hwnd) : hwnd_(hwnd) { model_.SetLimit(kDefaultLimit); }
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

  int depth = 0;      // calls of the procedure under way
  bool dead = false;  // WM_NCDESTROY has been seen: the window is gone

private:
  // Read from the window each time, so a changed style bit takes effect at once, except for the
  // bits that UpdateOptions copies into the model.
  DWORD Style() const { return static_cast<DWORD>(GetWindowLong(hwnd_, GWL_STYLE)); }
  bool Multi() const { return (Style() & ES_MULTILINE) != 0; }
  bool ReadOnly() const { return (Style() & ES_READONLY) != 0; }
  // ES_PASSWORD counts on a single-line edit only; a multi-line one with the bit set shows and
  // copies its text as usual.
  bool Password() const { return !Multi() && (Style() & ES_PASSWORD) != 0; }
  HFONT CurrentFont() const { return font_ ? font_ : HFONT(GetStockObject(SYSTEM_FONT)); }
  HWND Parent() const { return GetParent(hwnd_); }
  int FormatWidth() const { return std::max(0, format_.right - format_.left); }
  // Whole lines only, and at least one so that paging always moves: a rectangle 50 high with lines
  // of 16 gives 3. Paint draws one line more for the part that is left over.
  int VisibleLines() const { return std::max(1, (format_.bottom - format_.top) / line_height_); }

  LRESULT Create(const CREATESTRUCT& create);
  void UpdateOptions();
  void Measure();
  void ResetFormat();
  void Notify(WORD code);
  bool InDialog() const;
  void PressDialogButton(int id);

  int LineLeft(int line) const;
  int IndexAtPoint(POINT point) const;
  bool EnsureVisible();
  void PlaceCaret();
  void Refresh();
  void Changed();
  void MoveTo(int index, bool extend);

  void Type(std::string_view text);
  void DeleteKey(bool backward);
  bool Copy();
  void Cut();
  void Paste();
  void Clear();
  void Undo();
  void ScrollVertical(WPARAM code, int position);
  void ScrollHorizontal(WPARAM code, int position);
  void ScrollTo(int top_line, int x_offset);
  int HorizontalExtent() const;
  void UpdateScrollBars();

  void Key(WPARAM key);
  void Char(char c);
  void Paint();
  void DrawLine(HDC dc, int line, bool show_selection);
  void DrawRun(HDC dc, int line, int from, int to);
  HBRUSH ControlColor(HDC dc);

  LRESULT GetLine(int line, LPSTR buffer) const;
  LRESULT LineLength(int index) const;

  HWND hwnd_;
  EditModel model_;
  HFONT font_;
  int line_height_ = 1;
  int average_width_ = 1;
  int tab_dialog_units_ = kDefaultTabDialogUnits;
  // The formatting rectangle in client coordinates. Text is laid out to its width and clipped to
  // it.
  RECT format_{};
  // Set once the program has given its own rectangle; ResetFormat then leaves it alone, also when
  // the window is resized.
  bool custom_format_ = false;
  int top_line_ = 0;
  int x_offset_ = 0;  // pixels scrolled to the left
  char password_ = kDefaultPasswordChar;
  // Changes only what WM_GETTEXT and WM_GETTEXTLENGTH report, not the stored text.
  bool fmt_lines_ = false;
  bool focused_ = false;
  // A mouse selection is under way, begun by a button press and followed under mouse capture.
  bool selecting_ = false;
  bool swallow_char_ = false;  // the key was handed to the dialog; its character goes too
};

// Options and metrics go in before the text so that it is folded and laid out with the right
// settings. Returning -1 from WM_CREATE makes the creation of the window fail.
LRESULT Edit::Create(const CREATESTRUCT& create) {
  UpdateOptions();
  Measure();
  if (create.lpszName != nullptr && !model_.SetText(create.lpszName)) return -1;
  return 0;
}

// Copies the style bits that the model needs. It must run again when one of them or the password
// character changes, as EM_SETPASSWORDCHAR does. Lines wrap only in a multi-line edit that can
// scroll sideways neither by ES_AUTOHSCROLL nor by WS_HSCROLL; upper case wins if both case styles
// are set.
void Edit::UpdateOptions() {
  DWORD style = Style();
  EditModel::Options options;
  options.multi_line = (style & ES_MULTILINE) != 0;
  options.wrap = options.multi_line && (style & ES_AUTOHSCROLL) == 0 && (style & WS_HSCROLL) == 0;
  options.fold = (style & ES_UPPERCASE) != 0   ? CaseFold::Upper
                 : (style & ES_LOWERCASE) != 0 ? CaseFold::Lower
                                               : CaseFold::None;
  options.mask = Password() ? password_ : 0;
  model_.SetOptions(options);
}

// Takes the line height and the character widths from the current font and lays the text out
// again. With 32 dialog units and an average width of 8, a tab stop is 32 * 8 / 4 = 64 pixels. A
// single-line edit gets a tab width of 0, which DrawRun takes as no tab stops.
void Edit::Measure() {
  HDC dc = GetDC(hwnd_);
  // The old font goes back in before the DC is released, so that our font is not left selected in
  // it.
  HGDIOBJ old = SelectObject(dc, CurrentFont());
  TEXTMETRIC metrics{};
  GetTextMetrics(dc, &metrics);
  CharWidths widths;
  GetCharWidth(dc, 0, 255, widths.width.data());
  SelectObject(dc, old);
  ReleaseDC(hwnd_, dc);
  line_height_ = std::max<int>(1, metrics.tmHeight);
  average_width_ = std::max<int>(1, metrics.tmAveCharWidth);
  // Tab stops are in dialog units, four to the average character.
  widths.tab = Multi() ? std::max(1, tab_dialog_units_ * average_width_ / 4) : 0;
  // The width given here can be out of date, and is 0 on creation. The call is needed for the
  // character widths, which ResetFormat reads back and passes on with the final width.
  model_.SetMetrics(widths, FormatWidth());
  ResetFormat();
}

// The text fills the client area less a margin; one line is centred in a taller single-line edit.
void Edit::ResetFormat() {
  if (!custom_format_) {
    RECT client;
    GetClientRect(hwnd_, &client);
    format_ = client;
    // In a client area narrower than the margins, these two limits keep the right edge from
    // falling to the left of the left one.
    format_.left = static_cast<std::int16_t>(std::min<int>(client.right, kMargin));
    format_.right = static_cast<std::int16_t>(std::max<int>(format_.left, client.right - kMargin));
    // A client 24 high with a line of 16 puts the text from 4 to 20. If the client is no taller
    // than the line, its full height is kept.
    if (!Multi() && client.bottom > line_height_) {
      format_.top = static_cast<std::int16_t>((client.bottom - line_height_) / 2);
      format_.bottom = static_cast<std::int16_t>(format_.top + line_height_);
    }
  }
  // Done for a custom rectangle too, so that the model lays out to the width now in force.
  model_.SetMetrics(model_.widths(), FormatWidth());
}

// Sends the notification in the Win16 form: control id in wParam, window in the low word and code
// in the high word of lParam. The parent may destroy the edit while handling it, so callers must
// expect `dead` to be set on return; the object itself stays alive until the outermost EditProc
// call ends.
void Edit::Notify(WORD code) {
  HWND parent = Parent();
  if (!parent || dead) return;
  SendMessage(parent, WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(hwnd_)),
              MAKELPARAM(hwnd_.value(), code));
}

// "#32770" is the class name of the system's dialog windows. Only in such a parent do Tab, Enter
// and Escape get their dialog meaning.
bool Edit::InDialog() const {
  Window* parent = FindWindowObject(Parent());
  return parent != nullptr && parent->window_class != nullptr &&
         parent->window_class->name == "#32770";
}

// Tells the dialog that the button was clicked without going through the button itself. The dialog
// may close in the call, so Key does nothing more with the object afterwards.
void Edit::PressDialogButton(int id) {
  HWND dialog = Parent();
  HWND button = GetDlgItem(dialog, id);
  SendMessage(dialog, WM_COMMAND, static_cast<WPARAM>(id),
              MAKELPARAM(button.value(), kButtonClicked));
}

// The client x where a line begins. With a width of 200 and a line of 120, 80 pixels are spare: a
// centred line moves right by 40, a right-aligned one by 80. A single-line edit ignores the
// alignment styles.
int Edit::LineLeft(int line) const {
  int left = format_.left - x_offset_;
  if (!Multi()) return left;
  DWORD align = Style() & (ES_CENTER | ES_RIGHT);
  int spare = FormatWidth() - model_.LineWidth(line);
  if (align == ES_CENTER) return left + spare / 2;
  if (align == ES_RIGHT) return left + spare;
  return left;
}

// Points outside the text are allowed and are clamped to the first or last line. During a drag
// above the rectangle the line comes out below top_line_, so MoveTo then scrolls up to it.
int Edit::IndexAtPoint(POINT point) const {
  int line = top_line_ + FloorDiv(point.y - format_.top, line_height_);
  line = std::clamp(line, 0, model_.LineCount() - 1);
  return model_.IndexAt(line, point.x - LineLeft(line));
}

// Scrolls so that the caret shows; true when something scrolled.
bool Edit::EnsureVisible() {
  int line = model_.LineOf(model_.caret());
  int top = top_line_;
  int offset = x_offset_;
  if (Multi()) {
    if (line < top) top = line;
    if (line >= top + VisibleLines()) top = line - VisibleLines() + 1;
  }
  // Wrapped and aligned lines are placed within the width, so for them the sideways offset goes
  // back to 0.
  bool aligned = Multi() && (Style() & (ES_CENTER | ES_RIGHT)) != 0;
  if (!model_.options().wrap && !aligned) {
    int x = model_.XOn(line, model_.caret());
    int width = FormatWidth();
    // Scrolls a third of the width at a time, as Win16 did, rather than a character.
    if (x < offset) offset = std::max(0, x - width / 3);
    // With a width of 90 and no offset, a caret at 95 gives 95 - 90 + 30 = 35, which leaves 30
    // pixels free to its right.
    if (x >= offset + width) offset = std::max(0, x - width + width / 3);
  } else {
    offset = 0;
  }
  if (top == top_line_ && offset == x_offset_) return false;
  top_line_ = top;
  x_offset_ = offset;
  return true;
}

// Does nothing without the focus, because the system has one caret and it belongs to the focus
// window.
void Edit::PlaceCaret() {
  if (!focused_ || dead) return;
  int line = model_.LineOf(model_.caret());
  int x = LineLeft(line) + model_.XOf(model_.caret());
  int y = format_.top + (line - top_line_) * line_height_;
  // The caret is moved away and not hidden, so the count of HideCaret and ShowCaret calls stays
  // balanced.
  if (line < top_line_ || line >= top_line_ + VisibleLines()) x = y = kOffScreen;
  SetCaretPos(x, y);
}

// Repaints at once, so the new state is on the screen when this returns. No erase is asked for, as
// Paint fills the background itself. The paint sends WM_CTLCOLOR to the parent, which is why
// PlaceCaret tests `dead` again.
void Edit::Refresh() {
  if (dead) return;
  UpdateScrollBars();
  InvalidateRect(hwnd_, nullptr, FALSE);
  UpdateWindow(hwnd_);
  PlaceCaret();
}

// How far the text may scroll to the left.
int Edit::HorizontalExtent() const {
  int widest = 0;
  for (int line = 0; line < model_.LineCount(); ++line)
    widest = std::max(widest, model_.LineWidth(line));
  return std::max(0, widest - FormatWidth());
}

void Edit::UpdateScrollBars() {
  DWORD style = Style();
  if (!Multi()) return;
  if ((style & WS_VSCROLL) != 0) {
    int lines = std::max(1, model_.LineCount() - 1);
    SetScrollPos(hwnd_, SB_VERT, top_line_ * kScrollRange / lines, TRUE);
  }
  if ((style & WS_HSCROLL) != 0) {
    int extent = std::max(1, HorizontalExtent());
    // The cap is needed because x_offset_ has no upper limit and can go past the extent.
    SetScrollPos(hwnd_, SB_HORZ, std::min(kScrollRange, x_offset_ * kScrollRange / extent), TRUE);
  }
}

// After the text changed: EN_UPDATE before the control shows it, EN_CHANGE after.
void Edit::Changed() {
  // Scrolling is settled first, so the paint in Refresh already shows the caret's place. Either
  // notification may destroy the window; Refresh and Notify then do nothing.
  EnsureVisible();
  Notify(EN_UPDATE);
  Refresh();
  Notify(EN_CHANGE);
}

// With extend the anchor stays and the selection grows or shrinks to the new index; otherwise
// anchor and caret both go there. The old selection state is read before Select changes it, since
// a selection that vanishes must be painted over too. A plain caret move needs no repaint.
void Edit::MoveTo(int index, bool extend) {
  bool had_selection = model_.HasSelection();
  model_.Select(extend ? model_.anchor() : index, index);
  bool scrolled = EnsureVisible();
  if (had_selection || model_.HasSelection() || scrolled) {
    Refresh();
  } else {
    PlaceCaret();
  }
}

// Typed characters, line breaks, tabs and pasted text all come through here, so the read-only
// state, the limit and the overflow test hold for each of them.
void Edit::Type(std::string_view text) {
  if (ReadOnly()) {
    MessageBeep(0);
    return;
  }
  // Whether the text overflows is known only after it has been inserted and laid out, so the whole
  // model is copied first and put back if needed.
  EditModel before = model_;
  EditModel::Change change = model_.ReplaceSelection(text, true, text.size() == 1);
  if (change.no_space) {
    Notify(EN_ERRSPACE);
    return;
  }
  // Without automatic scrolling the text may not grow past what the control shows (a text that
  // the program made too long may still be edited where it does not grow).
  bool overflows = Multi()
                       ? (Style() & ES_AUTOVSCROLL) == 0 && model_.LineCount() > VisibleLines() &&
                             model_.LineCount() > before.LineCount()
                       : (Style() & ES_AUTOHSCROLL) == 0 && model_.LineWidth(0) > FormatWidth() &&
                             model_.LineWidth(0) > before.LineWidth(0);
  if (change.changed && overflows) {
    model_ = std::move(before);
    change = {};
    change.truncated = true;
  }
  // Both flags can be acted on in one call: the change is announced first, then that the text was
  // cut short.
  if (change.changed) Changed();
  if (change.truncated) {
    MessageBeep(0);
    Notify(EN_MAXTEXT);
  }
}

void Edit::DeleteKey(bool backward) {
  if (ReadOnly()) return;
  if (backward ? model_.DeleteBackward() : model_.DeleteForward()) Changed();
}

// The result tells Cut whether the text reached the clipboard; without it the selection must not
// be deleted. Password text is refused so that it cannot be read by pasting it elsewhere.
bool Edit::Copy() {
  if (!model_.HasSelection() || Password()) return false;
  return PutOnClipboard(hwnd_, model_.Selected());
}

void Edit::Cut() {
  if (ReadOnly() || Password()) return;
  if (Copy()) Clear();
}

void Edit::Paste() {
  std::optional<std::string> text = TextFromClipboard(hwnd_);
  if (text) Type(*text);
}

void Edit::Clear() {
  if (ReadOnly() || !model_.HasSelection()) return;
  if (model_.ReplaceSelection("", false).changed) Changed();
}

void Edit::Undo() {
  if (model_.Undo()) Changed();
}

// The common end of scroll bar and scroll message handling. Callers may pass values out of range:
// the top line is clamped so that at least the last line shows, while the offset is held only at 0
// on the left. The text caret keeps its index and may go out of view. When nothing moves, nothing
// is repainted.
void Edit::ScrollTo(int top_line, int x_offset) {
  top_line = std::clamp(top_line, 0, std::max(0, model_.LineCount() - 1));
  x_offset = model_.options().wrap ? 0 : std::max(0, x_offset);
  if (top_line == top_line_ && x_offset == x_offset_) return;
  top_line_ = top_line;
  x_offset_ = x_offset;
  Refresh();
}

// The position matters for the two thumb codes only; the others work from the current top line and
// leave the limits to ScrollTo.
void Edit::ScrollVertical(WPARAM code, int position) {
  int page = VisibleLines();
  switch (code) {
    case SB_LINEUP:
      ScrollTo(top_line_ - 1, x_offset_);
      break;
    case SB_LINEDOWN:
      ScrollTo(top_line_ + 1, x_offset_);
      break;
    case SB_PAGEUP:
      ScrollTo(top_line_ - page, x_offset_);
      break;
    case SB_PAGEDOWN:
      ScrollTo(top_line_ + page, x_offset_);
      break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      ScrollTo(position * std::max(0, model_.LineCount() - 1) / kScrollRange, x_offset_);
      break;
    case SB_TOP:
      ScrollTo(0, x_offset_);
      break;
    case SB_BOTTOM:
      // Leaves the last page full. With fewer lines than a page this is negative and ScrollTo
      // makes it 0.
      ScrollTo(model_.LineCount() - page, x_offset_);
      break;
    default:
      break;
  }
}

void Edit::ScrollHorizontal(WPARAM code, int position) {
  // A sideways page is a third of the width, but at least one average character so that a narrow
  // edit still moves.
  int page = std::max(average_width_, FormatWidth() / 3);
  switch (code) {
    case SB_LINEUP:
      ScrollTo(top_line_, x_offset_ - average_width_);
      break;
    case SB_LINEDOWN:
      ScrollTo(top_line_, x_offset_ + average_width_);
      break;
    case SB_PAGEUP:
      ScrollTo(top_line_, x_offset_ - page);
      break;
    case SB_PAGEDOWN:
      ScrollTo(top_line_, x_offset_ + page);
      break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      ScrollTo(top_line_, position * HorizontalExtent() / kScrollRange);
      break;
    case SB_TOP:
      ScrollTo(top_line_, 0);
      break;
    default:
      break;
  }
}

void Edit::Key(WPARAM key) {
  bool shift = Pressed(VK_SHIFT);
  bool control = Pressed(VK_CONTROL);
  int caret = model_.caret();
  int line = model_.LineOf(caret);
  // Left or Right without Shift first drops a selection to its edge: with 3 to 7 selected, Left
  // goes to 3 and Right to 7. With Ctrl the word movement starts from the caret instead.
  bool collapse = model_.HasSelection() && !shift;
  switch (key) {
    case VK_LEFT:
      MoveTo(control    ? model_.WordLeft(caret)
             : collapse ? model_.start()
                        : model_.Prev(caret),
             shift);
      break;
    case VK_RIGHT:
      MoveTo(control    ? model_.WordRight(caret)
             : collapse ? model_.end()
                        : model_.Next(caret),
             shift);
      break;
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT: {
      if (!Multi()) {
        // A single line takes Up and Down for Left and Right.
        if (key == VK_UP) MoveTo(model_.Prev(caret), shift);
        if (key == VK_DOWN) MoveTo(model_.Next(caret), shift);
        break;
      }
      int step = key == VK_UP      ? -1
                 : key == VK_DOWN  ? 1
                 : key == VK_PRIOR ? -VisibleLines()
                                   : VisibleLines();
      int target = std::clamp(line + step, 0, model_.LineCount() - 1);
      // Keeps the caret at the same client x although aligned lines start at different places: 30
      // pixels into a line that starts at 40 is 10 pixels into one that starts at 60.
      int x = model_.XOf(caret) + LineLeft(line) - LineLeft(target);
      if (key == VK_PRIOR || key == VK_NEXT) {
        // The view moves by the same page as the caret, so the caret stays on about the same row
        // of the window.
        top_line_ =
            std::clamp(top_line_ + step, 0, std::max(0, model_.LineCount() - VisibleLines()));
        // Needed because top_line_ is already changed: EnsureVisible in MoveTo may find nothing to
        // scroll, and MoveTo would then only place the caret.
        InvalidateRect(hwnd_, nullptr, FALSE);
      }
      MoveTo(model_.IndexAt(target, x), shift);
      break;
    }
    case VK_HOME:
      MoveTo(control || !Multi() ? 0 : model_.LineStart(line), shift);
      break;
    case VK_END:
      MoveTo(control || !Multi() ? static_cast<int>(model_.text().size()) : model_.LineEnd(line),
             shift);
      break;
    case VK_DELETE:
      if (shift) {
        Cut();
      } else {
        DeleteKey(false);
      }
      break;
    case VK_INSERT:
      if (shift) Paste();
      if (control) Copy();
      break;
    case VK_TAB:
      // A multi-line edit asks the dialog for all keys, so it has to pass Tab on by itself. The
      // flag is set before the message because the focus leaves during the call, and the tab
      // character must not end up in the text. Ctrl+Tab is left to Char.
      if (Multi() && InDialog() && !control) {
        swallow_char_ = true;
        SendMessage(Parent(), WM_NEXTDLGCTL, shift ? 1 : 0, 0);
      }
      break;
    case VK_RETURN:
      // ES_WANTRETURN keeps Enter for the text. Otherwise it presses the dialog's default button,
      // or IDOK if the dialog names none.
      if (Multi() && InDialog() && (Style() & ES_WANTRETURN) == 0) {
        swallow_char_ = true;
        // The answer holds DC_HASDEFID in its high word if there is a default button, whose id is
        // then in the low word.
        LRESULT answer = SendMessage(Parent(), DM_GETDEFID, 0, 0);
        DWORD found = static_cast<DWORD>(answer);
        PressDialogButton(HIWORD(found) == DC_HASDEFID ? static_cast<int>(LOWORD(found))
                                                       : static_cast<int>(IDOK));
      }
      break;
    case VK_ESCAPE:
      if (Multi() && InDialog()) {
        swallow_char_ = true;
        PressDialogButton(IDCANCEL);
      }
      break;
    default:
      break;
  }
}

void Edit::Char(char c) {
  // The flag is cleared by the next character whatever it is, but only the three characters of the
  // handed-over keys are dropped, so a left-over flag cannot eat a letter.
  if (swallow_char_) {
    swallow_char_ = false;
    if (c == '\t' || c == '\r' || c == 0x1B) return;
  }
  switch (c) {
    case '\b':
      DeleteKey(true);
      return;
    // Ctrl with a letter arrives as the letter's code less 0x40, so C (0x43) is 0x03.
    case 0x03:
      Copy();
      return;  // Ctrl+C
    case 0x16:
      Paste();
      return;  // Ctrl+V
    case 0x18:
      Cut();
      return;  // Ctrl+X
    case 0x1A:
      Undo();
      return;  // Ctrl+Z
    case '\r':
    case '\n':
      // Enter is stored as a CR LF pair whichever of the two characters arrived. A single-line
      // edit ignores it.
      if (Multi()) Type("\r\n");
      return;
    case '\t':
      if (Multi()) Type("\t");
      return;
    default:
      break;
  }
  // Where char is signed, letters from 0x80 up are negative; without the cast they would be taken
  // for control characters and lost.
  if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return;
  Type(std::string_view(&c, 1));
}

// The parent may set text and background colours in the DC and returns the brush for the
// background, so this has to come before any drawing. The handle is in the low word of the answer;
// 0 means the white brush. The brush is not ours to delete.
HBRUSH Edit::ControlColor(HDC dc) {
  HWND parent = Parent();
  LRESULT answer = SendMessage(parent ? parent : hwnd_, WM_CTLCOLOR, dc.value(),
                               MAKELPARAM(hwnd_.value(), kCtlColorEdit));
  HBRUSH brush(static_cast<int>(static_cast<WORD>(answer)));
  return brush ? brush : HBRUSH(GetStockObject(WHITE_BRUSH));
}

void Edit::Paint() {
  // The caret is inverted on the screen: paint under it only while it is away.
  if (focused_) HideCaret(hwnd_);
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(hwnd_, &paint);
  HBRUSH brush = ControlColor(dc);
  // The parent may have destroyed the window while answering WM_CTLCOLOR. EndPaint still runs, to
  // match BeginPaint.
  if (!dead) {
    RECT client;
    GetClientRect(hwnd_, &client);
    FillRect(dc, &client, brush);
    // Comes after ControlColor so that grey replaces the text colour the parent chose.
    if (!IsWindowEnabled(hwnd_)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    HGDIOBJ old_font = SelectObject(dc, CurrentFont());
    // Saves the clip region, which RestoreDC puts back after the lines have been drawn within the
    // formatting rectangle.
    SaveDC(dc);
    IntersectClipRect(dc, format_.left, format_.top, format_.right, format_.bottom);
    bool show_selection = model_.HasSelection() && (focused_ || (Style() & ES_NOHIDESEL) != 0);
    int last = std::min(model_.LineCount() - 1, top_line_ + VisibleLines());
    for (int line = top_line_; line <= last; ++line) DrawLine(dc, line, show_selection);
    RestoreDC(dc, -1);
    SelectObject(dc, old_font);
  }
  EndPaint(hwnd_, &paint);
  if (focused_) ShowCaret(hwnd_);
}

// Draws a line as up to three runs: before, inside and after the selection. The selection is
// clamped to the line, so for a line from 10 to 20 and a selection from 15 to 30 they are 10-15,
// 15-20 and an empty one. Without a visible selection both bounds are the line's end and the first
// run is the whole line.
void Edit::DrawLine(HDC dc, int line, bool show_selection) {
  int start = model_.LineStart(line);
  int end = model_.LineEnd(line);
  int selected_from = show_selection ? std::clamp(model_.start(), start, end) : end;
  int selected_to = show_selection ? std::clamp(model_.end(), start, end) : end;
  DrawRun(dc, line, start, selected_from);
  if (selected_from < selected_to) {
    int left = LineLeft(line);
    int top = format_.top + (line - top_line_) * line_height_;
    RECT band{static_cast<std::int16_t>(left + model_.XOn(line, selected_from)),
              static_cast<std::int16_t>(top),
              static_cast<std::int16_t>(left + model_.XOn(line, selected_to)),
              static_cast<std::int16_t>(top + line_height_)};
    // FillRect takes a system colour index plus one in place of a brush. The band is filled first
    // and the text drawn over it transparently.
    FillRect(dc, &band, HBRUSH(COLOR_HIGHLIGHT + 1));
    COLORREF text = SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    int mode = SetBkMode(dc, TRANSPARENT);
    DrawRun(dc, line, selected_from, selected_to);
    SetBkMode(dc, mode);
    // Mode and colour go back so that the rest of the line and the lines below have the parent's
    // colours.
    SetTextColor(dc, text);
  }
  DrawRun(dc, line, selected_to, end);
}

// Draws [from, to) of a line, a piece between tabs at a time.
void Edit::DrawRun(HDC dc, int line, int from, int to) {
  int start = model_.LineStart(line);
  std::string_view shown = model_.LineText(line);
  int left = LineLeft(line);
  int top = format_.top + (line - top_line_) * line_height_;
  int tab = model_.widths().tab;
  // The x of a run counts from the start of the line and not of the run, because tab stops do too.
  int x = model_.XOn(line, from);
  int piece = from;
  // Runs one step past the last character so that the final piece is drawn as well. For "ab", a
  // tab and "c", "ab" is drawn at the tab and "c" at that extra step.
  for (int i = from; i <= to; ++i) {
    bool at_tab = i < to && shown[i - start] == '\t' && tab > 0;
    if (i < to && !at_tab) continue;
    if (i > piece) {
      std::string_view part = shown.substr(piece - start, i - piece);
      TextOut(dc, left + x, top, part.data(), static_cast<int>(part.size()));
      // Advances by the model's widths so that the text stays in line with the caret and the hit
      // testing.
      for (char c : part) x += model_.widths().Of(c);
    }
    // Moves to the next stop, even from exactly on one: with stops every 64 pixels, 70 and 64 both
    // go to 128.
    if (at_tab) x = (x / tab + 1) * tab;
    piece = i + 1;
  }
}

// The first word of the buffer holds its size on entry and is overwritten by the text, so it is
// read first. No terminator is added; the caller goes by the returned count, which is 0 for a line
// that does not exist.
LRESULT Edit::GetLine(int line, LPSTR buffer) const {
  if (buffer == nullptr) return 0;
  WORD size = 0;
  std::memcpy(&size, buffer, sizeof size);
  if (!Multi()) line = 0;
  if (line < 0 || line >= model_.LineCount()) return 0;
  std::string_view text =
      std::string_view(model_.text()).substr(model_.LineStart(line), model_.lines()[line].length);
  std::size_t copied = std::min<std::size_t>(size, text.size());
  std::memcpy(buffer, text.data(), copied);
  return static_cast<LRESULT>(copied);
}

// Takes a character index and not a line number, and gives the length of the line that holds it. A
// single-line edit gives its full length for any index.
LRESULT Edit::LineLength(int index) const {
  if (!Multi()) return static_cast<LRESULT>(model_.text().size());
  if (index >= 0) {
    int line = model_.LineOf(std::min(index, static_cast<int>(model_.text().size())));
    return model_.lines()[line].length;
  }
  // -1: what is not selected on the lines that the selection touches.
  int first = model_.LineOf(model_.start());
  int last = model_.LineOf(model_.end());
  // For a line from 10 to 30 with 15 to 20 selected this is 5 + 10 = 15. Lines wholly inside the
  // selection add nothing.
  return (model_.start() - model_.LineStart(first)) + (model_.LineEnd(last) - model_.end());
}

LRESULT Edit::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  // Many parameters are 16-bit values in which -1 has a meaning. It arrives as 0xFFFF and would be
  // read as 65535 without this.
  auto signed_word = [](WPARAM value) {
    return static_cast<int>(static_cast<std::int16_t>(value));
  };
  switch (message) {
    case WM_CREATE:
      return Create(*reinterpret_cast<const CREATESTRUCT*>(lParam));
    case WM_DESTROY:
      if (selecting_ && GetCapture() == hwnd_) ReleaseCapture();
      selecting_ = false;
      return 0;
    case WM_NCDESTROY:
      if (focused_) DestroyCaret();
      focused_ = false;
      return DefWindowProc(hwnd_, message, wParam, lParam);
    case WM_SIZE:
      // The new width can wrap the lines anew and change the caret's line, so the layout comes
      // before the scrolling and the caret.
      ResetFormat();
      EnsureVisible();
      InvalidateRect(hwnd_, nullptr, FALSE);
      PlaceCaret();
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the paint fills with the WM_CTLCOLOR brush
    case WM_PAINT:
      Paint();
      return 0;
    case WM_SETFONT:
      font_ = HFONT(static_cast<int>(wParam));
      Measure();
      EnsureVisible();
      // A caret keeps the height it was created with, so it is made again for the new line height.
      if (focused_) {
        DestroyCaret();
        CreateCaret(hwnd_, nullptr, GetSystemMetrics(SM_CXBORDER), line_height_);
        PlaceCaret();
        ShowCaret(hwnd_);
      }
      if (LOWORD(static_cast<DWORD_PTR>(lParam)) != 0) InvalidateRect(hwnd_, nullptr, FALSE);
      return 0;
    case WM_GETFONT:
      return font_.value();
    case WM_SETTEXT: {
      auto* text = reinterpret_cast<LPCSTR>(lParam);
      if (!model_.SetText(text != nullptr ? text : "")) {
        Notify(EN_ERRSPACE);
        return FALSE;
      }
      // Scrolls to the start before Changed, whose EnsureVisible then works from there and not
      // from the old text's position.
      top_line_ = 0;
      x_offset_ = 0;
      Changed();
      return TRUE;
    }
    case WM_GETTEXT: {
      auto* buffer = reinterpret_cast<LPSTR>(lParam);
      if (buffer == nullptr || wParam == 0) return 0;
      std::string text = fmt_lines_ ? model_.FormattedText() : model_.text();
      // The size in wParam includes the terminator: with 5, "abcdefg" gives "abcd" and a result of
      // 4.
      std::size_t copied = std::min<std::size_t>(text.size(), wParam - 1);
      std::memcpy(buffer, text.data(), copied);
      buffer[copied] = '\0';
      return static_cast<LRESULT>(copied);
    }
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(fmt_lines_ ? model_.FormattedText().size()
                                             : model_.text().size());
    case WM_ENABLE:
      InvalidateRect(hwnd_, nullptr, FALSE);
      return 0;
    case WM_GETDLGCODE:
      // DLGC_WANTALLKEYS is what brings Tab, Enter and Escape to a multi-line edit, and so why Key
      // deals with them. A single-line edit leaves them to the dialog.
      return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS | (Multi() ? DLGC_WANTALLKEYS : 0);
    case WM_SETFOCUS:
      // Set first, since PlaceCaret does nothing without it. The repaint below is needed only
      // where a selection was hidden for want of the focus.
      focused_ = true;
      CreateCaret(hwnd_, nullptr, GetSystemMetrics(SM_CXBORDER), line_height_);
      PlaceCaret();
      ShowCaret(hwnd_);
      if (model_.HasSelection() && (Style() & ES_NOHIDESEL) == 0) Refresh();
      Notify(EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      // Cleared before the repaint so that Paint hides the selection and leaves the caret alone,
      // which is destroyed by then.
      focused_ = false;
      if (selecting_ && GetCapture() == hwnd_) ReleaseCapture();
      selecting_ = false;
      DestroyCaret();
      if (model_.HasSelection() && (Style() & ES_NOHIDESEL) == 0) Refresh();
      Notify(EN_KILLFOCUS);
      return 0;
    case WM_KEYDOWN:
      Key(wParam);
      return 0;
    case WM_SYSKEYDOWN:
      // Bit 29 says that Alt is down. The other system keys go on to the default procedure, which
      // needs them for the menus.
      if (wParam == VK_BACK && (static_cast<DWORD_PTR>(lParam) & (1u << 29)) != 0) {
        if (!ReadOnly()) Undo();  // Alt+Backspace
        return 0;
      }
      return DefWindowProc(hwnd_, message, wParam, lParam);
    case WM_CHAR:
      Char(static_cast<char>(wParam));
      return 0;
    case WM_LBUTTONDOWN: {
      if (GetFocus() != hwnd_) SetFocus(hwnd_);
      // SetFocus sends notifications whose handlers may destroy the window.
      if (dead) return 0;
      MoveTo(IndexAtPoint(MAKEPOINT(lParam)), (wParam & MK_SHIFT) != 0);
      selecting_ = true;
      // With the capture, moves outside the window still arrive and can extend the selection and
      // scroll.
      SetCapture(hwnd_);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (!selecting_) return 0;
      // The button may have been released elsewhere or the capture taken away; the selection then
      // stays as it is.
      if ((wParam & MK_LBUTTON) == 0 || GetCapture() != hwnd_) {
        selecting_ = false;
        return 0;
      }
      MoveTo(IndexAtPoint(MAKEPOINT(lParam)), true);
      return 0;
    case WM_LBUTTONUP:
      if (selecting_ && GetCapture() == hwnd_) ReleaseCapture();
      selecting_ = false;
      return 0;
    case WM_LBUTTONDBLCLK: {
      auto [from, to] = model_.WordAt(IndexAtPoint(MAKEPOINT(lParam)));
      model_.Select(from, to);
      EnsureVisible();
      Refresh();
      return 0;
    }
    case WM_VSCROLL:
      Notify(EN_VSCROLL);
      ScrollVertical(wParam, LOWORD(static_cast<DWORD_PTR>(lParam)));
      return 0;
    case WM_HSCROLL:
      Notify(EN_HSCROLL);
      ScrollHorizontal(wParam, LOWORD(static_cast<DWORD_PTR>(lParam)));
      return 0;
    case WM_CUT:
      Cut();
      return 0;
    case WM_COPY:
      Copy();
      return 0;
    case WM_PASTE:
      if (!ReadOnly()) Paste();
      return 0;
    case WM_CLEAR:
      Clear();
      return 0;
    case WM_UNDO:
    case EM_UNDO: {
      // Asked before Undo, which changes the answer.
      bool could = model_.CanUndo();
      Undo();
      return could ? TRUE : FALSE;
    }
    case EM_GETSEL:
      return static_cast<LRESULT>(
          MAKELONG(static_cast<WORD>(model_.start()), static_cast<WORD>(model_.end())));
    case EM_SETSEL: {
      // The low word is the start and the high word the end: 0 and -1 select the whole text, and a
      // start of -1 leaves only the caret.
      int from = signed_word(LOWORD(static_cast<DWORD_PTR>(lParam)));
      int to = signed_word(HIWORD(static_cast<DWORD_PTR>(lParam)));
      if (from < 0) {
        from = to = model_.caret();  // -1 removes the selection
      } else if (to < 0) {
        to = static_cast<int>(model_.text().size());
      }
      model_.Select(from, to);
      EnsureVisible();
      Refresh();
      return TRUE;
    }
    case EM_GETRECT:
      if (lParam != 0) *reinterpret_cast<LPRECT>(lParam) = format_;
      return 0;
    case EM_SETRECT:
    case EM_SETRECTNP:
      if (lParam == 0) return 0;
      format_ = *reinterpret_cast<LPCRECT>(lParam);
      // Set before ResetFormat, which would otherwise replace the given rectangle. EM_SETRECTNP
      // does the same without the repaint.
      custom_format_ = true;
      ResetFormat();
      EnsureVisible();
      if (message == EM_SETRECT) Refresh();
      return 0;
    case EM_SCROLL: {
      if (!Multi()) return FALSE;
      int before = top_line_;
      ScrollVertical(wParam, 0);
      // Reports the lines really scrolled, which the limits can make fewer than asked: SB_LINEUP
      // at the top gives 0.
      return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(top_line_ - before), TRUE));
    }
    case EM_LINESCROLL:
      if (!Multi()) return FALSE;
      // The low word counts lines and the high word average characters, both signed.
      ScrollTo(top_line_ + signed_word(LOWORD(static_cast<DWORD_PTR>(lParam))),
               x_offset_ + signed_word(HIWORD(static_cast<DWORD_PTR>(lParam))) * average_width_);
      return TRUE;
    case EM_GETMODIFY:
      return model_.modified() ? TRUE : FALSE;
    case EM_SETMODIFY:
      model_.SetModified(wParam != 0);
      return 0;
    case EM_GETLINECOUNT:
      return model_.LineCount();
    case EM_LINEINDEX: {
      int line = signed_word(wParam);
      if (line < 0) line = model_.LineOf(model_.caret());
      return line < model_.LineCount() ? model_.LineStart(line) : -1;
    }
    case EM_LINELENGTH:
      return LineLength(signed_word(wParam));
    case EM_LINEFROMCHAR: {
      int index = signed_word(wParam);
      if (index < 0) index = model_.caret();
      return model_.LineOf(std::min(index, static_cast<int>(model_.text().size())));
    }
    case EM_REPLACESEL: {
      auto* text = reinterpret_cast<LPCSTR>(lParam);
      // The program's insertions keep the limit as typing does; only WM_SETTEXT passes it.
      EditModel::Change change = model_.ReplaceSelection(text != nullptr ? text : "", true);
      if (change.no_space) Notify(EN_ERRSPACE);
      if (change.changed) Changed();
      if (change.truncated) Notify(EN_MAXTEXT);
      return 0;
    }
    case EM_GETLINE:
      return GetLine(signed_word(wParam), reinterpret_cast<LPSTR>(lParam));
    case EM_LIMITTEXT:
      // A limit of 0 means the largest text that the model takes.
      model_.SetLimit(wParam != 0 ? wParam : EditModel::kMaxText);
      return 0;
    case EM_CANUNDO:
      return model_.CanUndo() ? TRUE : FALSE;
    case EM_EMPTYUNDOBUFFER:
      model_.EmptyUndo();
      return 0;
    case EM_FMTLINES:
      fmt_lines_ = Multi() && wParam != 0;
      return fmt_lines_ ? TRUE : FALSE;
    case EM_SETTABSTOPS: {
      // One distance for every stop; Win16's uneven stops are not kept.
      if (!Multi()) return FALSE;
      // No stops, or a count of 0, bring back the default distance. Measure then works out the new
      // tab width in pixels.
      auto* stops = reinterpret_cast<const int*>(lParam);
      tab_dialog_units_ =
          wParam == 0 || stops == nullptr ? kDefaultTabDialogUnits : std::max(1, stops[0]);
      Measure();
      Refresh();
      return TRUE;
    }
    case EM_SETPASSWORDCHAR: {
      password_ = static_cast<char>(wParam);
      DWORD style = Style();
      SetWindowLong(hwnd_, GWL_STYLE,
                    static_cast<LONG>(password_ != 0 ? style | ES_PASSWORD : style & ~ES_PASSWORD));
      // Comes after both the character and the style bit are stored, since the model's mask is
      // made from the two.
      UpdateOptions();
      EnsureVisible();
      Refresh();
      return 0;
    }
    case EM_GETPASSWORDCHAR:
      return Password() ? static_cast<unsigned char>(password_) : 0;
    case EM_GETFIRSTVISIBLELINE:
      // A single-line edit has no lines to count, so it gives the first visible character instead.
      return Multi() ? top_line_ : model_.IndexAt(0, x_offset_);
    case EM_SETREADONLY: {
      DWORD style = Style();
      SetWindowLong(hwnd_, GWL_STYLE,
                    static_cast<LONG>(wParam != 0 ? style | ES_READONLY : style & ~ES_READONLY));
      return TRUE;
    }
    case EM_GETHANDLE:
    case EM_SETHANDLE:
      return 0;  // the text is not kept in a local memory block here
    default:
      return DefWindowProc(hwnd_, message, wParam, lParam);
  }
}

// The object's pointer is kept in the window's extra bytes. It is null before WM_NCCREATE and
// after WM_NCDESTROY.
Edit* EditOf(HWND hwnd) {
  Window* window = FindWindowObject(hwnd);
  if (window == nullptr || window->extra.size() < sizeof(Edit*)) return nullptr;
  Edit* edit = nullptr;
  std::memcpy(&edit, window->extra.data(), sizeof edit);
  return edit;
}

void StoreEdit(HWND hwnd, Edit* edit) {
  Window* window = FindWindowObject(hwnd);
  if (window == nullptr || window->extra.size() < sizeof(Edit*)) return;
  std::memcpy(window->extra.data(), &edit, sizeof edit);
}

// Creates the object at WM_NCCREATE; messages that find no object get the default handling.
// Handlers can send messages that come back here for the same window, so the calls are counted and
// the object outlives each of them.
LRESULT CALLBACK EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Edit* edit = EditOf(hwnd);
  if (edit == nullptr) {
    if (message != WM_NCCREATE) return DefWindowProc(hwnd, message, wParam, lParam);
    // Ownership goes to the window's extra bytes, until the last call after WM_NCDESTROY takes it
    // back.
    edit = std::make_unique<Edit>(hwnd).release();
    StoreEdit(hwnd, edit);
  }
  ++edit->depth;
  LRESULT result = edit->Handle(message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    // The pointer is cleared first, so a later message to this window does not find an object
    // about to be freed.
    StoreEdit(hwnd, nullptr);
    edit->dead = true;
  }
  // A handler further up may still be running on the object: the outermost call frees it.
  if (--edit->depth == 0 && edit->dead) std::unique_ptr<Edit> gone(edit);
  return result;
}

}  // namespace

// Must run before the first edit is created. CS_DBLCLKS is needed to receive WM_LBUTTONDBLCLK, and
// the extra bytes make the room for the pointer that EditOf and StoreEdit check for.
void RegisterEditClass() {
  RegisterSystemClass("EDIT", CS_DBLCLKS, EditProc, sizeof(Edit*), LoadCursor(nullptr, IDC_IBEAM),
                      nullptr);
}

}  // namespace orv::user
