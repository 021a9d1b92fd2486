// The remote-control port: the infrared receiver's key bytes, handed from a service thread to the
// one listener (the serial handler or the virtual device), as the receiver's interrupt would.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/kernel/wintypes.h"

namespace orv::ports {

// The remote's keys; each press sends its byte, a release sends 0x00.
enum class RemoteKey {
  kVolumeUp, kVolumeDown, kProgrammeUp, kProgrammeDown, kUp, kDown, kLeft, kRight, kPower, kMute, kOk,
};
inline constexpr BYTE kRemoteRelease = 0x00;
ORV_API BYTE RemoteKeyByte(RemoteKey key);

// Called on the service thread, without the session lock: interrupt-safe calls only.
using RemoteListener = std::function<void(BYTE)>;

// Makes `listener` the one that receives the bytes, in place of any before it (the log says
// "take over" then); `who` names it in the log.
ORV_API void ListenToRemote(const std::string& who, RemoteListener listener);
// Stops `who` listening; nothing happens when another listens now.
ORV_API void StopListeningToRemote(const std::string& who);
// Who listens now; empty for nobody.
ORV_API std::string RemoteListenerName();

// The port's log: its listeners coming and going, and what the handlers on it add.
ORV_API void LogRemote(const std::string& line);
ORV_API std::vector<std::string> RemotePortLog();
ORV_API void ClearRemotePortLog();

}  // namespace orv::ports

// The receiver sends a byte: returns once the listener (if any) has had it.
ORV_API void RemoteByte(BYTE byte);
ORV_API void PressRemoteKey(orv::ports::RemoteKey key);
ORV_API void ReleaseRemoteKey();
