// The page window: the class "TT_Window", its child "Teletext Window" inside the caller's
// window, its page buffer, the messages it handles or passes to its parent, and the short
// message that stands in for a message box.
#include <algorithm>
#include <cstring>
#include <new>

#include "drivers/vtext/qxvtext/qxvtext_state.h"
#include "drivers/vtext/vexatti/vexatti.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user.h"

namespace qxvtext {
namespace {

constexpr char kClassName[] = "TT_Window";
constexpr char kTitle[] = "Teletext Window";
constexpr UINT kNoTeletextSeconds = 5;

LRESULT CALLBACK TT_WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Safe to call for each opening of the window, as the flag in the state keeps the class from being
// registered twice. CS_DBLCLKS is needed for the double click that starts an output; without it
// Windows would send two plain button presses.
bool RegisterPageClass(HINSTANCE instance) {
  VtState& vt = State();
  if (vt.classRegistered) return true;
  WNDCLASS wc{};
  wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
  wc.lpfnWndProc = TT_WndProc;
  wc.hInstance = instance;
  wc.hIcon = LoadIcon(nullptr, IDI_APPLICATION);
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  wc.lpszClassName = kClassName;
  vt.classRegistered = RegisterClass(&wc) != 0;
  return vt.classRegistered;
}

// Windows refuses to unregister a class that still has a window, so TT_CloseWindow calls this
// after DestroyWindow.
void UnregisterPageClass() {
  VtState& vt = State();
  if (vt.classRegistered) UnregisterClass(kClassName, vt.instance);
  vt.classRegistered = false;
}

void Paint(HWND window) {
  VtState& vt = State();
  PAINTSTRUCT paint;
  // BeginPaint and EndPaint run even when there is no page to draw. They validate the window;
  // without them WM_PAINT would be sent again and again.
  const HDC dc = BeginPaint(window, &paint);
  if (vt.displayed != nullptr) {
    DrawDisplayed(0, dc);
    // The window's own buffer stands for "no page": as long as displayed points to it the logo is
    // drawn on top. The pointer is compared, not the contents.
    const bool noPage = vt.pageBuffer && vt.displayed == vt.pageBuffer->data();
    if (vt.attributes & kAttrOutsideColour) Painter().WindowColor(window, dc, vt.colour, !noPage);
    if (noPage) Painter().DrawLogo(window, dc, vt.instance, "TT_BITMAP");
  }
  EndPaint(window, &paint);
}

// Double click and middle button: the modifier keys choose the output.
void PageOutput(WPARAM keys) {
  const bool control = (keys & MK_CONTROL) != 0;
  const bool shift = (keys & MK_SHIFT) != 0;
  // The test for both keys has to come first, since either of the single tests would match as
  // well.
  if (control && shift) {
    TT_BitmapToPrinter();
  } else if (control) {
    TT_BitmapToClipboard();
  } else if (shift) {
    TT_TextToFile();
  } else {
    TT_TextToClipboard();
  }
}

// A case that breaks out of the switch passes its message on to the parent window and returns the
// parent's answer; a case that returns has dealt with the message itself. Mouse positions are
// passed on unchanged, so the parent receives them relative to this window.
LRESULT CALLBACK TT_WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  VtState& vt = State();
  switch (message) {
    case WM_CREATE:
      // Running out of memory doesn't stop the window from being created. displayed is then null,
      // which painting, resizing and output test before they use it.
      vt.pageBuffer.reset(new (std::nothrow) std::array<BYTE, kPageBytes>{});
      if (!vt.pageBuffer) Trace("TT_WndProc: out of memory!");
      vt.displayed = vt.pageBuffer ? vt.pageBuffer->data() : nullptr;
      return 0;
    case WM_DESTROY:
      FreeStore();
      // displayed may point into pageBuffer, so it is cleared before the buffer is released.
      vt.displayed = nullptr;
      vt.pageBuffer.reset();
      return 0;
    case WM_SIZE:
      // The highlight is erased before the page is drawn for the new size, while the painter still
      // has the metrics the highlight was drawn with.
      RemoveHighlight();
      if (vt.displayed != nullptr) {
        const HDC dc = GetDC(window);
        Painter().DisplayPage(window, dc, vt.displayed, vt.header, vt.attributes, kDrawCentre, vt.colour);
        ReleaseDC(window, dc);
      }
      return 0;
    case WM_PAINT:
      Paint(window);
      return 0;
    case WM_LBUTTONDOWN:
      // With the mouse captured, the button's release reaches this window even if the pointer has
      // left it by then.
      SetCapture(window);
      vt.capturing = true;
      // The cast to short keeps the sign. During capture the pointer can be left of or above the
      // window: 0xFFFB must become -5, not 65531, for LinkAt to reject it.
      OnMouse(message, static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
      break;
    case WM_MOUSEMOVE:
      // Moves without the left button neither track links nor go to the parent.
      if ((wParam & MK_LBUTTON) == 0) return DefWindowProc(window, message, wParam, lParam);
      OnMouse(message, static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
      break;
    case WM_LBUTTONUP:
      if (vt.capturing) ReleaseCapture();
      vt.capturing = false;
      OnMouse(message, static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
      break;
    // The second press of a double click arrives as this message and not as WM_LBUTTONDOWN, so it
    // sets no capture. Its release still goes through WM_LBUTTONUP.
    case WM_LBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
      if (vt.displayed != nullptr) PageOutput(wParam);
      return 0;
    case WM_CLOSE:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
      break;
    default:
      if (message == TTIM_NOTIFY) {
        OnPageNotify(wParam, lParam);
        return 0;
      }
      return DefWindowProc(window, message, wParam, lParam);
  }
  return SendMessage(GetParent(window), message, wParam, lParam);
}

// Window procedure put over a standard button so that it acts as a timed message. Timer and click
// both call DestroyWindow, which sends WM_DESTROY back into this procedure before it returns; the
// cleanup therefore sits in that one case and also runs when the page window takes its child down.
LRESULT CALLBACK MessageProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam) {
  VtState& vt = State();
  const WNDPROC original = vt.buttonProc;
  switch (message) {
    case WM_TIMER:
      if (wParam == kMessageTimer) {
        DestroyWindow(button);
        return 0;
      }
      break;
    case WM_LBUTTONDOWN:
      DestroyWindow(button);
      return 0;
    case WM_DESTROY:
      KillTimer(button, kMessageTimer);
      // The button gets its own procedure back before the message is passed on, so later messages
      // of the destruction no longer come here.
      SetWindowProc(button, original);
      if (vt.messageBox == button) vt.messageBox = nullptr;
      break;
    default:
      break;
  }
  return CallWindowProc(original, button, message, wParam, lParam);
}

}  // namespace

HWND TT_OpenWindow(HINSTANCE instance, const QXVIDEORECT* rect, HWND parent) {
  if (!RegisterPageClass(instance)) return nullptr;
  // The rectangle's second corner is exclusive: x1 = 10 and x2 = 330 make a width of 320.
  // WM_CREATE runs inside this call, so the page buffer is already set up when the handle comes
  // back.
  const HWND window = CreateWindow(kClassName, kTitle, WS_CHILD | WS_CLIPSIBLINGS, rect->x1, rect->y1,
                                   rect->x2 - rect->x1, rect->y2 - rect->y1, parent, nullptr, instance, nullptr);
  if (!window) {
    UnregisterPageClass();
    Trace("TT_OpenWindow: CreateWindow() failed!");
    return nullptr;
  }
  // The window is shown and painted straight away; VT_SETVIDEORECT hides it afterwards if the
  // caller's bShow is 0.
  ShowWindow(window, SW_SHOW);
  UpdateWindow(window);
  AddWindowWatches(window);
  return window;
}

void TT_MoveWindow(HWND window, const QXVIDEORECT* rect) {
  if (rect->x1 == 0 && rect->x2 == 0 && rect->y1 == 0 && rect->y2 == 0) {
    Trace("TT_MoveWindow: no size!");
    return;
  }
  RECT client{};
  GetClientRect(window, &client);
  POINT origin{0, 0};
  // The rectangle is in the parent's client coordinates, so the window's origin is taken to the
  // screen and back into the parent for the comparison. An unchanged rectangle then costs no move
  // and no repaint.
  ClientToScreen(window, &origin);
  ScreenToClient(GetParent(window), &origin);
  if (origin.x == rect->x1 && origin.y == rect->y1 && client.right == rect->x2 - rect->x1 &&
      client.bottom == rect->y2 - rect->y1) {
    Trace("TT_MoveWindow: no change!");
    return;
  }
  if (!MoveWindow(window, rect->x1, rect->y1, rect->x2 - rect->x1, rect->y2 - rect->y1, TRUE)) {
    Trace("TT_MoveWindow: MoveWindow (hWndTT) failed!");
  }
}

// The order matters: message and watches go while the handle is still valid, DestroyWindow then
// releases the page buffers through WM_DESTROY, and the class goes last.
void TT_CloseWindow(HWND window) {
  VtState& vt = State();
  // A running search's watch must not outlive the window.
  TT_CancelSearch();
  DismissMessage();
  DeleteWindowWatches(window);
  TT_DelWatch(window, TTIW_PAGE, vt.pageInWindow);
  DestroyWindow(window);
  if (vt.window == window) vt.window = nullptr;
  vt.capturing = false;
  UnregisterPageClass();
}

// One message at a time: a text that arrives while another is showing is dropped, not queued.
void TT_MessageBox(HWND window, const char* text, UINT seconds) {
  VtState& vt = State();
  if (vt.messageBox || !window) return;
  Trace("TT_MessageBox");
  const HDC dc = GetDC(window);
  SIZE extent{};
  GetTextExtentPoint(dc, text, static_cast<int>(std::strlen(text)), &extent);
  ReleaseDC(window, dc);
  RECT client{};
  GetClientRect(window, &client);
  // Leaves 10 pixels on each side of the text. In a client area 400 wide, a text of 180 gives a
  // width of 200 and a left edge at 100.
  const int width = extent.cx + 20;
  const int height = extent.cy + 20;
  const HWND button = CreateWindow("button", text, WS_CHILD | WS_BORDER, (client.right - width) / 2,
                                   (client.bottom - height) / 2, width, height, window, nullptr, vt.instance, nullptr);
  if (!button) return;
  vt.messageBox = button;
  // The button is created hidden, and becomes visible after its procedure and timer are in place.
  vt.buttonProc = SetWindowProc(button, MessageProc);
  SetTimer(button, kMessageTimer, seconds * 1000, nullptr);
  SetWindowPos(button, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
}

void DismissMessage() {
  VtState& vt = State();
  // Imitates a click on the message. SendMessage returns after the button is destroyed, so
  // messageBox is null again by the time the caller goes on.
  if (vt.messageBox) SendMessage(vt.messageBox, WM_LBUTTONDOWN, 0, 0);
}

void ShowNoTeletext() {
  VtState& vt = State();
  if (vt.window) TT_MessageBox(vt.window, vt.noTeletextText, kNoTeletextSeconds);
}

}  // namespace qxvtext
