// A session on virtual time with the benchmark's thread as one of its tasks, on a headless
// screen of the given size.
#pragma once

#include "platform/kernel/session.h"
#include "platform/present/presenter.h"
#include "platform/testing/session_fixture.h"
#include "platform/user/display.h"

namespace orv::bench {

class BenchSession {
public:
  explicit BenchSession(int width = 640, int height = 480) {
    SessionOptions options;
    options.home = home_.path();
    options.clock = SessionClock::Mode::Virtual;
    Session::Start(options);
    Session::Get().scheduler().Join("BENCH");
    user::StartDisplay(width, height, present::CreateHeadlessPresenter());
  }
  ~BenchSession() { Session::End(); }
  BenchSession(const BenchSession&) = delete;
  BenchSession& operator=(const BenchSession&) = delete;

private:
  testing::TempHome home_;
};

}  // namespace orv::bench
