// The system menu and what DefWindowProc does with system commands and keys: closing, minimizing
// and maximizing, moving and sizing a window by mouse or keyboard, and menu mode from Alt, F10
// and Alt+key.
#include <algorithm>
#include <memory>

#include "platform/present/vkeys.h"
#include "platform/user/caption_boxes.h"
#include "platform/user/control_support.h"
#include "platform/user/controls.h"
#include "platform/user/menu.h"
#include "platform/user/menu_objects.h"
#include "platform/user/screen_saver_idle.h"

namespace orv::user {

namespace {

// The window property under which GetSystemMenu keeps the window's own copy of the menu.
constexpr char kSystemMenuProperty[] = "OrvSystemMenu";
constexpr char kMoveSizeClass[] = "OrvMoveSizeTracker";
constexpr int kKeyboardStep = 8;  // pixels an arrow key moves an edge or the window

// The window of the last Alt or F10 pressed alone: its release enters menu mode.
HWND g_menu_key_window;

// Climbs only while the window is a child. GetParent gives a popup's owner, so without the style
// test an owned dialog would lead to its owner.
HWND TopLevelOf(HWND hwnd) {
  for (HWND parent = GetParent(hwnd); parent && (GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD) != 0;
       parent = GetParent(hwnd)) {
    hwnd = parent;
  }
  return hwnd;
}

// The item ids are the SC_ codes that SystemCommand handles. Items start enabled; UpdateSystemMenu
// greys them to suit the window.
HMENU MakeStandardMenu() {
  HMENU menu = CreatePopupMenu();
  AppendMenu(menu, MF_STRING, SC_RESTORE, "&Restore");
  AppendMenu(menu, MF_STRING, SC_MOVE, "&Move");
  AppendMenu(menu, MF_STRING, SC_SIZE, "&Size");
  AppendMenu(menu, MF_STRING, SC_MINIMIZE, "Mi&nimize");
  AppendMenu(menu, MF_STRING, SC_MAXIMIZE, "Ma&ximize");
  AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenu(menu, MF_STRING, SC_CLOSE, "&Close\tAlt+F4");
  // IsSystemMenu knows the menu by this mark.
  if (Menu* object = FindMenu(menu)) object->system = true;
  return menu;
}

// Moving or sizing a window: a hidden window holds the capture (and, from the keyboard, the
// focus) until the button is released, Enter accepts or Escape puts the window back.
struct MoveSize {
  MoveSize(HWND window, const CREATESTRUCT&) : hwnd(window) {}
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void Follow(POINT point);
  void Finish(bool restore);

  HWND hwnd;
  HWND target;
  bool sizing = false;
  int edge = 0;  // 1 left ... 8 bottom right, as the SC_SIZE codes number them
  bool keyboard = false;
  // The screen point the movement is measured from: the mouse press, or the window's centre for
  // the keyboard.
  POINT start{};
  RECT original{};
  HWND old_focus;
  bool finished = false;
};

// The four tests give the numbering: 1 left, 2 right, 3 top, 4 top left, 5 top right, 6 bottom, 7
// bottom left, 8 bottom right. A corner passes two tests, and 0 passes none.
bool EdgeLeft(int edge) { return edge == 1 || edge == 4 || edge == 7; }
bool EdgeRight(int edge) { return edge == 2 || edge == 5 || edge == 8; }
bool EdgeTop(int edge) { return edge == 3 || edge == 4 || edge == 5; }
bool EdgeBottom(int edge) { return edge == 6 || edge == 7 || edge == 8; }

// Works from the original rectangle and the whole distance from the start, not from the last
// position. Clamped steps therefore do not add up, and Follow(start) means no movement at all.
void MoveSize::Follow(POINT point) {
  int dx = point.x - start.x, dy = point.y - start.y;
  RECT rect = original;
  if (!sizing) {
    OffsetRect(&rect, dx, dy);
  } else {
    MINMAXINFO info{};
    info.ptMinTrackSize = {static_cast<std::int16_t>(GetSystemMetrics(SM_CXMINTRACK)),
                           static_cast<std::int16_t>(GetSystemMetrics(SM_CYMINTRACK))};
    info.ptMaxTrackSize = {static_cast<std::int16_t>(GetSystemMetrics(SM_CXSCREEN)),
                           static_cast<std::int16_t>(GetSystemMetrics(SM_CYSCREEN))};
    // The target can change the limits, and is asked again at each step.
    SendMessage(target, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    // std::clamp needs low not above high, so a maximum below the minimum is raised to it.
    auto clamp = [](int size, int low, int high) {
      return std::clamp(size, low, std::max(low, high));
    };
    int width = original.right - original.left, height = original.bottom - original.top;
    // Each moving edge is set from the opposite one, which stays put. With left 100, right 300, a
    // minimum of 100 and dx 150, the width of 50 becomes 100 and left stops at 200.
    if (EdgeLeft(edge))
      rect.left = static_cast<std::int16_t>(
          original.right - clamp(width - dx, info.ptMinTrackSize.x, info.ptMaxTrackSize.x));
    if (EdgeRight(edge))
      rect.right = static_cast<std::int16_t>(
          original.left + clamp(width + dx, info.ptMinTrackSize.x, info.ptMaxTrackSize.x));
    if (EdgeTop(edge))
      rect.top = static_cast<std::int16_t>(
          original.bottom - clamp(height - dy, info.ptMinTrackSize.y, info.ptMaxTrackSize.y));
    if (EdgeBottom(edge))
      rect.bottom = static_cast<std::int16_t>(
          original.top + clamp(height + dy, info.ptMinTrackSize.y, info.ptMaxTrackSize.y));
  }
  // Positions are the parent's client coordinates.
  POINT origin{rect.left, rect.top};
  // Only a child is placed in its parent's coordinates. For a popup GetParent gives the owner, and
  // the position stays in screen coordinates.
  if (HWND parent = GetParent(target);
      parent && (GetWindowLong(target, GWL_STYLE) & WS_CHILD) != 0) {
    ScreenToClient(parent, &origin);
  }
  SetWindowPos(target, nullptr, origin.x, origin.y, rect.right - rect.left, rect.bottom - rect.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void MoveSize::Finish(bool restore) {
  if (finished) return;
  // Set before the calls below, which can send messages that lead back here.
  finished = true;
  if (restore) Follow(start);
  // Another window may have taken the capture meanwhile; that one is left alone.
  if (GetCapture() == hwnd) ReleaseCapture();
  if (keyboard && IsWindow(old_focus)) SetFocus(old_focus);
  // Comes last: nothing of this object is used afterwards.
  DestroyWindow(hwnd);
}

LRESULT MoveSize::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_MOUSEMOVE: {
      POINT point = MAKEPOINT(lParam);
      // The mouse arrives in the tracker's client coordinates, while start is a screen point.
      ClientToScreen(hwnd, &point);
      Follow(point);
      return 0;
    }
    case WM_LBUTTONUP:
      // A drag by mouse ends when the button is released. From the keyboard a press ends it, and
      // the release means nothing.
      if (!keyboard) Finish(false);
      return 0;
    case WM_LBUTTONDOWN:
      if (keyboard) Finish(false);
      return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      if (wParam == VK_RETURN) return Finish(false), 0;
      if (wParam == VK_ESCAPE) return Finish(true), 0;
      int dx = wParam == VK_LEFT ? -kKeyboardStep : wParam == VK_RIGHT ? kKeyboardStep : 0;
      int dy = wParam == VK_UP ? -kKeyboardStep : wParam == VK_DOWN ? kKeyboardStep : 0;
      if (dx == 0 && dy == 0) return 0;
      // The choice holds until the end: with edge 2 the up and down arrows no longer change the
      // size.
      if (sizing && edge == 0)
        edge = dx != 0 ? 2 : 6;  // the first arrow picks the right or bottom edge
      RECT now;
      GetWindowRect(target, &now);
      // Rebuilds the point from where the bottom right corner stands now, plus one step. With
      // start 200, the right edge gone from 300 to 308 and a step of 8, the point is 216, so
      // Follow widens the original by 16.
      POINT point{static_cast<std::int16_t>(start.x + (now.right - original.right) + dx),
                  static_cast<std::int16_t>(start.y + (now.bottom - original.bottom) + dy)};
      // A move measures the top left corner instead.
      if (!sizing)
        point = {static_cast<std::int16_t>(start.x + (now.left - original.left) + dx),
                 static_cast<std::int16_t>(start.y + (now.top - original.top) + dy)};
      Follow(point);
      return 0;
    }
    case WM_CANCELMODE:
      Finish(true);
      return 0;
    default:
      return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

LRESULT CALLBACK MoveSizeProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DispatchToState<MoveSize>(hwnd, message, wParam, lParam);
}

void StartMoveSize(HWND target, bool sizing, int edge, bool by_mouse, POINT start) {
  Window* window = FindWindowObject(target);
  // An icon or a maximised window is neither moved nor sized.
  if (window == nullptr || IsIconic(target) || IsZoomed(target)) return;
  if (sizing && (window->style & WS_THICKFRAME) == 0) return;
  HWND tracker = CreateWindowEx(0, kMoveSizeClass, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                nullptr, nullptr);
  MoveSize* state = ControlState<MoveSize>(tracker);
  // Without a tracker window there is no state, and nothing starts.
  if (state == nullptr) return;
  state->target = target;
  state->sizing = sizing;
  state->edge = edge;
  state->keyboard = !by_mouse;
  GetWindowRect(target, &state->original);
  state->start = start;
  if (!by_mouse) {
    // From the keyboard the window follows the arrows; the mouse is placed at its centre.
    state->start = {static_cast<std::int16_t>((state->original.left + state->original.right) / 2),
                    static_cast<std::int16_t>((state->original.top + state->original.bottom) / 2)};
    // The arrows must reach the tracker; Finish gives the focus back.
    state->old_focus = SetFocus(tracker);
  }
  SetCapture(tracker);
  // The button may have been released before the capture was taken.
  if (by_mouse && GetAsyncKeyState(VK_LBUTTON) >= 0) state->Finish(false);
}

}  // namespace

bool IsSystemMenu(HMENU menu) {
  Menu* object = FindMenu(menu);
  return object != nullptr && object->system;
}

std::optional<gfx::Rect> SystemMenuBox(HWND hwnd) {
  Window* window = FindWindowObject(hwnd);
  if (window == nullptr || (window->style & WS_SYSMENU) == 0) return std::nullopt;
  Frame frame = FrameOf(window->style, window->ex_style);
  if (frame.caption <= 0) return std::nullopt;
  // The box is at most one pixel less than the caption, in screen coordinates. A window at 100, 50
  // with side 4, caption 20 and SM_CXSIZE 18 gives 104, 54, 122, 73.
  int size = std::min(GetSystemMetrics(SM_CXSIZE), frame.caption - 1);
  int left = window->rect.left + frame.side, top = window->rect.top + frame.side;
  return gfx::Rect{left, top, left + size, top + frame.caption - 1};
}

void UpdateSystemMenu(HWND hwnd, HMENU menu) {
  Window* window = FindWindowObject(hwnd);
  if (window == nullptr) return;
  // A normal window cannot be restored, a maximised one cannot be moved, and only a normal one
  // with a thick frame can be sized. Closing depends on the window class, not on the window's
  // style.
  bool minimized = IsIconic(hwnd) != 0, maximized = IsZoomed(hwnd) != 0;
  bool normal = !minimized && !maximized;
  auto set = [menu](UINT command, bool enabled) {
    EnableMenuItem(menu, command, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
  };
  set(SC_RESTORE, !normal);
  set(SC_MOVE, !maximized);
  set(SC_SIZE, normal && (window->style & WS_THICKFRAME) != 0);
  set(SC_MINIMIZE, !minimized && (window->style & WS_MINIMIZEBOX) != 0);
  set(SC_MAXIMIZE, !maximized && (window->style & WS_MAXIMIZEBOX) != 0);
  set(SC_CLOSE, (window->window_class->style & CS_NOCLOSE) == 0);
}

LRESULT SystemCommand(HWND hwnd, WPARAM command, LPARAM lParam) {
  POINT point = MAKEPOINT(lParam);
  // The low four bits carry the hit code or the edge, so they are masked off before comparing:
  // SC_SIZE | 8 is still SC_SIZE.
  switch (command & 0xFFF0) {
    case SC_CLOSE:
      SendMessage(hwnd, WM_CLOSE, 0, 0);
      return 0;
    case SC_MINIMIZE:
      ShowWindow(hwnd, SW_MINIMIZE);
      return 0;
    case SC_MAXIMIZE:
      ShowWindow(hwnd, SW_SHOWMAXIMIZED);
      return 0;
    case SC_RESTORE:
      ShowWindow(hwnd, SW_RESTORE);
      return 0;
    case SC_MOVE:
      // HTCAPTION in the low bits means the mouse started the move; otherwise the keyboard does.
      StartMoveSize(hwnd, false, 0, (command & 0x0F) == HTCAPTION, point);
      return 0;
    case SC_SIZE:
      // An edge of 0 means keyboard sizing, where the first arrow picks the edge.
      StartMoveSize(hwnd, true, static_cast<int>(command & 0x0F), (command & 0x0F) != 0, point);
      return 0;
    case SC_MOUSEMENU:
      TrackMenuBarByMouse(hwnd, point);
      return 0;
    case SC_KEYMENU:
      // lParam holds the typed character, or 0 when Alt or F10 was pressed alone.
      TrackMenuBarByKey(hwnd, static_cast<char>(LOWORD(static_cast<DWORD_PTR>(lParam))));
      return 0;
    case SC_SCREENSAVE:
      StartScreenSaver();
      return 0;
    default:
      return 0;
  }
}

LRESULT SystemKey(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Bit 29 of lParam says that Alt is down, bit 30 that the key was down already.
  bool alt = (lParam & (1 << 29)) != 0;
  bool repeat = (lParam & (1 << 30)) != 0;
  HWND top = TopLevelOf(hwnd);
  switch (message) {
    case WM_SYSKEYDOWN:
      if (wParam == VK_F4 && alt) {
        g_menu_key_window = nullptr;
        SendMessage(top, WM_SYSCOMMAND, SC_CLOSE, 0);
      } else if (wParam == VK_MENU || wParam == VK_F10) {
        // Repeats do not set it again. Once another key has cleared it, holding Alt on does not
        // bring the menu back at the release.
        if (!repeat) g_menu_key_window = top;
      } else {
        g_menu_key_window = nullptr;
      }
      return 0;
    case WM_SYSKEYUP:
      // The release counts only when it reaches the same top-level window as the press.
      if ((wParam == VK_MENU || wParam == VK_F10) && g_menu_key_window == top) {
        g_menu_key_window = nullptr;
        SendMessage(top, WM_SYSCOMMAND, SC_KEYMENU, 0);
      }
      return 0;
    case WM_SYSCHAR:
      // Alt+Tab and Alt+Escape switch windows and must not open a menu.
      if (alt && wParam != VK_TAB && wParam != VK_ESCAPE) {
        SendMessage(top, WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(wParam));
      }
      return 0;
    default:
      return 0;
  }
}

// Turns a press on the frame into the matching system command and passes the screen point on in
// lParam. The minimise and maximise boxes are tracked by TrackCaptionBox instead.
LRESULT NonClientButtonDown(HWND hwnd, WPARAM hit, LPARAM lParam) {
  switch (hit) {
    case HTCAPTION:
      SendMessage(hwnd, WM_SYSCOMMAND, SC_MOVE | static_cast<WPARAM>(HTCAPTION), lParam);
      return 0;
    case HTSYSMENU:
    case HTMENU:
      SendMessage(hwnd, WM_SYSCOMMAND, SC_MOUSEMENU | hit, lParam);
      return 0;
    case HTGROWBOX:
      SendMessage(hwnd, WM_SYSCOMMAND, SC_SIZE | 8, lParam);
      return 0;
    case HTMINBUTTON:
    case HTMAXBUTTON:
      TrackCaptionBox(hwnd, static_cast<int>(hit));
      return 0;
    default:
      // The hit codes from HTLEFT to HTBOTTOMRIGHT follow the edge numbering, so HTLEFT gives 1
      // and HTBOTTOMRIGHT gives 8. Other hits do nothing.
      if (hit >= static_cast<WPARAM>(HTLEFT) && hit <= static_cast<WPARAM>(HTBOTTOMRIGHT)) {
        SendMessage(hwnd, WM_SYSCOMMAND, SC_SIZE | (hit - HTLEFT + 1), lParam);
      }
      return 0;
  }
}

// Must run before StartMoveSize, which creates its tracker from this class.
void RegisterMoveSizeClass() {
  RegisterSystemClass(kMoveSizeClass, 0, MoveSizeProc, sizeof(MoveSize*),
                      LoadCursor(nullptr, IDC_ARROW), nullptr);
  RegisterCaptionBoxClass();
}

}  // namespace orv::user

using namespace orv::user;

HMENU WINAPI GetSystemMenu(HWND hwnd, BOOL revert) {
  if (!IsWindow(hwnd)) return nullptr;
  // Without the property the handle is null, and the tests below take it as no menu.
  HMENU own(static_cast<int>(GetProp(hwnd, kSystemMenuProperty).value()));
  if (revert) {
    // The handle is tested because the program may have destroyed the menu itself.
    if (own && IsMenu(own)) DestroyMenu(own);
    RemoveProp(hwnd, kSystemMenuProperty);
    return nullptr;
  }
  // The same menu is returned until it is reverted or destroyed, so the program's changes to it
  // last.
  if (own && IsMenu(own)) return own;
  own = MakeStandardMenu();
  if (own) SetProp(hwnd, kSystemMenuProperty, HANDLE(own.value()));
  return own;
}
