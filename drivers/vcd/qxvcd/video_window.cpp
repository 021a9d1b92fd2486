// QXVCD.DRV: the video window "vexa_video_WndClass".
#include "drivers/vcd/qxvcd/video_window.h"

#include <cstdio>

#include "config/orvcfg.h"
#include "drivers/vcd/qxvcd/mci_layer.h"

namespace {

// Owns the single window that the MCI layer paints into, from creation to destruction. The handle
// and its flags live in State(), shared by the window procedure and the functions;
// CreateVideoWindow has to come first, as the others do nothing without a handle. PlaceVideoWindow
// turns a caller's rectangle into parent, position and order and ends by hiding or showing the
// window, which also freezes or releases the picture. SaveWindowSettings and RestoreWindowSettings
// carry the placement from one window to the next.
constexpr char kVideoClass[] = "vexa_video_WndClass";

struct VideoWindowState {
  HWND window;
  // Set before an intended DestroyWindow, so that WM_DESTROY can tell it from a destruction by
  // someone else.
  bool closing = false;
  // False while the window is being moved; the next WM_PAINT then skips the picture and sets it
  // again.
  bool paint = true;
  // Kept across a reopen of the board's device.
  RECT rect{};
  bool visible = false;
  bool minimised = false;
  bool maximised = false;
};

VideoWindowState& State() {
  static VideoWindowState state;
  return state;
}

// Leaves the rectangle and the show flags alone, as RestoreWindowSettings needs them for the next
// window.
void Forget() {
  VideoWindowState& state = State();
  state.window = HWND();
  state.closing = false;
}

}  // namespace

LRESULT CALLBACK MAINWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  VideoWindowState& state = State();
  switch (message) {
    case WM_DESTROY:
      if (!state.closing) VcdTrace("MAINWNDPROC", "!!! Illegal window destruction !!!");
      if (hwnd == state.window) Forget();
      break;
    case WM_SIZE:
      if (Vcd().currentVideoType != 0 && Vcd().device != nullptr) qxvcd::MciSizeUpdate(Vcd().device, hwnd);
      break;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      // BeginPaint and EndPaint run even when the picture is skipped: they validate the update
      // region, without which WM_PAINT would keep coming.
      const HDC dc = BeginPaint(hwnd, &paint);
      // A paint while the window is being moved passes over once.
      if (state.paint) {
        if (Vcd().device != nullptr) qxvcd::MciPaint(Vcd().device, dc, paint);
      } else {
        state.paint = true;
      }
      EndPaint(hwnd, &paint);
      return 0;
    }
    case WM_CLOSE:
    case WM_KEYDOWN:
    case WM_KEYUP:
      // The parent decides about closing and keys. Returning here keeps DefWindowProc from
      // destroying the window on WM_CLOSE.
      SendMessage(GetParent(hwnd), message, wParam, lParam);
      return 0;
    case WM_ERASEBKGND:
      // Reports the background as done, so the class brush is not painted over the picture.
      return 1;
    case WM_ENDSESSION:
      // The window goes with the session, as the driver itself would close it.
      state.closing = true;
      DestroyWindow(hwnd);
      return 0;
    default:
      if (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) {
        SendMessage(GetParent(hwnd), message, wParam, lParam);
        return 0;
      }
      break;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

namespace qxvcd {

bool CreateVideoWindow() {
  VideoWindowState& state = State();
  if (state.window) {
    VcdTrace("CreateVideoWindow", "There is already a window defined.");
    return true;
  }
  WNDCLASS wc{};
  // Without CS_DBLCLKS no double clicks would arrive to be passed on to the parent.
  wc.style = CS_DBLCLKS | CS_GLOBALCLASS | CS_KEYCVTWINDOW;
  wc.lpfnWndProc = &MAINWNDPROC;
  wc.hInstance = Vcd().instance;
  wc.hCursor = LoadCursor(HINSTANCE(), IDC_ARROW);
  wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
  wc.lpszClassName = kVideoClass;
  RegisterClass(&wc);
  // Without the shell the window stands on the desktop as a top-level window of its own.
  const HWND shell = FindWindow(nullptr, "Orvanta-Manager Shell");
  // Created one pixel in size and without WS_VISIBLE, so nothing shows until the window is placed.
  state.window = CreateWindow(kVideoClass, "vexa VIDEO", (shell ? WS_CHILD : WS_POPUP) | WS_CLIPSIBLINGS, 0, 0, 1, 1,
                              shell, HMENU(), Vcd().instance, nullptr);
  if (!state.window) {
    UnregisterClass(kVideoClass, Vcd().instance);
    VcdTrace("CreateVideoWindow", "Could not create a window.");
    return false;
  }
  return true;
}

void DestroyVideoWindow() {
  VideoWindowState& state = State();
  if (!state.window) {
    VcdTrace("DestroyVideoWindow", "Window is already closed.");
    return;
  }
  state.closing = true;
  // The window has to go before its class: a class with a window left cannot be unregistered.
  // WM_DESTROY already clears the handle during this call.
  DestroyWindow(state.window);
  Forget();
  UnregisterClass(kVideoClass, Vcd().instance);
}

HWND VideoWindow() { return State().window; }

void HideVideoWindow() {
  if (!State().window) return;
  MciFreeze(Vcd().device, true);
  ShowWindow(State().window, SW_HIDE);
}

void ShowVideoWindow() {
  if (!State().window) return;
  MciFreeze(Vcd().device, false);
  ShowWindow(State().window, SW_SHOWNORMAL);
}

void PlaceVideoWindow(const QXVIDEORECT& rect) {
  VideoWindowState& state = State();
  if (!state.window) {
    VcdTrace("PlaceVideoWindow", "There is no window defined.");
    return;
  }
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  // The corners are read as signed 16-bit values, so 0xFFF6 means -10, left of the parent's edge.
  // The second corner is exclusive: 10 to 330 is 320 wide.
  int x = static_cast<short>(rect.x1);
  int y = static_cast<short>(rect.y1);
  int width = static_cast<short>(rect.x2) - x;
  int height = static_cast<short>(rect.y2) - y;
  WORD tvout = 0;
  // The TV-out setting counts only for a rectangle of exactly the screen's size; otherwise it is
  // treated as off.
  if (CONFIGREADITEM("\\hardware\\devices\\common\\tvout", CONFIG_WORD, &tvout, sizeof tvout) != CONFIG_OK ||
      width != screenWidth || height != screenHeight) {
    tvout = 0;
  }
  if (tvout != 0) {
    int pictureWidth = screenWidth;
    int pictureHeight = screenHeight;
    if (!PictureSize(Vcd().device, pictureWidth, pictureHeight)) {
      VcdTrace("PlaceVideoWindow", "Could not get movie original format.");
      pictureWidth = screenWidth;
      pictureHeight = screenHeight;
    }
    // Twice the picture, centred: 352x288 on a 640x480 screen becomes 704x576 at -32, -48. For
    // settings 1, 2 and 4 the top is then moved down to 1.
    width = 2 * pictureWidth;
    height = 2 * pictureHeight;
    x = (screenWidth - width) / 2;
    y = (screenHeight - height) / 2;
    if ((tvout == 1 || tvout == 2 || tvout == 4) && y < 1) y = 1;
  }
  // Checked before the window is touched, so a bad parent leaves it as it was.
  if (!IsWindow(rect.hParentWindow)) {
    char text[128];
    std::snprintf(text, sizeof text, "The parent window handle (0x%04X) is not vaild. The command is aborted.",
                  rect.hParentWindow.value());
    VcdTrace("PlaceVideoWindow", text);
    return;
  }
  state.paint = false;
  SetParent(state.window, rect.hParentWindow);
  state.paint = true;
  if (width <= 0 || height <= 0 || rect.bShow == 0) {
    HideVideoWindow();
    return;
  }
  state.paint = false;
  // Two calls, as each does half: this one moves and sizes without touching the order, the next
  // sets only the order and ignores its zeros.
  SetWindowPos(state.window, HWND(), x, y, width, height, SWP_NOREDRAW | SWP_NOZORDER | SWP_NOACTIVATE);
  SetWindowPos(state.window, rect.hPlacementOrder, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  state.paint = true;
  ShowVideoWindow();
  // The move was made with SWP_NOREDRAW, so the picture is asked for here and painted at once. The
  // paint flag must be true again by now, or this paint would be skipped.
  InvalidateRect(state.window, nullptr, FALSE);
  UpdateWindow(state.window);
}

void SaveWindowSettings() {
  VideoWindowState& state = State();
  if (!state.window) {
    VcdTrace("SaveWindowSettings", "There is no window defined");
    return;
  }
  state.visible = IsWindowVisible(state.window) != FALSE;
  state.minimised = IsIconic(state.window) != FALSE;
  state.maximised = IsZoomed(state.window) != FALSE;
  WINDOWPLACEMENT placement{};
  // GetWindowPlacement needs the length filled in beforehand. The normal position it gives is the
  // restored rectangle even while the window is minimised or maximised.
  placement.length = sizeof placement;
  GetWindowPlacement(state.window, &placement);
  state.rect = placement.rcNormalPosition;
}

void RestoreWindowSettings() {
  VideoWindowState& state = State();
  if (!state.window) return;
  MoveWindow(state.window, state.rect.left, state.rect.top, state.rect.right - state.rect.left,
             state.rect.bottom - state.rect.top, TRUE);
  if (state.visible) {
    ShowVideoWindow();
  } else {
    HideVideoWindow();
  }
  // Comes last because ShowVideoWindow uses SW_SHOWNORMAL, which would undo a minimised or
  // maximised state.
  if (state.minimised) ShowWindow(state.window, SW_MINIMIZE);
  if (state.maximised) ShowWindow(state.window, SW_MAXIMIZE);
}

}  // namespace qxvcd
