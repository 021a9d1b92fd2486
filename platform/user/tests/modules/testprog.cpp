// A small program for the task tests: a window titled after its command line that answers
// WM_USER with its argument doubled and ends when closed. It traces what it hears of the session's
// end, and refuses it when its command line says "refuse".
#include <cstdlib>
#include <cstring>

#include "platform/kernel/module_definition.h"
#include "platform/kernel/trace.h"
#include "platform/user/user.h"

namespace {

LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_USER: return static_cast<LRESULT>(wParam) * 2;
    case WM_DESTROY:
      PostQuitMessage(7);
      return 0;
    case WM_QUERYENDSESSION: {
      OutputDebugString("TESTPROG: may the session end?\r\n");
      char title[64] = "";
      GetWindowText(hwnd, title, sizeof title);
      return std::strstr(title, "refuse") == nullptr ? TRUE : FALSE;
    }
    case WM_ENDSESSION:
      OutputDebugString(wParam ? "TESTPROG: the session ends\r\n" : "TESTPROG: the session goes on\r\n");
      return 0;
    default: return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

int WinMainProc(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show) {
  OutputDebugString((std::string("TESTPROG: started with \"") + commandLine + "\"\r\n").c_str());
  if (!previous) {
    WNDCLASS window_class{};
    window_class.lpfnWndProc = Proc;
    window_class.hInstance = instance;
    window_class.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
    window_class.lpszClassName = "TestProgram";
    RegisterClass(&window_class);
  }
  HWND hwnd = CreateWindow("TestProgram", commandLine, WS_OVERLAPPEDWINDOW, 10, 10, 200, 100, nullptr, nullptr,
                           instance, nullptr);
  ShowWindow(hwnd, show);
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  OutputDebugString("TESTPROG: ended\r\n");
  return static_cast<int>(msg.wParam);
}

}  // namespace

ORV_PROGRAM(TESTPROG, WinMainProc);
