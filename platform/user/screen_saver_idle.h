// Idle activation of the screen saver: with [windows] ScreenSaveActive, once ScreenSaveTimeOut
// seconds pass on the session clock without input, the active window gets WM_SYSCOMMAND
// SC_SCREENSAVE, and DefWindowProc starts SYSTEM.INI [boot] SCRNSAVE.EXE with "/s".
#pragma once

#include <optional>

#include "platform/kernel/wintypes.h"

namespace orv::user {

// Input arrived: the idle time starts again.
void NoteUserInput();
// When the saver is due next, if it is on and has not been started for this idle spell.
std::optional<DWORD> ScreenSaverDue();
// Starts it when it is due; called wherever a task looks for messages.
void CheckScreenSaverIdle();
// DefWindowProc's SC_SCREENSAVE.
void StartScreenSaver();

}  // namespace orv::user
