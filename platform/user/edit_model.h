// The edit control's text without a window: the characters, the selection, lines with soft
// breaks, the limit, case folding and the one-level undo. Indexes are byte offsets into the text;
// a multi-line text ends its lines with CR LF, which the caret steps over as one character.
#pragma once

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kernel/wintypes.h"

namespace orv::user {

// How wide each character draws, for layout without a DC.
struct CharWidths {
  std::array<int, 256> width{};
  int tab = 0;  // distance between tab stops; 0 measures a tab as a character
  int Of(char c) const { return width[static_cast<unsigned char>(c)]; }
};

struct EditLine {
  int start = 0;      // index of the first character
  int length = 0;     // without the CR LF
  bool hard = false;  // ends with CR LF (the last line and soft-broken lines do not)
};

enum class CaseFold { None, Upper, Lower };

class ORV_API EditModel {
public:
  struct Options {
    bool multi_line = false;
    bool wrap = false;  // multi-line only: soft breaks at the layout width
    CaseFold fold = CaseFold::None;
    char mask = 0;  // measured (and shown) as this character when not 0
  };
  // Texts beyond this never fit the control's 64K segment.
  static constexpr std::size_t kMaxText = 0xFFFE;

  EditModel() : EditModel(Options{}) {}
  explicit EditModel(const Options& options);

  const std::string& text() const { return text_; }
  const Options& options() const { return options_; }
  void SetOptions(const Options& options);
  void SetMetrics(const CharWidths& widths, int wrap_width);
  const CharWidths& widths() const { return widths_; }

  // Replaces everything: the selection goes to the start, undo and the modified flag are cleared.
  // Soft-break marks (CR CR LF) in `text` are dropped. False when the text is too long.
  bool SetText(std::string_view text);
  // The text with each soft break written as CR CR LF, as EM_FMTLINES asks.
  std::string FormattedText() const;

  int anchor() const { return anchor_; }
  int caret() const { return caret_; }
  int start() const { return std::min(anchor_, caret_); }
  int end() const { return std::max(anchor_, caret_); }
  bool HasSelection() const { return anchor_ != caret_; }
  std::string Selected() const { return text_.substr(start(), end() - start()); }
  // Clamped to the text and moved off the middle of a CR LF.
  void Select(int anchor, int caret);

  struct Change {
    bool changed = false;
    bool truncated = false;  // the limit cut the inserted text
    bool no_space = false;   // the text would outgrow kMaxText; nothing changed
  };
  // Replaces the selection; the caret ends after the insertion. `limited` applies the limit;
  // `typing` lets consecutive typed characters share one undo step.
  Change ReplaceSelection(std::string_view insert, bool limited, bool typing = false);
  bool DeleteBackward();
  bool DeleteForward();

  std::size_t limit() const { return limit_; }
  void SetLimit(std::size_t limit) { limit_ = limit; }
  bool modified() const { return modified_; }
  void SetModified(bool modified) { modified_ = modified; }

  bool CanUndo() const { return undo_.has_value(); }
  // Swaps the text with the undo state, so a second undo redoes.
  bool Undo();
  void EmptyUndo() {
    undo_.reset();
    run_ = Run::None;
  }

  const std::vector<EditLine>& lines() const { return lines_; }
  int LineCount() const { return static_cast<int>(lines_.size()); }
  int LineOf(int index) const;
  int LineStart(int line) const { return lines_[line].start; }
  int LineEnd(int line) const { return lines_[line].start + lines_[line].length; }
  // The line's characters as shown, with the mask applied.
  std::string_view LineText(int line) const;
  int LineWidth(int line) const;
  // Horizontal position of an index within its line, from the line's left edge. XOn measures on
  // a given line: the end of a softly broken line is also the start of the next.
  int XOf(int index) const { return XOn(LineOf(index), index); }
  int XOn(int line, int index) const;
  // The nearest index on `line` to x.
  int IndexAt(int line, int x) const;

  int Next(int index) const;
  int Prev(int index) const;
  int WordLeft(int index) const;
  int WordRight(int index) const;
  // The word (or run of blanks) around an index, for a double click.
  std::pair<int, int> WordAt(int index) const;

private:
  enum class Run { None, Typing, Deleting };
  struct Snapshot {
    std::string text;
    int anchor = 0;
    int caret = 0;
  };

  std::string Folded(std::string_view text) const;
  void Relayout();
  void Remember(Run run);
  int Advance(int x, char c) const;
  bool IsBreak(int index) const;  // a CR LF starts at index

  Options options_;
  CharWidths widths_;
  int wrap_width_ = 0;
  std::string text_;
  int anchor_ = 0;
  int caret_ = 0;
  std::size_t limit_ = 30000;
  bool modified_ = false;
  std::optional<Snapshot> undo_;
  Run run_ = Run::None;
  int run_at_ = 0;  // where the caret was after the last step of the run
  std::vector<EditLine> lines_;
  std::string masked_;  // the text as shown when it is masked
};

}  // namespace orv::user
