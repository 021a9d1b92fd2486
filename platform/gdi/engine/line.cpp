/*
 * Walks lines pixel by pixel, gathers what a pen covers as row spans, and mixes colours or pattern
 * cells into a surface. TraceLines sends the pixels of each segment from LinePixels either through
 * one LineDashes, which sorts them into drawn and gap spans, or to a round tip stamped at each of
 * them. It touches no surface. Painting is a separate step: MixColor and MixPattern clip a region
 * to the surface, turn the binary mode into a ternary one and apply it row by row.
 */
#include "platform/gdi/engine/line.h"

#include <algorithm>
#include <cstdlib>

#include "platform/gdi/engine/raster_ops.h"

namespace orv::gfx {

namespace {

// Runs of on and off pixels, starting with on, as the display drivers of the time styled thin
// lines.
std::span<const int> DashRuns(LineStyle style) {
  // Each table has an even number of runs, so a period ends with a gap and Next can tell on from
  // off by the run's index.
  static constexpr int kDash[] = {18, 6};
  static constexpr int kDot[] = {3, 3};
  static constexpr int kDashDot[] = {9, 6, 3, 6};
  static constexpr int kDashDotDot[] = {9, 3, 3, 3, 3, 3};
  switch (style) {
    case LineStyle::Solid:
      return {};
    case LineStyle::Dash:
      return kDash;
    case LineStyle::Dot:
      return kDot;
    case LineStyle::DashDot:
      return kDashDot;
    case LineStyle::DashDotDot:
      return kDashDotDot;
  }
  return {};
}

int Sign(int v) { return (v > 0) - (v < 0); }

// ceil(n / d) for d > 0.
std::int64_t CeilDiv(std::int64_t n, std::int64_t d) { return n > 0 ? (n + d - 1) / d : n / d; }

}  // namespace

std::vector<Point> LinePixels(Point from, Point to) {
  const int dx = to.x - from.x;
  const int dy = to.y - from.y;
  // Equal end points give no steps, so the division by 2 * run below is not reached with a zero
  // run.
  const int steps = std::max(std::abs(dx), std::abs(dy));
  std::vector<Point> pixels;
  pixels.reserve(static_cast<std::size_t>(steps));
  const bool x_major = std::abs(dx) >= std::abs(dy);
  const auto major = [x_major](Point p) { return x_major ? p.x : p.y; };
  const auto minor = [x_major](Point p) { return x_major ? p.y : p.x; };
  const int major_sign = Sign(x_major ? dx : dy);
  // Measured from the end with the smaller major coordinate, with halves rounded down, so a line
  // covers the same pixels whichever end it is drawn from.
  const Point base = major_sign >= 0 ? from : to;
  // 64 bits, because 2 * t * rise can exceed an int on long lines.
  const std::int64_t rise = minor(major_sign >= 0 ? to : from) - minor(base);
  const std::int64_t run = steps;
  for (int i = 0; i < steps; ++i) {
    const int at = major(from) + major_sign * i;
    const std::int64_t t = at - major(base);
    // From (0, 0) to (4, 2) the exact heights 0, 0.5, 1, 1.5 become 0, 0, 1, 1. At t = 2 this is
    // CeilDiv(8 - 4, 8) = 1, at t = 1 CeilDiv(0, 8) = 0.
    const int offset = static_cast<int>(CeilDiv(2 * t * rise - run, 2 * run));
    const int across = minor(base) + offset;
    pixels.push_back(x_major ? Point{at, across} : Point{across, at});
  }
  return pixels;
}

bool LineDashes::Next() {
  const std::span<const int> runs = DashRuns(style_);
  if (runs.empty()) return true;
  int period = 0;
  for (int run : runs) period += run;
  int at = position_ % period;
  position_ = (position_ + 1) % period;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    // In DashDot, position 16 passes the runs of 9 and 6 and leaves 1, which is inside the third
    // run (index 2), so the pixel is on.
    if (at < runs[i]) return i % 2 == 0;
    at -= runs[i];
  }
  return true;
}

Region PenTip(Point p, int width) {
  // Width 5 spans p - 2 to p + 2; width 4 spans p - 2 to p + 1.
  const int half = width / 2;
  return EllipseRegion(Rect::FromSize(p.x - half, p.y - half, width, width));
}

void TraceLines(std::span<const Point> points, bool closed, int width, LineStyle style,
                PenPixels& out) {
  if (points.empty()) return;
  const std::size_t segments = closed ? points.size() : points.size() - 1;
  if (width <= 1) {
    // One object for all segments, so the dashes do not restart at each corner.
    LineDashes dashes(style);
    for (std::size_t i = 0; i < segments; ++i) {
      for (const Point& p : LinePixels(points[i], points[(i + 1) % points.size()])) {
        (dashes.Next() ? out.on : out.gaps).Add(p.y, p.x, p.x + 1);
      }
    }
    return;
  }
  // One tip, stamped at every pixel of the centre line.
  const Region tip = PenTip({0, 0}, width);
  const auto stamp = [&](Point p) {
    for (const Rect& r : tip.rects()) {
      for (int y = r.top; y < r.bottom; ++y) out.on.Add(p.y + y, p.x + r.left, p.x + r.right);
    }
  };
  for (std::size_t i = 0; i < segments; ++i) {
    for (const Point& p : LinePixels(points[i], points[(i + 1) % points.size()])) stamp(p);
  }
  // LinePixels leaves out each segment's end, so an open line still lacks its last point here. For
  // a single point this is the only stamp.
  stamp(closed ? points.front() : points.back());
}

Pixel ApplyRop2(int mode, Pixel pen, Pixel dest, Pixel bits) {
  // The source operand can be 0 because Rop2ToRop3 sets the same result bits for both source
  // values. The mask drops bits the pixel format does not use, which an inverting operation would
  // set.
  return EvaluateRop(Rop2ToRop3(mode), pen, 0, dest) & bits;
}

void MixColor(Surface& surface, const Region& area, Pixel color, int mode) {
  if (!IsRop2(mode)) return;
  // The row pointers below are not checked again, so the clipping must come first.
  const Region clipped = area.Intersect(surface.bounds());
  const Pixel bits = FormatBits(surface.format());
  const std::uint8_t rop = Rop2ToRop3(mode);
  std::vector<Pixel> pen;
  for (const Rect& rect : clipped.rects()) {
    pen.assign(static_cast<std::size_t>(rect.width()), color & bits);
    for (int y = rect.top; y < rect.bottom; ++y) {
      ApplyRopRow(rop, surface.row(y) + rect.left, nullptr, pen.data(), rect.width(), bits);
    }
  }
}

void MixPattern(Surface& surface, const Region& area, const PatternTile& tile, Point origin,
                int mode, bool skip_gaps) {
  if (!IsRop2(mode)) return;
  const Region clipped = area.Intersect(surface.bounds());
  const Pixel bits = FormatBits(surface.format());
  const std::uint8_t rop = Rop2ToRop3(mode);
  const bool gaps = skip_gaps && tile.has_gaps();
  std::vector<Pixel> cells;
  for (const Rect& rect : clipped.rects()) {
    cells.resize(static_cast<std::size_t>(rect.width()));
    for (int y = rect.top; y < rect.bottom; ++y) {
      tile.FillRow(origin, rect.left, y, rect.width(), cells.data());
      Pixel* row = surface.row(y) + rect.left;
      // Without gaps a whole row is mixed at once; with them each pixel is tested, since a gap
      // must keep what the surface holds.
      if (!gaps) {
        ApplyRopRow(rop, row, nullptr, cells.data(), rect.width(), bits);
        continue;
      }
      for (int i = 0; i < rect.width(); ++i) {
        if (!tile.IsGap(origin, rect.left + i, y))
          row[i] = EvaluateRop(rop, cells[static_cast<std::size_t>(i)], 0, row[i]) & bits;
      }
    }
  }
}

}  // namespace orv::gfx
