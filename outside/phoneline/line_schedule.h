// What a simulated line does later, on the session clock: steps due after a delay, each tagged
// with the call it belongs to (0: none), run from a hidden window's timer in the task that first
// scheduled one.
#pragma once

#include <functional>
#include <vector>

#include "platform/user/user.h"

namespace orv::outside {

class LineSchedule {
public:
  LineSchedule() = default;
  ~LineSchedule();
  LineSchedule(const LineSchedule&) = delete;
  LineSchedule& operator=(const LineSchedule&) = delete;

  void At(DWORD delay, DWORD call, std::function<void()> run);
  // Runs `run` from the clock window's message queue, before any timer: after the caller returns.
  void Soon(std::function<void()> run);
  // Forgets the steps of one call, or of every call (those tagged 0 stay).
  void Cancel(DWORD call);
  void CancelCalls();
  // Makes the clock window now, so that the steps run in the calling task.
  void Arm();

  // The clock window's timer: runs every step that is due, earliest first.
  void OnTimer();
  // The clock window's posted message: runs the oldest of the steps Soon queued.
  void OnSoon();

private:
  struct Step {
    DWORD due;
    DWORD call;
    std::function<void()> run;
  };

  std::vector<Step> steps_;
  std::vector<std::function<void()>> soon_;
  HWND clock_{};
};

}  // namespace orv::outside
