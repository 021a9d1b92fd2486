/*
 * Checks multimedia timer events, mostly by moving a virtual clock and looking at what the
 * callbacks left behind. The callbacks run on a service thread, so they share data with the test
 * through a mutex, atomics or posted window messages. Due times are exact on virtual time, which
 * lets the tests count calls to the millisecond. The last test starts a session of its own on real
 * time and waits for the events instead.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "platform/mmsystem/mmsystem.h"
#include "platform/testing/headless_session.h"

namespace {

// Written by Record on the service thread while the test thread looks on, with the mutex held for
// each write.
struct Fired {
  std::mutex mutex;
  std::vector<std::pair<UINT, DWORD>> calls;  // (id, time)
  std::thread::id thread;
};

// The user value must be the address of a live Fired, since it is dereferenced without a check.
// The time is read inside the callback, so on virtual time it shows the moment the event fell due.
void CALLBACK Record(UINT id, UINT, DWORD_PTR user, DWORD, DWORD) {
  auto* fired = reinterpret_cast<Fired*>(user);
  std::lock_guard lock(fired->mutex);
  fired->calls.emplace_back(id, timeGetTime());
  fired->thread = std::this_thread::get_id();
}

class MmTimerTest : public orv::testing::HeadlessSessionTest {
protected:
  // Returns a copy made under the lock, so a test can examine it while further events are
  // recorded.
  std::vector<std::pair<UINT, DWORD>> Calls() {
    std::lock_guard lock(fired_.mutex);
    return fired_.calls;
  }
  Fired fired_;
};

TEST_F(MmTimerTest, EventsRunOnAServiceThreadOnVirtualTime) {
  const DWORD start = timeGetTime();
  EXPECT_EQ(start, GetTickCount());
  UINT once = timeSetEvent(30, 1, Record, reinterpret_cast<DWORD_PTR>(&fired_), TIME_ONESHOT);
  UINT periodic = timeSetEvent(20, 1, Record, reinterpret_cast<DWORD_PTR>(&fired_), TIME_PERIODIC);
  ASSERT_NE(once, 0u);
  ASSERT_NE(periodic, 0u);
  EXPECT_NE(once, periodic);

  // One millisecond short of the periodic event's first due time at 20; the next single step
  // reaches it.
  Advance(19);
  EXPECT_TRUE(Calls().empty());
  Advance(1);
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0], (std::pair<UINT, DWORD>{periodic, start + 20}));
  EXPECT_NE(fired_.thread, std::this_thread::get_id());

  Advance(20);  // 30: the one-shot; 40: the periodic again
  auto calls = Calls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[1].first, once);
  EXPECT_EQ(calls[2].first, periodic);
  EXPECT_EQ(timeKillEvent(once), MMSYSERR_INVALPARAM);  // ended by itself

  // The clock goes from 40 to 140, so the periodic event is due at 60, 80, 100, 120 and 140: five
  // more calls on top of three give eight.
  Advance(100);  // an event due several times meanwhile runs that many times
  EXPECT_EQ(Calls().size(), 8u);
  EXPECT_EQ(timeKillEvent(periodic), TIMERR_NOERROR);
  Advance(100);
  EXPECT_EQ(Calls().size(), 8u);
}

TEST_F(MmTimerTest, RefusesWhatTheDeviceCannotDo) {
  TIMECAPS caps{};
  EXPECT_EQ(timeGetDevCaps(&caps, sizeof caps), TIMERR_NOERROR);
  EXPECT_EQ(caps.wPeriodMin, 1u);
  EXPECT_EQ(timeGetDevCaps(&caps, 2), TIMERR_STRUCT);
  // A delay of 0 lies below the minimum period of 1, and the next request has no procedure. An id
  // of 0 means that no event was created.
  EXPECT_EQ(timeSetEvent(0, 1, Record, 0, TIME_ONESHOT), 0u);
  EXPECT_EQ(timeSetEvent(10, 1, nullptr, 0, TIME_ONESHOT), 0u);
  EXPECT_EQ(timeBeginPeriod(1), TIMERR_NOERROR);
  EXPECT_EQ(timeEndPeriod(1), TIMERR_NOERROR);
  EXPECT_EQ(timeBeginPeriod(0), TIMERR_NOCANDO);
  EXPECT_EQ(timeKillEvent(77), MMSYSERR_INVALPARAM);
}

// A procedure posting to a window, as interrupt-time code does.
HWND g_target;
// The event id travels in wParam, so the test can tell whose tick it took. The target window must
// be set before the event starts.
void CALLBACK PostTick(UINT id, UINT, DWORD_PTR, DWORD, DWORD) { PostMessage(g_target, WM_USER + 1, id, 0); }

TEST_F(MmTimerTest, AProcedurePostsToAWindowAndAKilledEventStaysQuiet) {
  g_target = CreateWindow("STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  UINT id = timeSetEvent(40, 1, PostTick, 0, TIME_PERIODIC);
  orv::SessionClock& clock = orv::Session::Get().clock();  // not Advance: its pump would take them
  // With a period of 40 this makes two ticks, at 40 and 80. The loop below empties the queue of
  // them, so a message found after the kill could only be a new one.
  clock.Advance(80);
  MSG msg;
  int ticks = 0;
  while (PeekMessage(&msg, g_target, WM_USER + 1, WM_USER + 1, PM_REMOVE | PM_NOYIELD)) {
    EXPECT_EQ(msg.wParam, id);
    ++ticks;
  }
  EXPECT_EQ(ticks, 2);
  timeKillEvent(id);
  clock.Advance(80);
  EXPECT_FALSE(PeekMessage(&msg, g_target, WM_USER + 1, WM_USER + 1, PM_REMOVE | PM_NOYIELD));
}

TEST_F(MmTimerTest, TestsCanRefuseThePeriodAndTheEvent) {
  // The first flag refuses timeBeginPeriod and the second timeSetEvent; each is tried alone to
  // show that the other call still works.
  orv::mm::RefuseTimers(true, false);
  EXPECT_EQ(timeBeginPeriod(250), TIMERR_NOCANDO);
  UINT id = timeSetEvent(250, 250, Record, reinterpret_cast<DWORD_PTR>(&fired_), TIME_PERIODIC);
  EXPECT_NE(id, 0u);
  timeKillEvent(id);
  orv::mm::RefuseTimers(false, true);
  EXPECT_EQ(timeBeginPeriod(250), TIMERR_NOERROR);
  EXPECT_EQ(timeSetEvent(250, 250, Record, reinterpret_cast<DWORD_PTR>(&fired_), TIME_PERIODIC), 0u);
  orv::mm::RefuseTimers(false, false);
  id = timeSetEvent(250, 250, Record, reinterpret_cast<DWORD_PTR>(&fired_), TIME_PERIODIC);
  EXPECT_NE(id, 0u);
  timeKillEvent(id);
}

// A callback that runs while the event is killed: the kill returns only once it has finished.
std::atomic<int> g_inside{0};
std::atomic<bool> g_finished{false};
// Reports that it is running, then sleeps before it reports the end, which leaves a gap of 50 ms
// for the test to call timeKillEvent in.
void CALLBACK Slow(UINT, UINT, DWORD_PTR, DWORD, DWORD) {
  g_inside = 1;
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  g_finished = true;
}

TEST_F(MmTimerTest, KillWaitsForARunningCallback) {
  const UINT id = timeSetEvent(10, 1, Slow, 0, TIME_PERIODIC);
  // The clock is moved on a second thread so that the test thread is free to kill the event while
  // the callback runs.
  std::thread advancing([] { orv::Session::Get().clock().Advance(10); });
  while (g_inside == 0) std::this_thread::yield();
  timeKillEvent(id);
  EXPECT_TRUE(g_finished);
  advancing.join();
}

}  // namespace

namespace {

std::atomic<int> g_real_ticks{0};
void CALLBACK CountTick(UINT, UINT, DWORD_PTR, DWORD, DWORD) { ++g_real_ticks; }

// On real time the service waits for the events by itself.
TEST(MmTimerRealTimeTest, EventsFallDueWithoutAnyoneAdvancingTheClock) {
  orv::testing::TempHome home;
  orv::SessionOptions options;
  options.home = home.path();
  options.clock = orv::SessionClock::Mode::Real;
  orv::Session::Start(options);
  orv::Session::Get().scheduler().Join("TEST");
  const UINT periodic = timeSetEvent(5, 1, CountTick, 0, TIME_PERIODIC);
  const UINT killed = timeSetEvent(30, 1, Record, 0, TIME_ONESHOT);  // would crash: no Fired record
  EXPECT_EQ(timeKillEvent(killed), TIMERR_NOERROR);
  // Waits at most 500 times 10 ms, five seconds, but leaves as soon as three ticks have come,
  // nominally after 15 ms.
  for (int i = 0; i < 500 && g_real_ticks < 3; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_GE(g_real_ticks, 3);
  EXPECT_EQ(timeKillEvent(periodic), TIMERR_NOERROR);
  // Outlasts the 30 ms of the killed one-shot, so if it were still armed it would go off before
  // the session ends.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  orv::Session::End();
}

}  // namespace
