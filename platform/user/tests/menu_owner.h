// A window that owns the menus of the menu tests: it records what menus tell their owner and
// plays a script, one step each time a menu's modal loop is idle (WM_ENTERIDLE, with the open
// popup's window). When the script has run out the menu is cancelled, so that a test whose menu
// did not end fails instead of waiting for ever.
#pragma once

#include <deque>
#include <functional>
#include <vector>

#include "platform/user/menu.h"
#include "platform/user/tests/test_controls.h"

struct MenuMessage {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

class MenuOwner {
public:
  using Step = std::function<void(HWND popup)>;

  explicit MenuOwner(DWORD style = WS_POPUP | WS_VISIBLE, HMENU menu = {}, int x = 0, int y = 0,
                     int width = 320, int height = 240) {
    Instance() = this;
    WNDCLASS window_class{};
    window_class.lpfnWndProc = Proc;
    window_class.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
    window_class.lpszClassName = "MenuOwner";
    RegisterClass(&window_class);
    hwnd_ = CreateWindow("MenuOwner", "Owner", style, x, y, width, height, nullptr, menu, nullptr,
                         nullptr);
    SetActiveWindow(hwnd_);
    SetFocus(hwnd_);
  }
  ~MenuOwner() { Instance() = nullptr; }

  HWND hwnd() const { return hwnd_; }
  void Then(Step step) { steps_.push_back(std::move(step)); }
  bool script_done() const { return steps_.empty(); }

  std::vector<MenuMessage> log;
  std::vector<WPARAM> Of(UINT message) const {
    std::vector<WPARAM> out;
    for (const MenuMessage& m : log) {
      if (m.message == message) out.push_back(m.wParam);
    }
    return out;
  }
  bool ran_out = false;

private:
  static MenuOwner*& Instance() {
    static MenuOwner* instance = nullptr;
    return instance;
  }
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    MenuOwner* self = Instance();
    if (self == nullptr) return DefWindowProc(hwnd, message, wParam, lParam);
    switch (message) {
      case WM_COMMAND:
      case WM_SYSCOMMAND:
      case WM_INITMENU:
      case WM_INITMENUPOPUP:
      case WM_MENUSELECT:
      case WM_MENUCHAR:
      case WM_CLOSE:
        self->log.push_back({message, wParam, lParam});
        break;
      case WM_ENTERIDLE: {
        HWND popup = HWND(static_cast<int>(lParam));
        if (self->steps_.empty()) {
          self->ran_out = true;
          if (popup) SendMessage(popup, WM_CANCELMODE, 0, 0);
          ReleaseCapture();
        } else {
          Step step = std::move(self->steps_.front());
          self->steps_.pop_front();
          step(popup);
        }
        return 0;
      }
      default:
        break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
  }

  HWND hwnd_;
  std::deque<Step> steps_;
};

// The middle of a row of a popup of `rows` items of one height (no separators).
inline POINT PopupItemPoint(HWND popup, int row, int rows) {
  RECT rect;
  GetWindowRect(popup, &rect);
  int height = (rect.bottom - rect.top - 2) / rows;
  return {static_cast<std::int16_t>(rect.left + 20),
          static_cast<std::int16_t>(rect.top + 1 + row * height + height / 2)};
}
