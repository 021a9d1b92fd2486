/*
 * Runs a small program, TESTPROG.EXE, as tasks inside a headless session and checks how tasks
 * start, share a module, help decide the session's end and give way to each other. The tests start
 * it with WinExec, find its window by class or by title (the title is the command tail) and drive
 * it with messages. Posted messages take effect once PumpUntilIdle has let the tasks run, so
 * checks on their outcome come after it. What the program did is read back from the lines in
 * trace_.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/kernel/module.h"
#include "platform/kernel/session.h"
#include "platform/testing/headless_session.h"

namespace {

using orv::testing::HeadlessSessionTest;

class TaskTest : public HeadlessSessionTest {
protected:
  void SetUp() override {
    HeadlessSessionTest::SetUp();
    home_.InstallModule("TESTPROG.EXE");
  }
  // Matches a whole trace line, never a part of one, among the lines recorded up to this call.
  bool Traced(const std::string& line) {
    auto lines = trace_.lines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
};

TEST_F(TaskTest, WinExecRunsAProgramAsATaskUntilItEnds) {
  // The lower-case name without extension still finds TESTPROG.EXE, and both blanks after it are
  // dropped: the title is "hello world" with no leading space.
  HINSTANCE instance = WinExec("testprog  hello world", SW_SHOW);
  ASSERT_GE(instance.value(), 32);
  // The program ran up to its first wait before WinExec returned.
  EXPECT_TRUE(Traced("TESTPROG: started with \"hello world\""));
  HWND window = FindWindow("TestProgram", nullptr);
  ASSERT_TRUE(window);
  char title[32];
  GetWindowText(window, title, sizeof title);
  EXPECT_STREQ(title, "hello world");
  EXPECT_TRUE(IsWindowVisible(window));
  HTASK task = GetWindowTask(window);
  EXPECT_TRUE(IsTask(task));
  EXPECT_NE(task, GetCurrentTask());
  // The answer 42 must come from the program's own window procedure, in another task;
  // DefWindowProc would give 0.
  EXPECT_EQ(SendMessage(window, WM_USER, 21, 0), 42);
  EXPECT_EQ(GetModuleUsage(instance), 1);

  PostMessage(window, WM_CLOSE, 0, 0);
  PumpUntilIdle();
  EXPECT_TRUE(Traced("TESTPROG: ended"));
  EXPECT_FALSE(IsWindow(window));
  EXPECT_FALSE(IsTask(task));
  // With its only instance gone the module is unloaded, so its name finds nothing.
  EXPECT_EQ(GetModuleHandle("TESTPROG"), HMODULE());
}

TEST_F(TaskTest, TwoInstancesAreTwoTasksOfOneModule) {
  HINSTANCE first = WinExec("TESTPROG one", SW_SHOWNA);
  HINSTANCE second = WinExec("TESTPROG two", SW_SHOWNA);
  // Both instances answer the same handle, so the usage count is what tells one running copy from
  // two.
  EXPECT_EQ(first, second);
  EXPECT_EQ(GetModuleUsage(first), 2);
  HWND one = FindWindow(nullptr, "one");
  HWND two = FindWindow(nullptr, "two");
  ASSERT_TRUE(one && two);
  EXPECT_NE(GetWindowTask(one), GetWindowTask(two));
  PostMessage(one, WM_CLOSE, 0, 0);
  PumpUntilIdle();
  EXPECT_EQ(GetModuleUsage(first), 1);
  EXPECT_TRUE(IsWindow(two));
}

TEST_F(TaskTest, WinExecReportsLoadErrors) {
  EXPECT_EQ(WinExec("NOPROG", SW_SHOW).value(), LOADERR_FILE_NOT_FOUND);
  EXPECT_EQ(WinExec("", SW_SHOW).value(), LOADERR_FILE_NOT_FOUND);
  // A library is no program.
  home_.InstallModule("TESTLIBA.DLL");
  EXPECT_EQ(WinExec("TESTLIBA.DLL", SW_SHOW).value(), LOADERR_INVALID_EXE);
  EXPECT_EQ(GetModuleHandle("TESTLIBA"), HMODULE());
}

TEST_F(TaskTest, TheSessionEndsTheTasksStillRunning) {
  ASSERT_GE(WinExec("TESTPROG left running", SW_SHOW).value(), 32);
  // Nothing pumps messages after this call, so End itself has to see the task through to its last
  // trace line.
  orv::Session::End();
  EXPECT_TRUE(Traced("TESTPROG: ended"));
}

TEST_F(TaskTest, TheSessionEndsWhileAnotherTasksWindowIsActive) {
  // The test's own window, then the program's, which takes the activation: ending the session
  // hands the activation back to the test's window while the test waits for the program.
  WNDCLASS window_class{};
  window_class.lpfnWndProc = DefWindowProc;
  window_class.lpszClassName = "Waiting";
  RegisterClass(&window_class);
  HWND own = CreateWindow("Waiting", "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(own);
  ASSERT_GE(WinExec("TESTPROG active", SW_SHOW).value(), 32);
  PumpUntilIdle();
  HWND program = FindWindow("TestProgram", nullptr);
  ASSERT_EQ(GetActiveWindow(), program);
  orv::Session::End();
  EXPECT_FALSE(orv::Session::Running());
  auto lines = trace_.lines();
  auto asked = std::find(lines.begin(), lines.end(), "TESTPROG: may the session end?");
  auto told = std::find(lines.begin(), lines.end(), "TESTPROG: the session ends");
  // A missing line gives end(), which fails one of the two order checks for "asked" or "told" but
  // would pass for "ended"; hence the last check.
  auto ended = std::find(lines.begin(), lines.end(), "TESTPROG: ended");
  EXPECT_LT(asked, told);
  EXPECT_LT(told, ended);
  EXPECT_NE(ended, lines.end());
}

TEST_F(TaskTest, ExitWindowsAsksEveryTaskAndOneMayRefuse) {
  ASSERT_GE(WinExec("TESTPROG refuse", SW_SHOWNA).value(), 32);
  ASSERT_GE(WinExec("TESTPROG agree", SW_SHOWNA).value(), 32);
  EXPECT_FALSE(ExitWindows(0, 0));
  PumpUntilIdle();
  EXPECT_TRUE(Traced("TESTPROG: the session goes on"));
  EXPECT_FALSE(Traced("TESTPROG: ended"));

  // The new title alone turns the refusal into consent, so the second ExitWindows succeeds.
  SetWindowText(FindWindow(nullptr, "refuse"), "now agrees");
  EXPECT_TRUE(ExitWindows(0, 0));
  PumpUntilIdle();
  auto lines = trace_.lines();
  // Counted over the whole trace: one line for each program, and none left by the refused attempt.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "TESTPROG: the session ends"), 2);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "TESTPROG: ended"), 2);
  EXPECT_EQ(FindWindow("TestProgram", nullptr), HWND());
}

TEST_F(TaskTest, YieldLetsTheOthersRunFirst) {
  std::vector<std::string> order;
  orv::Scheduler& scheduler = orv::Session::Get().scheduler();
  scheduler.Spawn("A", nullptr, "C:\\", [&] {
    order.push_back("A1");
    Yield();
    order.push_back("A2");
    return 0;
  }, nullptr);
  scheduler.Spawn("B", nullptr, "C:\\", [&] {
    order.push_back("B1");
    return 0;
  }, nullptr);
  Yield();
  order.push_back("test");
  // Both task bodies hold a reference to the local order, so they must finish before the test
  // returns.
  PumpUntilIdle();
  // Round robin: after the others had one turn each, the yielding task comes before A's second.
  EXPECT_EQ(order, (std::vector<std::string>{"A1", "B1", "test", "A2"}));
}

}  // namespace
