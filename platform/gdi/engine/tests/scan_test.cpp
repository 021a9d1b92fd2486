#include "platform/gdi/engine/scan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orv::gfx {
namespace {

// One string per row of `area`: # where the region holds the pixel.
std::vector<std::string> Picture(const Region& region, const Rect& area) {
  std::vector<std::string> rows;
  for (int y = area.top; y < area.bottom; ++y) {
    std::string row;
    for (int x = area.left; x < area.right; ++x) row += region.Contains(x, y) ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

bool IsMirrorSymmetric(const Region& region, const Rect& box) {
  for (int y = box.top; y < box.bottom; ++y) {
    for (int x = box.left; x < box.right; ++x) {
      const int mx = box.left + box.right - 1 - x;
      const int my = box.top + box.bottom - 1 - y;
      if (region.Contains(x, y) != region.Contains(mx, y)) return false;
      if (region.Contains(x, y) != region.Contains(x, my)) return false;
    }
  }
  return true;
}

TEST(Ellipse, KnownPixelPatterns) {
  struct Case {
    Rect box;
    std::vector<std::string> pixels;  // over the box grown by one pixel all round
  };
  const Case cases[] = {
      {{0, 0, 10, 10},
       {"............", "....####....", "..########..", "..########..", ".##########.",
        ".##########.", ".##########.", ".##########.", "..########..", "..########..",
        "....####....", "............"}},
      {{0, 0, 1, 1}, {"...", ".#.", "..."}},
      {{0, 0, 2, 2}, {"....", ".##.", ".##.", "...."}},
      {{0, 0, 3, 3}, {".....", ".###.", ".###.", ".###.", "....."}},
      {{0, 0, 8, 4},
       {"..........", "..######..", ".########.", ".########.", "..######..", ".........."}},
      {{5, -3, 5, 7}, {"..", "..", "..", "..", "..", "..", "..", "..", "..", "..", "..", ".."}},
      {{0, 0, 2, 6}, {"....", ".##.", ".##.", ".##.", ".##.", ".##.", ".##.", "...."}},
  };
  for (const Case& c : cases) {
    const Rect area{c.box.left - 1, c.box.top - 1, c.box.right + 1, c.box.bottom + 1};
    EXPECT_EQ(Picture(EllipseRegion(c.box), area), c.pixels)
        << c.box.left << "," << c.box.top << "," << c.box.right << "," << c.box.bottom;
  }
}

TEST(Ellipse, FillsItsBoxSymmetrically) {
  for (int width = 1; width <= 17; ++width) {
    for (int height = 1; height <= 17; height += 3) {
      const Rect box = Rect::FromSize(-3, 4, width, height);
      const Region ellipse = EllipseRegion(box);
      EXPECT_EQ(ellipse.bounds(), box) << width << "x" << height;
      EXPECT_TRUE(IsMirrorSymmetric(ellipse, box)) << width << "x" << height;
      // Rows never widen away from the middle: the shape is convex.
      for (int y = box.top; y + 1 < box.top + (height + 1) / 2; ++y) {
        EXPECT_TRUE(ellipse.Intersect(Rect{box.left, y, box.right, y + 1})
                        .Offset(0, 1)
                        .Subtract(ellipse)
                        .empty());
      }
    }
  }
}

TEST(Ellipse, HugeBoxesDoNotOverflow) {
  const Rect box{-32000, -32000, 32000, 32000};
  const Region ellipse = EllipseRegion(box);
  EXPECT_EQ(ellipse.bounds(), box);
  EXPECT_TRUE(ellipse.Contains(0, 0));
  EXPECT_FALSE(ellipse.Contains(-31990, -31990));
}

// A five-pointed star drawn in one stroke: its middle pentagon is wound twice.
const std::vector<Point> kStar = {{10, 0}, {16, 19}, {0, 7}, {20, 7}, {4, 19}};

TEST(Polygon, StarInBothFillModes) {
  struct Case {
    Point point;
    bool alternate;
    bool winding;
  };
  const Case cases[] = {
      {{10, 10}, false, true},   // the middle pentagon
      {{10, 3}, true, true},     // the top point
      {{2, 7}, true, true},      // the left point
      {{14, 16}, true, true},    // the lower right point
      {{10, 17}, false, false},  // between the lower points
      {{0, 0}, false, false},
  };
  const Region alternate = PolygonRegion(kStar, FillRule::Alternate);
  const Region winding = PolygonRegion(kStar, FillRule::Winding);
  for (const Case& c : cases) {
    EXPECT_EQ(alternate.Contains(c.point.x, c.point.y), c.alternate)
        << c.point.x << "," << c.point.y;
    EXPECT_EQ(winding.Contains(c.point.x, c.point.y), c.winding) << c.point.x << "," << c.point.y;
  }
  EXPECT_TRUE(alternate.Subtract(winding).empty());
}

TEST(Polygon, CoversPixelsWhoseCentresLieInside) {
  struct Case {
    std::vector<Point> points;
    std::vector<std::string> pixels;  // over (0, 0, 6, 5)
  };
  const Case cases[] = {
      // A rectangle leaves out its right and bottom edges, like Rectangle's box.
      {{{1, 1}, {5, 1}, {5, 4}, {1, 4}}, {"......", ".####.", ".####.", ".####.", "......"}},
      // The same, wound the other way.
      {{{1, 1}, {1, 4}, {5, 4}, {5, 1}}, {"......", ".####.", ".####.", ".####.", "......"}},
      {{{0, 0}, {4, 0}, {0, 4}}, {"###...", "##....", "#.....", "......", "......"}},
      // Degenerate outlines cover nothing.
      {{{0, 0}, {5, 0}}, {"......", "......", "......", "......", "......"}},
      {{{1, 1}, {3, 3}, {5, 5}}, {"......", "......", "......", "......", "......"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Picture(PolygonRegion(c.points, FillRule::Alternate), {0, 0, 6, 5}), c.pixels);
  }
}

TEST(Polygon, OverlappingOutlinesByFillMode) {
  // Two squares overlapping in (4, 4, 6, 6); the second listed in either direction.
  const std::vector<Point> same = {{0, 0}, {6, 0},  {6, 6},   {0, 6},
                                   {4, 4}, {10, 4}, {10, 10}, {4, 10}};
  const std::vector<Point> reversed = {{0, 0}, {6, 0},  {6, 6},   {0, 6},
                                       {4, 4}, {4, 10}, {10, 10}, {10, 4}};
  const int counts[] = {4, 4};
  EXPECT_FALSE(PolyPolygonRegion(same, counts, FillRule::Alternate).Contains(5, 5));
  EXPECT_TRUE(PolyPolygonRegion(same, counts, FillRule::Winding).Contains(5, 5));
  EXPECT_FALSE(PolyPolygonRegion(reversed, counts, FillRule::Winding).Contains(5, 5));
  const Region both = PolyPolygonRegion(same, counts, FillRule::Winding);
  EXPECT_EQ(both, Region({0, 0, 6, 6}).Union(Rect{4, 4, 10, 10}));
  // Counts past the points stop the list instead of reading beyond it.
  const int too_many[] = {4, 9};
  EXPECT_EQ(PolyPolygonRegion(same, too_many, FillRule::Winding), Region({0, 0, 6, 6}));
}

TEST(RoundRect, CornersAreEllipseQuarters) {
  EXPECT_EQ(Picture(RoundRectRegion({0, 0, 8, 6}, 4, 4), {0, 0, 8, 6}),
            (std::vector<std::string>{".######.", "########", "########", "########", "########",
                                      ".######."}));
  // Corners larger than the box are cut to it: the whole ellipse.
  EXPECT_EQ(RoundRectRegion({0, 0, 10, 10}, 40, 40), EllipseRegion({0, 0, 10, 10}));
  EXPECT_EQ(RoundRectRegion({0, 0, 10, 10}, 0, 0), Region({0, 0, 10, 10}));
}

TEST(Border, OutlinesAndFrames) {
  const Region square({0, 0, 5, 4});
  EXPECT_EQ(Picture(BorderOf(square), {0, 0, 5, 4}),
            (std::vector<std::string>{"#####", "#...#", "#...#", "#####"}));
  EXPECT_EQ(Picture(FrameOf(Region({0, 0, 7, 5}), 2, 1), {0, 0, 7, 5}),
            (std::vector<std::string>{"#######", "##...##", "##...##", "##...##", "#######"}));
  EXPECT_EQ(Picture(BorderOf(EllipseRegion({0, 0, 10, 10})), {0, 0, 10, 10}),
            (std::vector<std::string>{"...####...", ".##....##.", ".#......#.", "#........#",
                                      "#........#", "#........#", "#........#", ".#......#.",
                                      ".##....##.", "...####..."}));
  EXPECT_TRUE(BorderOf(Region()).empty());
}

TEST(Arcs, SectorsAndChordsFollowTheRays) {
  const Rect box{0, 0, 10, 10};
  const Region ellipse = EllipseRegion(box);
  // Counter-clockwise from the right (3 o'clock) to the top (12 o'clock): the upper right quarter.
  const Region quarter = SectorOf(ellipse, box, {10, 5}, {5, 0});
  EXPECT_EQ(Picture(quarter, box),
            (std::vector<std::string>{".....##...", ".....####.", ".....####.", ".....#####",
                                      ".....#####", "..........", "..........", "..........",
                                      "..........", ".........."}));
  // The other way round is the remaining three quarters.
  EXPECT_EQ(SectorOf(ellipse, box, {5, 0}, {10, 5}).Union(quarter), ellipse);
  EXPECT_EQ(SectorOf(ellipse, box, {3, 3}, {3, 3}), ellipse);
  // From the right over the top to the left: the upper half, cut straight; the other way round,
  // the lower half.
  EXPECT_EQ(ChordOf(ellipse, box, {10, 5}, {0, 5}), ellipse.Intersect(Rect{0, 0, 10, 5}));
  EXPECT_EQ(ChordOf(ellipse, box, {0, 5}, {10, 5}), ellipse.Intersect(Rect{0, 5, 10, 10}));
  EXPECT_EQ(PointOnEllipse(box, {20, 5}), (Point{9, 5}));
  EXPECT_EQ(PointOnEllipse(box, {5, -50}), (Point{5, 0}));
}

TEST(SpanRows, MergesOverlappingRunsIntoTheCanonicalRegion) {
  SpanRows rows;
  rows.Add(0, 0, 3);
  rows.Add(0, 2, 5);
  rows.Add(1, 0, 5);
  rows.Add(2, 7, 8);
  rows.Add(2, 6, 6);  // empty
  rows.Add(-1, 0, 1);
  EXPECT_EQ(rows.ToRegion(), Region({0, 0, 5, 2}).Union(Rect{7, 2, 8, 3}).Union(Rect{0, -1, 1, 0}));
  EXPECT_EQ(rows.ToRegion().rects().size(), 3u);
}

}  // namespace
}  // namespace orv::gfx
