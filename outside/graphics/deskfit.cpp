// deskfit.exe, the board's desktop-size program: a hidden window that resizes the desktop when it
// is posted WM_COMMAND 1124 with a size code, and ends when closed.
#include <string>

#include "outside/graphics/board.h"
#include "platform/kernel/module_definition.h"
#include "platform/user/display.h"
#include "platform/user/user.h"

namespace {

// Creates a window and runs a message loop until WM_QUIT. A WM_COMMAND carrying kChangeSize brings
// a code in lParam, which the window procedure looks up in kSizes before handing the width and
// height to ResizeScreen. WM_CLOSE destroys the window, and the WM_DESTROY that follows posts the
// quit message that ends the loop. Start, size requests and close are recorded on the graphics
// board.
constexpr WPARAM kChangeSize = 1124;

struct SizeCode {
  LPARAM code;
  int width, height;
};
constexpr SizeCode kSizes[] = {
    {1134, 704, 576},   {1135, 704, 480},   {1136, 1024, 768},  {1137, 800, 600},
    {1138, 640, 480},   {1139, 1600, 1280}, {1140, 1600, 1200}, {1141, 1408, 1056},
    {1142, 1280, 1024}, {1143, 1152, 864},  {1144, 768, 576},
};

LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto& board = orv::outside::TheGraphicsBoard();
  switch (message) {
    case WM_COMMAND:
      if (wParam != kChangeSize) break;
      board.Record("deskfit " + std::to_string(lParam));
      // Code 1137 gives 800 by 600. A code with no row, such as 1145, is still recorded and
      // answered 0, but the screen keeps its size.
      for (const SizeCode& size : kSizes) {
        if (size.code == lParam) orv::user::ResizeScreen(size.width, size.height);
      }
      return 0;
    case WM_CLOSE:
      board.Record("deskfit WM_CLOSE");
      DestroyWindow(hwnd);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

int WinMainProc(HINSTANCE instance, HINSTANCE previous, LPSTR, int show) {
  orv::outside::TheGraphicsBoard().Record("deskfit started");
  // Instances of a 16-bit program share a window class, so only the first one registers it.
  if (!previous) {
    WNDCLASS window_class{};
    window_class.lpfnWndProc = Proc;
    window_class.hInstance = instance;
    window_class.lpszClassName = "Change Display Settings";
    RegisterClass(&window_class);
  }
  HWND hwnd =
      CreateWindow("Change Display Settings", "Change Desktop Size", WS_OVERLAPPED | WS_CAPTION, 0,
                   0, 240, 80, nullptr, nullptr, instance, nullptr);
  ShowWindow(hwnd, show);
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return static_cast<int>(msg.wParam);
}

}  // namespace

ORV_PROGRAM(DESKFIT, WinMainProc);
