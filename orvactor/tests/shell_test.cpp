// The panel and the shell: shown over a shell that covers the screen, the panel is the shell's
// child above the shell's full-screen child (the TV picture) and has the keys; hidden or ended,
// it gives them back. Over a smaller shell it stays a window of its own.
#include <gtest/gtest.h>

#include <vector>

#include "orvactor/testkit/actor_fixture.h"
#include "orvactor/testkit/recording_element.h"

namespace {

using orv::testkit::ActorTest;
using orv::testkit::Events;

std::vector<WORD> g_shellKeys;

LRESULT CALLBACK ShellProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_KEYDOWN) g_shellKeys.push_back(static_cast<WORD>(wParam));
  return ::DefWindowProc(hwnd, message, wParam, lParam);
}

// A stand-in for the shell's main window with a picture child of the whole screen.
class ShellTest : public ActorTest {
protected:
  void SetUp() override {
    ActorTest::SetUp();
    g_shellKeys.clear();
    WNDCLASS wc{};
    wc.lpfnWndProc = ShellProc;
    wc.lpszClassName = "ShellStandIn";
    wc.hbrBackground = HBRUSH(::GetStockObject(BLACK_BRUSH));
    ASSERT_TRUE(::RegisterClass(&wc));
  }
  void TearDown() override {
    EndActor();
    if (::IsWindow(shell_)) ::DestroyWindow(shell_);
    ::UnregisterClass("ShellStandIn", HINSTANCE());
    ActorTest::TearDown();
  }

  // The shell's children, top of the z-order first.
  std::vector<HWND> ShellChildren() const {
    std::vector<HWND> children;
    for (HWND child = ::GetWindow(shell_, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
      children.push_back(child);
    }
    return children;
  }

  void MakeShell(int width, int height) {
    shell_ = ::CreateWindow("ShellStandIn", "Orvanta-Manager Shell", WS_POPUP | WS_VISIBLE, 0, 0,
                            width, height, HWND(), HMENU(), HINSTANCE(), nullptr);
    picture_ = ::CreateWindow("ShellStandIn", "picture", WS_CHILD | WS_VISIBLE, 0, 0, width,
                              height, shell_, HMENU(1), HINSTANCE(), nullptr);
    ::SetFocus(shell_);
    PumpUntilIdle();
  }

  CActor* MakePanel() {
    CActor* actor = NewActor();
    actor->ADD(6, ACTOR_TYPE_CONTROLLER, 256);
    return actor;
  }

  HWND shell_;
  HWND picture_;
};

TEST_F(ShellTest, AShownPanelLiesAboveThePictureAndHasTheKeys) {
  MakeShell(640, 480);
  CActor* actor = MakePanel();
  ASSERT_TRUE(CreateAndShow());
  EXPECT_EQ(ShellChildren(), (std::vector<HWND>{actor->m_hWnd, picture_})) << WindowTree();
  const CPoint centre = Centre(actor->GETELEMENT(6));
  EXPECT_EQ(::WindowFromPoint(centre), actor->m_hWnd);
  EXPECT_EQ(::GetFocus(), actor->m_hWnd);
  Click(centre);
  EXPECT_EQ(TakeEvents(), (Events{{6, ACTOR_EVENT_NEXT, 49}}));
  PressKey(VK_RETURN);
  EXPECT_EQ(TakeEvents(), (Events{{6, ACTOR_EVENT_NEXT, 49}}));
  EXPECT_EQ(g_shellKeys, std::vector<WORD>{});
}

// Hidden, the panel hands the keys back: an arrow reaches the shell.
TEST_F(ShellTest, AfterHideAnArrowReachesTheShell) {
  MakeShell(640, 480);
  CActor* actor = MakePanel();
  ASSERT_TRUE(CreateAndShow());
  actor->HIDE();
  PumpUntilIdle();
  PressKey(VK_RIGHT);
  EXPECT_EQ(g_shellKeys, (std::vector<WORD>{VK_RIGHT}));
  EXPECT_EQ(TakeEvents(), Events{});
  // Shown again it is on top once more and has them back.
  actor->SHOW();
  PumpUntilIdle();
  EXPECT_EQ(ShellChildren(), (std::vector<HWND>{actor->m_hWnd, picture_})) << WindowTree();
  EXPECT_EQ(::GetFocus(), actor->m_hWnd);
  actor->SETELEMENTFOCUS(6);
  PressKey(VK_RETURN);
  EXPECT_EQ(TakeEvents(), (Events{{6, ACTOR_EVENT_NEXT, 49}}));
}

// Ended by its module, the panel leaves the keys to the shell too.
TEST_F(ShellTest, AnEndedPanelLeavesTheKeysToTheShell) {
  MakeShell(640, 480);
  MakePanel();
  ASSERT_TRUE(CreateAndShow());
  EndActor();
  PumpUntilIdle();
  PressKey(VK_LEFT);
  EXPECT_EQ(g_shellKeys, (std::vector<WORD>{VK_LEFT}));
}

TEST_F(ShellTest, OverASmallerShellThePanelStaysOnItsOwn) {
  MakeShell(640, 400);
  CActor* actor = MakePanel();
  ASSERT_TRUE(CreateAndShow());
  EXPECT_EQ(ShellChildren(), (std::vector<HWND>{picture_})) << WindowTree();
  EXPECT_EQ(::GetFocus(), actor->m_hWnd);
}

TEST_F(ShellTest, APanelWithoutAWindowLeavesTheFocus) {
  MakeShell(640, 480);
  CActor* actor = MakePanel();
  actor->SHOW();
  PumpUntilIdle();
  EXPECT_EQ(::GetFocus(), shell_);
  PressKey(VK_UP);
  EXPECT_EQ(g_shellKeys, (std::vector<WORD>{VK_UP}));
}

}  // namespace
