// Auxiliary audio devices: the volume devices and private messages of the sound cards' auxiliary
// drivers. A stand-in registers each device with its capabilities and the handler of its messages.
#pragma once

#include <functional>

#include "platform/kernel/wintypes.h"

#pragma pack(push, 1)
struct AUXCAPS {
  WORD wMid;
  WORD wPid;
  WORD vDriverVersion;
  char szPname[32];
  WORD wTechnology;  // AUXCAPS_CDAUDIO or AUXCAPS_AUXIN
  DWORD dwSupport;   // AUXCAPS_VOLUME, AUXCAPS_LRVOLUME
};
#pragma pack(pop)
static_assert(sizeof(AUXCAPS) == 44);

inline constexpr WORD AUXCAPS_CDAUDIO = 1;
inline constexpr WORD AUXCAPS_AUXIN = 2;
inline constexpr DWORD AUXCAPS_VOLUME = 0x0001;
inline constexpr DWORD AUXCAPS_LRVOLUME = 0x0002;

ORV_API UINT WINAPI auxGetNumDevs();
// Copies at most `size` bytes of the capabilities; MMSYSERR_BADDEVICEID for an unknown device.
ORV_API UINT WINAPI auxGetDevCaps(UINT device, AUXCAPS* caps, UINT size);
// Volumes: the left channel in the low word, the right one in the high word.
ORV_API UINT WINAPI auxGetVolume(UINT device, DWORD* volume);
ORV_API UINT WINAPI auxSetVolume(UINT device, DWORD volume);
// A message of the device's driver: MMSYSERR_BADDEVICEID for an unknown device,
// MMSYSERR_NOTSUPPORTED when the driver takes no private messages, else the driver's answer.
ORV_API DWORD WINAPI auxOutMessage(UINT device, UINT message, DWORD param1, DWORD param2);

namespace orv::mm {

// Answers a private message (param1, param2) of an auxiliary device's driver.
using AuxMessageHandler = std::function<DWORD(UINT message, DWORD param1, DWORD param2)>;
// Called after every volume set with the new volume.
using AuxVolumeHook = std::function<void(DWORD volume)>;

struct AuxDeviceInfo {
  AUXCAPS caps{};
  DWORD volume = 0xFFFFFFFF;
  AuxMessageHandler message{};
  AuxVolumeHook volumeHook{};
};

// Adds a device for the running session after those already there (they go when the session
// ends, or with ClearAuxDevices). Answers its device number.
ORV_API UINT RegisterAuxDevice(AuxDeviceInfo info);
ORV_API void ClearAuxDevices();

}  // namespace orv::mm
