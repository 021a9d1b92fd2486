// The commands QXTV sends to the overlay device, one call each. Every call answers the device's
// MCI error (0 for done); answers go to the out arguments.
#pragma once

#include <string>

#include "platform/kernel/wintypes.h"
#include "platform/user/wintypes_user.h"

namespace qxtv::cmd {

DWORD Open(WORD talk, WORD* deviceId);
DWORD Close();
DWORD Unfreeze();
DWORD SetKeyIndex(WORD index);
DWORD SetKeyRgb(BYTE red, BYTE green, BYTE blue);
DWORD SetVideo(bool on);
DWORD LockBoard(bool lock);
DWORD InitDisplay();
DWORD SetOutputWindow(HWND window);
DWORD EnableStretch();
// The input type alone (at open), or with its parameter word (when tuning).
DWORD SetInputType(DWORD type);
DWORD SelectInput(DWORD type, WORD parameter);
DWORD GetInputType(DWORD* type);
DWORD HasTuner(DWORD* answer);
DWORD CanStretch(DWORD* answer);
DWORD GetTunerStandard(DWORD* standard);
DWORD SetTunerStandard(DWORD standard);
DWORD PutSource(int left, int top, int width, int height);
DWORD PutDestination(int width, int height);
DWORD GetAllowedDestination(RECT* rect);
DWORD GetDestination(RECT* rect);
DWORD GetKeyIndex(DWORD* index);
DWORD GetKeyColor(DWORD* rgb);
DWORD Update(HDC dc, const RECT& area);
// Sets the tuner; with wait the command completes before it answers.
DWORD SetFrequency(DWORD hertz, bool wait);
DWORD GetTunerStatus(DWORD* status);
DWORD GetAudioType(DWORD* type);
DWORD SetVolume(DWORD volume);
DWORD SetAudioChannel(DWORD channel);
// A picture value: saturation, hue, intensity, focus (bytes), filter, motion (words).
enum class Picture { kSaturation, kHue, kIntensity, kFocus, kFilter, kMotion };
DWORD SetPicture(Picture which, DWORD value);
DWORD Capture(HGLOBAL buffer);

std::string ErrorText(DWORD error);

}  // namespace qxtv::cmd
