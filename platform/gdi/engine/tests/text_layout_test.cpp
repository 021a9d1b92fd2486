/*
 * Tests text layout in two halves. The first runs LayoutText on made-up character widths, so
 * positions, heights and bounds are exact numbers that need no installed font. The second uses
 * real fonts to check that layout widths agree with the font and that RenderText draws, clips,
 * measures and underlines as its flags ask; those tests skip themselves when no fonts are found.
 * Plain layout cases sit in one parameter table, compared through a string of fragments, while
 * rules that span several flags or fields have tests of their own.
 */
#include "platform/gdi/engine/text_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gdi/engine/font.h"
#include "platform/gdi/engine/region.h"
#include "platform/gdi/engine/surface.h"

namespace orv::gfx {
namespace {

using namespace draw_text;

constexpr Pixel kWhite = 0xFFFFFF;
constexpr Pixel kBlack = 0x000000;

// A font of simple numbers: every character 10 wide but 'i' (4), cells of 16, a leading of 2 and
// an average width of 8 (tabs every 64).
TextMeasure Simple() {
  TextMeasure measure;
  // The narrower 'i' catches a layout that counts characters instead of adding up widths: "gg hh
  // ii" is 68 wide, not 80.
  measure.advance = [](std::uint8_t c) { return c == 'i' ? 4 : 10; };
  measure.height = 16;
  measure.external_leading = 2;
  measure.average_char_width = 8;
  return measure;
}

// The fragments as "text@x,y" joined by '|', for comparing a whole layout at once.
std::string Describe(const TextLayout& layout) {
  // Line breaks and unexpanded tabs stay in the text as they are. A layout without fragments gives
  // an empty string, and a blank line shows up as a jump in y.
  std::ostringstream out;
  for (std::size_t i = 0; i < layout.fragments.size(); ++i) {
    const TextFragment& f = layout.fragments[i];
    if (i > 0) out << '|';
    out << f.text << '@' << f.x << ',' << f.y;
  }
  return out.str();
}

// One row of the table: text, rect and flags are the input, fragments, height and bounds the
// expected result. The name also becomes part of the test's name, so names must stay different
// after the generator below has replaced their spaces and punctuation.
struct LayoutCase {
  const char* name;
  std::string text;
  Rect rect;
  unsigned flags;
  std::string fragments;
  int height;
  Rect bounds;
};

void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.name; }

class DrawTextLayout : public ::testing::TestWithParam<LayoutCase> {};

// Alignment moves the fragments but not the bounds: centring "abc", 30 wide, in the 100 wide box
// puts it at 10 + (100 - 30) / 2 = 45, while the bounds still start at the rectangle's left edge.
// Vertical placement works the same way, with y = 20 + (40 - 16) / 2 = 32 and bounds starting at
// 20.
TEST_P(DrawTextLayout, PlacesFragmentsAsWindowsDoes) {
  const LayoutCase& c = GetParam();
  TextLayout layout = LayoutText(Simple(), c.text, c.rect, c.flags);
  EXPECT_EQ(Describe(layout), c.fragments);
  EXPECT_EQ(layout.height, c.height);
  EXPECT_EQ(layout.bounds, c.bounds);
}

const Rect kBox{10, 20, 110, 60};  // 100 x 40

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, DrawTextLayout,
    ::testing::Values(
        LayoutCase{"left", "abc", kBox, 0, "abc@10,20", 16, {10, 20, 40, 36}},
        LayoutCase{"centre", "abc", kBox, kCenter, "abc@45,20", 16, {10, 20, 40, 36}},
        LayoutCase{"right", "abc", kBox, kRight, "abc@80,20", 16, {10, 20, 40, 36}},
        // A line wider than the rectangle centres over both edges.
        LayoutCase{"centre wide", "abcdefghijkl", {0, 0, 100, 20}, kCenter,
                   "abcdefghijkl@-7,0", 16, {0, 0, 114, 16}},
        LayoutCase{"vcentre", "abc", kBox, kSingleLine | kVCenter,
                   "abc@10,32", 16, {10, 20, 40, 36}},
        LayoutCase{"bottom", "abc", kBox, kSingleLine | kBottom | kRight,
                   "abc@80,44", 16, {10, 20, 40, 36}},
        // Vertical placement needs DT_SINGLELINE.
        LayoutCase{"vcentre multi", "abc", kBox, kVCenter | kBottom,
                   "abc@10,20", 16, {10, 20, 40, 36}},
        LayoutCase{"external leading", "a\nb", kBox, kExternalLeading,
                   "a@10,20|b@10,38", 36, {10, 20, 20, 56}},
        LayoutCase{"cr lf lines", "one\r\ntwo\rthree\nfour", kBox, kCenter,
                   "one@45,20|two@45,36|three@35,52|four@40,68", 64, {10, 20, 60, 84}},
        LayoutCase{"lf cr is two breaks", "a\n\rb", kBox, 0,
                   "a@10,20|b@10,52", 48, {10, 20, 20, 68}},
        // A break at the end starts no line; a line of its own between two breaks does.
        LayoutCase{"trailing break", "abc\r\n", kBox, 0, "abc@10,20", 16, {10, 20, 40, 36}},
        LayoutCase{"empty line", "a\r\n\r\nb", kBox, 0, "a@10,20|b@10,52", 48, {10, 20, 20, 68}},
        LayoutCase{"empty text", "", kBox, kCenter, "", 16, {10, 20, 10, 36}},
        // On a single line, CR and LF are characters like any other.
        LayoutCase{"single line keeps breaks", "a\r\nb", kBox, kSingleLine,
                   "a\r\nb@10,20", 16, {10, 20, 50, 36}},
        LayoutCase{"word break", "The quick brown fox jumps", kBox, kWordBreak,
                   "The quick@10,20|brown fox@10,36|jumps@10,52", 48, {10, 20, 100, 68}},
        LayoutCase{"word break centred", "The quick brown fox jumps", kBox, kWordBreak | kCenter,
                   "The quick@18,20|brown fox@15,36|jumps@35,52", 48, {10, 20, 100, 68}},
        LayoutCase{"word break right", "aa bb cc dd ee ff gg hh ii", kBox, kWordBreak | kRight,
                   "aa bb cc@30,20|dd ee ff@30,36|gg hh ii@42,52", 48, {10, 20, 90, 68}},
        // Spaces at a break vanish, on both sides of it.
        LayoutCase{"break spaces", "aaaa     bbbb   cc", {0, 0, 60, 100}, kWordBreak,
                   "aaaa@0,0|bbbb@0,16|cc@0,32", 48, {0, 0, 40, 48}},
        LayoutCase{"leading spaces kept", "  aa bb", {0, 0, 45, 100}, kWordBreak,
                   "  aa@0,0|bb@0,16", 32, {0, 0, 40, 32}},
        // A word wider than the line stands alone on its own line, not broken.
        LayoutCase{"long word", "a verylongword b", {0, 0, 50, 100}, kWordBreak,
                   "a@0,0|verylongword@0,16|b@0,32", 48, {0, 0, 120, 48}},
        LayoutCase{"word break with lines", "aa bb\ncc dd ee", {0, 0, 50, 100}, kWordBreak,
                   "aa bb@0,0|cc dd@0,16|ee@0,32", 48, {0, 0, 50, 48}},
        LayoutCase{"word break single line", "aa bb cc", {0, 0, 30, 100}, kWordBreak | kSingleLine,
                   "aa bb cc@0,0", 16, {0, 0, 80, 16}},
        // A line exactly as wide as the rectangle fits.
        LayoutCase{"narrow characters", "iiii iiii", {0, 0, 42, 100}, kWordBreak,
                   "iiii iiii@0,0", 16, {0, 0, 42, 16}},
        LayoutCase{"zero width", "ab cd", {0, 0, 0, 0}, kWordBreak,
                   "ab@0,0|cd@0,16", 32, {0, 0, 20, 32}},
        LayoutCase{"prefix", "&File", kBox, 0, "File@10,20", 16, {10, 20, 44, 36}},
        LayoutCase{"double ampersand", "A&&B", kBox, 0, "A&B@10,20", 16, {10, 20, 40, 36}},
        LayoutCase{"no prefix", "A&&B &x", kBox, kNoPrefix, "A&&B &x@10,20", 16, {10, 20, 80, 36}},
        LayoutCase{"lone ampersand at the end", "ab&", kBox, 0, "ab@10,20", 16, {10, 20, 30, 36}},
        LayoutCase{"tabs", "a\tb\tc", {0, 0, 300, 20}, kExpandTabs,
                   "a@0,0|b@64,0|c@128,0", 16, {0, 0, 138, 16}},
        LayoutCase{"tab past a stop", "abcdefg\tb", {0, 0, 300, 20}, kExpandTabs,
                   "abcdefg@0,0|b@128,0", 16, {0, 0, 138, 16}},
        LayoutCase{"tab stops of 3", "a\tb", {0, 0, 300, 20}, kExpandTabs | kTabStop | (3 << 8),
                   "a@0,0|b@24,0", 16, {0, 0, 34, 16}},
        // The tab size takes the high byte: 4 << 8 is also DT_CALCRECT, which then does not apply.
        LayoutCase{"tab size is not a flag", "a\tb", {0, 0, 300, 20},
                   kExpandTabs | kTabStop | (4 << 8), "a@0,0|b@32,0", 16, {0, 0, 42, 16}},
        LayoutCase{"unexpanded tab", "a\tb", {0, 0, 300, 20}, 0, "a\tb@0,0", 16, {0, 0, 30, 16}},
        LayoutCase{"centred tabs", "a\tb", {0, 0, 100, 20}, kExpandTabs | kCenter,
                   "a@13,0|b@77,0", 16, {0, 0, 74, 16}}),
    [](const ::testing::TestParamInfo<LayoutCase>& param_info) {
      // googletest accepts letters, digits and underscores in parameter names, so "cr lf lines"
      // becomes "cr_lf_lines". The cast to unsigned char is needed because isalnum is undefined
      // for negative character values.
      std::string name;
      for (const char* p = param_info.param.name; *p != '\0'; ++p) {
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      }
      return name;
    });
// clang-format on

TEST(DrawTextLayout, PrefixesMarkTheColumnsToUnderline) {
  // Expanding the tab ends the first fragment. "Save As" is 70 wide, so the tab goes from 70 to
  // the stop at 128, where the second fragment starts. Underlines hold x positions counted from
  // the same origin as the fragments, not from the fragment's own left edge: A spans 50 to 60 and
  // i spans 128 to 132.
  TextLayout layout = LayoutText(Simple(), "Save &As\t&i", {0, 0, 300, 20}, kExpandTabs);
  ASSERT_EQ(layout.fragments.size(), 2u);
  EXPECT_EQ(layout.fragments[0].text, "Save As");
  EXPECT_EQ(layout.fragments[0].width, 70);
  EXPECT_EQ(layout.fragments[0].underlines, (std::vector<TextSpan>{{50, 60}}));
  EXPECT_EQ(layout.fragments[1].text, "i");
  EXPECT_EQ(layout.fragments[1].underlines, (std::vector<TextSpan>{{128, 132}}));

  // The doubled ampersand becomes one visible character, so the width is 30 and right alignment
  // gives 300 - 30 = 270.
  TextLayout literal = LayoutText(Simple(), "A&&B", {0, 0, 300, 20}, kRight);
  ASSERT_EQ(literal.fragments.size(), 1u);
  EXPECT_TRUE(literal.fragments[0].underlines.empty());
  EXPECT_EQ(literal.fragments[0].x, 270);

  TextLayout off = LayoutText(Simple(), "&File", {0, 0, 300, 20}, kNoPrefix);
  ASSERT_EQ(off.fragments.size(), 1u);
  EXPECT_TRUE(off.fragments[0].underlines.empty());
}

TEST(DrawTextLayout, WordBreakingKeepsEveryWordInOrderOnLinesThatFit) {
  const std::string sentence =
      "Wrapping text into a narrow rectangle must keep each word whole and in its order";
  // The widths go from narrower than "Wrapping" (74) to wide enough for several words, with 99,
  // 100 and 101 round a multiple of the usual 10 pixel advance, where a mistake about an exact fit
  // would show.
  for (int width : {45, 60, 99, 100, 101, 150, 400}) {
    TextLayout layout = LayoutText(Simple(), sentence, {0, 0, width, 500}, kWordBreak);
    std::string joined;
    int y = 0;
    for (const TextFragment& f : layout.fragments) {
      EXPECT_EQ(f.y, y) << width;
      y += 16;
      // Only a word longer than the line may overflow it, and then it stands alone.
      if (f.width > width) {
        EXPECT_EQ(f.text.find(' '), std::string::npos) << f.text;
      }
      EXPECT_NE(f.text.front(), ' ');
      EXPECT_NE(f.text.back(), ' ');
      // Puts back the one space that each break removed, so a lost, repeated or split word makes
      // the final comparison fail.
      if (!joined.empty()) joined += ' ';
      joined += f.text;
    }
    EXPECT_EQ(joined, sentence) << width;
    EXPECT_EQ(layout.height, 16 * static_cast<int>(layout.fragments.size()));
    EXPECT_EQ(layout.lines, static_cast<int>(layout.fragments.size()));
  }
}

TEST(DrawTextLayout, ClippingAndMeasuringFollowTheirFlags) {
  Rect rect{5, 5, 50, 25};
  TextLayout clipped = LayoutText(Simple(), "abc", rect, 0);
  EXPECT_TRUE(clipped.clip);
  EXPECT_EQ(clipped.clip_rect, rect);
  EXPECT_FALSE(clipped.measure_only);
  EXPECT_FALSE(LayoutText(Simple(), "abc", rect, kNoClip).clip);
  EXPECT_TRUE(LayoutText(Simple(), "abc", rect, kCalcRect).measure_only);
  // With DT_TABSTOP, 0x100 and 0x400 are tab sizes, not DT_NOCLIP and DT_CALCRECT.
  TextLayout tabbed = LayoutText(Simple(), "abc", rect, kTabStop | kNoClip | kCalcRect);
  // The high byte, 0x01 | 0x04, is read as a tab size of 5, and its bits are cleared before clip
  // and measure_only are set.
  EXPECT_TRUE(tabbed.clip);
  EXPECT_FALSE(tabbed.measure_only);
}

// --- With a real font ----------------------------------------------------------------------

#define REQUIRE_FONTS() \
  if (!FontCatalog::Default().HasFonts()) GTEST_SKIP() << "no fonts installed"

TEST(DrawTextFont, WrappedLinesFitTheRectangleInTheFontsOwnWidths) {
  // Has to stand in the test body itself, since GTEST_SKIP returns from the function it is used
  // in.
  REQUIRE_FONTS();
  Font font(FontSpec{"Arial", -14});
  const std::string sentence = "The quick brown fox jumps over the lazy dog and keeps running";
  Rect rect{0, 0, 120, 400};
  TextLayout layout = LayoutText(TextMeasure::Of(font), sentence, rect, kWordBreak);
  ASSERT_GT(layout.fragments.size(), 2u);
  int longest = 0;
  for (const TextFragment& f : layout.fragments) {
    EXPECT_EQ(f.width, font.TextWidth(f.text));
    EXPECT_LE(f.width, rect.width()) << f.text;
    longest = std::max(longest, f.width);
  }
  EXPECT_EQ(layout.line_height, font.metrics().height);
  EXPECT_EQ(layout.bounds, (Rect{0, 0, longest, layout.height}));
}

TEST(DrawTextFont, CalcRectMeasuresWithoutDrawing) {
  REQUIRE_FONTS();
  Font font(FontSpec{"Times New Roman", -16});
  Surface surface(200, 100, Format::Rgb32, kWhite);
  Rect rect{10, 10, 190, 90};
  // kCalcRect turns rect into an output: its left and top stay, while right and bottom move to fit
  // the longest line and the total height.
  int height = RenderText(surface, font, "Two\r\nlines", rect, kCalcRect, TextPaint{kBlack},
                          surface.bounds());
  EXPECT_EQ(height, 2 * font.metrics().height);
  EXPECT_EQ(rect, (Rect{10, 10, 10 + std::max(font.TextWidth("Two"), font.TextWidth("lines")),
                        10 + height}));
  for (Pixel p : surface.pixels()) ASSERT_EQ(p, kWhite);

  // An empty rectangle is enough here, as a single line isn't wrapped and its size doesn't depend
  // on the input. The ampersand adds no width.
  Rect single{0, 0, 0, 0};
  RenderText(surface, font, "&Single line", single, kCalcRect | kSingleLine, TextPaint{kBlack},
             surface.bounds());
  EXPECT_EQ(single, (Rect{0, 0, font.TextWidth("Single line"), font.metrics().height}));
}

TEST(DrawTextFont, DrawsInsideTheRectangleUnlessToldNotToClip) {
  REQUIRE_FONTS();
  Font font(FontSpec{"Arial", -16});
  Rect rect{20, 10, 60, 40};
  // Renders the same line with the given flags and returns how many inked pixels lie outside the
  // rectangle. A pixel that isn't pure white counts as ink, so softened glyph edges would count as
  // well.
  auto ink_outside = [&](unsigned flags) {
    Surface surface(200, 60, Format::Rgb32, kWhite);
    // RenderText takes the rectangle by reference and may rewrite it, so it gets a copy that is
    // then compared: without kCalcRect it must come back unchanged.
    Rect r = rect;
    int height = RenderText(surface, font, "A long line of text", r, flags, TextPaint{kBlack},
                            surface.bounds());
    EXPECT_EQ(height, font.metrics().height);
    EXPECT_EQ(r, rect);
    int inside = 0;
    int outside = 0;
    for (int y = 0; y < surface.height(); ++y) {
      for (int x = 0; x < surface.width(); ++x) {
        if (surface.at(x, y) == kWhite) continue;
        (rect.Contains(x, y) ? inside : outside)++;
      }
    }
    // Without this check, a call that drew nothing would pass the clipped case, which expects 0
    // pixels outside.
    EXPECT_GT(inside, 0);
    return outside;
  };
  EXPECT_EQ(ink_outside(kSingleLine), 0);
  EXPECT_GT(ink_outside(kSingleLine | kNoClip), 0);
}

TEST(DrawTextFont, PrefixUnderlineIsDrawnUnderItsCharacter) {
  REQUIRE_FONTS();
  Font font(FontSpec{"Arial", -16});
  const FontMetrics& m = font.metrics();
  Surface surface(200, 40, Format::Rgb32, kWhite);
  Rect rect{0, 0, 200, 40};
  RenderText(surface, font, "ab&cd", rect, 0, TextPaint{kBlack}, surface.bounds());
  // The baseline lies m.ascent below the line's top, here 0, and the underline starts
  // underline_offset below the baseline. The letters a, b, c and d have no descenders, so black in
  // this row should come from the underline.
  int row = m.ascent + m.underline_offset;
  int c_left = font.TextWidth("ab");
  int c_right = c_left + font.Advance('c');
  for (int x = 0; x < 200; ++x) {
    bool under_c = x >= c_left && x < c_right;
    EXPECT_EQ(surface.at(x, row) == kBlack, under_c) << x;
  }
}

TEST(DrawTextFont, RendersThroughARegion) {
  REQUIRE_FONTS();
  Font font(FontSpec{"Arial", -16});
  // The two rectangles leave a gap from x = 25 to 39 and cut the right part off at y = 12, so the
  // clip has both a hole and a step for the text to cross.
  Region clip = Region::FromRects({Rect{0, 0, 25, 40}, Rect{40, 0, 200, 12}});
  Surface surface(200, 40, Format::Rgb32, kWhite);
  Rect rect{0, 0, 200, 40};
  RenderText(surface, font, "MMMMMMMMMM", rect, 0, TextPaint{kBlack, true, 0x00FF00}, clip);
  int drawn = 0;
  for (int y = 0; y < surface.height(); ++y) {
    for (int x = 0; x < surface.width(); ++x) {
      if (surface.at(x, y) == kWhite) continue;
      ++drawn;
      EXPECT_TRUE(clip.Contains(x, y)) << x << "," << y;
    }
  }
  EXPECT_GT(drawn, 0);
}

}  // namespace
}  // namespace orv::gfx
