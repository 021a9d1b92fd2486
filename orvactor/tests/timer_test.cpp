// The actor's timers on the virtual clock: the auto-hide report of timer 1 and the repeat ticks
// of timer 4. Window timers count 55 ms system ticks: 4000 ms are 73 ticks (4015 ms), 400 ms
// are 8 (440 ms).
#include <gtest/gtest.h>

#include "config/orvcfg.h"
#include "orvactor/actor/actor_settings.h"
#include "orvactor/testkit/actor_fixture.h"
#include "orvactor/testkit/recording_element.h"
#include "platform/user/display.h"

namespace {

using orv::testkit::ActorTest;
using orv::testkit::CallLog;
using orv::testkit::Events;
using orv::testkit::RecordingElement;

const Events kHidden = {{0, ACTOR_EVENT_AUTOHIDE, 0}};

class AutoHideTest : public ActorTest {
protected:
  void SetUp() override {
    ActorTest::SetUp();
    WORD tenths = 40;
    ASSERT_EQ(CONFIGWRITEITEM(orv::actor::kActorHideKey, CONFIG_WORD, &tenths, sizeof tenths),
              CONFIG_OK);
    CActor* actor = NewActor();
    element_ = new RecordingElement(1, 100, 50, &log_);
    actor->ADD(element_);
    ASSERT_TRUE(actor->Create(HWND()));
    actor_hwnd_ = actor->m_hWnd;
    AlignToTick();
    actor->SHOW();
    PumpUntilIdle();
  }

  CallLog log_;
  RecordingElement* element_ = nullptr;
};

TEST_F(AutoHideTest, ReportsOncePerPeriodUntilHidden) {
  EXPECT_EQ(actor_->m_nHideTime, 4000);
  Advance(4014);
  EXPECT_EQ(TakeEvents(), Events{});
  Advance(1);
  EXPECT_EQ(TakeEvents(), kHidden);
  ASSERT_EQ(module_.calls.size(), 0u);
  Advance(4015);
  ASSERT_EQ(module_.calls.size(), 1u);
  EXPECT_EQ(module_.calls[0].sender, actor_);
  TakeEvents();
  actor_->HIDE();
  Advance(20000);
  EXPECT_EQ(TakeEvents(), Events{});
}

// A key press, a mouse movement or a button release starts the period again.
TEST_F(AutoHideTest, InputStartsThePeriodAgain) {
  actor_->SETELEMENTFOCUS(1);
  Advance(2200);
  KeyDown(VK_UP);
  Advance(2200);
  EXPECT_EQ(TakeEvents(), Events{});
  MoveMouse(Centre(element_));
  Advance(2200);
  Click(Centre(element_));
  Advance(3960);
  EXPECT_EQ(TakeEvents(), Events{});
  Advance(55);
  EXPECT_EQ(TakeEvents(), kHidden);
}

// While the button is held, or while the panel asks for it, nothing is reported.
TEST_F(AutoHideTest, AHeldButtonOrTheNoAutoHideFlagKeepsThePanel) {
  ButtonDown(Centre(element_));
  Advance(10000);
  EXPECT_EQ(TakeEvents(), Events{});
  ButtonUp(Centre(element_));
  actor_->m_bNoAutoHide = TRUE;
  Advance(10000);
  EXPECT_EQ(TakeEvents(), Events{});
  // Attaching an element clears the flag.
  actor_->ADD(new RecordingElement(2, 10, 10, &log_));
  EXPECT_FALSE(actor_->m_bNoAutoHide);
  Advance(4015);
  EXPECT_EQ(TakeEvents(), kHidden);
}

// Timer 4 ticks the repeat element; an element that holds it starts and stops the timer.
TEST_F(ActorTest, TheRepeatTimerTicksTheRepeatElement) {
  CallLog log;
  CActor* actor = NewActor();
  auto* element = new RecordingElement(1, 100, 50, &log);
  element->on_call = [](RecordingElement& self, const std::string& call) {
    if (call == "down") {
      self.m_pActor->m_pRepeatElement = &self;
      self.StartActorTimer(ACTOR_TIMER_REPEAT, 400);
    } else if (call == "up") {
      self.StopActorTimer(ACTOR_TIMER_REPEAT);
      self.m_pActor->m_pRepeatElement = nullptr;
    }
  };
  actor->ADD(element);
  ASSERT_TRUE(CreateAndShow());
  AlignToTick();
  ButtonDown(Centre(element));
  log.clear();
  Advance(439);
  EXPECT_EQ(log, CallLog{});
  Advance(1);
  EXPECT_EQ(log, (CallLog{"1 tick 4"}));
  Advance(440);
  EXPECT_EQ(log, (CallLog{"1 tick 4", "1 tick 4"}));
  ButtonUp(Centre(element));
  log.clear();
  Advance(2000);
  EXPECT_EQ(log, CallLog{});
}

// Without a window an element's timers are nothing at all.
TEST_F(ActorTest, ElementTimersNeedTheActorWindow) {
  CallLog log;
  CActor* actor = NewActor();
  auto* element = new RecordingElement(1, 100, 50, &log);
  actor->ADD(element);
  element->StartActorTimer(ACTOR_TIMER_REPEAT, 400);
  element->Repaint(TRUE);
  EXPECT_FALSE(orv::user::NextTimerDue().has_value());
}

}  // namespace
