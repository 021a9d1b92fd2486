// Dialogs: creation from templates, the dialog class and its default procedure, the modal loop,
// dialog units, tab and group order, and the calls on dialog items.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/kernel/ansi.h"
#include "platform/kernel/global.h"
#include "platform/kernel/lstr.h"
#include "platform/kernel/muldiv.h"
#include "platform/kernel/resource.h"
#include "platform/kernel/trace.h"
#include "platform/user/controls.h"
#include "platform/user/dialog_template.h"
#include "platform/user/window_manager.h"

namespace orv::user {

namespace {

// Win16 codes of the button and edit controls that the dialog manager speaks to.
constexpr UINT kBmGetCheck = WM_USER + 0;
constexpr UINT kBmSetCheck = WM_USER + 1;
constexpr UINT kBmSetStyle = WM_USER + 4;
// The same number as kBmSetCheck: the meaning depends on the control's class. It is therefore sent
// only to controls that answer WM_GETDLGCODE with kDlgcHasSetSel.
constexpr UINT kEmSetSel = WM_USER + 1;
constexpr DWORD kBsPushButton = 0x0;
constexpr DWORD kBsDefPushButton = 0x1;
constexpr LRESULT kDlgcHasSetSel = 0x0008;
constexpr LRESULT kDlgcDefPushButton = 0x0010;
constexpr LRESULT kDlgcUndefPushButton = 0x0020;

// The "#" form names the class by its atom, 32770.
constexpr const char* kDialogClass = "#32770";

// What the dialog manager keeps per dialog, owned by the window from creation to WM_NCDESTROY.
struct DialogState {
  DLGPROC proc = nullptr;
  HFONT font;
  // Set only when CreateFont succeeded for the template's font.
  bool own_font = false;
  int base_x = 0;  // dialog base units of its font: a character's average width and height
  int base_y = 0;
  // The control that gets the focus back on activation. The dialog's own handle means the dialog
  // itself keeps the focus; null means the first tab stop is looked up.
  HWND saved_focus;
  WORD default_id = 0;  // 0: none set with DM_SETDEFID
  // Set by RunModal. EndDialog hides the dialog and wakes the loop only when this is true.
  bool modal = false;
  // Set by EndDialog and polled by the modal loop. It can already be true before the loop starts,
  // when WM_INITDIALOG's handler ends the dialog.
  bool ended = false;
  int result = 0;
};

// The state lives behind DWL_USER, in extra bytes Win16 left unused.
constexpr std::size_t kStateOffset = 12;
// With 8-byte pointers the state pointer takes bytes 12 to 19 of the extra bytes.
static_assert(kStateOffset + sizeof(DialogState*) <= DLGWINDOWEXTRA);

// Returns null for an unknown window, for one with too few extra bytes, and after Detach has
// cleared the pointer. Code that sends messages has to call this again afterwards, because a
// handler may have destroyed the dialog and freed the state.
DialogState* StateOf(HWND hwnd) {
  Window* window = FindWindowObject(hwnd);
  if (window == nullptr || window->extra.size() < kStateOffset + sizeof(DialogState*))
    return nullptr;
  DialogState* state = nullptr;
  // Copied bytewise, since offset 12 is not aligned for an 8-byte pointer.
  std::memcpy(&state, window->extra.data() + kStateOffset, sizeof state);
  return state;
}

// Ownership passes from the unique_ptr to the raw pointer in the extra bytes, until Detach takes
// it back. The caller must have checked that the window has enough extra bytes.
void Attach(Window* window, std::unique_ptr<DialogState> state) {
  DialogState* raw = state.release();
  std::memcpy(window->extra.data() + kStateOffset, &raw, sizeof raw);
}

void Detach(Window* window) {
  if (window->extra.size() < kStateOffset + sizeof(DialogState*)) return;
  DialogState* raw = nullptr;
  std::memcpy(&raw, window->extra.data() + kStateOffset, sizeof raw);
  // Cleared before the state is freed, so StateOf finds nothing from here on and a second Detach
  // does nothing.
  std::memset(window->extra.data() + kStateOffset, 0, sizeof raw);
  std::unique_ptr<DialogState> state(raw);
  if (state && state->own_font && state->font) DeleteObject(state->font);
}

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)); }

LRESULT DlgCode(HWND hwnd) { return hwnd ? SendMessage(hwnd, WM_GETDLGCODE, 0, 0) : 0; }

// Push buttons answer with one of the two flags, depending on whether they look like the default
// now. Controls that answer neither never take part in the default-button exchange.
bool IsPushButton(HWND hwnd) {
  return (DlgCode(hwnd) & (kDlgcDefPushButton | kDlgcUndefPushButton)) != 0;
}

// A dialog's controls in tab order (the order of the template).
std::vector<HWND> Controls(HWND dialog) {
  // Walks the children from the top of the Z order down, which matches the template because each
  // control is put at the bottom as it is created.
  std::vector<HWND> out;
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    out.push_back(child);
  return out;
}

// The control's own state: a dialog being created is not shown yet, its controls still count.
bool CanTakeFocus(HWND hwnd) {
  DWORD style = StyleOf(hwnd);
  return (style & WS_VISIBLE) != 0 && (style & WS_DISABLED) == 0;
}

// Hands the look of the default push button to the button that has the focus, or back to the
// DM_GETDEFID one when the focus is elsewhere, as Win16's dialog manager did.
void UpdateDefaultButton(HWND dialog, HWND focus) {
  bool focus_is_push = focus && IsChild(dialog, focus) && IsPushButton(focus);
  LRESULT defid = SendMessage(dialog, DM_GETDEFID, 0, 0);
  // Becomes -1 when the dialog reports no default button.
  int default_id = HIWORD(static_cast<DWORD_PTR>(defid)) == DC_HASDEFID
                       ? LOWORD(static_cast<DWORD_PTR>(defid))
                       : -1;
  for (HWND child : Controls(dialog)) {
    LRESULT code = DlgCode(child);
    if ((code & (kDlgcDefPushButton | kDlgcUndefPushButton)) == 0) continue;
    bool want = focus_is_push ? child == focus : GetDlgCtrlID(child) == default_id;
    bool is = (code & kDlgcDefPushButton) != 0;
    // Sent only when the look has to change, which spares the other buttons a redraw.
    if (want != is) SendMessage(child, kBmSetStyle, want ? kBsDefPushButton : kBsPushButton, TRUE);
  }
}

// Climbs from a child window to the one that holds it, stopping at the first window without
// WS_CHILD. Returns null for an unknown handle or the desktop. A modal dialog needs this so that
// it disables the whole top-level window and not just a control in it.
Window* TopLevelOf(HWND hwnd) {
  Window* window = FindWindowObject(hwnd);
  while (window != nullptr && window->parent != nullptr && window->parent != WM().desktop() &&
         (window->style & WS_CHILD) != 0) {
    window = window->parent;
  }
  return window == WM().desktop() ? nullptr : window;
}

// The base units of a font: the height of its characters and the average width of the 52
// letters, rounded, which is how dialog units are measured for a dialog font.
void MeasureFont(HFONT font, int& base_x, int& base_y) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRIC metrics{};
  GetTextMetrics(dc, &metrics);
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  SIZE extent{};
  GetTextExtentPoint(dc, kLetters, 52, &extent);
  // The font must not stay selected in the DC, since its owner may delete it later.
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  // Dividing by 26 gives twice the average width, and adding 1 before halving rounds it. An extent
  // of 390 gives 15, then 16 / 2 = 8, where the exact average is 7.5.
  base_x = extent.cx > 0 ? (extent.cx / 26 + 1) / 2 : metrics.tmAveCharWidth;
  base_y = metrics.tmHeight;
  // Text that cannot be measured still gives a dialog that can be laid out.
  if (base_x <= 0) base_x = 8;
  if (base_y <= 0) base_y = 16;
}

std::string ItemText(const TemplateName& text) {
  // An ordinal names a resource of the dialog's module; "#N" is how resource calls take it.
  if (text.id) return "#" + std::to_string(*text.id);
  return text.name;
}

// Horizontal units are quarters of the base width and vertical ones eighths of the base height.
// With a base of 8 x 16, an item of 50 x 14 units becomes 100 x 28 pixels.
gfx::Rect DialogUnitsToPixels(const DialogState& state, int x, int y, int cx, int cy) {
  return gfx::Rect::FromSize(MulDiv(x, state.base_x, 4), MulDiv(y, state.base_y, 8),
                             MulDiv(cx, state.base_x, 4), MulDiv(cy, state.base_y, 8));
}

// A control with selectable text gets its whole text selected before the focus arrives, so that
// typing replaces it.
void SetFocusInDialog(HWND control) {
  if ((DlgCode(control) & kDlgcHasSetSel) != 0)
    SendMessage(control, kEmSetSel, 0, MAKELPARAM(0, 0xFFFF));
  SetFocus(control);
}

// Brings the focus back into a dialog that is being activated, and leaves it alone if it is
// already inside. The choice falls from the saved control to the first tab stop and then to the
// dialog itself.
void RestoreFocus(HWND dialog, DialogState& state) {
  HWND focus = GetFocus();
  if (focus && (focus == dialog || IsChild(dialog, focus))) return;
  HWND target = state.saved_focus;
  // The saved control may have been destroyed, hidden or disabled in the meantime. The dialog's
  // own handle skips these tests, as it is a deliberate choice and not a control.
  if (target && target != dialog &&
      !(IsWindow(target) && IsChild(dialog, target) && CanTakeFocus(target)))
    target = {};
  if (!target) target = GetNextDlgTabItem(dialog, nullptr, FALSE);
  if (!target) target = dialog;
  if (target == dialog) {
    SetFocus(dialog);
  } else {
    SetFocusInDialog(target);
    UpdateDefaultButton(dialog, target);
  }
}

// The messages whose dialog-procedure answer is the message's result itself.
bool AnswersDirectly(UINT message) {
  switch (message) {
    case WM_CTLCOLOR:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_QUERYDRAGICON:
    case WM_INITDIALOG:
      return true;
    default:
      return false;
  }
}

// The dialog manager's own answers, used when the dialog procedure declined the message or there
// is none. The state can be null, before Attach or after destruction, so each case that needs it
// checks first.
LRESULT DefaultHandling(HWND hwnd, DialogState* state, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND: {
      // The dialog is asked for its brush with WM_CTLCOLOR, so its procedure can choose the
      // background colour.
      HDC dc = HDC(static_cast<int>(wParam));
      LRESULT brush =
          SendMessage(hwnd, WM_CTLCOLOR, wParam, MAKELPARAM(hwnd.value(), CTLCOLOR_DLG));
      if (brush == 0) return 0;
      RECT rect;
      GetClientRect(hwnd, &rect);
      FillRect(dc, &rect, HBRUSH(static_cast<int>(static_cast<WORD>(brush))));
      return 1;
    }
    case WM_ACTIVATE:
      if (state == nullptr) break;
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        // Remembered only when the focus is on a child, so an earlier saved control is not lost
        // when the focus was elsewhere.
        if (focus && IsChild(hwnd, focus)) state->saved_focus = focus;
      } else if (!IsIconic(hwnd)) {
        RestoreFocus(hwnd, *state);
      }
      return 0;
    case WM_SETFOCUS:
      if (state == nullptr) break;
      if (state->saved_focus != hwnd) {
        // The dialog itself keeps the focus only when its procedure chose so.
        HWND saved = state->saved_focus;
        // The saved control is used once. If it no longer qualifies, the first tab stop takes its
        // place, and with no tab stop the dialog keeps the focus.
        state->saved_focus = {};
        if (saved && IsWindow(saved) && IsChild(hwnd, saved) && CanTakeFocus(saved)) {
          SetFocusInDialog(saved);
        } else if (HWND first = GetNextDlgTabItem(hwnd, nullptr, FALSE)) {
          SetFocusInDialog(first);
        }
      }
      return 0;
    // Closing is turned into a press of Cancel, and the dialog procedure decides what happens
    // then. It is ignored while the Cancel button is disabled; without such a button the command
    // is still posted, with a null control handle.
    case WM_CLOSE: {
      HWND cancel = GetDlgItem(hwnd, IDCANCEL);
      if (!cancel || IsWindowEnabled(cancel)) {
        PostMessage(hwnd, WM_COMMAND, IDCANCEL, MAKELPARAM(cancel.value(), 0));
      }
      return 0;
    }
    case WM_NEXTDLGCTL: {
      HWND focus = GetFocus();
      HWND target;
      // A nonzero low word means wParam is the control to go to; otherwise wParam gives the
      // direction, nonzero for backwards.
      if (LOWORD(static_cast<DWORD_PTR>(lParam)) != 0) {
        target = HWND(static_cast<int>(wParam));
      } else {
        // With the focus outside the dialog the search starts from the beginning.
        HWND from = focus && IsChild(hwnd, focus) ? focus : HWND();
        target = GetNextDlgTabItem(hwnd, from, wParam != 0 ? TRUE : FALSE);
      }
      if (!target || !IsChild(hwnd, target)) return 0;
      SetFocusInDialog(target);
      UpdateDefaultButton(hwnd, target);
      return 0;
    }
    case DM_GETDEFID: {
      if (state != nullptr && state->default_id != 0)
        return MAKELRESULT(state->default_id, DC_HASDEFID);
      // Without DM_SETDEFID, the button the template made the default one.
      for (HWND child : Controls(hwnd)) {
        // The style bits alone are not enough: a static control with SS_CENTER also has 1 there.
        // The WM_GETDLGCODE answer confirms that it is a push button.
        if ((StyleOf(child) & 0x0F) == kBsDefPushButton &&
            (DlgCode(child) & kDlgcDefPushButton) != 0) {
          return MAKELRESULT(static_cast<WORD>(GetDlgCtrlID(child)), DC_HASDEFID);
        }
      }
      return 0;
    }
    case DM_SETDEFID:
      if (state == nullptr) return 0;
      // Stored before the update, because UpdateDefaultButton asks for it back through
      // DM_GETDEFID. An id of 0 returns the dialog to the template's default button.
      state->default_id = static_cast<WORD>(wParam);
      UpdateDefaultButton(hwnd, GetFocus());
      return 1;
    case WM_SETFONT:
      // Only recorded: the base units stay as measured at creation, and no control is told of the
      // new font.
      if (state != nullptr) state->font = HFONT(static_cast<int>(wParam));
      return 0;
    case WM_GETFONT:
      return state != nullptr ? static_cast<LRESULT>(state->font.value()) : 0;
    case WM_INITDIALOG:
      // Reached only when no dialog procedure is set; it accepts the default focus.
      return TRUE;
    case WM_NCDESTROY:
      // The state is freed here, so nothing after this point may use the state pointer passed in.
      if (Window* window = FindWindowObject(hwnd)) Detach(window);
      break;
    default:
      break;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK DialogClassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefDlgProc(hwnd, message, wParam, lParam);
}

// Disables the owner, shows the dialog and pumps messages until EndDialog sets the ended flag, the
// dialog is destroyed or WM_QUIT arrives. Returns the EndDialog result, or -1 when the state is
// gone. The dialog is destroyed here and not in EndDialog.
int RunModal(HWND dialog) {
  DialogState* state = StateOf(dialog);
  if (state == nullptr) return -1;
  state->modal = true;
  HWND owner = GetWindow(dialog, GW_OWNER);
  // Only an owner that was disabled here is enabled again after the loop.
  bool owner_was_enabled = owner && IsWindowEnabled(owner);
  if (owner_was_enabled) EnableWindow(owner, FALSE);
  bool idle_messages = (StyleOf(dialog) & DS_NOIDLEMSG) == 0;
  // A dialog that was ended during WM_INITDIALOG is never shown.
  if (!state->ended) {
    ShowWindow(dialog, SW_SHOWNORMAL);
    UpdateWindow(dialog);
  }
  bool quit = false;
  int quit_code = 0;
  for (;;) {
    // Fetched anew each turn, as the message just dispatched may have ended or destroyed the
    // dialog.
    state = StateOf(dialog);
    if (state == nullptr || state->ended) break;
    MSG msg;
    // An empty queue means the loop is about to wait, so the owner hears WM_ENTERIDLE first,
    // unless DS_NOIDLEMSG is set. Its handler may end the dialog, hence the second check before
    // GetMessage blocks.
    if (!PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_NOYIELD)) {
      if (idle_messages && owner && IsWindow(owner))
        SendMessage(owner, WM_ENTERIDLE, MSGF_DIALOGBOX, dialog.value());
      state = StateOf(dialog);
      if (state == nullptr || state->ended) break;
    }
    if (!GetMessage(&msg, nullptr, 0, 0)) {
      quit = true;
      quit_code = static_cast<int>(msg.wParam);
      break;
    }
    // Tab, arrows, Enter and Escape have to be handled as dialog keys before normal translation
    // and dispatch.
    if (!IsDialogMessage(dialog, &msg)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
  state = StateOf(dialog);
  // Read before DestroyWindow, which frees the state.
  int result = state != nullptr ? state->result : -1;
  // The owner is enabled while the dialog still exists, so that it can take the activation when
  // the dialog goes.
  if (owner_was_enabled && IsWindow(owner)) EnableWindow(owner, TRUE);
  if (IsWindow(dialog)) DestroyWindow(dialog);
  // The application's own loop must still see WM_QUIT.
  if (quit) PostQuitMessage(quit_code);
  return result;
}

// A template in memory has no size with it; Win16 read it within its segment.
std::span<const std::byte> SegmentAt(const void* bytes) {
  // A null pointer gives an empty span. Otherwise the 64 KB is the limit of a segment and not the
  // template's length.
  return {static_cast<const std::byte*>(bytes),
          bytes != nullptr ? std::size_t{0x10000} : std::size_t{0}};
}

}  // namespace

// Has to run before a dialog of the standard class is created. The class reserves DLGWINDOWEXTRA
// bytes for the state pointer, and has no brush because the background is chosen through
// WM_CTLCOLOR.
void RegisterDialogClass() {
  RegisterSystemClass(kDialogClass, CS_SAVEBITS | CS_DBLCLKS, DialogClassProc, DLGWINDOWEXTRA,
                      HCURSOR(), HBRUSH());
}

// Works in a fixed order: font and base units, since the layout depends on them; then the window,
// the state, the controls, WM_INITDIALOG, the focus, and only then showing. For a child dialog the
// owner serves as the parent. Returns null if a step fails or a handler destroys the dialog on the
// way.
HWND CreateDialogFromTemplate(HINSTANCE instance, const DialogTemplate& dialog, HWND owner,
                              DLGPROC proc, LPARAM param) {
  auto state = std::make_unique<DialogState>();
  state->proc = proc;
  if (dialog.has_font) {
    HDC screen = GetDC(nullptr);
    // A negative height asks for the character height without internal leading. At 96 dots per
    // inch, 8 points give 8 * 96 / 72, rounded to 11, so -11 is passed.
    int height = -MulDiv(dialog.point_size, GetDeviceCaps(screen, LOGPIXELSY), 72);
    ReleaseDC(nullptr, screen);
    // Win16 made the fonts of dialog templates bold.
    state->font = CreateFont(height, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0,
                             VARIABLE_PITCH | FF_SWISS, dialog.face.c_str());
    // If no font could be made, the system font's base units are used below.
    state->own_font = static_cast<bool>(state->font);
  }
  if (state->font) {
    MeasureFont(state->font, state->base_x, state->base_y);
  } else {
    DWORD units = GetDialogBaseUnits();
    state->base_x = LOWORD(units);
    state->base_y = HIWORD(units);
  }

  // Kept hidden until the controls exist and WM_INITDIALOG has run, so the user does not see the
  // dialog being built. The template's own flag is looked at again at the end.
  DWORD style = dialog.style & ~WS_VISIBLE;
  DWORD ex_style =
      (dialog.style & DS_MODALFRAME) != 0 ? static_cast<DWORD>(WS_EX_DLGMODALFRAME) : 0u;
  if ((dialog.style & DS_SYSMODAL) != 0) ex_style |= WS_EX_TOPMOST;
  gfx::Rect client = DialogUnitsToPixels(*state, dialog.x, dialog.y, dialog.cx, dialog.cy);
  RECT rect = ToRECT(client);
  // The template gives the size of the client area; this adds the frame and caption around it.
  AdjustWindowRectEx(&rect, style, FALSE, ex_style);
  int x = rect.left;
  int y = rect.top;
  int width = rect.right - rect.left;
  int height = rect.bottom - rect.top;
  bool child = (style & WS_CHILD) != 0;
  if (!child && (dialog.style & DS_ABSALIGN) == 0 && owner) {
    // Places are counted from the owner's client area.
    POINT origin{0, 0};
    ClientToScreen(owner, &origin);
    x += origin.x;
    y += origin.y;
  }
  if (!child) {
    // Kept on the screen.
    int screen_width = GetSystemMetrics(SM_CXSCREEN);
    int screen_height = GetSystemMetrics(SM_CYSCREEN);
    // On a screen 640 wide, a dialog 200 wide at x 500 moves to 440. The outer max wins for a
    // dialog wider than the screen, which keeps its left edge at 0.
    x = std::max(0, std::min(x, screen_width - width));
    y = std::max(0, std::min(y, screen_height - height));
  }

  std::string class_name = kDialogClass;
  // A template may name its own window class by ordinal or by name; otherwise the standard one is
  // used.
  if (dialog.window_class.id) {
    class_name = "#" + std::to_string(*dialog.window_class.id);
  } else if (!dialog.window_class.name.empty()) {
    class_name = dialog.window_class.name;
  }
  // The state is not attached yet, so the dialog procedure does not see the messages sent during
  // creation; they go to the default handling.
  HWND hwnd = CreateWindowEx(ex_style, class_name.c_str(), dialog.caption.c_str(), style, x, y,
                             width, height, owner, nullptr, instance, nullptr);
  Window* window = FindWindowObject(hwnd);
  if (window == nullptr) return nullptr;
  if (window->extra.size() < static_cast<std::size_t>(DLGWINDOWEXTRA)) {
    // A dialog class must leave DLGWINDOWEXTRA bytes to the dialog manager.
    DestroyWindow(hwnd);
    // Freeing the state does not delete its font, so that is done by hand while the state is still
    // unattached.
    if (state->own_font) DeleteObject(state->font);
    return nullptr;
  }
  // Copied out first, because the next line gives the state away.
  HFONT font = state->font;
  Attach(window, std::move(state));
  if (font) SendMessage(hwnd, WM_SETFONT, font.value(), FALSE);

  DialogState* attached = StateOf(hwnd);
  for (const DialogItemTemplate& item : dialog.items) {
    gfx::Rect place = DialogUnitsToPixels(*attached, item.x, item.y, item.cx, item.cy);
    std::string text = ItemText(item.text);
    // A control without creation data gets null, not a pointer to an empty block.
    const void* creation = item.creation_data.empty() ? nullptr : item.creation_data.data();
    HWND control =
        CreateWindowEx(WS_EX_NOPARENTNOTIFY, item.class_name.c_str(), text.c_str(),
                       item.style | WS_CHILD, place.left, place.top, place.width(), place.height(),
                       hwnd, HMENU(item.id), instance, const_cast<void*>(creation));
    // One missing control fails the whole dialog. Destroying the window also frees the attached
    // state and destroys the controls made so far.
    if (!control) {
      OutputDebugString(
          ("Dialog: cannot create a control of class " + item.class_name + "\r\n").c_str());
      DestroyWindow(hwnd);
      return nullptr;
    }
    // Each control goes below the ones before it: the template's order is the tab order.
    SetWindowPos(control, HWND_BOTTOM, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOREDRAW);
    if (font) SendMessage(control, WM_SETFONT, font.value(), FALSE);
    // Creating a control sends messages, and a handler may have destroyed the dialog.
    attached = StateOf(hwnd);
    if (attached == nullptr) return nullptr;
  }

  HWND first = GetNextDlgTabItem(hwnd, nullptr, FALSE);
  // The procedure is told which control would get the focus. A nonzero answer accepts that; zero
  // means it has dealt with the focus itself.
  LRESULT set_focus = SendMessage(hwnd, WM_INITDIALOG, first.value(), param);
  if (!IsWindow(hwnd)) return nullptr;
  attached = StateOf(hwnd);
  if (set_focus != 0) {
    if (first) {
      SetFocusInDialog(first);
      UpdateDefaultButton(hwnd, first);
    }
  } else if (attached != nullptr) {
    // The procedure placed the focus itself, or wants it nowhere in particular: the dialog
    // keeps it when activated.
    HWND focus = GetFocus();
    attached->saved_focus = focus && IsChild(hwnd, focus) ? focus : hwnd;
  }
  // Moving the focus sends messages too, so the window is checked again before it is shown, and
  // once more afterwards.
  if (!IsWindow(hwnd)) return nullptr;
  if ((dialog.style & WS_VISIBLE) != 0) ShowWindow(hwnd, SW_SHOWNORMAL);
  return IsWindow(hwnd) ? hwnd : HWND();
}

// The owner is raised to its top-level window before creation. Returns -1 if the dialog could not
// be created, which a caller cannot tell from EndDialog with -1.
int DialogBoxFromTemplate(HINSTANCE instance, const DialogTemplate& dialog, HWND owner,
                          DLGPROC proc, LPARAM param) {
  Window* top = TopLevelOf(owner);
  HWND hwnd = CreateDialogFromTemplate(instance, dialog, top != nullptr ? top->handle : HWND(),
                                       proc, param);
  if (!hwnd) return -1;
  return RunModal(hwnd);
}

HWND CreateDialogFromBytes(HINSTANCE instance, std::span<const std::byte> bytes, HWND owner,
                           DLGPROC proc, LPARAM param) {
  std::optional<DialogTemplate> dialog = ParseDialogTemplate(bytes);
  if (!dialog) return nullptr;
  return CreateDialogFromTemplate(instance, *dialog, owner, proc, param);
}

int DialogBoxFromBytes(HINSTANCE instance, std::span<const std::byte> bytes, HWND owner,
                       DLGPROC proc, LPARAM param) {
  std::optional<DialogTemplate> dialog = ParseDialogTemplate(bytes);
  if (!dialog) return -1;
  return DialogBoxFromTemplate(instance, *dialog, owner, proc, param);
}

}  // namespace orv::user

using namespace orv::user;

int WINAPI DialogBox(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc) {
  return DialogBoxParam(instance, name, owner, proc, 0);
}

int WINAPI DialogBoxParam(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc, LPARAM param) {
  std::span<const std::byte> bytes = orv::ResourceBytes(instance, name, RT_DIALOG);
  if (bytes.empty()) return -1;
  return DialogBoxFromBytes(instance, bytes, owner, proc, param);
}

int WINAPI DialogBoxIndirect(HINSTANCE instance, HGLOBAL dialogTemplate, HWND owner, DLGPROC proc) {
  return DialogBoxIndirectParam(instance, dialogTemplate, owner, proc, 0);
}

int WINAPI DialogBoxIndirectParam(HINSTANCE instance, HGLOBAL dialogTemplate, HWND owner,
                                  DLGPROC proc, LPARAM param) {
  // A block of global memory that the program filled, or a loaded resource.
  const void* bytes = GlobalLock(dialogTemplate);
  if (bytes == nullptr) return -1;
  std::span<const std::byte> block{static_cast<const std::byte*>(bytes), GlobalSize(dialogTemplate)};
  // The block stays locked until the modal dialog has ended, since the span points into it.
  int result = DialogBoxFromBytes(instance, block, owner, proc, param);
  GlobalUnlock(dialogTemplate);
  return result;
}

HWND WINAPI CreateDialog(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc) {
  return CreateDialogParam(instance, name, owner, proc, 0);
}

HWND WINAPI CreateDialogParam(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc,
                              LPARAM param) {
  std::span<const std::byte> bytes = orv::ResourceBytes(instance, name, RT_DIALOG);
  if (bytes.empty()) return nullptr;
  return CreateDialogFromBytes(instance, bytes, owner, proc, param);
}

HWND WINAPI CreateDialogIndirect(HINSTANCE instance, const void* dialogTemplate, HWND owner,
                                 DLGPROC proc) {
  return CreateDialogIndirectParam(instance, dialogTemplate, owner, proc, 0);
}

HWND WINAPI CreateDialogIndirectParam(HINSTANCE instance, const void* dialogTemplate, HWND owner,
                                      DLGPROC proc, LPARAM param) {
  if (dialogTemplate == nullptr) return nullptr;
  return CreateDialogFromBytes(instance, SegmentAt(dialogTemplate), owner, proc, param);
}

// Records the result and the ended flag but does not destroy the dialog: RunModal does that once
// it sees the flag. For a modeless dialog nothing else happens, and its creator has to call
// DestroyWindow.
void WINAPI EndDialog(HWND dialog, int result) {
  DialogState* state = StateOf(dialog);
  if (state == nullptr) return;
  state->ended = true;
  state->result = result;
  if (!state->modal) return;
  // The owner comes back first, so that hiding the dialog hands it the activation.
  HWND owner = GetWindow(dialog, GW_OWNER);
  if (owner) EnableWindow(owner, TRUE);
  // Hidden at once, as the procedure that called this may still do lengthy work before the loop
  // gets control.
  SetWindowPos(dialog, nullptr, 0, 0, 0, 0,
               SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
  // The modal loop may be waiting for a message.
  PostMessage(dialog, WM_NULL, 0, 0);
}

// The dialog procedure sees each message first. For ordinary messages nonzero means handled, with
// the result left in DWL_MSGRESULT; zero hands the message to DefaultHandling. The messages listed
// in AnswersDirectly return their result through the answer itself.
LRESULT WINAPI DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  DialogState* state = StateOf(dialog);
  if (state != nullptr && state->proc != nullptr) {
    // Cleared so that a handler that sets no result returns 0 and not a value left by an earlier
    // message.
    SetWindowLong(dialog, DWL_MSGRESULT, 0);
    BOOL answer = state->proc(dialog, message, wParam, lParam);
    // The procedure may have destroyed the dialog, and its state with it.
    state = StateOf(dialog);
    if (AnswersDirectly(message)) {
      // A zero answer normally asks for default handling, but for WM_INITDIALOG it is a real
      // answer about the focus and has to be returned.
      if (message == WM_INITDIALOG || answer != 0 || state == nullptr) {
        // Brushes and icons are handles: 16 bits without a sign.
        if (message == WM_CTLCOLOR || message == WM_QUERYDRAGICON) return static_cast<WORD>(answer);
        return answer;
      }
    } else if (answer != 0) {
      return state != nullptr ? GetWindowLong(dialog, DWL_MSGRESULT) : 0;
    }
    // The dialog is gone, so default handling has no window to work on.
    if (state == nullptr && !IsWindow(dialog)) return 0;
  }
  return DefaultHandling(dialog, state, message, wParam, lParam);
}

// The system font's, measured as a dialog font is: 8 x 16 on a VGA screen.
DWORD WINAPI GetDialogBaseUnits() {
  int base_x = 0;
  int base_y = 0;
  MeasureFont(HFONT(GetStockObject(SYSTEM_FONT)), base_x, base_y);
  return MAKELONG(static_cast<WORD>(base_x), static_cast<WORD>(base_y));
}

// Scales the four edges in place with the dialog's own base units, or the system font's when the
// window has no dialog state. With a base of 7 x 13, a right edge of 50 becomes 88 and a bottom of
// 14 becomes 23, both rounded.
void WINAPI MapDialogRect(HWND dialog, LPRECT rect) {
  if (rect == nullptr) return;
  DialogState* state = StateOf(dialog);
  int base_x, base_y;
  if (state != nullptr) {
    base_x = state->base_x;
    base_y = state->base_y;
  } else {
    DWORD units = GetDialogBaseUnits();
    base_x = LOWORD(units);
    base_y = HIWORD(units);
  }
  rect->left = static_cast<std::int16_t>(MulDiv(rect->left, base_x, 4));
  rect->right = static_cast<std::int16_t>(MulDiv(rect->right, base_x, 4));
  rect->top = static_cast<std::int16_t>(MulDiv(rect->top, base_y, 8));
  rect->bottom = static_cast<std::int16_t>(MulDiv(rect->bottom, base_y, 8));
}

HWND WINAPI GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  std::vector<HWND> controls = Controls(dialog);
  // Reversing the list lets the same forward search serve both directions.
  if (previous) std::reverse(controls.begin(), controls.end());
  auto start = std::find(controls.begin(), controls.end(), control);
  std::size_t count = controls.size();
  // A null or unknown control counts as the last, so the first step lands on index 0. In a dialog
  // without controls the subtraction wraps, but the loop does not run and the index is never used.
  std::size_t from =
      start == controls.end() ? count - 1 : static_cast<std::size_t>(start - controls.begin());
  // The last step comes back to the starting control, so a lone tab stop is returned as its own
  // successor. With no tab stop at all, the control passed in comes back, which may be null.
  for (std::size_t step = 1; step <= count; ++step) {
    HWND candidate = controls[(from + step) % count];
    if ((StyleOf(candidate) & WS_TABSTOP) != 0 && CanTakeFocus(candidate)) return candidate;
  }
  return control;
}

HWND WINAPI GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
  std::vector<HWND> controls = Controls(dialog);
  auto at = std::find(controls.begin(), controls.end(), control);
  // With no control given there is no group, so the search falls back to the tab order.
  if (at == controls.end()) return control ? control : GetNextDlgTabItem(dialog, nullptr, previous);
  // The group: from the nearest WS_GROUP control at or before this one to the next WS_GROUP.
  std::size_t index = static_cast<std::size_t>(at - controls.begin());
  // Stops at index 0 when no control before this one has WS_GROUP, so leading controls form a
  // group of their own.
  std::size_t first = index;
  while (first > 0 && (StyleOf(controls[first]) & WS_GROUP) == 0) --first;
  std::size_t last = index + 1;
  while (last < controls.size() && (StyleOf(controls[last]) & WS_GROUP) == 0) ++last;
  std::size_t size = last - first;
  std::size_t position = index - first;
  for (std::size_t step = 1; step < size; ++step) {
    // Wraps within the group. In a group of 3, going back from position 0 gives (0 + 3 - 1) % 3 =
    // 2. The size is added first because the index is unsigned.
    std::size_t next = previous ? (position + size - step) % size : (position + step) % size;
    HWND candidate = controls[first + next];
    if (CanTakeFocus(candidate)) return candidate;
  }
  // The other members are hidden or disabled, or there are none, so the control stays where it is.
  return control;
}

void WINAPI SetDlgItemText(HWND dialog, int id, LPCSTR text) {
  if (HWND control = GetDlgItem(dialog, id)) SetWindowText(control, text);
}

int WINAPI GetDlgItemText(HWND dialog, int id, LPSTR buffer, int size) {
  if (buffer == nullptr || size <= 0) return 0;
  // Emptied first, so a missing control leaves an empty string behind.
  buffer[0] = '\0';
  HWND control = GetDlgItem(dialog, id);
  return control ? GetWindowText(control, buffer, size) : 0;
}

void WINAPI SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
  // The longest 16-bit value, -32768, needs seven characters with its terminator.
  char text[8];
  if (isSigned) {
    // The low 16 bits are read as signed, so 65535 is written as -1.
    std::snprintf(text, sizeof text, "%d", static_cast<int>(static_cast<std::int16_t>(value)));
  } else {
    std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(value));
  }
  SetDlgItemText(dialog, id, text);
}

// Leading and trailing blanks are allowed, a minus sign when signed, and decimal digits; any
// other character, no digit at all, or a value beyond 16 bits fails with 0.
UINT WINAPI GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
  // Set to failure at the start, so the early returns need not touch it. The flag is what tells a
  // real 0 from an error.
  if (translated != nullptr) *translated = FALSE;
  HWND control = GetDlgItem(dialog, id);
  if (!control) return 0;
  char text[64] = "";
  GetWindowText(control, text, sizeof text);
  const char* p = text;
  while (*p == ' ' || *p == '\t') ++p;
  bool negative = false;
  if (isSigned && *p == '-') {
    negative = true;
    ++p;
  }
  long value = 0;
  int digits = 0;
  while (*p >= '0' && *p <= '9') {
    value = value * 10 + (*p - '0');
    ++digits;
    // Checked at each digit, so the value stays small however long the text is and cannot
    // overflow.
    if (value > 65535) return 0;
    ++p;
  }
  while (*p == ' ' || *p == '\t') ++p;
  if (digits == 0 || *p != '\0') return 0;
  if (negative) value = -value;
  // The sign decides the range: 40000 passes unsigned but fails signed, while -32768 is still
  // accepted.
  if (isSigned ? (value < -32768 || value > 32767) : value > 65535) return 0;
  if (translated != nullptr) *translated = TRUE;
  return static_cast<UINT>(value);
}

void WINAPI CheckDlgButton(HWND dialog, int id, UINT check) {
  SendDlgItemMessage(dialog, id, kBmSetCheck, check, 0);
}

UINT WINAPI IsDlgButtonChecked(HWND dialog, int id) {
  return static_cast<UINT>(SendDlgItemMessage(dialog, id, kBmGetCheck, 0, 0));
}

// Goes by id alone: children whose id is in the range are cleared, except the one equal to check.
// With 10, 12 and 11, button 11 is set and 10 and 12 are cleared. A check outside the range clears
// the whole group.
void WINAPI CheckRadioButton(HWND dialog, int first, int last, int check) {
  for (HWND child : Controls(dialog)) {
    int id = GetDlgCtrlID(child);
    if (id < first || id > last) continue;
    SendMessage(child, kBmSetCheck, id == check ? 1 : 0, 0);
  }
}

// A missing control gives 0, the same as a control that answers 0.
LRESULT WINAPI SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND control = GetDlgItem(dialog, id);
  return control ? SendMessage(control, message, wParam, lParam) : 0;
}

DLGPROC GetDialogProc(HWND dialog) {
  DialogState* state = StateOf(dialog);
  return state != nullptr ? state->proc : nullptr;
}

// Returns the previous procedure so the caller can chain to it or restore it. The new one takes
// effect with the next message, as DefDlgProc reads it from the state each time.
DLGPROC SetDialogProc(HWND dialog, DLGPROC proc) {
  DialogState* state = StateOf(dialog);
  if (state == nullptr) return nullptr;
  DLGPROC old = state->proc;
  state->proc = proc;
  return old;
}
