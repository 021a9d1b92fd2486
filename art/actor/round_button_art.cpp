// The round buttons (CActorSingleButton): a key in a round bezel, joined to the element on its
// left by a stem. All styles share one outline, so that SETSTYLE can change faces in place.
#include "art/actor/faces.h"
#include "art/actor/look.h"
#include "art/toolkit/paint.h"
#include "art/toolkit/symbols.h"

namespace orv::art::actor {
namespace {

// Style 16 stop, 17 play, 19 on hook (lift to answer), 20 off hook (put down), 21 record.
Canvas DrawRound(int style, bool highlight) {
  Canvas canvas = NewFace(62, 55);
  Stem(canvas, 0, 20, 27.5, highlight);
  // The element hit-tests the ellipse (16, 5, 61, 51).
  RoundKey(canvas, {14, 3, 62, 53}, {16.5, 5.5, 59.5, 50.5}, highlight);
  const Key state = KeyFor(highlight);
  const Box glyph{28, 18, 48, 38};
  switch (style) {
    case 16:
      Glyph(canvas, symbol::Stop(glyph.Inset(1.5)), state);
      break;
    case 17:
      ColouredGlyph(canvas, symbol::Play(glyph.Moved(1.5, 0)), colour::kGreen, state);
      break;
    case 19:
      ColouredGlyph(canvas, symbol::Handset(glyph.Inset(-3, 2), 0), colour::kGreen, state);
      break;
    case 20:
      ColouredGlyph(canvas, symbol::Handset(glyph.Inset(-3, 2).Moved(0, 1), 135), colour::kRed,
                    state);
      break;
    case 21:
      ColouredGlyph(canvas, symbol::Record(glyph.Inset(1)), colour::kRed, state);
      break;
  }
  return canvas;
}

}  // namespace

Canvas DrawRoundButton(int id) {
  struct Face {
    int id;
    int style;
    bool highlight;
  };
  // Per style, the highlight face, then the normal one.
  // clang-format off
  static constexpr Face kFaces[] = {
      {207, 20, true}, {208, 20, false},
      {209, 19, true}, {210, 19, false},
      {235, 17, true}, {236, 17, false},
      {237, 16, true}, {238, 16, false},
      {255, 21, true}, {257, 21, false}};
  // clang-format on
  const Face& face = FaceOf(kFaces, id, "not a round button bitmap");
  return DrawRound(face.style, face.highlight);
}

}  // namespace orv::art::actor
