#include <gtest/gtest.h>

#include "orvactor/element/phone_pad.h"
#include "orvactor/element/element_text.h"
#include "orvactor/testkit/actor_fixture.h"
#include "orvactor/tests/element_view.h"

namespace {

using orv::testkit::ActorTest;
using orv::testkit::Events;

constexpr WORD kPad = 4;
constexpr WORD kController = 6;
constexpr WORD N = CActorPhonePad::kNoKey;
constexpr WORD L = CActorPhonePad::kLeaves;

class PhonePadTest : public ActorTest {
protected:
  void SetUp() override {
    ActorTest::SetUp();
    background_ = Screen();
    NewActor();
    actor_->ADD(kController, ACTOR_TYPE_CONTROLLER, 257);
    actor_->ADD(kPad, ACTOR_TYPE_PHONEPAD, 0);
    pad_ = static_cast<CActorPhonePad*>(actor_->GETELEMENT(kPad));
    ASSERT_TRUE(CreateAndShow());
  }
  // The centre of the key's area, on the screen.
  CPoint KeyCentre(WORD key) const { return At(pad_, pad_->m_rcKey[key].CenterPoint().x, pad_->m_rcKey[key].CenterPoint().y); }

  orv::gfx::Surface background_;
  CActorPhonePad* pad_ = nullptr;
};

TEST_F(PhonePadTest, KeyboardKeysPressTheirPadKeys) {
  EXPECT_EQ(pad_->m_dwKind, 26u);
  EXPECT_EQ(pad_->m_rcBounds.Size(), CSize(247, 314));
  struct Case {
    UINT vk;
    WORD key;
  };
  const Case cases[] = {
      {'0', 0},         {'5', 5},         {'9', 9},   {VK_NUMPAD0, 0}, {VK_NUMPAD7, 7}, {0x2A, 10},
      {VK_MULTIPLY, 10}, {VK_BACK, 11},    {'C', 11},  {0x23, 12},      {'D', N},        {VK_F1, N},
  };
  for (const Case& c : cases) EXPECT_EQ(CActorPhonePad::KeyOfVirtualKey(c.vk), c.key) << "vk 0x" << std::hex << c.vk;
  actor_->SETELEMENTFOCUS(kPad);
  KeyDown('7');
  EXPECT_EQ(pad_->m_nPart, 7);
  KeyUp('7');
  KeyDown(VK_NUMPAD0);
  KeyDown(VK_BACK);
  KeyDown('D');  // no pad key: nothing
  EXPECT_EQ(pad_->m_nPart, 11);
  KeyUp(VK_RETURN);  // Enter with a key lit presses it
  KeyDown(VK_ESCAPE);
  KeyUp(VK_ESCAPE);
  EXPECT_EQ(TakeEvents(), (Events{{kPad, 208, 7}, {kPad, 208, 0}, {kPad, 208, 11}, {kPad, 208, 11},
                                  {kController, 48, 0}, {kController, 48, 0}}));
}

// Every row of the navigation table: from each lit key, Left, Up, Right and Down.
TEST(PhonePadNavigation, TheTableLeadsFromEachKey) {
  struct Row {
    WORD lit, left, up, right, down;
  };
  const Row table[] = {
      {N, 6, N, 4, N},   {0, 10, 8, 12, N}, {1, N, N, 2, 4},  {2, 1, 11, 3, 5}, {3, 2, N, N, 6},
      {4, 13, 1, 5, 7},  {5, 4, 2, 6, 8},   {6, 5, 3, L, 9},  {7, N, 4, 8, 10}, {8, 7, 5, 9, 0},
      {9, 8, 6, N, 12},  {10, N, 7, 0, N},  {11, N, N, N, 2}, {12, 0, 9, N, N}, {13, L, N, 4, N},
  };
  for (const Row& row : table) {
    SCOPED_TRACE(row.lit);
    EXPECT_EQ(CActorPhonePad::Navigate(row.lit, VK_LEFT), row.left);
    EXPECT_EQ(CActorPhonePad::Navigate(row.lit, VK_UP), row.up);
    EXPECT_EQ(CActorPhonePad::Navigate(row.lit, VK_RIGHT), row.right);
    EXPECT_EQ(CActorPhonePad::Navigate(row.lit, VK_DOWN), row.down);
  }
}

TEST_F(PhonePadTest, ArrowsMoveTheLitKeyAndLeaveAtTheEdges) {
  actor_->SETELEMENTFOCUS(kPad);
  PressKey(VK_RIGHT);  // none lit: to 4
  PressKey(VK_UP);     // 1
  PressKey(VK_UP);     // no entry: stays
  PressKey(VK_RIGHT);  // 2
  PressKey(VK_UP);     // 11
  PressKey(VK_DOWN);   // 2
  EXPECT_EQ(pad_->m_nPart, 2);
  EXPECT_EQ(TakeEvents(), (Events{{kPad, 209, 4}, {kPad, 209, 1}, {kPad, 209, 2}, {kPad, 209, 11}, {kPad, 209, 2}}));
  PressKey(VK_DOWN);
  PressKey(VK_RIGHT);  // 6
  PressKey(VK_RIGHT);  // leaves: the focus goes on (the pad is the last element and keeps it)
  EXPECT_EQ(pad_->m_nPart, N);
  TakeEvents();
  // From 4, Left lights 13; Left again leaves towards the controller.
  pad_->m_nPart = 4;
  PressKey(VK_LEFT);
  EXPECT_EQ(pad_->m_nPart, 13);
  PressKey(VK_LEFT);
  EXPECT_EQ(Highlighted(), (std::vector<WORD>{kController}));
  EXPECT_EQ(TakeEvents(), (Events{{kPad, 209, 13}}));
}

TEST_F(PhonePadTest, MousePressesAndHoverMovesTheLitKey) {
  // A release without a press on a key sends nothing.
  Click(At(pad_, 120, 8));
  EXPECT_TRUE(TakeEvents().empty());
  // Each click moves the mouse onto the key first, which lights it.
  Click(KeyCentre(5));
  Click(KeyCentre(13));
  EXPECT_EQ(TakeEvents(), (Events{{kPad, 209, 5}, {kPad, 208, 5}, {kPad, 209, 13}, {kPad, 208, 13}}));
  EXPECT_EQ(pad_->m_nPart, 13);
  // The lit key follows the mouse, once per change.
  MoveMouse(KeyCentre(3));
  MoveMouse(At(pad_, pad_->m_rcKey[3].CenterPoint().x + 2, pad_->m_rcKey[3].CenterPoint().y + 1));
  MoveMouse(KeyCentre(10));
  EXPECT_EQ(TakeEvents(), (Events{{kPad, 209, 3}, {kPad, 209, 10}}));
  // The corner of a round key's square is not the key.
  MoveMouse(At(pad_, pad_->m_rcKey[10].left + 1, pad_->m_rcKey[10].top + 1));
  EXPECT_EQ(pad_->m_nPart, N);
  EXPECT_TRUE(TakeEvents().empty());
  // Drawn: the lit key's picture over the highlighted face.
  pad_->m_nPart = 8;
  pad_->Repaint();
  PumpUntilIdle();
  using orv::elementview::Whole;
  EXPECT_EQ(orv::elementview::Mismatches(Screen(), background_, At(pad_, 0, 0), pad_->m_rcBounds.Size(),
                                         {Whole(pad_->m_dibHighlight),
                                          Whole(pad_->m_dibKey[8], pad_->m_rcKey[8].left, pad_->m_rcKey[8].top)}),
            0);
}

// The number takes the largest font, from 36 pixels down, that fits its 191 pixels.
TEST_F(PhonePadTest, NumberFontShrinksToFit) {
  CWindowDC dc(actor_);
  const CString shortNumber = "112";
  EXPECT_EQ(pad_->FittingHeight(dc, shortNumber), -36);
  const CString longNumber = "0049 (0)30 1234 5678 90";
  const int height = pad_->FittingHeight(dc, longNumber);
  EXPECT_LT(height, -1);
  EXPECT_GT(height, -36);
  CFont* old = dc.SelectObject(&pad_->m_font);
  CRect measured(0, 0, 0, 0);
  dc.DrawText(longNumber, &measured, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_LE(measured.Width(), 191);
  CFont larger;
  CreateElementFont(larger, -height + 1);
  dc.SelectObject(&larger);
  CRect wider(0, 0, 0, 0);
  dc.DrawText(longNumber, &wider, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_GT(wider.Width(), 191);
  dc.SelectObject(old);
  // Far too long: the smallest height, drawn all the same.
  EXPECT_EQ(pad_->FittingHeight(dc, CString('8', 400)), -1);
  // An empty number draws no text: the face alone.
  pad_->SETTEXT("");
  actor_->SETELEMENTFOCUS(kController);
  PumpUntilIdle();
  EXPECT_EQ(orv::elementview::Mismatches(Screen(), background_, At(pad_, 0, 0), pad_->m_dibNormal), 0);
  pad_->SETTEXT("030 1234");
  PumpUntilIdle();
  EXPECT_STREQ(pad_->GetText(), "030 1234");
  EXPECT_GT(orv::elementview::Mismatches(Screen(), background_, At(pad_, 0, 0), pad_->m_dibNormal), 0);
}

}  // namespace
