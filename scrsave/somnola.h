// SOMNOLA.SCR: the saver's state while it runs.
#pragma once

#include "platform/user/user.h"
#include "scrsave/monitors.h"
#include "scrsave/saver_settings.h"

inline constexpr UINT kSaverTimer = 501;

struct SaverRun {
  SaverSettings settings;
  Monitors monitors{settings};
  WORD full_screen = 0;
  // Seconds since the window was created, and the three moments.
  DWORD tick = 0;
  DWORD first_moment = 0;
  DWORD second_moment = 0;
  DWORD restore_moment = 0;
  bool timer = false;
  HDC dc;
  int second_offset = 0;
};

SaverRun& TheSaverRun();

// The compliance warning is due: not on Windows 95, and the delay and standby time not adding
// up to 5 minutes or a suspend time other than 50.
bool NeedsComplianceWarning(UINT standby_minutes, UINT suspend_minutes, int screen_save_seconds);
