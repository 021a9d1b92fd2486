#include <gtest/gtest.h>

#include <vector>

#include "orvactor/element/transport_button.h"
#include "orvactor/testkit/actor_fixture.h"
#include "orvactor/tests/element_view.h"

namespace {

using orv::elementview::Whole;
using orv::elementview::Mismatches;
using orv::testkit::ActorTest;
using orv::testkit::Events;

constexpr WORD kId = 2;
// A point well inside each part, element coordinates: upper, left, lower, right triangle, centre.
constexpr POINT kParts[5] = {{80, 35}, {30, 94}, {80, 155}, {130, 94}, {80, 94}};

class TransportTest : public ActorTest {
protected:
  void SetUp() override {
    ActorTest::SetUp();
    background_ = Screen();
    actor_ = NewActor();
    actor_->ADD(6, ACTOR_TYPE_CONTROLLER, 257);
    actor_->ADD(kId, ACTOR_TYPE_MULTIBUTTON, 0);
    actor_->ADD(7, ACTOR_TYPE_SINGLEBUTTON, 16);
    ASSERT_TRUE(CreateAndShow());
    button_ = static_cast<CActorMultiButton*>(actor_->GETELEMENT(kId));
  }
  CPoint Part(int part) const { return At(button_, kParts[part - 1].x, kParts[part - 1].y); }

  orv::gfx::Surface background_;
  CActor* actor_ = nullptr;
  CActorMultiButton* button_ = nullptr;
};

// The left and right triangles report their press and their release; the others their
// release; the button holds the actor's capture, so a release elsewhere still counts.
TEST_F(TransportTest, PartsReportTheirPressesAndReleases) {
  Click(Part(1));
  Click(Part(3));
  Click(Part(5));
  ButtonDown(Part(4));
  EXPECT_EQ(TakeEvents(), (Events{{kId, 80, 0}, {kId, 81, 0}, {kId, 88, 0}, {kId, 83, 0}}));
  ButtonUp(Part(4));
  ButtonDown(Part(2));
  ButtonUp(Part(2));
  ButtonDown(Part(1));
  ButtonUp(CPoint(5, 5));
  EXPECT_EQ(TakeEvents(), (Events{{kId, 84, 0}, {kId, 86, 0}, {kId, 87, 0}, {kId, 80, 0}}));
  // The released part stays active.
  EXPECT_EQ(button_->m_nPart, 1);
  // A corner outside every part.
  Click(At(button_, 4, 4));
  EXPECT_EQ(TakeEvents(), (Events{{kId, ACTOR_EVENT_NOTHING, 0}}));
}

struct KeyCase {
  WORD from;
  UINT key;
  WORD to;
  BOOL handled;
};

TEST_F(TransportTest, KeysMoveTheActivePartUntilTheEdge) {
  const KeyCase cases[] = {
      {2, VK_LEFT, 0, FALSE}, {5, VK_LEFT, 2, TRUE},   {0, VK_LEFT, 5, TRUE},  {1, VK_LEFT, 5, TRUE},
      {3, VK_LEFT, 5, TRUE},  {4, VK_LEFT, 5, TRUE},   {4, VK_RIGHT, 0, FALSE}, {5, VK_RIGHT, 4, TRUE},
      {0, VK_RIGHT, 5, TRUE}, {2, VK_RIGHT, 5, TRUE},  {3, VK_UP, 5, TRUE},    {5, VK_UP, 1, TRUE},
      {1, VK_UP, 1, TRUE},    {2, VK_UP, 2, TRUE},     {1, VK_DOWN, 5, TRUE},  {5, VK_DOWN, 3, TRUE},
      {3, VK_DOWN, 3, TRUE},  {4, VK_DOWN, 4, TRUE},   {3, 'A', 3, TRUE},
  };
  for (const KeyCase& test : cases) {
    button_->m_nPart = test.from;
    EXPECT_EQ(button_->KEYDOWN(test.key, 1, 0), test.handled) << test.from << " " << test.key;
    EXPECT_EQ(button_->m_nPart, test.to) << test.from << " " << test.key;
  }
  EXPECT_TRUE(TakeEvents().empty());
}

// The centre is active when the button first gets the focus; Enter reports nothing on the press
// and the part's code on the release; on the side triangles it reports the press as well.
TEST_F(TransportTest, EnterReportsTheActivePartAndEscapeTwice) {
  EXPECT_EQ(button_->m_nPart, 5);
  actor_->SETELEMENTFOCUS(kId);
  PumpUntilIdle();
  PressKey(VK_RETURN);
  EXPECT_EQ(TakeEvents(), (Events{{kId, 88, 0}}));
  // Every other key's release reports 0.
  PressKey(VK_LEFT);
  PressKey(VK_RETURN);
  EXPECT_EQ(TakeEvents(), (Events{{kId, 0, 0}, {kId, 86, 0}, {kId, 87, 0}}));
  // From the left triangle, Left leaves for the previous element.
  PressKey(VK_RIGHT);
  PressKey(VK_RIGHT);
  KeyDown(VK_RETURN);
  EXPECT_EQ(TakeEvents(), (Events{{kId, 0, 0}, {kId, 0, 0}, {kId, 83, 0}}));
  KeyUp(VK_RETURN);
  EXPECT_EQ(TakeEvents(), (Events{{kId, 84, 0}}));
  PressKey(VK_ESCAPE);
  EXPECT_EQ(TakeEvents(), (Events{{6, ACTOR_EVENT_ESCAPE, 0}, {6, ACTOR_EVENT_ESCAPE, 0}, {kId, 0, 0}}));
  PressKey('A');
  EXPECT_EQ(TakeEvents(), (Events{{kId, ACTOR_EVENT_NOTHING, 0}}));
  PressKey(VK_RIGHT);
  EXPECT_EQ(Highlighted(), std::vector<WORD>{7});
}

TEST_F(TransportTest, ShowsTheActivePartAndBlinksOnTimerThree) {
  const CPoint origin = At(button_, 0, 0);
  EXPECT_EQ(Mismatches(Screen(), background_, origin, button_->m_dibNormal), 0);
  MoveMouse(Part(3));
  EXPECT_EQ(Mismatches(Screen(), background_, origin, button_->m_dibParts[2]), 0);
  MoveMouse(At(button_, 4, 4));
  EXPECT_EQ(Mismatches(Screen(), background_, origin, button_->m_dibHighlight), 0);

  button_->FLASH(TRUE, 0);
  Advance(550);
  EXPECT_TRUE(button_->m_bFlashPhase);
  const CSize size(button_->Width(), button_->Height());
  EXPECT_EQ(Mismatches(Screen(), background_, origin, size,
                       {Whole(button_->m_dibHighlight), Whole(button_->m_dibParts[5], 53, 68)}),
            0);
  Advance(550);
  EXPECT_EQ(Mismatches(Screen(), background_, origin, size,
                       {Whole(button_->m_dibHighlight), Whole(button_->m_dibParts[6], 53, 68)}),
            0);
  button_->FLASH(FALSE, 0);
  EXPECT_FALSE(button_->m_bFlashPhase);
  Advance(1100);
  EXPECT_FALSE(button_->m_bFlashPhase);
}

}  // namespace
