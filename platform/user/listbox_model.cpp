/*
 * Keeps a list's items and its selection state as plain indices, and separately collects DOS file
 * names. Items enter through Insert, which Add calls once it has chosen the place; Insert and
 * Remove renumber current_, caret_ and anchor_ to match. Single selection lives in current_, while
 * the other modes use the items' selected flags. Click, DragTo, MoveCaret and Space set the caret
 * and then select through SelectOnly or SelectSpan, or toggle one item. Click comes before DragTo,
 * which reuses the control key state it stored.
 */
#include "platform/user/listbox_model.h"

#include <algorithm>
#include <cstring>

#include "platform/kernel/ansi.h"
#include "platform/kernel/file.h"
#include "platform/kernel/lstr.h"
#include "platform/user/listbox.h"

namespace orv::user {

namespace {

// After an insertion at `index`, an index at or behind it moves down by one.
void Shifted(int& value, int index) {
  // The unset value -1 stays as it is, because an insertion index is 0 or more.
  if (value >= index) ++value;
}

}  // namespace

ListBoxModel::Compare ListBoxModel::TextOrder() {
  return [](const ListItem& existing, int, const ListItem& incoming) {
    return lstrcmpi(existing.text.c_str(), incoming.text.c_str());
  };
}

ListBoxModel::ListBoxModel(SelectionMode mode, Compare order) : mode_(mode), order_(std::move(order)) {}

int ListBoxModel::Add(ListItem item) {
  if (!order_) return Insert(-1, std::move(item));
  // Binary search for the first item that sorts after the new one, so equal items keep the
  // order they were added in.
  int low = 0;
  int high = count();
  // Items before low sort at or before the new one and items from high on sort after it. With b,
  // d, d, f and a new d, the middles are 2 and 3 and the result is 3, behind both existing d's.
  while (low < high) {
    int middle = low + (high - low) / 2;
    if (order_(items_[static_cast<std::size_t>(middle)], middle, item) <= 0) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return Insert(low, std::move(item));
}

int ListBoxModel::Insert(int index, ListItem item) {
  if (index == -1) index = count();
  if (index < 0 || index > count()) return -1;
  // In single mode current_ is the selection, so a flag brought in by the item is cleared.
  if (mode_ == SelectionMode::Single) item.selected = false;
  items_.insert(items_.begin() + index, std::move(item));
  Shifted(current_, index);
  Shifted(caret_, index);
  Shifted(anchor_, index);
  return index;
}

std::optional<ListItem> ListBoxModel::Remove(int index) {
  if (!Valid(index)) return std::nullopt;
  ListItem removed = std::move(items_[static_cast<std::size_t>(index)]);
  items_.erase(items_.begin() + index);
  auto removed_at = [&](int& value, bool keep_place) {
    if (value > index) {
      --value;
    } else if (value == index) {
      // The caret stays in place, on the item that moved up; a removed selection is gone.
      value = keep_place ? std::min(index, count() - 1) : -1;
    }
  };
  // count() is already the reduced count here. With the caret on the last of three items, min(2,
  // 1) gives 1; removing a sole item gives min(0, -1) = -1, the unset value.
  removed_at(current_, false);
  removed_at(caret_, true);
  removed_at(anchor_, true);
  top_ = std::clamp(top_, 0, std::max(0, count() - 1));
  return removed;
}

std::vector<ListItem> ListBoxModel::Clear() {
  std::vector<ListItem> removed = std::move(items_);
  items_.clear();
  current_ = caret_ = anchor_ = -1;
  top_ = 0;
  return removed;
}

namespace {

template <class Matches>
int Search(int count, int start, Matches matches) {
  if (count == 0) return -1;
  // The start item is visited last: with 5 items and start 3 the order is 4, 0, 1, 2, 3. With
  // start 4, first is 5 and the remainder brings it to 0.
  int first = start < 0 || start >= count ? 0 : start + 1;
  for (int step = 0; step < count; ++step) {
    int index = (first + step) % count;
    if (matches(index)) return index;
  }
  return -1;
}

}  // namespace

int ListBoxModel::FindPrefix(int start, std::string_view prefix) const {
  return Search(count(), start, [&](int index) {
    std::string_view text = item(index).text;
    return text.size() >= prefix.size() && ansi::EqualNoCase(text.substr(0, prefix.size()), prefix);
  });
}

int ListBoxModel::FindExact(int start, std::string_view text) const {
  return Search(count(), start, [&](int index) { return ansi::EqualNoCase(item(index).text, text); });
}

int ListBoxModel::FindData(int start, DWORD_PTR data) const {
  return Search(count(), start, [&](int index) { return item(index).data == data; });
}

bool ListBoxModel::SetCurrent(int index) {
  if (mode_ != SelectionMode::Single || (index != -1 && !Valid(index))) return false;
  current_ = index;
  if (index != -1) caret_ = anchor_ = index;
  return true;
}

bool ListBoxModel::SetSelected(int index, bool selected) {
  if (mode_ == SelectionMode::Single) return false;
  if (index == -1) {
    for (ListItem& each : items_) each.selected = selected;
    return true;
  }
  if (!Valid(index)) return false;
  item(index).selected = selected;
  return true;
}

bool ListBoxModel::SelectRange(int first, int last, bool selected) {
  if (mode_ == SelectionMode::Single || count() == 0) return false;
  if (first > last) std::swap(first, last);
  first = std::max(first, 0);
  // With 5 items, a call for 7 to 3 sets items 3 and 4. A range wholly outside the list ends with
  // first above last, changes nothing and still returns true.
  last = std::min(last, count() - 1);
  for (int index = first; index <= last; ++index) item(index).selected = selected;
  return true;
}

bool ListBoxModel::IsSelected(int index) const {
  if (!Valid(index)) return false;
  return mode_ == SelectionMode::Single ? index == current_ : item(index).selected;
}

int ListBoxModel::SelectedCount() const {
  if (mode_ == SelectionMode::Single) return current_ == -1 ? 0 : 1;
  return static_cast<int>(std::count_if(items_.begin(), items_.end(), [](const ListItem& each) { return each.selected; }));
}

std::vector<int> ListBoxModel::SelectedItems() const {
  std::vector<int> selected;
  for (int index = 0; index < count(); ++index) {
    if (IsSelected(index)) selected.push_back(index);
  }
  return selected;
}

bool ListBoxModel::SetCaret(int index) {
  if (!Valid(index)) return false;
  caret_ = index;
  return true;
}

// The index is not checked here; Click, DragTo, MoveCaret and Space have done so.
bool ListBoxModel::SelectOnly(int index) {
  if (mode_ == SelectionMode::Single) {
    bool changed = current_ != index;
    current_ = index;
    return changed;
  }
  return SelectSpan(index, index, false);
}

// Rewrites the flag of each item, not just those in the span, because the ones outside must be
// deselected unless keep_others is set. Repeating the same span returns false.
bool ListBoxModel::SelectSpan(int from, int to, bool keep_others) {
  if (from > to) std::swap(from, to);
  bool changed = false;
  for (int index = 0; index < count(); ++index) {
    bool inside = index >= from && index <= to;
    bool selected = inside || (keep_others && item(index).selected);
    changed |= item(index).selected != selected;
    item(index).selected = selected;
  }
  return changed;
}

bool ListBoxModel::Click(int index, bool shift, bool control) {
  if (!Valid(index)) return false;
  caret_ = index;
  // Stored for a drag that may follow, since DragTo is not told the state of the control key.
  drag_keeps_ = control;
  switch (mode_) {
    case SelectionMode::Single:
      anchor_ = index;
      return SelectOnly(index);
    case SelectionMode::Multiple:
      anchor_ = index;
      item(index).selected = !item(index).selected;
      return true;
    case SelectionMode::Extended:
      // The anchor stays put under shift, so successive clicks pivot on it: from anchor 2, a click
      // on 5 selects 2 to 5, and a next one on 1 selects 1 to 2.
      if (shift) {
        if (anchor_ == -1) anchor_ = index;
        return SelectSpan(anchor_, index, control);
      }
      anchor_ = index;
      if (control) {
        item(index).selected = !item(index).selected;
        return true;
      }
      return SelectOnly(index);
  }
  return false;
}

bool ListBoxModel::DragTo(int index) {
  if (!Valid(index)) return false;
  caret_ = index;
  switch (mode_) {
    case SelectionMode::Single:
      anchor_ = index;
      return SelectOnly(index);
    case SelectionMode::Multiple:
      return false;
    case SelectionMode::Extended:
      if (anchor_ == -1) anchor_ = index;
      return SelectSpan(anchor_, index, drag_keeps_);
  }
  return false;
}

bool ListBoxModel::MoveCaret(int index, bool shift, bool control) {
  if (!Valid(index)) return false;
  caret_ = index;
  switch (mode_) {
    case SelectionMode::Single:
      anchor_ = index;
      return SelectOnly(index);
    case SelectionMode::Multiple:
      return false;
    case SelectionMode::Extended:
      if (shift) {
        if (anchor_ == -1) anchor_ = index;
        return SelectSpan(anchor_, index, control);
      }
      // Control alone moves the caret without touching selection or anchor, so Space with control
      // can then toggle a distant item.
      if (control) return false;
      anchor_ = index;
      return SelectOnly(index);
  }
  return false;
}

bool ListBoxModel::Space(bool control) {
  if (!Valid(caret_)) return false;
  switch (mode_) {
    case SelectionMode::Single:
      return SelectOnly(caret_);
    case SelectionMode::Multiple:
      item(caret_).selected = !item(caret_).selected;
      return true;
    case SelectionMode::Extended:
      anchor_ = caret_;
      if (control) {
        item(caret_).selected = !item(caret_).selected;
        return true;
      }
      return SelectOnly(caret_);
  }
  return false;
}

void ListBoxModel::SetTop(int index) { top_ = std::clamp(index, 0, std::max(0, count() - 1)); }

void ListBoxModel::ScrollIntoView(int index, int rows) {
  if (!Valid(index)) return;
  rows = std::max(rows, 1);
  if (index < top_) {
    top_ = index;
  } else if (index >= top_ + rows) {
    // The item becomes the last visible row: top 0, 5 rows and index 7 give top 3, which shows 3
    // to 7.
    top_ = index - rows + 1;
  }
}

}  // namespace orv::user

namespace orv::user {

std::optional<std::vector<std::string>> DirectoryListing(const char* pattern, UINT attributes) {
  if (pattern == nullptr) return std::nullopt;
  std::vector<std::string> names;
  // DOS itself always reports plain files; hidden, system and folder entries only when asked.
  unsigned search = attributes & (_A_HIDDEN | _A_SYSTEM | _A_SUBDIR);
  const bool exclusive = (attributes & DDL_EXCLUSIVE) != 0;
  // The archive bit is not among these, so a file that merely has it set still counts as plain.
  const unsigned kinds = _A_RDONLY | _A_HIDDEN | _A_SYSTEM;
  find_t found{};
  unsigned error = _dos_findfirst(pattern, search, &found);
  // Finding no match is an ordinary empty result, to which drives may still be added; other errors
  // give no list at all.
  if (error != 0 && error != DOSERR_NO_MORE_FILES && error != DOSERR_FILE_NOT_FOUND) return std::nullopt;
  for (; error == 0; error = _dos_findnext(&found)) {
    std::string name(found.name, strnlen(found.name, sizeof(found.name)));
    name = ansi::Lowered(name);
    const unsigned kind = static_cast<unsigned char>(found.attrib);
    if ((kind & _A_SUBDIR) != 0) {
      // The current folder's entry is dropped, but the parent's stays as "[..]".
      if (name != "." && (attributes & DDL_DIRECTORY) != 0) names.push_back("[" + name + "]");
      continue;
    }
    // Alone, the attributes add files of those kinds to the plain ones; with DDL_EXCLUSIVE they
    // are the only kinds listed.
    bool wanted = exclusive ? (kind & attributes & (kinds | _A_ARCH)) != 0 : (kind & kinds & ~attributes) == 0;
    // Take a file with the read-only and archive bits: an ordinary listing needs read-only to be
    // asked for, while under DDL_EXCLUSIVE either bit is enough.
    if (wanted) names.push_back(std::move(name));
  }
  if ((attributes & DDL_DRIVES) != 0) {
    // Drive numbers count from 0 for a, so 2 becomes "[-c-]"; a type of 0 leaves the drive out.
    for (int drive = 0; drive < 26; ++drive) {
      if (GetDriveType(drive) != 0) names.push_back(std::string("[-") + static_cast<char>('a' + drive) + "-]");
    }
  }
  return names;
}

}  // namespace orv::user
