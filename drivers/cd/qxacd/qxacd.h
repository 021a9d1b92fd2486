// QXACD's shared state: the audio CD driver (device key cd_audio). It lists the disc's tracks,
// plays from a track to the end of the disc, steps, pauses, searches fast with audible snippets
// and reports the position every second, all through the MCI CD audio device.
#pragma once

#include <string>

#include "devmgr/qxdrv.h"
#include "platform/kernel/wintypes.h"
#include "platform/mmsystem/mci.h"
#include "platform/user/wintypes_user.h"

namespace qxacd {

struct State {
  HINSTANCE instance{};
  bool opened = false;
  MCIDEVICEID mci = 0;
  HWND window{};
  QXDEVICE* device = nullptr;
  QXNOTIFYPROC notify = nullptr;
  QXSTATEEVENT endEvent{};
  QXPOSITIONEVENT positionEvent{};
  UINT positionTimer = 0;
  UINT searchTimer = 0;
  WORD seekplay = 10;  // tenths of a second; 0: silent seeks
  WORD seekskip = 50;
  DWORD discId = 0;
  bool haveDiscId = false;
  int nextTrack = 1;  // 1: scan first not yet called
  WORD talk = 0;
};

State& TheState();

// Trace lines under "Audio CD", while the talk switch is on.
void Trace(const std::string& text);

// ---- MCI (play.cpp)
// A command to the open device; a failure goes to the trace with its text.
MCIERROR Command(UINT message, DWORD flags, void* parms);
MCIERROR SetTimeFormat(DWORD format);
// A status item (of `track` when nonzero); 0 and the error in `error` when it fails.
DWORD Status(DWORD item, DWORD track = 0, MCIERROR* error = nullptr);
// The device's mode, MCI_MODE_*; 0 when it cannot be asked.
DWORD Mode();

// ---- play (play.cpp)
// From the track to the end of the disc with the end reported to the window, the position timer
// restarted; 0 or 2.
WORD PlayFromTrack(int track);
void StopTimers();
// Stops the device and stands at the start of its current track.
MCIERROR StopPlay();
void SendEnd();
WORD Escape(WORD code, const void* in);

void CALLBACK TIMERHANDLINGPROC(HWND, UINT, UINT, DWORD);
void CALLBACK FORWARDHANDLINGPROC(HWND, UINT, UINT, DWORD);
void CALLBACK BACKWARDHANDLINGPROC(HWND, UINT, UINT, DWORD);
LRESULT CALLBACK ACDDUMMYWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// ---- tracks (tracks.cpp)
// The track name: stored in cdplayer.ini under the disc id, else the formatted length.
void TrackName(int track, BYTE hours, BYTE minutes, BYTE seconds, char* name, int size);
WORD WINAPI ACDDEVSCANFIRST(QXDEVICE* device, QXTRACK* track);
WORD WINAPI ACDDEVSCANNEXT(QXDEVICE* device, QXTRACK* track);

}  // namespace qxacd
