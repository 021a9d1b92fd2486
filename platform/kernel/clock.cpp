/*
 * Supplies the session's tick count in milliseconds, read from a steady clock in real mode or from
 * a counter in virtual mode. Advance moves the counter before it runs the hooks, so they already
 * see the new time.
 */
#include "platform/kernel/clock.h"

#include "platform/kernel/session.h"

namespace orv {

SessionClock::SessionClock(Mode mode) : mode_(mode), start_(std::chrono::steady_clock::now()) {}

DWORD SessionClock::Now() const {
  if (mode_ == Mode::Virtual) return static_cast<DWORD>(virtual_ms_.load());
  auto elapsed = std::chrono::steady_clock::now() - start_;
  return static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

void SessionClock::Advance(DWORD milliseconds) {
  if (mode_ != Mode::Virtual) return;
  virtual_ms_ += milliseconds;
  std::vector<std::function<void()>> hooks;
  {
    // The hooks run from a copy with the mutex released, so a hook may itself call OnAdvance
    // without deadlock.
    std::lock_guard lock(hooks_mutex_);
    hooks = advance_hooks_;
  }
  for (const auto& hook : hooks) hook();
}

void SessionClock::OnAdvance(std::function<void()> hook) {
  std::lock_guard lock(hooks_mutex_);
  advance_hooks_.push_back(std::move(hook));
}

}  // namespace orv

DWORD WINAPI GetTickCount() { return orv::Session::Get().clock().Now(); }

DWORD WINAPI GetCurrentTime() { return GetTickCount(); }
