// The five-part transport button (CActorMultiButton): an oval pad with four triangular keys
// round a centre key — next above, previous below, fast backward left, fast forward right and
// pause in the middle — and the two flash pictures the centre blinks with.
#include <stdexcept>

#include "art/actor/faces.h"
#include "art/actor/look.h"
#include "art/toolkit/paint.h"
#include "art/toolkit/symbols.h"

namespace orv::art::actor {
namespace {

using symbol::Direction;

// The four triangles as the element hit-tests them, parts 1 to 4.
const std::vector<Point> kTriangles[4] = {{{80, 4}, {116, 49}, {44, 49}},
                                          {{39, 55}, {39, 134}, {9, 94}},
                                          {{116, 140}, {80, 185}, {44, 140}},
                                          {{121, 55}, {151, 94}, {121, 134}}};
constexpr Box kCentreKey{58, 72, 103, 117};
// The flash pictures' place: a bezel round the centre key.
constexpr Box kFlash{53, 68, 108, 123};

Shape PartGlyph(int part) {
  switch (part) {
    case 1:
      return symbol::Skip({67, 27, 93, 40}, Direction::kRight);
    case 2:
      return symbol::FastForward({17, 88, 35, 100}, Direction::kLeft);
    case 3:
      return symbol::Skip({67, 149, 93, 162}, Direction::kLeft);
    case 4:
      return symbol::FastForward({125, 88, 143, 100}, Direction::kRight);
  }
  return symbol::Pause(kCentreKey.Inset(15, 13));
}

// The centre key with its bezel, at `offset` (the flash pictures draw it at their own origin).
void DrawCentre(Canvas& canvas, double dx, double dy, Key state, bool glow) {
  const Shape bezel = Ellipse(kFlash.Moved(dx, dy));
  Fill(canvas, bezel, Vertical(kFlash.top + dy, {30, 34, 44}, kFlash.bottom + dy, {70, 78, 96}));
  Outline(canvas, bezel, 1, colour::kEdge);
  const Shape key = Ellipse(kCentreKey.Moved(dx, dy));
  Button(canvas, key, state);
  if (glow) Outline(canvas, key.Grown(-1), 2, colour::kLitGlow, 0.7);
  Glyph(canvas, PartGlyph(5).Moved(dx, dy), state);
}

Canvas DrawFace(bool highlight, int active) {
  Canvas canvas = NewFace(157, 190);
  Slab(canvas, Ellipse({0, 0, 157, 190}), highlight);
  // A groove ring under the keys.
  const Shape groove = EllipseRing({16, 18, 141, 172}, 2);
  Fill(canvas, groove, colour::kBevelShade, 0.35);
  for (int part = 1; part <= 4; ++part) {
    const Key state = active == part ? Key::kLit : KeyFor(highlight);
    Button(canvas, RoundedPolygon(kTriangles[part - 1], 4), state);
    Glyph(canvas, PartGlyph(part), state);
  }
  DrawCentre(canvas, 0, 0, active == 5 ? Key::kLit : KeyFor(highlight), false);
  return canvas;
}

Canvas DrawFlash(bool on) {
  Canvas canvas = NewFace(55, 55);
  DrawCentre(canvas, -kFlash.left, -kFlash.top, on ? Key::kLit : Key::kPressed, on);
  return canvas;
}

}  // namespace

Canvas DrawTransportButton(int id) {
  switch (id) {
    case 153:
      return DrawFace(true, 0);
    case 154:
      return DrawFace(false, 0);
    case 205:
      return DrawFlash(true);
    case 206:
      return DrawFlash(false);
  }
  if (id >= 200 && id <= 204) return DrawFace(true, id - 199);
  throw std::logic_error("not a five-part button bitmap");
}

}  // namespace orv::art::actor
