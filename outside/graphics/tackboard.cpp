// tackboard.exe, the board's desktop tool: a small window that closes when asked (answering 1)
// unless the installation says it refuses, and takes WM_COMMAND 55 after display changes.
#include "outside/graphics/board.h"
#include "platform/kernel/module_definition.h"
#include "platform/user/user.h"

namespace {

// Shows a topmost popup and runs its message loop until the window is destroyed. Its start,
// display-change commands and close requests are recorded on the graphics board, whose setup also
// decides whether WM_CLOSE destroys the window.
constexpr WPARAM kDisplayChanged = 55;

LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto& board = orv::outside::TheGraphicsBoard();
  switch (message) {
    case WM_COMMAND:
      if (wParam != kDisplayChanged) break;
      board.Record("tackboard 55");
      return 0;
    case WM_CLOSE:
      board.Record("tackboard WM_CLOSE");
      // Returning here keeps the window open, because DefWindowProc would destroy it on WM_CLOSE.
      // The 0 tells the sender that it refused.
      if (!board.setup().tackboard_closes) return 0;
      DestroyWindow(hwnd);
      return 1;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

int WinMainProc(HINSTANCE instance, HINSTANCE previous, LPSTR, int show) {
  orv::outside::TheGraphicsBoard().Record("tackboard started");
  if (!previous) {
    WNDCLASS window_class{};
    window_class.lpfnWndProc = Proc;
    window_class.hInstance = instance;
    // A system colour used as a class brush needs 1 added, since colour index 0 would otherwise
    // look like no brush.
    window_class.hbrBackground = HBRUSH(COLOR_BTNFACE + 1);
    window_class.lpszClassName = "vexaTACKBOARD";
    RegisterClass(&window_class);
  }
  HWND hwnd = CreateWindowEx(WS_EX_TOPMOST, "vexaTACKBOARD", "vexaTACKBOARD", WS_POPUP | WS_BORDER,
                             0, 0, 160, 24, nullptr, nullptr, instance, nullptr);
  ShowWindow(hwnd, show);
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return static_cast<int>(msg.wParam);
}

}  // namespace

ORV_PROGRAM(TACKBOARD, WinMainProc);
