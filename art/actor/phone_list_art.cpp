// The phone list (CActorPhoneList): the tune list's frame with three two-line rows, a delete key
// and a key for a new entry.
#include "art/actor/faces.h"
#include "art/actor/list_frame.h"
#include "art/toolkit/symbols.h"

namespace orv::art::actor {
namespace {

// The current entry is the middle one of three rows 48 pixels apart; the right-hand key adds
// an entry.
Canvas DrawFace(bool highlight, ListPart lit) {
  return DrawTuneListFace(highlight, lit, {44, 88, 240, 138},
                          symbol::Plus(kRightKey.Inset(5, 16), 3.4));
}

}  // namespace

Canvas DrawPhoneList(int id) {
  struct Face {
    int id;
    bool highlight;
    ListPart lit;
  };
  using enum ListPart;
  static constexpr Face kFaces[] = {{211, true, kNone}, {215, false, kNone},  {218, true, kUp},
                                    {212, true, kDown}, {280, true, kDelete}, {281, true, kRight}};
  const Face& face = FaceOf(kFaces, id, "not a phone list bitmap");
  return DrawFace(face.highlight, face.lit);
}

}  // namespace orv::art::actor
