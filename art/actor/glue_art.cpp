// The glue element (CActorGlue): a short piece of the bar that joins elements.
#include <stdexcept>

#include "art/actor/faces.h"
#include "art/actor/look.h"

namespace orv::art::actor {

Canvas DrawGlue(int id) {
  if (id != 358) throw std::logic_error("not the glue bitmap");
  Canvas canvas = NewFace(8, 14);
  Stem(canvas, 0, 8, 7, false);
  return canvas;
}

}  // namespace orv::art::actor
