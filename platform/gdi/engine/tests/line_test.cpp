/*
 * Checks which pixels a line covers, how pen and destination bits combine under the sixteen binary
 * raster operations, and how a colour or pattern is mixed into a surface through a region. Traced
 * lines end up in PenPixels, drawn pixels in `on` and dash gaps in `gaps`, and Picture turns
 * either into rows of text so that a failure shows the shape. The tests share no state and need no
 * order.
 */
#include "platform/gdi/engine/line.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace orv::gfx {
namespace {

std::vector<std::string> Picture(const Region& region, const Rect& area) {
  std::vector<std::string> rows;
  for (int y = area.top; y < area.bottom; ++y) {
    std::string row;
    for (int x = area.left; x < area.right; ++x) row += region.Contains(x, y) ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

TEST(LinePixels, StepsAlongTheLongerAxisAndLeaveOutTheEnd) {
  struct Case {
    Point from;
    Point to;
    std::vector<Point> pixels;
  };
  // From (0, 0) to (6, 2) x is the longer axis and y rises a third per step: 0.33 rounds to 0,
  // 0.67 to 1 and 1.67 to 2. Equal ends give no pixel, since the end is left out.
  const Case cases[] = {
      {{0, 0}, {5, 0}, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}},
      {{0, 0}, {0, -3}, {{0, 0}, {0, -1}, {0, -2}}},
      {{0, 0}, {3, 3}, {{0, 0}, {1, 1}, {2, 2}}},
      {{0, 0}, {6, 2}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 2}}},
      {{3, 1}, {1, 7}, {{3, 1}, {3, 2}, {2, 3}, {2, 4}, {2, 5}, {1, 6}}},
      {{2, 2}, {2, 2}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LinePixels(c.from, c.to), c.pixels)
        << c.from.x << "," << c.from.y << " -> " << c.to.x << "," << c.to.y;
  }
}

TEST(LinePixels, SameLineWhicheverEndItStartsFrom) {
  // (0, 0) to (6, 3) is the hard case: at x = 1, 3 and 5 the exact y lies halfway between two
  // rows, so the tie must go to the same row from both ends.
  const std::pair<Point, Point> lines[] = {
      {{0, 0}, {7, 2}}, {{0, 0}, {6, 3}}, {{-4, 5}, {9, -2}}, {{1, 1}, {2, 9}}, {{0, 0}, {5, 5}}};
  for (const auto& [a, b] : lines) {
    // Each direction leaves out its own end, so that point is put in first; otherwise the two sets
    // would differ at a and b.
    std::set<std::pair<int, int>> forward{{b.x, b.y}};
    std::set<std::pair<int, int>> backward{{a.x, a.y}};
    for (const Point& p : LinePixels(a, b)) forward.insert({p.x, p.y});
    for (const Point& p : LinePixels(b, a)) backward.insert({p.x, p.y});
    EXPECT_EQ(forward, backward) << a.x << "," << a.y << " - " << b.x << "," << b.y;
  }
}

TEST(TraceLines, JoinedThinLinesTouchEachPixelOnce) {
  const Point square[] = {{0, 0}, {3, 0}, {3, 3}, {0, 3}};
  int pixels = 0;
  // Each side gives three pixels and leaves its end to the next side: 4 x 3 = 12. Sizes are added
  // up because a region cannot show that a pixel was visited twice.
  for (int i = 0; i < 4; ++i)
    pixels += static_cast<int>(LinePixels(square[i], square[(i + 1) % 4]).size());
  EXPECT_EQ(pixels, 12);
  PenPixels traced;
  TraceLines(square, true, 1, LineStyle::Solid, traced);
  EXPECT_EQ(Picture(traced.on.ToRegion(), {0, 0, 4, 4}),
            (std::vector<std::string>{"####", "#..#", "#..#", "####"}));
  EXPECT_TRUE(traced.gaps.empty());
}

TEST(TraceLines, StylesRunOnAcrossTheLinesOfOneCall) {
  const Point path[] = {{0, 0}, {4, 0}, {4, 4}};
  PenPixels dotted;
  TraceLines(path, false, 1, LineStyle::Dot, dotted);
  // The first line uses three on and one off. The second starts at (4, 0) with two gap pixels
  // still due, then (4, 2) and (4, 3) are on. Restarting the style at the corner would light (4,
  // 0).
  EXPECT_EQ(Picture(dotted.on.ToRegion(), {0, 0, 5, 4}),
            (std::vector<std::string>{"###..", ".....", "....#", "....#"}));
  EXPECT_EQ(Picture(dotted.gaps.ToRegion(), {0, 0, 5, 4}),
            (std::vector<std::string>{"...##", "....#", ".....", "....."}));

  struct Case {
    LineStyle style;
    std::string pattern;  // the first pixels, # on
  };
  // Thirty pixels reach past the 24 after which the broken styles repeat, so the last six show the
  // cycle starting over.
  const Case cases[] = {
      {LineStyle::Solid, "##############################"},
      {LineStyle::Dash, "##################......######"},
      {LineStyle::Dot, "###...###...###...###...###..."},
      {LineStyle::DashDot, "#########......###......######"},
      {LineStyle::DashDotDot, "#########...###...###...######"},
  };
  for (const Case& c : cases) {
    LineDashes dashes(c.style);
    std::string drawn;
    for (std::size_t i = 0; i < c.pattern.size(); ++i) drawn += dashes.Next() ? '#' : '.';
    EXPECT_EQ(drawn, c.pattern) << static_cast<int>(c.style);
  }
}

TEST(TraceLines, WidePensAreRoundAndCoverTheirEnds) {
  EXPECT_EQ(Picture(PenTip({0, 0}, 5), {-3, -3, 4, 4}),
            (std::vector<std::string>{".......", "..###..", ".#####.", ".#####.", ".#####.",
                                      "..###..", "......."}));
  const Point line[] = {{0, 0}, {10, 0}};
  PenPixels wide;
  TraceLines(line, false, 3, LineStyle::Dash, wide);
  // Width 3 reaches one pixel beyond the line on every side: x from -1 to 11, y from -1 to 1. The
  // end (10, 0) is covered, unlike in a thin line, and Dash leaves no gaps at this width.
  EXPECT_EQ(wide.on.ToRegion(), Region({-1, -1, 12, 2}));
  EXPECT_TRUE(wide.gaps.empty());
}

TEST(Rop2, EveryModeOnEveryBitCombination) {
  struct Case {
    int mode;
    std::function<unsigned(unsigned, unsigned)> result;  // of pen and destination bits
  };
  // The mode number holds its own truth table: bit 2p + d of mode - 1 is the result. Mode 7 gives
  // 6, binary 0110, so the result is 1 exactly when p and d differ.
  const Case cases[] = {
      {1, [](unsigned, unsigned) { return 0u; }},                 // R2_BLACK
      {2, [](unsigned p, unsigned d) { return ~(p | d) & 1; }},   // R2_NOTMERGEPEN
      {3, [](unsigned p, unsigned d) { return ~p & d & 1; }},     // R2_MASKNOTPEN
      {4, [](unsigned p, unsigned) { return ~p & 1; }},           // R2_NOTCOPYPEN
      {5, [](unsigned p, unsigned d) { return p & ~d & 1; }},     // R2_MASKPENNOT
      {6, [](unsigned, unsigned d) { return ~d & 1; }},           // R2_NOT
      {7, [](unsigned p, unsigned d) { return p ^ d; }},          // R2_XORPEN
      {8, [](unsigned p, unsigned d) { return ~(p & d) & 1; }},   // R2_NOTMASKPEN
      {9, [](unsigned p, unsigned d) { return p & d; }},          // R2_MASKPEN
      {10, [](unsigned p, unsigned d) { return ~(p ^ d) & 1; }},  // R2_NOTXORPEN
      {11, [](unsigned, unsigned d) { return d; }},               // R2_NOP
      {12, [](unsigned p, unsigned d) { return (~p | d) & 1; }},  // R2_MERGENOTPEN
      {13, [](unsigned p, unsigned) { return p; }},               // R2_COPYPEN
      {14, [](unsigned p, unsigned d) { return (p | ~d) & 1; }},  // R2_MERGEPENNOT
      {15, [](unsigned p, unsigned d) { return p | d; }},         // R2_MERGEPEN
      {16, [](unsigned, unsigned) { return 1u; }},                // R2_WHITE
  };
  for (const Case& c : cases) {
    for (unsigned p = 0; p < 2; ++p) {
      for (unsigned d = 0; d < 2; ++d) {
        // The last argument limits the result to one bit, so inverting modes give 0 or 1 rather
        // than a word full of ones.
        EXPECT_EQ(ApplyRop2(c.mode, p, d, 1), c.result(p, d))
            << "mode " << c.mode << " p " << p << " d " << d;
      }
    }
  }
  // Colour pixels combine bit by bit within the 24 colour bits.
  EXPECT_EQ(ApplyRop2(7, Rgb(255, 0, 15), Rgb(15, 15, 15)), Rgb(240, 15, 0));
  EXPECT_EQ(ApplyRop2(6, 0, Rgb(0, 255, 1)), Rgb(255, 0, 254));
  EXPECT_FALSE(IsRop2(0));
  EXPECT_FALSE(IsRop2(17));
}

TEST(Mix, XorTwiceRestoresAndOnlyTheAreaChanges) {
  Surface surface(6, 4, Format::Rgb32, Rgb(10, 20, 30));
  surface.set(2, 1, Rgb(200, 100, 50));
  const Surface before = surface;
  const Region area = Region({1, 1, 4, 3}).Union(Rect{5, 0, 9, 1});  // partly off the surface
  MixColor(surface, area, Rgb(255, 255, 0), 7);
  // The blue part of the pen is 0, so 50 stays, while 200 and 100 become 55 and 155.
  EXPECT_EQ(surface.at(2, 1), Rgb(200, 100, 50) ^ Rgb(255, 255, 0));
  EXPECT_EQ(surface.at(0, 0), Rgb(10, 20, 30));
  EXPECT_EQ(surface.at(5, 0), Rgb(10, 20, 30) ^ Rgb(255, 255, 0));
  MixColor(surface, area, Rgb(255, 255, 0), 7);
  EXPECT_EQ(surface.pixels(), before.pixels());
}

TEST(Mix, PatternGapsAreLeftAloneOnlyWhenAsked) {
  const Pixel red = Rgb(255, 0, 0);
  const Pixel white = Rgb(255, 255, 255);
  BlitColors colors;
  colors.background = white;
  const PatternTile tile =
      Pattern::Hatch(HatchStyle::Horizontal, red).Realize(Format::Rgb32, colors);
  for (bool skip : {false, true}) {
    Surface surface(8, 8, Format::Rgb32, Rgb(0, 0, 255));
    // The hatch line is tile row 3, so (4, 4) is a gap: painted white, or left blue when skip is
    // true.
    MixPattern(surface, Region({0, 0, 8, 8}), tile, {0, 0}, 13, skip);
    EXPECT_EQ(surface.at(4, 3), red);
    EXPECT_EQ(surface.at(4, 4), skip ? Rgb(0, 0, 255) : white);
  }
  // The tile is fixed at the origin: moved down one row, so is the line.
  Surface moved(8, 8, Format::Rgb32, 0);
  MixPattern(moved, Region({0, 0, 8, 8}), tile, {0, 1}, 13, true);
  EXPECT_EQ(moved.at(0, 4), red);
  EXPECT_EQ(moved.at(0, 3), 0u);
}

}  // namespace
}  // namespace orv::gfx
