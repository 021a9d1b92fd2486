// A stand-in for the log viewer orvlogview.exe until the system's own is built: it opens its
// window, says in the debugger output which log it would show, and ends.
#include <string>

#include "platform/kernel/ansi.h"
#include "platform/kernel/module_definition.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/trace.h"
#include "platform/user/user.h"

namespace {

LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

int WinMainProc(HINSTANCE instance, HINSTANCE previous, LPSTR, int show) {
  if (!previous) {
    WNDCLASS window_class{};
    window_class.lpfnWndProc = Proc;
    window_class.hInstance = instance;
    window_class.lpszClassName = "Orvanta Manager - Log Viewer";
    RegisterClass(&window_class);
  }
  HWND hwnd =
      CreateWindow("Orvanta Manager - Log Viewer", "*** Orvanta Manager - Log Viewer ***",
                   WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr, instance, nullptr);
  ShowWindow(hwnd, show);
  char directory[256];
  GetPrivateProfileString("Misc", "ORVPath", "", directory, sizeof directory, "ORVCFG.INI");
  AnsiUpper(directory);
  OutputDebugString(
      (std::string("ORVLOGVIEW: started, showing ") + directory + "\\orvshell.log\r\n").c_str());
  PostMessage(hwnd, WM_CLOSE, 0, 0);
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0)) DispatchMessage(&msg);
  return 0;
}

}  // namespace

ORV_PROGRAM(ORVLOGVIEW, WinMainProc);
