/*
 * Checks how messages travel: sent and posted, within a task and between tasks, from input to
 * characters, and at the end of the session. RecordingWindows logs what its windows receive, and a
 * handler set with On can give the answer instead of the default. OtherTask supplies a second
 * task, which runs only when the test gives way, so tests pump before they use its window. The
 * last fixture drives the closing of the screen and stops before the resulting quit is taken from
 * the queue.
 */
#include <gtest/gtest.h>

#include <optional>

#include "platform/kernel/session.h"
#include "platform/user/display.h"
#include "platform/testing/headless_session.h"
#include "platform/user/tests/recording_window.h"

namespace {

using orv::testing::HeadlessSessionTest;

class MessageTest : public HeadlessSessionTest {
protected:
  RecordingWindows windows_;
};

// A task of its own with one window, running a message loop until it gets WM_QUIT.
struct OtherTask {
  // Set by the task itself once it runs, not by Start.
  HWND window;
  orv::Task* task = nullptr;
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The added 1000 shows that the answer came from this procedure: 7 gives 1007.
    if (message == WM_USER + 1) return static_cast<LRESULT>(wParam) + 1000;
    if (message == WM_USER + 2) {
      // Sends back to the window of the task that is waiting for this answer.
      return SendMessage(HWND(static_cast<int>(wParam)), WM_USER + 3, 5, 0) + 1;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
  }
  // Only spawns the task. The body writes to this object when it first runs, so the object must
  // still exist then.
  void Start() {
    task = orv::Session::Get().scheduler().Spawn("OTHER", nullptr, "C:\\", [this] {
      WNDCLASS window_class{};
      window_class.lpfnWndProc = Proc;
      window_class.lpszClassName = "OtherClass";
      RegisterClass(&window_class);
      window = CreateWindow("OtherClass", "Other task window", WS_POPUP, 300, 300, 50, 50, nullptr, nullptr,
                            nullptr, nullptr);
      MSG msg;
      while (GetMessage(&msg, nullptr, 0, 0)) DispatchMessage(&msg);
      return 0;
    }, nullptr);
  }
};

TEST_F(MessageTest, SendToAnotherTaskWaitingInGetMessage) {
  OtherTask other;
  other.Start();
  PumpUntilIdle();  // the other task creates its window and waits in GetMessage
  ASSERT_TRUE(IsWindow(other.window));
  EXPECT_EQ(GetWindowTask(other.window), other.task->handle());
  EXPECT_NE(GetWindowTask(other.window), GetCurrentTask());
  EXPECT_EQ(SendMessage(other.window, WM_USER + 1, 7, 0), 1007);

  // While this task waits for the answer, what the other task sends back is handled here.
  HWND mine = windows_.Create("mine", WS_POPUP, 0, 0, 10, 10);
  windows_.On(WM_USER + 3, [](HWND, UINT, WPARAM w, LPARAM) { return std::optional<LRESULT>(w * 10); });
  // The other task sends 5 back to this window, the handler above answers 50, and the other adds
  // 1: 51. If the waiting sender did not take messages, the two tasks would wait for each other.
  EXPECT_EQ(SendMessage(other.window, WM_USER + 2, mine.value(), 0), 51);
  // Posted, so the other task closes its window from its own loop during the pump.
  PostMessage(other.window, WM_CLOSE, 0, 0);
  PumpUntilIdle();
  EXPECT_FALSE(IsWindow(other.window));
}

TEST_F(MessageTest, FindWindowFindsAWindowOfAnotherTask) {
  OtherTask other;
  other.Start();
  PumpUntilIdle();
  EXPECT_EQ(FindWindow(nullptr, "Other task window"), other.window);
  // Class names are compared without regard to case.
  EXPECT_EQ(FindWindow("otherclass", nullptr), other.window);
  // Where both class and title are given, both must match.
  EXPECT_EQ(FindWindow("OtherClass", "another title"), HWND());
  EXPECT_EQ(FindWindow("NoSuchClass", nullptr), HWND());
}

TEST_F(MessageTest, PostedMessagesArriveInOrderAndPeekCanLeaveThem) {
  HWND hwnd = windows_.Create("w", WS_POPUP, 0, 0, 10, 10);
  // Clears what creating the window left behind, so that only the two posts below are in the
  // queue.
  PumpUntilIdle();
  PostMessage(hwnd, WM_USER + 1, 1, 0);
  PostMessage(hwnd, WM_USER + 2, 2, 0);
  MSG msg;
  // The filter passes over the first message, and PM_NOREMOVE leaves the second in its place; the
  // next calls still get both in the order they were posted.
  ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_USER + 2, WM_USER + 2, PM_NOREMOVE));
  EXPECT_EQ(msg.wParam, 2);
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 1));
  ASSERT_TRUE(PeekMessage(&msg, hwnd, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 2));
  EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE | PM_NOYIELD));
  EXPECT_FALSE(PostMessage(HWND(0x7777), WM_USER, 0, 0));
}

TEST_F(MessageTest, ANestedPumpInsideAHandlerDispatchesWhatArrives) {
  HWND hwnd = windows_.Create("w", WS_POPUP, 0, 0, 10, 10);
  int inner = 0;
  // Posts to its own window and pumps before it returns, so the second message is handled while
  // the first is still being answered.
  windows_.On(WM_USER + 1, [&](HWND, UINT, WPARAM, LPARAM) {
    // A long operation that keeps the interface alive.
    PostMessage(hwnd, WM_USER + 2, 0, 0);
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    return std::optional<LRESULT>(0);
  });
  windows_.On(WM_USER + 2, [&](HWND, UINT, WPARAM, LPARAM) {
    ++inner;
    return std::optional<LRESULT>(0);
  });
  PostMessage(hwnd, WM_USER + 1, 0, 0);
  PumpUntilIdle();
  // Once only: the outer pump must not deliver again what the inner one has removed.
  EXPECT_EQ(inner, 1);
  auto messages = windows_.MessagesOf(hwnd);
  auto outer_at = std::find(messages.begin(), messages.end(), static_cast<UINT>(WM_USER + 1));
  auto inner_at = std::find(messages.begin(), messages.end(), static_cast<UINT>(WM_USER + 2));
  // The log is written on arrival, so the outer message stands first although its handler finishes
  // last.
  EXPECT_LT(outer_at, inner_at);
}

TEST_F(MessageTest, QuitEndsGetMessageWithItsCode) {
  PostQuitMessage(42);
  MSG msg;
  // GetMessage answers FALSE for WM_QUIT but still fills in the message, with the exit code in
  // wParam.
  EXPECT_FALSE(GetMessage(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(msg.wParam, 42);
}

TEST_F(MessageTest, BroadcastReachesEveryTopLevelWindow) {
  HWND a = windows_.Create("a", WS_POPUP, 0, 0, 10, 10);
  HWND b = windows_.Create("b", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100);
  HWND child = windows_.Create("c", WS_CHILD, 0, 0, 10, 10, b);
  // The sent broadcast arrives before the call returns; the posted one below needs the pump. The
  // child is passed over although its parent is reached.
  SendMessage(HWND_BROADCAST, WM_USER + 5, 0, 0);
  PostMessage(HWND_BROADCAST, WM_USER + 6, 0, 0);
  PumpUntilIdle();
  EXPECT_EQ(windows_.Count(a, WM_USER + 5), 1);
  EXPECT_EQ(windows_.Count(b, WM_USER + 5), 1);
  EXPECT_EQ(windows_.Count(child, WM_USER + 5), 0);
  EXPECT_EQ(windows_.Count(a, WM_USER + 6), 1);
  EXPECT_EQ(windows_.Count(b, WM_USER + 6), 1);
}

TEST_F(MessageTest, KeysBecomeCharactersWithTheShiftState) {
  HWND hwnd = windows_.Create("w", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  SetFocus(hwnd);
  // The key code is the same capital letter either way; the shift state makes it 'a' here and 'B'
  // below. Shift with 1 gives '!', and Enter gives a carriage return.
  PressKey('A');
  KeyDown(VK_SHIFT);
  PressKey('B');
  PressKey('1');
  KeyUp(VK_SHIFT);
  PressKey(VK_RETURN);
  std::string typed;
  for (const Recorded& r : windows_.log) {
    if (r.hwnd == hwnd && r.message == WM_CHAR) typed += static_cast<char>(r.wParam);
  }
  EXPECT_EQ(typed, "aB!\r");
  // Only the high bit says that the key is down. The low bit is a toggle and is masked out.
  EXPECT_EQ(GetKeyState(VK_SHIFT) & 0x8000, 0);
}

}  // namespace

namespace {

class CloseTest : public HeadlessSessionTest {
protected:
  // The input is turned into messages; the quit it may bring stays in the queue.
  void ProcessInputWithoutDispatching() {
    MSG msg;
    // The filter asks for WM_USER alone, which this test does not post. Peeking is enough to have
    // the input processed, and nothing is removed.
    PeekMessage(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE | PM_NOYIELD);
  }
  // What the window's WM_ENDSESSION said, if it got one.
  std::optional<WPARAM> EndSessionSaid(HWND hwnd) const {
    // The first such message counts, so the log must be cleared between rounds. No value means the
    // window was never told.
    for (const Recorded& r : windows_.log) {
      if (r.hwnd == hwnd && r.message == WM_ENDSESSION) return r.wParam;
    }
    return std::nullopt;
  }
  RecordingWindows windows_;
};

TEST_F(CloseTest, ClosingTheScreenEndsTheSessionUnlessAWindowRefuses) {
  HWND a = windows_.Create("a", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10);
  HWND b = windows_.Create("b", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100);
  HWND child = windows_.Create("c", WS_CHILD, 0, 0, 10, 10, b);
  orv::present::InputEvent close;
  close.kind = orv::present::InputEvent::Kind::Close;

  // First a, asked after b (the top one), refuses: both hear that the session goes on. Then
  // nobody does: both hear that it ends, and every task is asked to quit.
  struct Case {
    HWND refusing;
    // Both the wParam expected in WM_ENDSESSION and whether a WM_QUIT should be waiting.
    WPARAM ending;
  };
  // The refused round has to come first: the other one leaves a WM_QUIT in the queue, which would
  // spoil the check that there is none.
  for (const Case& c : {Case{a, FALSE}, Case{nullptr, TRUE}}) {
    SCOPED_TRACE(c.ending);
    windows_.log.clear();
    windows_.On(WM_QUERYENDSESSION, [&c](HWND hwnd, UINT, WPARAM, LPARAM) {
      // Without a value the default answer applies, and that agrees to the end. A null refusing
      // window matches nobody.
      return hwnd == c.refusing ? std::optional<LRESULT>(FALSE) : std::nullopt;
    });
    orv::user::PostInput(close);
    ProcessInputWithoutDispatching();
    // The refusing window is the last to be asked, so both are asked in either round.
    EXPECT_EQ(windows_.Count(a, WM_QUERYENDSESSION), 1);
    EXPECT_EQ(windows_.Count(b, WM_QUERYENDSESSION), 1);
    EXPECT_EQ(windows_.Count(child, WM_QUERYENDSESSION) + windows_.Count(child, WM_ENDSESSION), 0);
    EXPECT_EQ(EndSessionSaid(a), std::optional<WPARAM>(c.ending));
    EXPECT_EQ(EndSessionSaid(b), std::optional<WPARAM>(c.ending));
    MSG msg;
    EXPECT_EQ(PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE | PM_NOYIELD), static_cast<BOOL>(c.ending));
  }
  EXPECT_TRUE(IsWindow(a));  // windows go when their tasks end, after they were told
}

}  // namespace
