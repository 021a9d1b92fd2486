/*
 * Exercises the list box's state without a window: item order, searching, selection, caret and
 * scrolling. Tests fill a ListBoxModel through Add or Insert, act on it by index, then compare
 * what its accessors report. The selection mode given at construction decides which calls are
 * accepted and how clicks, drags and keys change the selection, while an optional order decides
 * where Add puts an item. User actions build on each other, because the model remembers its caret
 * and an anchor between calls.
 */
#include "platform/user/listbox_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using orv::user::ListBoxModel;
using orv::user::ListItem;
using orv::user::SelectionMode;

ListItem Text(const char* text) { return ListItem{text, 0, false, 0}; }

// Lists the texts in index order, so that one comparison covers both content and order.
std::vector<std::string> Texts(const ListBoxModel& model) {
  std::vector<std::string> out;
  for (int i = 0; i < model.count(); ++i) out.push_back(model.item(i).text);
  return out;
}

TEST(ListBoxModelTest, SortedListsInsertCaseInsensitivelyAndKeepEqualItemsInArrivalOrder) {
  ListBoxModel model(SelectionMode::Single, ListBoxModel::TextOrder());
  for (const char* text : {"pear", "Apple", "banana", "apple", "Banana split", "cherry"}) model.Add(Text(text));
  // "apple" equals "Apple" when case is ignored, so it lands behind the earlier one; "banana"
  // comes before "Banana split" because a prefix sorts first.
  EXPECT_EQ(Texts(model), (std::vector<std::string>{"Apple", "apple", "banana", "Banana split", "cherry", "pear"}));
  // Insert ignores the order: it puts the item where it is told.
  EXPECT_EQ(model.Insert(0, Text("zebra")), 0);
  // An index of -1 appends: seven items are present, so the new one gets index 7. With eight
  // items, 9 lies past the end and is refused with -1.
  EXPECT_EQ(model.Insert(-1, Text("aardvark")), 7);
  EXPECT_EQ(model.Insert(9, Text("beyond")), -1);
  EXPECT_EQ(model.item(0).text, "zebra");
}

TEST(ListBoxModelTest, AnOrderGivenByTheOwnerDecidesWhereItemsGo) {
  // Owner-drawn items without strings are compared by their data, as a WM_COMPAREITEM owner would.
  std::vector<int> compared_indices;
  // The order receives an item already in the list, that item's index and the newcomer; a negative
  // result puts the existing item first. The lambda holds compared_indices by reference, so that
  // vector is declared before the model and outlives it.
  ListBoxModel model(SelectionMode::Single, [&](const ListItem& existing, int index, const ListItem& incoming) {
    compared_indices.push_back(index);
    // Compared rather than subtracted, because DWORD_PTR is unsigned and 10 - 30 would wrap round
    // to a huge value.
    return existing.data < incoming.data ? -1 : existing.data > incoming.data ? 1 : 0;
  });
  for (DWORD_PTR data : {30u, 10u, 20u, 40u}) model.Add(ListItem{"", data, false, 0});
  std::vector<DWORD_PTR> order;
  for (int i = 0; i < model.count(); ++i) order.push_back(model.item(i).data);
  EXPECT_EQ(order, (std::vector<DWORD_PTR>{10, 20, 30, 40}));
  for (int index : compared_indices) EXPECT_TRUE(index >= 0 && index < 4);
}

struct FindCase {
  // The search begins at the item after start, so -1 begins at item 0.
  int start;
  const char* text;
  bool exact;
  int expected;
};

TEST(ListBoxModelTest, SearchesMatchPrefixesOrWholeTextsAndWrapRoundFromTheStart) {
  ListBoxModel model(SelectionMode::Single);
  for (const char* text : {"Alpha", "beta", "Alphabet", "gamma", "BETA"}) model.Add(Text(text));
  // Worked through: "alp" from 2 looks at items 3 and 4, wraps round and finds "Alpha" at 0. The
  // empty prefix from 3 simply returns the next item, 4.
  const FindCase cases[] = {
      {-1, "alp", false, 0},     // from the top
      {0, "alp", false, 2},      // after item 0
      {2, "alp", false, 0},      // wraps round to the top
      {-1, "BET", false, 1},     // case does not count
      {1, "beta", true, 4},      // whole text, case-insensitively
      {-1, "alph", true, -1},    // a prefix is not a whole text
      {-1, "delta", false, -1},  // nothing matches
      {-1, "", false, 0},        // the empty prefix matches the first item searched
      {3, "", false, 4},
      {42, "gamma", false, 3},   // a start beyond the items searches everything
  };
  for (const FindCase& c : cases) {
    int found = c.exact ? model.FindExact(c.start, c.text) : model.FindPrefix(c.start, c.text);
    EXPECT_EQ(found, c.expected) << "start " << c.start << " text '" << c.text << "'";
  }
  // item() gives access to the stored item, so this changes the model itself. The other items keep
  // data 0 from Text, which leaves 99 unique and 98 absent.
  model.item(3).data = 99;
  EXPECT_EQ(model.FindData(-1, 99), 3);
  EXPECT_EQ(model.FindData(-1, 98), -1);
  // In an empty list even the empty prefix has nothing to match.
  EXPECT_EQ(ListBoxModel(SelectionMode::Single).FindPrefix(-1, ""), -1);
}

TEST(ListBoxModelTest, InsertingAndRemovingKeepTheSelectionOnItsItem) {
  ListBoxModel model(SelectionMode::Single);
  for (const char* text : {"a", "b", "c", "d"}) model.Add(Text(text));
  ASSERT_TRUE(model.SetCurrent(2));
  // Inserting above the selection moves "c" from index 2 to 3, and current() has to follow the
  // item, not the number.
  model.Insert(0, Text("first"));
  EXPECT_EQ(model.current(), 3);
  EXPECT_EQ(model.item(model.current()).text, "c");
  ASSERT_TRUE(model.Remove(1));  // an item above
  EXPECT_EQ(model.current(), 2);
  ASSERT_TRUE(model.Remove(2));  // the selected item itself
  // Removing the selected item clears the selection instead of passing it on to the neighbour that
  // takes over its index.
  EXPECT_EQ(model.current(), -1);
  EXPECT_EQ(model.caret(), 2);  // the caret stays in place, now on "d"
  EXPECT_FALSE(model.Remove(7));
  model.Clear();
  EXPECT_EQ(model.count(), 0);
  EXPECT_EQ(model.caret(), -1);
}

TEST(ListBoxModelTest, SingleAndMultipleCallsRefuseTheOtherMode) {
  ListBoxModel single(SelectionMode::Single);
  ListBoxModel multiple(SelectionMode::Multiple);
  for (const char* text : {"a", "b", "c"}) {
    single.Add(Text(text));
    multiple.Add(Text(text));
  }
  EXPECT_FALSE(single.SetSelected(0, true));
  EXPECT_FALSE(single.SetCurrent(3));
  // In single mode -1 is a valid argument that means no selection, whereas 3 is one past the last
  // item and is refused.
  EXPECT_TRUE(single.SetCurrent(-1));
  EXPECT_FALSE(multiple.SetCurrent(0));
  // In multiple mode -1 addresses all the items at once.
  EXPECT_TRUE(multiple.SetSelected(-1, true));
  EXPECT_EQ(multiple.SelectedCount(), 3);
  EXPECT_TRUE(multiple.SetSelected(1, false));
  EXPECT_EQ(multiple.SelectedItems(), (std::vector<int>{0, 2}));
  EXPECT_FALSE(multiple.SetSelected(3, true));
  // The ends may come in either order: 2 to 0 covers the same items as 0 to 2.
  EXPECT_TRUE(multiple.SelectRange(2, 0, false));
  EXPECT_EQ(multiple.SelectedCount(), 0);
}

// One user action and what it leaves selected.
struct Action {
  enum Kind { Click, Drag, Move, Space } kind;
  // The item acted on and the expected caret afterwards. Space ignores it and works on the item at
  // the caret.
  int index;
  bool shift;
  bool control;
  // The expected return value: whether the selection changed. A caret that moves by itself does
  // not count.
  bool changed;
  std::vector<int> selected;
};

struct ModeCase {
  const char* name;
  SelectionMode mode;
  std::vector<Action> actions;
};

// Rows within a mode are cumulative: a row starts from the selection, caret and anchor left by the
// row before, so inserting or reordering rows alters what later ones should expect.
TEST(ListBoxModelTest, UserActionsSelectAsEachModeDoes) {
  // In extended mode a plain click on 1 sets the anchor. Shift-click on 3 selects 1 to 3, and
  // shift-click on 0 replaces that with 0 to 1, as the anchor is still 1. Control-click on 4 adds
  // it and moves the anchor there, so shift and control on 5 add 4 to 5 and keep 0 and 1. Dragging
  // also spans from the anchor: after a click on 2, a drag to 4 and then back to 1 leaves 1 to 2.
  const ModeCase cases[] = {
      {"single",
       SelectionMode::Single,
       {{Action::Click, 2, false, false, true, {2}},
        {Action::Click, 2, false, false, false, {2}},
        {Action::Drag, 4, false, false, true, {4}},
        {Action::Move, 1, true, false, true, {1}},
        {Action::Space, 0, false, false, false, {1}}}},
      {"multiple: clicks toggle, keys move only the caret, space toggles",
       SelectionMode::Multiple,
       {{Action::Click, 1, false, false, true, {1}},
        {Action::Click, 3, false, false, true, {1, 3}},
        {Action::Click, 1, false, false, true, {3}},
        {Action::Drag, 4, false, false, false, {3}},
        {Action::Move, 0, false, false, false, {3}},
        {Action::Space, 0, false, false, true, {0, 3}}}},
      {"extended: click alone, shift spans from the anchor, control adds",
       SelectionMode::Extended,
       {{Action::Click, 1, false, false, true, {1}},
        {Action::Click, 3, true, false, true, {1, 2, 3}},
        {Action::Click, 0, true, false, true, {0, 1}},
        {Action::Click, 4, false, true, true, {0, 1, 4}},
        {Action::Click, 5, true, true, true, {0, 1, 4, 5}},
        {Action::Click, 2, false, false, true, {2}},
        {Action::Drag, 4, false, false, true, {2, 3, 4}},
        {Action::Drag, 1, false, false, true, {1, 2}},
        {Action::Move, 5, false, false, true, {5}},
        {Action::Move, 3, true, false, true, {3, 4, 5}},
        {Action::Move, 0, false, true, false, {3, 4, 5}},
        {Action::Space, 0, false, true, true, {0, 3, 4, 5}},
        {Action::Space, 0, false, false, true, {0}}}},
  };
  for (const ModeCase& c : cases) {
    // A new model per mode, so no selection or anchor carries over from the previous case.
    ListBoxModel model(c.mode);
    for (const char* text : {"a", "b", "c", "d", "e", "f"}) model.Add(Text(text));
    int step = 0;
    for (const Action& action : c.actions) {
      bool changed = false;
      switch (action.kind) {
        case Action::Click: changed = model.Click(action.index, action.shift, action.control); break;
        case Action::Drag: changed = model.DragTo(action.index); break;
        case Action::Move: changed = model.MoveCaret(action.index, action.shift, action.control); break;
        case Action::Space: changed = model.Space(action.control); break;
      }
      EXPECT_EQ(changed, action.changed) << c.name << ", step " << step;
      EXPECT_EQ(model.SelectedItems(), action.selected) << c.name << ", step " << step;
      // Space leaves the caret where it was, and its row's index may differ: the single-mode row
      // says 0 while the caret is at 1.
      if (action.kind != Action::Space) {
        EXPECT_EQ(model.caret(), action.index) << c.name << ", step " << step;
      }
      ++step;
    }
  }
}

TEST(ListBoxModelTest, ScrollingKeepsTheTopOnTheItemsAndBringsAnItemIntoView) {
  ListBoxModel model(SelectionMode::Single);
  for (int i = 0; i < 10; ++i) model.Add(Text("x"));
  // The second argument is the number of visible rows. Item 7 becomes the last of four rows, so
  // the top is 7 - 4 + 1 = 4; item 5 is then already in view and nothing moves, while item 2 lies
  // above and becomes the top itself.
  model.ScrollIntoView(7, 4);
  EXPECT_EQ(model.top(), 4);
  model.ScrollIntoView(5, 4);
  EXPECT_EQ(model.top(), 4);
  model.ScrollIntoView(2, 4);
  EXPECT_EQ(model.top(), 2);
  // The top is held between 0 and the last index, 9, not at the last full page, so the final item
  // may stand alone at the top.
  model.SetTop(50);
  EXPECT_EQ(model.top(), 9);
  model.SetTop(-3);
  EXPECT_EQ(model.top(), 0);
}

}  // namespace
