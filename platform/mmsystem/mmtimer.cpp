// The multimedia timers' service: one thread per session that runs the events as they fall due,
// on real time by waiting, on virtual time when the clock is advanced (the advancing thread waits
// until the service has caught up).
#include "platform/mmsystem/mmtimer.h"

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/kernel/session.h"
#include "platform/mmsystem/mmsystem.h"

namespace orv::mm {
namespace {

constexpr UINT kPeriodMin = 1;
constexpr UINT kPeriodMax = 65535;

struct Event {
  DWORD due = 0;
  UINT period = 0;  // 0 for a one-shot event
  LPTIMECALLBACK proc = nullptr;
  DWORD_PTR user = 0;
};

class TimerService {
public:
  explicit TimerService(SessionClock& clock) : clock_(clock), thread_([this] { Run(); }) {}

  ~TimerService() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }

  UINT Add(UINT delay, bool periodic, LPTIMECALLBACK proc, DWORD_PTR user) {
    std::lock_guard lock(mutex_);
    do {
      next_id_ = static_cast<UINT>(next_id_ == 0xFFFF ? 1 : next_id_ + 1);
    } while (events_.count(next_id_) != 0);
    events_[next_id_] = Event{clock_.Now() + delay, periodic ? delay : UINT(0), proc, user};
    changed_events_ = true;
    changed_.notify_all();
    return next_id_;
  }

  bool Kill(UINT id) {
    std::unique_lock lock(mutex_);
    // A one-shot event is gone from the table while it runs; its kill waits all the same.
    const bool known = events_.erase(id) != 0;
    if ((known || running_ == id) && std::this_thread::get_id() != thread_.get_id())
      changed_.wait(lock, [&] { return running_ != id; });
    return known;
  }

  // Virtual time moved on: returns once every event due by now has run.
  void CatchUp() {
    std::unique_lock lock(mutex_);
    const std::uint64_t request = ++requested_;
    changed_.notify_all();
    changed_.wait(lock, [&] { return served_ >= request || stopping_; });
  }

private:
  // The event due first, if one is due now.
  std::map<UINT, Event>::iterator Due(DWORD now) {
    auto first = events_.end();
    for (auto it = events_.begin(); it != events_.end(); ++it)
      if (first == events_.end() || static_cast<LONG>(it->second.due - first->second.due) < 0) first = it;
    if (first != events_.end() && static_cast<LONG>(first->second.due - now) > 0) return events_.end();
    return first;
  }

  std::optional<LONG> UntilNext(DWORD now) const {
    std::optional<LONG> until;
    for (const auto& [id, event] : events_) {
      LONG left = static_cast<LONG>(event.due - now);
      if (!until || left < *until) until = left;
    }
    return until;
  }

  void Run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
      const DWORD now = clock_.Now();
      auto due = Due(now);
      if (due != events_.end()) {
        const UINT id = due->first;
        const Event event = due->second;
        if (event.period == 0) {
          events_.erase(due);
        } else {
          due->second.due += event.period;
        }
        running_ = id;
        lock.unlock();
        event.proc(id, 0, event.user, 0, 0);
        lock.lock();
        running_ = 0;
        changed_.notify_all();
        continue;
      }
      served_ = requested_;
      changed_.notify_all();
      std::optional<LONG> until = UntilNext(now);
      const std::uint64_t seen = requested_;
      auto woken = [&] { return stopping_ || requested_ != seen || changed_events_; };
      changed_events_ = false;
      if (clock_.mode() == SessionClock::Mode::Virtual || !until) {
        changed_.wait(lock, woken);
      } else {
        changed_.wait_for(lock, std::chrono::milliseconds(*until), woken);
      }
    }
  }

  SessionClock& clock_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::map<UINT, Event> events_;
  UINT next_id_ = 0;
  UINT running_ = 0;
  std::uint64_t requested_ = 0;
  std::uint64_t served_ = 0;
  bool changed_events_ = false;
  bool stopping_ = false;
  std::thread thread_;  // last: it starts running in the constructor
};

std::atomic<bool> g_refuse_period{false};
std::atomic<bool> g_refuse_event{false};

std::mutex g_service_mutex;
std::shared_ptr<TimerService> g_service;

std::shared_ptr<TimerService> Service() {
  std::lock_guard lock(g_service_mutex);
  return g_service;
}

// The running session's service, started on first use. It ends with the session's tasks,
// before the modules whose procedures it calls are unloaded.
std::shared_ptr<TimerService> StartedService() {
  std::lock_guard lock(g_service_mutex);
  if (g_service) return g_service;
  Session& session = Session::Get();
  g_service = std::make_shared<TimerService>(session.clock());
  static Session* hooked = nullptr;
  if (hooked != &session) {
    hooked = &session;
    session.clock().OnAdvance([] {
      if (std::shared_ptr<TimerService> service = Service()) service->CatchUp();
    });
    session.OnTasksEnded([] {
      std::shared_ptr<TimerService> ended;
      {
        std::lock_guard guard(g_service_mutex);
        ended.swap(g_service);
      }
      hooked = nullptr;
    });
  }
  return g_service;
}

}  // namespace

void RefuseTimers(bool period, bool event) {
  g_refuse_period = period;
  g_refuse_event = event;
}

}  // namespace orv::mm

DWORD WINAPI timeGetTime() { return orv::Session::Get().clock().Now(); }

UINT WINAPI timeGetDevCaps(TIMECAPS* caps, UINT size) {
  if (caps == nullptr || size < sizeof(TIMECAPS)) return TIMERR_STRUCT;
  caps->wPeriodMin = orv::mm::kPeriodMin;
  caps->wPeriodMax = orv::mm::kPeriodMax;
  return TIMERR_NOERROR;
}

UINT WINAPI timeSetEvent(UINT delay, UINT, LPTIMECALLBACK proc, DWORD_PTR user, UINT flags) {
  if (orv::mm::g_refuse_event) return 0;
  if (proc == nullptr || delay < orv::mm::kPeriodMin || delay > orv::mm::kPeriodMax) return 0;
  return orv::mm::StartedService()->Add(delay, (flags & TIME_PERIODIC) != 0, proc, user);
}

UINT WINAPI timeKillEvent(UINT id) {
  std::shared_ptr<orv::mm::TimerService> service = orv::mm::Service();
  return service && service->Kill(id) ? TIMERR_NOERROR : MMSYSERR_INVALPARAM;
}

UINT WINAPI timeBeginPeriod(UINT period) {
  if (orv::mm::g_refuse_period) return TIMERR_NOCANDO;
  return period < orv::mm::kPeriodMin || period > orv::mm::kPeriodMax ? TIMERR_NOCANDO : TIMERR_NOERROR;
}

UINT WINAPI timeEndPeriod(UINT period) { return timeBeginPeriod(period); }
