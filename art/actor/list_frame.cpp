/*
 * Draws the list frame and its keys in layers: the band goes down first, then the well inside it,
 * then the two arrow keys over the band's edges, and last the stripe and the side keys. Each step
 * may paint over the ones before, so the order of calls matters. A lit part takes the lit state
 * whether or not the element is highlighted; the other keys follow the highlight.
 */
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
  // Puts the head 62% of the way from the apex to the base, where the triangle is wide enough for
  // it. The tune list's upper arrow spans y 0 to 33, so the centre is at 20.46 and the head runs
  // from 12.54 to 28.38.
  const double cy = up ? top + h * 0.62 : bottom - h * 0.62;
  const Box box{cx - h * 0.75, cy - h * 0.24, cx + h * 0.75, cy + h * 0.24};
  Glyph(canvas, symbol::Arrowhead(box, towards), state);
}

// The frame of the tune lists and the phone list, and their delete key.
const ListFrame kTuneListFrame = {{{45, 33}, {142, 0}, {240, 33}},
                                  {{45, 198}, {240, 198}, {142, 231}},
                                  {0, 31, 277, 200},
                                  {40, 36, 244, 195}};
constexpr Box kDeleteKey{10, 89, 35, 143};

}  // namespace

void DrawListFrame(Canvas& canvas, const ListFrame& frame, bool highlight, Arrow lit) {
  Slab(canvas, RoundRect(frame.band, 8), highlight);
  Well(canvas, RoundRect(frame.well, 5), highlight);
  const Key normal = KeyFor(highlight);
  DrawArrow(canvas, frame.up, symbol::Direction::kUp, lit == Arrow::kUp ? Key::kLit : normal);
  DrawArrow(canvas, frame.down, symbol::Direction::kDown, lit == Arrow::kDown ? Key::kLit : normal);
}

void DrawSideKey(Canvas& canvas, const Box& box, const Shape& glyph, Key state) {
  Button(canvas, RoundRect(box, 5), state);
  Glyph(canvas, glyph, state);
}

Canvas DrawTuneListFace(bool highlight, ListPart lit, const Box& current_row,
                        const Shape& right_glyph) {
  Canvas canvas = NewFace(277, 232);
  DrawListFrame(canvas, kTuneListFrame, highlight,
                lit == ListPart::kUp     ? Arrow::kUp
                : lit == ListPart::kDown ? Arrow::kDown
                                         : Arrow::kNone);
  Stripe(canvas, current_row, highlight);
  const Key normal = KeyFor(highlight);
  DrawSideKey(canvas, kDeleteKey, symbol::Cross(kDeleteKey.Inset(6, 18), 3),
              lit == ListPart::kDelete ? Key::kLit : normal);
  // With no symbol the key is left out altogether, so ListPart::kRight then lights nothing.
  if (!right_glyph.empty()) {
    DrawSideKey(canvas, kRightKey, right_glyph, lit == ListPart::kRight ? Key::kLit : normal);
  }
  return canvas;
}

}  // namespace orv::art::actor
