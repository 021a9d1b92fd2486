/*
 * Checks region arithmetic against a plain model, a bitset with one bit for each pixel of a small
 * grid. Random rectangles are turned into both a Region and a Pixels set, the same operation is
 * applied to each, and ExpectSameSet compares pixels, bounds and emptiness. It also demands the
 * canonical form through IsCanonical, because equality of regions is expected to mean equality of
 * sets. Hand-written cases cover touching edges, holes and empty operands, where the exact list of
 * rectangles matters. The model has no room outside the grid, so the rectangles drawn for it must
 * stay inside.
 */
#include "platform/gdi/engine/region.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bitset>
#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace orv::gfx {
namespace {

// A small grid reaching into negative coordinates, where every region of the tests lives.
constexpr int kMin = -8;
// Exclusive, like the right and bottom edges of a Rect: the last pixel is at 23.
constexpr int kMax = 24;
// 24 - (-8) = 32 pixels a side, so a Pixels set holds 1024 bits.
constexpr int kSide = kMax - kMin;
using Pixels = std::bitset<kSide * kSide>;

// Row by row from the top left: (-8, -8) is bit 0, (0, 0) is 8 * 32 + 8 = 264 and (23, 23) is
// 1023. The range is not checked, and x = 24 would land on the first pixel of the next row, so
// callers must stay on the grid.
std::size_t Bit(int x, int y) { return static_cast<std::size_t>((y - kMin) * kSide + (x - kMin)); }

// Empty and inverted rectangles add nothing because their loops never run, and overlapping ones
// just set the same bit again.
Pixels PixelsOf(const std::vector<Rect>& rects) {
  Pixels pixels;
  for (const Rect& rect : rects) {
    for (int y = rect.top; y < rect.bottom; ++y) {
      for (int x = rect.left; x < rect.right; ++x) pixels.set(Bit(x, y));
    }
  }
  return pixels;
}

// Grows the bounds one pixel at a time, independently of how the region stores its rectangles.
// This relies on Union ignoring the empty rectangle it starts from; with no pixel set, that
// default rectangle is the result.
Rect BoundsOf(const Pixels& pixels) {
  Rect bounds;
  for (int y = kMin; y < kMax; ++y) {
    for (int x = kMin; x < kMax; ++x) {
      if (pixels.test(Bit(x, y))) bounds = bounds.Union(Rect{x, y, x + 1, y + 1});
    }
  }
  return bounds;
}

std::string Describe(const Region& region) {
  std::ostringstream out;
  for (const Rect& r : region.rects()) {
    out << "(" << r.left << "," << r.top << "," << r.right << "," << r.bottom << ")";
  }
  return out.str();
}

// The canonical form: no empty rectangles; bands sorted and apart; rectangles of a band sorted
// and not touching; no two touching bands with the same spans; bounds that fit.
::testing::AssertionResult IsCanonical(const Region& region) {
  const std::vector<Rect>& rects = region.rects();
  std::size_t band_start = 0;
  // SIZE_MAX means that no band has been completed yet, so the first band has nothing above to be
  // compared with.
  std::size_t previous_band = SIZE_MAX;
  for (std::size_t i = 0; i < rects.size(); ++i) {
    const Rect& r = rects[i];
    if (r.empty()) return ::testing::AssertionFailure() << "empty rectangle " << i;
    // Rectangles of one band share their top by the way bands are split below, so only the bottom
    // needs checking. Equal edges in the next test mean touching, and those two should have been
    // one rectangle.
    if (i > band_start) {
      const Rect& left = rects[i - 1];
      if (left.bottom != r.bottom) return ::testing::AssertionFailure() << "ragged band at " << i;
      if (left.right >= r.left)
        return ::testing::AssertionFailure() << "touching or unsorted " << i;
    }
    // A band runs as long as the top stays the same. The checks against the band above wait for
    // its last rectangle, when the number of spans is known.
    const bool band_ends = i + 1 == rects.size() || rects[i + 1].top != r.top;
    if (!band_ends) continue;
    if (previous_band != SIZE_MAX) {
      const Rect& above = rects[previous_band];
      // The first rectangle speaks for the whole band above, whose bottoms were found equal. A gap
      // between bands is allowed, and bands in the wrong order fail here too.
      if (above.bottom > r.top) return ::testing::AssertionFailure() << "bands overlap at " << i;
      const std::size_t count = i + 1 - band_start;
      // Only bands that touch and have equally many spans can be the same. For example {0, 0, 4,
      // 2} above {0, 2, 4, 5} must be stored as {0, 0, 4, 5}.
      bool same = above.bottom == r.top && band_start - previous_band == count;
      for (std::size_t k = 0; same && k < count; ++k) {
        same = rects[previous_band + k].left == rects[band_start + k].left &&
               rects[previous_band + k].right == rects[band_start + k].right;
      }
      if (same) return ::testing::AssertionFailure() << "unmerged bands at " << band_start;
    }
    previous_band = band_start;
    band_start = i + 1;
  }
  // With no rectangles this stays the default, so an empty region must report default bounds as
  // well.
  Rect bounds;
  for (const Rect& r : rects) bounds = bounds.Union(r);
  if (!(region.bounds() == bounds)) return ::testing::AssertionFailure() << "wrong bounds";
  return ::testing::AssertionSuccess();
}

// A fixed generator of our own, so the cases are the same with every standard library.
class Random {
public:
  int Next(int limit) {
    // Unsigned overflow wraps, which gives the generator its modulus of 2^64. The low bits of such
    // a generator repeat quickly, so the top 31 are used, and they fit an int. The limit must be
    // above zero.
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<int>((state_ >> 33) % static_cast<std::uint64_t>(limit));
  }
  // Both ends are included: Between(0, 6) calls Next(7) and gives 0 to 6.
  int Between(int low, int high) { return low + Next(high - low + 1); }
  // Mostly real rectangles, now and then an empty or inverted one.
  Rect AnyRect() {
    const int left = Between(kMin, kMax - 1);
    const int top = Between(kMin, kMax - 1);
    // The width is 0, -1 or -2, so this covers no pixel. Its bottom may pass kMax without harm,
    // since the loops over x never run.
    if (Next(16) == 0) return {left, top, left - Next(3), top + Next(5)};
    // Clamped to the grid because Bit does not check its arguments. The left and top are at most
    // 23, so at least one pixel remains. A braced list is evaluated left to right, which keeps the
    // order of draws the same on every compiler.
    return {left, top, std::min(kMax, left + Between(1, 14)), std::min(kMax, top + Between(1, 14))};
  }
  std::vector<Rect> AnyRects() {
    std::vector<Rect> rects(static_cast<std::size_t>(Between(0, 6)));
    for (Rect& rect : rects) rect = AnyRect();
    return rects;
  }

private:
  // Each test makes its own Random, so its cases do not depend on which tests ran before.
  std::uint64_t state_ = 0x5EED;
};

// Pairs an operation on regions with the same one on pixel sets; the name goes into failure
// messages.
struct Operation {
  const char* name;
  std::function<Region(const Region&, const Region&)> apply;
  std::function<Pixels(const Pixels&, const Pixels&)> expect;
};

const Operation kOperations[] = {
    {"union", [](const Region& a, const Region& b) { return a.Union(b); },
     [](const Pixels& a, const Pixels& b) { return a | b; }},
    {"intersect", [](const Region& a, const Region& b) { return a.Intersect(b); },
     [](const Pixels& a, const Pixels& b) { return a & b; }},
    {"subtract", [](const Region& a, const Region& b) { return a.Subtract(b); },
     [](const Pixels& a, const Pixels& b) { return a & ~b; }},
    {"xor", [](const Region& a, const Region& b) { return a.Xor(b); },
     [](const Pixels& a, const Pixels& b) { return a ^ b; }},
};

// The expectations do not stop the test, so a single bad region reports every property it breaks.
void ExpectSameSet(const Region& region, const Pixels& want, const std::string& what) {
  EXPECT_TRUE(IsCanonical(region)) << what << ": " << Describe(region);
  EXPECT_EQ(PixelsOf(region.rects()), want) << what << ": " << Describe(region);
  EXPECT_EQ(region.bounds(), BoundsOf(want)) << what;
  EXPECT_EQ(region.empty(), want.none()) << what;
}

TEST(RegionTest, OperationsMatchPixelSets) {
  Random random;
  for (int n = 0; n < 500; ++n) {
    const std::vector<Rect> rects_a = random.AnyRects();
    const std::vector<Rect> rects_b = random.AnyRects();
    const Region a = Region::FromRects(rects_a);
    const Region b = Region::FromRects(rects_b);
    const Pixels pixels_a = PixelsOf(rects_a);
    const Pixels pixels_b = PixelsOf(rects_b);
    const std::string name = "case " + std::to_string(n);
    ExpectSameSet(a, pixels_a, name + " a");
    for (const Operation& op : kOperations) {
      const Region result = op.apply(a, b);
      const Pixels want = op.expect(pixels_a, pixels_b);
      ExpectSameSet(result, want, name + " " + op.name);
      // Canonical forms make equal sets compare equal, however they were built.
      EXPECT_EQ(result, Region::FromRects(result.rects())) << name << " " << op.name;
    }
    // Stops after the first failing case, as later ones would mostly repeat the same message.
    if (HasFailure()) return;
  }
}

TEST(RegionTest, ContainsAndIntersectsMatchPixelSets) {
  Random random;
  for (int n = 0; n < 200; ++n) {
    const std::vector<Rect> rects = random.AnyRects();
    const Region region = Region::FromRects(rects);
    const Pixels pixels = PixelsOf(rects);
    // Goes one pixel beyond the grid on each side, where no region may contain anything.
    for (int y = kMin - 1; y <= kMax; ++y) {
      for (int x = kMin - 1; x <= kMax; ++x) {
        // The range tests must come before Bit, which would give a wrong or invalid position for
        // the outer ring.
        const bool want = x >= kMin && x < kMax && y >= kMin && y < kMax && pixels.test(Bit(x, y));
        ASSERT_EQ(region.Contains(x, y), want) << "case " << n << " at " << x << "," << y;
      }
    }
    for (int k = 0; k < 20; ++k) {
      const Rect probe = random.AnyRect();
      // An empty or inverted probe has no pixels, so it must intersect nothing.
      const bool want = (pixels & PixelsOf({probe})).any();
      ASSERT_EQ(region.Intersects(probe), want) << "case " << n << " probe " << k;
    }
  }
}

TEST(RegionTest, OffsetMovesEveryPixel) {
  Random random;
  for (int n = 0; n < 100; ++n) {
    std::vector<Rect> rects = random.AnyRects();
    // Keeps the rectangles within 0 to 16, so that a move of up to 8 either way still ends inside
    // -8 to 24.
    for (Rect& r : rects) r = r.Intersect({0, 0, 16, 16});
    const int dx = random.Between(-8, 8);
    const int dy = random.Between(-8, 8);
    std::vector<Rect> moved;
    for (const Rect& r : rects) moved.push_back(r.Offset(dx, dy));
    const Region region = Region::FromRects(rects).Offset(dx, dy);
    ExpectSameSet(region, PixelsOf(moved), "case " + std::to_string(n));
  }
  // Moving an empty region must not move its bounds, or it would no longer equal a default one.
  EXPECT_EQ(Region().Offset(5, 5), Region());
}

TEST(RegionTest, EdgeCases) {
  const Rect r{2, 2, 10, 8};
  const Region rect(r);
  const Region empty;
  const Region inside(Rect{4, 4, 6, 6});
  // Right and bottom edges are exclusive, so a rectangle starting at x = 10 touches r without
  // sharing a pixel.
  const Region left_touch(Rect{10, 2, 14, 8});
  const Region below_touch(Rect{2, 8, 10, 12});
  const Region corner_touch(Rect{10, 8, 12, 10});
  const Region far_away(Rect{50, 50, 60, 60});

  struct Case {
    const char* name;
    Region result;
    std::vector<Rect> want;
  };
  // The wanted lists are in canonical order because they are compared element by element. In the
  // hole case, rows 2 to 4 and 6 to 8 keep the full width, while rows 4 to 6 split into 2 to 4 and
  // 6 to 10.
  const Case cases[] = {
      {"empty rect", Region(Rect{5, 5, 5, 9}), {}},
      {"inverted rect", Region(Rect{9, 9, 5, 5}), {}},
      {"union with empty", rect.Union(empty), {r}},
      {"empty union", empty.Union(rect), {r}},
      {"intersect with empty", rect.Intersect(empty), {}},
      {"subtract empty", rect.Subtract(empty), {r}},
      {"subtract from empty", empty.Subtract(rect), {}},
      {"xor with empty", empty.Xor(rect), {r}},
      {"identical union", rect.Union(rect), {r}},
      {"identical intersect", rect.Intersect(rect), {r}},
      {"identical subtract", rect.Subtract(rect), {}},
      {"identical xor", rect.Xor(rect), {}},
      {"side by side merge", rect.Union(left_touch), {{2, 2, 14, 8}}},
      {"stacked merge", rect.Union(below_touch), {{2, 2, 10, 12}}},
      {"touching do not intersect", rect.Intersect(left_touch), {}},
      {"corner touch", rect.Union(corner_touch), {{2, 2, 10, 8}, {10, 8, 12, 10}}},
      {"contained union", rect.Union(inside), {r}},
      {"container union", inside.Union(rect), {r}},
      {"contained intersect", inside.Intersect(rect), {{4, 4, 6, 6}}},
      {"container minus all", inside.Subtract(rect), {}},
      {"hole", rect.Subtract(inside), {{2, 2, 10, 4}, {2, 4, 4, 6}, {6, 4, 10, 6}, {2, 6, 10, 8}}},
      {"hole filled again", rect.Subtract(inside).Union(inside), {r}},
      {"far away subtract", rect.Subtract(far_away), {r}},
      {"far away intersect", rect.Intersect(far_away), {}},
      {"rect helpers",
       rect.Subtract(Rect{2, 2, 10, 4}).Intersect(Rect{0, 0, 5, 20}),
       {{2, 4, 5, 8}}},
      {"overlapping rects",
       Region::FromRects({{0, 0, 4, 4}, {2, 2, 6, 6}, {0, 0, 0, 0}}),
       {{0, 0, 4, 2}, {0, 2, 6, 4}, {2, 4, 6, 6}}},
      {"rects that make one",
       Region::FromRects({{0, 0, 2, 3}, {2, 0, 5, 3}, {0, 3, 5, 4}}),
       {{0, 0, 5, 4}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.result.rects(), c.want) << c.name << ": " << Describe(c.result);
    EXPECT_TRUE(IsCanonical(c.result)) << c.name;
    // An empty region counts as a rectangle too.
    EXPECT_EQ(c.result.IsRect(), c.want.size() <= 1) << c.name;
  }
}

// Update and visible regions of a screen full of windows: many rectangles, many bands.
TEST(RegionTest, ManyRectanglesStayExact) {
  Random random;
  std::vector<Rect> rects;
  for (int n = 0; n < 400; ++n) {
    // Small rectangles of one to three pixels a side give many short bands; a left of 22 plus 3
    // would reach 25, hence the clamping.
    const int left = random.Between(kMin, kMax - 2);
    const int top = random.Between(kMin, kMax - 2);
    rects.push_back({left, top, std::min(kMax, left + random.Between(1, 3)),
                     std::min(kMax, top + random.Between(1, 3))});
  }
  const Region all = Region::FromRects(rects);
  ExpectSameSet(all, PixelsOf(rects), "all");

  // Visible part of the bottom window under the other ones, as the window manager computes it.
  Region visible(Rect{kMin, kMin, kMax, kMax});
  Pixels want = PixelsOf({{kMin, kMin, kMax, kMax}});
  for (const Rect& r : rects) {
    visible = visible.Subtract(r);
    want &= ~PixelsOf({r});
  }
  ExpectSameSet(visible, want, "visible");
  // The two regions are complements, so both results must merge back into one rectangle. Xor would
  // leave holes if they shared a pixel.
  EXPECT_EQ(visible.Union(all), Region(Rect{kMin, kMin, kMax, kMax}));
  EXPECT_EQ(visible.Xor(all), Region(Rect{kMin, kMin, kMax, kMax}));
}

TEST(RegionTest, EqualityComparesSets) {
  // The same square cut into two rows here and two columns below; both must end as one rectangle
  // to compare equal.
  const Region built_down = Region(Rect{0, 0, 8, 2}).Union(Rect{0, 2, 8, 8});
  const Region built_across = Region(Rect{0, 0, 3, 8}).Union(Rect{3, 0, 8, 8});
  EXPECT_EQ(built_down, built_across);
  EXPECT_EQ(built_down, Region(Rect{0, 0, 8, 8}));
  EXPECT_NE(built_down, Region(Rect{0, 0, 8, 7}));
  EXPECT_EQ(Region::FromRects({{0, 0, 4, 4}, {2, 2, 6, 6}}),
            Region::FromRects({{2, 2, 6, 6}, {0, 0, 4, 4}}));
}

}  // namespace
}  // namespace orv::gfx
