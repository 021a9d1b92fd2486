/*
 * Lets the session's tasks run one at a time, although each spawned one has its own thread.
 * `owner_` is the task that may run. A task gives up its turn by storing a `ready_` predicate and
 * calling HandOn, which picks the next owner and notifies everyone, and then sleeps in Acquire
 * until it is the owner again. If no task was ready, `owner_` stays null until a wake, from a
 * caller or from the timer thread at a deadline, picks again.
 */
#include "platform/kernel/scheduler.h"

#include <algorithm>
#include <chrono>

#include "platform/kernel/session.h"

namespace orv {

namespace {
thread_local Task* t_current = nullptr;
}

// The timer thread starts once every member it reads is made.
Scheduler::Scheduler() { timer_thread_ = std::thread([this] { TimerThread(); }); }

Scheduler::~Scheduler() {
  {
    std::lock_guard lock(state_mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  timer_thread_.join();
  for (auto& task : tasks_) {
    if (task->thread_.joinable()) task->thread_.join();
  }
}

Task* Scheduler::Current() { return t_current; }

// Searches round robin from the task behind `after`: with three tasks and `after` at index 1 the
// order is 2, 0, 1, so the caller is tried last. A null `after` starts at the first task.
Task* Scheduler::PickNext(Task* after) {
  std::size_t count = tasks_.size();
  std::size_t start = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (tasks_[i].get() == after) start = i + 1;
  }
  for (std::size_t step = 0; step < count; ++step) {
    Task* candidate = tasks_[(start + step) % count].get();
    if (candidate->ended_ || !candidate->ready_) continue;
    if (candidate->ready_()) return candidate;
  }
  return nullptr;
}

void Scheduler::HandOn(std::unique_lock<std::mutex>&, Task* from) {
  owner_ = PickNext(from);
  // A task without a predicate is not waiting, so PickNext passes over it until it waits again.
  if (owner_ != nullptr) owner_->ready_ = nullptr;
  changed_.notify_all();
}

void Scheduler::Acquire(std::unique_lock<std::mutex>& lock, Task* task) {
  changed_.wait(lock, [&] { return owner_ == task; });
}

// Picks a task only when none holds the session lock; otherwise the running one hands on later.
// The notification also makes the timer thread look at its deadlines anew.
void Scheduler::WakeLocked() {
  if (owner_ == nullptr) {
    owner_ = PickNext(nullptr);
    if (owner_ != nullptr) owner_->ready_ = nullptr;
  }
  changed_.notify_all();
}

void Scheduler::Wake() {
  std::lock_guard lock(state_mutex_);
  WakeLocked();
}

void Scheduler::Wait(std::function<bool()> ready, std::optional<DWORD> deadline) {
  Task* task = t_current;
  if (deadline) {
    SessionClock& clock = Session::Get().clock();
    DWORD due = *deadline;
    // The signed difference stays right when the tick count wraps: due 5 and now 0xFFFFFFFB give
    // -10, so the wait goes on.
    ready = [inner = std::move(ready), &clock, due] {
      return inner() || static_cast<LONG>(clock.Now() - due) >= 0;
    };
  }
  std::unique_lock lock(state_mutex_);
  // Must be set before HandOn, which may pick this very task again.
  task->ready_ = std::move(ready);
  if (deadline) deadlines_.push_back(*deadline);
  HandOn(lock, task);
  Acquire(lock, task);
  if (deadline) {
    // The timer thread has already removed a deadline that it saw pass; one that `ready` beat is
    // removed here.
    auto found = std::find(deadlines_.begin(), deadlines_.end(), *deadline);
    if (found != deadlines_.end()) deadlines_.erase(found);
  }
}

void Scheduler::Yield() {
  if (t_current == nullptr) return;
  Wait([] { return true; });
}

Task* Scheduler::Spawn(const std::string& name, HINSTANCE instance, const std::string& program_directory,
                       std::function<int()> body, std::function<void(Task&)> on_exit) {
  auto owned = std::make_unique<Task>();
  Task* task = owned.get();
  task->name_ = name;
  task->instance_ = instance;
  task->program_directory_ = program_directory;
  task->handle_ = HTASK(Session::Get().handles().Allocate(HandleType::Task, task));
  task->ready_ = [] { return true; };
  {
    std::lock_guard lock(state_mutex_);
    tasks_.push_back(std::move(owned));
  }
  task->thread_ = std::thread([this, task, body = std::move(body), on_exit = std::move(on_exit)] {
    RunTask(task, body, on_exit);
  });
  Wake();
  return task;
}

void Scheduler::RunTask(Task* task, std::function<int()> body, std::function<void(Task&)> on_exit) {
  t_current = task;
  {
    std::unique_lock lock(state_mutex_);
    Acquire(lock, task);
  }
  // The body, the hooks and `on_exit` run with the session lock but without the state mutex, so
  // they can wait, yield and wake others.
  task->exit_code_ = body();
  Session::Get().RunTaskExitHooks(*task);
  if (on_exit) on_exit(*task);
  std::unique_lock lock(state_mutex_);
  task->ended_ = true;
  task->ready_ = nullptr;
  Session::Get().handles().Release(task->handle_.value());
  HandOn(lock, task);
  t_current = nullptr;
}

Task* Scheduler::Join(const std::string& name) {
  auto owned = std::make_unique<Task>();
  Task* task = owned.get();
  task->name_ = name;
  task->external_ = true;
  task->program_directory_ = Session::Get().ProgramDirectory();
  task->handle_ = HTASK(Session::Get().handles().Allocate(HandleType::Task, task));
  task->ready_ = [] { return true; };
  t_current = task;
  std::unique_lock lock(state_mutex_);
  tasks_.push_back(std::move(owned));
  // This thread does not hold the session lock yet, so it has nothing to hand on; it asks for a
  // pick and waits for its turn.
  WakeLocked();
  Acquire(lock, task);
  return task;
}

void Scheduler::Leave() {
  Task* task = t_current;
  if (task == nullptr) return;
  std::unique_lock lock(state_mutex_);
  task->ended_ = true;
  task->ready_ = nullptr;
  Session::Get().handles().Release(task->handle_.value());
  // Only the owner may hand on, or two tasks would run at once.
  if (owner_ == task) HandOn(lock, task);
  t_current = nullptr;
}

bool Scheduler::OthersIdle() {
  std::lock_guard lock(state_mutex_);
  return OthersIdleLocked(t_current);
}

// Skipping `self` also keeps a predicate of `self` that calls this from evaluating itself without
// end.
bool Scheduler::OthersIdleLocked(const Task* self) {
  for (auto& task : tasks_) {
    if (task.get() == self || task->ended_ || !task->ready_) continue;
    if (task->ready_()) return false;
  }
  return true;
}

std::vector<Task*> Scheduler::Tasks() {
  std::lock_guard lock(state_mutex_);
  std::vector<Task*> live;
  for (auto& task : tasks_) {
    if (!task->ended_) live.push_back(task.get());
  }
  return live;
}

Task* Scheduler::Find(HTASK handle) {
  Task* task = Session::Get().handles().Get<Task>(handle.value(), HandleType::Task);
  return task != nullptr && !task->ended_ ? task : nullptr;
}

std::size_t Scheduler::LiveTaskCount() {
  std::lock_guard lock(state_mutex_);
  return LiveTaskCountLocked();
}

std::size_t Scheduler::LiveTaskCountLocked() const {
  return static_cast<std::size_t>(std::count_if(tasks_.begin(), tasks_.end(), [](const auto& task) {
    return !task->ended_ && !task->external_;
  }));
}

bool Scheduler::WaitForAllTasks(std::chrono::milliseconds limit) {
  std::unique_lock lock(state_mutex_);
  bool done = changed_.wait_for(lock, limit, [&] {
    return std::all_of(tasks_.begin(), tasks_.end(),
                       [](const auto& task) { return task->ended_ || task->external_; });
  });
  if (!done) return false;
  lock.unlock();
  for (auto& task : tasks_) {
    if (task->thread_.joinable()) task->thread_.join();
  }
  return true;
}

void Scheduler::TimerThread() {
  std::unique_lock lock(state_mutex_);
  while (!stopping_) {
    // The thread starts in the constructor, before the session is set, when Session::Get would
    // still abort. Under a virtual clock, WaitForTicks advances the time and wakes the tasks
    // itself.
    if (deadlines_.empty() || !Session::Running() ||
        Session::Get().clock().mode() == SessionClock::Mode::Virtual) {
      changed_.wait_for(lock, std::chrono::milliseconds(50));
      continue;
    }
    DWORD now = Session::Get().clock().Now();
    // Compared by distance from now, which survives the wrap: at 0xFFFFFFF0, deadline 0xFFFFFFF8
    // is 8 away and 0x10 is 32 away, so the first is earlier although its number is larger.
    DWORD earliest = *std::min_element(deadlines_.begin(), deadlines_.end(), [now](DWORD a, DWORD b) {
      return static_cast<LONG>(a - now) < static_cast<LONG>(b - now);
    });
    LONG remaining = static_cast<LONG>(earliest - now);
    if (remaining > 0) {
      changed_.wait_for(lock, std::chrono::milliseconds(std::min<LONG>(remaining, 50)));
      continue;
    }
    // Removed before waking, or the loop would find the same passed deadline again and spin.
    deadlines_.erase(std::find(deadlines_.begin(), deadlines_.end(), earliest));
    WakeLocked();
  }
}

void WaitForTicks(DWORD milliseconds) {
  Session& session = Session::Get();
  SessionClock& clock = session.clock();
  if (clock.mode() == SessionClock::Mode::Virtual) {
    clock.Advance(milliseconds);
    session.scheduler().Wake();
    session.scheduler().Yield();
    return;
  }
  // Wait needs a current task, so a thread outside the tasks just sleeps.
  if (Scheduler::Current() == nullptr) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    return;
  }
  session.scheduler().Wait([] { return false; }, clock.Now() + milliseconds);
}

}  // namespace orv

HTASK WINAPI GetCurrentTask() {
  orv::Task* task = orv::Scheduler::Current();
  return task != nullptr ? task->handle() : HTASK();
}

BOOL WINAPI IsTask(HTASK task) {
  return orv::Session::Get().scheduler().Find(task) != nullptr ? TRUE : FALSE;
}

void WINAPI Yield() { orv::Session::Get().scheduler().Yield(); }
