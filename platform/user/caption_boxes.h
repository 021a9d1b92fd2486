// The minimise and maximise boxes at the right end of a caption: where they are, how they are
// drawn, and the press that follows the mouse until the button goes up over the box.
#pragma once

#include <optional>

#include "platform/user/window_manager.h"

namespace orv::user {

// The box of HTMINBUTTON or HTMAXBUTTON in screen coordinates, when the window's style has it:
// each SM_CXSIZE wide, the maximise box at the caption's right end, the minimise box left of it.
std::optional<gfx::Rect> CaptionBox(const Window* window, int hit);
// HTMINBUTTON, HTMAXBUTTON or HTNOWHERE for a screen point.
int CaptionBoxHit(const Window* window, int x, int y);
// Draws the boxes into the window's DC (window coordinates); `pressed` is the hit code of a box
// drawn pushed, or HTNOWHERE.
void DrawCaptionBoxes(HDC dc, const Window* window, int pressed);
// The left end of the boxes in window coordinates: where the caption's title must stop.
int CaptionBoxesLeft(const Window* window, int caption_right);
// Follows the mouse from a press on a box; a release over it sends SC_MINIMIZE, or SC_MAXIMIZE
// (SC_RESTORE while maximised).
void TrackCaptionBox(HWND hwnd, int hit);
void RegisterCaptionBoxClass();

}  // namespace orv::user
