// Small stand-ins for the standard controls, for the dialog manager's tests: they answer
// WM_GETDLGCODE as the real ones do and keep just enough state to be observed. Also helpers to
// feed raw input to a modal loop, which only reads it when it is idle.
#pragma once

#include <deque>
#include <functional>
#include <string>

#include "platform/present/vkeys.h"
#include "platform/user/display.h"
#include "platform/user/user.h"

namespace test_controls {

inline constexpr UINT kBmGetCheck = WM_USER + 0;
inline constexpr UINT kBmSetCheck = WM_USER + 1;
inline constexpr UINT kBmSetStyle = WM_USER + 4;
inline constexpr UINT kEmSetSel = WM_USER + 1;
inline constexpr LRESULT kDlgcWantArrows = 0x0001;
inline constexpr LRESULT kDlgcWantTab = 0x0002;
inline constexpr LRESULT kDlgcHasSetSel = 0x0008;
inline constexpr LRESULT kDlgcDefPushButton = 0x0010;
inline constexpr LRESULT kDlgcUndefPushButton = 0x0020;
inline constexpr LRESULT kDlgcRadioButton = 0x0040;
inline constexpr LRESULT kDlgcWantChars = 0x0080;
inline constexpr LRESULT kDlgcStatic = 0x0100;
inline constexpr LRESULT kDlgcButton = 0x2000;

// What a test may change about the stand-ins.
struct Settings {
  bool edit_wants_tab = false;
  int edit_selections = 0;  // EM_SETSEL calls seen
};
inline Settings& settings() {
  static Settings value;
  return value;
}

inline DWORD Style(HWND hwnd) { return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)); }
inline bool IsRadio(DWORD style) { return (style & 0x0F) == 0x4 || (style & 0x0F) == 0x9; }

inline LRESULT CALLBACK ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_GETDLGCODE: {
      DWORD kind = Style(hwnd) & 0x0F;
      if (kind == 0x1) return kDlgcButton | kDlgcDefPushButton;
      if (kind == 0x0) return kDlgcButton | kDlgcUndefPushButton;
      if (IsRadio(kind)) return kDlgcButton | kDlgcRadioButton;
      return kDlgcButton;
    }
    case kBmSetStyle:
      SetWindowLong(hwnd, GWL_STYLE, static_cast<LONG>((Style(hwnd) & ~0x0Fu) | (wParam & 0x0F)));
      return 0;
    case kBmSetCheck:
      SetProp(hwnd, "CHECK", HANDLE(static_cast<int>(wParam)));
      return 0;
    case kBmGetCheck:
      return GetProp(hwnd, "CHECK").value();
    case WM_LBUTTONUP: {
      HWND dialog = GetParent(hwnd);
      if ((Style(hwnd) & 0x0F) == 0x9) {
        // An auto radio button: it alone of its group is checked.
        HWND other = hwnd;
        do {
          if (IsRadio(Style(other))) SendMessage(other, kBmSetCheck, other == hwnd ? 1 : 0, 0);
          other = GetNextDlgGroupItem(dialog, other, FALSE);
        } while (other && other != hwnd);
      }
      SendMessage(dialog, WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(hwnd)),
                  MAKELPARAM(hwnd.value(), 0));
      return 0;
    }
    default:
      return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

inline LRESULT CALLBACK EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_GETDLGCODE:
      return kDlgcWantChars | kDlgcHasSetSel | kDlgcWantArrows |
             (settings().edit_wants_tab ? kDlgcWantTab : 0);
    case kEmSetSel:
      ++settings().edit_selections;
      return 0;
    case WM_CHAR: {
      char text[128] = "";
      GetWindowText(hwnd, text, sizeof text);
      std::string now = text;
      now.push_back(static_cast<char>(wParam));
      SetWindowText(hwnd, now.c_str());
      return 0;
    }
    default:
      return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

inline LRESULT CALLBACK StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_GETDLGCODE) return kDlgcStatic;
  return DefWindowProc(hwnd, message, wParam, lParam);
}

// The classes go with the session: register them in each test's session.
inline void Register() {
  settings() = {};
  struct Entry {
    const char* name;
    WNDPROC proc;
  };
  for (Entry entry : {Entry{"TestButton", ButtonProc}, Entry{"TestEdit", EditProc},
                      Entry{"TestStatic", StaticProc}}) {
    WNDCLASS window_class{};
    window_class.style = CS_GLOBALCLASS;
    window_class.lpfnWndProc = entry.proc;
    window_class.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
    window_class.lpszClassName = entry.name;
    RegisterClass(&window_class);
  }
}

inline void PostKey(WORD virtual_key, bool down) {
  orv::present::InputEvent event;
  event.kind =
      down ? orv::present::InputEvent::Kind::KeyDown : orv::present::InputEvent::Kind::KeyUp;
  event.virtual_key = virtual_key;
  orv::user::PostInput(event);
}

inline void PostPress(WORD virtual_key) {
  PostKey(virtual_key, true);
  PostKey(virtual_key, false);
}

inline void PostClick(int x, int y) {
  using Kind = orv::present::InputEvent::Kind;
  for (Kind kind : {Kind::MouseMove, Kind::ButtonDown, Kind::ButtonUp}) {
    orv::present::InputEvent event;
    event.kind = kind;
    event.x = x;
    event.y = y;
    event.button = kind == Kind::MouseMove ? orv::present::InputEvent::kNoButton
                                           : orv::present::InputEvent::kLeft;
    orv::user::PostInput(event);
  }
}

// Clicks the middle of a window.
inline void PostClickOn(HWND hwnd) {
  RECT rect;
  GetWindowRect(hwnd, &rect);
  PostClick((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
}

// An owner window that plays a script, one step each time the modal loop it owns is idle
// (WM_ENTERIDLE). When the script has run out the dialog is ended with -2, so that a test
// whose dialog did not end fails instead of waiting for ever.
class ScriptedOwner {
public:
  using Step = std::function<void(HWND dialog)>;

  ScriptedOwner() {
    Instance() = this;
    WNDCLASS window_class{};
    window_class.lpfnWndProc = Proc;
    window_class.hbrBackground = HBRUSH(COLOR_BACKGROUND + 1);
    window_class.lpszClassName = "ScriptedOwner";
    RegisterClass(&window_class);
    hwnd_ = CreateWindow("ScriptedOwner", "Owner", WS_POPUP | WS_VISIBLE, 0, 0, 320, 240, nullptr,
                         nullptr, nullptr, nullptr);
  }
  ~ScriptedOwner() { Instance() = nullptr; }

  HWND hwnd() const { return hwnd_; }
  void Then(Step step) { steps_.push_back(std::move(step)); }
  int idle_calls = 0;
  bool enabled_while_idle = true;
  WPARAM idle_kind = 0xFFFF;
  HWND idle_dialog;

private:
  static ScriptedOwner*& Instance() {
    static ScriptedOwner* instance = nullptr;
    return instance;
  }
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    ScriptedOwner* self = Instance();
    if (message == WM_ENTERIDLE && self != nullptr) {
      HWND dialog = HWND(static_cast<int>(lParam));
      ++self->idle_calls;
      self->idle_kind = wParam;
      self->idle_dialog = dialog;
      self->enabled_while_idle = IsWindowEnabled(hwnd) != 0;
      if (self->steps_.empty()) {
        EndDialog(dialog, -2);
      } else {
        Step step = std::move(self->steps_.front());
        self->steps_.pop_front();
        step(dialog);
      }
      return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
  }

  HWND hwnd_;
  std::deque<Step> steps_;
};

}  // namespace test_controls
