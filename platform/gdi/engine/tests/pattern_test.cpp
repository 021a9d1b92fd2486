/*
 * Checks how a Pattern, made from a solid colour, a hatch or a surface, becomes a PatternTile.
 * Realize fixes the cells for one pixel format and one pair of text and background colours; after
 * that FillRow repeats them along destination rows from a given origin. Cells between hatch lines
 * hold the background colour but also count as gaps, which has_gaps and IsGap report.
 */
#include "platform/gdi/engine/pattern.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orv::gfx {
namespace {

constexpr Pixel kRed = Rgb(255, 0, 0);
constexpr Pixel kBlue = Rgb(0, 0, 255);
constexpr Pixel kWhite = Rgb(255, 255, 255);

// One character per cell of an 8x8 area of destination pixels from (0, 0): x for `line`, . else.
std::vector<std::string> Draw(const PatternTile& tile, Point origin, Pixel line) {
  std::vector<std::string> rows;
  for (int y = 0; y < 8; ++y) {
    Pixel cells[8];
    tile.FillRow(origin, 0, y, 8, cells);
    std::string row;
    for (Pixel cell : cells) row += cell == line ? 'x' : '.';
    rows.push_back(row);
  }
  return rows;
}

TEST(Pattern, HatchStyles) {
  struct Case {
    HatchStyle style;
    std::vector<std::string> cells;
  };
  const Case cases[] = {
      {HatchStyle::Horizontal,
       {"........", "........", "........", "xxxxxxxx", "........", "........", "........",
        "........"}},
      {HatchStyle::Vertical,
       {"...x....", "...x....", "...x....", "...x....", "...x....", "...x....", "...x....",
        "...x...."}},
      {HatchStyle::ForwardDiagonal,
       {"x.......", ".x......", "..x.....", "...x....", "....x...", ".....x..", "......x.",
        ".......x"}},
      {HatchStyle::BackwardDiagonal,
       {".......x", "......x.", ".....x..", "....x...", "...x....", "..x.....", ".x......",
        "x......."}},
      {HatchStyle::Cross,
       {"...x....", "...x....", "...x....", "xxxxxxxx", "...x....", "...x....", "...x....",
        "...x...."}},
      {HatchStyle::DiagonalCross,
       {"x......x", ".x....x.", "..x..x..", "...xx...", "...xx...", "..x..x..", ".x....x.",
        "x......x"}},
  };
  const BlitColors colors{Rgb(0, 0, 0), kBlue};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.style));
    const PatternTile tile = Pattern::Hatch(c.style, kRed).Realize(Format::Rgb32, colors);
    // Draw shows only where the line colour is; the loop below checks that the other cells are
    // gaps and hold the background.
    EXPECT_EQ(Draw(tile, {}, kRed), c.cells);
    EXPECT_TRUE(tile.has_gaps());
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        const bool line = c.cells[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == 'x';
        EXPECT_EQ(tile.IsGap({}, x, y), !line);
        if (!line) {
          EXPECT_EQ(tile.cell(x, y), kBlue);
        }
      }
    }
  }
}

TEST(Pattern, OriginShiftsTheTileEitherWay) {
  const PatternTile tile =
      Pattern::Hatch(HatchStyle::Cross, kRed).Realize(Format::Rgb32, BlitColors{});
  // Cell (0, 0) lies at the origin, so the lines move with it, also past the surface's edge.
  for (const Point origin : {Point{2, 1}, Point{-6, -7}, Point{18, 17}}) {
    // The three origins differ by multiples of 8, so one picture fits them all. Column 3 moves to
    // 2 + 3 = 5, to -6 + 3 = -3, which wraps to 5, and to 18 + 3 = 21, again 5. Negative offsets
    // have to wrap upwards, as % in C++ keeps the sign.
    EXPECT_EQ(Draw(tile, origin, kRed),
              (std::vector<std::string>{".....x..", ".....x..", ".....x..", ".....x..", "xxxxxxxx",
                                        ".....x..", ".....x..", ".....x.."}));
  }
  // Rows asked for far from the origin, to the left of it.
  Pixel cells[3];
  // Row 4 is the horizontal line itself, red in every column, so this call cannot show a wrong
  // column; the next one, for row 3, does.
  tile.FillRow({2, 1}, -11, 4, 3, cells);
  EXPECT_EQ(cells[0], kRed);
  tile.FillRow({2, 1}, -11, 3, 3, cells);
  EXPECT_EQ(cells[0], kRed);  // -11 is 13 left of the origin: column 3 of its tile
  EXPECT_NE(cells[1], kRed);
  EXPECT_NE(cells[2], kRed);
}

TEST(Pattern, SolidAndHatchColoursOnEachFormat) {
  const BlitColors colors{Rgb(0, 255, 0), kBlue};
  EXPECT_EQ(Pattern::Solid(kRed).Realize(Format::Rgb32, colors).cell(0, 0), kRed);
  EXPECT_EQ(Pattern::Solid(kRed).Realize(Format::Mono, colors).cell(0, 0), 0u);
  EXPECT_EQ(Pattern::Solid(kWhite).Realize(Format::Mono, colors).cell(0, 0), 1u);
  // Blue is the background in `colors` and becomes 1, as white does; red is neither and becomes 0.
  EXPECT_EQ(Pattern::Solid(kBlue).Realize(Format::Mono, colors).cell(0, 0), 1u);
  EXPECT_FALSE(Pattern::Solid(kRed).Realize(Format::Rgb32, colors).has_gaps());

  const PatternTile mono_hatch =
      Pattern::Hatch(HatchStyle::Horizontal, kRed).Realize(Format::Mono, colors);
  EXPECT_EQ(mono_hatch.cell(0, 3), 0u);
  EXPECT_EQ(mono_hatch.cell(0, 2), 1u);  // the gaps are the background colour: white
}

TEST(Pattern, FromMonoSurfaceUsesTextAndBackground) {
  Surface bits(8, 8, Format::Mono, 1);
  bits.set(1, 0, 0);
  bits.set(7, 7, 0);
  const std::optional<Pattern> pattern = Pattern::FromSurface(bits);
  // Ends the test on failure, as the lines below dereference the optional.
  ASSERT_TRUE(pattern);
  EXPECT_EQ(pattern->kind(), Pattern::Kind::Mono);
  const BlitColors colors{kRed, kBlue};
  const PatternTile colour = pattern->Realize(Format::Rgb32, colors);
  EXPECT_EQ(colour.cell(1, 0), kRed);
  EXPECT_EQ(colour.cell(7, 7), kRed);
  EXPECT_EQ(colour.cell(0, 0), kBlue);
  // Background cells from a mono surface are not gaps, unlike those of a hatch.
  EXPECT_FALSE(colour.has_gaps());
  // Mono on mono: the bits themselves, whatever the colours.
  const PatternTile mono = pattern->Realize(Format::Mono, BlitColors{kWhite, Rgb(0, 0, 0)});
  EXPECT_EQ(mono.cell(1, 0), 0u);
  EXPECT_EQ(mono.cell(0, 0), 1u);
}

TEST(Pattern, FromColourSurfaceTakesTheTopLeftEightByEight) {
  Surface big(12, 10, Format::Rgb32, kWhite);
  big.set(7, 7, kRed);
  big.set(8, 0, kBlue);  // outside the tile
  // The pattern is a temporary that ends with this statement, so the tile must not depend on it.
  const PatternTile tile = Pattern::FromSurface(big)->Realize(Format::Rgb32, BlitColors{});
  EXPECT_EQ(tile.width(), 8);
  EXPECT_EQ(tile.height(), 8);
  Pixel row[10];
  tile.FillRow({}, 0, 0, 10, row);
  EXPECT_EQ(row[8], kWhite);  // column 0 again
  // Row 15 wraps to 15 - 8 = 7, the row of the red pixel.
  tile.FillRow({}, 0, 15, 10, row);
  EXPECT_EQ(row[7], kRed);

  Surface small(3, 2, Format::Rgb32, kWhite);
  small.set(0, 0, kRed);
  const PatternTile repeated = Pattern::FromSurface(small)->Realize(Format::Rgb32, BlitColors{});
  // A smaller surface keeps its own size as the tile: with height 2, row 2 wraps to 0, and with
  // width 3, red returns at columns 0, 3 and 6.
  repeated.FillRow({}, 0, 2, 7, row);
  EXPECT_EQ(row[0], kRed);
  EXPECT_EQ(row[3], kRed);
  EXPECT_EQ(row[6], kRed);
  EXPECT_EQ(row[1], kWhite);

  // An empty surface gives no pattern at all rather than one with an empty tile.
  EXPECT_FALSE(Pattern::FromSurface(Surface()));
}

}  // namespace
}  // namespace orv::gfx
