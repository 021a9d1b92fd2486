// Mouse and keyboard: raw input from the presenter becomes messages in the right task's queue,
// with hit testing, activation, the cursor and capture; key states and the cursor calls.
#include <algorithm>
#include <map>

#include "platform/kernel/session.h"
#include "platform/present/vkeys.h"
#include "platform/user/display.h"
#include "platform/user/icon.h"
#include "platform/user/screen_saver_idle.h"
#include "platform/user/window_manager.h"

namespace orv::user {

// Both Mouse and Key hold the scheduler's state mutex around each call to this.
void PostToWindow(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, POINT pt);

namespace {

using present::InputEvent;

// The last press that could begin a double click. A default Click has message 0, which no button
// press carries, so a cleared record can never pair with the next press.
struct Click {
  HWND hwnd;
  UINT message = 0;
  DWORD time = 0;
  gfx::Point at;
};
Click g_last_click;

// Only the high bit, 0x80, means a key is down, so a toggle in the low bits adds no flag. With
// left button and Shift held the result is MK_LBUTTON | MK_SHIFT, which is 5.
WPARAM MouseKeys(const BYTE* keys) {
  WPARAM flags = 0;
  if (keys[VK_LBUTTON] & 0x80) flags |= MK_LBUTTON;
  if (keys[VK_RBUTTON] & 0x80) flags |= MK_RBUTTON;
  if (keys[VK_MBUTTON] & 0x80) flags |= MK_MBUTTON;
  if (keys[VK_SHIFT] & 0x80) flags |= MK_SHIFT;
  if (keys[VK_CONTROL] & 0x80) flags |= MK_CONTROL;
  return flags;
}

UINT ButtonMessage(const InputEvent& event) {
  bool down = event.kind == InputEvent::Kind::ButtonDown;
  switch (event.button) {
    case InputEvent::kRight: return down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    case InputEvent::kMiddle: return down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
    default: return down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
  }
}

BYTE VirtualKeyOfButton(InputEvent::Button button) {
  switch (button) {
    case InputEvent::kRight: return VK_RBUTTON;
    case InputEvent::kMiddle: return VK_MBUTTON;
    default: return VK_LBUTTON;
  }
}

// Stops at the window directly below the desktop, never at the desktop itself unless it was passed
// in. Null gives null.
Window* TopLevelOf(Window* window) {
  while (window != nullptr && window->parent != nullptr && window->parent != WM().desktop()) window = window->parent;
  return window;
}

// The window under a point, as the mouse finds it: disabled windows give their parent's.
Window* WindowAt(int x, int y) {
  POINT point{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
  return FindWindowObject(WindowFromPoint(point));
}

// Runs in a fixed order: clip the position, record the button, choose the target, offer
// activation, let the window set the cursor, then post. The sends in between run window code, so
// the event is dropped if its target disappears on the way.
void Mouse(const InputEvent& event) {
  WindowManager& wm = WM();
  int x = event.x;
  int y = event.y;
  // The clip's right and bottom edges are exclusive: with left 0 and right 640, an x of 700
  // becomes 639.
  if (wm.cursor_clip) {
    x = std::clamp(x, wm.cursor_clip->left, wm.cursor_clip->right - 1);
    y = std::clamp(y, wm.cursor_clip->top, wm.cursor_clip->bottom - 1);
  }
  wm.cursor_pos = {x, y};
  POINT pt{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
  LPARAM screen_point = MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y));

  UINT message = event.kind == InputEvent::Kind::MouseMove ? static_cast<UINT>(WM_MOUSEMOVE) : ButtonMessage(event);
  if (event.kind != InputEvent::Kind::MouseMove) {
    BYTE vk = VirtualKeyOfButton(event.button);
    // The lock ends with this block, so it is not held while messages are sent below. PostToWindow
    // takes a fresh lock later.
    std::lock_guard lock(Session::Get().scheduler().state_mutex());
    if (event.kind == InputEvent::Kind::ButtonDown) {
      wm.async_key_state[vk] |= 0x80;
    } else {
      wm.async_key_state[vk] &= static_cast<BYTE>(~0x80);
    }
  }

  // A capturing window skips the hit test and keeps HTCLIENT, so it gets client messages even when
  // the pointer is outside it.
  Window* target = wm.capture;
  int hit = HTCLIENT;
  if (target == nullptr) {
    target = WindowAt(x, y);
    if (target == nullptr) return;  // the desktop
    // Hit codes are signed 16-bit values: the cast turns 0xFFFF back into -1 (HTTRANSPARENT).
    hit = static_cast<int>(static_cast<std::int16_t>(SendMessage(target->handle, WM_NCHITTEST, 0, screen_point)));
    if (!IsWindow(target->handle)) return;
    if ((target->style & WS_DISABLED) != 0) return;
  }
  // Kept as a copy because the messages sent below can destroy the window. Later checks look it up
  // again by this handle.
  HWND hwnd = target->handle;

  if (event.kind == InputEvent::Kind::ButtonDown && wm.capture == nullptr) {
    Window* top = TopLevelOf(target);
    if (top != nullptr && top != wm.active) {
      // The answer decides two things separately: whether to activate, and whether the press is
      // eaten. MA_NOACTIVATE therefore still delivers the click, while MA_ACTIVATEANDEAT activates
      // and returns without posting it.
      LRESULT answer = SendMessage(hwnd, WM_MOUSEACTIVATE, top->handle.value(), MAKELPARAM(static_cast<WORD>(hit), static_cast<WORD>(message)));
      if (answer == MA_ACTIVATE || answer == MA_ACTIVATEANDEAT) {
        if (Window* still = FindWindowObject(top->handle)) ActivateWindow(still, true);
      }
      if (answer == MA_ACTIVATEANDEAT || answer == MA_NOACTIVATEANDEAT) return;
      if (!IsWindow(hwnd)) return;
    }
  }
  if (wm.capture == nullptr) {
    SendMessage(hwnd, WM_SETCURSOR, hwnd.value(), MAKELPARAM(static_cast<WORD>(hit), static_cast<WORD>(message)));
    target = FindWindowObject(hwnd);
    if (target == nullptr) return;
  }

  // The event's own button is applied to a copy, leaving the shared key_state untouched. A left
  // press thus carries MK_LBUTTON and its release does not.
  BYTE keys[256];
  std::copy(std::begin(wm.key_state), std::end(wm.key_state), keys);
  if (event.kind != InputEvent::Kind::MouseMove) {
    BYTE vk = VirtualKeyOfButton(event.button);
    if (event.kind == InputEvent::Kind::ButtonDown) {
      keys[vk] |= 0x80;
    } else {
      keys[vk] &= static_cast<BYTE>(~0x80);
    }
  }

  if (hit == HTCLIENT) {
    // Double clicks for classes that ask for them.
    if (event.kind == InputEvent::Kind::ButtonDown && (target->window_class->style & CS_DBLCLKS) != 0) {
      DWORD now = Session::Get().clock().Now();
      // A pair needs the same window, the same button message, at most 500 ms between presses, and
      // a distance within the system metrics on both axes. The unsigned subtraction stays right
      // when the clock wraps past zero.
      bool twice = g_last_click.hwnd == hwnd && g_last_click.message == message &&
                   now - g_last_click.time <= GetDoubleClickTime() &&
                   std::abs(g_last_click.at.x - x) <= GetSystemMetrics(SM_CXDOUBLECLK) &&
                   std::abs(g_last_click.at.y - y) <= GetSystemMetrics(SM_CYDOUBLECLK);
      // A completed pair clears the record, so three quick presses give down, double click, down
      // rather than two double clicks.
      g_last_click = twice ? Click{} : Click{hwnd, message, now, {x, y}};
      // The offset is the same 2 for each button: 0x201 becomes 0x203, and the right button's
      // 0x204 becomes 0x206.
      if (twice) message += WM_LBUTTONDBLCLK - WM_LBUTTONDOWN;
    }
    // Client coordinates can be negative under capture: x 90 with client.left 100 gives -10,
    // stored as the word 0xFFF6.
    int cx = x - target->client.left;
    int cy = y - target->client.top;
    std::lock_guard lock(Session::Get().scheduler().state_mutex());
    PostToWindow(hwnd, message, MouseKeys(keys), MAKELPARAM(static_cast<WORD>(cx), static_cast<WORD>(cy)), pt);
  } else {
    // Non-client messages follow the same order as the client ones, so 0x201 (left down) maps to
    // 0xA1. They carry the hit code and screen coordinates instead of key flags and client ones.
    UINT nc = message - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
    std::lock_guard lock(Session::Get().scheduler().state_mutex());
    PostToWindow(hwnd, nc, static_cast<WPARAM>(hit), screen_point, pt);
  }
}

void Key(const InputEvent& event) {
  WindowManager& wm = WM();
  bool down = event.kind == InputEvent::Kind::KeyDown;
  BYTE vk = static_cast<BYTE>(event.virtual_key);
  bool was_down;
  {
    std::lock_guard lock(Session::Get().scheduler().state_mutex());
    // Must be read before the update below, since it becomes the previous-state bit. A second
    // KeyDown without a KeyUp between them then shows as a repeat.
    was_down = (wm.async_key_state[vk] & 0x80) != 0;
    if (down) {
      wm.async_key_state[vk] |= 0x80;
    } else {
      wm.async_key_state[vk] &= static_cast<BYTE>(~0x80);
    }
  }
  // Read after the update, so pressing Alt counts as Alt held, but releasing it does not. The
  // VK_MENU test below keeps that release a system key.
  bool alt = (wm.async_key_state[VK_MENU] & 0x80) != 0;
  Window* target = wm.focus != nullptr && !wm.focus->dead ? wm.focus : wm.active;
  if (target == nullptr || target->dead) return;
  // Alt combinations, and keys while nothing has the focus, are system keys.
  bool system = alt || vk == VK_MENU || wm.focus == nullptr || (vk == VK_F10);
  UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
  // Repeat count 1 in the low word, scan code in bits 16 to 23. For scan code 0x1E without Alt, a
  // first press gives 0x001E0001 and its release 0xC01E0001.
  DWORD data = 1 | (static_cast<DWORD>(event.scan_code & 0xFF) << 16);
  if (alt) data |= 1u << 29;
  if (was_down) data |= 1u << 30;
  if (!down) data |= 1u << 31;
  POINT pt{static_cast<std::int16_t>(wm.cursor_pos.x), static_cast<std::int16_t>(wm.cursor_pos.y)};
  std::lock_guard lock(Session::Get().scheduler().state_mutex());
  PostToWindow(target->handle, message, vk, static_cast<LPARAM>(data), pt);
}

// The presenter's window was closed: the session ends unless a window refuses.
void CloseAll() { EndSession(true); }

}  // namespace

void ForgetLastClick() { g_last_click = Click{}; }

void ProcessRawInput() {
  WindowManager& wm = WM();
  for (;;) {
    InputEvent event;
    {
      // The lock covers only taking the event off the queue, because Mouse and Key lock the same
      // mutex themselves. Events queued during handling are picked up by a later pass of this
      // loop.
      std::lock_guard lock(Session::Get().scheduler().state_mutex());
      if (wm.raw_input.empty()) return;
      event = wm.raw_input.front();
      wm.raw_input.pop_front();
    }
    NoteUserInput();
    switch (event.kind) {
      case InputEvent::Kind::MouseMove:
      case InputEvent::Kind::ButtonDown:
      case InputEvent::Kind::ButtonUp:
        Mouse(event);
        break;
      case InputEvent::Kind::KeyDown:
      case InputEvent::Kind::KeyUp:
        Key(event);
        break;
      case InputEvent::Kind::Close:
        CloseAll();
        break;
    }
  }
}

}  // namespace orv::user

using namespace orv::user;

int WINAPI GetKeyState(int virtualKey) {
  BYTE state = WM().key_state[virtualKey & 0xFF];
  // The 16-bit cast makes a held key negative, so callers can test for < 0. A state of 0x81
  // returns -32767: down and toggled.
  return static_cast<std::int16_t>(((state & 0x80) != 0 ? 0x8000 : 0) | (state & 0x01));
}

int WINAPI GetAsyncKeyState(int virtualKey) {
  std::lock_guard lock(orv::Session::Get().scheduler().state_mutex());
  BYTE state = WM().async_key_state[virtualKey & 0xFF];
  // Reports only the down bit, giving -32768 or 0. The state is the one Mouse and Key update as
  // raw events are handled.
  return static_cast<std::int16_t>((state & 0x80) != 0 ? 0x8000 : 0);
}

void WINAPI GetCursorPos(LPPOINT point) {
  if (point == nullptr) return;
  orv::gfx::Point at = WM().cursor_pos;
  *point = {static_cast<std::int16_t>(at.x), static_cast<std::int16_t>(at.y)};
}

// Goes through the input path as a mouse move and does not write cursor_pos itself. Clipping is
// applied when Mouse handles a move.
void WINAPI SetCursorPos(int x, int y) {
  orv::present::InputEvent move;
  move.kind = orv::present::InputEvent::Kind::MouseMove;
  move.x = x;
  move.y = y;
  PostInput(move);
}

namespace {

// Tells the presenter the pointer's shape when it, or whether it shows, changed.
void PresentCursor(WindowManager& wm) {
  orv::present::Presenter* presenter = wm.presenter();
  if (presenter == nullptr) return;
  const bool visible = wm.cursor_count >= 0 && wm.cursor;
  // These remember what the presenter was last told, so unchanged calls send nothing.
  static const void* shown_by = nullptr;
  static bool shown_visible = true;
  static WORD shown_id = 0;
  if (shown_by != presenter) {
    // A new display shows the system's pointer until it is told otherwise.
    shown_by = presenter;
    shown_visible = true;
    shown_id = 0;
  }
  // While hidden, a change of cursor is not sent. The next show differs in visibility and sends
  // the current shape.
  if (visible == shown_visible && (!visible || wm.cursor.value() == shown_id)) return;
  orv::present::PointerShape shape;
  shape.visible = visible;
  if (visible) {
    Icon* icon = FindIcon(HICON(wm.cursor.value()));
    // Returns before the remembered state changes, so a later call tries this cursor again.
    if (icon == nullptr) return;
    shape.id = wm.cursor.value();
    shape.image = icon->image;
    shape.mask = icon->mask;
    shape.hot_x = icon->hot_spot.x;
    shape.hot_y = icon->hot_spot.y;
  }
  shown_visible = visible;
  shown_id = shape.id;
  presenter->SetPointerShape(shape);
}

}  // namespace

int WINAPI ShowCursor(BOOL show) {
  WindowManager& wm = WM();
  // Calls nest: from 0, two hides give -2 and the pointer returns only after two shows.
  wm.cursor_count += show ? 1 : -1;
  PresentCursor(wm);
  return wm.cursor_count;
}

// A null cursor hides the pointer whatever the show count.
HCURSOR WINAPI SetCursor(HCURSOR cursor) {
  WindowManager& wm = WM();
  HCURSOR old = wm.cursor;
  wm.cursor = cursor;
  PresentCursor(wm);
  return old;
}

HCURSOR WINAPI GetCursor() { return WM().cursor; }

// Only stores or lifts the limit. The current position stays as it is until Mouse handles the next
// event.
void WINAPI ClipCursor(LPCRECT rect) {
  WindowManager& wm = WM();
  if (rect == nullptr) {
    wm.cursor_clip.reset();
  } else {
    wm.cursor_clip = ToRect(*rect);
  }
}

UINT WINAPI GetDoubleClickTime() { return 500; }
