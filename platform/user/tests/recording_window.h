// A window class for tests: every message is recorded, and a test may handle any of them.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/user/user.h"

struct Recorded {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// Window procedures are plain functions without an object, so Proc reaches the recorder through
// Instance(). That allows one recorder at a time: a second would take over the first one's
// messages, and its end would leave both cut off. Windows that outlive the recorder fall back to
// DefWindowProc.
class RecordingWindows {
public:
  using Handler = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;

  RecordingWindows() { Instance() = this; }
  ~RecordingWindows() { Instance() = nullptr; }

  // The class is registered with the first window: the session starts after the fixture is made.
  void Register() {
    if (registered_) return;
    registered_ = true;
    WNDCLASS window_class{};
    window_class.style = CS_DBLCLKS;
    window_class.lpfnWndProc = Proc;
    window_class.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
    window_class.lpszClassName = "Recording";
    RegisterClass(&window_class);
  }

  HWND Create(const char* title, DWORD style, int x, int y, int width, int height, HWND parent = nullptr,
              DWORD ex_style = 0, WORD id = 0) {
    Register();
    return CreateWindowEx(ex_style, "Recording", title, style, x, y, width, height, parent, HMENU(id), nullptr,
                          nullptr);
  }

  // Applies to all windows of the class; a second handler for the same message replaces the first.
  void On(UINT message, Handler handler) { handlers_[message] = std::move(handler); }
  std::vector<Recorded> log;
  // The messages of one window, in order, without the noisy ones.
  std::vector<UINT> MessagesOf(HWND hwnd) const {
    std::vector<UINT> out;
    for (const Recorded& r : log) {
      if (r.hwnd == hwnd && r.message != WM_NCHITTEST && r.message != WM_SETCURSOR && r.message != WM_GETTEXT &&
          r.message != WM_GETTEXTLENGTH)
        out.push_back(r.message);
    }
    return out;
  }
  // Counts all messages, also those MessagesOf leaves out.
  int Count(HWND hwnd, UINT message) const {
    int n = 0;
    for (const Recorded& r : log) n += r.hwnd == hwnd && r.message == message;
    return n;
  }

private:
  static RecordingWindows*& Instance() {
    static RecordingWindows* instance = nullptr;
    return instance;
  }
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    RecordingWindows* self = Instance();
    if (self != nullptr) {
      // Recorded before the handler runs, so messages the handler itself causes come later in the
      // log.
      self->log.push_back({hwnd, message, wParam, lParam});
      auto handler = self->handlers_.find(message);
      if (handler != self->handlers_.end()) {
        // An empty answer means the handler only looked on, and DefWindowProc still gets the
        // message.
        if (auto answer = handler->second(hwnd, message, wParam, lParam)) return *answer;
      }
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
  }
  std::map<UINT, Handler> handlers_;
  bool registered_ = false;
};
