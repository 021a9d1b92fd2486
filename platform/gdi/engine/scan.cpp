/*
 * Turns polygons, ellipses and rounded rectangles into regions, and cuts frames, sectors and
 * chords out of existing ones. A pixel belongs to a polygon or ellipse according to where its
 * centre lies, worked out in integers so that the result is exact. Most shapes are gathered as
 * runs per row in a SpanRows, whose ToRegion merges them into bands. Sectors and chords instead
 * test each pixel centre of a finished shape in floating point.
 */
#include "platform/gdi/engine/scan.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orv::gfx {

namespace {

// Products of two squared 16-bit-range sizes overflow 64 bits.
__extension__ using Wide = __int128;

// ceil(n / d) for d > 0.
std::int64_t CeilDiv(std::int64_t n, std::int64_t d) { return n > 0 ? (n + d - 1) / d : n / d; }

struct Crossing {
  std::int64_t x;  // the first pixel whose centre lies right of the crossing
  int direction;   // +1 for an edge going down, -1 going up
  // Crossings at the same x may sort in any order, since ScanEdges emits nothing between them.
  bool operator<(const Crossing& other) const { return x < other.x; }
};

// The direction from `from` to `to` matters: it gives the crossing its sign for the winding rule.
struct Edge {
  Point from;
  Point to;
};

// Where the edge crosses the centre line of row y, as the first pixel whose centre is at or
// right of the crossing: exact, in integers.
std::int64_t CrossingPixel(const Edge& edge, int y) {
  const std::int64_t x0 = edge.from.x, y0 = edge.from.y, x1 = edge.to.x, y1 = edge.to.y;
  std::int64_t dy = y1 - y0;
  // The first pixel is ceil(X - 1/2), with X the crossing at height y + 1/2, put over the
  // denominator 2 * dy. For (0,0) to (3,2) and y = 0, X is 0.75 and the fraction 1/4, giving pixel
  // 1.
  std::int64_t numerator =
      2 * x0 * dy + (2 * static_cast<std::int64_t>(y) + 1 - 2 * y0) * (x1 - x0) - dy;
  std::int64_t denominator = 2 * dy;
  // CeilDiv needs a positive divisor, and an upward edge has a negative dy. A horizontal edge
  // would divide by zero, so callers must leave those out.
  if (denominator < 0) {
    numerator = -numerator;
    denominator = -denominator;
  }
  return CeilDiv(numerator, denominator);
}

Region ScanEdges(const std::vector<Edge>& edges, FillRule rule) {
  if (edges.empty()) return {};
  int top = edges.front().from.y;
  int bottom = top;
  for (const Edge& edge : edges) {
    top = std::min({top, edge.from.y, edge.to.y});
    bottom = std::max({bottom, edge.from.y, edge.to.y});
  }
  SpanRows rows;
  std::vector<Crossing> crossings;
  for (int y = top; y < bottom; ++y) {
    crossings.clear();
    for (const Edge& edge : edges) {
      const int low = std::min(edge.from.y, edge.to.y);
      const int high = std::max(edge.from.y, edge.to.y);
      // Leaving out the row at `high` makes an edge from 0 to 4 cover rows 0 to 3, so two edges
      // meeting at a vertex never both count for one row.
      if (y < low || y >= high) continue;
      crossings.push_back({CrossingPixel(edge, y), edge.to.y > edge.from.y ? 1 : -1});
    }
    std::sort(crossings.begin(), crossings.end());
    int winding = 0;
    for (std::size_t i = 0; i + 1 < crossings.size(); ++i) {
      winding += crossings[i].direction;
      // Alternate is inside after an odd number of crossings, thus from crossing 0 to 1, 2 to 3
      // and so on.
      const bool inside = rule == FillRule::Alternate ? i % 2 == 0 : winding != 0;
      if (inside && crossings[i + 1].x > crossings[i].x) {
        rows.Add(y, static_cast<int>(crossings[i].x), static_cast<int>(crossings[i + 1].x));
      }
    }
  }
  return rows.ToRegion();
}

// The run [left, right) of row `row` of the ellipse in a width x height box at (0, 0): pixel
// centres X = 2x + 1 - width, Y = 2y + 1 - height (doubled, so integers) lie inside when
// X² height² + Y² width² <= width² height².
std::pair<int, int> EllipseRow(int width, int height, int row) {
  const Wide w = width, h = height;
  const Wide y = 2 * row + 1 - height;
  // The ellipse test solved for X² height². In a 4 x 4 box, row 0 has Y = -3 and limit 16 * 7 =
  // 112; X = 3 gives 144 and fails, X = 1 gives 16 and passes, so the run is [1, 3).
  const Wide limit = w * w * (h * h - y * y);
  if (limit < 0) return {0, 0};
  // Only a starting guess: it is raised by 2 to stay above rounding error, then the integer loop
  // steps down to the exact answer.
  const double estimate =
      static_cast<double>(width) * std::sqrt(static_cast<double>(h * h - y * y)) / height;
  // The largest X of the row's parity within the limit.
  std::int64_t x = static_cast<std::int64_t>(estimate) + 2;
  if ((x + width) % 2 == 0) ++x;  // X = 2i + 1 - width is odd exactly when width is even
  while (x >= 0 && static_cast<Wide>(x) * x * h * h > limit) x -= 2;
  // Rows the centre line only grazes still show their middle pixels, so every shape reaches
  // all four sides of its box.
  if (x < 0) x = 1 - width % 2;
  // Solves -x = 2 * left + 1 - width; the matching parity makes the division exact, and the right
  // end mirrors the left.
  const int left = static_cast<int>((-x + width - 1) / 2);
  return {left, width - left};
}

// Radians, growing counter-clockwise on screen: dy is negated because y runs downwards.
double Angle(double dx, double dy) { return std::atan2(-dy, dx); }

struct Sweep {
  double start = 0;
  double length = 0;  // 0: the whole turn
  bool Contains(double angle) const {
    if (length == 0) return true;
    const double turn = 2 * std::numbers::pi;
    // Two added turns keep the fmod argument positive across the seam at pi. With start 3 and
    // length 1, angle -3 becomes about 0.28 and is inside.
    return std::fmod(angle - start + 2 * turn, turn) <= length;
  }
};

struct Centre {
  double x, y, rx, ry;
  explicit Centre(const Rect& box)
      : x((box.left + box.right) / 2.0),
        y((box.top + box.bottom) / 2.0),
        rx(box.width() / 2.0),
        ry(box.height() / 2.0) {}
  // Where the ray from the centre through (px, py) meets the ellipse.
  std::pair<double, double> OnEllipse(double px, double py) const {
    const double dx = px - x, dy = py - y;
    // The centre itself gives no direction and a flat box has no radius to divide by; both yield
    // the rightmost point.
    if ((dx == 0 && dy == 0) || rx <= 0 || ry <= 0) return {x + rx, y};
    const double scale = 1 / std::sqrt(dx * dx / (rx * rx) + dy * dy / (ry * ry));
    return {x + scale * dx, y + scale * dy};
  }
  Sweep SweepOf(Point start, Point end) const {
    const double from = Angle(start.x - x, start.y - y);
    const double to = Angle(end.x - x, end.y - y);
    const double turn = 2 * std::numbers::pi;
    // Counter-clockwise from start to end; equal angles give 0, which Sweep reads as the whole
    // turn.
    return {from, std::fmod(to - from + 2 * turn, turn)};
  }
};

template <class Keep>
Region Select(const Region& shape, Keep keep) {
  SpanRows rows;
  for (const Rect& rect : shape.rects()) {
    for (int y = rect.top; y < rect.bottom; ++y) {
      int run = rect.left;
      // The extra step at rect.right closes the last run. If only pixel 2 of [0, 5) is rejected,
      // the runs are [0, 2) and [3, 5).
      for (int x = rect.left; x <= rect.right; ++x) {
        if (x < rect.right && keep(x + 0.5, y + 0.5)) continue;
        if (x > run) rows.Add(y, run, x);
        run = x + 1;
      }
    }
  }
  return rows.ToRegion();
}

}  // namespace

// Runs may overlap and come in any order, as ToRegion sorts and merges them; empty ones are
// dropped.
void SpanRows::Add(int y, int left, int right) {
  if (right > left) rows_[y].emplace_back(left, right);
}

void SpanRows::AddRegion(const Region& region) {
  for (const Rect& rect : region.rects()) {
    for (int y = rect.top; y < rect.bottom; ++y) Add(y, rect.left, rect.right);
  }
}

Region SpanRows::ToRegion() const {
  std::vector<Rect> rects;
  std::vector<std::pair<int, int>> band;  // the merged runs of the band being built
  int band_top = 0;
  int band_bottom = 0;
  const auto flush = [&] {
    for (const auto& [left, right] : band) rects.push_back({left, band_top, right, band_bottom});
    band.clear();
  };
  std::vector<std::pair<int, int>> runs;
  for (const auto& [y, row] : rows_) {
    runs = row;
    std::sort(runs.begin(), runs.end());
    std::size_t kept = 0;
    for (const auto& run : runs) {
      // `<=` also joins runs that merely touch: [0, 3) and [3, 5) become [0, 5).
      if (kept > 0 && run.first <= runs[kept - 1].second) {
        runs[kept - 1].second = std::max(runs[kept - 1].second, run.second);
      } else {
        runs[kept++] = run;
      }
    }
    runs.resize(kept);
    // A row lengthens the band only if it follows directly with the same runs; a skipped row or a
    // change starts a new one.
    if (!band.empty() && y == band_bottom && runs == band) {
      ++band_bottom;
      continue;
    }
    flush();
    band = runs;
    band_top = y;
    band_bottom = y + 1;
  }
  flush();
  return Region::FromRects(rects);
}

Region PolygonRegion(std::span<const Point> points, FillRule rule) {
  const int count = static_cast<int>(points.size());
  return PolyPolygonRegion(points, std::span<const int>(&count, 1), rule);
}

Region PolyPolygonRegion(std::span<const Point> points, std::span<const int> counts,
                         FillRule rule) {
  std::vector<Edge> edges;
  std::size_t first = 0;
  for (int count : counts) {
    // A bad count ends the list, but outlines before it are still filled.
    if (count <= 0 || first + static_cast<std::size_t>(count) > points.size()) break;
    for (int i = 0; i < count; ++i) {
      const Point from = points[first + static_cast<std::size_t>(i)];
      // The modulo joins the last point back to the first.
      const Point to = points[first + static_cast<std::size_t>((i + 1) % count)];
      if (from.y != to.y) edges.push_back({from, to});
    }
    first += static_cast<std::size_t>(count);
  }
  // All outlines are scanned together, so under Alternate one lying inside another cuts a hole.
  return ScanEdges(edges, rule);
}

Region EllipseRegion(const Rect& box) {
  if (box.empty()) return {};
  SpanRows rows;
  for (int row = 0; row < box.height(); ++row) {
    const auto [left, right] = EllipseRow(box.width(), box.height(), row);
    rows.Add(box.top + row, box.left + left, box.left + right);
  }
  return rows.ToRegion();
}

Region RoundRectRegion(const Rect& box, int corner_width, int corner_height) {
  if (box.empty()) return {};
  corner_width = std::clamp(corner_width, 0, box.width());
  corner_height = std::clamp(corner_height, 0, box.height());
  if (corner_width < 2 || corner_height < 2) return Region(box);
  SpanRows rows;
  for (int row = 0; row < box.height(); ++row) {
    // Counting from the nearer of top and bottom mirrors the corners.
    const int from_edge = std::min(row, box.height() - 1 - row);
    int inset = 0;
    // Corner rows borrow the left end of a corner-sized ellipse: 4 x 4 corners inset the outermost
    // row by 1 and the next by 0.
    if (from_edge < corner_height / 2)
      inset = EllipseRow(corner_width, corner_height, from_edge).first;
    rows.Add(box.top + row, box.left + inset, box.right - inset);
  }
  return rows.ToRegion();
}

// Keeps in `inner` the pixels whose neighbours up to `width` left and right and `height` up and
// down all lie in the shape, and returns the rest. A 10 x 10 square with width 2 and height 1 has
// a 6 x 8 inner part. Each distance is tested, so narrow gaps count too.
Region FrameOf(const Region& shape, int width, int height) {
  Region inner = shape;
  for (int k = 1; k <= width && !inner.empty(); ++k) {
    inner = inner.Intersect(shape.Offset(k, 0)).Intersect(shape.Offset(-k, 0));
  }
  for (int k = 1; k <= height && !inner.empty(); ++k) {
    inner = inner.Intersect(shape.Offset(0, k)).Intersect(shape.Offset(0, -k));
  }
  return shape.Subtract(inner);
}

Region BorderOf(const Region& shape) { return FrameOf(shape, 1, 1); }

Point PointOnEllipse(const Rect& box, Point through) {
  const Centre centre(box);
  const auto [x, y] = centre.OnEllipse(through.x, through.y);
  const int px = static_cast<int>(std::floor(x));
  const int py = static_cast<int>(std::floor(y));
  // Must precede the clamps, whose upper bound would fall below the lower one.
  if (box.empty()) return {box.left, box.top};
  // The ellipse's right and bottom extremes fall on box.right and box.bottom, one pixel outside.
  return {std::clamp(px, box.left, box.right - 1), std::clamp(py, box.top, box.bottom - 1)};
}

Region SectorOf(const Region& shape, const Rect& box, Point start, Point end) {
  const Centre centre(box);
  const Sweep sweep = centre.SweepOf(start, end);
  if (sweep.length == 0) return shape;
  return Select(
      shape, [&](double x, double y) { return sweep.Contains(Angle(x - centre.x, y - centre.y)); });
}

Region ChordOf(const Region& shape, const Rect& box, Point start, Point end) {
  const Centre centre(box);
  const Sweep sweep = centre.SweepOf(start, end);
  if (sweep.length == 0) return shape;
  const auto [x1, y1] = centre.OnEllipse(start.x, start.y);
  const auto [x2, y2] = centre.OnEllipse(end.x, end.y);
  // The arc's midpoint tells which side of the chord to keep, which also works for arcs longer
  // than half a turn.
  const double middle = sweep.start + sweep.length / 2;
  const auto [mx, my] = centre.OnEllipse(centre.x + std::cos(middle), centre.y - std::sin(middle));
  // Copied into the lambda: clang 14 cannot capture structured bindings.
  const auto side = [x1 = x1, y1 = y1, x2 = x2, y2 = y2](double x, double y) {
    // A cross product: its sign gives the side of the line through both end points, and 0 means on
    // it.
    return (x2 - x1) * (y - y1) - (y2 - y1) * (x - x1);
  };
  const bool arc_positive = side(mx, my) >= 0;
  return Select(shape, [&](double x, double y) {
    const double s = side(x, y);
    return s == 0 || (s > 0) == arc_positive;
  });
}

}  // namespace orv::gfx
