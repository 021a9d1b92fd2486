/*
 * Checks the rules the list elements share, working on bare lists without a window: sorting,
 * lookup by key, removal, first-letter search and the packing of keys into event values. Entries
 * come from Fill, which numbers them from 10 in the order given, so an expected key tells where an
 * entry started. Results are read back through Texts, Keys and TextAt. The last test needs a panel
 * from the fixture and asks it for each list type.
 */
#include <gtest/gtest.h>

#include "orvactor/element/list_box.h"
#include "orvactor/element/phone_list.h"
#include "orvactor/element/phone_pad.h"
#include "orvactor/element/tune_list.h"
#include "orvactor/testkit/actor_fixture.h"
#include "orvactor/tests/list_view.h"

namespace {

using orv::listview::Fill;
using orv::listview::Keys;
using orv::listview::TextAt;
using orv::listview::Texts;
using Strings = std::vector<std::string>;

// A list that counts its comparisons.
class CountingList : public CActorList {
public:
  CountingList() : CActorList(5, 0) {}
  // Counts the call, then lets the base compare and swap, so the sort's result is unchanged.
  BOOL SwapIfGreater(POSITION pos) override {
    ++compared;
    return CActorList::SwapIfGreater(pos);
  }
  int compared = 0;
};

TEST(ActorListTest, SortOrdersByTextKeepingEqualTextsInOrder) {
  CountingList list;
  // Neither an empty list nor a single entry has a pair to compare, so the count must still be 0
  // after both sorts.
  list.SORT(0);
  Fill(&list, {"Solo"});
  list.SORT(0);
  EXPECT_EQ(list.compared, 0);
  list.DeleteAll();
  Fill(&list, {"Kino", "Arte", "Kino", "Bravo", "Arte"});
  list.m_posCurrent = list.m_items.GetHeadPosition();
  list.SORT(0);
  EXPECT_EQ(Texts(&list), (Strings{"Arte", "Arte", "Bravo", "Kino", "Kino"}));
  // Equal texts keep their order of entry: Arte came in as 11 and 14, Kino as 10 and 12.
  EXPECT_EQ(Keys(&list), (std::vector<int>{11, 14, 13, 10, 12}));
  // The base keeps the position, which now holds another entry; the lists restore by key.
  EXPECT_EQ(TextAt(&list, list.m_posCurrent), "Arte");
}

TEST(ActorListTest, SwapIfGreaterOnTheLastPositionSwapsNothing) {
  CActorList list(5, 0);
  Fill(&list, {"B", "A"});
  EXPECT_FALSE(list.SwapIfGreater(list.m_items.GetTailPosition()));
  EXPECT_TRUE(list.SwapIfGreater(list.m_items.GetHeadPosition()));
  // The same position now holds "A" before "B", so a second call finds nothing to swap.
  EXPECT_FALSE(list.SwapIfGreater(list.m_items.GetHeadPosition()));
  EXPECT_EQ(Texts(&list), (Strings{"A", "B"}));
}

TEST(ActorListTest, KeysFindTheFirstEntryAndTextsChangeOnlyWithACurrentEntry) {
  CActorList list(5, 0);
  list.ADDITEM("One", 7);
  list.ADDITEM("Two", 7);
  list.ADDITEM("Minus", -1);
  EXPECT_STREQ(list.GETITEM(7), "One");
  EXPECT_STREQ(list.GETITEM(-1), "Minus");
  EXPECT_EQ(list.GETITEM(8), nullptr);
  // No entry is current yet, so the text has nowhere to go and the list stays as it was.
  list.SetCurrentText("Changed");
  EXPECT_EQ(Texts(&list), (Strings{"One", "Two", "Minus"}));
  // Two entries have key 7 and only the first goes; the unknown key 99 removes nothing.
  list.REMOVEITEM(7);
  list.REMOVEITEM(99);
  EXPECT_EQ(Texts(&list), (Strings{"Two", "Minus"}));
  list.m_posCurrent = list.m_items.GetHeadPosition();
  list.SetCurrentText("Changed");
  EXPECT_EQ(Texts(&list), (Strings{"Changed", "Minus"}));
}

// Removing the entry a position designates moves the position on: to the next entry, the
// previous at the end, none when the list is empty.
TEST(ActorListTest, NoPositionOutlivesItsEntry) {
  CActorList list(5, 0);
  Fill(&list, {"A", "B", "C"});
  list.m_posCurrent = list.FindKey(11);
  list.m_posDrag = list.FindKey(11);
  list.m_posDrop = list.FindKey(12);
  POSITION other = list.FindKey(12);
  list.REMOVEITEM(11);
  EXPECT_EQ(TextAt(&list, list.m_posCurrent), "C");
  EXPECT_EQ(TextAt(&list, list.m_posDrag), "C");
  // The caller's own position is handed in to be moved along with the list's three. "C" is the
  // last entry, so they all fall back to "A".
  list.RemoveEntry(list.FindKey(12), {&other});
  EXPECT_EQ(TextAt(&list, list.m_posCurrent), "A");
  EXPECT_EQ(TextAt(&list, list.m_posDrop), "A");
  EXPECT_EQ(TextAt(&list, other), "A");
  list.REMOVEITEM(10);
  EXPECT_EQ(list.m_posCurrent, nullptr);
  EXPECT_EQ(list.m_posDrag, nullptr);
  EXPECT_EQ(list.m_posDrop, nullptr);
  EXPECT_TRUE(list.m_items.IsEmpty());
}

// The first-letter search takes letters and digits; a numeric-pad digit searches its digit and
// function keys search nothing.
TEST(ActorListTest, FirstLetterSearchTakesLettersAndDigitsOnly) {
  CActorList list(5, 0);
  Fill(&list, {"3sat", "Arte", "1 Live", "Phoenix", "arte"});
  struct Case {
    UINT key;
    const char* found;
  };
  // Virtual keys overlap with lowercase character codes: 0x70 is F1 but also 'p', and VK_NUMPAD1
  // is 0x61, 'a'. Taken as characters they would find "Phoenix" and "Arte" instead of nothing and
  // "1 Live".
  const Case cases[] = {
      {'A', "Arte"},   {'P', "Phoenix"}, {'1', "1 Live"}, {VK_NUMPAD1, "1 Live"}, {VK_NUMPAD3, "3sat"},
      {0x70, ""},      {0x7A, ""},       {'Z', ""},       {VK_MULTIPLY, ""},       {VK_SPACE, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TextAt(&list, list.SearchFirstLetter(c.key)), c.found) << "key 0x" << std::hex << c.key;
  }
}

TEST(ActorListTest, EventValuesCarryKeysInTheirWords) {
  // The first key fills the low word and the second the high word, each cut to 16 bits, so -1
  // becomes 0xFFFF.
  EXPECT_EQ(CActorList::KeyPair(5, -1), 0xFFFF0005u);
  EXPECT_EQ(CActorList::KeyPair(-1, -2), 0xFFFEFFFFu);
  EXPECT_EQ(CActorList::SignedKey(-1), 0xFFFFFFFFu);
  // A single key is sign-extended from 16 bits: 0x8000 has its top bit set and fills the high word
  // with ones.
  EXPECT_EQ(CActorList::SignedKey(0x8000), 0xFFFF8000u);
  EXPECT_EQ(CActorList::SignedKey(12), 12u);
}

}  // namespace

namespace {

using orv::testkit::ActorTest;

// The list types of the factory, with the class and kind each makes.
TEST_F(ActorTest, FactoryMakesTheListElements) {
  struct Case {
    WORD type;
    const CRuntimeClass* made;
    DWORD kind;
  };
  const Case cases[] = {
      {ACTOR_TYPE_TUNELIST, RUNTIME_CLASS(CActorTuneList), 25}, {ACTOR_TYPE_TRACKLIST, RUNTIME_CLASS(CActorTuneList), 25},
      {ACTOR_TYPE_PHONEPAD, RUNTIME_CLASS(CActorPhonePad), 26}, {ACTOR_TYPE_PHONELIST, RUNTIME_CLASS(CActorPhoneList), 27},
      {ACTOR_TYPE_LISTBOX, RUNTIME_CLASS(CActorListBox), 30},
  };
  CActor* actor = NewActor();
  WORD id = 1;
  for (const Case& c : cases) {
    actor->ADD(id, c.type, 0);
    CActorElement* element = actor->GETELEMENT(id++);
    // Stops the test here, as the checks below go through the pointer.
    ASSERT_NE(element, nullptr) << c.type;
    EXPECT_TRUE(element->IsKindOf(c.made)) << c.type;
    EXPECT_EQ(element->m_dwKind, c.kind) << c.type;
  }
}

}  // namespace
