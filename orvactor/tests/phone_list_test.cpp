#include <gtest/gtest.h>

#include <string>

#include "orvactor/element/actor_edit.h"
#include "orvactor/element/phone_list.h"
#include "orvactor/testkit/actor_fixture.h"
#include "orvactor/tests/list_view.h"
#include "platform/user/message_box.h"

namespace {

using orv::listview::Fill;
using orv::listview::Pair;
using orv::listview::TextAt;
using orv::listview::Texts;
using orv::testkit::ActorTest;
using orv::testkit::Events;
using Strings = std::vector<std::string>;

constexpr WORD kList = 7;
constexpr WORD kController = 6;
struct Spot {
  int x;
  int y;
};
constexpr Spot kUpArrow = {142, 20};
constexpr Spot kDownArrow = {142, 215};
constexpr Spot kDelete = {22, 116};
constexpr Spot kNew = {262, 116};
constexpr Spot kEntry = {142, 110};

class PhoneListTest : public ActorTest {
protected:
  void SetUp() override {
    ActorTest::SetUp();
    NewActor();
    actor_->ADD(kController, ACTOR_TYPE_CONTROLLER, 257);
    actor_->ADD(kList, ACTOR_TYPE_PHONELIST, 0);
    list_ = static_cast<CActorPhoneList*>(actor_->GETELEMENT(kList));
    ASSERT_TRUE(CreateAndShow());
  }
  CPoint On(Spot point) const { return At(list_, point.x, point.y); }
  std::string Current() const { return TextAt(list_, list_->m_posCurrent); }
  HWND Edit() const { return list_->m_pEdit != nullptr ? list_->m_pEdit->GetSafeHwnd() : HWND(); }
  std::string EditText() const {
    char text[128] = "";
    ::GetWindowText(Edit(), text, sizeof text);
    return text;
  }
  void Type(const std::string& text) {
    for (unsigned char ch : text) ::SendMessage(Edit(), WM_CHAR, ch, 1);
  }
  void Book() {
    Fill(list_, {"Anna\n030 111", "Bernd\n040 222", "Clara\n089 333", "Dora\n0221 444"});
    list_->SELECTITEM(11);
    PumpUntilIdle();
    TakeEvents();
  }

  CActorPhoneList* list_ = nullptr;
};

TEST_F(PhoneListTest, ArrowsDeleteAndPageKeysReportKeys) {
  EXPECT_EQ(list_->m_dwKind, 27u);
  EXPECT_EQ(list_->m_rcBounds.Size(), CSize(277, 232));
  Book();
  Click(On(kDownArrow));
  Click(On(kUpArrow));
  EXPECT_EQ(TakeEvents(), (Events{{kList, 196, 12}, {kList, 196, 11}}));
  actor_->SETELEMENTFOCUS(kList);
  KeyDown(VK_NEXT);
  EXPECT_EQ(Current(), "Dora\n0221 444");
  KeyDown(VK_PRIOR);
  EXPECT_EQ(Current(), "Bernd\n040 222");
  KeyDown('C');
  EXPECT_EQ(Current(), "Clara\n089 333");
  // The up and down keys report on the press and again on the release.
  PressKey(VK_UP);
  EXPECT_EQ(TakeEvents(), (Events{{kList, 196, 13}, {kList, 196, 11}, {kList, 196, 12}, {kList, 196, 11},
                                  {kList, 196, 11}}));
  // Delete, also while the actor is locked; the last entry's successor is the one before it.
  actor_->LOCK(kList);
  Click(On(kDelete));
  actor_->UNLOCK();
  EXPECT_EQ(Current(), "Clara\n089 333");
  list_->SELECTITEM(13);
  Click(On(kDelete));
  EXPECT_EQ(Current(), "Clara\n089 333");
  EXPECT_EQ(TakeEvents(), (Events{{kList, 193, Pair(11, 12)}, {kList, 193, Pair(13, 12)}}));
  // Page keys need three entries.
  KeyDown(VK_PRIOR);
  EXPECT_EQ(Current(), "Clara\n089 333");
  list_->REMOVEITEM(-1);
  EXPECT_EQ(TakeEvents(), (Events{{kList, 193, 0xFFFFFFFF}}));
}

// Held, an arrow repeats every 400 ms on the 55 ms tick: at 440 and 880 ms, then on release.
TEST_F(PhoneListTest, HeldArrowRepeatsOnTheClock) {
  Fill(list_, {"A\n1", "B\n2", "C\n3", "D\n4", "E\n5"});
  list_->SELECTITEM(10);
  AlignToTick();
  ButtonDown(On(kDownArrow));
  Advance(1000);
  EXPECT_EQ(TakeEvents(), (Events{{kList, 196, 11}, {kList, 196, 12}}));
  ButtonUp(On(kDownArrow));
  EXPECT_EQ(TakeEvents(), (Events{{kList, 196, 13}}));
}

// A new entry from the module's number: kept when named (192 twice), abandoned untouched (193,
// hi 0), both with key -1.
TEST_F(PhoneListTest, NewEntryKeptOrAbandoned) {
  Book();
  list_->SETNUMBER("0171 555");
  Click(On(kNew));
  ASSERT_TRUE(::IsWindow(Edit()));
  EXPECT_TRUE(list_->m_bNewEntry);
  EXPECT_EQ(Current(), "\n0171 555");
  EXPECT_EQ(EditText(), "\r\n0171 555");
  EXPECT_TRUE(TakeEvents().empty());
  // Left untouched: Escape abandons it.
  KeyDown(VK_ESCAPE);
  KeyUp(VK_ESCAPE);
  EXPECT_FALSE(::IsWindow(Edit()));
  EXPECT_EQ(TakeEvents(), (Events{{kList, 193, Pair(-1, 0)}}));
  EXPECT_EQ(Texts(list_).size(), 4u);
  EXPECT_FALSE(list_->m_bEditing);

  // Named: the first Enter goes on to the number's line (it is there already); the text is
  // confirmed, 192 from the rename and 192 from the end of the edit.
  list_->SETNUMBER("0171 555");
  Click(On(kNew));
  ::SendMessage(Edit(), EM_SETSEL, 0, 0);
  Type("Emil");
  KeyDown(VK_RETURN);
  KeyUp(VK_RETURN);
  EXPECT_FALSE(::IsWindow(Edit()));
  EXPECT_EQ(Current(), "Emil\n0171 555");
  EXPECT_EQ(TakeEvents(), (Events{{kList, 192, 0xFFFF}, {kList, 192, 0xFFFF}}));
  EXPECT_EQ(list_->m_strNumber, "");
}

// Without a number the new entry's edit has one line: the first Enter starts the second, the
// second confirms "name" LF "number".
TEST_F(PhoneListTest, FirstEnterStartsTheNumberLine) {
  Click(On(kNew));
  ASSERT_TRUE(::IsWindow(Edit()));
  ::SendMessage(Edit(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
  Type("Fritz");
  KeyDown(VK_RETURN);
  KeyUp(VK_RETURN);
  ASSERT_TRUE(::IsWindow(Edit()));
  EXPECT_EQ(EditText(), "Fritz\r\n");
  Type("0800 1");
  KeyDown(VK_RETURN);
  KeyUp(VK_RETURN);
  EXPECT_FALSE(::IsWindow(Edit()));
  EXPECT_EQ(Texts(list_), (Strings{"Fritz\n0800 1"}));
  EXPECT_EQ(TakeEvents(), (Events{{kList, 192, 0xFFFF}, {kList, 192, 0xFFFF}}));
}

// Editing an entry: a click elsewhere confirms (a line feed added when the name stands alone);
// an empty text is confirmed and then deleted.
TEST_F(PhoneListTest, EditedEntriesConfirmedOrDeletedWhenEmptied) {
  Book();
  Click(On(kEntry));
  ASSERT_TRUE(::IsWindow(Edit()));
  EXPECT_EQ(EditText(), "Bernd\r\n040 222");
  ::SendMessage(Edit(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Bert"));
  // A key in the edit gives it the mouse, so that the click elsewhere reaches it.
  KeyDown(VK_END);
  Click(Centre(actor_->GETELEMENT(kController)));
  EXPECT_FALSE(::IsWindow(Edit()));
  EXPECT_EQ(Current(), "Bert\n");
  EXPECT_EQ(TakeEvents(), (Events{{kList, 192, 11}, {kList, 192, 11}}));
  actor_->SETELEMENTFOCUS(kList);
  KeyDown(VK_RETURN);
  KeyUp(VK_RETURN);
  ASSERT_TRUE(::IsWindow(Edit()));
  ::SendMessage(Edit(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("\r\n"));
  KeyDown(VK_RETURN);
  KeyUp(VK_RETURN);
  EXPECT_EQ(TakeEvents(), (Events{{kList, 192, 11}, {kList, 193, Pair(11, 0)}}));
  EXPECT_EQ(Current(), "Clara\n089 333");
  EXPECT_EQ(Texts(list_).size(), 3u);
}

// An edit that cannot be created: the list is usable again, and a new entry no one was told of
// goes again, its number kept.
TEST_F(ActorTest, PhoneListWhoseEditCannotBeCreatedStaysUsable) {
  CActor* actor = NewActor();
  actor->ADD(kList, ACTOR_TYPE_PHONELIST, 0);
  auto* list = static_cast<CActorPhoneList*>(actor->GETELEMENT(kList));
  list->ADDITEM("Anna\n1", 1);
  list->SETNUMBER("0171");
  list->m_nPart = CActorPhoneList::kNew;
  list->KEYUP(VK_RETURN, 1, 0);
  ASSERT_EQ(orv::user::MessageBoxLog().size(), 1u);
  EXPECT_EQ(orv::user::MessageBoxLog()[0].text, "Can't create edit control!");
  EXPECT_FALSE(list->m_bEditing);
  EXPECT_FALSE(list->m_bNewEntry);
  EXPECT_EQ(Texts(list), (Strings{"Anna\n1"}));
  EXPECT_EQ(list->m_strNumber, "0171");
  EXPECT_TRUE(TakeEvents().empty());
  list->KEYDOWN(VK_DOWN, 1, 0);
  EXPECT_EQ(TakeEvents(), (Events{{kList, 196, 1}}));
}

}  // namespace
