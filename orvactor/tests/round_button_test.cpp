#include <gtest/gtest.h>

#include "orvactor/actor/library.h"
#include "orvactor/element/round_button.h"
#include "orvactor/testkit/actor_fixture.h"
#include "orvactor/tests/element_view.h"

namespace {

using orv::elementview::Mismatches;
using orv::testkit::ActorTest;
using orv::testkit::Events;

struct StyleCase {
  DWORD style;
  WORD code;
};

// Each style has its event, by the mouse inside the circle and by Enter; a release outside the
// circle but inside the square face reports nothing.
TEST_F(ActorTest, RoundButtonReportsItsStylesCodeInsideTheCircleAndOnEnter) {
  const StyleCase cases[] = {{16, 112}, {17, 113}, {19, 115}, {20, 116}, {21, 117}};
  for (const StyleCase& test : cases) {
    SCOPED_TRACE(test.style);
    CActor* actor = NewActor();
    actor->ADD(6, ACTOR_TYPE_CONTROLLER, 256);
    actor->ADD(7, ACTOR_TYPE_SINGLEBUTTON, static_cast<WORD>(test.style));
    ASSERT_TRUE(CreateAndShow());
    CActorElement* button = actor->GETELEMENT(7);
    EXPECT_EQ(button->m_dwKind, test.style);
    EXPECT_EQ(button->m_rcBounds.Size(), CSize(62, 55));
    Click(At(button, 38, 28));
    Click(At(button, 3, 3));
    PressKey(VK_RETURN);
    PressKey(VK_ESCAPE);
    EXPECT_EQ(TakeEvents(), (Events{{7, test.code, 0}, {7, test.code, 0}, {6, ACTOR_EVENT_ESCAPE, 0}}));
    EndActor();
  }
}

TEST_F(ActorTest, RoundButtonOfAnotherStyleHasNoFaceAndReportsNothing) {
  CActorSingleButton button(7, 18);
  EXPECT_FALSE(button.m_dibHighlight.IsValid());
  EXPECT_TRUE(button.m_rcBounds.IsRectEmpty());
  button.KEYUP(VK_RETURN, 1, 0);
  EXPECT_TRUE(TakeEvents().empty());
}

TEST_F(ActorTest, RoundButtonTakesANewStyleWithItsFacesAndCode) {
  const orv::gfx::Surface background = Screen();
  CActor* actor = NewActor();
  actor->ADD(7, ACTOR_TYPE_SINGLEBUTTON, 16);
  ASSERT_TRUE(CreateAndShow());
  auto* button = static_cast<CActorSingleButton*>(actor->GETELEMENT(7));
  button->SETSTYLE(21);
  EXPECT_EQ(button->m_dwKind, 21u);
  Click(At(button, 38, 28));
  EXPECT_EQ(TakeEvents(), (Events{{7, 117, 0}}));
  const CDib recordFace(255, orv::actor::LibraryInstance());
  EXPECT_EQ(Mismatches(Screen(), background, At(button, 0, 0), recordFace), 0);
  // A style outside the table keeps the pictures and reports nothing.
  button->SETSTYLE(3);
  EXPECT_EQ(button->m_dwKind, 3u);
  EXPECT_EQ(Mismatches(Screen(), background, At(button, 0, 0), recordFace), 0);
  PressKey(VK_RETURN);
  EXPECT_TRUE(TakeEvents().empty());
}

// Pressed inside the circle, the highlighted button shows its pressed face until the release;
// blinking lays the flash pictures over it in turn on the 500 ms timer, which every round button
// of the actor shares: stopping one stops the ticks for all.
TEST_F(ActorTest, RoundButtonShowsItsStatesAndBlinksOnTheSharedTimer) {
  const orv::gfx::Surface background = Screen();
  CActor* actor = NewActor();
  actor->ADD(7, ACTOR_TYPE_SINGLEBUTTON, 19);
  actor->ADD(9, ACTOR_TYPE_SINGLEBUTTON, 21);
  ASSERT_TRUE(CreateAndShow());
  auto* play = static_cast<CActorSingleButton*>(actor->GETELEMENT(7));
  auto* record = static_cast<CActorSingleButton*>(actor->GETELEMENT(9));
  const CPoint origin = At(play, 0, 0);
  actor->SETELEMENTFOCUS(9);
  PumpUntilIdle();
  EXPECT_EQ(Mismatches(Screen(), background, origin, play->m_dibNormal), 0);

  ButtonDown(At(play, 38, 28));
  EXPECT_EQ(play->m_nPart, 2);
  EXPECT_EQ(Mismatches(Screen(), background, origin, play->m_dibPressed), 0);
  ButtonUp(At(play, 38, 28));
  EXPECT_EQ(Mismatches(Screen(), background, origin, play->m_dibHighlight), 0);
  TakeEvents();

  play->FLASH(TRUE, 0);
  record->FLASH(TRUE, 0);
  Advance(550);
  EXPECT_TRUE(play->m_bFlashPhase);
  EXPECT_TRUE(record->m_bFlashPhase);
  EXPECT_EQ(Mismatches(Screen(), background, origin, play->m_dibFlashOn), 0);
  Advance(550);
  EXPECT_FALSE(play->m_bFlashPhase);
  record->FLASH(FALSE, 0);
  EXPECT_FALSE(record->m_bFlashPhase);
  Advance(1100);
  EXPECT_FALSE(play->m_bFlashPhase);
  EXPECT_TRUE(play->m_bFlashing);
}

}  // namespace
