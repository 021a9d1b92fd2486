// QXTV's library-wide state and the calls between its parts. One TV device serves the system:
// every client (the TV device object, the teletext module) shares the window, the overlay device
// and the tables kept here; each entry point makes its caller the current client.
#pragma once

#include <string>
#include <vector>

#include "devmgr/qxdrv.h"
#include "drivers/tv/qxswitch/qxswitch.h"
#include "drivers/tv/qxtv_dm/qxtv_dm.h"
#include "platform/kernel/wintypes.h"
#include "platform/user/wintypes_user.h"

namespace qxtv {

// Supported boards.
enum : DWORD { kBoardShared = 0x8513, kBoardOverlay = 0xA000, kBoardOverlay95 = 0xA010 };

inline constexpr WORD kDevClassTv = QXDEV_TV_ANALOG;
inline constexpr char kCaption[] = "Orvanta-Manager";

// Input types of the overlay device.
enum : DWORD { kInputComposite = 1, kInputSvhs = 2, kInputInternal = 3, kInputTuner = 4 };
// Audio channels and the tuner's audio types.
enum : DWORD { kChannelA = 0, kChannelB = 16, kChannelStereo = 32, kChannelMono = 48 };
enum : DWORD { kAudioStereo = 0, kAudioTwoChannel = 1, kAudioMono = 2 };

// One band of the channel table.
struct FreqBand {
  char firstLetter;
  char lastLetter;
  WORD firstChannel;
  WORD lastChannel;
  DWORD start;      // Hz
  DWORD end;        // Hz
  DWORD startRead;  // kHz, as read
  DWORD step;       // Hz
};

// The teletext chip interface, bound by name when it is installed.
using TTIINITPROC = WORD (*)();
using TTIGETVPSPROC = WORD (*)(BYTE* buffer);
using TTICLOSEPROC = WORD (*)();

struct TvState {
  HINSTANCE instance;
  WORD talk = 0;
  DWORD hardware = 0;
  bool board = false;

  int enableCount = 0;
  // The open clients' records, in the order they opened; current is one of them or null.
  std::vector<QXDEVICE*> clients;
  QXDEVICE* current = nullptr;

  HWND window;
  bool classRegistered = false;
  WORD deviceId = 0;  // the overlay device, 0 while it is not open

  HINSTANCE switchLibrary;
  SWITCHOPENPROC switchOpen = nullptr;
  SWITCHCLOSEPROC switchClose = nullptr;
  SWITCHTOPROC switchTo = nullptr;

  HINSTANCE chipLibrary;
  TTIINITPROC ttiInit = nullptr;
  TTIGETVPSPROC ttiGetVps = nullptr;
  TTICLOSEPROC ttiClose = nullptr;
  WORD chipPending = 0;  // nonzero: TTI_Init still to be called before a VPS read
  int chipOpens = 0;     // this driver's opens of the chip interface

  HINSTANCE demoLibrary;
  TVDEMOPAINTPROC demoPaint = nullptr;
  TVDEMOCOUNTPROC demoCount = nullptr;

  // Channel table and search.
  std::vector<FreqBand> bands;
  bool tableBuilt = false;
  int bandIndex = -1;
  DWORD scanFrequency = 0;
  WORD unnamedCount = 0;
  WORD dummyCount = 0;
  bool svhsDone = false;
  bool compositeDone = false;
  bool internalDone = false;
  WORD afcQuality = 1;

  // Escape values.
  DWORD volume = 25;
  WORD stereo = 0;
  BYTE saturation = 128;
  BYTE hue = 128;
  BYTE intensity = 139;
  BYTE focus = 140;
  WORD filter = 3;
  WORD motion = 1;
  DWORD audioType = 0xFFFFFFFF;  // the last one the watch saw
  DWORD twoChannel = kChannelA;  // the channel chosen for two-channel sound

  QXTVSTATION lastStation{};
  DWORD lastInput = 0;
  UINT timer = 0;

  // Overlay device.
  DWORD keyColor = 0xF7FF00FF;
  WORD keyIndex = 247;
  bool keyColorWritten = false;
  DWORD writtenKeyColor = 0;
  bool tuner = false;
  WORD standard = 0;
  bool paintSuspended = false;
  bool destroyExpected = false;
  RECT centred{};
};

TvState& State();

// Traces: "\tTV: FUNCTION: TEXT\n" while the talk switch is set.
void Trace(const char* function, const std::string& text);
// A failure the user must see: a message box while talk is 1, else the device log.
void ReportFailure(const std::string& text);
WORD ReadConfigWord(const char* path, WORD fallback);
DWORD ReadConfigDword(const char* path, DWORD fallback);

// The client records (tv_clients.cpp).
bool IsClient(const QXDEVICE* device);
void MakeCurrent(QXDEVICE* device);
// Every entry but DEVOPEN: QX_ERROR_ILLEGALPARAM unless the record is an open client's; else it
// becomes current, the shared board is taken and the answer is QX_OK.
WORD EnterDevice(QXDEVICE* device);

// The window (tv_window.cpp).
HWND WinOpen(QXDEVICE* device, HINSTANCE instance);
void WinClose(QXDEVICE* device);
WORD WinMove(QXDEVICE* device, const QXVIDEORECT* rect);
void WinHide(QXDEVICE* device, BOOL hide);
LRESULT CALLBACK MAINWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The overlay device (tv_overlay.cpp).
WORD mciOpen(QXDEVICE* device, HWND window);
WORD mciClose();
WORD mciSetVideoOn();
WORD mciSetVideoOff();
WORD mciLockHardware(bool lock);
void mciPaint(HDC dc, const RECT& area);
// false when the device refused the new size for good and the window is to go.
bool mciUpdateSize(WINDOWPOS* position);

// The channel table (tv_tuning.cpp).
bool InitChannelTable();
void FreeChannelTable();
void SetEscapeDefaults();

// The audio watch (tv_escape.cpp).
void StartTVTimer();
void StopTVTimer();
void CALLBACK TV_TIMERHANDLINGPROC(HWND window, UINT message, UINT id, DWORD time);

// The switch library (tv_switch.cpp).
WORD LoadSwitchDLL();
void UnloadSwitchDLL();
WORD Register();
WORD DEVSAVESTATUS(void* block, WORD mode);
WORD DEVRESTORESTATUS(void* block);

// The teletext chip interface (tv_chip.cpp).
void LoadChipInterface();
void FreeChipInterface();
// TTI_Init: 0, 101 and 105 count as one open of this driver; any other answer stays pending.
void ChipInit(const char* function);
// Closes every open this driver counted.
void ChipClose();
bool ChipLoaded();

// The entries (tv_driver.cpp, tv_window.cpp, tv_tuning.cpp, tv_escape.cpp).
WORD QXQUERY(char* name, WORD unit);
WORD QXENABLE(const char* name, WORD unit, QXDESC* desc);
WORD QXDISABLE(QXDESC* desc);
WORD DEVOPEN(QXDESC* desc, QXDEVICE* device, QXNOTIFYPROC notify);
WORD DEVCLOSE(QXDEVICE* device);
WORD DEVQUERYVIDEOPARMS(QXDEVICE* device, QXVIDEOPARMS* parms);
WORD DEVSETVIDEORECT(QXDEVICE* device, QXVIDEORECT* rect);
WORD DEVTUNE(QXDEVICE* device, QXSTATION* station);
WORD DEVSCANFIRST(QXDEVICE* device, void* station);
WORD DEVSCANNEXT(QXDEVICE* device, void* station);
WORD DEVESCAPE(QXDEVICE* device, WORD code, void* in, void* out);
WORD DEVRECORD(QXDEVICE* device, const char* name);

}  // namespace qxtv
