// SystemParametersInfo: the screen saver's and the power saving's settings.
#include <optional>
#include <string>

#include "platform/kernel/profile.h"
#include "platform/kernel/session.h"
#include "platform/user/user.h"

namespace {

// One setting: the section and key it is kept under in the profile, the value used when the
// profile has no entry, and the value now in force. `value` stays 0 until Current() fills it in.
struct Setting {
  const char* section;
  const char* key;
  int fallback;
  int value = 0;
};

struct Settings {
  Setting screen_save_active{"windows", "ScreenSaveActive", 0};
  Setting screen_save_timeout{"windows", "ScreenSaveTimeOut", 120};
  Setting low_power_active{"PowerOff", "LowPowerActive", 0};
  Setting low_power_timeout{"PowerOff", "LowPowerTimeOut", 900};
  Setting power_off_active{"PowerOff", "PowerOffActive", 0};
  Setting power_off_timeout{"PowerOff", "PowerOffTimeOut", 1800};
};

// Empty means that the profile has not been read for this session. Current() fills it and the end
// of the session empties it again.
std::optional<Settings>& Stored() {
  static std::optional<Settings> settings;
  return settings;
}

// Windows read WIN.INI once at start; a session does so when it is first asked.
Settings& Current() {
  std::optional<Settings>& stored = Stored();
  if (!stored) {
    stored.emplace();
    // The members are listed by hand, so a setting added to Settings has to be added here too, or
    // it stays at 0 whatever its fallback.
    for (Setting* setting :
         {&stored->screen_save_active, &stored->screen_save_timeout, &stored->low_power_active,
          &stored->low_power_timeout, &stored->power_off_active, &stored->power_off_timeout}) {
      setting->value =
          static_cast<int>(GetProfileInt(setting->section, setting->key, setting->fallback));
    }
    // Registered only when the settings are filled, so there is one handler for each fill. Without
    // the reset a later session in the same process would start with this one's values.
    orv::Session::Get().OnEnd([] { Stored().reset(); });
  }
  return *stored;
}

// A flag comes out as exactly TRUE or FALSE: a profile entry of 5 reads as TRUE.
BOOL Get(const Setting& setting, bool is_flag, LPVOID out) {
  if (out == nullptr) return FALSE;
  if (is_flag) {
    *static_cast<BOOL*>(out) = setting.value != 0 ? TRUE : FALSE;
  } else {
    *static_cast<INT*>(out) = setting.value;
  }
  return TRUE;
}

// The value in memory changes whatever `win_ini` says. Without SPIF_UPDATEINIFILE the change lasts
// until the session ends.
BOOL Set(Setting& setting, bool is_flag, UINT value, UINT win_ini) {
  setting.value = is_flag ? (value != 0 ? 1 : 0) : value;
  if ((win_ini & SPIF_UPDATEINIFILE) != 0) {
    WriteProfileString(setting.section, setting.key, std::to_string(setting.value).c_str());
  }
  if ((win_ini & SPIF_SENDWININICHANGE) != 0) {
    // Sent last, so a window that asks for the setting while handling the message already gets the
    // new value.
    SendMessage(HWND_BROADCAST, WM_WININICHANGE, 0, reinterpret_cast<LPARAM>(setting.section));
  }
  return TRUE;
}

}  // namespace

BOOL WINAPI SystemParametersInfo(UINT action, UINT uiParam, LPVOID lpvParam, UINT winIni) {
  // Runs before the action is looked at, so even an unknown action loads the settings.
  Settings& settings = Current();
  switch (action) {
    case SPI_GETSCREENSAVEACTIVE:
      return Get(settings.screen_save_active, true, lpvParam);
    case SPI_SETSCREENSAVEACTIVE:
      return Set(settings.screen_save_active, true, uiParam, winIni);
    case SPI_GETSCREENSAVETIMEOUT:
      return Get(settings.screen_save_timeout, false, lpvParam);
    case SPI_SETSCREENSAVETIMEOUT:
      return Set(settings.screen_save_timeout, false, uiParam, winIni);
    case SPI_GETLOWPOWERACTIVE:
      return Get(settings.low_power_active, true, lpvParam);
    case SPI_SETLOWPOWERACTIVE:
      return Set(settings.low_power_active, true, uiParam, winIni);
    case SPI_GETLOWPOWERTIMEOUT:
      return Get(settings.low_power_timeout, false, lpvParam);
    case SPI_SETLOWPOWERTIMEOUT:
      return Set(settings.low_power_timeout, false, uiParam, winIni);
    case SPI_GETPOWEROFFACTIVE:
      return Get(settings.power_off_active, true, lpvParam);
    case SPI_SETPOWEROFFACTIVE:
      return Set(settings.power_off_active, true, uiParam, winIni);
    case SPI_GETPOWEROFFTIMEOUT:
      return Get(settings.power_off_timeout, false, lpvParam);
    case SPI_SETPOWEROFFTIMEOUT:
      return Set(settings.power_off_timeout, false, uiParam, winIni);
    default:
      return FALSE;
  }
}
