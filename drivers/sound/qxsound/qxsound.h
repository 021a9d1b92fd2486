// QXSOUND.DRV and QXMWSND.DRV: the audio mixer device (device key sound). Every device whose sound passes the
// card's mixer is selected into it; the active one is routed and unmuted, and the volume and tone
// escapes of every client set the card's mixer.
#pragma once

#include "devmgr/qxdrv.h"
#include "drivers/sound/core/sound_clients.h"
#include "drivers/sound/core/mixer_backend.h"
#include "platform/user/user.h"

// Debugger output while the driver's trace switch is on.
void SoundTrace(const char* text);

struct SoundDriver {
  WORD talk = 0;
  HINSTANCE instance;
  bool opened = false;
  QXDEVICE* device = nullptr;
  QXNOTIFYPROC notify = nullptr;
  QXEVENT idle{};
  HWND window;
  SoundClients& clients();
  MixerBackend* mixer = nullptr;
};
SoundDriver& Sound();

// What each build of the driver brings: its mixer work over the sound device's id, its rules for
// the clients, and whether it records straight from wave input too.
MixerBackend& BuildMixer(DWORD* ownId);
const SoundRules& BuildRules();

extern "C" {
WORD SNDOPEN(QXDESC* desc, QXDEVICE* device, QXNOTIFYPROC notify);
WORD SNDUNSELECT(QXDEVICE* mixer, QXDEVICE* client);
WORD SNDACTIVATE(QXDEVICE* mixer, QXDEVICE* client);
WORD SNDCLOSE(QXDEVICE* device);
WORD SNDRECORD(QXDEVICE* device, const char* file);
WORD SNDUNACTIVATE(QXDEVICE* mixer, QXDEVICE* client);
void CALLBACK SNDTIMERHANDLINGPROC(HWND hwnd, UINT message, UINT id, DWORD time);
WORD SNDESCAPE(QXDEVICE* device, WORD code, void* in, void* out);
WORD SNDSELECT(QXDEVICE* mixer, QXDEVICE* client);
LRESULT CALLBACK SNDDUMMYWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
WORD SNDENABLE(const char* name, WORD unit, QXDESC* desc);
WORD SNDDISABLE(QXDESC* desc);
WORD SNDQUERY(char* name, WORD unit);
}
