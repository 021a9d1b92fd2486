#include <gtest/gtest.h>

#include <vector>

#include "orvactor/element/selector.h"
#include "orvactor/testkit/actor_fixture.h"
#include "orvactor/tests/element_view.h"

namespace {

using orv::elementview::Layer;
using orv::elementview::Mismatches;
using orv::gfx::Surface;
using orv::testkit::ActorTest;
using orv::testkit::Events;

constexpr WORD kId = 8;
// The centres of the three buttons, element coordinates.
constexpr POINT kButtons[3] = {{44, 25}, {44, 71}, {44, 118}};

struct StyleCase {
  WORD style;
  std::vector<WORD> codes;  // top button first
  CRect bounds;
};

// The style bits bring the buttons in scan order; the faces follow their number, and a style with
// more bits than the faces have room for takes the first three found.
TEST_F(ActorTest, SelectorButtonsFollowTheStyleBitsInScanOrder) {
  const StyleCase cases[] = {
      {64, {240}, CRect(0, 0, 77, 57)},
      {208, {243, 240, 241}, CRect(0, 0, 77, 145)},
      {0x0300, {245, 244}, CRect(0, 0, 77, 96)},
      {0, {}, CRect(0, 0, 77, 57)},
      {0xFFFF, {243, 242, 240}, CRect(0, 0, 77, 145)},
      {0x000F | 0x0400, {246, 252, 253}, CRect(0, 0, 77, 145)},
  };
  for (const StyleCase& test : cases) {
    CActorSelector selector(kId, test.style);
    EXPECT_EQ(selector.m_nButtons, test.codes.size()) << test.style;
    EXPECT_EQ(selector.m_rcBounds, test.bounds) << test.style;
    EXPECT_EQ(selector.m_dwKind, ACTOR_TYPE_SELECTOR);
    EXPECT_EQ(selector.m_nPart, 1);
    EXPECT_EQ(selector.m_wSelected, 255);
    for (std::size_t i = 0; i < test.codes.size(); ++i) EXPECT_TRUE(selector.m_dibIcon[i].IsValid());
  }

  for (const StyleCase& test : cases) {
    SCOPED_TRACE(test.style);
    CActor* actor = NewActor();
    actor->ADD(kId, ACTOR_TYPE_SELECTOR, test.style);
    ASSERT_TRUE(CreateAndShow());
    CActorElement* selector = actor->GETELEMENT(kId);
    Events expected;
    for (std::size_t i = 0; i < 3; ++i) {
      if (i < test.codes.size()) expected.push_back({kId, test.codes[i], 0});
      if (static_cast<int>(kButtons[i].y) < selector->Height()) Click(At(selector, kButtons[i].x, kButtons[i].y));
    }
    EXPECT_EQ(TakeEvents(), expected);
    EndActor();
  }
}

TEST_F(ActorTest, SelectorKeysLightTheButtonsAndEnterSendsTheLitOne) {
  CActor* actor = NewActor();
  actor->ADD(6, ACTOR_TYPE_CONTROLLER, 256);
  actor->ADD(kId, ACTOR_TYPE_SELECTOR, 208);
  ASSERT_TRUE(CreateAndShow());
  auto* selector = static_cast<CActorSelector*>(actor->GETELEMENT(kId));
  actor->SETELEMENTFOCUS(kId);
  PumpUntilIdle();

  PressKey(VK_DOWN);
  PressKey(VK_DOWN);
  EXPECT_EQ(selector->m_nPart, 3);
  PressKey(VK_DOWN);  // no fourth button
  EXPECT_EQ(selector->m_nPart, 3);
  PressKey(VK_RETURN);
  EXPECT_EQ(TakeEvents(), (Events{{kId, 241, 0}}));
  // The top button is lit again, whichever was used.
  EXPECT_EQ(selector->m_nPart, 1);
  PressKey(VK_UP);
  EXPECT_EQ(selector->m_nPart, 1);
  PressKey(VK_ESCAPE);
  EXPECT_EQ(TakeEvents(), (Events{{6, ACTOR_EVENT_ESCAPE, 0}}));
  // Left and Right are the actor's: the focus moves on.
  PressKey(VK_LEFT);
  EXPECT_EQ(Highlighted(), std::vector<WORD>{6});
}

TEST_F(ActorTest, SelectorWithOneButtonKeepsItLitAndConsumesUpAndDown) {
  CActorSelector selector(kId, 64);
  EXPECT_TRUE(selector.KEYDOWN(VK_UP, 1, 0));
  EXPECT_TRUE(selector.KEYDOWN(VK_DOWN, 1, 0));
  EXPECT_EQ(selector.m_nPart, 1);
  EXPECT_FALSE(selector.KEYDOWN(VK_LEFT, 1, 0));
  EXPECT_FALSE(selector.KEYDOWN(VK_RETURN, 1, 0));
}

// Highlighted, the face lights the button the mouse is over; unhighlighted, the normal face.
// The icons are drawn over the keys.
TEST_F(ActorTest, SelectorShowsTheFaceOfItsState) {
  const Surface background = Screen();
  CActor* actor = NewActor();
  actor->ADD(1, ACTOR_TYPE_GLUE, 0);
  actor->ADD(kId, ACTOR_TYPE_SELECTOR, 208);
  ASSERT_TRUE(CreateAndShow());
  auto* selector = static_cast<CActorSelector*>(actor->GETELEMENT(kId));
  const CPoint origin = At(selector, 0, 0);
  const CSize size(selector->Width(), selector->Height());
  auto shows = [&](const CDib& face) {
    std::vector<Layer> layers = {Layer(orv::elementview::Whole(face))};
    for (int i = 0; i < 3; ++i) layers.push_back(orv::elementview::Whole(selector->m_dibIcon[i], 22, 6 + 45 * i));
    return Mismatches(Screen(), background, origin, size, layers) == 0;
  };

  actor->SETELEMENTFOCUS(1);
  PumpUntilIdle();
  EXPECT_TRUE(shows(selector->m_dibNormal));

  MoveMouse(At(selector, kButtons[1].x, kButtons[1].y));
  EXPECT_EQ(selector->m_nPart, 2);
  EXPECT_TRUE(shows(selector->m_dibLit[1]));
  EXPECT_FALSE(shows(selector->m_dibLit[0]));

  selector->SELECTITEM(3);
  EXPECT_EQ(selector->m_wSelected, 3);
  ButtonDown(At(selector, kButtons[1].x, kButtons[1].y));
  EXPECT_TRUE(shows(selector->m_dibHighlight));
  ButtonUp(At(selector, kButtons[1].x, kButtons[1].y));
  EXPECT_EQ(TakeEvents(), (Events{{kId, 240, 0}}));
}

}  // namespace
