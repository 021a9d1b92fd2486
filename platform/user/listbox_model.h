// The items of a list box and what selecting does to them, apart from any window: insertion in
// sort order, searching, the three selection modes and the first visible item.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kernel/wintypes.h"

namespace orv::user {

struct ListItem {
  std::string text;
  DWORD_PTR data = 0;
  bool selected = false;  // multiple and extended selection only
  int height = 0;         // owner-drawn items of variable height
};

enum class SelectionMode { Single, Multiple, Extended };

class ORV_API ListBoxModel {
public:
  // Negative when the item already at `index` sorts before `incoming`.
  using Compare = std::function<int(const ListItem& existing, int index, const ListItem& incoming)>;
  // The order of the strings: case-insensitive, by the language driver's collation.
  static Compare TextOrder();

  // Without an order, added items go to the end.
  explicit ListBoxModel(SelectionMode mode, Compare order = {});

  int count() const { return static_cast<int>(items_.size()); }
  bool Valid(int index) const { return index >= 0 && index < count(); }
  const ListItem& item(int index) const { return items_[static_cast<std::size_t>(index)]; }
  ListItem& item(int index) { return items_[static_cast<std::size_t>(index)]; }
  SelectionMode mode() const { return mode_; }
  bool sorted() const { return static_cast<bool>(order_); }

  // Each returns the new item's index; Insert at -1 appends, past the end it fails with -1.
  int Add(ListItem item);
  int Insert(int index, ListItem item);
  std::optional<ListItem> Remove(int index);
  std::vector<ListItem> Clear();

  // Searches start after `start` (-1: at the top) and wrap round to it; -1 when nothing matches.
  // Texts match case-insensitively, by prefix or whole.
  int FindPrefix(int start, std::string_view prefix) const;
  int FindExact(int start, std::string_view text) const;
  int FindData(int start, DWORD_PTR data) const;

  // The selection as the program sets it. SetCurrent is the single-selection form (-1 clears);
  // SetSelected the multiple one (-1: every item). Both fail (false) for a wrong index or mode.
  int current() const { return current_; }
  bool SetCurrent(int index);
  bool SetSelected(int index, bool selected);
  bool SelectRange(int first, int last, bool selected);
  bool IsSelected(int index) const;
  int SelectedCount() const;
  std::vector<int> SelectedItems() const;

  // The item with the focus rectangle; in single selection it follows the selection.
  int caret() const { return caret_; }
  bool SetCaret(int index);
  int anchor() const { return anchor_; }

  // The selection as the user changes it; each answers whether the selection changed.
  // A click (or button press) on an item, with the shift and control keys as they were.
  bool Click(int index, bool shift, bool control);
  // The button held down and moved onto an item.
  bool DragTo(int index);
  // A navigation key took the caret to an item.
  bool MoveCaret(int index, bool shift, bool control);
  // The space bar: toggles the caret item (multiple), selects it alone (extended).
  bool Space(bool control);

  // The first visible item; clamped to the items.
  int top() const { return top_; }
  void SetTop(int index);
  // Scrolls so that `index` shows among `rows` fully visible rows of equal height.
  void ScrollIntoView(int index, int rows);

private:
  bool SelectOnly(int index);
  bool SelectSpan(int from, int to, bool keep_others);

  SelectionMode mode_;
  Compare order_;
  std::vector<ListItem> items_;
  int current_ = -1;
  int caret_ = -1;
  int anchor_ = -1;
  int top_ = 0;
  bool drag_keeps_ = false;  // the click that started a drag held the control key
};

// What LB_DIR adds for a DOS wildcard pattern and DDL_ attributes: files, "[folder]" entries and
// "[-x-]" drives, in lower case; nothing when the pattern's folder does not exist.
ORV_API std::optional<std::vector<std::string>> DirectoryListing(const char* pattern, UINT attributes);

// What the list of a combo box tells its combo box, in WM_COMMAND notifications of its own.
inline constexpr int kComboListChosen = 0x0100;     // an item was chosen: close and keep it
inline constexpr int kComboListCancelled = 0x0101;  // clicked elsewhere: close without choosing

}  // namespace orv::user
