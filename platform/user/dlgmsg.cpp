// IsDialogMessage: the dialog manager's keyboard. Tab and Shift+Tab walk the WS_TABSTOP
// controls, arrows walk a group, Enter presses the default button, Escape cancels, and mnemonics
// (the letter after '&') reach buttons and the controls that statics label. Each control says
// with WM_GETDLGCODE which keys it keeps for itself.
#include <string>

#include "platform/kernel/ansi.h"
#include "platform/present/vkeys.h"
#include "platform/user/window_manager.h"

namespace orv::user {

namespace {

// Win16 codes of WM_GETDLGCODE and of the button control.
constexpr LRESULT kDlgcWantArrows = 0x0001;
constexpr LRESULT kDlgcWantTab = 0x0002;
constexpr LRESULT kDlgcWantAllKeys = 0x0004;
constexpr LRESULT kDlgcWantMessage = 0x0004;
constexpr LRESULT kDlgcDefPushButton = 0x0010;
constexpr LRESULT kDlgcUndefPushButton = 0x0020;
constexpr LRESULT kDlgcRadioButton = 0x0040;
constexpr LRESULT kDlgcWantChars = 0x0080;
constexpr LRESULT kDlgcStatic = 0x0100;
constexpr LRESULT kDlgcButton = 0x2000;
constexpr DWORD kBsGroupBox = 0x7;
constexpr DWORD kSsNoPrefix = 0x80;
constexpr WORD kBnClicked = 0;

LRESULT DlgCode(HWND hwnd, const MSG* msg) {
  return hwnd ? SendMessage(hwnd, WM_GETDLGCODE, msg != nullptr ? msg->wParam : 0,
                            reinterpret_cast<LPARAM>(msg))
              : 0;
}

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)); }

bool IsClass(HWND hwnd, const char* name) {
  char class_name[32] = "";
  GetClassName(hwnd, class_name, sizeof class_name);
  return ansi::EqualNoCase(class_name, name);
}

// The character after the first single '&' of a text, upper-cased; 0 when there is none.
char MnemonicOf(const std::string& text) {
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] == '&') {
      ++i;
      continue;
    }
    return ansi::ToUpper(text[i + 1]);
  }
  return 0;
}

std::string TextOf(HWND hwnd) {
  char text[256] = "";
  GetWindowText(hwnd, text, sizeof text);
  return text;
}

void Command(HWND dialog, int id, HWND control) {
  SendMessage(dialog, WM_COMMAND, static_cast<WPARAM>(id), MAKELPARAM(control.value(), kBnClicked));
}

// Presses a push button as Enter or Escape would: nothing when it is there but disabled.
void PressButton(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  if (control && !IsWindowEnabled(control)) {
    MessageBeep(0);
    return;
  }
  Command(dialog, id, control);
}

// Clicks a button the way the mouse does, so that check boxes and radio buttons change state.
void ClickControl(HWND control) {
  SendMessage(control, WM_LBUTTONDOWN, MK_LBUTTON, 0);
  SendMessage(control, WM_LBUTTONUP, 0, 0);
}

void FocusControl(HWND dialog, HWND control) {
  SendMessage(dialog, WM_NEXTDLGCTL, control.value(), TRUE);
}

// The next control after `control` that can take the focus: where a static's mnemonic leads.
HWND ControlAfter(HWND control) {
  for (HWND next = GetWindow(control, GW_HWNDNEXT); next; next = GetWindow(next, GW_HWNDNEXT)) {
    if (!IsWindowVisible(next) || !IsWindowEnabled(next)) continue;
    if ((DlgCode(next, nullptr) & kDlgcStatic) != 0) continue;
    return next;
  }
  return nullptr;
}

bool Mnemonic(HWND dialog, char key) {
  char wanted = ansi::ToUpper(key);
  if (wanted == 0) return false;
  std::vector<HWND> controls;
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    controls.push_back(child);
  if (controls.empty()) return false;
  // The search starts after the focused control, so that equal letters take turns.
  HWND focus = GetFocus();
  std::size_t start = 0;
  for (std::size_t i = 0; i < controls.size(); ++i) {
    if (controls[i] == focus) start = i + 1;
  }
  for (std::size_t step = 0; step < controls.size(); ++step) {
    HWND control = controls[(start + step) % controls.size()];
    if (!IsWindowVisible(control)) continue;
    LRESULT code = DlgCode(control, nullptr);
    bool is_static = (code & kDlgcStatic) != 0 || IsClass(control, "STATIC");
    bool is_button = (code & kDlgcButton) != 0 || IsClass(control, "BUTTON");
    if (!is_static && !is_button) continue;
    if (is_static && IsClass(control, "STATIC") && (StyleOf(control) & kSsNoPrefix) != 0) continue;
    if (MnemonicOf(TextOf(control)) != wanted) continue;
    bool labels = is_static || (is_button && (StyleOf(control) & 0x0F) == kBsGroupBox);
    if (labels) {
      if (HWND next = ControlAfter(control)) FocusControl(dialog, next);
      return true;
    }
    if (!IsWindowEnabled(control)) continue;
    if ((code & (kDlgcDefPushButton | kDlgcUndefPushButton)) != 0) {
      Command(dialog, GetDlgCtrlID(control), control);
    } else {
      FocusControl(dialog, control);
      ClickControl(control);
    }
    return true;
  }
  return false;
}

void Deliver(const MSG* msg) {
  TranslateMessage(msg);
  DispatchMessage(msg);
}

}  // namespace

}  // namespace orv::user

using namespace orv::user;

BOOL WINAPI IsDialogMessage(HWND dialog, LPMSG msg) {
  if (msg == nullptr || !IsWindow(dialog)) return FALSE;
  if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) return FALSE;
  UINT message = msg->message;
  if (message != WM_KEYDOWN && message != WM_CHAR && message != WM_SYSCHAR) {
    Deliver(msg);
    return TRUE;
  }
  HWND target = msg->hwnd;
  LRESULT code = target != dialog ? DlgCode(target, msg) : 0;
  if ((code & kDlgcWantMessage) != 0 && message == WM_KEYDOWN && msg->wParam != VK_TAB &&
      msg->wParam != VK_ESCAPE) {
    Deliver(msg);
    return TRUE;
  }
  switch (message) {
    case WM_KEYDOWN:
      switch (msg->wParam) {
        case VK_TAB:
          if ((code & (kDlgcWantTab | kDlgcWantAllKeys)) != 0) break;
          SendMessage(dialog, WM_NEXTDLGCTL, (GetKeyState(VK_SHIFT) & 0x8000) != 0 ? 1 : 0, 0);
          return TRUE;
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN: {
          if ((code & kDlgcWantArrows) != 0) break;
          bool back = msg->wParam == VK_LEFT || msg->wParam == VK_UP;
          HWND focus = GetFocus();
          HWND from = focus && IsChild(dialog, focus) ? focus : HWND();
          HWND next = GetNextDlgGroupItem(dialog, from, back ? TRUE : FALSE);
          if (next && next != focus) {
            FocusControl(dialog, next);
            // Moving onto a radio button chooses it, as in a group of auto radio buttons.
            if ((DlgCode(next, nullptr) & kDlgcRadioButton) != 0) ClickControl(next);
          }
          return TRUE;
        }
        case VK_RETURN: {
          if ((code & kDlgcWantAllKeys) != 0) break;
          HWND focus = GetFocus();
          // A focused push button is the default one, whether or not it has the look yet.
          if (focus && IsChild(dialog, focus) &&
              (DlgCode(focus, nullptr) & (kDlgcDefPushButton | kDlgcUndefPushButton)) != 0) {
            PressButton(dialog, GetDlgCtrlID(focus));
            return TRUE;
          }
          LRESULT defid = SendMessage(dialog, DM_GETDEFID, 0, 0);
          bool has_default = HIWORD(static_cast<DWORD_PTR>(defid)) == DC_HASDEFID;
          PressButton(dialog, has_default ? LOWORD(static_cast<DWORD_PTR>(defid))
                                          : static_cast<WORD>(IDOK));
          return TRUE;
        }
        case VK_ESCAPE:
          PressButton(dialog, IDCANCEL);
          return TRUE;
        default:
          break;
      }
      break;
    case WM_CHAR:
      // Controls that take characters get them; for the others a letter is a mnemonic.
      if ((code & (kDlgcWantChars | kDlgcWantAllKeys)) != 0) break;
      if (msg->wParam == '\t' || msg->wParam == '\r' || msg->wParam == 0x1B) return TRUE;
      if (Mnemonic(dialog, static_cast<char>(msg->wParam))) return TRUE;
      break;
    case WM_SYSCHAR:
      if (Mnemonic(dialog, static_cast<char>(msg->wParam))) return TRUE;
      break;
    default:
      break;
  }
  Deliver(msg);
  return TRUE;
}
