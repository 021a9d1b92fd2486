// QXVCD.DRV: the video CD driver (device key cd_video). It plays Video CD and CD-i tracks and
// single MPEG and AVI files through the MPEG board's MCI driver, in a video window of its own.
#pragma once

#include "devmgr/qxdrv.h"
#include "devmgr/qxrecords.h"
#include "drivers/tv/qxswitch/qxswitch.h"
#include "platform/kernel/module.h"
#include "platform/user/user.h"

// The boards the driver knows, by \hardware\devices\cd_video\id.
enum : DWORD {
  VCD_BOARD_3D = 26,
  VCD_BOARD_3D_B = 538,
  VCD_BOARD_VIEW = 1299,
  VCD_BOARD_KITE = 0xA004,
  VCD_BOARD_PLAYER = 0xA005,
  VCD_BOARD_ALDER = 0xA006,
  VCD_BOARD_BIRCH = 0xA007,
};

// The board vendor's picture library (board 0xA004).
using AVVOIDPROC = WORD(WINAPI*)();
using AVSETPROC = WORD(WINAPI*)(WORD value);
using AVGETPROC = WORD(WINAPI*)(WORD index);
struct AvwinEntries {
  AVVOIDPROC initialize = nullptr;
  AVVOIDPROC exit = nullptr;
  AVSETPROC setBrightness = nullptr;
  AVSETPROC setContrast = nullptr;
  AVSETPROC setSaturation = nullptr;
  AVSETPROC setHue = nullptr;
  AVGETPROC getColor = nullptr;
};

// What the disc scan keeps between its calls.
struct VcdScan {
  char driveLetter = 0;  // 0 without a CD-ROM drive
  DWORD discTracks = 0;
  DWORD discLength = 0;  // frames
  WORD discType = 0;     // VEXA_ORV_VIDEOTYPE_VIDEOCD or _CDI
  DWORD runningTrack = 0;
  DWORD previousEnd = 0;
  bool started = false;  // a scan first found a track
};

// The switch library's entries while it is loaded (the board shared with the TV driver).
struct VcdSwitch {
  HINSTANCE library;
  SWITCHOPENPROC open = nullptr;
  SWITCHCLOSEPROC close = nullptr;
  SWITCHTOPROC switchTo = nullptr;
};

// What the library keeps: one device per loaded library.
struct VcdDriver {
  HINSTANCE instance;
  bool enabled = false;
  DWORD hardwareId = 0;
  WORD seekFrames = 300;
  WORD seekPlayMsec = 50;
  WORD talk = 0;
  WORD windowsVersion = 0;  // major in the high byte
  HINSTANCE avwin;
  AvwinEntries av;

  // The player.
  QXTRCKLST* list = nullptr;
  int currentIndex = -1;
  int requestedIndex = -1;
  QXTRACK* currentTrack = nullptr;
  WORD currentVideoType = 0;
  QXVCDDEVICE* device = nullptr;
  HWND notifyWindow;
  WORD failureSeen = 0;
  WORD stepWidth = 1;
  bool singleStep = false;
  // The fast search: the frame it stands on and its frames per tick, + or - the seek frames.
  bool fastSearch = false;
  DWORD fastFrame = 0;
  int fastStep = 0;

  VcdScan scan;
  VcdSwitch board;
};
VcdDriver& Vcd();

// "Video CD: <function>: <text>" to the debugger while the trace switch is on.
void VcdTrace(const char* function, const char* text);

// Video types of the player: those of the track records, and a Video CD track read as a file.
inline constexpr WORD VCD_VIDEOTYPE_VIDEOCD_FILE = 5;

// The order of play of a track list: the index to play next or before, -1 for none.
namespace qxvcd {
int NextTrack(VcdDriver& vcd, int requested);
int PreviousTrack(VcdDriver& vcd, int requested);

// The board shared with the TV driver through the switch library (board 1299): loaded at open,
// asked for the board before every operation, released at close.
void LoadSwitch();
void UnloadSwitch();
void Register();
}  // namespace qxvcd

extern "C" {
WORD DEVOPEN(QXDESC* desc, QXDEVICE* device, QXNOTIFYPROC notify);
WORD DEVCLOSE(QXDEVICE* device);
WORD DEVESCAPE(QXDEVICE* device, WORD code, void* in, void* out);
WORD DEVPLAY(QXDEVICE* device, QXTRCKLST* list);
WORD DEVSCANFIRST(QXDEVICE* device, void* record);
WORD DEVSCANNEXT(QXDEVICE* device, void* record);
WORD DEVSETVIDEORECT(QXDEVICE* device, QXVIDEORECT* rect);
WORD DEVQUERYVIDEOPARMS(QXDEVICE* device, QXVIDEOPARMS* parms);
WORD DEVRECORD(QXDEVICE* device, const char* file);
WORD DEVMAKETRACK(QXDEVICE* device, const char* file, QXTRACK* track);
void CALLBACK INCREMENTORHANDLINGPROC(HWND hwnd, UINT message, UINT id, DWORD time);
LRESULT CALLBACK MAINWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void CALLBACK TIMERHANDLINGPROC(HWND hwnd, UINT message, UINT id, DWORD time);
LRESULT CALLBACK NOTIFYWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
WORD DEVSAVESTATUS(void* block, WORD mode);
WORD DEVRESTORESTATUS(void* block);
WORD QXENABLE(const char* name, WORD unit, QXDESC* desc);
WORD QXDISABLE(QXDESC* desc);
WORD QXQUERY(char* name, WORD unit);
}
