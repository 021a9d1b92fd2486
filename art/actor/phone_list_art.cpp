// The phone list (CActorPhoneList): the tune list's frame with three two-line rows, a delete key
// and a key for a new entry.
#include <stdexcept>

#include "art/actor/faces.h"
#include "art/actor/list_frame.h"
#include "art/toolkit/symbols.h"

namespace orv::art::actor {
namespace {

enum class Part { kNone, kUp, kDown, kDelete, kNew };

Canvas DrawFace(bool highlight, Part lit) {
  Canvas canvas = NewFace(277, 232);
  DrawListFrame(canvas, TuneListFrame(), highlight,
                lit == Part::kUp     ? Arrow::kUp
                : lit == Part::kDown ? Arrow::kDown
                                     : Arrow::kNone);
  // The current entry is the middle one of three rows 48 pixels apart.
  Stripe(canvas, {44, 88, 240, 138}, highlight);
  const Key normal = KeyFor(highlight);
  DrawSideKey(canvas, kDeleteKey, symbol::Cross(kDeleteKey.Inset(6, 18), 3),
              lit == Part::kDelete ? Key::kLit : normal);
  DrawSideKey(canvas, kRightKey, symbol::Plus(kRightKey.Inset(5, 16), 3.4),
              lit == Part::kNew ? Key::kLit : normal);
  return canvas;
}

}  // namespace

Canvas DrawPhoneList(int id) {
  struct Face {
    int id;
    bool highlight;
    Part lit;
  };
  static constexpr Face kFaces[] = {{211, true, Part::kNone},   {215, false, Part::kNone},
                                    {218, true, Part::kUp},     {212, true, Part::kDown},
                                    {280, true, Part::kDelete}, {281, true, Part::kNew}};
  for (const Face& face : kFaces) {
    if (face.id == id) return DrawFace(face.highlight, face.lit);
  }
  throw std::logic_error("not a phone list bitmap");
}

}  // namespace orv::art::actor
