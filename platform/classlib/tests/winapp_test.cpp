/*
 * Runs the CLASSAPP program as real tasks and observes it from outside, to check how CWinApp
 * starts, runs and ends a program. Tests find its frame by the command line it uses as title,
 * query its state by sending it messages, and read its trace lines for InitInstance and
 * ExitInstance. PumpUntilIdle lets the posted work, painting and task endings take place before
 * they are checked.
 */
#include "platform/classlib/winapp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/classlib/afxwin.h"
#include "platform/gdi/dc.h"
#include "platform/kernel/module.h"
#include "platform/testing/headless_session.h"

namespace {

using orv::testing::HeadlessSessionTest;

// The messages CLASSAPP's frame answers (tests/modules/classapp.cpp).
constexpr UINT kQueryMainWindow = WM_USER + 1;
// The numbers must match those in the program's source, since the two sides share no header.
constexpr UINT kQueryCommandLine = WM_USER + 2;
constexpr UINT kShowBox = WM_USER + 3;

class WinAppTest : public HeadlessSessionTest {
protected:
  void SetUp() override {
    HeadlessSessionTest::SetUp();
    home_.InstallModule("CLASSAPP.EXE");
  }
  // Compares whole lines without the line ending, so a test must spell out the full text that was
  // traced.
  bool Traced(const std::string& line) {
    auto lines = trace_.lines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  // The screen colour in the middle of a window's client area.
  orv::gfx::Pixel MiddleOf(HWND hwnd) {
    RECT client;
    GetClientRect(hwnd, &client);
    // The client rectangle starts at (0,0), so half of right and bottom is its centre.
    // ClientToScreen then makes it a screen position for PixelAt.
    POINT middle{static_cast<std::int16_t>(client.right / 2),
                 static_cast<std::int16_t>(client.bottom / 2)};
    ClientToScreen(hwnd, &middle);
    return PixelAt(middle.x, middle.y);
  }
};

TEST_F(WinAppTest, InitInstanceMakesTheMainFrameWithItsView) {
  HINSTANCE instance = WinExec("CLASSAPP hello", SW_SHOW);
  // WinExec returns a value below 32 on failure.
  ASSERT_GE(instance.value(), 32);
  EXPECT_TRUE(Traced("CLASSAPP: InitInstance \"hello\" is the app"));
  // There is no pumping between WinExec and this lookup: InitInstance has already run by the time
  // WinExec returns.
  HWND frame = FindWindow(nullptr, "hello");
  ASSERT_TRUE(frame);
  EXPECT_TRUE(IsWindowVisible(frame));
  // The handler runs in the program's task, so AfxGetApp there finds that task's program object
  // and its main window.
  EXPECT_EQ(SendMessage(frame, kQueryMainWindow, 0, 0), frame.value());
  // The length of "hello".
  EXPECT_EQ(SendMessage(frame, kQueryCommandLine, 0, 0), 5);

  // One view, the frame's whole client area.
  HWND view = GetDlgItem(frame, AFX_IDW_PANE_FIRST);
  ASSERT_TRUE(view);
  CRect client, placed;
  GetClientRect(frame, &client);
  GetWindowRect(view, &placed);
  CWnd::FromHandle(frame)->ScreenToClient(&placed);
  EXPECT_EQ(placed, client);
  PumpUntilIdle();
  // The command line does not contain "blue", so the view paints red. The pump before this lets
  // the painting happen.
  EXPECT_EQ(MiddleOf(view), orv::gdi::ToPixel(RGB(255, 0, 0)));

  // The view follows the frame's size.
  MoveWindow(frame, 20, 20, 300, 200, TRUE);
  GetClientRect(frame, &client);
  GetWindowRect(view, &placed);
  EXPECT_EQ(placed.right - placed.left, client.right);
  EXPECT_EQ(placed.bottom - placed.top, client.bottom);

  // Closing the main window ends the task.
  HTASK task = GetWindowTask(frame);
  // Posting leaves the closing to the program's own message loop, which must then end and lead to
  // ExitInstance.
  PostMessage(frame, WM_CLOSE, 0, 0);
  PumpUntilIdle();
  // The 0 is what the base ExitInstance returns, not the override's result, which is 40 higher.
  EXPECT_TRUE(Traced("CLASSAPP: ExitInstance \"hello\" 0"));
  EXPECT_FALSE(IsWindow(frame));
  EXPECT_FALSE(IsTask(task));
  // The last task of the program is gone, so its module is unloaded too.
  EXPECT_EQ(GetModuleHandle("CLASSAPP"), HMODULE());
}

// Two tasks run the same program at once. Each must see its own main window and command line, even
// though both use the same global program object in the source.
TEST_F(WinAppTest, EachTaskOfTheProgramHasItsOwnState) {
  ASSERT_GE(WinExec("CLASSAPP one", SW_SHOWNA).value(), 32);
  ASSERT_GE(WinExec("CLASSAPP two blue", SW_SHOWNA).value(), 32);
  HWND one = FindWindow(nullptr, "one");
  HWND two = FindWindow(nullptr, "two blue");
  ASSERT_TRUE(one && two);
  EXPECT_NE(GetWindowTask(one), GetWindowTask(two));
  EXPECT_EQ(SendMessage(one, kQueryMainWindow, 0, 0), one.value());
  EXPECT_EQ(SendMessage(two, kQueryMainWindow, 0, 0), two.value());
  EXPECT_EQ(SendMessage(one, kQueryCommandLine, 0, 0), 3);
  // "two blue" is 8 characters, counting the space, and it also selects the blue brush checked
  // below.
  EXPECT_EQ(SendMessage(two, kQueryCommandLine, 0, 0), 8);
  PumpUntilIdle();
  EXPECT_EQ(MiddleOf(GetDlgItem(two, AFX_IDW_PANE_FIRST)), orv::gdi::ToPixel(RGB(0, 0, 255)));

  // Ending one leaves the other running with what it had.
  PostMessage(one, WM_CLOSE, 0, 0);
  PumpUntilIdle();
  EXPECT_TRUE(Traced("CLASSAPP: ExitInstance \"one\" 0"));
  // Only the first task has ended; a shared exit would have traced this line as well.
  EXPECT_FALSE(Traced("CLASSAPP: ExitInstance \"two blue\" 0"));
  ASSERT_TRUE(IsWindow(two));
  EXPECT_EQ(SendMessage(two, kQueryMainWindow, 0, 0), two.value());
  EXPECT_EQ(SendMessage(two, kQueryCommandLine, 0, 0), 8);
  PostMessage(two, WM_CLOSE, 0, 0);
  PumpUntilIdle();
  EXPECT_TRUE(Traced("CLASSAPP: ExitInstance \"two blue\" 0"));
}

TEST_F(WinAppTest, AFailedInitInstanceEndsTheTask) {
  ASSERT_GE(WinExec("CLASSAPP fail", SW_SHOW).value(), 32);
  PumpUntilIdle();
  EXPECT_TRUE(Traced("CLASSAPP: InitInstance \"fail\" is the app"));
  // ExitInstance runs even though InitInstance returned FALSE, so cleanup placed there must cope
  // with a start that was not completed.
  EXPECT_TRUE(Traced("CLASSAPP: ExitInstance \"fail\" 0"));
  EXPECT_EQ(GetModuleHandle("CLASSAPP"), HMODULE());
}

TEST_F(WinAppTest, WithoutAMainWindowTheTaskEndsAfterInitInstance) {
  ASSERT_GE(WinExec("CLASSAPP nowindow", SW_SHOW).value(), 32);
  PumpUntilIdle();
  // InitInstance succeeded here, but with no main window there is nothing to keep the task
  // running.
  EXPECT_TRUE(Traced("CLASSAPP: ExitInstance \"nowindow\" 0"));
  EXPECT_EQ(GetModuleHandle("CLASSAPP"), HMODULE());
}

TEST_F(WinAppTest, AfxMessageBoxIsOwnedByTheMainWindowAndNamedAfterTheProgram) {
  ASSERT_GE(WinExec("CLASSAPP boxes", SW_SHOW).value(), 32);
  HWND frame = FindWindow(nullptr, "boxes");
  ASSERT_TRUE(frame);
  orv::user::ClearMessageBoxLog();
  // The policy answers the box at once, so the SendMessage below returns without waiting for a
  // user.
  orv::user::SetMessageBoxPolicy([](const orv::user::MessageBoxRequest&) { return IDCANCEL; });
  EXPECT_EQ(SendMessage(frame, kShowBox, 0, 0), IDCANCEL);
  auto log = orv::user::MessageBoxLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].owner, frame);
  EXPECT_EQ(log[0].text, "Hello");
  EXPECT_EQ(log[0].caption, "CLASSAPP");
  EXPECT_EQ(log[0].type, MB_OKCANCEL);
  // The policy is global, so it is taken out again before it can answer boxes of later tests.
  orv::user::SetMessageBoxPolicy(nullptr);
  PostMessage(frame, WM_CLOSE, 0, 0);
  PumpUntilIdle();
}

TEST_F(WinAppTest, ATaskWithoutAProgramObject) {
  // The test's own task has no CWinApp: the answer is null, while the instance handle still comes
  // from the running task.
  EXPECT_EQ(AfxGetApp(), nullptr);
  EXPECT_EQ(AfxGetInstanceHandle(), orv::Scheduler::Current()->instance());
}

TEST_F(WinAppTest, TraceFormatsLikeWsprintf) {
  TRACE("value %d of %s%c\r\n", 42, "forty-two", '!');
  // TRACE0 takes a text without arguments, and the percent sign followed by a space must come out
  // as it stands.
  TRACE0("100% plain\r\n");
  EXPECT_TRUE(Traced("value 42 of forty-two!"));
  EXPECT_TRUE(Traced("100% plain"));
}

}  // namespace
