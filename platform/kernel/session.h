// One session per installation: the process that owns the module table, the handle space, the
// file system and the clock that every program of the system shares.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/kernel/clock.h"
#include "platform/kernel/dos_path.h"
#include "platform/kernel/handle_table.h"
#include "platform/kernel/scheduler.h"
#include "platform/kernel/wintypes.h"

namespace orv {

class ModuleTable;

struct SessionOptions {
  std::filesystem::path home;  // the installation folder; C: is home/drive_c
  SessionClock::Mode clock = SessionClock::Mode::Real;
  // Where bare module and file names are searched after the Windows and system directories,
  // until a task supplies its own program's directory.
  std::string program_directory = "C:\\ORV";
};

class ORV_API Session {
public:
  // Starts the session of this process; there is at most one at a time.
  static Session& Start(const SessionOptions& options);
  // Ends the session: asks every task to quit and waits for them, unloads every module (WEP for
  // each), then lets the layers above the kernel tear down. A thread that joined the session as
  // a task leaves it.
  static void End();
  static bool Running();
  // The running session; a call outside a session is a programming error and aborts.
  static Session& Get();

  ~Session();

  const SessionOptions& options() const { return options_; }
  dos::FileSystem& files() { return files_; }
  SessionClock& clock() { return clock_; }
  HandleSpace& handles() { return handles_; }
  ModuleTable& modules() { return *modules_; }
  Scheduler& scheduler() { return *scheduler_; }

  // Hooks of the layers above the kernel: when a task ends (it still holds the session lock),
  // when the session asks every task to quit, and when the session ends after its modules.
  void OnTaskExit(std::function<void(Task&)> hook) { task_exit_hooks_.push_back(std::move(hook)); }
  void OnQuitAll(std::function<void()> hook) { quit_hooks_.push_back(std::move(hook)); }
  // After every task ended, before the modules are unloaded (their code may still be called).
  void OnTasksEnded(std::function<void()> hook) { tasks_ended_hooks_.push_back(std::move(hook)); }
  void OnEnd(std::function<void()> hook) { end_hooks_.push_back(std::move(hook)); }
  // While the task ending the session waits for the others to end: whether something waits for
  // it (asked under the state mutex, on any thread), and handling that (on its own thread).
  void WhileEnding(std::function<bool(Task&)> pending, std::function<void()> handle) {
    ending_pending_.push_back(std::move(pending));
    ending_handlers_.push_back(std::move(handle));
  }
  void RunTaskExitHooks(Task& task);

  std::string WindowsDirectory() const { return "C:\\WINDOWS"; }
  std::string SystemDirectory() const { return "C:\\WINDOWS\\SYSTEM"; }
  // The directory of the running task's program, else the installation's program directory.
  std::string ProgramDirectory() const;

private:
  explicit Session(const SessionOptions& options);

  SessionOptions options_;
  dos::FileSystem files_;
  SessionClock clock_;
  HandleSpace handles_;
  std::unique_ptr<ModuleTable> modules_;
  std::unique_ptr<Scheduler> scheduler_;
  std::vector<std::function<void(Task&)>> task_exit_hooks_;
  std::vector<std::function<void()>> quit_hooks_;
  std::vector<std::function<void()>> tasks_ended_hooks_;
  std::vector<std::function<void()>> end_hooks_;
  std::vector<std::function<bool(Task&)>> ending_pending_;
  std::vector<std::function<void()>> ending_handlers_;
};

}  // namespace orv
