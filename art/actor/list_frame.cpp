#include "art/actor/list_frame.h"

#include <algorithm>

#include "art/toolkit/symbols.h"

namespace orv::art::actor {
namespace {

void DrawArrow(Canvas& canvas, const std::vector<Point>& triangle, symbol::Direction towards,
               Key state) {
  Button(canvas, RoundedPolygon(triangle, 3), state);
  // The apex is the point that differs from the other two in y.
  double top = triangle[0].y, bottom = triangle[0].y, left = triangle[0].x, right = triangle[0].x;
  for (const Point& p : triangle) {
    top = std::min(top, p.y), bottom = std::max(bottom, p.y);
    left = std::min(left, p.x), right = std::max(right, p.x);
  }
  const double cx = (left + right) / 2, h = bottom - top;
  const bool up = towards == symbol::Direction::kUp;
  const double cy = up ? top + h * 0.62 : bottom - h * 0.62;
  const Box box{cx - h * 0.75, cy - h * 0.24, cx + h * 0.75, cy + h * 0.24};
  Glyph(canvas, symbol::Arrowhead(box, towards), state);
}

}  // namespace

void DrawListFrame(Canvas& canvas, const ListFrame& frame, bool highlight, Arrow lit) {
  Slab(canvas, RoundRect(frame.band, 8), highlight);
  Well(canvas, RoundRect(frame.well, 5), highlight);
  const Key normal = KeyFor(highlight);
  DrawArrow(canvas, frame.up, symbol::Direction::kUp, lit == Arrow::kUp ? Key::kLit : normal);
  DrawArrow(canvas, frame.down, symbol::Direction::kDown, lit == Arrow::kDown ? Key::kLit : normal);
}

ListFrame TuneListFrame() {
  return {{{45, 33}, {142, 0}, {240, 33}},
          {{45, 198}, {240, 198}, {142, 231}},
          {0, 31, 277, 200},
          {40, 36, 244, 195}};
}

void DrawSideKey(Canvas& canvas, const Box& box, const Shape& glyph, Key state) {
  Button(canvas, RoundRect(box, 5), state);
  Glyph(canvas, glyph, state);
}

}  // namespace orv::art::actor
