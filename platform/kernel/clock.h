// The session clock: real time for users, virtual time that tests advance.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/kernel/wintypes.h"

namespace orv {

class ORV_API SessionClock {
public:
  enum class Mode { Real, Virtual };
  explicit SessionClock(Mode mode);

  Mode mode() const { return mode_; }
  // Milliseconds since the session started; wraps like the Win16 tick count.
  DWORD Now() const;
  // Virtual time only: moves the clock on. Waiting tasks see the new time once the session's
  // scheduler is woken (the test fixture does).
  void Advance(DWORD milliseconds);
  // Virtual time only: `hook` runs on the advancing thread after each Advance, so that services
  // keeping their own deadlines (multimedia timers) catch up before the caller goes on.
  void OnAdvance(std::function<void()> hook);

private:
  Mode mode_;
  std::chrono::steady_clock::time_point start_;
  std::atomic<std::uint64_t> virtual_ms_{0};
  std::mutex hooks_mutex_;
  std::vector<std::function<void()>> advance_hooks_;
};

}  // namespace orv

ORV_API DWORD WINAPI GetTickCount();

namespace orv {
// Waits that drivers made by spinning on the tick count: the calling task waits on the session
// clock. On virtual time the wait spends the time at once (the clock moves on, and what falls
// due meanwhile runs), so a test need not drive it.
ORV_API void WaitForTicks(DWORD milliseconds);
}  // namespace orv
ORV_API DWORD WINAPI GetCurrentTime();
