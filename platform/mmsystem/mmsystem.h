// The multimedia calls the system uses, over the session's stand-ins.
#pragma once

#include <string>
#include <vector>

#include "platform/kernel/wintypes.h"

// sndPlaySound flags.
inline constexpr UINT SND_SYNC = 0x0000;
inline constexpr UINT SND_ASYNC = 0x0001;
inline constexpr UINT SND_NODEFAULT = 0x0002;
inline constexpr UINT SND_MEMORY = 0x0004;
inline constexpr UINT SND_LOOP = 0x0008;
inline constexpr UINT SND_NOSTOP = 0x0010;

// Plays a sound: a key of WIN.INI's [sounds] section or a wave file found like OpenFile finds
// files; when neither is there, the default sound unless SND_NODEFAULT. Null stops what plays.
ORV_API BOOL WINAPI sndPlaySound(LPCSTR sound, UINT flags);

namespace orv::mm {

// What sndPlaySound was asked to play, for tests: the name given and the DOS path of the file it
// played (empty when it played nothing).
struct PlayedSound {
  std::string name;
  std::string file;
  UINT flags = 0;
};
ORV_API std::vector<PlayedSound> PlayedSounds();
ORV_API void ClearPlayedSounds();

}  // namespace orv::mm
