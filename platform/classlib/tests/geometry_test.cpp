/*
 * Pins down the value behaviour of CPoint, CSize and CRect with small literal coordinates. The
 * plain tests build values and compare results directly, while the rectangle-call tests run on a
 * session fixture. Rows of small case structs feed the edge-case loops, and the stream operator
 * prints the rectangles of a failing row, which is otherwise hard to identify inside a loop.
 */
#include "platform/classlib/geometry.h"

#include <gtest/gtest.h>

#include <ostream>

#include "platform/testing/session_fixture.h"

// Takes a RECT so that a CRect prints through it too. The four numbers are edges, not a position
// and an extent: left, top, right, bottom.
static std::ostream& operator<<(std::ostream& out, const RECT& r) {
  return out << "(" << r.left << "," << r.top << "," << r.right << "," << r.bottom << ")";
}

namespace {

using orv::testing::SessionTest;

TEST(PointSizeTest, ArithmeticMixesPointsAndSizes) {
  CPoint point(10, 20);
  point += CSize(5, -5);
  EXPECT_EQ(point, CPoint(15, 15));
  point -= CSize(15, 15);
  EXPECT_EQ(point, CPoint(0, 0));
  // Point minus point gives a size, 7-2 by 9-3, while point minus size gives a point; the operand
  // type picks the result type.
  EXPECT_EQ(CPoint(7, 9) - CPoint(2, 3), CSize(5, 6));
  EXPECT_EQ(CPoint(7, 9) + CSize(1, 1), CPoint(8, 10));
  EXPECT_EQ(CPoint(7, 9) - CSize(1, 1), CPoint(6, 8));
  EXPECT_EQ(-CPoint(3, -4), CPoint(-3, 4));
  EXPECT_EQ(CSize(2, 3) + CSize(4, 5), CSize(6, 8));
  EXPECT_EQ(-CSize(2, 3), CSize(-2, -3));
  EXPECT_NE(CPoint(1, 2), CPoint(2, 1));
  CPoint offset(1, 1);
  offset.Offset(CPoint(2, 3));
  EXPECT_EQ(offset, CPoint(3, 4));
}

// The cast to WORD turns -5 into 0xFFFB, so the packed value is 0x012CFFFB with 300 in the high
// half. Unpacked without sign extension, x would read 65531.
TEST(PointSizeTest, PackedValuesUnpackSigned) {
  // A message's lParam: x low, y high, each a signed 16-bit value.
  EXPECT_EQ(CPoint(static_cast<DWORD>(MAKELONG(static_cast<WORD>(-5), 300))), CPoint(-5, 300));
  EXPECT_EQ(CSize(MAKELONG(640, 480)), CSize(640, 480));
}

TEST(PointSizeTest, CoordinatesKeepSixteenBits) {
  CPoint point(32767, 0);
  point.Offset(1, 0);
  // 32767 + 1 wraps round to the lowest 16-bit value; a wider coordinate type would give 32768
  // here.
  EXPECT_EQ(point.x, -32768);
}

TEST(RectTest, MeasuresAndCorners) {
  CRect rect(10, 20, 110, 70);
  EXPECT_EQ(rect.Width(), 100);
  EXPECT_EQ(rect.Height(), 50);
  EXPECT_EQ(rect.Size(), CSize(100, 50));
  EXPECT_EQ(rect.TopLeft(), CPoint(10, 20));
  EXPECT_EQ(rect.BottomRight(), CPoint(110, 70));
  // The centre is the mean of opposite edges: (10+110)/2 = 60 and (20+70)/2 = 45.
  EXPECT_EQ(rect.CenterPoint(), CPoint(60, 45));
  EXPECT_EQ(CRect(CPoint(10, 20), CSize(100, 50)), rect);
  EXPECT_EQ(CRect(CPoint(10, 20), CPoint(110, 70)), rect);
  // A CRect is a RECT: the window manager's calls take it as it is.
  LPRECT raw = rect;
  // The conversion must give the object's own address rather than a copy's, so that writing
  // through the pointer changes the CRect.
  EXPECT_EQ(raw, static_cast<RECT*>(&rect));
  EXPECT_TRUE(CRect().IsRectNull());
  // Null means four zero edges, which is stricter than empty: this rectangle has no width, yet its
  // bottom edge is 1.
  EXPECT_FALSE(CRect(0, 0, 0, 1).IsRectNull());
}

// The rectangle calls answer what the window manager answers; these are the cases where an
// edge is in or out, and where empty rectangles take part.
class RectCallsTest : public SessionTest {};

struct PointCase {
  CRect rect;
  CPoint point;
  bool inside;
};

// A point is inside when left <= x < right and top <= y < bottom. So (9,9) is in and (10,5) is
// out, and the zero-width row holds no point at all.
TEST_F(RectCallsTest, PtInRectCountsLeftAndTopEdgesOnly) {
  const PointCase cases[] = {
      {{0, 0, 10, 10}, {0, 0}, true},   {{0, 0, 10, 10}, {9, 9}, true},
      {{0, 0, 10, 10}, {10, 5}, false}, {{0, 0, 10, 10}, {5, 10}, false},
      {{0, 0, 10, 10}, {-1, 5}, false}, {{5, 5, 5, 9}, {5, 6}, false},
  };
  for (const PointCase& c : cases) {
    EXPECT_EQ(c.rect.PtInRect(c.point) != 0, c.inside)
        << c.rect << " " << c.point.x << "," << c.point.y;
  }
}

struct EmptyCase {
  CRect rect;
  bool empty;
};

// Either extent being zero or negative is enough, so the inside-out {5,5,0,0} counts as empty as
// well.
TEST_F(RectCallsTest, EmptyMeansNoArea) {
  const EmptyCase cases[] = {
      {{0, 0, 1, 1}, false}, {{0, 0, 0, 5}, true}, {{0, 0, 5, 0}, true},
      {{5, 5, 0, 0}, true},  {{0, 0, 0, 0}, true},
  };
  for (const EmptyCase& c : cases) EXPECT_EQ(c.rect.IsRectEmpty() != 0, c.empty) << c.rect;
}

struct CombineCase {
  CRect a;
  CRect b;
  // Expected to be all zeros where overlap is false, which also fixes what a failed intersection
  // leaves in its destination.
  CRect intersection;
  bool overlap;
  CRect union_rect;
};

TEST_F(RectCallsTest, IntersectAndUnionTable) {
  const CombineCase cases[] = {
      // overlapping
      {{0, 0, 10, 10}, {5, 5, 15, 15}, {5, 5, 10, 10}, true, {0, 0, 15, 15}},
      // one inside the other
      {{0, 0, 20, 20}, {5, 5, 10, 10}, {5, 5, 10, 10}, true, {0, 0, 20, 20}},
      // touching edges do not overlap
      {{0, 0, 10, 10}, {10, 0, 20, 10}, {0, 0, 0, 0}, false, {0, 0, 20, 10}},
      // apart
      {{0, 0, 5, 5}, {10, 10, 20, 20}, {0, 0, 0, 0}, false, {0, 0, 20, 20}},
      // an empty rectangle takes no part in a union
      {{0, 0, 0, 0}, {10, 10, 20, 20}, {0, 0, 0, 0}, false, {10, 10, 20, 20}},
      {{3, 3, 3, 50}, {10, 10, 20, 20}, {0, 0, 0, 0}, false, {10, 10, 20, 20}},
  };
  for (const CombineCase& c : cases) {
    CRect intersection;
    EXPECT_EQ(intersection.IntersectRect(&c.a, &c.b) != 0, c.overlap) << c.a << " & " << c.b;
    EXPECT_EQ(intersection, c.intersection) << c.a << " & " << c.b;
    EXPECT_EQ(c.a & c.b, c.intersection) << c.a << " & " << c.b;
    CRect union_rect;
    union_rect.UnionRect(&c.a, &c.b);
    EXPECT_EQ(union_rect, c.union_rect) << c.a << " | " << c.b;
    EXPECT_EQ(c.a | c.b, c.union_rect) << c.a << " | " << c.b;
    // The compound operator changes its left side, so it works on a copy of the const row.
    CRect assigned = c.a;
    assigned &= c.b;
    EXPECT_EQ(assigned, c.intersection);
  }
}

// The steps build on one another: each expected rectangle is the starting point of the next call.
TEST_F(RectCallsTest, MovingAndGrowing) {
  CRect rect(10, 10, 20, 20);
  rect.OffsetRect(5, -5);
  EXPECT_EQ(rect, CRect(15, 5, 25, 15));
  rect += CPoint(1, 1);
  EXPECT_EQ(rect, CRect(16, 6, 26, 16));
  rect -= CPoint(16, 6);
  EXPECT_EQ(rect, CRect(0, 0, 10, 10));
  EXPECT_EQ(rect + CPoint(2, 3), CRect(2, 3, 12, 13));
  rect.InflateRect(2, 3);
  EXPECT_EQ(rect, CRect(-2, -3, 12, 13));
  rect.DeflateRect(CSize(2, 3));
  EXPECT_EQ(rect, CRect(0, 0, 10, 10));
  // Shrinking past nothing turns a rectangle inside out; NormalizeRect puts it right.
  rect.InflateRect(-6, -6);
  // Moving each edge of a 10-unit square in by 6 puts left at 0+6 = 6 and right at 10-6 = 4, past
  // each other.
  EXPECT_EQ(rect, CRect(6, 6, 4, 4));
  EXPECT_TRUE(rect.IsRectEmpty());
  rect.NormalizeRect();
  EXPECT_EQ(rect, CRect(4, 4, 6, 6));
}

}  // namespace
