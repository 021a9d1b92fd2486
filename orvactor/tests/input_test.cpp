// How the actor routes the mouse and the keys to its elements: the highlight, the capture
// element, the focus walk with glue, locking, and what a highlight move repaints.
#include <gtest/gtest.h>

#include "orvactor/testkit/actor_fixture.h"
#include "orvactor/testkit/recording_element.h"

namespace {

using orv::testkit::ActorTest;
using orv::testkit::CallLog;
using orv::testkit::RecordingElement;

// A row of three plain elements (1, 2, 3) with a glue element (11) between 2 and 3 and a
// controller (6) at the end; element y 2 is above the plain elements (the row is 54 high).
class RoutingTest : public ActorTest {
protected:
  void SetUp() override {
    ActorTest::SetUp();
    CActor* actor = NewActor();
    a_ = new RecordingElement(1, 100, 50, &log_);
    b_ = new RecordingElement(2, 100, 50, &log_);
    c_ = new RecordingElement(3, 100, 50, &log_);
    actor->ADD(a_);
    actor->ADD(b_);
    actor->ADD(11, ACTOR_TYPE_GLUE, 0);
    actor->ADD(c_);
    actor->ADD(6, ACTOR_TYPE_CONTROLLER, 256);
    ASSERT_TRUE(CreateAndShow());
    log_.clear();
  }

  CallLog TakeLog() {
    CallLog log;
    log.swap(log_);
    return log;
  }

  CallLog log_;
  RecordingElement* a_ = nullptr;
  RecordingElement* b_ = nullptr;
  RecordingElement* c_ = nullptr;
};

TEST_F(RoutingTest, TheMouseMovesTheHighlightAndLeavingKeepsIt) {
  MoveMouse(At(a_, 10, 10));
  EXPECT_EQ(Highlighted(), (std::vector<WORD>{1}));
  MoveMouse(At(b_, 20, 10));
  EXPECT_EQ(Highlighted(), (std::vector<WORD>{2}));
  // Above the elements, still over the actor: the last one keeps the highlight.
  MoveMouse(At(b_, 20, -1));
  EXPECT_EQ(Highlighted(), (std::vector<WORD>{2}));
  MoveMouse(At(b_, 30, 10));
  EXPECT_EQ(TakeLog(), (CallLog{"1 move 10,12", "2 move 120,12", "2 move 130,12"}));
}

TEST_F(RoutingTest, PressAndReleaseGoToTheElementUnderTheMouse) {
  Click(At(b_, 5, 5));
  EXPECT_EQ(TakeLog(), (CallLog{"2 move 105,7", "2 down 105,7", "2 up 105,7"}));
  EXPECT_EQ(Highlighted(), (std::vector<WORD>{2}));
  // A press beside every element leaves none highlighted; its release goes nowhere.
  Click(At(b_, 5, -1));
  EXPECT_EQ(TakeLog(), CallLog{});
  EXPECT_EQ(Highlighted(), std::vector<WORD>{});
}

// An element that took the capture gets the release wherever it happens, and with it the
// highlight, alone.
TEST_F(RoutingTest, TheCaptureElementGetsTheReleaseAnywhere) {
  a_->on_call = [](RecordingElement& element, const std::string& call) {
    if (call == "down") element.m_pActor->SetCaptureElement(&element);
    if (call == "up") element.m_pActor->ReleaseCaptureElement(&element);
  };
  ButtonDown(At(a_, 10, 10));
  ButtonUp(At(c_, 10, 10));
  EXPECT_EQ(TakeLog(), (CallLog{"1 move 10,12", "1 down 10,12", "3 drag 218,12", "1 up 218,12"}));
  EXPECT_EQ(Highlighted(), (std::vector<WORD>{1}));
  EXPECT_EQ(actor_->m_pCaptureElement, nullptr);
  // Without it, a release over another element than the pressed one goes to the one the
  // mouse highlighted on the way.
  ButtonDown(At(b_, 10, 10));
  ButtonUp(At(c_, 10, 10));
  EXPECT_EQ(TakeLog().back(), "3 up 218,12");
}

TEST_F(RoutingTest, ArrowsWalkTheRowSkippingGlue) {
  actor_->SETELEMENTFOCUS(1);
  PressKey(VK_RIGHT);
  EXPECT_EQ(TakeLog(), (CallLog{"1 keydown 39", "2 keydown 39", "2 keyup 39"}));
  PressKey(VK_RIGHT);
  EXPECT_EQ(TakeLog(), (CallLog{"2 keydown 39", "3 keydown 39", "3 keyup 39"}));
  EXPECT_EQ(Highlighted(), (std::vector<WORD>{3}));
  PressKey(VK_RIGHT);
  EXPECT_EQ(Highlighted(), (std::vector<WORD>{6}));
  // Right on the last element keeps the highlight there.
  PressKey(VK_RIGHT);
  EXPECT_EQ(Highlighted(), (std::vector<WORD>{6}));
  PressKey(VK_LEFT);
  PressKey(VK_LEFT);
  EXPECT_EQ(TakeLog(), (CallLog{"3 keydown 39", "3 keydown 37", "3 keyup 37", "3 keydown 37",
                                "2 keydown 37", "2 keyup 37"}));
  // Left on the first element passes the key to it a second time.
  PressKey(VK_LEFT);
  PressKey(VK_LEFT);
  EXPECT_EQ(TakeLog(), (CallLog{"2 keydown 37", "1 keydown 37", "1 keyup 37", "1 keydown 37",
                                "1 keydown 37", "1 keyup 37"}));
  EXPECT_EQ(Highlighted(), (std::vector<WORD>{1}));
  // Other keys go to the highlighted element and move nothing.
  PressKey(VK_UP);
  EXPECT_EQ(TakeLog(), (CallLog{"1 keydown 38", "1 keyup 38"}));
}

TEST_F(RoutingTest, AnElementThatConsumesAnArrowKeepsTheFocus) {
  b_->consumed = {VK_RIGHT};
  actor_->SETELEMENTFOCUS(2);
  PressKey(VK_RIGHT);
  EXPECT_EQ(TakeLog(), (CallLog{"2 keydown 39", "2 keyup 39"}));
  EXPECT_EQ(Highlighted(), (std::vector<WORD>{2}));
}

// A click on the glue highlights it; the arrows move on from it.
TEST_F(RoutingTest, AClickedGlueHandsTheFocusOn) {
  CActorElement* glue = actor_->GETELEMENT(11);
  Click(Centre(glue));
  EXPECT_EQ(Highlighted(), (std::vector<WORD>{11}));
  PressKey(VK_RIGHT);
  EXPECT_EQ(Highlighted(), (std::vector<WORD>{3}));
  Click(Centre(glue));
  PressKey(VK_LEFT);
  EXPECT_EQ(Highlighted(), (std::vector<WORD>{2}));
}

TEST_F(RoutingTest, SetElementFocusHighlightsEveryElementWithTheId) {
  c_->m_nId = 1;
  actor_->SETELEMENTFOCUS(1);
  EXPECT_EQ(Highlighted(), (std::vector<WORD>{1, 1}));
  actor_->SETELEMENTFOCUS(6);
  EXPECT_EQ(Highlighted(), (std::vector<WORD>{6}));
}

// A highlight moving one element on repaints those two only.
TEST_F(RoutingTest, MovingTheHighlightRepaintsTheTwoElements) {
  actor_->SETELEMENTFOCUS(1);
  PumpUntilIdle();
  a_->draws = b_->draws = c_->draws = 0;
  PressKey(VK_RIGHT);
  EXPECT_EQ(a_->draws, 1);
  EXPECT_EQ(b_->draws, 1);
  EXPECT_EQ(c_->draws, 0);
  MoveMouse(At(c_, 10, 10));
  MoveMouse(At(c_, 20, 10));
  EXPECT_EQ(a_->draws, 1);
  EXPECT_EQ(b_->draws, 2);
  EXPECT_EQ(c_->draws, 1);
}

// Locked: only the element with the locked id sees the mouse (presses and moves inside it,
// releases anywhere); key presses are ignored and of the releases only Enter passes.
TEST_F(RoutingTest, ALockedActorFeedsOnlyTheLockedElement) {
  actor_->SETELEMENTFOCUS(2);
  actor_->LOCK(2);
  EXPECT_EQ(::GetCapture(), actor_->m_hWnd);
  // A click beside it: the press does nothing, the release reaches it.
  Click(At(a_, 10, 10));
  EXPECT_EQ(TakeLog(), (CallLog{"2 up 10,12"}));
  ButtonDown(At(b_, 10, 10));
  ButtonUp(At(a_, 10, 10));
  EXPECT_EQ(TakeLog(), (CallLog{"2 move 110,12", "2 down 110,12", "2 up 10,12"}));
  PressKey(VK_RIGHT);
  PressKey(VK_RETURN);
  EXPECT_EQ(TakeLog(), (CallLog{"2 keyup 13"}));
  EXPECT_EQ(Highlighted(), (std::vector<WORD>{2}));
  // Shown again while locked, the locked element has the highlight.
  actor_->HIDE();
  actor_->SETELEMENTFOCUS(1);
  actor_->SHOW();
  EXPECT_EQ(Highlighted(), (std::vector<WORD>{2}));
  actor_->UNLOCK();
  EXPECT_NE(::GetCapture(), actor_->m_hWnd);
  Click(At(a_, 10, 10));
  EXPECT_EQ(TakeLog(), (CallLog{"1 move 10,12", "1 down 10,12", "1 up 10,12"}));
}

// Glue at either end of the row: the walk finds nothing beyond it and the focus stays.
TEST_F(ActorTest, GlueAtTheEndsOfTheRowKeepsTheFocus) {
  CallLog log;
  CActor* actor = NewActor();
  actor->ADD(11, ACTOR_TYPE_GLUE, 0);
  actor->ADD(new RecordingElement(1, 100, 50, &log));
  actor->ADD(12, ACTOR_TYPE_GLUE, 0);
  ASSERT_TRUE(CreateAndShow());
  actor->SETELEMENTFOCUS(1);
  PressKey(VK_RIGHT);
  EXPECT_EQ(Highlighted(), (std::vector<WORD>{1}));
  PressKey(VK_LEFT);
  EXPECT_EQ(Highlighted(), (std::vector<WORD>{1}));
  EXPECT_EQ(log, (CallLog{"1 keydown 39", "1 keyup 39", "1 keydown 37", "1 keydown 37",
                          "1 keyup 37"}));
}

}  // namespace
