// Showing windows: hidden or shown, minimised to an icon at the bottom of the screen, maximised,
// restored; the placement calls and the popups that hide with their owner.
#include <algorithm>
#include <cstdint>
#include <optional>

#include "platform/user/window_manager.h"

namespace orv::user {

namespace {

// The value of SW_PARENTCLOSING / SW_PARENTOPENING in WM_SHOWWINDOW's lParam.
constexpr LPARAM kParentClosing = 1;
constexpr LPARAM kParentOpening = 3;

// Turns screen coordinates into the parent's client coordinates, the ones SetWindowPos takes. With
// the parent's client area starting at x 100, a window at screen x 130 gives 30. The window must
// have a parent: the pointer is followed without a check.
gfx::Rect InParent(const Window* window, const gfx::Rect& screen_rect) {
  return screen_rect.Offset(-window->parent->client.left, -window->parent->client.top);
}

// Where the window stands when neither minimised nor maximised, in its parent's coordinates.
gfx::Rect NormalRect(const Window* window) {
  // normal_rect holds a value while the window is minimised or maximised, when its current
  // rectangle is not the normal one. Otherwise it is empty and the current rectangle is the
  // answer.
  return window->normal_rect.value_or(InParent(window, window->rect));
}

// Takes a rectangle in the parent's coordinates. SWP_FRAMECHANGED has the non-client area worked
// out again even when the size stays the same.
bool MoveTo(Window* window, const gfx::Rect& rect, UINT flags) {
  return SetWindowPos(window->handle, nullptr, rect.left, rect.top, rect.width(), rect.height(),
                      flags | SWP_NOZORDER | SWP_FRAMECHANGED) != 0;
}

// Icons line up at the bottom of the parent from the left, one per spacing cell, each in the
// first cell no other icon holds.
gfx::Point IconPlace(Window* window) {
  // A place used before, or set by SetWindowPlacement, is kept without looking whether another
  // icon stands there now.
  if (window->icon_place) return *window->icon_place;
  int spacing_x = GetSystemMetrics(SM_CXICONSPACING);
  int spacing_y = GetSystemMetrics(SM_CYICONSPACING);
  int icon_x = GetSystemMetrics(SM_CXICON);
  int icon_y = GetSystemMetrics(SM_CYICON);
  // The row's top centres the icon in the last spacing cell, then lifts it half a caption. With a
  // client height of 480, spacing 75, icon height 32 and caption 20: 405 + 21 - 10 = 416.
  const gfx::Rect& area = window->parent->client;
  // The icon's title goes in the line below it.
  int top =
      area.height() - spacing_y + (spacing_y - icon_y) / 2 - GetSystemMetrics(SM_CYCAPTION) / 2;
  // With spacing 75 and icon width 32 the cells start at 21, 96, 171 and so on.
  for (int cell = 0;; ++cell) {
    gfx::Point place{cell * spacing_x + (spacing_x - icon_x) / 2, top};
    bool taken = std::any_of(window->parent->children.begin(), window->parent->children.end(),
                             [&](Window* other) {
                               // Other icons count by where they really stand, not by their
                               // remembered place, so an icon that was moved away frees its cell.
                               return other != window && !other->dead && other->minimized &&
                                      InParent(other, other->rect).left == place.x &&
                                      InParent(other, other->rect).top == place.y;
                             });
    // The first cell that reaches past the parent's width is returned even when taken, which ends
    // the search on a full row. At width 200 and spacing 75 that is cell 2, since 3 * 75 = 225.
    if (!taken || (cell + 1) * spacing_x > area.width()) return place;
  }
}

// Returns whether the window was visible before, as ShowWindow must. The messages sent on the way
// can destroy the window, so it is looked at again after each step that sends them.
BOOL Minimize(Window* window, int show) {
  HWND hwnd = window->handle;
  BOOL was_visible = (window->style & WS_VISIBLE) != 0;
  // A window that is an icon already skips this, or its icon rectangle would be saved as the
  // normal one.
  if (!window->minimized) {
    // A maximised window saved its normal rectangle when it was maximised; saving again would put
    // the maximised one in its place.
    if (!window->maximized) window->normal_rect = InParent(window, window->rect);
    // Restore reads this to bring the icon back maximised, so it is taken before the flag is
    // cleared.
    window->maximized_before_icon = window->maximized;
    window->maximized = false;
    ShowOwnedPopups(hwnd, FALSE);
    if (!IsWindow(hwnd)) return was_visible;
  }
  window->minimized = true;
  if (!was_visible) {
    CallProc(window, WM_SHOWWINDOW, TRUE, 0);
    if (window->dead) return was_visible;
  }
  gfx::Point place = IconPlace(window);
  // Remembered so that the next minimising returns to the same spot.
  window->icon_place = place;
  bool activate = show == SW_SHOWMINIMIZED;
  MoveTo(window,
         gfx::Rect::FromSize(place.x, place.y, GetSystemMetrics(SM_CXICON),
                             GetSystemMetrics(SM_CYICON)),
         SWP_SHOWWINDOW | (activate ? 0u : static_cast<UINT>(SWP_NOACTIVATE)));
  if (!IsWindow(hwnd)) return was_visible;
  WindowManager& wm = WM();
  // SW_MINIMIZE passes the activation on, SW_SHOWMINIMIZED activates the icon itself, and
  // SW_SHOWMINNOACTIVE leaves the active window as it is.
  if (show == SW_MINIMIZE && wm.active == window) ActivateNext(window);
  // An icon takes no keys of its own: they come to the active window as system keys.
  if (IsWithin(wm.focus, window)) SetFocus(nullptr);
  return was_visible;
}

// The maximised rectangle in the parent's coordinates: the window's WM_GETMINMAXINFO answer,
// asked with the parent's client area less the frame: its position and maximum size, kept within
// the tracking sizes.
std::optional<gfx::Rect> MaximizedRect(Window* window) {
  // The frame is added around the client area so that it falls outside. A parent of 640 by 480 and
  // a frame of 4 on each side, without a caption, give position -4, -4 and size 648 by 488.
  RECT rect = ToRECT(InParent(window, window->parent->client));
  AdjustWindowRectEx(&rect, window->style, FALSE, window->ex_style);
  auto word = [](int value) { return static_cast<std::int16_t>(value); };
  MINMAXINFO info{};
  info.ptMaxSize = {word(rect.right - rect.left), word(rect.bottom - rect.top)};
  info.ptMaxPosition = {rect.left, rect.top};
  info.ptMinTrackSize = {word(GetSystemMetrics(SM_CXMINTRACK)),
                         word(GetSystemMetrics(SM_CYMINTRACK))};
  // A window that raises only ptMaxSize is still held to this value: answering 800 with the
  // tracking maximum left at 648 gives 648.
  info.ptMaxTrackSize = info.ptMaxSize;
  CallProc(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  if (window->dead) return std::nullopt;
  // The minimum wins when the limits contradict each other: size 50 with low 100 and high 80 gives
  // 100.
  auto fit = [](int size, int low, int high) { return std::max<int>(low, std::min(size, high)); };
  int width = fit(info.ptMaxSize.x, info.ptMinTrackSize.x, info.ptMaxTrackSize.x);
  int height = fit(info.ptMaxSize.y, info.ptMinTrackSize.y, info.ptMaxTrackSize.y);
  return gfx::Rect::FromSize(info.ptMaxPosition.x, info.ptMaxPosition.y, width, height);
}

BOOL Maximize(Window* window) {
  BOOL was_visible = (window->style & WS_VISIBLE) != 0;
  bool was_icon = window->minimized;
  // Asked before any state changes, so a window destroyed while answering is left with its flags
  // as they were.
  std::optional<gfx::Rect> maximized = MaximizedRect(window);
  if (!maximized) return was_visible;
  // Only a normal window has its rectangle saved here; an icon or a maximised window has done it
  // earlier.
  if (!window->maximized && !window->minimized)
    window->normal_rect = InParent(window, window->rect);
  window->maximized = true;
  window->minimized = false;
  if (!was_visible) CallProc(window, WM_SHOWWINDOW, TRUE, 0);
  if (window->dead) return was_visible;
  HWND hwnd = window->handle;
  MoveTo(window, *maximized, SWP_SHOWWINDOW);
  if (was_icon && IsWindow(hwnd)) ShowOwnedPopups(hwnd, TRUE);
  return was_visible;
}

BOOL Restore(Window* window, int show) {
  BOOL was_visible = (window->style & WS_VISIBLE) != 0;
  // Only SW_RESTORE goes back to maximised. The minimized flag is still set at this point, so
  // Maximize keeps the saved normal rectangle and shows the owned popups again.
  if (window->minimized && show == SW_RESTORE && window->maximized_before_icon)
    return Maximize(window);
  bool was_icon = window->minimized;
  bool was_maximized = window->maximized;
  // Read before the reset below; afterwards NormalRect would give the icon's or the maximised
  // rectangle.
  gfx::Rect normal = NormalRect(window);
  window->minimized = false;
  window->maximized = false;
  window->normal_rect.reset();
  if (!was_visible) CallProc(window, WM_SHOWWINDOW, TRUE, 0);
  if (window->dead) return was_visible;
  HWND hwnd = window->handle;
  UINT activate = show == SW_SHOWNOACTIVATE ? static_cast<UINT>(SWP_NOACTIVATE) : 0u;
  if (was_icon || was_maximized) {
    MoveTo(window, normal, SWP_SHOWWINDOW | activate);
  } else {
    // Reached only for SW_SHOWNOACTIVATE on a normal window, which is shown where it stands.
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW | activate);
  }
  if (was_icon && IsWindow(hwnd)) ShowOwnedPopups(hwnd, TRUE);
  return was_visible;
}

}  // namespace

}  // namespace orv::user

using namespace orv::user;
namespace gfx = orv::gfx;

// The result is the earlier visibility, not success. Each message may destroy the window, hence
// the checks of dead after CallProc.
BOOL WINAPI ShowWindow(HWND hwnd, int show) {
  Window* window = FindWindowObject(hwnd);
  if (window == nullptr) return FALSE;
  BOOL was_visible = (window->style & WS_VISIBLE) != 0;
  UINT flags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER;
  switch (show) {
    case SW_HIDE:
      if (!was_visible) return FALSE;
      CallProc(window, WM_SHOWWINDOW, FALSE, 0);
      if (window->dead) return was_visible;
      SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, flags | SWP_HIDEWINDOW | SWP_NOACTIVATE);
      return was_visible;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
      return Minimize(window, show);
    case SW_SHOWMAXIMIZED:
      return Maximize(window);
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWNOACTIVATE:
      // A normal window leaves the switch and is shown by the common code below.
      if (window->minimized || window->maximized || show == SW_SHOWNOACTIVATE)
        return Restore(window, show);
      break;
    case SW_SHOWNA:
      flags |= SWP_NOACTIVATE;
      break;
    default:
      break;
  }
  // WM_SHOWWINDOW goes out only when the visibility really changes, and before it does.
  if (!was_visible) {
    CallProc(window, WM_SHOWWINDOW, TRUE, 0);
    if (window->dead) return was_visible;
    flags |= SWP_SHOWWINDOW;
  }
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, flags);
  return was_visible;
}

BOOL WINAPI ShowOwnedPopups(HWND hwnd, BOOL show) {
  Window* owner = FindWindowObject(hwnd);
  if (owner == nullptr) return FALSE;
  // Handles are collected first, because the messages below may create or destroy windows and
  // change the desktop's list.
  std::vector<HWND> owned;
  for (Window* window : WM().desktop()->children) {
    if (window->owner == owner && !window->dead) owned.push_back(window->handle);
  }
  for (HWND popup : owned) {
    Window* window = FindWindowObject(popup);
    if (window == nullptr) continue;
    if (!show && (window->style & WS_VISIBLE) != 0) {
      CallProc(window, WM_SHOWWINDOW, FALSE, kParentClosing);
      if (window->dead) continue;
      // Only popups hidden here are marked. One that was hidden already stays hidden when the
      // owner comes back.
      window->hidden_with_owner = true;
      SetWindowPos(popup, nullptr, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
    } else if (show && window->hidden_with_owner) {
      window->hidden_with_owner = false;
      CallProc(window, WM_SHOWWINDOW, TRUE, kParentOpening);
      if (window->dead) continue;
      SetWindowPos(popup, nullptr, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    }
  }
  return TRUE;
}

BOOL WINAPI OpenIcon(HWND hwnd) {
  Window* window = FindWindowObject(hwnd);
  if (window == nullptr || !window->minimized) return FALSE;
  // The window may refuse to open by answering zero.
  if (CallProc(window, WM_QUERYOPEN, 0, 0) == 0) return FALSE;
  if (!IsWindow(hwnd)) return FALSE;
  // SW_SHOWNORMAL, unlike SW_RESTORE, gives the normal size even if the window was maximised
  // before it became an icon.
  ShowWindow(hwnd, SW_SHOWNORMAL);
  return TRUE;
}

// Despite the name this minimises the window; nothing is destroyed.
void WINAPI CloseWindow(HWND hwnd) {
  Window* window = FindWindowObject(hwnd);
  if (window != nullptr && !window->minimized) ShowWindow(hwnd, SW_MINIMIZE);
}

BOOL WINAPI GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement) {
  Window* window = FindWindowObject(hwnd);
  if (window == nullptr || placement == nullptr) return FALSE;
  placement->length = sizeof(WINDOWPLACEMENT);
  placement->flags =
      window->minimized && window->maximized_before_icon ? WPF_RESTORETOMAXIMIZED : 0;
  placement->showCmd = window->minimized   ? SW_SHOWMINIMIZED
                       : window->maximized ? SW_SHOWMAXIMIZED
                                           : SW_SHOWNORMAL;
  // -1, -1 stands for a window that has no icon place yet.
  gfx::Point icon = window->icon_place.value_or(gfx::Point{-1, -1});
  placement->ptMinPosition = {static_cast<std::int16_t>(icon.x), static_cast<std::int16_t>(icon.y)};
  Frame frame = FrameOf(window->style, window->ex_style);
  placement->ptMaxPosition = {static_cast<std::int16_t>(-frame.side),
                              static_cast<std::int16_t>(-frame.side)};
  placement->rcNormalPosition = ToRECT(NormalRect(window));
  return TRUE;
}

BOOL WINAPI SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* placement) {
  Window* window = FindWindowObject(hwnd);
  if (window == nullptr || placement == nullptr) return FALSE;
  if ((placement->flags & WPF_SETMINPOSITION) != 0) {
    window->icon_place = gfx::Point{placement->ptMinPosition.x, placement->ptMinPosition.y};
  }
  gfx::Rect normal = ToRect(placement->rcNormalPosition);
  // An icon or maximised window is not moved now; the rectangle waits for the next restore.
  if (window->minimized || window->maximized) {
    window->normal_rect = normal;
  } else {
    SetWindowPos(hwnd, nullptr, normal.left, normal.top, normal.width(), normal.height(),
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (!IsWindow(hwnd)) return FALSE;
  // Set before ShowWindow, since SW_RESTORE reads it there. For other windows Minimize sets it
  // itself.
  if (window->minimized)
    window->maximized_before_icon = (placement->flags & WPF_RESTORETOMAXIMIZED) != 0;
  ShowWindow(hwnd, placement->showCmd);
  return TRUE;
}
