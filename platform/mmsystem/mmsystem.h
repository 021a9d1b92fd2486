// The multimedia calls the system uses, over the session's stand-ins.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/kernel/wintypes.h"
#include "platform/mmsystem/mci.h"
#include "platform/mmsystem/mmio.h"
#include "platform/mmsystem/mmtimer.h"
#include "platform/mmsystem/wave_out.h"
#include "platform/mmsystem/wave_types.h"

// sndPlaySound flags.
inline constexpr UINT SND_SYNC = 0x0000;
inline constexpr UINT SND_ASYNC = 0x0001;
inline constexpr UINT SND_NODEFAULT = 0x0002;
inline constexpr UINT SND_MEMORY = 0x0004;
inline constexpr UINT SND_LOOP = 0x0008;
inline constexpr UINT SND_NOSTOP = 0x0010;

// Plays a sound: a key of WIN.INI's [sounds] section or a wave file found like OpenFile finds
// files; when neither is there, the default sound unless SND_NODEFAULT. Null stops what plays;
// SND_LOOP with SND_ASYNC plays until stopped or replaced; SND_NOSTOP leaves a playing sound be
// and answers FALSE. FALSE too when there is no wave to play.
ORV_API BOOL WINAPI sndPlaySound(LPCSTR sound, UINT flags);

// Mixer devices.
inline constexpr UINT MAXPNAMELEN = 32;
inline constexpr UINT MMSYSERR_NOERROR = 0;
inline constexpr UINT MMSYSERR_ERROR = 1;
inline constexpr UINT MMSYSERR_BADDEVICEID = 2;
inline constexpr UINT MMSYSERR_ALLOCATED = 4;
inline constexpr UINT MMSYSERR_INVALHANDLE = 5;
inline constexpr UINT MMSYSERR_NODRIVER = 6;
inline constexpr UINT MMSYSERR_NOMEM = 7;
inline constexpr UINT MMSYSERR_NOTSUPPORTED = 8;
inline constexpr UINT MMSYSERR_INVALFLAG = 10;
inline constexpr UINT MMSYSERR_INVALPARAM = 11;

#pragma pack(push, 1)
struct MIXERCAPS {
  WORD wMid;
  WORD wPid;
  WORD vDriverVersion;
  char szPname[MAXPNAMELEN];
  DWORD fdwSupport;
  DWORD cDestinations;
};
#pragma pack(pop)
static_assert(sizeof(MIXERCAPS) == 46);

ORV_API UINT WINAPI mixerGetNumDevs();
ORV_API UINT WINAPI mixerGetDevCaps(UINT device, MIXERCAPS* caps, UINT size);

namespace orv::mm {

// The mixer devices the session's sound hardware offers, by name, in order.
ORV_API void SetMixerDevices(std::vector<std::string> names);

// What sndPlaySound was asked to play, for tests: the name given and the DOS path of the file it
// played (empty when it played nothing).
struct PlayedSound {
  std::string name;
  std::string file;
  UINT flags = 0;
};
ORV_API std::vector<PlayedSound> PlayedSounds();
ORV_API void ClearPlayedSounds();
// The record of the sound that still plays (a looping one until it is stopped or replaced).
ORV_API std::optional<PlayedSound> PlayingSound();

}  // namespace orv::mm
