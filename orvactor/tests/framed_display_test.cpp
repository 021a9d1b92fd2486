#include <gtest/gtest.h>

#include "orvactor/actor/library.h"
#include "orvactor/element/framed_display.h"
#include "orvactor/testkit/actor_fixture.h"
#include "orvactor/tests/element_view.h"

namespace {

using orv::elementview::Mismatches;
using orv::testkit::ActorTest;
using orv::testkit::Events;

constexpr WORD kFrame = 1;
constexpr orv::gfx::Pixel kNavy = orv::gfx::Rgb(0, 0, 128);

class FrameTest : public ActorTest {
protected:
  void Make(WORD style) {
    background_ = Screen();
    actor_ = NewActor();
    actor_->ADD(6, ACTOR_TYPE_CONTROLLER, 256);
    actor_->ADD(kFrame, ACTOR_TYPE_FRAME, style);
    ASSERT_TRUE(CreateAndShow());
    frame_ = static_cast<CActorMFFrame*>(actor_->GETELEMENT(kFrame));
    actor_->SETELEMENTFOCUS(6);
    PumpUntilIdle();
  }
  // Navy pixels inside the rectangle of the frame (element coordinates).
  int NavyIn(CRect area) {
    const orv::gfx::Surface screen = Screen();
    const CPoint origin = At(frame_, 0, 0);
    int count = 0;
    for (int y = area.top; y < area.bottom; ++y) {
      for (int x = area.left; x < area.right; ++x) count += screen.at(origin.x + x, origin.y + y) == kNavy;
    }
    return count;
  }
  bool ShowsEmptyFrame() {
    return Mismatches(Screen(), background_, At(frame_, 0, 0), frame_->m_dibNormal) == 0;
  }

  orv::gfx::Surface background_;
  CActor* actor_ = nullptr;
  CActorMFFrame* frame_ = nullptr;
};

// The zones of the large frame, their insides (short of the boxes' lines).
const CRect kHeadInside(17, 16, 164, 43);
const CRect kNumberInside(17, 16, 58, 43);
const CRect kTitleInside(62, 16, 164, 43);
const CRect kHeadLine(20, 14, 160, 15);

TEST_F(FrameTest, TextIsLaidOutInItsZones) {
  Make(2054);
  EXPECT_EQ(frame_->m_rcBounds.Size(), CSize(184, 137));
  const CRect body(15, 48, 166, 127);

  frame_->SETCONTENTS(7u);
  PumpUntilIdle();
  EXPECT_EQ(frame_->m_strContents, "7");
  // Large digits in the middle, no boxes.
  EXPECT_GT(NavyIn(CRect(60, 30, 130, 110)), 50);
  EXPECT_EQ(NavyIn(kHeadLine), 0);

  frame_->SETCONTENTS(1234u);
  PumpUntilIdle();
  EXPECT_EQ(NavyIn(kHeadLine), kHeadLine.Width());
  EXPECT_EQ(NavyIn(kHeadInside), 0);
  EXPECT_GT(NavyIn(body), 10);

  frame_->SETCONTENTS("12\tNews\nWeather at eight");
  PumpUntilIdle();
  EXPECT_GT(NavyIn(kNumberInside), 10);
  EXPECT_GT(NavyIn(kTitleInside), 10);
  EXPECT_GT(NavyIn(body), 10);

  // A tab without a line feed: the title stays empty and the whole text is the body.
  frame_->SETCONTENTS("12\tNews");
  PumpUntilIdle();
  EXPECT_GT(NavyIn(kNumberInside), 10);
  EXPECT_EQ(NavyIn(kTitleInside), 0);
  EXPECT_GT(NavyIn(body), 10);

  frame_->SETCONTENTS(static_cast<LPCSTR>(nullptr));
  PumpUntilIdle();
  EXPECT_TRUE(ShowsEmptyFrame());
  frame_->SETCONTENTS("Radio");
  frame_->CLEARCONTENTS();
  frame_->Repaint();
  PumpUntilIdle();
  EXPECT_TRUE(ShowsEmptyFrame());
  EXPECT_EQ(frame_->m_strContents, "Radio");
}

// The small frame's texts stay inside its screen: its right edge is 18 pixels in.
TEST_F(FrameTest, SmallFrameKeepsItsTextsOnItsScreen) {
  Make(2053);
  EXPECT_EQ(frame_->m_rcBounds.Size(), CSize(125, 101));
  frame_->SETCONTENTS("3\tCity TV\nNews and weather");
  PumpUntilIdle();
  EXPECT_EQ(NavyIn(CRect(20, 14, 107, 15)), 87);
  EXPECT_EQ(NavyIn(CRect(108, 0, 125, 101)), 0);
}

// The inner rectangle is on the screen, where the actor window is when it is asked for.
TEST_F(FrameTest, GetRectAnswersWhereTheFrameIsNow) {
  Make(2053);
  frame_->m_rcBounds.SetRect(100, 20, 300, 170);
  CRect window = actor_->GetScreenRect();
  EXPECT_EQ(*frame_->GETRECT(), CRect(window.left + 107, window.top + 26, window.left + 290, window.top + 164));
  actor_->MoveWindow(50, 300, window.Width(), window.Height(), FALSE);
  EXPECT_EQ(*frame_->GETRECT(), CRect(157, 326, 340, 464));
  frame_->m_dwKind = 2054;
  EXPECT_EQ(*frame_->GETRECT(), CRect(160, 329, 336, 461));
}

TEST_F(FrameTest, TextModeReportsClicksAndEnter) {
  Make(2054);
  frame_->SETCONTENTS("News");
  Click(Centre(frame_));
  PressKey(VK_RETURN);
  PressKey('A');
  EXPECT_EQ(TakeEvents(), (Events{{kFrame, 33, 0}, {kFrame, 33, 0}, {kFrame, 0, 0}}));
  // Escape in text mode: on the release, then code 0.
  KeyDown(VK_ESCAPE);
  EXPECT_TRUE(TakeEvents().empty());
  KeyUp(VK_ESCAPE);
  EXPECT_EQ(TakeEvents(), (Events{{6, 48, 0}, {kFrame, 0, 0}}));
}

// Five pictures of a module give picture mode, whose three faces report by mouse and keys.
TEST_F(FrameTest, PictureModeReportsItsFaces) {
  Make(2054);
  UINT ids[5] = {135, 136, 135, 136, 135};
  frame_->SETCONTENTS(ids, 5, orv::actor::LibraryInstance());
  EXPECT_TRUE(frame_->m_bPictures);
  EXPECT_EQ(frame_->m_rcBounds.Size(), CSize(184, 137));
  Click(At(frame_, 60, 34));
  Click(At(frame_, 44, 62));
  Click(At(frame_, 76, 62));
  Click(At(frame_, 115, 90));
  EXPECT_EQ(TakeEvents(), (Events{{kFrame, 36, 0}, {kFrame, 35, 0}, {kFrame, 34, 0}, {kFrame, 33, 0}}));
  // Highlighted with no face active: picture 1.
  EXPECT_EQ(Mismatches(Screen(), background_, At(frame_, 0, 0), frame_->m_dibPictures[0]), 0);
  KeyDown(VK_UP);
  EXPECT_EQ(Mismatches(Screen(), background_, At(frame_, 0, 0), frame_->m_dibPictures[2]), 0);
  KeyUp(VK_UP);
  KeyDown(VK_ESCAPE);
  KeyUp(VK_ESCAPE);
  EXPECT_EQ(TakeEvents(), (Events{{kFrame, 36, 0}, {6, 48, 0}, {kFrame, 36, 0}}));
  PressKey(VK_LEFT);
  EXPECT_EQ(Highlighted(), std::vector<WORD>{6});
}

// Fewer than two ids, or a picture that does not load, leave the frame's own faces and size.
TEST_F(FrameTest, ContentsThatCannotBeShownLeaveTheEmptyFrame) {
  Make(2054);
  UINT panelFaces[2] = {137, 139};
  frame_->SETCONTENTS(panelFaces, 2, orv::actor::LibraryInstance());
  EXPECT_FALSE(frame_->m_bPictures);
  EXPECT_EQ(frame_->m_rcBounds.Size(), CSize(248, 132));

  UINT missing[5] = {133, 134, 9999, 136, 133};
  UINT one[1] = {133};
  UINT missingNormal[2] = {137, 9999};
  struct Case {
    UINT* ids;
    UINT count;
  };
  for (const Case& test : {Case{missing, 5}, Case{one, 1}, Case{one, 0}, Case{nullptr, 2}, Case{missingNormal, 2}}) {
    frame_->SETCONTENTS("x");
    frame_->SETCONTENTS(test.ids, test.count, orv::actor::LibraryInstance());
    EXPECT_FALSE(frame_->m_bPictures) << test.count;
    EXPECT_EQ(frame_->m_rcBounds.Size(), CSize(184, 137)) << test.count;
    EXPECT_TRUE(frame_->m_strContents.IsEmpty());
    PumpUntilIdle();
    EXPECT_TRUE(ShowsEmptyFrame()) << test.count;
  }
}

// On a solid actor the frame is drawn over grey, not over what is under the window.
TEST_F(FrameTest, SolidActorGivesTheFrameAGreyBackground) {
  Make(2054);
  actor_->SetSolidBkgnd(TRUE);
  PumpUntilIdle();
  // Inside the grey rectangle's outline, where the face's rounded corner lets it show.
  const CPoint corner = At(frame_, 2, 2);
  EXPECT_EQ(Screen().at(corner.x, corner.y), orv::gfx::Rgb(192, 192, 192));
  EXPECT_NE(background_.at(corner.x, corner.y), orv::gfx::Rgb(192, 192, 192));
}

}  // namespace
