// The controller (CActorController): the round key at a panel's end that leaves it or moves on
// to the next panel.
#include <stdexcept>

#include "art/actor/faces.h"
#include "art/actor/look.h"
#include "art/toolkit/symbols.h"

namespace orv::art::actor {
namespace {

using symbol::Direction;

// Style 257: back to the panel before, at the left end of a panel. Style 256: on to the next
// panel, at the right end, joined to its left neighbour; its key lies inside the ellipse
// (10, 9, 70, 67) the element hit-tests, which reaches past the face.
Canvas DrawControllerFace(bool large, bool highlight) {
  Canvas canvas = NewFace(large ? 63 : 54, 54);
  if (large) {
    Stem(canvas, 0, 22, 27, highlight);
    RoundKey(canvas, {17.5, 10.5, 60.5, 53.5}, {19.5, 12.5, 58.5, 51.5}, highlight);
    Glyph(canvas, symbol::DoubleChevron({30, 23, 48, 41}, Direction::kRight, 3), KeyFor(highlight));
  } else {
    RoundKey(canvas, {3, 3, 51, 51}, {5.5, 5.5, 48.5, 48.5}, highlight);
    Glyph(canvas, symbol::DoubleChevron({17, 18, 37, 36}, Direction::kLeft, 3), KeyFor(highlight));
  }
  return canvas;
}

}  // namespace

Canvas DrawController(int id) {
  switch (id) {
    case 196:
      return DrawControllerFace(false, true);
    case 197:
      return DrawControllerFace(false, false);
    case 198:
      return DrawControllerFace(true, true);
    case 199:
      return DrawControllerFace(true, false);
  }
  throw std::logic_error("not a controller bitmap");
}

}  // namespace orv::art::actor
