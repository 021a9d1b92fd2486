// The controller and the glue element: their events, their faces, and the arrow counter that
// lets a second arrow release off the panel's edge act as a click.
#include <gtest/gtest.h>

#include "orvactor/element/controller.h"
#include "orvactor/element/glue.h"
#include "orvactor/testkit/actor_fixture.h"
#include "orvactor/testkit/recording_element.h"

namespace {

using orv::testkit::ActorTest;
using orv::testkit::CallLog;
using orv::testkit::Events;
using orv::testkit::RecordingElement;

// The colour of a face's pixel (x, y from the top), as the screen shows it.
orv::gfx::Pixel FacePixel(const CDib& dib, int x, int y) {
  const BITMAPINFO* info = dib.GetInfo();
  const int stride = (dib.GetWidth() + 3) & ~3;
  BYTE index = dib.GetBits()[(dib.GetHeight() - 1 - y) * stride + x];
  const RGBQUAD& entry = info->bmiColors[index];
  return orv::gfx::Rgb(entry.rgbRed, entry.rgbGreen, entry.rgbBlue);
}

// A controller alone in its panel (so both first and last), and a recording element beside it.
class ControllerTest : public ActorTest {
protected:
  void Make(WORD style, bool controllerFirst) {
    CActor* actor = NewActor();
    other_ = new RecordingElement(1, 60, 40, &log_);
    if (!controllerFirst) actor->ADD(other_);
    actor->ADD(6, ACTOR_TYPE_CONTROLLER, style);
    if (controllerFirst) actor->ADD(other_);
    ASSERT_TRUE(CreateAndShow());
    controller_ = static_cast<CActorController*>(actor->GETELEMENT(6));
    CActorController::s_nArrowCount = 0;
  }

  CallLog log_;
  RecordingElement* other_ = nullptr;
  CActorController* controller_ = nullptr;
};

TEST_F(ControllerTest, AClickInsideTheCircleReportsNext) {
  Make(257, false);
  Click(Centre(controller_));
  EXPECT_EQ(TakeEvents(), (Events{{6, ACTOR_EVENT_NEXT, 50}}));
  // The corner of the face is outside the circle.
  Click(At(controller_, 2, 2));
  EXPECT_EQ(TakeEvents(), Events{});
}

TEST_F(ControllerTest, EnterReportsNextOnceOnRelease) {
  Make(256, false);
  actor_->SETELEMENTFOCUS(6);
  KeyDown(VK_RETURN);
  EXPECT_EQ(TakeEvents(), Events{});
  KeyUp(VK_RETURN);
  EXPECT_EQ(TakeEvents(), (Events{{6, ACTOR_EVENT_NEXT, 49}}));
}

TEST_F(ControllerTest, EscapeReportsOnPressAndOnRelease) {
  Make(256, false);
  actor_->SETELEMENTFOCUS(6);
  KeyDown(VK_ESCAPE);
  EXPECT_EQ(TakeEvents(), (Events{{6, ACTOR_EVENT_ESCAPE, 0}}));
  KeyUp(VK_ESCAPE);
  EXPECT_EQ(TakeEvents(), (Events{{6, ACTOR_EVENT_ESCAPE, 0}}));
}

// Right twice on a rightmost large controller, Left twice on a leftmost small one.
TEST_F(ControllerTest, TheSecondArrowOffTheEdgeActsAsAClick) {
  struct Case {
    WORD style;
    bool first;
    WORD key;
    DWORD value;
  };
  for (Case c : {Case{256, false, VK_RIGHT, 49}, Case{257, true, VK_LEFT, 50}}) {
    Make(c.style, c.first);
    actor_->SETELEMENTFOCUS(6);
    PressKey(c.key);
    EXPECT_EQ(TakeEvents(), Events{}) << c.style;
    PressKey(c.key);
    EXPECT_EQ(TakeEvents(), (Events{{6, ACTOR_EVENT_NEXT, c.value}})) << c.style;
    EndActor();
  }
  // The other edge's arrow never does.
  Make(256, true);
  actor_->SETELEMENTFOCUS(6);
  PressKey(VK_LEFT);
  PressKey(VK_LEFT);
  EXPECT_EQ(TakeEvents(), Events{});
}

// Another key between the two releases starts the count again.
TEST_F(ControllerTest, AnyOtherKeyResetsTheArrowCount) {
  Make(256, false);
  actor_->SETELEMENTFOCUS(6);
  PressKey(VK_RIGHT);
  PressKey(VK_UP);
  PressKey(VK_RIGHT);
  EXPECT_EQ(TakeEvents(), Events{});
  PressKey(VK_RIGHT);
  EXPECT_EQ(TakeEvents(), (Events{{6, ACTOR_EVENT_NEXT, 49}}));
}

// Highlighted: the highlight face; pressed: the normal face, until the mouse rests over it with
// no button held; not highlighted: the normal face.
TEST_F(ControllerTest, FacesShowHighlightAndThePressedLook) {
  Make(257, false);
  const CPoint centre = Centre(controller_);
  auto shown = [&] { return PixelAt(centre.x, centre.y); };
  const orv::gfx::Pixel lit = FacePixel(controller_->m_dibHighlight, 27, 27);
  const orv::gfx::Pixel plain = FacePixel(controller_->m_dibNormal, 27, 27);
  ASSERT_NE(lit, plain);
  actor_->SETELEMENTFOCUS(1);
  PumpUntilIdle();
  EXPECT_EQ(shown(), plain);
  actor_->SETELEMENTFOCUS(6);
  PumpUntilIdle();
  EXPECT_EQ(shown(), lit);
  module_.on_event = nullptr;
  Click(centre);
  EXPECT_EQ(controller_->m_nPart, 255);
  EXPECT_EQ(shown(), plain);
  MoveMouse(centre.x + 1, centre.y);
  EXPECT_EQ(controller_->m_nPart, 0);
  EXPECT_EQ(shown(), lit);
}

TEST_F(ActorTest, GlueDrawsItsFaceAndPassesEscapeOn) {
  CallLog log;
  CActor* actor = NewActor();
  actor->ADD(new RecordingElement(1, 60, 40, &log));
  actor->ADD(11, ACTOR_TYPE_GLUE, 0);
  actor->ADD(6, ACTOR_TYPE_CONTROLLER, 256);
  ASSERT_TRUE(CreateAndShow());
  auto* glue = static_cast<CActorGlue*>(actor->GETELEMENT(11));
  const CPoint corner = At(glue, 4, 7);
  EXPECT_EQ(PixelAt(corner.x, corner.y), FacePixel(glue->m_dibHighlight, 4, 7));
  actor->SETELEMENTFOCUS(11);
  PumpUntilIdle();
  EXPECT_EQ(PixelAt(corner.x, corner.y), FacePixel(glue->m_dibHighlight, 4, 7));
  PressKey(VK_ESCAPE);
  EXPECT_EQ(TakeEvents(), (Events{{6, ACTOR_EVENT_ESCAPE, 0}, {6, ACTOR_EVENT_ESCAPE, 0}}));
  PressKey(VK_UP);
  EXPECT_EQ(TakeEvents(), Events{});
  // Its mouse operations do nothing: a click only moves the highlight to it.
  Click(Centre(glue));
  EXPECT_EQ(TakeEvents(), Events{});
  EXPECT_EQ(Highlighted(), (std::vector<WORD>{11}));
}

}  // namespace
