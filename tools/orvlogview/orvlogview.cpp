// ORVLOGVIEW.EXE: shows the system's device log, orvshell.log in the program directory, in the
// text viewer of ORVFVIEW.DLL, and ends when the viewer closes. Its window is never shown; it
// only carries the work. Without the viewer library or its entry it ends at once.
#include "platform/kernel/ansi.h"
#include "platform/kernel/lstr.h"
#include "platform/kernel/module.h"
#include "platform/kernel/module_definition.h"
#include "platform/kernel/profile.h"
#include "platform/user/user.h"
#include "tools/orvfview/orvfview.h"

namespace {

constexpr char kClassName[] = "Orvanta Manager - Log Viewer";
constexpr char kWindowTitle[] = "*** Orvanta Manager - Log Viewer ***";
constexpr char kViewerTitle[] = "Orvanta Manager - Log Viewer";

void ShowLog() {
  const HINSTANCE library = LoadLibrary("orvfview.dll");
  if (library.value() < 32) return;
  if (auto show = reinterpret_cast<VEXASHOWFILEPROC>(GetProcAddress(library, "vexaShowFile"))) {
    char path[256 + 16] = "";
    GetPrivateProfileString("Misc", "ORVPath", "", path, 256, "orvcfg.ini");
    if (path[0] != '\0') AnsiUpper(path);
    lstrcat(path, "\\orvshell.log");
    show(path, kViewerTitle, 0);
  }
  FreeLibrary(library);
}

LRESULT CALLBACK LogViewerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      ShowLog();
      PostMessage(hwnd, WM_CLOSE, 0, 0);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

int LogViewerMain(HINSTANCE instance, HINSTANCE previous, LPSTR, int) {
  if (!previous) {
    WNDCLASS window_class{};
    window_class.style = CS_HREDRAW | CS_VREDRAW;
    window_class.lpfnWndProc = LogViewerProc;
    window_class.hInstance = instance;
    window_class.hCursor = LoadCursor(HINSTANCE(), IDC_ARROW);
    window_class.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    window_class.lpszClassName = kClassName;
    RegisterClass(&window_class);
  }
  if (!CreateWindow(kClassName, kWindowTitle, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                    CW_USEDEFAULT, CW_USEDEFAULT, HWND(), HMENU(), instance, nullptr)) {
    return 0;
  }
  MSG msg;
  while (GetMessage(&msg, HWND(), 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return static_cast<int>(msg.wParam);
}

}  // namespace

ORV_PROGRAM(ORVLOGVIEW, LogViewerMain);
