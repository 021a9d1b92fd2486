// The TV window: a child of the shell's main window into which the overlay device puts the live
// picture, moved, re-parented, shown and hidden for the callers of DEVSETVIDEORECT.
#include "devmgr/drvcheck/drvcheck.h"
#include "devmgr/drvcheck/trace_lines.h"
#include "drivers/tv/qxtv/tv_state.h"
#include "platform/user/user.h"

namespace qxtv {

using orv::drvcheck::Format;

namespace {

// Creates, places, shows and destroys the single window held in State().window and ties the
// overlay device to its life. WinOpen registers the class, creates the window and, with a board,
// opens the device on it; WinMove re-parents and places it, and position changes reach the device
// through WM_WINDOWPOSCHANGING in MAINWNDPROC. WM_DESTROY closes the device, so planned teardown
// sets destroyExpected and then calls DestroyWindow. Message handlers can clear tv.window in the
// middle of such a call.
constexpr char kClassName[] = "vexa_TV_WndClass";
constexpr char kTitle[] = "vexa TV";
constexpr char kShellTitle[] = "Orvanta-Manager Shell";
// Posted to itself: the window goes once the message that found the device failing is done.
constexpr UINT kDestroyLater = WM_USER + 1;

HWND FindParent() {
  const HWND shell = FindWindow(nullptr, kShellTitle);
  return shell ? shell : GetDesktopWindow();
}

bool RegisterTvClass(HINSTANCE instance) {
  TvState& tv = State();
  if (tv.classRegistered) return true;
  WNDCLASS wc{};
  // CS_DBLCLKS makes the system send the double-click messages that MAINWNDPROC forwards to the
  // parent.
  wc.style = CS_GLOBALCLASS | CS_DBLCLKS | CS_KEYCVTWINDOW;
  wc.lpfnWndProc = MAINWNDPROC;
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
  wc.lpszClassName = kClassName;
  tv.classRegistered = RegisterClass(&wc) != 0;
  return tv.classRegistered;
}

void UnregisterTvClass() {
  TvState& tv = State();
  if (tv.classRegistered) UnregisterClass(kClassName, tv.instance);
  tv.classRegistered = false;
}

std::string TitleOf(HWND window) {
  char title[80] = {};
  if (window) GetWindowText(window, title, sizeof title);
  return title;
}

}  // namespace

// A second call keeps the existing window and only opens the device on it again. When creating the
// window or opening the device fails, the result is null and neither window nor class is left.
HWND WinOpen(QXDEVICE* device, HINSTANCE instance) {
  TvState& tv = State();
  if (device == nullptr || !instance) return nullptr;
  const HWND parent = FindParent();
  if (!tv.window) {
    if (RegisterTvClass(instance)) {
      tv.window = CreateWindow(kClassName, kTitle, WS_CHILD | WS_CLIPSIBLINGS, 0, 0, 1, 1, parent, nullptr,
                               instance, nullptr);
      // Without the shell the window waits as a hidden popup until a caller gives it a parent.
      if (!tv.window && parent == GetDesktopWindow()) {
        tv.window = CreateWindow(kClassName, kTitle, WS_POPUP | WS_CLIPSIBLINGS, 0, 0, 1, 1, nullptr, nullptr,
                                 instance, nullptr);
      }
    }
    if (!tv.window) {
      UnregisterTvClass();
      Trace("WinOpen", "Could not create a window.");
      return nullptr;
    }
  }
  MakeCurrent(device);
  if (tv.board) {
    if (mciOpen(device, tv.window) != QX_OK) {
      // WM_DESTROY arrives inside DestroyWindow, so the flag has to be set before the call;
      // otherwise the handler would trace an illegal destruction.
      tv.destroyExpected = true;
      DestroyWindow(tv.window);
      tv.window = nullptr;
      UnregisterTvClass();
      return nullptr;
    }
    WinHide(device, TRUE);
  } else {
    // Without a board there is no device to open, so the record counts as opened with device id 0.
    device->wDeviceID = 0;
    device->bOpened = 1;
  }
  return tv.window;
}

void WinClose(QXDEVICE* device) {
  TvState& tv = State();
  if (tv.window) {
    // The video is switched off while the device is still open; the destruction below closes it.
    WinHide(device, TRUE);
    tv.destroyExpected = true;
    DestroyWindow(tv.window);  // its WM_DESTROY closes the overlay device
    tv.window = nullptr;
  }
  // Comes after DestroyWindow because a class cannot be unregistered while one of its windows
  // exists.
  UnregisterTvClass();
  tv.centred = RECT{};
}

void WinHide(QXDEVICE*, BOOL hide) {
  TvState& tv = State();
  if (!tv.window) return;
  if (hide) {
    mciSetVideoOff();
    ShowWindow(tv.window, SW_HIDE);
  } else {
    mciSetVideoOn();
    // SW_SHOWNA shows the window without activating it, so the focus stays where it was.
    ShowWindow(tv.window, SW_SHOWNA);
  }
  InvalidateRect(tv.window, nullptr, FALSE);
  UpdateWindow(tv.window);
}

// The rectangle must not be null; DEVSETVIDEORECT checks that before it calls. With bShow zero the
// coordinates are ignored and only the parent changes.
WORD WinMove(QXDEVICE* device, const QXVIDEORECT* rect) {
  TvState& tv = State();
  if (!tv.window) {
    Trace("WinMove", "Window handle is NULL.");
    return QX_ERROR_FAILED;
  }
  if (!IsWindow(rect->hParentWindow)) {
    Trace("WinMove", Format("The parent window handle (0x%4X) is not valid. The command is aborted.",
                            rect->hParentWindow.value()));
    return QX_ERROR_FAILED;
  }
  if (rect->bShow != 0) {
    // The 16-bit values are read as signed: 0xFFF6 becomes -10, and with x2 = 310 the width is
    // 320.
    int x = static_cast<std::int16_t>(rect->x1);
    int y = static_cast<std::int16_t>(rect->y1);
    int width = static_cast<std::int16_t>(rect->x2) - x;
    int height = static_cast<std::int16_t>(rect->y2) - y;
    // In centred, right and bottom hold a width and a height. With {40, 30, 320, 240} a request
    // 400 wide is placed at 40, 30 in 320 by 240; a request 320 wide or less keeps the caller's
    // rectangle.
    const int centredWidth = tv.centred.right;
    if (centredWidth > 0 && centredWidth < width) {
      x = tv.centred.left;
      y = tv.centred.top;
      width = tv.centred.right;
      height = tv.centred.bottom;
    }
    const WORD tvOut = ReadConfigWord("\\hardware\\devices\\common\\tvout", 0);
    if ((tvOut == 1 || tvOut == 2 || tvOut == 4) && width == GetSystemMetrics(SM_CXSCREEN) && y == 0) {
      Trace("WinMove", Format("Setting y-Startpos to max(1, %d)\n", y));
      y = 1;
    }
    tv.paintSuspended = true;
    SetParent(tv.window, rect->hParentWindow);
    MoveWindow(tv.window, x, y, width, height, FALSE);
    if (!tv.window) return QX_ERROR_FAILED;  // the device refused the size for good
    // Changes only the stacking order and visibility; the zeros are ignored because of SWP_NOMOVE
    // and SWP_NOSIZE.
    SetWindowPos(tv.window, rect->hPlacementOrder, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE);
    tv.paintSuspended = false;
    WinHide(device, FALSE);
  } else {
    mciSetVideoOff();
    ShowWindow(tv.window, SW_HIDE);
    SetParent(tv.window, rect->hParentWindow);
  }
  UpdateWindow(tv.window);
  return QX_OK;
}

WORD DEVSETVIDEORECT(QXDEVICE* device, QXVIDEORECT* rect) {
  orv::drvcheck::TraceEntry("DEVSETVIDEORECT");
  if (rect == nullptr) return QX_ERROR_ILLEGALPARAM;
  if (const WORD entered = EnterDevice(device); entered != QX_OK) return entered;
  ShowVideoRect(State().window, rect);
  return WinMove(device, rect);
}

LRESULT CALLBACK MAINWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  TvState& tv = State();
  switch (message) {
    case WM_DESTROY:
      if (tv.board) {
        // Without the flag something other than this code destroyed the window, for instance the
        // end of its parent. The device is closed in both cases.
        if (!tv.destroyExpected) {
          Trace("MAINWNDPROC", "!!! Illegal window destruction !!!\n\t" + TitleOf(window) + "\n\t" +
                                   TitleOf(GetParent(window)));
        }
        mciClose();
      }
      tv.destroyExpected = false;
      if (tv.window == window) tv.window = nullptr;
      break;
    case WM_PAINT: {
      PAINTSTRUCT paint{};
      const HDC dc = BeginPaint(window, &paint);
      mciPaint(dc, paint.rcPaint);
      EndPaint(window, &paint);
      return 0;
    }
    case WM_CLOSE:
    case WM_KEYDOWN:
    case WM_KEYUP:
      // Passing WM_CLOSE on leaves the decision to the parent; DefWindowProc would destroy this
      // window.
      SendMessage(GetParent(window), message, wParam, lParam);
      return 0;
    // Reports the background as erased, so the class brush does not paint over the picture.
    case WM_ERASEBKGND: return 1;
    case WM_ENDSESSION:
      // A zero wParam means the session is not ending after all, and the window stays.
      if (wParam) {
        tv.destroyExpected = true;
        DestroyWindow(window);
      }
      return 0;
    case WM_WINDOWPOSCHANGING:
      if (!mciUpdateSize(reinterpret_cast<WINDOWPOS*>(lParam))) {
        // The device is gone for this window: it is closed now, the window after this message.
        mciClose();
        // Cleared at once, because WinMove may still be inside MoveWindow and tests this field
        // when the call returns.
        if (tv.window == window) tv.window = nullptr;
        PostMessage(window, kDestroyLater, 0, 0);
        return 0;
      }
      break;
    case WM_WINDOWPOSCHANGED:
      UpdateWindow(window);
      // DefWindowProc must still see this message, since it derives WM_SIZE and WM_MOVE from it.
      break;
    case kDestroyLater:
      tv.destroyExpected = true;
      DestroyWindow(window);
      return 0;
    default:
      // Covers moves, clicks and double clicks of the three buttons. The parent receives lParam
      // unchanged, with coordinates relative to this window.
      if (message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK) {
        SendMessage(GetParent(window), message, wParam, lParam);
        return 0;
      }
      break;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

}  // namespace qxtv
