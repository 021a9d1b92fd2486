/*
 * Tests the text model behind the edit control without a window: line layout, caret and selection,
 * limits, case folding, undo, word jumps and the mapping between indices and x positions. The
 * helpers Multi and Single build a model with fixed character widths, so that expected line breaks
 * and pixel positions can be worked out by hand. Tables of cases cover layout, limits, folding and
 * words, while the plain tests follow sequences in which an earlier step decides what a later one
 * does. Indices count characters from 0, and a CR LF pair takes two of them.
 */
#include "platform/user/edit_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using orv::user::CaseFold;
using orv::user::CharWidths;
using orv::user::EditLine;
using orv::user::EditModel;

// Every character 10 pixels wide except a narrow 'i'; tab stops every 40 pixels.
CharWidths TestWidths() {
  CharWidths widths;
  widths.width.fill(10);
  widths.width['i'] = 4;
  widths.tab = 40;
  return widths;
}

// A wrap width of 0 turns wrapping off. The metrics go in before the text, so the widths are known
// when lines are asked for.
EditModel Multi(const std::string& text, int wrap_width = 0) {
  EditModel::Options options;
  options.multi_line = true;
  options.wrap = wrap_width > 0;
  EditModel model(options);
  model.SetMetrics(TestWidths(), wrap_width);
  model.SetText(text);
  return model;
}

// Default options give a single-line model. The limit comes after the text and governs only later
// insertions that ask to be limited.
EditModel Single(const std::string& text, std::size_t limit = 30000) {
  EditModel model;
  model.SetMetrics(TestWidths(), 0);
  model.SetText(text);
  model.SetLimit(limit);
  return model;
}

// Line texts leave out the CR LF that ends a line but keep blanks at a wrap.
std::vector<std::string> LineTexts(const EditModel& model) {
  std::vector<std::string> out;
  for (int line = 0; line < model.LineCount(); ++line) out.emplace_back(model.LineText(line));
  return out;
}

using Lines = std::vector<std::string>;

struct LayoutCase {
  const char* name;
  std::string text;
  int wrap_width;
  Lines lines;
};

class EditModelLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(EditModelLayout, BreaksLinesAtCrLfAndWrapsAtBlanks) {
  const LayoutCase& c = GetParam();
  EditModel model = Multi(c.text, c.wrap_width);
  EXPECT_EQ(LineTexts(model), c.lines);
}

// At 10 pixels a character, a width of 50 holds five. In "aaa bbb ccc" the word "bbb" would end at
// 70, so the break falls after the first blank. Twelve narrow characters take 48 pixels and a
// thirteenth would need 52. Blanks never start a new line by themselves; they stay on the line
// even past the edge.
INSTANTIATE_TEST_SUITE_P(
    Cases, EditModelLayout,
    ::testing::Values(
        LayoutCase{"empty", "", 0, {""}}, LayoutCase{"crlf", "one\r\ntwo", 0, {"one", "two"}},
        LayoutCase{"trailing_break_opens_a_line", "one\r\n", 0, {"one", ""}},
        LayoutCase{"lone_lf_and_cr_are_characters", "a\nb\rc", 0, {"a\nb\rc"}},
        LayoutCase{"soft_marks_are_dropped", "ab\r\r\ncd", 0, {"abcd"}},
        LayoutCase{"wrap_after_blank", "aaa bbb ccc", 50, {"aaa ", "bbb ", "ccc"}},
        LayoutCase{"blanks_hang_past_the_edge", "aaaa     b", 50, {"aaaa     ", "b"}},
        LayoutCase{"long_word_is_cut", "abcdefgh", 50, {"abcde", "fgh"}},
        LayoutCase{"narrow_characters_fit_more", "iiiiiiiiiiiii", 50, {"iiiiiiiiiiii", "i"}},
        LayoutCase{"wrap_within_paragraphs", "aaa bbb\r\ncc", 50, {"aaa ", "bbb", "cc"}},
        LayoutCase{"no_wrap_without_width", "aaa bbb ccc", 0, {"aaa bbb ccc"}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(EditModel, SoftBreaksAreWrittenAsCrCrLfOnlyWhenFormatting) {
  EditModel model = Multi("aaa bbb\r\ncc", 50);
  EXPECT_EQ(model.text(), "aaa bbb\r\ncc");
  EXPECT_EQ(model.FormattedText(), "aaa \r\r\nbbb\r\ncc");
  // hard tells how a line ends: false for a break made by wrapping, true for a CR LF in the text.
  EXPECT_EQ(model.lines()[0].hard, false);
  EXPECT_EQ(model.lines()[1].hard, true);
}

TEST(EditModel, TheCaretStepsOverCrLfAsOneCharacter) {
  EditModel model = Multi("ab\r\ncd");
  EXPECT_EQ(model.Next(2), 4);
  EXPECT_EQ(model.Prev(4), 2);
  model.Select(3, 3);  // between CR and LF
  EXPECT_EQ(model.caret(), 2);
  EXPECT_EQ(model.LineOf(2), 0);
  EXPECT_EQ(model.LineOf(4), 1);
  model.Select(4, 4);
  // One backspace after the pair removes both characters, so no lone CR or LF is left behind.
  EXPECT_TRUE(model.DeleteBackward());
  EXPECT_EQ(model.text(), "abcd");
  EXPECT_EQ(model.caret(), 2);
}

TEST(EditModel, SelectionIsClampedAndOrdered) {
  EditModel model = Single("hello");
  // The second argument is where the caret goes, even when it is the smaller one; start and end
  // are put in order.
  model.Select(4, 1);
  EXPECT_EQ(model.start(), 1);
  EXPECT_EQ(model.end(), 4);
  EXPECT_EQ(model.caret(), 1);
  EXPECT_EQ(model.Selected(), "ell");
  model.Select(-3, 99);
  EXPECT_EQ(model.start(), 0);
  EXPECT_EQ(model.end(), 5);
}

struct LimitCase {
  const char* name;
  std::size_t limit;
  std::string text;
  // The selection that the insertion replaces; equal values mean a bare caret.
  int from, to;
  std::string insert;
  // Whether the limit applies to the insertion.
  bool limited;
  std::string result;
  // True only when the limit cut something; stopping at a line end does not count.
  bool truncated;
};

class EditModelLimit : public ::testing::TestWithParam<LimitCase> {};

TEST_P(EditModelLimit, CutsWhatTheUserInsertsAtTheLimit) {
  const LimitCase& c = GetParam();
  EditModel model = Single(c.text, c.limit);
  model.Select(c.from, c.to);
  EditModel::Change change = model.ReplaceSelection(c.insert, c.limited);
  EXPECT_EQ(model.text(), c.result);
  EXPECT_EQ(change.truncated, c.truncated);
}

// Room is the limit minus what stays. With limit 5 and "abc" two characters fit, so "defg" becomes
// "de". Replacing two of three characters under limit 3 leaves 3 - 1 = 2 places, so "xy" fits
// whole.
INSTANTIATE_TEST_SUITE_P(
    Cases, EditModelLimit,
    ::testing::Values(LimitCase{"fits", 8, "abc", 3, 3, "de", true, "abcde", false},
                      LimitCase{"cut_to_room", 5, "abc", 3, 3, "defg", true, "abcde", true},
                      LimitCase{"full_refuses", 3, "abc", 1, 1, "x", true, "abc", true},
                      LimitCase{"replacing_frees_room", 3, "abc", 0, 2, "xy", true, "xyc", false},
                      LimitCase{"not_limited", 3, "abc", 3, 3, "def", false, "abcdef", false},
                      LimitCase{"single_line_stops_at_line_end", 30, "ab", 2, 2, "cd\r\nef", true,
                                "abcd", false}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(EditModel, MultiLineLimitCountsCrLfAndNeverKeepsHalfOfIt) {
  EditModel model = Multi("ab");
  model.SetLimit(3);
  model.Select(2, 2);
  // Only one place is left and the pair needs two, so nothing goes in rather than a lone CR.
  EditModel::Change change = model.ReplaceSelection("\r\n", true);
  EXPECT_TRUE(change.truncated);
  EXPECT_EQ(model.text(), "ab");
}

TEST(EditModel, TextsBeyondTheSegmentAreRefused) {
  EditModel model;
  EXPECT_FALSE(model.SetText(std::string(EditModel::kMaxText + 1, 'x')));
  EXPECT_TRUE(model.SetText(std::string(EditModel::kMaxText, 'x')));
  model.Select(0, 0);
  // The size bound holds even for insertions that ignore the limit, and a refused one leaves the
  // text unchanged.
  EXPECT_TRUE(model.ReplaceSelection("y", false).no_space);
  EXPECT_EQ(model.text().size(), EditModel::kMaxText);
}

struct FoldCase {
  const char* name;
  CaseFold fold;
  std::string typed;
  std::string kept;
};

class EditModelFold : public ::testing::TestWithParam<FoldCase> {};

TEST_P(EditModelFold, FoldsWindows1252Letters) {
  EditModel::Options options;
  options.fold = GetParam().fold;
  EditModel model(options);
  // Folding must happen on both ways in, so the same string is first inserted and then set.
  model.ReplaceSelection(GetParam().typed, true);
  EXPECT_EQ(model.text(), GetParam().kept);
  model.SetText(GetParam().typed);
  EXPECT_EQ(model.text(), GetParam().kept);
}

// The capitals do not all lie 0x20 lower: \xFF goes to \x9F, because \xDF is ß, and \x9A goes to
// \x8A. Folding by a fixed offset would fail here.
INSTANTIATE_TEST_SUITE_P(
    Cases, EditModelFold,
    ::testing::Values(
        // a-z, à-þ without ÷, š œ ž ÿ; ß and µ have no capital and stay.
        FoldCase{"upper", CaseFold::Upper, "abz 1 \xE0\xE9\xFE\xF7 \x9A\x9C\x9E\xFF \xDF\xB5",
                 "ABZ 1 \xC0\xC9\xDE\xF7 \x8A\x8C\x8E\x9F \xDF\xB5"},
        FoldCase{"lower", CaseFold::Lower, "ABZ 1 \xC0\xC9\xDE\xD7 \x8A\x8C\x8E\x9F",
                 "abz 1 \xE0\xE9\xFE\xD7 \x9A\x9C\x9E\xFF"},
        FoldCase{"none", CaseFold::None, "aB\xE0\xC0", "aB\xE0\xC0"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(EditModel, TypedCharactersShareOneUndoStepAndUndoTwiceRedoes) {
  EditModel model = Single("x");
  model.Select(1, 1);
  // The third argument marks typing, which lets neighbouring insertions merge into one undo step.
  for (char c : std::string("abc")) model.ReplaceSelection(std::string(1, c), true, true);
  EXPECT_EQ(model.text(), "xabc");
  EXPECT_TRUE(model.CanUndo());
  EXPECT_TRUE(model.Undo());
  EXPECT_EQ(model.text(), "x");
  EXPECT_EQ(model.caret(), 1);
  // Undo swaps the two states, so calling it again brings the typed text back.
  EXPECT_TRUE(model.Undo());
  EXPECT_EQ(model.text(), "xabc");
}

TEST(EditModel, MovingTheCaretStartsANewUndoStep) {
  EditModel model = Single("");
  model.ReplaceSelection("a", true, true);
  model.ReplaceSelection("b", true, true);
  // Without this move all three letters would be one step, and undo would empty the text.
  model.Select(0, 0);
  model.ReplaceSelection("c", true, true);
  EXPECT_EQ(model.text(), "cab");
  model.Undo();
  EXPECT_EQ(model.text(), "ab");
}

TEST(EditModel, BackspacesShareOneUndoStep) {
  EditModel model = Single("hello");
  model.Select(5, 5);
  model.DeleteBackward();
  model.DeleteBackward();
  EXPECT_EQ(model.text(), "hel");
  model.Undo();
  EXPECT_EQ(model.text(), "hello");
}

TEST(EditModel, SettingTheTextClearsUndoAndTheModifiedFlag) {
  EditModel model = Single("a");
  model.ReplaceSelection("b", true, true);
  EXPECT_TRUE(model.modified());
  model.SetText("new");
  EXPECT_FALSE(model.modified());
  EXPECT_FALSE(model.CanUndo());
  EXPECT_FALSE(model.Undo());
  EXPECT_EQ(model.caret(), 0);
}

struct WordCase {
  int from;
  int right;
  int left;
};

class EditModelWords : public ::testing::TestWithParam<WordCase> {};

// "one two  three\r\nfour": words start at 0, 4, 9 and 16.
TEST_P(EditModelWords, CtrlArrowsJumpToWordStarts) {
  EditModel model = Multi("one two  three\r\nfour");
  EXPECT_EQ(model.WordRight(GetParam().from), GetParam().right) << "right from " << GetParam().from;
  EXPECT_EQ(model.WordLeft(GetParam().from), GetParam().left) << "left from " << GetParam().from;
}

// The end of a line is a stop of its own: from 9 the caret goes right to 14, before the CR, and
// only then to 16. Going left from 16 it stops at 14 as well. At the end of the text, 20, going
// right stays put.
INSTANTIATE_TEST_SUITE_P(Cases, EditModelWords,
                         ::testing::Values(WordCase{0, 4, 0}, WordCase{1, 4, 0}, WordCase{4, 9, 0},
                                           WordCase{7, 9, 4}, WordCase{9, 14, 4},
                                           WordCase{14, 16, 9}, WordCase{16, 20, 14},
                                           WordCase{20, 20, 16}),
                         [](const auto& test) {
                           return "from_" + std::to_string(test.param.from);
                         });

TEST(EditModel, DoubleClickWordsAndBlanks) {
  EditModel model = Multi("one two  three\r\nfour");
  // The pair is start and end, with the end exclusive. The blanks after a word are not part of it.
  EXPECT_EQ(model.WordAt(5), std::make_pair(4, 7));
  EXPECT_EQ(model.WordAt(7), std::make_pair(7, 9));    // the blanks after "two"
  EXPECT_EQ(model.WordAt(14), std::make_pair(9, 14));  // at the line end: the word before it
  EXPECT_EQ(model.WordAt(16), std::make_pair(16, 20));
}

TEST(EditModel, PositionsFollowWidthsTabsAndTheMask) {
  EditModel model = Multi("ai\tb");
  EXPECT_EQ(model.XOf(1), 10);
  EXPECT_EQ(model.XOf(2), 14);
  EXPECT_EQ(model.XOf(3), 40);         // the tab runs to the next stop
  EXPECT_EQ(model.IndexAt(0, 11), 1);  // nearer the left edge of the narrow 'i'
  // The 'i' spans 10 to 14, so its middle is 12; from there on a point belongs to the right
  // boundary. The tab spans 14 to 40 with its middle at 27, hence 30 gives index 3.
  EXPECT_EQ(model.IndexAt(0, 12), 2);
  EXPECT_EQ(model.IndexAt(0, 30), 3);
  EXPECT_EQ(model.IndexAt(0, 500), 4);

  EditModel::Options options;
  options.mask = '*';
  EditModel secret(options);
  CharWidths widths = TestWidths();
  widths.width['*'] = 7;
  secret.SetMetrics(widths, 0);
  secret.SetText("iii");
  EXPECT_EQ(secret.LineText(0), "***");
  // Positions use the width of the mask character: 2 * 7 = 14, not twice the 4 pixels of 'i'.
  EXPECT_EQ(secret.XOf(2), 14);
  EXPECT_EQ(secret.IndexAt(0, 15), 2);
}

TEST(EditModel, TheEndOfASoftLineStaysBeforeItsHangingBlank) {
  EditModel model = Multi("aaa bbb", 50);
  ASSERT_EQ(model.LineCount(), 2);
  // Index 4 already belongs to the second line, so a point far right on the first line has to give
  // 3.
  EXPECT_EQ(model.IndexAt(0, 500), 3);
  EXPECT_EQ(model.LineOf(4), 1);
  // XOn measures index 4 on the line it is given, after the blank at 4 * 10; XOf uses the line
  // that owns the index, where it is the first character.
  EXPECT_EQ(model.XOn(0, 4), 40);
  EXPECT_EQ(model.XOf(4), 0);
}

}  // namespace
