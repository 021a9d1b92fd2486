// Points and rectangles of the drawing engine: integer, right and bottom exclusive, as Windows
// rectangles are.
#pragma once

#include <algorithm>

namespace orv::gfx {

struct Point {
  int x = 0;
  int y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  static Rect FromSize(int x, int y, int width, int height) { return {x, y, x + width, y + height}; }
  int width() const { return right - left; }
  int height() const { return bottom - top; }
  bool empty() const { return right <= left || bottom <= top; }
  bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
  // Compares edges alone, so an empty rectangle counts as contained only when its edges lie within
  // these.
  bool Contains(const Rect& other) const {
    return other.left >= left && other.right <= right && other.top >= top && other.bottom <= bottom;
  }
  Rect Intersect(const Rect& other) const {
    Rect result{std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
                std::min(bottom, other.bottom)};
    // Any empty result becomes the zero rectangle, so two empty intersections compare equal. {0,
    // 0, 4, 4} and {4, 0, 8, 4} share only the edge x = 4: left and right both come out 4, and the
    // result is {0, 0, 0, 0}.
    return result.empty() ? Rect{} : result;
  }
  // The smallest rectangle holding both; an empty one adds nothing.
  Rect Union(const Rect& other) const {
    // Without these two tests an empty rectangle at the origin would stretch {5, 5, 9, 9} to {0,
    // 0, 9, 9}.
    if (empty()) return other;
    if (other.empty()) return *this;
    return {std::min(left, other.left), std::min(top, other.top), std::max(right, other.right),
            std::max(bottom, other.bottom)};
  }
  bool Intersects(const Rect& other) const { return !Intersect(other).empty(); }
  Rect Offset(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace orv::gfx
