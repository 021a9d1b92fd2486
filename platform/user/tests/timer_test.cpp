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

TEST_F(TimerTest, TimersFireInTheOrderTheyFallDueOnTheVirtualClock) {
  HWND hwnd = windows_.Create("t", WS_POPUP, 0, 0, 10, 10);
  std::vector<std::pair<DWORD, UINT>> fired;
  windows_.On(WM_TIMER, [&](HWND, UINT, WPARAM id, LPARAM) {
    fired.push_back({GetTickCount(), static_cast<UINT>(id)});
    return std::optional<LRESULT>(0);
  });
  SetTimer(hwnd, 1, 100, nullptr);
  SetTimer(hwnd, 2, 250, nullptr);
  SetTimer(hwnd, 3, 40, nullptr);
  Advance(260);
  std::vector<std::pair<DWORD, UINT>> expected = {{40, 3},  {80, 3},  {100, 1}, {120, 3}, {160, 3},
                                                  {200, 1}, {200, 3}, {240, 3}, {250, 2}};
  EXPECT_EQ(fired, expected);
  EXPECT_EQ(GetTickCount(), 260u);

  fired.clear();
  KillTimer(hwnd, 3);
  Advance(100);
  EXPECT_EQ(fired, (std::vector<std::pair<DWORD, UINT>>{{300, 1}}));
  EXPECT_FALSE(KillTimer(hwnd, 3));
}

TEST_F(TimerTest, MissedTicksAreNotMadeUp) {
  HWND hwnd = windows_.Create("t", WS_POPUP, 0, 0, 10, 10);
  SetTimer(hwnd, 9, 10, nullptr);
  orv::Session::Get().clock().Advance(1000);  // time passes while nobody looks at messages
  PumpUntilIdle();
  EXPECT_EQ(windows_.Count(hwnd, WM_TIMER), 1);
}

std::vector<UINT> g_proc_calls;
void CALLBACK TimerProc(HWND, UINT message, UINT id, DWORD) {
  EXPECT_EQ(message, static_cast<UINT>(WM_TIMER));
  g_proc_calls.push_back(id);
}

TEST_F(TimerTest, TimersWithoutAWindowCallTheirProcedure) {
  g_proc_calls.clear();
  UINT id = SetTimer(nullptr, 0, 50, TimerProc);
  ASSERT_NE(id, 0u);
  UINT other = SetTimer(nullptr, 0, 70, TimerProc);
  EXPECT_NE(other, id);
  Advance(100);
  EXPECT_EQ(g_proc_calls, (std::vector<UINT>{id, other, id}));
  KillTimer(nullptr, id);
  KillTimer(nullptr, other);
}

}  // namespace
