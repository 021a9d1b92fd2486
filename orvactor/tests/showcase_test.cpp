// A panel with one element of each kind, over the shell's own colour and over a busy picture,
// compared with reviewed pictures kept next to this test; hidden, the picture changed and shown
// again, the new picture shows through where the elements' faces are transparent.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "orvactor/element/fader.h"
#include "orvactor/element/level_picture.h"
#include "orvactor/element/level_sound.h"
#include "orvactor/element/round_button.h"
#include "orvactor/element/slider.h"
#include "orvactor/testkit/actor_fixture.h"
#include "orvactor/tests/showcase.h"
#include "platform/present/presenter.h"

namespace {

using orv::showcase::PicturePixel;
using orv::showcase::ShellStandIn;
using orv::testkit::ActorTest;

const std::filesystem::path kReferences = std::filesystem::path(ORV_SOURCE_DIR) / "orvactor/tests";

class ShowcaseTest : public ActorTest {
protected:
  ShowcaseTest() {
    screen_width_ = orv::showcase::kScreenWidth;
    screen_height_ = orv::showcase::kScreenHeight;
  }

  // The actor's rectangle of the screen against the reviewed picture of that name; a missing
  // picture is written for review.
  void ExpectReference(const std::string& name) {
    const CRect window = actor_->GetScreenRect();
    const orv::gfx::Surface screen = Screen();
    orv::gfx::Surface shot(window.Width(), window.Height());
    shot.CopyFrom(screen, {window.left, window.top, window.right, window.bottom}, 0, 0);
    const std::filesystem::path reference = kReferences / name;
    if (!std::filesystem::exists(reference)) {
      ASSERT_TRUE(orv::present::WritePng(shot, reference.string()));
      wrote_ = true;
      return;
    }
    const orv::gfx::Surface expected = orv::present::ReadPng(reference.string());
    ASSERT_EQ(expected.width(), shot.width()) << name;
    ASSERT_EQ(expected.height(), shot.height()) << name;
    int different = 0;
    for (int y = 0; y < shot.height(); ++y) {
      for (int x = 0; x < shot.width(); ++x) different += shot.at(x, y) != expected.at(x, y);
    }
    if (different != 0) {
      orv::present::WritePng(shot, (std::filesystem::temp_directory_path() / ("now-" + name)).string());
    }
    EXPECT_EQ(different, 0) << "pixels differ from " << reference;
  }

  COLORREF ScreenColour(CPoint point) {
    const orv::gfx::Pixel pixel = Screen().at(point.x, point.y);
    return RGB(orv::gfx::Red(pixel), orv::gfx::Green(pixel), orv::gfx::Blue(pixel));
  }

  bool wrote_ = false;
};

TEST_F(ShowcaseTest, ThePicturesUnderThePanelShowThroughIt) {
  ShellStandIn shell;
  PumpUntilIdle();
  actor_ = orv::showcase::BuildPanel(&module_);
  ASSERT_TRUE(CreateAndShow());
  // The panel lies on the shell, above the picture.
  EXPECT_EQ(::GetWindow(shell.shell(), GW_CHILD), actor_->GetSafeHwnd());
  actor_->SETELEMENTFOCUS(orv::showcase::kPanel);
  PumpUntilIdle();
  // Above the text panel, and in the round button's corner, the faces are transparent.
  CActorElement* panel = actor_->GETELEMENT(orv::showcase::kPanel);
  const CPoint above = At(panel, 124, -12);
  const CPoint corner = At(actor_->GETELEMENT(orv::showcase::kRound), 1, 1);
  EXPECT_EQ(ScreenColour(above), ShellStandIn::kColour);
  EXPECT_EQ(ScreenColour(corner), ShellStandIn::kColour);
  ExpectReference("showcase_plain.png");

  actor_->HIDE();
  shell.ShowPicture(1);
  actor_->SHOW();
  PumpUntilIdle();
  EXPECT_EQ(ScreenColour(above), PicturePixel(above.x, above.y, 1));
  EXPECT_EQ(ScreenColour(corner), PicturePixel(corner.x, corner.y, 1));
  ExpectReference("showcase_picture.png");

  actor_->HIDE();
  shell.ShowPicture(2);
  actor_->SHOW();
  PumpUntilIdle();
  EXPECT_NE(PicturePixel(above.x, above.y, 1), PicturePixel(above.x, above.y, 2));
  EXPECT_EQ(ScreenColour(above), PicturePixel(above.x, above.y, 2));
  EXPECT_EQ(ScreenColour(corner), PicturePixel(corner.x, corner.y, 2));
  ExpectReference("showcase_changed.png");
  EndActor();
  if (wrote_) GTEST_SKIP() << "wrote reference pictures in " << kReferences << ": review and commit them";
}

// An element that counts how often it is drawn.
template <class Element>
class Counted : public Element {
public:
  using Element::Element;
  void Draw(CDC* dc) override {
    ++draws;
    Element::Draw(dc);
  }
  int draws = 0;
};

// A highlight moving one element on, by the keys or the mouse, redraws those two only.
TEST_F(ShowcaseTest, MovingTheHighlightRedrawsTheTwoElementsOnly) {
  actor_ = NewActor();
  auto* frame = new Counted<CActorMFFrame>(1, 2054);
  auto* panel = new Counted<CActorPanel>(2, 0);
  auto* transport = new Counted<CActorMultiButton>(9);
  auto* round = new Counted<CActorSingleButton>(7, 16);
  auto* picture = new Counted<CActorSatPicture>(4, 0);
  auto* sound = new Counted<CActorSatSound>(3, 0);
  auto* slider = new Counted<CActorSlider>(5);
  auto* fader = new Counted<CActorFader>(12);
  auto* selector = new Counted<CActorSelector>(8, 208);
  actor_->ADD(frame);
  actor_->ADD(panel);
  actor_->ADD(transport);
  actor_->ADD(round);
  actor_->ADD(picture);
  actor_->ADD(sound);
  actor_->ADD(slider);
  actor_->ADD(fader);
  actor_->ADD(selector);
  ASSERT_TRUE(CreateAndShow());
  const std::vector<CActorElement*> row = {frame, panel, transport, round, picture, sound, slider, fader, selector};
  // Which elements were drawn (the one that gets the highlight may draw twice: its key release
  // repaints it again).
  auto draws = [&] {
    std::vector<int> drawn;
    for (int count : {frame->draws, panel->draws, transport->draws, round->draws, picture->draws, sound->draws,
                      slider->draws, fader->draws, selector->draws}) {
      drawn.push_back(count > 0 ? 1 : 0);
    }
    return drawn;
  };
  auto reset = [&] { frame->draws = panel->draws = transport->draws = round->draws = picture->draws = sound->draws =
                         slider->draws = fader->draws = selector->draws = 0; };
  actor_->SETELEMENTFOCUS(1);
  PumpUntilIdle();
  reset();
  PressKey(VK_RIGHT);
  EXPECT_EQ(Highlighted(), std::vector<WORD>{2});
  EXPECT_EQ(draws(), (std::vector<int>{1, 1, 0, 0, 0, 0, 0, 0, 0}));
  for (std::size_t i = 1; i + 1 < row.size(); ++i) {
    MoveMouse(At(row[i], 2, row[i]->Height() / 2));
    PumpUntilIdle();
    reset();
    MoveMouse(At(row[i + 1], 2, row[i + 1]->Height() / 2));
    std::vector<int> expected(row.size(), 0);
    expected[i] = expected[i + 1] = 1;
    EXPECT_EQ(draws(), expected) << "from element " << i;
  }
}

}  // namespace
