// A panel with a list box over a busy picture, opened and closed again, against reviewed pictures
// kept next to this test: open, the whole panel is laid out round the tall list; closed again,
// the screen is what it was before, pixel for pixel.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "orvactor/element/list_box.h"
#include "orvactor/element/text_panel.h"
#include "orvactor/element/tune_list.h"
#include "orvactor/testkit/actor_fixture.h"
#include "orvactor/tests/list_view.h"
#include "orvactor/tests/showcase.h"
#include "platform/present/presenter.h"

namespace {

using orv::showcase::PicturePixel;
using orv::showcase::ShellStandIn;

const std::filesystem::path kReferences = std::filesystem::path(ORV_SOURCE_DIR) / "orvactor/tests";

// The pixels of the two pictures that differ; -1 when their sizes do.
int Differences(const orv::gfx::Surface& a, const orv::gfx::Surface& b) {
  if (a.width() != b.width() || a.height() != b.height()) return -1;
  int different = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) different += a.at(x, y) != b.at(x, y);
  }
  return different;
}

class ListBoxShowcaseTest : public orv::testkit::ActorTest {
protected:
  ListBoxShowcaseTest() {
    screen_width_ = orv::showcase::kScreenWidth;
    screen_height_ = orv::showcase::kScreenHeight;
  }

  // What the screen shows inside the rectangle.
  orv::gfx::Surface Shot(const CRect& area) {
    orv::gfx::Surface shot(area.Width(), area.Height());
    shot.CopyFrom(Screen(), {area.left, area.top, area.right, area.bottom}, 0, 0);
    return shot;
  }
  // The actor's rectangle against the reviewed picture; a missing one is written for review, a
  // differing one is written to the temporary folder to look at.
  void ExpectReviewed(const std::string& name) {
    const orv::gfx::Surface shot = Shot(actor_->GetScreenRect());
    const std::filesystem::path reference = kReferences / name;
    if (!std::filesystem::exists(reference)) {
      ASSERT_TRUE(orv::present::WritePng(shot, reference.string()));
      wrote_ = true;
      return;
    }
    const int different = Differences(shot, orv::present::ReadPng(reference.string()));
    if (different != 0) orv::present::WritePng(shot, (std::filesystem::temp_directory_path() / ("now-" + name)).string());
    EXPECT_EQ(different, 0) << "the screen differs from " << reference;
  }

  bool wrote_ = false;
};

TEST_F(ListBoxShowcaseTest, OpenedAndClosedAgainOverAPicture) {
  ShellStandIn shell;
  shell.ShowPicture(1);
  PumpUntilIdle();
  NewActor();
  actor_->ADD(6, ACTOR_TYPE_CONTROLLER, 257);
  actor_->ADD(2, ACTOR_TYPE_PANEL, 0);
  actor_->ADD(9, ACTOR_TYPE_LISTBOX, 0);
  actor_->ADD(5, ACTOR_TYPE_TUNELIST, 0);
  actor_->ADD(7, ACTOR_TYPE_SINGLEBUTTON, 21);
  static_cast<CActorPanel*>(actor_->GETELEMENT(2))->SETTEXT("Disc 1");
  auto* box = static_cast<CActorListBox*>(actor_->GETELEMENT(9));
  orv::listview::Fill(box, {"Overture", "Allegro", "Andante\n6:12", "Scherzo", "Finale\n9:47", "Encore"});
  box->SELECTITEM(12);
  orv::listview::Fill(static_cast<CActorTuneList*>(actor_->GETELEMENT(5)), {"News", "Sport", "Weather"});
  ASSERT_TRUE(CreateAndShow());
  actor_->SETELEMENTFOCUS(9);
  PumpUntilIdle();
  const CRect closed = actor_->GetScreenRect();
  const orv::gfx::Surface before = Screen();
  ExpectReviewed("list_box_closed.png");

  PressKey(VK_RETURN);
  ASSERT_TRUE(box->IsExpanded());
  const CRect open = actor_->GetScreenRect();
  EXPECT_EQ(open.Height(), 326);
  EXPECT_GT(open.Height(), closed.Height());
  // Above the closed panel, where the open list now stands, the picture is covered.
  const CPoint aboveClosed = At(box, 124, 10);
  EXPECT_LT(aboveClosed.y, closed.top);
  ExpectReviewed("list_box_open.png");

  PressKey(VK_RETURN);
  ASSERT_FALSE(box->IsExpanded());
  EXPECT_EQ(actor_->GetScreenRect(), closed);
  // Nothing of the open layout is left, and every element is back in its place.
  EXPECT_EQ(Differences(Screen(), before), 0);
  const orv::gfx::Pixel above = Screen().at(aboveClosed.x, aboveClosed.y);
  const COLORREF picture = PicturePixel(aboveClosed.x, aboveClosed.y, 1);
  EXPECT_EQ(above, orv::gfx::Rgb(GetRValue(picture), GetGValue(picture), GetBValue(picture)));
  ExpectReviewed("list_box_closed.png");
  EndActor();
  if (wrote_) GTEST_SKIP() << "wrote reference pictures in " << kReferences << ": review and commit them";
}

}  // namespace
