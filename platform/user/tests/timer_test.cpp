/*
 * Checks timers against the session clock, which the tests move by hand, so that each WM_TIMER has
 * an exact expected time. The fixture's Advance moves time and delivers the timers falling due on
 * the way; the clock's own Advance only moves time and leaves delivery to the next pump. Handlers
 * note the time or the id, and the tests compare these lists whole.
 */
#include <gtest/gtest.h>

#include "platform/kernel/session.h"
#include "platform/testing/headless_session.h"
#include "platform/user/tests/recording_window.h"

namespace {

using orv::testing::HeadlessSessionTest;

class TimerTest : public HeadlessSessionTest {
protected:
  RecordingWindows windows_;
  std::vector<std::pair<DWORD, UINT>> Fired(HWND hwnd) {
    std::vector<std::pair<DWORD, UINT>> out;
    for (const Recorded& r : windows_.log) {
      if (r.hwnd == hwnd && r.message == WM_TIMER) out.push_back({0, static_cast<UINT>(r.wParam)});
    }
    return out;
  }
};

// Window timers count whole system ticks of 55 ms: an interval is rounded up to the next tick.
TEST_F(TimerTest, WindowTimersTickOnTheSystemTick) {
  HWND hwnd = windows_.Create("t", WS_POPUP, 0, 0, 10, 10);
  std::vector<std::pair<DWORD, UINT>> fired;
  windows_.On(WM_TIMER, [&](HWND, UINT, WPARAM id, LPARAM) {
    fired.push_back({GetTickCount(), static_cast<UINT>(id)});
    return std::optional<LRESULT>(0);
  });
  EXPECT_EQ(SetTimer(hwnd, 1, 100, nullptr), 1u);
  EXPECT_EQ(SetTimer(hwnd, 2, 400, nullptr), 2u);
  EXPECT_EQ(SetTimer(hwnd, 3, 40, nullptr), 3u);
  EXPECT_EQ(SetTimer(hwnd, 4, 0, nullptr), 4u);  // never less than one tick
  Advance(450);
  // In ticks, 100 ms is 2, 400 ms is 8, and 40 ms and 0 are 1 each, so the periods are 110, 440,
  // 55 and 55. Timers due on the same tick fire in the order they were set.
  std::vector<std::pair<DWORD, UINT>> expected = {
      {55, 3},  {55, 4},  {110, 1}, {110, 3}, {110, 4}, {165, 3}, {165, 4}, {220, 1}, {220, 3}, {220, 4},
      {275, 3}, {275, 4}, {330, 1}, {330, 3}, {330, 4}, {385, 3}, {385, 4}, {440, 1}, {440, 2}, {440, 3},
      {440, 4}};
  EXPECT_EQ(fired, expected);
  EXPECT_EQ(GetTickCount(), 450u);

  fired.clear();
  KillTimer(hwnd, 3);
  KillTimer(hwnd, 4);
  Advance(450);
  // The clock runs from 450 to 900, and the timers left keep their old rhythm: timer 2 comes at
  // 440 + 440 = 880.
  EXPECT_EQ(fired, (std::vector<std::pair<DWORD, UINT>>{{550, 1}, {660, 1}, {770, 1}, {880, 1}, {880, 2}}));
  EXPECT_FALSE(KillTimer(hwnd, 3));
}

// A timer set between two ticks counts from the tick that passed, and setting it again restarts it.
TEST_F(TimerTest, ATimerSetBetweenTicksCountsFromTheLastTick) {
  HWND hwnd = windows_.Create("t", WS_POPUP, 0, 0, 10, 10);
  std::vector<DWORD> fired;
  windows_.On(WM_TIMER, [&](HWND, UINT, WPARAM, LPARAM) {
    fired.push_back(GetTickCount());
    return std::optional<LRESULT>(0);
  });
  Advance(30);
  SetTimer(hwnd, 7, 100, nullptr);
  Advance(200);
  // At 30 no tick has passed yet, so the first is due at (0 + 2) * 55 = 110, not at 30 + 110.
  EXPECT_EQ(fired, (std::vector<DWORD>{110, 220}));
  SetTimer(hwnd, 7, 200, nullptr);  // at 230: four ticks from 220
  Advance(230);
  // Nothing fires at 330: the same window and id name one timer, whose due time was replaced.
  EXPECT_EQ(fired, (std::vector<DWORD>{110, 220, 440}));
}

TEST_F(TimerTest, SetTimerAnswersTheIdThatKillTimerTakes) {
  HWND hwnd = windows_.Create("t", WS_POPUP, 0, 0, 10, 10);
  EXPECT_TRUE(KillTimer(hwnd, SetTimer(hwnd, 42, 100, nullptr)));
  Advance(500);
  EXPECT_EQ(windows_.Count(hwnd, WM_TIMER), 0);
  EXPECT_EQ(SetTimer(HWND(0x7FFF), 5, 100, nullptr), 0u) << "no such window";
}

TEST_F(TimerTest, MissedTicksAreNotMadeUp) {
  HWND hwnd = windows_.Create("t", WS_POPUP, 0, 0, 10, 10);
  SetTimer(hwnd, 9, 10, nullptr);
  // Eighteen ticks go by (18 * 55 = 990) with the timer due on each.
  orv::Session::Get().clock().Advance(1000);  // time passes while nobody looks at messages
  PumpUntilIdle();
  EXPECT_EQ(windows_.Count(hwnd, WM_TIMER), 1);
}

// Global because TimerProc is a plain function with no way to reach the test's locals; the test
// clears it first.
std::vector<UINT> g_proc_calls;
void CALLBACK TimerProc(HWND, UINT message, UINT id, DWORD) {
  EXPECT_EQ(message, static_cast<UINT>(WM_TIMER));
  g_proc_calls.push_back(id);
}

TEST_F(TimerTest, TimersWithoutAWindowCallTheirProcedure) {
  g_proc_calls.clear();
  // Without a window the id passed in is ignored, and the answer is the only handle for KillTimer.
  UINT id = SetTimer(nullptr, 0, 50, TimerProc);
  ASSERT_NE(id, 0u);
  UINT other = SetTimer(nullptr, 0, 70, TimerProc);
  EXPECT_NE(other, id);
  Advance(120);  // one tick for the first, two for the second
  EXPECT_EQ(g_proc_calls, (std::vector<UINT>{id, id, other}));
  KillTimer(nullptr, id);
  KillTimer(nullptr, other);
}

}  // namespace
