// Activation, keyboard focus and mouse capture.
#include "platform/user/window_manager.h"

namespace orv::user {

namespace {

// Climbs until the parent is the desktop or null; null and the desktop come back unchanged.
Window* TopLevelOf(Window* window) {
  while (window != nullptr && window->parent != nullptr && window->parent != WM().desktop()) window = window->parent;
  return window;
}

// Gathers handles before sending, because the window procedures may create or destroy windows and
// so change the desktop's child list during the loop.
void SendActivateApp(Task* task, bool active, Task* other) {
  if (task == nullptr) return;
  std::vector<HWND> windows;
  for (Window* window : WM().desktop()->children) {
    if (window->task == task && !window->dead) windows.push_back(window->handle);
  }
  for (HWND hwnd : windows) {
    SendMessage(hwnd, WM_ACTIVATEAPP, active ? TRUE : FALSE, other != nullptr ? other->handle().value() : 0);
  }
}

void Deactivate(Window* old, HWND next) {
  if (old == nullptr || old->dead) return;
  old->caption_active = false;
  CallProc(old, WM_NCACTIVATE, FALSE, 0);
  CallProc(old, WM_ACTIVATE, WA_INACTIVE, MAKELPARAM(next.value(), old->minimized ? 1 : 0));
}

}  // namespace

// Messages run window procedures that can destroy `top` or activate something else, so its state
// is tested again between the steps. The old window hears of the change first, then both tasks,
// and wm.active moves only after that.
void ActivateWindow(Window* window, bool by_mouse) {
  WindowManager& wm = WM();
  Window* top = TopLevelOf(window);
  if (top == nullptr || top == wm.desktop() || wm.active == top || top->dead) return;
  Window* old = wm.active;
  HWND old_handle = old != nullptr ? old->handle : HWND();
  Deactivate(old, top->handle);
  Task* old_task = old != nullptr ? old->task : nullptr;
  // Switching between windows of one task sends no WM_ACTIVATEAPP.
  if (old_task != top->task) {
    SendActivateApp(old_task, false, top->task);
    SendActivateApp(top->task, true, old_task);
  }
  if (top->dead) return;
  wm.active = top;
  // The record goes to the root of the owner chain, where GetLastActivePopup reads it.
  Window* root_owner = top->owner;
  while (root_owner != nullptr && root_owner->owner != nullptr) root_owner = root_owner->owner;
  if (root_owner != nullptr) root_owner->last_active_popup = top;
  // SWP_NOACTIVATE makes this a pure raise in the Z order, without asking for activation again.
  SetWindowPos(top->handle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  if (top->dead) return;
  // It may realize its palette in the foreground now.
  CallProc(top, WM_QUERYNEWPALETTE, 0, 0);
  // If a handler has activated another window, going on would light two captions.
  if (top->dead || wm.active != top) return;
  top->caption_active = true;
  CallProc(top, WM_NCACTIVATE, TRUE, 0);
  CallProc(top, WM_ACTIVATE, by_mouse ? WA_CLICKACTIVE : WA_ACTIVE,
           MAKELPARAM(old_handle.value(), top->minimized ? 1 : 0));
}

void ActivateNext(Window* leaving) {
  WindowManager& wm = WM();
  if (wm.active != leaving) return;
  // Windows owned by the leaving one are passed over as well as hidden, disabled and dying ones.
  auto usable = [leaving](Window* w) {
    return w != nullptr && w != leaving && w->owner != leaving && !w->dead && !w->destroying && IsShown(w) &&
           (w->style & WS_DISABLED) == 0;
  };
  // The owner comes first, so closing a dialog returns to the window that opened it; then the
  // desktop's children in list order.
  Window* next = usable(leaving->owner) ? leaving->owner : nullptr;
  for (Window* candidate : wm.desktop()->children) {
    if (next != nullptr) break;
    if (usable(candidate)) next = candidate;
  }
  if (next != nullptr) {
    ActivateWindow(next, false);
    return;
  }
  // Nothing is left to take the activation.
  wm.active = nullptr;
  Deactivate(leaving, HWND());
  SendActivateApp(leaving->task, false, nullptr);
}

void FocusLost(Window* window) {
  WindowManager& wm = WM();
  if (!IsWithin(wm.focus, window)) return;
  // A window inside another gives the focus to its parent (a popup made a child as well) ...
  Window* next = window->parent;
  while (next != nullptr && next != wm.desktop() && (next->destroying || next->dead)) next = next->parent;
  if (next != nullptr && next != wm.desktop()) {
    SetFocus(next->handle);
    // SetFocus refuses a disabled parent, which leaves the focus inside `window`; the active
    // window is then tried.
    if (!IsWithin(wm.focus, window)) return;
  }
  // ... a top-level one to the window activated after it.
  Window* active = wm.active;
  bool usable = active != nullptr && !active->dead && !active->destroying && !IsWithin(active, window);
  SetFocus(usable ? active->handle : HWND());
}

}  // namespace orv::user

using namespace orv::user;

// A null handle takes the focus away from every window. Null is returned for an unknown or
// disabled window, and also when nothing had the focus before.
HWND WINAPI SetFocus(HWND hwnd) {
  WindowManager& wm = WM();
  Window* window = hwnd ? FindWindowObject(hwnd) : nullptr;
  if (hwnd && (window == nullptr || (window->style & WS_DISABLED) != 0)) return nullptr;
  Window* old = wm.focus;
  HWND old_handle = old != nullptr ? old->handle : HWND();
  if (old == window) return old_handle;
  if (window != nullptr) {
    Window* top = window;
    while (top->parent != nullptr && top->parent != wm.desktop()) top = top->parent;
    if (wm.active != top) {
      ActivateWindow(top, false);
      // Handling the activation may already have set the focus here; a second round of messages
      // would be wrong.
      if (wm.focus == window) return old_handle;
    }
  }
  // Set before the messages go out, so GetFocus called from a handler answers with the new window.
  wm.focus = window;
  if (old != nullptr && !old->dead) CallProc(old, WM_KILLFOCUS, hwnd.value(), 0);
  // The WM_KILLFOCUS handler may have moved the focus on or destroyed the window; then WM_SETFOCUS
  // is left out.
  if (window != nullptr && !window->dead && wm.focus == window) CallProc(window, WM_SETFOCUS, old_handle.value(), 0);
  return old_handle;
}

HWND WINAPI GetFocus() {
  Window* focus = WM().focus;
  return focus != nullptr && !focus->dead ? focus->handle : HWND();
}

HWND WINAPI SetActiveWindow(HWND hwnd) {
  WindowManager& wm = WM();
  HWND old = wm.active != nullptr ? wm.active->handle : HWND();
  Window* window = FindWindowObject(hwnd);
  if (window != nullptr) ActivateWindow(window, false);
  return old;
}

HWND WINAPI GetActiveWindow() {
  Window* active = WM().active;
  return active != nullptr && !active->dead ? active->handle : HWND();
}

HWND WINAPI SetCapture(HWND hwnd) {
  WindowManager& wm = WM();
  HWND old = wm.capture != nullptr ? wm.capture->handle : HWND();
  // If no window is found for the handle, the capture is cleared.
  wm.capture = FindWindowObject(hwnd);
  return old;
}

void WINAPI ReleaseCapture() { WM().capture = nullptr; }

HWND WINAPI GetCapture() {
  Window* capture = WM().capture;
  return capture != nullptr && !capture->dead ? capture->handle : HWND();
}

HWND WINAPI GetLastActivePopup(HWND hwnd) {
  Window* window = FindWindowObject(hwnd);
  if (window == nullptr) return nullptr;
  Window* popup = window->last_active_popup;
  // Without a live, visible popup on record the window stands for itself.
  if (popup == nullptr || popup->dead || !IsShown(popup)) return hwnd;
  return popup->handle;
}

BOOL WINAPI FlashWindow(HWND hwnd, BOOL invert) {
  Window* window = FindWindowObject(hwnd);
  if (window == nullptr) return FALSE;
  BOOL was_lit = window->caption_active ? TRUE : FALSE;
  // A nonzero `invert` toggles the caption; zero puts it back to match the real activation, which
  // flashing leaves alone.
  bool lit = invert ? !window->caption_active : WM().active == window;
  window->caption_active = lit;
  CallProc(window, WM_NCACTIVATE, lit ? TRUE : FALSE, 0);
  return was_lit;
}
