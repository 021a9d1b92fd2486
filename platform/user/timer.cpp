// Timers on the session clock. A due timer gives a WM_TIMER when its task looks for messages
// and has nothing else, as on Win16: at most one per timer, missed ticks are not made up.
// Window timers run on the system tick of 55 ms (the multimedia timers keep milliseconds).
#include <algorithm>

#include "platform/kernel/session.h"
#include "platform/user/display.h"
#include "platform/user/screen_saver_idle.h"
#include "platform/user/window_manager.h"

using namespace orv::user;

UINT WINAPI SetTimer(HWND hwnd, UINT id, UINT elapse, TIMERPROC proc) {
  orv::Task* task = orv::Scheduler::Current();
  if (hwnd) {
    Window* window = FindWindowObject(hwnd);
    if (window == nullptr) return 0;
    task = window->task;
  }
  if (task == nullptr) return 0;
  orv::Scheduler& scheduler = orv::Session::Get().scheduler();
  WindowManager& wm = WM();
  std::lock_guard lock(scheduler.state_mutex());
  if (!hwnd) id = wm.next_timer_id++;  // a timer without a window gets an id of its own
  DWORD due = TimerDueAfter(orv::Session::Get().clock().Now(), elapse);
  for (Timer& timer : wm.timers) {
    if (timer.hwnd == hwnd && timer.id == id) {
      timer.interval = elapse;
      timer.due = due;
      timer.proc = proc;
      scheduler.WakeLocked();
      return id;
    }
  }
  wm.timers.push_back(Timer{task, hwnd, id, elapse, due, proc});
  scheduler.WakeLocked();
  return id;
}

BOOL WINAPI KillTimer(HWND hwnd, UINT id) {
  orv::Scheduler& scheduler = orv::Session::Get().scheduler();
  WindowManager& wm = WM();
  std::lock_guard lock(scheduler.state_mutex());
  auto removed = std::erase_if(wm.timers, [&](const Timer& timer) { return timer.hwnd == hwnd && timer.id == id; });
  return removed > 0 ? TRUE : FALSE;
}

namespace orv::user {

namespace {
constexpr DWORD kSystemTick = 55;
}

DWORD TimerDueAfter(DWORD now, UINT interval) {
  // The interval is counted in whole ticks (at least one), from the tick that last passed.
  DWORD ticks = std::max<DWORD>(1, (static_cast<DWORD>(interval) + kSystemTick - 1) / kSystemTick);
  return (now / kSystemTick + ticks) * kSystemTick;
}

std::optional<DWORD> NextTimerDue() {
  // The screen saver's idle moment counts as a timer.
  std::optional<DWORD> next = ScreenSaverDue();
  std::lock_guard lock(Session::Get().scheduler().state_mutex());
  DWORD now = Session::Get().clock().Now();
  for (const Timer& timer : WM().timers) {
    if (!next || static_cast<LONG>(timer.due - now) < static_cast<LONG>(*next - now)) next = timer.due;
  }
  return next;
}

}  // namespace orv::user
