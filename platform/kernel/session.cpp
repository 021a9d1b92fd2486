#include "platform/kernel/session.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "platform/kernel/module.h"

namespace orv {

namespace {
Session* g_session = nullptr;

// Runs the hooks registered so far. A hook may register more (code it calls sets itself up
// again); those belong to the ending session and are not run, and no hook is called from a
// vector that has moved.
void RunHooks(std::vector<std::function<void()>>& hooks) {
  const std::size_t count = hooks.size();
  for (std::size_t i = 0; i < count; ++i) {
    std::function<void()> hook = hooks[i];
    hook();
  }
}
}  // namespace

Session::Session(const SessionOptions& options)
    : options_(options),
      files_(options.home),
      clock_(options.clock),
      modules_(std::make_unique<ModuleTable>()),
      scheduler_(std::make_unique<Scheduler>()) {}

Session::~Session() = default;

Session& Session::Start(const SessionOptions& options) {
  if (g_session != nullptr) {
    std::fprintf(stderr, "orvanta: a session is already running in this process\n");
    std::abort();
  }
  g_session = new Session(options);
  g_session->modules_->AdoptLinkedImages();
  return *g_session;
}

void Session::End() {
  if (g_session == nullptr) return;
  Session& session = *g_session;
  Scheduler& scheduler = session.scheduler();
  Task* joined = Scheduler::Current();
  if (scheduler.LiveTaskCount() > 0) {
    for (auto& hook : session.quit_hooks_) hook();
    if (joined != nullptr) {
      // Let the tasks run to their end while this thread waits with them, handling what they
      // send it on their way.
      auto pending = [&session, joined] {
        return std::any_of(session.ending_pending_.begin(), session.ending_pending_.end(),
                           [joined](const auto& hook) { return hook(*joined); });
      };
      for (;;) {
        scheduler.Wait([&] { return scheduler.LiveTaskCountLocked() == 0 || pending(); });
        if (scheduler.LiveTaskCount() == 0) break;
        for (auto& handle : session.ending_handlers_) handle();
      }
    }
  }
  if (joined != nullptr) scheduler.Leave();
  if (!scheduler.WaitForAllTasks(std::chrono::seconds(10))) {
    std::fprintf(stderr, "orvanta: tasks did not end when the session ended\n");
    std::abort();
  }
  RunHooks(session.tasks_ended_hooks_);
  session.modules_->UnloadAll();
  RunHooks(session.end_hooks_);
  delete g_session;
  g_session = nullptr;
}

void Session::RunTaskExitHooks(Task& task) {
  for (auto& hook : task_exit_hooks_) hook(task);
}

std::string Session::ProgramDirectory() const {
  Task* task = Scheduler::Current();
  if (task != nullptr && !task->program_directory().empty()) return task->program_directory();
  return options_.program_directory;
}

bool Session::Running() { return g_session != nullptr; }

Session& Session::Get() {
  if (g_session == nullptr) {
    std::fprintf(stderr, "orvanta: a platform call was made outside a session\n");
    std::abort();
  }
  return *g_session;
}

namespace dos {
FileSystem& Current() { return Session::Get().files(); }
}  // namespace dos

}  // namespace orv
