// What the button, static and scroll bar controls share: their state object behind the window's
// extra bytes, the WM_CTLCOLOR question, and the Windows 3.1 bevels.
#pragma once

#include <cstring>
#include <memory>

#include "platform/user/window_manager.h"

namespace orv::user {

// The first extra bytes of a control's window hold a pointer to its state.
template <class State>
State* ControlState(HWND hwnd) {
  Window* window = FindWindowObject(hwnd);
  if (window == nullptr || window->extra.size() < sizeof(State*)) return nullptr;
  State* state = nullptr;
  std::memcpy(&state, window->extra.data(), sizeof(state));
  return state;
}

template <class State>
void SetControlState(HWND hwnd, State* state) {
  Window* window = FindWindowObject(hwnd);
  if (window != nullptr && window->extra.size() >= sizeof(state)) {
    std::memcpy(window->extra.data(), &state, sizeof(state));
  }
}

// The usual life of a control's state: made at WM_NCCREATE, freed at WM_NCDESTROY; every other
// message goes to State::Handle.
template <class State>
LRESULT DispatchToState(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<const CREATESTRUCT*>(lParam);
    if (create == nullptr) return FALSE;
    SetControlState(hwnd, std::make_unique<State>(hwnd, *create).release());
    return DefWindowProc(hwnd, message, wParam, lParam);
  }
  State* state = ControlState<State>(hwnd);
  if (message == WM_NCDESTROY) {
    SetControlState<State>(hwnd, nullptr);
    std::unique_ptr<State> owned(state);
    return DefWindowProc(hwnd, message, wParam, lParam);
  }
  if (state == nullptr) return DefWindowProc(hwnd, message, wParam, lParam);
  return state->Handle(message, wParam, lParam);
}

// WM_CTLCOLOR codes (HIWORD of lParam).
enum : WORD { kCtlColorButton = 3, kCtlColorScrollBar = 5, kCtlColorStatic = 6 };

// Asks the control's parent for the colours and the brush to paint with.
inline HBRUSH AskCtlColor(HWND control, HDC dc, WORD type) {
  HWND parent = GetParent(control);
  LRESULT answer =
      parent ? SendMessage(parent, WM_CTLCOLOR, dc.value(), MAKELPARAM(control.value(), type))
             : DefWindowProc(control, WM_CTLCOLOR, dc.value(), MAKELPARAM(control.value(), type));
  HBRUSH brush(static_cast<WORD>(answer));
  return brush ? brush : HBRUSH(COLOR_WINDOW + 1);
}

inline void FillWithSysColor(HDC dc, int left, int top, int right, int bottom, int color) {
  if (right <= left || bottom <= top) return;
  RECT rect;
  SetRect(&rect, left, top, right, bottom);
  FillRect(dc, &rect, HBRUSH(color + 1));
}

// A raised face: button face, a white line top and left, a two-pixel shadow bottom and right.
inline void DrawRaisedFace(HDC dc, const RECT& r) {
  FillWithSysColor(dc, r.left, r.top, r.right, r.bottom, COLOR_BTNFACE);
  FillWithSysColor(dc, r.left, r.top, r.right - 1, r.top + 1, COLOR_BTNHIGHLIGHT);
  FillWithSysColor(dc, r.left, r.top, r.left + 1, r.bottom - 1, COLOR_BTNHIGHLIGHT);
  FillWithSysColor(dc, r.left + 1, r.bottom - 2, r.right, r.bottom, COLOR_BTNSHADOW);
  FillWithSysColor(dc, r.right - 2, r.top + 1, r.right, r.bottom, COLOR_BTNSHADOW);
}

// A pushed face: button face with a shadow line top and left.
inline void DrawPushedFace(HDC dc, const RECT& r) {
  FillWithSysColor(dc, r.left, r.top, r.right, r.bottom, COLOR_BTNFACE);
  FillWithSysColor(dc, r.left, r.top, r.right, r.top + 1, COLOR_BTNSHADOW);
  FillWithSysColor(dc, r.left, r.top, r.left + 1, r.bottom, COLOR_BTNSHADOW);
}

inline HGDIOBJ SelectControlFont(HDC dc, HFONT font) {
  return SelectObject(dc, font ? HGDIOBJ(font) : GetStockObject(SYSTEM_FONT));
}

}  // namespace orv::user
