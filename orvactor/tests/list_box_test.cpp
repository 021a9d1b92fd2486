#include <gtest/gtest.h>

#include <string>

#include "orvactor/element/list_box.h"
#include "orvactor/testkit/actor_fixture.h"
#include "orvactor/tests/list_view.h"

namespace {

using orv::listview::Fill;
using orv::listview::TextAt;
using orv::testkit::ActorCall;
using orv::testkit::ActorTest;
using orv::testkit::Events;

constexpr WORD kBox = 9;
constexpr WORD kController = 6;

class ListBoxTest : public ActorTest {
protected:
  void Build(DWORD style) {
    NewActor();
    actor_->ADD(kController, ACTOR_TYPE_CONTROLLER, 257);
    actor_->ADD(kBox, ACTOR_TYPE_LISTBOX, static_cast<WORD>(style));
    box_ = static_cast<CActorListBox*>(actor_->GETELEMENT(kBox));
    Fill(box_, {"Track 1", "Track 2", "Track 3", "Track 4", "Track 5", "Track 6\n4:30", "Track 7"});
    box_->SELECTITEM(12);
    ASSERT_TRUE(CreateAndShow());
  }
  void SetUp() override {
    ActorTest::SetUp();
    Build(0);
  }
  std::string Selected() const { return TextAt(box_, box_->m_posSel); }
  // The middle of the open list's row (0 to 6) as the mouse picks it.
  CPoint OpenRow(int row) const {
    return At(box_, 124, 42 + (box_->m_dwStyle == 241 ? 40 : 34) * row + 10);
  }

  CActorListBox* box_ = nullptr;
};

// Opening hides the actor (6), lays it out round the open list and shows it (4); closing
// restores the height. The module sees the actor hidden on 6 and in its new place on 4.
TEST_F(ListBoxTest, ExpandAndCollapseReLayTheActor) {
  EXPECT_EQ(box_->m_dwKind, 30u);
  const CRect closed = actor_->GetScreenRect();
  EXPECT_EQ(closed.Height(), 132);
  EXPECT_EQ(closed.top, (365 - 132) / 2);
  std::vector<std::pair<WORD, CRect>> seen;
  std::vector<BOOL> visible;
  module_.on_event = [&](const ActorCall& call) {
    seen.emplace_back(call.code, actor_->GetScreenRect());
    visible.push_back(::IsWindowVisible(actor_->GetSafeHwnd()));
  };
  Click(Centre(box_));
  EXPECT_TRUE(box_->IsExpanded());
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].first, 6);
  EXPECT_EQ(seen[1].first, 4);
  EXPECT_EQ((std::vector<BOOL>{FALSE, TRUE}), visible);
  const CRect open = seen[1].second;
  EXPECT_EQ(open.Height(), 326);
  EXPECT_EQ(open.top, (365 - 326) / 2);
  EXPECT_EQ(open.Width(), closed.Width());
  EXPECT_EQ(box_->m_rcBounds, CRect(54, 0, 54 + 248, 326));
  // The controller is centred on the new height.
  EXPECT_EQ(actor_->GETELEMENT(kController)->m_rcBounds.top, (326 - 54) / 2);
  EXPECT_EQ(actor_->GetScreenRect(), open);
  EXPECT_EQ(::GetFocus(), actor_->GetSafeHwnd());
  // The fourth row holds the selection; a pick of the third row takes the entry shown there.
  Click(OpenRow(2));
  EXPECT_FALSE(box_->IsExpanded());
  EXPECT_EQ(Selected(), "Track 2");
  EXPECT_EQ(actor_->GetScreenRect(), closed);
  EXPECT_EQ(actor_->GETELEMENT(kController)->m_rcBounds.top, (132 - 54) / 2);
  module_.on_event = nullptr;
  EXPECT_EQ(TakeEvents(), (Events{{kBox, 6, 0}, {kBox, 4, 0}, {kBox, 6, 0}, {kBox, 4, 0}, {kBox, 196, 11}}));
}

// Closed, the upper arrow brings the next entry and the lower the previous; open, the other way
// round, reported only when each move is.
TEST_F(ListBoxTest, ArrowsRunOppositeWaysClosedAndOpen) {
  const CPoint up = At(box_, 127, 15);
  const CPoint down = At(box_, 127, 120);
  Click(up);
  EXPECT_EQ(Selected(), "Track 4");
  Click(down);
  Click(down);
  EXPECT_EQ(Selected(), "Track 2");
  EXPECT_EQ(TakeEvents(), (Events{{kBox, 196, 13}, {kBox, 196, 12}, {kBox, 196, 11}}));
  actor_->SETELEMENTFOCUS(kBox);
  KeyDown(VK_RETURN);
  ASSERT_TRUE(box_->IsExpanded());
  TakeEvents();
  PressKey(VK_DOWN);
  PressKey(VK_DOWN);
  Click(At(box_, 127, 15));
  EXPECT_EQ(Selected(), "Track 3");
  EXPECT_TRUE(TakeEvents().empty());
  box_->NotifyEachMove();
  PressKey(VK_NEXT);
  EXPECT_EQ(Selected(), "Track 7");
  PressKey(VK_UP);
  EXPECT_EQ(TakeEvents(), (Events{{kBox, 196, 16}, {kBox, 196, 15}}));
  // Enter takes the selection and closes.
  PressKey(VK_RETURN);
  EXPECT_FALSE(box_->IsExpanded());
  EXPECT_EQ(TakeEvents(), (Events{{kBox, 196, 15}, {kBox, 6, 0}, {kBox, 4, 0}}));
}

// Escape returns to the entry remembered at opening and reports it even when nothing changed;
// closed, Escape reports with the actor's escape id.
TEST_F(ListBoxTest, EscapeRestoresTheRememberedEntry) {
  actor_->SETELEMENTFOCUS(kBox);
  PressKey(VK_ESCAPE);
  EXPECT_EQ(TakeEvents(), (Events{{kController, 48, 0}}));
  KeyDown(VK_RETURN);
  PressKey(VK_DOWN);
  PressKey(VK_DOWN);
  EXPECT_EQ(Selected(), "Track 5");
  TakeEvents();
  KeyDown(VK_ESCAPE);
  EXPECT_EQ(Selected(), "Track 3");
  EXPECT_FALSE(box_->IsExpanded());
  EXPECT_EQ(TakeEvents(), (Events{{kBox, 196, 12}, {kBox, 6, 0}, {kBox, 4, 0}}));
  KeyDown(VK_RETURN);
  KeyDown(VK_ESCAPE);
  EXPECT_EQ(TakeEvents(), (Events{{kBox, 6, 0}, {kBox, 4, 0}, {kBox, 196, 12}, {kBox, 6, 0}, {kBox, 4, 0}}));
}

// Held, an arrow repeats every 400 ms on the 55 ms tick: at 440 and 880 ms, then on release.
TEST_F(ListBoxTest, HeldArrowRepeatsOnTheClock) {
  box_->SELECTITEM(10);
  AlignToTick();
  ButtonDown(At(box_, 127, 15));
  Advance(1000);
  EXPECT_EQ(TakeEvents(), (Events{{kBox, 196, 11}, {kBox, 196, 12}}));
  ButtonUp(At(box_, 127, 15));
  EXPECT_EQ(TakeEvents(), (Events{{kBox, 196, 13}}));
  Advance(1000);
  EXPECT_TRUE(TakeEvents().empty());
}

// A click below the last entry of the open list takes the last entry.
TEST_F(ListBoxTest, PickBelowTheLastEntryTakesTheLast) {
  box_->SELECTITEM(15);
  Click(Centre(box_));
  ASSERT_TRUE(box_->IsExpanded());
  TakeEvents();
  Click(OpenRow(6));
  EXPECT_EQ(Selected(), "Track 7");
  EXPECT_EQ(TakeEvents(), (Events{{kBox, 6, 0}, {kBox, 4, 0}, {kBox, 196, 16}}));
  EXPECT_EQ(box_->GetSelectedKey(), 16);
}

TEST_F(ListBoxTest, SearchStepsRenameAndRemoval) {
  actor_->SETELEMENTFOCUS(kBox);
  box_->ADDITEM("Bonus", 30);
  KeyDown('B');
  EXPECT_EQ(Selected(), "Bonus");
  KeyDown(VK_F2);
  KeyDown(VK_NUMPAD2);
  EXPECT_EQ(Selected(), "Bonus");
  box_->StepDown();  // closed: the previous entry
  box_->SetCurrentText("Seven");
  EXPECT_EQ(TakeEvents(), (Events{{kBox, 196, 30}, {kBox, 196, 16}, {kBox, 192, 16}}));
  // The selected entry removed: the next one is selected, the previous at the end.
  box_->REMOVEITEM(16);
  EXPECT_EQ(Selected(), "Bonus");
  box_->REMOVEITEM(30);
  EXPECT_EQ(Selected(), "Track 6\n4:30");
  EXPECT_EQ(TakeEvents(), (Events{{kBox, 193, 16}, {kBox, 193, 30}}));
  box_->RemoveAll();
  EXPECT_EQ(box_->GetSelectedKey(), -1);
  box_->StepUp();
  EXPECT_FALSE(box_->KEYDOWN(VK_RETURN, 1, 0));
  EXPECT_TRUE(TakeEvents().empty());
}

// Escape after the remembered entry went keeps the current selection.
TEST_F(ListBoxTest, EscapeAfterTheRememberedEntryWentKeepsTheSelection) {
  actor_->SETELEMENTFOCUS(kBox);
  KeyDown(VK_RETURN);
  PressKey(VK_DOWN);
  box_->REMOVEITEM(12);
  EXPECT_EQ(box_->m_posOpen, nullptr);
  KeyDown(VK_ESCAPE);
  EXPECT_EQ(Selected(), "Track 4");
}

// Style 241: the left button reports the selected key, by mouse and by Enter on it.
TEST_F(ActorTest, ListBox241LeftButtonReportsTheSelection) {
  NewActor();
  actor_->ADD(kBox, ACTOR_TYPE_LISTBOX, 241);
  auto* box = static_cast<CActorListBox*>(actor_->GETELEMENT(kBox));
  Fill(box, {"Anna\n030 1", "Bernd\n040 2"});
  ASSERT_TRUE(CreateAndShow());
  // As built, the arrows are hit where the default style has them.
  EXPECT_TRUE(box->m_rgnUp.PtInRegion(CPoint(30, 30)));
  Click(At(box, 20, 66));
  EXPECT_EQ(TakeEvents(), (Events{{kBox, 96, 10}}));
  actor_->SETELEMENTFOCUS(kBox);
  box->m_nPart = CActorListBox::kList;
  EXPECT_TRUE(box->KEYDOWN(VK_LEFT, 1, 0));
  EXPECT_EQ(box->m_nPart, CActorListBox::kLeft);
  PressKey(VK_RETURN);
  EXPECT_EQ(TakeEvents(), (Events{{kBox, 96, 10}}));
  EXPECT_TRUE(box->KEYDOWN(VK_RIGHT, 1, 0));
  EXPECT_EQ(box->m_nPart, CActorListBox::kList);
  EXPECT_FALSE(box->KEYDOWN(VK_RIGHT, 1, 0));
  // Opened, it is 353 pixels tall; closed again its arrows are hit where they are drawn.
  box->Expand();
  EXPECT_EQ(box->m_rcBounds.Height(), 353);
  EXPECT_TRUE(box->m_rgnUp.PtInRegion(CPoint(230, 30)));
  box->Collapse();
  EXPECT_EQ(box->m_rcBounds.Height(), 132);
  EXPECT_TRUE(box->m_rgnUp.PtInRegion(CPoint(230, 30)));
  EXPECT_FALSE(box->m_rgnUp.PtInRegion(CPoint(30, 30)));
}

}  // namespace
