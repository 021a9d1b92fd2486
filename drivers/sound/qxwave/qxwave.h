// QXWAVE.DRV: the wave player (device key wave). It makes track records of PCM wave files and
// plays the first track of a list through the MCI waveaudio device, reporting the position every
// second and the end of play; stop, pause, resume and a fast search of five-second steps.
#pragma once

#include "devmgr/qxdrv.h"
#include "platform/mmsystem/mmsystem.h"
#include "platform/user/user.h"

// The driver's state: one open device at a time.
struct WaveDriver {
  WORD talk = 0;
  HINSTANCE instance;
  bool opened = false;
  QXDEVICE* device = nullptr;
  QXNOTIFYPROC notify = nullptr;
  QXSTATEEVENT endEvent{};
  QXPOSITIONEVENT positionEvent{};
  QXWAVEFORMAT format{};  // of the playing track
  MCIDEVICEID mciDevice = 0;
  DWORD lengthSamples = 0;
  HWND window;
  UINT positionTimer = 0;
  UINT searchTimer = 0;
};
WaveDriver& Wave();

// Debugger output while the trace switch is on.
void WaveTrace(const char* text);

extern "C" {
WORD WAVEMAKETRACK(QXDEVICE* device, const char* file, QXTRACK* track);
LRESULT CALLBACK WAVDUMMYWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
WORD WAVEDEVPLAY(QXDEVICE* device, QXTRCKLST* list);
WORD WAVEESCAPE(QXDEVICE* device, WORD code, void* in, void* out);
void CALLBACK WAVETIMERHANDLINGPROC(HWND hwnd, UINT message, UINT id, DWORD time);
WORD WAVEOPEN(QXDESC* desc, QXDEVICE* device, QXNOTIFYPROC notify);
WORD WAVECLOSE(QXDEVICE* device);
void CALLBACK WAVEFORWARDHANDLINGPROC(HWND hwnd, UINT message, UINT id, DWORD time);
void CALLBACK WAVEBACKWARDHANDLINGPROC(HWND hwnd, UINT message, UINT id, DWORD time);
WORD WAVEENABLE(const char* name, WORD unit, QXDESC* desc);
WORD WAVEDISABLE(QXDESC* desc);
WORD WAVEQUERY(char* name, WORD unit);
}

// Play control shared by the escapes, the timers and the end of play.
namespace qxwave {
// Kills the position timer, stops and closes the MCI device: the close's result.
MCIERROR StopWave();
// The position timer, started again.
bool RestartPositionTimer();
void KillSearchTimer();
// Fills the position with track 1 and the time `samples` make in the playing format.
void SetPosition(DWORD samples);
// The end of play: code 1 with the end word set.
void SendEnd();
DWORD McIPosition();
MCIERROR PlayFrom(DWORD from);
}  // namespace qxwave
