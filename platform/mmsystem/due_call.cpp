/*
 * Keeps each waiting call in a mutex-guarded map under its timer id, until the timer callback runs
 * it or a cancel drops it.
 */
#include "platform/mmsystem/due_call.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "platform/user/user.h"

namespace orv::mm {

namespace {

std::mutex g_mutex;
std::map<UINT, std::function<void()>> g_calls;

// Timers repeat, so the first tick kills its own. The call runs after the lock is released, so it
// may itself schedule or cancel calls.
void CALLBACK Fire(HWND, UINT, UINT id, DWORD) {
  KillTimer(HWND{}, id);
  std::function<void()> call;
  {
    std::lock_guard lock(g_mutex);
    auto found = g_calls.find(id);
    if (found == g_calls.end()) return;
    call = std::move(found->second);
    g_calls.erase(found);
  }
  call();
}

}  // namespace

DueCallId CallWhenDue(DWORD milliseconds, std::function<void()> call) {
  // Clamped to 1..65535: 0 becomes 1, 70000 becomes 65535.
  UINT elapse = static_cast<UINT>(std::min<DWORD>(std::max<DWORD>(milliseconds, 1), 0xFFFF));
  std::lock_guard lock(g_mutex);
  UINT id = SetTimer(HWND{}, 0, elapse, &Fire);
  if (id == 0) return 0;
  g_calls[id] = std::move(call);
  return id;
}

void CancelDueCall(DueCallId id) {
  if (id == 0) return;
  KillTimer(HWND{}, id);
  std::lock_guard lock(g_mutex);
  g_calls.erase(id);
}

}  // namespace orv::mm
