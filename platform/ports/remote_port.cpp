/*
 * Keeps at most one listener for the remote's bytes, along with a log of listeners coming and
 * going. Registration and log share g_mutex, while RemoteByte takes a copy of the listener under
 * that lock and calls it after letting go. The first registration or log line in a session hooks
 * the session's end, which clears both.
 */
#include "platform/ports/remote_port.h"

#include <memory>
#include <mutex>
#include <thread>

#include "platform/kernel/session.h"

namespace orv::ports {

namespace {

struct Listening {
  std::string who;
  // Shared so that a delivery in progress keeps its listener when another takes over.
  std::shared_ptr<const RemoteListener> listener;
};

std::mutex g_mutex;
Listening g_current;
std::vector<std::string> g_log;
bool g_hooked = false;

// The caller holds g_mutex. With no session running nothing is hooked, and the next call tries
// again.
void HookSessionEndLocked() {
  if (g_hooked || !Session::Running()) return;
  // The receiver's wiring goes with the session.
  Session::Get().OnEnd([] {
    std::lock_guard lock(g_mutex);
    g_current = {};
    g_log.clear();
    g_hooked = false;
  });
  g_hooked = true;
}

}  // namespace

BYTE RemoteKeyByte(RemoteKey key) {
  switch (key) {
    case RemoteKey::kVolumeUp: return 4;
    case RemoteKey::kVolumeDown: return 5;
    case RemoteKey::kProgrammeUp: return 6;
    case RemoteKey::kProgrammeDown: return 7;
    case RemoteKey::kUp: return 8;
    case RemoteKey::kDown: return 9;
    case RemoteKey::kLeft: return 10;
    case RemoteKey::kRight: return 11;
    case RemoteKey::kPower: return 12;
    case RemoteKey::kMute: return 13;
    case RemoteKey::kOk: return 16;
  }
  // Reached just by a value outside the enum, which is then sent as a release.
  return kRemoteRelease;
}

void ListenToRemote(const std::string& who, RemoteListener listener) {
  std::lock_guard lock(g_mutex);
  HookSessionEndLocked();
  // The same name registering again is also logged as a take-over, from itself.
  if (g_current.listener) g_log.push_back("take over " + who + " from " + g_current.who);
  g_log.push_back("listen " + who);
  g_current = {who, std::make_shared<const RemoteListener>(std::move(listener))};
}

void StopListeningToRemote(const std::string& who) {
  std::lock_guard lock(g_mutex);
  // Without the name test, an old listener's cleanup would silence its successor.
  if (!g_current.listener || g_current.who != who) return;
  g_log.push_back("stop " + who);
  g_current = {};
}

std::string RemoteListenerName() {
  std::lock_guard lock(g_mutex);
  return g_current.who;
}

void LogRemote(const std::string& line) {
  std::lock_guard lock(g_mutex);
  HookSessionEndLocked();
  g_log.push_back(line);
}

std::vector<std::string> RemotePortLog() {
  std::lock_guard lock(g_mutex);
  return g_log;
}

void ClearRemotePortLog() {
  std::lock_guard lock(g_mutex);
  g_log.clear();
}

}  // namespace orv::ports

void RemoteByte(BYTE byte) {
  std::shared_ptr<const orv::ports::RemoteListener> listener;
  {
    std::lock_guard lock(orv::ports::g_mutex);
    // g_mutex is not recursive: a listener that calls LogRemote or StopListeningToRemote would
    // deadlock if it were still held during the call.
    listener = orv::ports::g_current.listener;
  }
  if (!listener) return;
  // The byte arrives at interrupt time, on a thread of its own; the caller waits for it so that
  // bytes keep their order and a test sees them delivered.
  std::thread service([&] { (*listener)(byte); });
  service.join();
}

void PressRemoteKey(orv::ports::RemoteKey key) { RemoteByte(orv::ports::RemoteKeyByte(key)); }

void ReleaseRemoteKey() { RemoteByte(orv::ports::kRemoteRelease); }
