// Tasks and the session lock. Every task has its own thread, but only one task runs at a time:
// the one that holds the session lock. It gives the lock up only where Win16 switched tasks
// (waiting for a message, Yield, a message sent to another task), and the scheduler hands it to
// the next task that can run, round robin, so a session runs the same way every time.
//
// Task code touches the platform's structures (windows, DCs, modules) while it holds the lock.
// What threads outside the tasks may touch (posted messages, timers, raw input) is guarded by
// the scheduler's state mutex, held only for short moments.
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/kernel/wintypes.h"

namespace orv {

class Scheduler;

// What a platform layer above the kernel keeps per task (the message queue of USER).
class TaskExtension {
public:
  virtual ~TaskExtension() = default;
};

class ORV_API Task {
public:
  HTASK handle() const { return handle_; }
  HINSTANCE instance() const { return instance_; }
  const std::string& name() const { return name_; }
  // The directory of the task's program: bare file names are searched there.
  const std::string& program_directory() const { return program_directory_; }
  bool ended() const { return ended_; }
  int exit_code() const { return exit_code_; }

  // The extension of a layer, created on first use.
  template <class T>
  T& Extension(int slot) {
    std::lock_guard lock(extension_mutex_);  // made on first use, from whichever thread asks first
    if (!extensions_[slot]) extensions_[slot] = std::make_unique<T>();
    return static_cast<T&>(*extensions_[slot]);
  }
  static constexpr int kUserSlot = 0;

private:
  friend class Scheduler;
  HTASK handle_;
  HINSTANCE instance_;
  std::string name_;
  std::string program_directory_;
  std::thread thread_;
  bool external_ = false;  // a thread that joined the session (the host's or a test's)
  bool ended_ = false;
  int exit_code_ = 0;
  std::function<bool()> ready_;  // while it waits: whether it may run again (under the state mutex)
  std::mutex extension_mutex_;
  std::unique_ptr<TaskExtension> extensions_[2];
};

class ORV_API Scheduler {
public:
  Scheduler();
  ~Scheduler();

  // Guards what threads outside the tasks may touch; held only briefly.
  std::mutex& state_mutex() { return state_mutex_; }

  // The task of the calling thread, or null for threads outside the session's tasks.
  static Task* Current();

  // Starts `body` as a new task on its own thread; it first runs when the scheduler hands it the
  // lock. When the body returns, the session's task-exit hooks run and then `on_exit`, in the
  // task and holding the lock.
  Task* Spawn(const std::string& name, HINSTANCE instance, const std::string& program_directory,
              std::function<int()> body, std::function<void(Task&)> on_exit);
  // Makes the calling thread a task of the session (a test, the host) and gives it the lock.
  Task* Join(const std::string& name);
  // Ends the calling thread's joined task.
  void Leave();

  // Called by the running task: gives the lock up until `ready()` (evaluated under the state
  // mutex) holds and the task's turn comes. A deadline in session-clock milliseconds makes the
  // wait end by itself then (on real time).
  void Wait(std::function<bool()> ready, std::optional<DWORD> deadline = std::nullopt);
  // Lets every other task that can run have its turn first.
  void Yield();
  // Something changed that may let a waiting task run: a message posted, a timer added, the
  // clock advanced. Callable from any thread; takes the state mutex itself.
  void Wake();
  // The same, for a caller that holds the state mutex.
  void WakeLocked();

  // True when no task but the caller can run now.
  bool OthersIdle();
  // Whether no task but `self` can run, for a caller that holds the state mutex (a `ready`
  // predicate, which may be evaluated on any thread).
  bool OthersIdleLocked(const Task* self);
  std::vector<Task*> Tasks();
  Task* Find(HTASK handle);
  // Waits (without the lock) until every spawned task has ended; true when they have.
  bool WaitForAllTasks(std::chrono::milliseconds limit);
  std::size_t LiveTaskCount();
  // The same for a caller that holds the state mutex (a `ready` predicate).
  std::size_t LiveTaskCountLocked() const;

private:
  void RunTask(Task* task, std::function<int()> body, std::function<void(Task&)> on_exit);
  void Acquire(std::unique_lock<std::mutex>& lock, Task* task);
  void HandOn(std::unique_lock<std::mutex>& lock, Task* from);
  Task* PickNext(Task* after);
  void TimerThread();

  std::mutex state_mutex_;
  std::condition_variable changed_;
  std::vector<std::unique_ptr<Task>> tasks_;  // in creation order: the round-robin order
  Task* owner_ = nullptr;                     // the task that holds the session lock
  std::vector<DWORD> deadlines_;
  std::thread timer_thread_;
  bool stopping_ = false;
};

}  // namespace orv

ORV_API HTASK WINAPI GetCurrentTask();
ORV_API BOOL WINAPI IsTask(HTASK task);
ORV_API void WINAPI Yield();
