// The module may end the actor inside any report: the actor then touches nothing of itself
// (run under ASan, a use after the end is an error). Each case ends it by DESTROY from the
// module's callback.
#include <gtest/gtest.h>

#include "orvactor/testkit/actor_fixture.h"
#include "orvactor/testkit/recording_element.h"

namespace {

using orv::testkit::ActorTest;
using orv::testkit::CallLog;
using orv::testkit::RecordingElement;

class ReentryTest : public ActorTest {
protected:
  void SetUp() override {
    ActorTest::SetUp();
    CActor* actor = NewActor();
    element_ = new RecordingElement(1, 100, 50, &log_);
    actor->ADD(element_);
    actor->ADD(new RecordingElement(2, 100, 50, &log_));
    actor->ADD(6, ACTOR_TYPE_CONTROLLER, 256);
    ASSERT_TRUE(CreateAndShow());
    hwnd_ = actor->m_hWnd;
  }

  // The recording element reports code 0 when it gets this call.
  void ReportOn(RecordingElement* element, const std::string& wanted) {
    element->on_call = [wanted](RecordingElement& self, const std::string& call) {
      if (call == wanted) self.Report(ACTOR_EVENT_NOTHING);
    };
  }

  void ExpectEnded() {
    PumpUntilIdle();
    EXPECT_FALSE(::IsWindow(hwnd_));
    EXPECT_EQ(actor_, nullptr);
  }

  CallLog log_;
  RecordingElement* element_ = nullptr;
  HWND hwnd_;
};

TEST_F(ReentryTest, EndedInAButtonRelease) {
  DestroyOn(ACTOR_EVENT_NEXT);
  Click(Centre(actor_->GETELEMENT(6)));
  ExpectEnded();
}

TEST_F(ReentryTest, EndedInAKeyPress) {
  DestroyOn(ACTOR_EVENT_ESCAPE);
  actor_->SETELEMENTFOCUS(6);
  PressKey(VK_ESCAPE);
  ExpectEnded();
}

TEST_F(ReentryTest, EndedInAKeyRelease) {
  DestroyOn(ACTOR_EVENT_NEXT);
  actor_->SETELEMENTFOCUS(6);
  PressKey(VK_RETURN);
  ExpectEnded();
}

TEST_F(ReentryTest, EndedInTheAutoHideReport) {
  DestroyOn(ACTOR_EVENT_AUTOHIDE);
  Advance(20100);
  ExpectEnded();
}

TEST_F(ReentryTest, EndedInTheCloseReport) {
  DestroyOn(ACTOR_EVENT_CLOSE);
  ::SendMessage(hwnd_, WM_CLOSE, 0, 0);
  ExpectEnded();
}

TEST_F(ReentryTest, EndedInAPressOrAMove) {
  DestroyOn(ACTOR_EVENT_NOTHING);
  ReportOn(element_, "down");
  Click(Centre(element_));
  ExpectEnded();
}

TEST_F(ReentryTest, EndedInAMoveWalk) {
  DestroyOn(ACTOR_EVENT_NOTHING);
  ReportOn(element_, "move");
  MoveMouse(Centre(element_));
  ExpectEnded();
}

// The element that the focus walk moves to reports in its KEYDOWN.
TEST_F(ReentryTest, EndedInTheFocusWalk) {
  auto* second = static_cast<RecordingElement*>(actor_->GETELEMENT(2));
  DestroyOn(ACTOR_EVENT_NOTHING);
  ReportOn(second, "keydown");
  actor_->SETELEMENTFOCUS(1);
  PressKey(VK_RIGHT);
  ExpectEnded();
}

// A timer tick of the repeat element that ends the actor.
TEST_F(ReentryTest, EndedInARepeatTick) {
  DestroyOn(ACTOR_EVENT_NOTHING);
  ReportOn(element_, "tick");
  actor_->m_pRepeatElement = element_;
  element_->StartActorTimer(ACTOR_TIMER_REPEAT, 400);
  Advance(500);
  ExpectEnded();
}

}  // namespace
