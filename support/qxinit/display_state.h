// What the display library holds between DEVINITIALIZE and DEVTERMINATE, and the steps that the
// library's files share.
#pragma once

#include <array>
#include <string>

#include "platform/kernel/wintypes.h"
#include "support/qxlog/qxlog.h"

namespace qxinit {

// Card ids in \hardware\devices\graphic\id.
enum : DWORD {
  kWrongCard = 0,
  kOrvanta3D = 26,
  kOrvanta3DSI = 538,
  kOrvantaView = 1299,
  kVideoHaloLive = 40960,
};

// TV-out switch values in \hardware\devices\common\tvout.
enum : WORD {
  kNoTvOut = 0,
  kPalTvOut = 1,
  kNtscTvOut = 2,
  kSwitch768x576 = 3,
  kSwitch768x576TvOut = 4,
};

// The GXR entry: (0, function, value, record) -> result.
using GxrProc = LONG(WINAPI*)(WORD, WORD, DWORD, LPVOID);
// The board access library's entry: (function, 0, argument) -> 0 on success.
using DevCallProc = LONG(WINAPI*)(WORD, WORD, DWORD_PTR);

inline constexpr std::size_t kTier1InfoSize = 348;

struct DisplayState {
  bool initialised = false;
  WORD talk = 0;
  bool log_active = false;
  HINSTANCE log_library;
  LOGERRORPROC log_error = nullptr;
  LOGERRORPROC log_warning = nullptr;
  LOGQUERYPROC log_query_errors = nullptr;
  DWORD card_id = kWrongCard;
  WORD tv_switch = kNoTvOut;
  bool overscan = false;
  bool ntsc704 = false;
  WORD tackboard = 0;
  bool tackboard_closed = false;
  int saved_width = 0;
  int saved_height = 0;
  bool tv_on = false;
  bool frozen = false;
  bool desktop_changed = false;
  bool timing_switched = false;
  bool power_off_switched = false;
  bool low_power_switched = false;
  HINSTANCE gxr_dll;
  HINSTANCE gxr_interface;
  HINSTANCE tier1;
  GxrProc gxr_entry = nullptr;
  int gxr_open_count = 0;
  DevCallProc dev_call = nullptr;
  std::array<BYTE, kTier1InfoSize> tier1_info{};
  HWND deskfit;
  HINSTANCE log_viewer;
};

DisplayState& State();

// Debugger output, from trace level `level` on; every line begins with "[qxinit.dll] - ".
void Trace(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Messages for the user, through the log library while the log is active.
void Warn(const std::string& text);
void Error(const std::string& text);
void LoadLogLibrary();
void FreeLogLibrary();
void StartLogViewerIfDue();

// Configuration items; false when the item cannot be read.
bool ReadWord(const char* path, WORD& value);
bool ReadDword(const char* path, DWORD& value);
bool WriteWord(const char* path, WORD value);

void PowerSavingOff();
void PowerSavingOn();

// "C:\WINDOWS\<relative>"; empty when the Windows directory is unknown.
std::string BelowWindows(const char* relative);

// The GXR interface (gxr_link.cpp).
bool LoadGxrDll();
void UnloadGxrDll();
LONG GxrOpen();
void GxrClose();
bool GxrIsOpen();
LONG Gxr(WORD function, DWORD value, LPVOID record = nullptr);
bool GxrSupports(WORD function);

// The board access library and the screen driver (tier1_path.cpp).
WORD Tier1Path();
// Reads the overscan and NTSC-704 choices.
void ReadTvOutOptions();
bool Tier1TvOff();
void UnloadTier1();
void SwitchVideoTiming(bool on);

// The desktop-size program and the desktop tool (desktop.cpp).
void SaveDesktopSize();
bool ChangeDesktopSize();
bool FindOrStartDeskfit();
void SendDesktopSize();
void RestoreDesktopSize();
// At termination: restores when this library changed the size.
void RestoreChangedDesktopSize();
void CloseDeskfit();
void CloseTackboard();
void TellTackboardDisplayChanged();
void RestartTackboardIfDue();

}  // namespace qxinit
