// Scan conversion: the pixel sets of filled shapes, as regions. A pixel belongs to a shape when
// its centre (x + 0.5, y + 0.5) lies inside, so shapes on integer boxes cover their boxes' pixels
// without the right and bottom edges, and ellipses come out symmetric.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <utility>
#include <vector>

#include "platform/gdi/engine/geometry.h"
#include "platform/gdi/engine/region.h"

namespace orv::gfx {

// In the order of the poly fill mode values.
enum class FillRule : std::uint8_t {
  Alternate = 1,  // inside where a ray crosses the outline an odd number of times
  Winding = 2,    // inside where the outline winds around the point at all
};

// Pixels gathered as runs on rows, in any order and overlapping, then made a region.
class ORV_API SpanRows {
public:
  // Pixels left .. right-1 of row y.
  void Add(int y, int left, int right);
  void AddRegion(const Region& region);
  bool empty() const { return rows_.empty(); }
  Region ToRegion() const;

private:
  std::map<int, std::vector<std::pair<int, int>>> rows_;
};

// Polygons: `counts` splits `points` into closed outlines (the last point joins the first).
// Counts that run past the points end the list.
ORV_API Region PolygonRegion(std::span<const Point> points, FillRule rule);
ORV_API Region PolyPolygonRegion(std::span<const Point> points, std::span<const int> counts,
                                 FillRule rule);

// The ellipse that `box` bounds; each row's run is centred in the box.
ORV_API Region EllipseRegion(const Rect& box);
// A rectangle whose corners are quarters of a corner_width x corner_height ellipse.
ORV_API Region RoundRectRegion(const Rect& box, int corner_width, int corner_height);

// The pixels of `shape` that touch (left, right, above, below) a pixel outside it: the one-pixel
// outline that a thin pen draws around a filled shape.
ORV_API Region BorderOf(const Region& shape);
// The pixels of `shape` within `width` columns or `height` rows of its outside.
ORV_API Region FrameOf(const Region& shape, int width, int height);

// Arcs run counter-clockwise, as seen on the screen, from the ray out of the box's centre through
// `start` to the ray through `end`; equal rays make the whole ellipse.
// Where a ray meets the ellipse of `box`, rounded to a pixel.
ORV_API Point PointOnEllipse(const Rect& box, Point through);
// The pixels of `shape` (an ellipse or its outline) whose centres lie in the sweep.
ORV_API Region SectorOf(const Region& shape, const Rect& box, Point start, Point end);
// The pixels of `shape` on the arc's side of the line between the arc's end points.
ORV_API Region ChordOf(const Region& shape, const Rect& box, Point start, Point end);

}  // namespace orv::gfx
