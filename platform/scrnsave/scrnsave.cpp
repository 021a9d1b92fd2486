// The saver's entry, its window and the default saver procedure.
#include "platform/scrnsave/scrnsave.h"

#include <cctype>
#include <cstdlib>

#include "platform/kernel/resource.h"
#include "platform/user/menu.h"

// Runs a saver as a full-screen topmost window or opens its configuration dialog, as the command
// line asks. RunSaver dispatches messages to the saver's ScreenSaverProc; those passed on to
// DefScreenSaverProc hide the cursor and end the saver on input. Ending goes from Close through
// WM_CLOSE and WM_DESTROY to PostQuitMessage, which stops the loop. The g_ variables hold the
// state of one run.
HINSTANCE hMainInstance;

namespace {

POINT g_start{};
bool g_start_known = false;
bool g_closing = false;

enum class Mode { Run, Configure };

// Skips blanks and one switch character, then looks at a single letter in either case: "/s" and "
// -S" run the saver, an empty line or NULL configures it.
Mode ModeOf(LPCSTR commandLine) {
  const char* p = commandLine != nullptr ? commandLine : "";
  while (*p == ' ' || *p == '\t') ++p;
  if (*p == '/' || *p == '-') ++p;
  return std::tolower(static_cast<unsigned char>(*p)) == 's' ? Mode::Run : Mode::Configure;
}

int RunSaver(HINSTANCE instance) {
  WNDCLASS wc{};
  wc.hInstance = instance;
  wc.lpfnWndProc = ScreenSaverProc;
  wc.lpszClassName = kScreenSaverClass;
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  wc.style = CS_DBLCLKS;
  if (RegisterClass(&wc) == 0) return 1;
  char title[80] = "";
  LoadString(instance, idsAppName, title, sizeof title);
  // Reset before the window is created, since creation already sends messages to the procedure.
  g_start_known = false;
  g_closing = false;
  HWND hwnd = CreateWindowEx(WS_EX_TOPMOST, kScreenSaverClass, title, WS_POPUP | WS_VISIBLE, 0, 0,
                             GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), 0, 0,
                             instance, nullptr);
  if (hwnd == 0) {
    UnregisterClass(kScreenSaverClass, instance);
    return 1;
  }
  SetFocus(hwnd);
  MSG msg;
  while (GetMessage(&msg, 0, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  UnregisterClass(kScreenSaverClass, instance);
  return static_cast<int>(msg.wParam);
}

void Close(HWND hwnd) {
  // More input can arrive before the window is gone; only the first posts WM_CLOSE.
  if (g_closing) return;
  g_closing = true;
  PostMessage(hwnd, WM_CLOSE, 0, 0);
}

}  // namespace

int ScreenSaverWinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int) {
  hMainInstance = instance;
  if (ModeOf(commandLine) == Mode::Run) return RunSaver(instance);
  if (!RegisterDialogClasses(instance)) return 1;
  return DialogBox(instance, MAKEINTRESOURCE(DLG_SCRNSAVECONFIGURE), GetActiveWindow(),
                   ScreenSaverConfigureDialog) > 0
             ? 0
             : 1;
}

LRESULT WINAPI DefScreenSaverProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      ShowCursor(FALSE);
      break;
    case WM_DESTROY:
      ShowCursor(TRUE);
      PostQuitMessage(0);
      break;
    case WM_SETCURSOR:
      SetCursor(0);
      return TRUE;
    case WM_MOUSEMOVE: {
      POINT now;
      // Taken as signed, since coordinates can be negative: 0xFFFE is -2, not 65534.
      now.x = static_cast<std::int16_t>(LOWORD(lParam));
      now.y = static_cast<std::int16_t>(HIWORD(lParam));
      // A move can arrive when the window appears, without the mouse moving, so the first only
      // sets the start. From x = 100, 104 stays and 105 closes.
      if (!g_start_known) {
        g_start = now;
        g_start_known = true;
      } else if (std::abs(now.x - g_start.x) > kMouseThreshold ||
                 std::abs(now.y - g_start.y) > kMouseThreshold) {
        Close(hwnd);
      }
      return 0;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_RBUTTONDOWN:
      Close(hwnd);
      return 0;
    case WM_ACTIVATEAPP:
      if (wParam == FALSE) Close(hwnd);
      break;
    // Windows uses the low four bits of wParam itself, so they are masked off before comparing.
    case WM_SYSCOMMAND:
      // Another saver or a task switch while this one runs.
      if ((wParam & 0xFFF0) == SC_SCREENSAVE || (wParam & 0xFFF0) == SC_NEXTWINDOW ||
          (wParam & 0xFFF0) == SC_PREVWINDOW || (wParam & 0xFFF0) == SC_TASKLIST)
        return 0;
      break;
    default:
      break;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}
