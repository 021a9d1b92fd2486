// The session's display: the screen, its presenter and the input that comes from it.
#pragma once

#include <memory>
#include <optional>

#include "platform/present/presenter.h"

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
// When the next timer of any task falls due, on the session clock.
ORV_API std::optional<DWORD> NextTimerDue();

}  // namespace orv::user
