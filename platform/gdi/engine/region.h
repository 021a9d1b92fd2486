// A region: a set of pixels held as non-overlapping rectangles in bands (rectangles of one band
// share top and bottom, bands ordered top to bottom, rectangles in a band left to right, touching
// rectangles of a band merged), as window systems keep them.
#pragma once

#include <vector>

#include "platform/gdi/engine/geometry.h"
#include "platform/kernel/wintypes.h"

namespace orv::gfx {

class ORV_API Region {
public:
  Region() = default;
  explicit Region(const Rect& rect);
  // From any rectangles, which may overlap.
  static Region FromRects(const std::vector<Rect>& rects);

  bool empty() const { return rects_.empty(); }
  Rect bounds() const { return bounds_; }
  const std::vector<Rect>& rects() const { return rects_; }
  bool Contains(int x, int y) const;
  bool Intersects(const Rect& rect) const;
  // True when the region is exactly one rectangle (or empty).
  bool IsRect() const { return rects_.size() <= 1; }

  Region Union(const Region& other) const;
  Region Intersect(const Region& other) const;
  Region Subtract(const Region& other) const;
  Region Xor(const Region& other) const;
  Region Intersect(const Rect& rect) const { return Intersect(Region(rect)); }
  Region Subtract(const Rect& rect) const { return Subtract(Region(rect)); }
  Region Union(const Rect& rect) const { return Union(Region(rect)); }
  Region Offset(int dx, int dy) const;

  friend bool operator==(const Region&, const Region&) = default;

private:
  std::vector<Rect> rects_;
  Rect bounds_;
};

}  // namespace orv::gfx
