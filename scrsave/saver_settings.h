// The saver's settings: CONTROL.INI [ScreenSaver.Somnola], what Windows 95 keeps in the registry,
// and whether a media module shows full-screen video.
#pragma once

#include "platform/kernel/wintypes.h"
#include "scrsave/saver_texts.h"

struct SaverSettings {
  UINT standby_minutes = 2;
  UINT suspend_minutes = 50;
  UINT vesa_mode = 1;
  UINT vesa_monitors = 0;
  bool resume1 = false;  // ResumeAfterPOWERDOWN bit 0
  bool resume2 = false;  // bit 1
  UINT fast_save = 0;
  bool escape = false;  // the display driver knows the monitor sub-functions
  SaverTexts texts;

  // The driver's capability, the keys and the texts.
  void ReadSaverSettings();
  // Writes one key as unsigned decimal.
  static void Write(LPCSTR key, UINT value);
};

// GetVersion's major above 3 or minor 95 and up.
bool IsWindows95();

// Windows 95's power settings, each 0 when missing.
struct Win95PowerSettings {
  DWORD dpms = 0;
  DWORD low_power_active = 0;
  DWORD power_off_active = 0;
  DWORD low_power_timeout = 0;
  DWORD power_off_timeout = 0;
};
Win95PowerSettings ReadWin95PowerSettings();
// Takes them over: VESAMonitors (one monitor, in memory), StandByTime and SuspendTime (written).
void ApplyWin95PowerSettings(SaverSettings& settings, const Win95PowerSettings& power, bool two_monitors);

// \software\status\fullscreen through the store library that orvcfg.ini [Misc] CfgPath names;
// 0 when anything is missing.
WORD ReadFullScreenStatus();
// CfgPath's file with the extension ".DLL" (only the file name's extension changes).
void StoreLibraryPath(LPCSTR cfgPath, LPSTR out, int size);

// Resource strings.
inline constexpr UINT IDS_CONTROL_INI = 1001;
inline constexpr UINT IDS_SCREENSAVER = 1002;
inline constexpr UINT IDS_SECTION = 1007;
inline constexpr UINT IDS_NO_HELP_MEMORY = 1008;
inline constexpr UINT IDS_HELP_FILE = 1009;
inline constexpr UINT IDS_SUSPEND_TIME = 1010;
inline constexpr UINT IDS_STANDBY_TIME = 1011;
inline constexpr UINT IDS_SOMNOLA = 1012;
inline constexpr UINT IDS_FAST_SAVE = 1013;
inline constexpr UINT IDS_RESUME = 1014;
inline constexpr UINT IDS_VESA_MONITORS = 1016;
inline constexpr UINT IDS_VESA_MODE = 1032;
