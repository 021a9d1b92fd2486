// The road of one request: a click on the TV button switches TV on with its station list, the
// control panel tunes the current station, the picture goes over the whole screen with the panel
// above it, and the auto-hide takes the panel (and, with the cursor on the bar, bar and cursor)
// away. Switching off gives the screen back to the background and the bar.
#include <gtest/gtest.h>

#include "common/dib/dib.h"
#include "devmgr/dev_obj/station.h"
#include "devmgr/dev_obj/station_lst.h"
#include "orvactor/actor/actor.h"
#include "tv/tests/tv_shell_fixture.h"
#include "tv/tvsimple/tvsimple.h"

namespace orv::tvtest {
namespace {

class RoadTest : public TvShellTest {
protected:
  void SetUp() override {
    TvShellTest::SetUp();
    SwitchOnFirstTime();
    ASSERT_NE(Tv(), nullptr);
    SwitchOff();
  }

  static RECT Whole() { return RECT{0, 0, 640, 480}; }
  RECT WindowRect(HWND hwnd) const {
    RECT rect{};
    GetWindowRect(hwnd, &rect);
    return rect;
  }
};

TEST_F(RoadTest, SwitchingOffGivesTheScreenBackToTheBackgroundAndTheBar) {
  CTv* tv = Tv();
  EXPECT_EQ(tv->m_bOn, 0) << trace_.text();
  EXPECT_EQ(tv->m_pActMdl, nullptr);
  EXPECT_FALSE(VideoOn());
  EXPECT_TRUE(NoPictureOver(Whole()));
  for (HWND button : Buttons()) EXPECT_TRUE(IsWindowVisible(button));
}

TEST_F(RoadTest, TheChannelFillsTheScreenWithThePanelAboveItUntilTheAutoHide) {
  SwitchOn();
  CTv* tv = Tv();
  ASSERT_EQ(tv->m_bOn, 1) << trace_.text();
  EXPECT_EQ(tv->m_bFrame, 0);
  EXPECT_EQ(tv->m_nCurScreen, OV_SCREEN_TV);
  ASSERT_NE(dynamic_cast<CTvSimpleActor*>(tv->m_pActMdl), nullptr);
  EXPECT_EQ(tv->m_bShown, 1);

  // The current station is on the board and its picture covers the screen ...
  const CStation* current = tv->CurrentStation();
  ASSERT_NE(current, nullptr);
  EXPECT_EQ(Tuned(), current->GETFREQUENCY());
  EXPECT_TRUE(VideoOn());
  CActor* actor = Actor();
  ASSERT_NE(actor, nullptr);
  ASSERT_TRUE(IsWindowVisible(actor->GetSafeHwnd()));
  const orv::gfx::Surface composed = Screen();
  EXPECT_TRUE(PictureAt(composed, 4, 4));
  EXPECT_TRUE(PictureAt(composed, 635, 4));
  EXPECT_TRUE(PictureAt(composed, 4, 300));
  // ... but for the panel's elements, which lie above it whole.
  for (WORD id : {WORD{10}, WORD{3}, WORD{1}}) {
    const CPoint centre = ElementCentre(id);
    EXPECT_TRUE(NoPictureOver(CRect(centre.x - 8, centre.y - 8, centre.x + 8, centre.y + 8))) << id;
  }
  // Over the full-screen picture the frame shows the library's two pictures.
  CDib picture;
  EXPECT_TRUE(picture.LoadFromResource(226, tv->GETRESOURCEHANDLE()));
  Screenshot("tv_fullscreen.png");

  // The auto-hide takes the panel away; the picture stays.
  MoveMouse(320, 100);
  Advance(30000);
  PumpUntilIdle();
  EXPECT_FALSE(IsWindowVisible(actor->GetSafeHwnd()));
  EXPECT_TRUE(PictureOver(RECT{0, 0, 640, 300}));

  // With the cursor on the bar, the bar and the cursor go as well.
  const RECT bar = WindowRect(TvButton());
  MoveMouse((bar.left + bar.right) / 2, (bar.top + bar.bottom) / 2);
  Advance(30000);
  PumpUntilIdle();
  EXPECT_TRUE(PictureOver(Whole())) << WindowTree();
  EXPECT_FALSE(IsWindowVisible(TvButton()));
}

}  // namespace
}  // namespace orv::tvtest
