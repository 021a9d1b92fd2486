/*
 * Runs functions later from the messages of one hidden window. Timed steps share a single timer:
 * Arm sets it for the earliest one, and OnTimer runs what is due and arms it again. Functions
 * queued by Soon get one posted message each. A map leads from the window back to its schedule,
 * since the window procedure receives only the handle.
 */
#include "outside/phoneline/line_schedule.h"

#include <algorithm>
#include <map>

#include "platform/kernel/clock.h"
#include "platform/kernel/session.h"

namespace orv::outside {
namespace {

constexpr const char* kClockClass = "OrvPhoneLineClock";
constexpr UINT kClockTimer = 1;
constexpr UINT kRunSoon = WM_USER + 1;
// Fits the 16-bit period: a step 70 seconds away is reached in waits of 30, 30 and 10.
constexpr DWORD kLongestWait = 30000;

std::map<HWND, LineSchedule*>& Clocks() {
  static std::map<HWND, LineSchedule*> clocks;
  return clocks;
}

LRESULT CALLBACK ClockProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER && wParam == kClockTimer) {
    auto found = Clocks().find(window);
    if (found != Clocks().end()) found->second->OnTimer();
    return 0;
  }
  if (message == kRunSoon) {
    auto found = Clocks().find(window);
    if (found != Clocks().end()) found->second->OnSoon();
    return 0;
  }
  // Once the window is gone, the next Arm makes a new one.
  if (message == WM_DESTROY) Clocks().erase(window);
  return DefWindowProc(window, message, wParam, lParam);
}

}  // namespace

LineSchedule::~LineSchedule() {
  Clocks().erase(clock_);
  if (Session::Running() && IsWindow(clock_)) DestroyWindow(clock_);
}

void LineSchedule::At(DWORD delay, DWORD call, std::function<void()> run) {
  steps_.push_back(Step{GetTickCount() + delay, call, std::move(run)});
  Arm();
}

// Arm comes first because the message needs a window to go to.
void LineSchedule::Soon(std::function<void()> run) {
  Arm();
  soon_.push_back(std::move(run));
  PostMessage(clock_, kRunSoon, 0, 0);
}

void LineSchedule::OnSoon() {
  if (soon_.empty()) return;
  // Taken out of the list before it runs, as it may itself queue another.
  std::function<void()> run = std::move(soon_.front());
  soon_.erase(soon_.begin());
  run();
}

void LineSchedule::Cancel(DWORD call) {
  // Functions already queued by Soon carry no call and still run.
  std::erase_if(steps_, [call](const Step& step) { return step.call == call; });
}

void LineSchedule::CancelCalls() {
  std::erase_if(steps_, [](const Step& step) { return step.call != 0; });
}

void LineSchedule::Arm() {
  if (!IsWindow(clock_)) {
    WNDCLASS info{};
    if (!GetClassInfo(nullptr, kClockClass, &info)) {
      WNDCLASS window_class{};
      window_class.lpfnWndProc = ClockProc;
      window_class.lpszClassName = kClockClass;
      RegisterClass(&window_class);
    }
    clock_ = CreateWindow(kClockClass, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    if (clock_ == HWND{}) return;
    Clocks()[clock_] = this;
  }
  KillTimer(clock_, kClockTimer);
  if (steps_.empty()) return;
  DWORD next = steps_.front().due;
  for (const Step& step : steps_) next = std::min(next, step.due);
  const DWORD now = GetTickCount();
  // The timer's period is a 16-bit count: a later step is armed for in stages.
  const DWORD wait = next > now ? std::min<DWORD>(next - now, kLongestWait) : 1;
  SetTimer(clock_, kClockTimer, static_cast<UINT>(wait), nullptr);
}

// The step leaves the list before it runs because it may add or cancel steps, which would
// invalidate the iterator. The search starts afresh after each run; of two steps due together, the
// one scheduled first goes first.
void LineSchedule::OnTimer() {
  KillTimer(clock_, kClockTimer);
  for (;;) {
    const DWORD now = GetTickCount();
    auto due = steps_.end();
    for (auto step = steps_.begin(); step != steps_.end(); ++step) {
      if (step->due <= now && (due == steps_.end() || step->due < due->due)) due = step;
    }
    if (due == steps_.end()) break;
    std::function<void()> run = std::move(due->run);
    steps_.erase(due);
    run();
  }
  Arm();
}

}  // namespace orv::outside
