// The session's display: the screen, its presenter and the input that comes from it.
#pragma once

#include <memory>
#include <optional>

#include "platform/present/presenter.h"
#include "platform/user/wintypes_user.h"

namespace orv::user {

// Starts the window manager of the running session on a screen of this size, shown by
// `presenter` (headless when null). Without a call, the first window call starts a headless
// 640x480 display.
ORV_API void StartDisplay(int width, int height, std::unique_ptr<present::Presenter> presenter);
ORV_API present::Screen& TheScreen();
// Input as a presenter delivers it; callable from any thread.
ORV_API void PostInput(const present::InputEvent& event);
// Resizes the screen (the desktop-size program does); windows keep their places.
ORV_API void ResizeScreen(int width, int height);
// The screen as presented (overlay mixed in).
ORV_API gfx::Surface ComposedScreen();
// The overlay (video mixed in where the screen holds the key colour): the window whose client area
// shows it, the key colour and the current frame; a null window turns it off. Callable from any
// thread, as is SetOverlayFrame, which shows a new frame: only the overlay's area is presented
// again, and no message is posted.
ORV_API void SetOverlay(HWND output, COLORREF key, std::shared_ptr<const gfx::Surface> frame);
ORV_API void SetOverlayFrame(std::shared_ptr<const gfx::Surface> frame, bool replace = true);
ORV_API void ClearOverlay();
// What the boards' output does to the picture (present::DisplayOutput); callable from any thread.
ORV_API void SetDisplayOutput(present::DisplayOutput output);
// When the next timer of any task falls due, on the session clock.
ORV_API std::optional<DWORD> NextTimerDue();

}  // namespace orv::user
