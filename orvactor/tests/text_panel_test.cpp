#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "orvactor/element/actor_edit.h"
#include "orvactor/element/text_panel.h"
#include "orvactor/testkit/actor_fixture.h"
#include "orvactor/tests/element_view.h"

namespace {

using orv::elementview::Mismatches;
using orv::testkit::ActorTest;
using orv::testkit::Events;

constexpr WORD kPanel = 2;
constexpr WORD kController = 6;
constexpr POINT kUpArrow = {127, 20};
constexpr POINT kDownArrow = {127, 115};
constexpr POINT kText = {127, 66};

class PanelTest : public ActorTest {
protected:
  void SetUp() override {
    ActorTest::SetUp();
    background_ = Screen();
    actor_ = NewActor();
    actor_->ADD(kController, ACTOR_TYPE_CONTROLLER, 257);
    actor_->ADD(kPanel, ACTOR_TYPE_PANEL, 0);
    ASSERT_TRUE(CreateAndShow());
    panel_ = static_cast<CActorPanel*>(actor_->GETELEMENT(kPanel));
  }
  CPoint On(POINT point) const { return At(panel_, point.x, point.y); }
  HWND Edit() const { return panel_->m_pEdit != nullptr ? panel_->m_pEdit->GetSafeHwnd() : HWND(); }
  // The columns of the text rectangle where the screen differs from the face alone.
  std::pair<int, int> TextColumns() {
    const orv::gfx::Surface screen = Screen();
    const CPoint origin = At(panel_, 0, 0);
    const CDib& face = panel_->m_bHighlight ? panel_->m_dibHighlight : panel_->m_dibNormal;
    int first = 1000, last = -1;
    for (int y = 39; y < 92; ++y) {
      for (int x = 0; x < panel_->Width(); ++x) {
        if (screen.at(origin.x + x, origin.y + y) == orv::elementview::DibPixel(face, x, y, nullptr)) continue;
        first = std::min(first, x);
        last = std::max(last, x);
      }
    }
    return {first, last};
  }

  orv::gfx::Surface background_;
  CActor* actor_ = nullptr;
  CActorPanel* panel_ = nullptr;
};

TEST_F(PanelTest, ArrowsReportByMouseAndKeys) {
  EXPECT_EQ(panel_->m_dwKind, ACTOR_TYPE_PANEL);
  EXPECT_EQ(panel_->m_rcBounds.Size(), CSize(248, 132));
  Click(On(kUpArrow));
  Click(On(kDownArrow));
  // Not on an arrow, not editable: 0, and nothing else.
  Click(On(kText));
  EXPECT_EQ(TakeEvents(), (Events{{kPanel, 17, 0}, {kPanel, 18, 0}, {kPanel, 0, 0}}));
  EXPECT_EQ(panel_->m_pEdit, nullptr);
  KeyDown(VK_UP);
  EXPECT_EQ(panel_->m_nPart, 1);
  KeyUp(VK_UP);
  EXPECT_EQ(panel_->m_nPart, 0);
  PressKey(VK_DOWN);
  KeyDown(VK_ESCAPE);
  KeyUp(VK_ESCAPE);
  EXPECT_EQ(TakeEvents(), (Events{{kPanel, 17, 0}, {kPanel, 18, 0}, {kController, 48, 0}}));
}

// Held for a second, the lower arrow reports on the ticks at 440 and 880 ms, and on the release.
TEST_F(PanelTest, HeldArrowRepeatsOnTimerFour) {
  ButtonDown(On(kDownArrow));
  EXPECT_EQ(actor_->m_pRepeatElement, panel_);
  Advance(1000);
  EXPECT_EQ(TakeEvents(), (Events{{kPanel, 18, 0}, {kPanel, 18, 0}}));
  ButtonUp(On(kDownArrow));
  EXPECT_EQ(TakeEvents(), (Events{{kPanel, 18, 0}}));
  EXPECT_EQ(actor_->m_pRepeatElement, nullptr);
  Advance(1000);
  EXPECT_TRUE(TakeEvents().empty());
  // Released, the arrow stays shown active.
  EXPECT_EQ(panel_->m_nPart, 2);
  EXPECT_EQ(Mismatches(Screen(), background_, At(panel_, 0, 0), panel_->m_dibDown), 0);
}

// A text that fits is centred in its rectangle; a wider one starts at its left edge and is cut
// at its right edge.
TEST_F(PanelTest, TextIsCentredWhenItFitsElseLeftAligned) {
  actor_->SETELEMENTFOCUS(kController);
  PumpUntilIdle();
  EXPECT_EQ(Mismatches(Screen(), background_, At(panel_, 0, 0), panel_->m_dibNormal), 0);
  panel_->SETTEXT("TV 1");
  PumpUntilIdle();
  auto [first, last] = TextColumns();
  EXPECT_NEAR((first + last) / 2.0, (18 + 225) / 2.0, 3);
  panel_->SETTEXT("A title far too wide for the panel");
  PumpUntilIdle();
  std::tie(first, last) = TextColumns();
  EXPECT_LE(first, 22);
  EXPECT_GE(first, 18);
  EXPECT_LE(last, 224);
  EXPECT_GE(last, 215);
  EXPECT_EQ(std::string(panel_->GETTEXT()), "A title far too wide for the panel");
}

// An edit opens over the text; typed accented letters come back in the OEM code page.
TEST_F(PanelTest, EnterInTheEditHandsTheTextBackInOem) {
  EXPECT_FALSE(panel_->SetEditable(TRUE));
  panel_->SETTEXT("Caf\x82");  // OEM e acute
  Click(On(kText));
  TakeEvents();
  ASSERT_TRUE(::IsWindow(Edit()));
  EXPECT_TRUE(panel_->m_bEditing);
  EXPECT_EQ(::GetFocus(), Edit());
  EXPECT_EQ(::GetParent(Edit()), actor_->GetSafeHwnd());
  char shown[32] = "";
  ::GetWindowText(Edit(), shown, sizeof shown);
  EXPECT_EQ(std::string(shown), "Caf\xE9");  // ANSI in the edit

  ::SendMessage(Edit(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
  for (unsigned char ch : std::string("Cr\xE8me \xFC")) ::SendMessage(Edit(), WM_CHAR, ch, 1);
  KeyDown(VK_RETURN);
  EXPECT_EQ(std::string(panel_->GETTEXT()), "Cr\x8Ame \x81");
  EXPECT_FALSE(panel_->m_bEditing);
  KeyUp(VK_RETURN);
  EXPECT_FALSE(::IsWindow(Edit()));
  EXPECT_EQ(::GetFocus(), actor_->GetSafeHwnd());
  EXPECT_TRUE(TakeEvents().empty());
  // The panel answers its keys again.
  PressKey(VK_UP);
  EXPECT_EQ(TakeEvents(), (Events{{kPanel, 17, 0}}));
}

// Escape leaves the text as it was, and the panel usable.
TEST_F(PanelTest, EscapeInTheEditKeepsTheTextAndThePanelUsable) {
  panel_->SetEditable(TRUE);
  panel_->SETTEXT("News");
  actor_->SETELEMENTFOCUS(kPanel);
  PumpUntilIdle();
  KeyDown(VK_RETURN);
  // The Enter that opened the edit does not close it on its release.
  KeyUp(VK_RETURN);
  ASSERT_TRUE(::IsWindow(Edit()));
  ::SendMessage(Edit(), WM_CHAR, 'X', 1);
  KeyDown(VK_ESCAPE);
  EXPECT_FALSE(panel_->m_bEditing);
  KeyUp(VK_ESCAPE);
  EXPECT_FALSE(::IsWindow(Edit()));
  EXPECT_EQ(std::string(panel_->GETTEXT()), "News");
  EXPECT_EQ(::GetFocus(), actor_->GetSafeHwnd());
  PressKey(VK_DOWN);
  EXPECT_EQ(TakeEvents(), (Events{{kPanel, 18, 0}}));
  EXPECT_EQ(panel_->m_nPart, 0);
}

// A click elsewhere before any click into the edit ends it and hands the text back.
TEST_F(PanelTest, ClickElsewhereEndsTheEdit) {
  panel_->SetEditable(TRUE);
  Click(On(kText));
  ASSERT_TRUE(::IsWindow(Edit()));
  KeyDown('A');
  KeyUp('A');
  EXPECT_EQ(::GetCapture(), Edit());
  Click(Centre(actor_->GETELEMENT(kController)));
  EXPECT_FALSE(::IsWindow(Edit()));
  EXPECT_EQ(std::string(panel_->GETTEXT()), "a");
}

// Without a window for the edit: the message box, and the panel stays usable.
TEST_F(ActorTest, PanelWhoseEditCannotBeCreatedStaysUsable) {
  CActor* actor = NewActor();
  actor->ADD(kPanel, ACTOR_TYPE_PANEL, 0);
  auto* panel = static_cast<CActorPanel*>(actor->GETELEMENT(kPanel));
  panel->SetEditable(TRUE);
  panel->KEYDOWN(VK_RETURN, 1, 0);
  const auto asked = orv::user::MessageBoxLog();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].text, "Can't create edit control!");
  EXPECT_FALSE(panel->m_bEditing);
}

}  // namespace
