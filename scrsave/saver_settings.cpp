// Reading and writing the saver's settings.
#include "scrsave/saver_settings.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/gdi/gdi.h"
#include "platform/kernel/module.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/version.h"
#include "platform/registry/winreg.h"
#include "scrsave/monitors.h"

namespace {

// Brings the saver's settings in from three places: CONTROL.INI and the text file through
// ReadSaverSettings, the Windows 95 registry, and a configuration library found through another
// INI file. The registry values are first collected in a structure where anything missing stays 0,
// then ApplyWin95PowerSettings lays them over the settings already read, so it has to run after
// ReadSaverSettings. Write is the one way back into CONTROL.INI.
constexpr const char* kControlIni = "control.ini";
constexpr const char* kSection = "ScreenSaver.Somnola";

UINT ReadInt(LPCSTR key, int fallback) { return GetPrivateProfileInt(kSection, key, fallback, kControlIni); }

// A registry value read as text and taken as a decimal number; false when missing.
bool ReadNumber(HKEY root, LPCSTR path, LPCSTR name, DWORD& number) {
  HKEY key = 0;
  if (RegOpenKey(root, path, &key) != ERROR_SUCCESS) return false;
  char text[128] = "";
  // One byte less than the buffer, which starts zeroed, so text stored without an end mark is
  // still terminated.
  DWORD size = sizeof text - 1;
  DWORD type = 0;
  const LONG result = RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
  RegCloseKey(key);
  if (result != ERROR_SUCCESS) return false;
  // A binary DWORD is copied as it is; other types are parsed as decimal text, so "900" gives 900.
  // On failure the caller's number is not touched and keeps its default.
  if (type == REG_DWORD && size == 4) {
    std::memcpy(&number, text, 4);
  } else {
    text[sizeof text - 1] = '\0';
    number = static_cast<DWORD>(std::strtoul(text, nullptr, 10));
  }
  return true;
}

bool ReadText(HKEY root, LPCSTR path, LPCSTR name, char (&text)[128]) {
  HKEY key = 0;
  if (RegOpenKey(root, path, &key) != ERROR_SUCCESS) return false;
  DWORD size = sizeof text - 1;
  DWORD type = 0;
  const LONG result = RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
  RegCloseKey(key);
  text[sizeof text - 1] = '\0';
  // Ends the text at the size the registry reported. The check matters because a value too long
  // for the buffer can report a larger size.
  if (size < sizeof text) text[size] = '\0';
  // An empty value counts as missing, so callers never build a key path from it.
  return result == ERROR_SUCCESS && text[0] != '\0';
}

}  // namespace

void SaverSettings::ReadSaverSettings() {
  escape = DriverHasMonitorEscape();
  fast_save = ReadInt("FastSave", 0);
  vesa_mode = ReadInt("VesaMode", 1);
  // One number holds both flags: 1 is monitor 1, 2 is monitor 2, 3 is both.
  const UINT resume = ReadInt("ResumeAfterPOWERDOWN", 0);
  resume1 = (resume & 1) != 0;
  resume2 = (resume & 2) != 0;
  standby_minutes = ReadInt("StandByTime", 2);
  suspend_minutes = ReadInt("SuspendTime", 50);
  vesa_monitors = ReadInt("VESAMonitors", 0);
  // Its result can be ignored, because a failed load leaves the texts already held in place.
  texts.LoadSaverTexts();
}

void SaverSettings::Write(LPCSTR key, UINT value) {
  // The largest 32-bit value, 4294967295, takes ten digits and the end mark, so 16 bytes are
  // enough.
  char text[16];
  std::snprintf(text, sizeof text, "%u", value);
  WritePrivateProfileString(kSection, key, text, kControlIni);
}

bool IsWindows95() {
  const DWORD version = GetVersion();
  // The low byte is the major version, the next one the minor. 4.0 passes by its major and 3.95,
  // as 16-bit programs see Windows 95, by its minor; 3.11 fails both.
  return LOBYTE(LOWORD(version)) > 3 || HIBYTE(LOWORD(version)) >= 95;
}

Win95PowerSettings ReadWin95PowerSettings() {
  Win95PowerSettings power;
  char config[128] = "";
  // A chain of lookups: the current configuration names the monitor's key, that key's Driver value
  // names the class key, and the class key holds DPMS. A break before the class key returns all
  // zeros, so the user's timeouts are not read either.
  if (!ReadText(HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\control\\IDConfigDB", "CurrentConfig", config))
    return power;
  char path[300];
  std::snprintf(path, sizeof path, "Enum\\Monitor\\Default_Monitor\\%s", config);
  char driver[128] = "";
  if (!ReadText(HKEY_LOCAL_MACHINE, path, "Driver", driver)) return power;
  std::snprintf(path, sizeof path, "System\\CurrentControlSet\\Services\\Class\\%s", driver);
  ReadNumber(HKEY_LOCAL_MACHINE, path, "DPMS", power.dpms);
  const char* desktop = "Control Panel\\Desktop";
  ReadNumber(HKEY_CURRENT_USER, desktop, "ScreenSaveLowPowerActive", power.low_power_active);
  ReadNumber(HKEY_CURRENT_USER, desktop, "ScreenSavePowerOffActive", power.power_off_active);
  ReadNumber(HKEY_CURRENT_USER, desktop, "ScreenSaveLowPowerTimeout", power.low_power_timeout);
  ReadNumber(HKEY_CURRENT_USER, desktop, "ScreenSavePowerOffTimeout", power.power_off_timeout);
  return power;
}

void ApplyWin95PowerSettings(SaverSettings& settings, const Win95PowerSettings& power, bool two_monitors) {
  // The registry describes one monitor, so with two the bits from CONTROL.INI stay. Otherwise the
  // low byte replaces them in memory, and a missing DPMS value gives 0, meaning no power saving.
  if (!two_monitors) settings.vesa_monitors = LOBYTE(LOWORD(power.dpms));
  if (power.low_power_active != 0) {
    // The registry counts in seconds and the division drops the rest: 150 becomes 2 minutes. The
    // range checks of the dialog do not apply here.
    settings.standby_minutes = static_cast<UINT>(power.low_power_timeout / 60);
    SaverSettings::Write("StandByTime", settings.standby_minutes);
  }
  if (power.power_off_active != 0) {
    settings.suspend_minutes = static_cast<UINT>(power.power_off_timeout / 60);
    SaverSettings::Write("SuspendTime", settings.suspend_minutes);
  }
}

void StoreLibraryPath(LPCSTR cfgPath, LPSTR out, int size) {
  if (size <= 0) return;
  std::string path = cfgPath != nullptr ? cfgPath : "";
  const std::size_t name = path.find_last_of("\\/:");
  // Searching from behind the last separator keeps dots in directory names: C:\A.B\CFG.INI becomes
  // C:\A.B\CFG.DLL. The first dot of the name counts, so CFG.OLD.INI becomes CFG.DLL, and a name
  // without a dot just gains the extension.
  const std::size_t dot = path.find('.', name == std::string::npos ? 0 : name + 1);
  if (dot != std::string::npos) path.erase(dot);
  path += ".DLL";
  std::snprintf(out, static_cast<std::size_t>(size), "%s", path.c_str());
}

WORD ReadFullScreenStatus() {
  char cfg_path[260] = "";
  GetPrivateProfileString("Misc", "CfgPath", "bla", cfg_path, sizeof cfg_path, "orvcfg.ini");
  // The default text doubles as the mark for a missing key.
  if (std::strcmp(cfg_path, "bla") == 0) return 0;
  // Ten bytes more than the source path, leaving room for an added ".DLL".
  char library_path[270];
  StoreLibraryPath(cfg_path, library_path, sizeof library_path);
  HINSTANCE library = LoadLibrary(library_path);
  // LoadLibrary reports failure as a value below 32; there is then nothing to free.
  if (library.value() < 32) return 0;
  using ReadItem = WORD(WINAPI*)(LPCSTR, WORD, LPVOID, WORD);
  auto read = reinterpret_cast<ReadItem>(GetProcAddress(library, "ConfigReadItem"));
  WORD status = 0;
  constexpr WORD kWordItem = 2;  // the store's WORD type
  // A nonzero answer is a failure, and status is reset in case the call had already written to it.
  // The library must stay loaded until the call is done.
  if (read != nullptr && read("\\software\\status\\fullscreen", kWordItem, &status, sizeof status) != 0) status = 0;
  FreeLibrary(library);
  return status;
}
