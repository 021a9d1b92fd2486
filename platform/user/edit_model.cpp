/*
 * Holds an edit control's text as one string, plus a table of lines, hard and soft, computed from
 * it. Each change to the text, the options or the metrics ends in Relayout, which rebuilds that
 * table from scratch, so line queries are valid straight after. Edits call Remember before they
 * touch the text, because Undo needs the state from before the change. Screen positions come from
 * adding up widths with Advance, the function that also decides where lines wrap, so measuring and
 * wrapping agree.
 */
#include "platform/user/edit_model.h"

#include "platform/kernel/ansi.h"

namespace orv::user {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t'; }
bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }
bool IsBlank(char c) { return IsSpace(c) || IsLineEnd(c); }

}  // namespace

// Laying out even the empty text yields one line, so LineCount() is at least 1 from here on.
EditModel::EditModel(const Options& options) : options_(options) { Relayout(); }

// Text already held is not folded again; a new case setting applies to later insertions.
void EditModel::SetOptions(const Options& options) {
  options_ = options;
  Relayout();
}

// A wrap width of 0 or less turns soft breaks off, even with options_.wrap set.
void EditModel::SetMetrics(const CharWidths& widths, int wrap_width) {
  widths_ = widths;
  wrap_width_ = wrap_width;
  Relayout();
}

std::string EditModel::Folded(std::string_view text) const {
  std::string out(text);
  if (options_.fold == CaseFold::Upper) {
    for (char& c : out) c = ansi::ToUpper(c);
  } else if (options_.fold == CaseFold::Lower) {
    for (char& c : out) c = ansi::ToLower(c);
  }
  return out;
}

bool EditModel::SetText(std::string_view text) {
  std::string plain;
  plain.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The mark's three characters are skipped by i += 2 and the loop's ++i: "ab\r\r\ncd" becomes
    // "abcd".
    if (text.substr(i, 3) == "\r\r\n") {
      i += 2;
      continue;
    }
    plain.push_back(text[i]);
  }
  // Tested once the marks are gone and before any member changes, so a refused text leaves the old
  // one in place. limit_ plays no part here.
  if (plain.size() > kMaxText) return false;
  text_ = Folded(plain);
  anchor_ = caret_ = 0;
  modified_ = false;
  EmptyUndo();
  Relayout();
  return true;
}

std::string EditModel::FormattedText() const {
  std::string out;
  out.reserve(text_.size() + lines_.size() * 3);
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const EditLine& line = lines_[i];
    out.append(text_, line.start, line.length);
    if (line.hard) {
      out += "\r\n";
    } else if (i + 1 < lines_.size()) {
      out += "\r\r\n";
    }
  }
  return out;
}

// Takes indexes out of range, so callers can pass index - 1 or index - 2 unchecked.
bool EditModel::IsBreak(int index) const {
  return options_.multi_line && index >= 0 && index + 1 < static_cast<int>(text_.size()) &&
         text_[index] == '\r' && text_[index + 1] == '\n';
}

void EditModel::Select(int anchor, int caret) {
  int size = static_cast<int>(text_.size());
  auto clamp = [&](int index) {
    index = std::clamp(index, 0, size);
    // An index between CR and LF moves back before the CR: in "ab\r\ncd", 3 becomes 2.
    return IsBreak(index - 1) ? index - 1 : index;
  };
  anchor = clamp(anchor);
  caret = clamp(caret);
  // A moved caret ends the run, so the next keystroke takes its own undo snapshot.
  if (anchor != anchor_ || caret != caret_) run_ = Run::None;
  anchor_ = anchor;
  caret_ = caret;
}

// Typing "abc" snapshots before the "a"; for "b" and "c" the caret still stands at run_at_, so the
// early return keeps that snapshot and one Undo removes all three.
void EditModel::Remember(Run run) {
  if (run != Run::None && run == run_ && caret_ == run_at_ && !HasSelection() && undo_) return;
  undo_ = Snapshot{text_, anchor_, caret_};
  run_ = run;
}

EditModel::Change EditModel::ReplaceSelection(std::string_view insert, bool limited, bool typing) {
  Change change;
  std::string add = Folded(insert);
  if (!options_.multi_line) {
    // A single line takes what comes before the first line end.
    std::size_t line_end = add.find_first_of("\r\n");
    if (line_end != std::string::npos) add.resize(line_end);
  }
  std::size_t kept = text_.size() - static_cast<std::size_t>(end() - start());
  if (limited && kept + add.size() > limit_) {
    // With limit 10 and 8 characters kept, an insertion of 5 is cut to 2. The comparison stops the
    // unsigned subtraction from wrapping when the kept text already exceeds the limit.
    add.resize(limit_ > kept ? limit_ - kept : 0);
    // The cut may fall inside a CR LF; a CR left alone would not count as a line break.
    if (!add.empty() && add.back() == '\r' && options_.multi_line) add.pop_back();
    change.truncated = true;
  }
  if (kept + add.size() > kMaxText) {
    change.no_space = true;
    return change;
  }
  // Nothing goes in or out, so the undo state and the modified flag stay as they are; truncated
  // may still be set.
  if (add.empty() && !HasSelection()) return change;
  Remember(typing ? Run::Typing : Run::None);
  int at = start();
  text_.replace(static_cast<std::size_t>(at), static_cast<std::size_t>(end() - at), add);
  anchor_ = caret_ = at + static_cast<int>(add.size());
  run_at_ = caret_;
  modified_ = true;
  change.changed = true;
  Relayout();
  return change;
}

bool EditModel::DeleteBackward() {
  if (HasSelection()) return ReplaceSelection("", false).changed;
  if (caret_ == 0) return false;
  Remember(Run::Deleting);
  // Prev takes a whole CR LF, so joining two lines is one step.
  int from = Prev(caret_);
  text_.erase(static_cast<std::size_t>(from), static_cast<std::size_t>(caret_ - from));
  anchor_ = caret_ = run_at_ = from;
  modified_ = true;
  Relayout();
  return true;
}

bool EditModel::DeleteForward() {
  if (HasSelection()) return ReplaceSelection("", false).changed;
  if (caret_ >= static_cast<int>(text_.size())) return false;
  Remember(Run::Deleting);
  int to = Next(caret_);
  text_.erase(static_cast<std::size_t>(caret_), static_cast<std::size_t>(to - caret_));
  // The caret stays put here, yet run_at_ must be set: Delete and Backspace share a run.
  run_at_ = caret_;
  modified_ = true;
  Relayout();
  return true;
}

bool EditModel::Undo() {
  if (!undo_) return false;
  Snapshot now{text_, anchor_, caret_};
  text_ = std::move(undo_->text);
  anchor_ = undo_->anchor;
  caret_ = undo_->caret;
  undo_ = std::move(now);
  // Without this, typing on would join the old run and take no snapshot of its own.
  run_ = Run::None;
  modified_ = true;
  Relayout();
  return true;
}

int EditModel::Advance(int x, char c) const {
  char shown = options_.mask != 0 ? options_.mask : c;
  // Goes to the next stop strictly beyond x: with stops every 40, 39 gives 40 and 40 gives 80.
  if (shown == '\t' && widths_.tab > 0) return (x / widths_.tab + 1) * widths_.tab;
  return x + widths_.Of(shown);
}

void EditModel::Relayout() {
  lines_.clear();
  if (options_.mask != 0) {
    masked_.assign(text_.size(), options_.mask);
  } else {
    masked_.clear();
  }
  int size = static_cast<int>(text_.size());
  if (!options_.multi_line) {
    lines_.push_back({0, size, false});
    return;
  }
  int from = 0;
  for (;;) {
    std::size_t found = text_.find("\r\n", static_cast<std::size_t>(from));
    int stop = found == std::string::npos ? size : static_cast<int>(found);
    bool hard = found != std::string::npos;
    int line = from;
    while (options_.wrap && wrap_width_ > 0) {
      int x = 0;
      int i = line;
      int after_blank = -1;
      while (i < stop) {
        int next = Advance(x, text_[i]);
        // At least one character goes on each line, however narrow the width; otherwise the loop
        // would not advance.
        if (next > wrap_width_ && i > line) break;
        x = next;
        if (IsSpace(text_[i])) after_blank = i + 1;
        ++i;
      }
      if (i >= stop) break;
      int cut;
      if (IsSpace(text_[i])) {
        // Blanks hang past the edge rather than start the next line.
        while (i < stop && IsSpace(text_[i])) ++i;
        if (i >= stop) break;
        cut = i;
      } else {
        // Breaks after the last blank, or inside the word if there is none. At 10 per character
        // and width 50, "ab cdefg" splits into "ab " and "cdefg".
        cut = after_blank > line ? after_blank : i;
      }
      lines_.push_back({line, cut - line, false});
      line = cut;
    }
    lines_.push_back({line, stop - line, hard});
    if (!hard) break;
    // A text ending in CR LF comes round once more and gets an empty last line for the caret.
    from = stop + 2;
  }
}

int EditModel::LineOf(int index) const {
  // Finds the last line starting at or before index, so an index on a soft break belongs to the
  // later line.
  auto after = std::upper_bound(lines_.begin(), lines_.end(), index,
                                [](int value, const EditLine& line) { return value < line.start; });
  if (after == lines_.begin()) return 0;
  return static_cast<int>(after - lines_.begin()) - 1;
}

std::string_view EditModel::LineText(int line) const {
  const EditLine& at = lines_[line];
  if (options_.mask != 0) return std::string_view(masked_).substr(at.start, at.length);
  return std::string_view(text_).substr(at.start, at.length);
}

int EditModel::LineWidth(int line) const {
  int x = 0;
  for (int i = LineStart(line); i < LineEnd(line); ++i) x = Advance(x, text_[i]);
  return x;
}

int EditModel::XOn(int line, int index) const {
  int x = 0;
  for (int i = LineStart(line); i < std::min(index, LineEnd(line)); ++i) x = Advance(x, text_[i]);
  return x;
}

int EditModel::IndexAt(int line, int x) const {
  line = std::clamp(line, 0, LineCount() - 1);
  int at = 0;
  for (int i = LineStart(line); i < LineEnd(line); ++i) {
    int next = Advance(at, text_[i]);
    // The boundary is the character's middle: for one 10 wide at 0, x = 4 gives its own index and
    // x = 5 goes on.
    if (x < at + (next - at + 1) / 2) return i;
    at = next;
  }
  const EditLine& found = lines_[line];
  // The end of a softly broken line is the start of the next; stay before its hanging blank.
  if (!found.hard && line + 1 < LineCount() && found.length > 0 &&
      IsSpace(text_[LineEnd(line) - 1])) {
    return LineEnd(line) - 1;
  }
  return LineEnd(line);
}

int EditModel::Next(int index) const {
  if (IsBreak(index)) return index + 2;
  return std::min(index + 1, static_cast<int>(text_.size()));
}

int EditModel::Prev(int index) const {
  if (IsBreak(index - 2)) return index - 2;
  return std::max(index - 1, 0);
}

int EditModel::WordRight(int index) const {
  int size = static_cast<int>(text_.size());
  int i = index;
  if (i < size && IsLineEnd(text_[i])) return Next(i);
  while (i < size && !IsBlank(text_[i])) ++i;
  while (i < size && IsSpace(text_[i])) ++i;
  return i;
}

int EditModel::WordLeft(int index) const {
  int i = index;
  while (i > 0 && IsSpace(text_[i - 1])) --i;
  // Blanks skipped from an indent stop at the line's start; only from the start itself does it
  // cross the break.
  if (i > 0 && IsLineEnd(text_[i - 1])) return i == index ? Prev(i) : i;
  while (i > 0 && !IsBlank(text_[i - 1])) --i;
  return i;
}

std::pair<int, int> EditModel::WordAt(int index) const {
  int size = static_cast<int>(text_.size());
  int i = std::clamp(index, 0, size);
  // At a line end or the text's end the character to the left counts; an empty line gives an empty
  // range.
  if (i == size || IsLineEnd(text_[i])) {
    if (i == 0 || IsLineEnd(text_[i - 1])) return {i, i};
    --i;
  }
  bool space = IsSpace(text_[i]);
  auto same = [&](char c) { return !IsLineEnd(c) && IsSpace(c) == space; };
  int from = i;
  int to = i;
  while (from > 0 && same(text_[from - 1])) --from;
  while (to < size && same(text_[to])) ++to;
  return {from, to};
}

}  // namespace orv::user
