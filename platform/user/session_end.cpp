// Ending the session: every top-level window is asked whether it may end (WM_QUERYENDSESSION)
// and told that it does (WM_ENDSESSION) before the tasks are asked to quit and their windows go.
#include <algorithm>

#include "platform/kernel/session.h"
#include "platform/user/window_manager.h"

namespace orv::user {

namespace {

std::vector<HWND> TopLevelWindows() {
  std::vector<HWND> windows;
  for (Window* window : WM().desktop()->children) {
    if (!window->dead && !window->destroying) windows.push_back(window->handle);
  }
  return windows;
}

}  // namespace

void QuitAllTasks() {
  Scheduler& scheduler = Session::Get().scheduler();
  std::vector<Task*> tasks = scheduler.Tasks();
  std::lock_guard lock(scheduler.state_mutex());
  for (Task* task : tasks) QueueOf(task).quit = true;
  scheduler.WakeLocked();
}

bool EndSession(bool may_refuse) {
  WindowManager& wm = WM();
  // Only a task can wait for the answers of other tasks' windows; the messages go once.
  if (!wm.session_ending &&
      (Scheduler::Current() != nullptr || Session::Get().scheduler().LiveTaskCount() == 0)) {
    std::vector<HWND> windows = TopLevelWindows();
    for (std::size_t i = 0; i < windows.size(); ++i) {
      if (!IsWindow(windows[i]) || SendMessage(windows[i], WM_QUERYENDSESSION, 0, 0) != 0 ||
          !may_refuse)
        continue;
      // One said no: the ones asked hear that the session goes on.
      for (std::size_t j = 0; j <= i; ++j) {
        if (IsWindow(windows[j])) SendMessage(windows[j], WM_ENDSESSION, FALSE, 0);
      }
      return false;
    }
    wm.session_ending = true;
    for (HWND hwnd : windows) {
      if (IsWindow(hwnd)) SendMessage(hwnd, WM_ENDSESSION, TRUE, 0);
    }
  }
  wm.session_ending = true;
  QuitAllTasks();
  return true;
}

}  // namespace orv::user

BOOL WINAPI ExitWindows(DWORD, UINT) { return orv::user::EndSession(true) ? TRUE : FALSE; }
