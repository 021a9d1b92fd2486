// The window scroll bars of WS_HSCROLL / WS_VSCROLL windows, for DefWindowProc's non-client
// handling (scroll.cpp).
#pragma once

#include "platform/user/window_manager.h"

namespace orv::user {

// Draws the window's scroll bars (and the box between them) over its non-client area.
void DrawWindowScrollBars(Window* window);
// HTVSCROLL or HTHSCROLL when the screen point is on one of the window's scroll bars, else
// HTNOWHERE.
int ScrollBarHitTest(Window* window, int x, int y);
// A press on a window scroll bar (WM_NCLBUTTONDOWN with HTVSCROLL / HTHSCROLL, a screen point):
// tracks the mouse until the button is released, sending WM_VSCROLL / WM_HSCROLL to the window.
void TrackWindowScrollBar(HWND hwnd, int hit, POINT screen_point);

}  // namespace orv::user
