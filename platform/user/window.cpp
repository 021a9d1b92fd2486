// Creating and destroying windows, the window tree, texts, words and properties.
#include <algorithm>
#include <cstring>

#include "platform/gdi/dc.h"
#include "platform/kernel/ansi.h"
#include "platform/kernel/lstr.h"
#include "platform/kernel/session.h"
#include "platform/user/menu.h"
#include "platform/user/window_manager.h"

namespace orv::user {

// Builds, rearranges and tears down the tree of Window objects under the desktop, and answers
// handle-based queries about it. Calls taking an HWND first turn it into a Window through
// FindWindowObject. Messages sent directly from here go through CallProc, which counts the calls
// running in a window. Each parent's children list is the stacking order, front on top, and
// lookups and enumeration follow it. Creation links the window before sending it messages, while
// destruction sends the messages before Dispose unlinks it. Window procedures can change the tree
// during a message, so loops that send messages work on copies or fetch the list again.
std::string ClassNameOf(LPCSTR name);

namespace {

bool IsTopLevel(const Window* window) { return window->parent == WM().desktop(); }

bool IsTopmost(const Window* window) { return (window->ex_style & WS_EX_TOPMOST) != 0; }

// A new top-level window goes on top of the others (below the topmost band unless it belongs to
// it); a new child goes below its siblings, so that the first one created comes first, as dialog
// tab orders expect. A window given a parent goes on top of its new siblings.
void InsertAsNew(Window* window, bool on_top = false) {
  auto& siblings = window->parent->children;
  if (!IsTopLevel(window)) {
    if (on_top) {
      siblings.insert(siblings.begin(), window);
    } else {
      siblings.push_back(window);
    }
    return;
  }
  // Position zero is the top of the stack. With siblings T1, T2, A, B, where the T windows are
  // topmost, a new ordinary window C lands before A and gives T1, T2, C, A, B. A new topmost
  // window goes in front of T1. If all siblings are topmost, find_if returns the end and the
  // window goes last.
  auto position = siblings.begin();
  if (IsTopLevel(window) && !IsTopmost(window)) {
    position = std::find_if(siblings.begin(), siblings.end(), [](Window* w) { return !IsTopmost(w); });
  }
  siblings.insert(position, window);
}

void Unlink(Window* window) {
  if (window->parent != nullptr) std::erase(window->parent->children, window);
}

// Tells a window before its children that it is going away, the reverse of SendNcDestroy. The flag
// is set before the message, so a handler that calls DestroyWindow on the same window gets FALSE
// instead of starting a second teardown.
void SendDestroy(Window* window) {
  window->destroying = true;
  CallProc(window, WM_DESTROY, 0, 0);
  // The list is copied because a WM_DESTROY handler may destroy or move children, which would
  // invalidate iterators into the live vector.
  std::vector<Window*> children = window->children;
  for (Window* child : children) {
    if (!child->dead && !child->destroying) SendDestroy(child);
  }
}

// Works from the leaves upward, so a parent gets WM_NCDESTROY after its children have had theirs.
void SendNcDestroy(Window* window) {
  std::vector<Window*> children = window->children;
  for (Window* child : children) {
    if (!child->dead) SendNcDestroy(child);
  }
  CallProc(window, WM_NCDESTROY, 0, 0);
}

void KillWindowTimers(Window* window) {
  // The timer list is changed under the scheduler's state mutex, here and in DestroyTaskWindows.
  // Keep the lock around any new access that edits it.
  std::lock_guard lock(Session::Get().scheduler().state_mutex());
  std::erase_if(WM().timers, [window](const Timer& timer) { return timer.hwnd == window->handle; });
}

// Removes a subtree from the manager, children first, without sending messages; SendDestroy and
// SendNcDestroy must have run by then. Recursion uses a copy of the list because each child's
// Unlink erases it from the live one.
void Dispose(Window* window) {
  std::vector<Window*> children = window->children;
  for (Window* child : children) Dispose(child);
  KillWindowTimers(window);
  // Pending paint work is emptied before UpdatePaintCount, so the count is worked out for a window
  // with nothing left to draw.
  if (window->counted_for_paint) {
    window->update = {};
    window->frame_pending = false;
    UpdatePaintCount(window);
  }
  Unlink(window);
  // Other windows and the manager hold plain pointers to this one. They are cleared before Remove,
  // or they would go on naming a window that has left the manager. A new field that points to a
  // Window needs the same treatment here.
  for (Window* other : WM().AllWindows()) {
    if (other->owner == window) other->owner = nullptr;
    if (other->last_active_popup == window) other->last_active_popup = nullptr;
  }
  WindowManager& wm = WM();
  if (wm.active == window) wm.active = nullptr;
  if (wm.focus == window) wm.focus = nullptr;
  if (wm.capture == window) wm.capture = nullptr;
  wm.Remove(window);
}

}  // namespace

// Runs the window procedure directly and returns its result, or 0 for a null window or procedure.
// Calls can nest: a WM_CREATE handler that destroys its own window raises the count from 1 to 2
// during WM_DESTROY. A dead window is released when the count is back at 0, so not while an outer
// call is still running in it.
LRESULT CallProc(Window* window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (window == nullptr || window->proc == nullptr) return 0;
  ++window->calls;
  LRESULT result = window->proc(window->handle, message, wParam, lParam);
  if (--window->calls == 0 && window->dead) WM().Release(window);
  return result;
}

// Asks the window procedure, through WM_NCCALCSIZE, to shrink the window rectangle in place to the
// client area. Both rectangles are in screen coordinates. It must run again whenever the window
// rectangle or frame changes, since child positions are based on the client corner.
void RecomputeClient(Window* window) {
  RECT rect = ToRECT(window->rect);
  NCCALCSIZE_PARAMS params{};
  params.rgrc[0] = rect;
  CallProc(window, WM_NCCALCSIZE, 0, reinterpret_cast<LPARAM>(&params));
  // The answer is cut to the window's own bounds. If nothing remains, the client becomes a
  // zero-sized rectangle at the window's top left corner, which keeps its origin usable for
  // coordinates.
  window->client = ToRect(params.rgrc[0]).Intersect(window->rect);
  if (window->client.empty()) window->client = {window->rect.left, window->rect.top, window->rect.left, window->rect.top};
}

// A window counts as shown when it and each ancestor, the desktop included, have WS_VISIBLE and
// are not dead. A null argument would return true, so callers check for null first.
bool IsShown(const Window* window) {
  for (const Window* w = window; w != nullptr; w = w->parent) {
    if ((w->style & WS_VISIBLE) == 0 || w->dead) return false;
  }
  return true;
}

void DestroyTaskWindows(Task& task) {
  // The list is fetched afresh on each turn because DestroyWindow runs window procedures and also
  // takes owned windows and children along. Only top-level windows are picked, as children go with
  // their parents.
  for (;;) {
    std::vector<Window*> all = WM().AllWindows();
    auto found = std::find_if(all.begin(), all.end(), [&task](Window* w) {
      return w->task == &task && !w->dead && !w->destroying && w->parent == WM().desktop();
    });
    if (found == all.end()) break;
    DestroyWindow((*found)->handle);
  }
  std::lock_guard lock(Session::Get().scheduler().state_mutex());
  // Removes the task's remaining timers, including those not tied to one of the windows just
  // destroyed.
  std::erase_if(WM().timers, [&task](const Timer& timer) { return timer.task == &task; });
}

}  // namespace orv::user

using namespace orv::user;
namespace gfx = orv::gfx;
using orv::Session;
using orv::Task;

HWND WINAPI CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width, int height,
                         HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  return CreateWindowEx(0, className, windowName, style, x, y, width, height, parent, menu, instance, param);
}

// Creates the object, links it, then lets its procedure take part. The order is WM_GETMINMAXINFO
// for framed non-child windows, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, then WM_SIZE and WM_MOVE
// unless overlapped, the parent's notice, and showing. Any handler may destroy the window, hence
// the repeated checks of dead. A null handle is returned on failure.
HWND WINAPI CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                           int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  WindowManager& wm = WM();
  if (className == nullptr) return nullptr;
  WindowClass* window_class = wm.FindClass(ClassNameOf(className), instance);
  if (window_class == nullptr) return nullptr;

  Window* parent_window = FindWindowObject(parent);
  bool child = (style & WS_CHILD) != 0;
  // A child needs a real parent; the desktop does not count as one.
  if (child && (parent_window == nullptr || parent_window == wm.desktop())) return nullptr;

  auto owned = std::make_unique<Window>();
  owned->window_class = window_class;
  owned->title = windowName != nullptr ? windowName : "";
  // WS_VISIBLE is held back so the window stays hidden while it is being set up. ShowWindow at the
  // end does the showing, while CREATESTRUCT still carries the style as the caller gave it.
  owned->style = style & ~WS_VISIBLE;
  owned->ex_style = exStyle;
  owned->proc = window_class->proc;
  owned->instance = instance;
  owned->task = orv::Scheduler::Current();
  owned->extra.assign(static_cast<std::size_t>(window_class->window_extra), 0);
  if (child) {
    owned->parent = parent_window;
    // For a child the menu argument is its control id, the value GetDlgItem searches for.
    owned->id = menu.value();
  } else {
    owned->parent = wm.desktop();
    // A top-level window without a menu of its own gets its class's menu.
    if (!menu && !window_class->menu_name.empty()) menu = LoadMenu(window_class->instance, window_class->menu_name.c_str());
    // The owner of a top-level window is the top-level window of the one given.
    for (Window* w = parent_window; w != nullptr && w != wm.desktop(); w = w->parent) {
      if (w->parent == wm.desktop()) owned->owner = w;
    }
    owned->id = menu.value();
  }

  // Positions are in the parent's client coordinates.
  int screen_width = wm.screen().surface.width();
  int screen_height = wm.screen().surface.height();
  // Only overlapped windows get real defaults. On a 640 by 480 screen a default width gives 480 by
  // 360. A default x also discards y, and a default width also discards height.
  if (!child && (style & WS_POPUP) == 0) {
    if (x == CW_USEDEFAULT) x = y = 0;
    if (width == CW_USEDEFAULT) {
      width = screen_width * 3 / 4;
      height = screen_height * 3 / 4;
    }
  }
  // Children and popups that ask for defaults get position 0, 0 and size 0 by 0.
  if (x == CW_USEDEFAULT) x = y = 0;
  if (width == CW_USEDEFAULT) width = height = 0;
  gfx::Point origin{owned->parent->client.left, owned->parent->client.top};
  // With the parent's client corner at 100, 50, a request for 10, 20 is stored as 110, 70 on the
  // screen. Negative sizes become 0.
  owned->rect = orv::gfx::Rect::FromSize(origin.x + x, origin.y + y, std::max(width, 0), std::max(height, 0));

  Window* window = wm.Add(std::move(owned));
  if (window == nullptr) return nullptr;
  InsertAsNew(window);
  HWND hwnd = window->handle;
  if ((window_class->style & CS_OWNDC) != 0) {
    window->own_dc = orv::gdi::CreateSurfaceDC(&wm.screen().surface, {}, {}, hwnd, true);
  }

  if ((style & (WS_THICKFRAME | WS_CAPTION)) != 0 && !child) {
    MINMAXINFO info{};
    // These are the limits offered to the window procedure, which may change them before they are
    // applied below.
    info.ptMaxSize = {static_cast<std::int16_t>(screen_width), static_cast<std::int16_t>(screen_height)};
    info.ptMinTrackSize = {static_cast<std::int16_t>(GetSystemMetrics(SM_CXMINTRACK)),
                           static_cast<std::int16_t>(GetSystemMetrics(SM_CYMINTRACK))};
    info.ptMaxTrackSize = {static_cast<std::int16_t>(screen_width), static_cast<std::int16_t>(screen_height)};
    CallProc(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    if (window->dead) return nullptr;
    // The upper limit is raised to at least the lower one because std::clamp requires ordered
    // bounds. If the handler answers a minimum of 100 and a maximum of 50, the width becomes 100.
    window->rect.right = window->rect.left + std::clamp(window->rect.width(), static_cast<int>(info.ptMinTrackSize.x),
                                                        std::max<int>(info.ptMinTrackSize.x, info.ptMaxTrackSize.x));
    window->rect.bottom = window->rect.top + std::clamp(window->rect.height(), static_cast<int>(info.ptMinTrackSize.y),
                                                        std::max<int>(info.ptMinTrackSize.y, info.ptMaxTrackSize.y));
  }

  // Carries the position and size after defaults were filled in but before the tracking limits
  // were applied. The menu may be the one loaded from the class. The same structure serves
  // WM_NCCREATE and WM_CREATE.
  CREATESTRUCT create{param,
                      instance,
                      menu,
                      parent,
                      static_cast<std::int16_t>(height),
                      static_cast<std::int16_t>(width),
                      static_cast<std::int16_t>(y),
                      static_cast<std::int16_t>(x),
                      static_cast<LONG>(style),
                      windowName,
                      className,
                      exStyle};
  // A result of 0 refuses creation. The window is already in the tree by now, so it has to go
  // through DestroyWindow.
  if (CallProc(window, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create)) == 0) {
    if (!window->dead) DestroyWindow(hwnd);
    return nullptr;
  }
  if (window->dead) return nullptr;
  // The client area must be known before WM_CREATE, because handlers often create children there
  // and those are placed relative to it.
  RecomputeClient(window);
  // Here -1 means refusal, unlike WM_NCCREATE, where 0 does.
  if (CallProc(window, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
    if (!window->dead) DestroyWindow(hwnd);
    return nullptr;
  }
  if (window->dead) return nullptr;
  if (!child && (style & WS_POPUP) == 0) {
    // An overlapped window learns its size and place when it is first shown.
    window->needs_size = true;
  } else {
    // WM_SIZE carries the client size, and WM_MOVE the client corner relative to the parent's
    // client corner, not the window's outer rectangle.
    CallProc(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<WORD>(window->client.width()),
                                                         static_cast<WORD>(window->client.height())));
    gfx::Point parent_origin{window->parent->client.left, window->parent->client.top};
    CallProc(window, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(window->client.left - parent_origin.x),
                                            static_cast<WORD>(window->client.top - parent_origin.y)));
  }
  if (window->dead) return nullptr;
  if (child && (exStyle & WS_EX_NOPARENTNOTIFY) == 0) {
    CallProc(window->parent, WM_PARENTNOTIFY, WM_CREATE, MAKELPARAM(hwnd.value(), window->id));
  }
  if (window->dead) return nullptr;
  if ((style & WS_VISIBLE) != 0) ShowWindow(hwnd, SW_SHOW);
  // Showing runs window procedures that may destroy the window, so the answer is checked through
  // the handle, not the pointer.
  return IsWindow(hwnd) ? hwnd : HWND();
}

// Hides the window, destroys what it owns, notifies the parent, moves activation, focus and
// capture away, sends the destroy messages, and only then disposes of the subtree. Returns FALSE
// for an unknown handle, the desktop, or a window already being destroyed.
BOOL WINAPI DestroyWindow(HWND hwnd) {
  Window* window = FindWindowObject(hwnd);
  if (window == nullptr || window == WM().desktop() || window->destroying) return FALSE;
  WindowManager& wm = WM();

  if ((window->style & WS_VISIBLE) != 0) {
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // Owned windows go first.
  for (;;) {
    // Destroying one owned window may destroy or create others, so the search restarts until none
    // is left. Those already being destroyed are skipped, or the loop would not end.
    std::vector<Window*> all = wm.AllWindows();
    auto owned = std::find_if(all.begin(), all.end(), [window](Window* w) { return w->owner == window && !w->destroying; });
    if (owned == all.end()) break;
    DestroyWindow((*owned)->handle);
  }
  if (window->parent != wm.desktop() && (window->ex_style & WS_EX_NOPARENTNOTIFY) == 0) {
    CallProc(window->parent, WM_PARENTNOTIFY, WM_DESTROY, MAKELPARAM(hwnd.value(), window->id));
  }

  // Activation, focus and capture leave the window and everything inside it.
  ActivateNext(window);
  FocusLost(window);
  // Capture held by a descendant is dropped too.
  if (IsWithin(wm.capture, window)) wm.capture = nullptr;

  // The whole subtree receives WM_DESTROY before any part of it gets WM_NCDESTROY. Both passes run
  // while the windows are still linked, so handlers can still reach their children and parents.
  SendDestroy(window);
  SendNcDestroy(window);
  DestroyWindowMenus(hwnd);
  Dispose(window);
  return TRUE;
}

BOOL WINAPI IsWindow(HWND hwnd) { return FindWindowObject(hwnd) != nullptr ? TRUE : FALSE; }

// Climbs from the window through its ancestors and stops after the first one that is not WS_CHILD.
// A button in a panel in a dialog is therefore a child of both panel and dialog, but not of the
// dialog's owner or the desktop.
BOOL WINAPI IsChild(HWND parent, HWND hwnd) {
  Window* window = FindWindowObject(hwnd);
  for (Window* w = window != nullptr ? window->parent : nullptr; w != nullptr; w = w->parent) {
    if (w->handle == parent && w != WM().desktop()) return (window->style & WS_CHILD) != 0;
    if ((w->style & WS_CHILD) == 0) break;
  }
  return FALSE;
}

HWND WINAPI GetParent(HWND hwnd) {
  Window* window = FindWindowObject(hwnd);
  if (window == nullptr) return nullptr;
  // A child answers its parent, a popup its owner.
  if ((window->style & WS_CHILD) != 0) return window->parent->handle;
  if ((window->style & WS_POPUP) != 0 && window->owner != nullptr) return window->owner->handle;
  return nullptr;
}

// Moves a window under another parent, or under the desktop for a null handle, and returns the
// previous parent. Unknown handles and the desktop itself give null.
HWND WINAPI SetParent(HWND hwnd, HWND parent) {
  Window* window = FindWindowObject(hwnd);
  WindowManager& wm = WM();
  Window* new_parent = parent ? FindWindowObject(parent) : wm.desktop();
  if (window == nullptr || new_parent == nullptr || window == wm.desktop()) return nullptr;
  // Climbing from the new parent finds the window itself if the move would make a loop in the
  // tree, which would leave the parent walks without an end.
  for (Window* w = new_parent; w != nullptr; w = w->parent) {
    if (w == window) return nullptr;  // into itself
  }
  HWND old = window->parent->handle;
  bool shown = IsShown(window);
  // The visible region depends on the place in the tree, so it is taken before Unlink and used
  // afterwards to repaint what was uncovered.
  gfx::Region exposed = shown ? VisibleRegion(window, false) : gfx::Region();
  // Unlink uses the current parent field, so it has to come before the field is changed.
  Unlink(window);
  window->parent = new_parent;
  InsertAsNew(window, true);
  if (shown) {
    ExposeScreen(exposed, window);
    InvalidateFrame(window);
    // Invalidation takes client coordinates, so the client rectangle is shifted to start at 0, 0.
    // A client from 100, 80 to 300, 200 becomes 0, 0 to 200, 120.
    InvalidateWindow(window, gfx::Region(window->client.Offset(-window->client.left, -window->client.top)), true, true);
  }
  return old == wm.desktop()->handle ? wm.desktop()->handle : old;
}

HWND WINAPI GetDesktopWindow() { return WM().desktop()->handle; }

// A null handle stands for the desktop, giving the topmost top-level window.
HWND WINAPI GetTopWindow(HWND hwnd) {
  Window* window = hwnd ? FindWindowObject(hwnd) : WM().desktop();
  if (window == nullptr || window->children.empty()) return nullptr;
  return window->children.front()->handle;
}

HWND WINAPI GetWindow(HWND hwnd, UINT relation) {
  Window* window = FindWindowObject(hwnd);
  if (window == nullptr) return nullptr;
  // Child and owner are answered before the parent check, so they also work for a window without a
  // parent, such as the desktop.
  if (relation == GW_CHILD) return window->children.empty() ? HWND() : window->children.front()->handle;
  if (relation == GW_OWNER) return window->owner != nullptr ? window->owner->handle : HWND();
  if (window->parent == nullptr) return nullptr;
  auto& siblings = window->parent->children;
  auto at = std::find(siblings.begin(), siblings.end(), window);
  switch (relation) {
    case GW_HWNDFIRST: return siblings.front()->handle;
    case GW_HWNDLAST: return siblings.back()->handle;
    // Next means lower in the stack and previous means higher; past either end the answer is a
    // null handle.
    case GW_HWNDNEXT: return at + 1 != siblings.end() ? (*(at + 1))->handle : HWND();
    case GW_HWNDPREV: return at != siblings.begin() ? (*(at - 1))->handle : HWND();
    default: return nullptr;
  }
}

HWND WINAPI GetNextWindow(HWND hwnd, UINT direction) {
  if (direction != GW_HWNDNEXT && direction != GW_HWNDPREV) return nullptr;
  return GetWindow(hwnd, direction);
}

// Searches top-level windows from the top of the stack down. A null class or title matches
// anything. Class names are compared without regard to case, but titles must match exactly, and
// the stored title is used without sending WM_GETTEXT.
HWND WINAPI FindWindow(LPCSTR className, LPCSTR windowName) {
  std::string wanted_class = className != nullptr ? ClassNameOf(className) : "";
  for (Window* window : WM().desktop()->children) {
    if (window->dead) continue;
    if (className != nullptr && !orv::ansi::EqualNoCase(window->window_class->name, wanted_class)) continue;
    if (windowName != nullptr && window->title != windowName) continue;
    return window->handle;
  }
  return nullptr;
}

namespace {
// Collects the handles before the first callback, so the callback may create or destroy windows.
// Destroyed ones are skipped and new ones are not visited. FALSE means a null procedure or a
// callback that returned 0; an empty list gives TRUE.
BOOL Enumerate(std::vector<Window*> windows, WNDENUMPROC proc, LPARAM param) {
  if (proc == nullptr) return FALSE;
  std::vector<HWND> handles;
  for (Window* window : windows) handles.push_back(window->handle);
  for (HWND hwnd : handles) {
    if (IsWindow(hwnd) && !proc(hwnd, param)) return FALSE;
  }
  return TRUE;
}

// Lists each child directly before its own descendants, without the starting window. Children A
// and B, with a1 inside A, come out as A, a1, B.
void Descendants(Window* window, std::vector<Window*>& out) {
  for (Window* child : window->children) {
    out.push_back(child);
    Descendants(child, out);
  }
}
}  // namespace

BOOL WINAPI EnumWindows(WNDENUMPROC proc, LPARAM param) { return Enumerate(WM().desktop()->children, proc, param); }

BOOL WINAPI EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM param) {
  Window* window = FindWindowObject(parent);
  if (window == nullptr) return FALSE;
  std::vector<Window*> all;
  Descendants(window, all);
  return Enumerate(all, proc, param);
}

BOOL WINAPI EnumTaskWindows(HTASK task, WNDENUMPROC proc, LPARAM param) {
  std::vector<Window*> windows;
  for (Window* window : WM().desktop()->children) {
    if (window->task != nullptr && window->task->handle() == task) windows.push_back(window);
  }
  return Enumerate(windows, proc, param);
}

HTASK WINAPI GetWindowTask(HWND hwnd) {
  Window* window = FindWindowObject(hwnd);
  return window != nullptr && window->task != nullptr ? window->task->handle() : HTASK();
}

// The text comes from the window's WM_GETTEXT handling, not from the title field, so a control can
// supply its own contents.
int WINAPI GetWindowText(HWND hwnd, LPSTR buffer, int size) {
  if (FindWindowObject(hwnd) == nullptr || buffer == nullptr || size <= 0) return 0;
  return static_cast<int>(SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

int WINAPI GetWindowTextLength(HWND hwnd) {
  if (FindWindowObject(hwnd) == nullptr) return 0;
  return static_cast<int>(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

void WINAPI SetWindowText(HWND hwnd, LPCSTR text) {
  if (FindWindowObject(hwnd) == nullptr) return;
  // A null text is sent as an empty string, so handlers get a valid pointer from here.
  SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text != nullptr ? text : ""));
}

LONG WINAPI GetWindowLong(HWND hwnd, int index) {
  Window* window = FindWindowObject(hwnd);
  if (window == nullptr) return 0;
  switch (index) {
    case GWL_STYLE: return static_cast<LONG>(window->style);
    case GWL_EXSTYLE: return static_cast<LONG>(window->ex_style);
    case GWL_WNDPROC: return 0;  // a pointer does not fit: GetWindowProc
    default:
      // Other indexes refer to the extra storage sized by the class. When ReadExtra gives no value
      // the result is 0, which looks the same as a stored 0.
      return ReadExtra<LONG>(window->extra, index).value_or(0);
  }
}

LONG WINAPI SetWindowLong(HWND hwnd, int index, LONG value) {
  Window* window = FindWindowObject(hwnd);
  if (window == nullptr) return 0;
  LONG old = GetWindowLong(hwnd, index);
  switch (index) {
    // Only the bits are stored. No message is sent and nothing is repainted here, so the caller
    // has to follow up if the change should be seen.
    case GWL_STYLE: window->style = static_cast<DWORD>(value); break;
    case GWL_EXSTYLE: window->ex_style = static_cast<DWORD>(value); break;
    default:
      WriteExtra(window->extra, index, value);
  }
  return old;
}

WORD WINAPI GetWindowWord(HWND hwnd, int index) {
  Window* window = FindWindowObject(hwnd);
  if (window == nullptr) return 0;
  switch (index) {
    case GWW_ID: return window->id;
    case GWW_HINSTANCE: return window->instance.value();
    // Uses GetParent's rule: a child yields its parent and an owned popup its owner.
    case GWW_HWNDPARENT: return GetParent(hwnd).value();
    default:
      return ReadExtra<WORD>(window->extra, index).value_or(0);
  }
}

WORD WINAPI SetWindowWord(HWND hwnd, int index, WORD value) {
  Window* window = FindWindowObject(hwnd);
  if (window == nullptr) return 0;
  WORD old = GetWindowWord(hwnd, index);
  switch (index) {
    case GWW_ID: window->id = value; break;
    case GWW_HINSTANCE: window->instance = HINSTANCE(value); break;
    default:
      WriteExtra(window->extra, index, value);
  }
  return old;
}

WNDPROC GetWindowProc(HWND hwnd) {
  Window* window = FindWindowObject(hwnd);
  return window != nullptr ? window->proc : nullptr;
}

// Returns the old procedure so that the new one can pass messages on to it. CallProc reads the
// field for each message, so the change applies from its next call.
WNDPROC SetWindowProc(HWND hwnd, WNDPROC proc) {
  Window* window = FindWindowObject(hwnd);
  if (window == nullptr || proc == nullptr) return nullptr;
  WNDPROC old = window->proc;
  window->proc = proc;
  return old;
}

BOOL WINAPI SetProp(HWND hwnd, LPCSTR name, HANDLE data) {
  Window* window = FindWindowObject(hwnd);
  if (window == nullptr || name == nullptr) return FALSE;
  // Names are uppercased in all three property functions, so Size and SIZE are one property.
  // Setting an existing name replaces its handle.
  window->properties[orv::ansi::Uppered(ClassNameOf(name))] = data;
  return TRUE;
}

HANDLE WINAPI GetProp(HWND hwnd, LPCSTR name) {
  Window* window = FindWindowObject(hwnd);
  if (window == nullptr || name == nullptr) return nullptr;
  auto found = window->properties.find(orv::ansi::Uppered(ClassNameOf(name)));
  // A null result means either no such property or one stored with a null handle.
  return found != window->properties.end() ? found->second : HANDLE();
}

HANDLE WINAPI RemoveProp(HWND hwnd, LPCSTR name) {
  Window* window = FindWindowObject(hwnd);
  if (window == nullptr || name == nullptr) return nullptr;
  auto found = window->properties.find(orv::ansi::Uppered(ClassNameOf(name)));
  if (found == window->properties.end()) return nullptr;
  // The handle is copied out before erase invalidates the iterator, then given back to the caller.
  HANDLE data = found->second;
  window->properties.erase(found);
  return data;
}

BOOL WINAPI IsWindowVisible(HWND hwnd) {
  Window* window = FindWindowObject(hwnd);
  return window != nullptr && IsShown(window) ? TRUE : FALSE;
}

BOOL WINAPI IsWindowEnabled(HWND hwnd) {
  Window* window = FindWindowObject(hwnd);
  // Looks only at the window's own bit, unlike IsWindowVisible, which also considers the
  // ancestors.
  return window != nullptr && (window->style & WS_DISABLED) == 0 ? TRUE : FALSE;
}

// Returns whether the window was disabled before the call, not whether the call succeeded.
BOOL WINAPI EnableWindow(HWND hwnd, BOOL enable) {
  Window* window = FindWindowObject(hwnd);
  if (window == nullptr) return FALSE;
  BOOL was_disabled = (window->style & WS_DISABLED) != 0;
  // Nothing is sent when the state would not change. Enabling an already enabled window compares
  // true with true and returns FALSE.
  if ((enable != 0) == !was_disabled) return was_disabled;
  if (enable) {
    window->style &= ~WS_DISABLED;
  } else {
    window->style |= WS_DISABLED;
    WindowManager& wm = WM();
    // Focus is taken away if it lies in the window or anywhere inside it. The capture test below
    // covers only the window itself.
    for (Window* w = wm.focus; w != nullptr; w = w->parent) {
      if (w == window) {
        SetFocus(nullptr);
        break;
      }
    }
    if (wm.capture == window) ReleaseCapture();
  }
  CallProc(window, WM_ENABLE, enable ? 1 : 0, 0);
  return was_disabled;
}

BOOL WINAPI IsIconic(HWND hwnd) {
  Window* window = FindWindowObject(hwnd);
  return window != nullptr && window->minimized ? TRUE : FALSE;
}

BOOL WINAPI IsZoomed(HWND hwnd) {
  Window* window = FindWindowObject(hwnd);
  return window != nullptr && window->maximized ? TRUE : FALSE;
}

int WINAPI GetDlgCtrlID(HWND hwnd) {
  Window* window = FindWindowObject(hwnd);
  // For windows that are not children the id field holds a menu handle value, so 0 is returned
  // instead.
  return window != nullptr && (window->style & WS_CHILD) != 0 ? window->id : 0;
}

HWND WINAPI GetDlgItem(HWND dialog, int id) {
  Window* window = FindWindowObject(dialog);
  if (window == nullptr) return nullptr;
  for (Window* child : window->children) {
    // Looks only at direct children, and the first match wins when ids repeat. The id is cut to 16
    // bits, so -1 finds a child whose id is 65535.
    if (!child->dead && child->id == static_cast<WORD>(id)) return child->handle;
  }
  return nullptr;
}
