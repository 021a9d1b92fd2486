// The round buttons (CActorSingleButton): a key in a round bezel, joined to the element on its
// left by a stem. All styles share one outline, so that SETSTYLE can change faces in place.
#include <stdexcept>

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
  // Per style, the highlight face, then the normal one.
  static constexpr int kFaces[][3] = {
      {20, 207, 208}, {19, 209, 210}, {17, 235, 236}, {16, 237, 238}, {21, 255, 257}};
  for (const auto& [style, highlight, normal] : kFaces) {
    if (id == highlight || id == normal) return DrawRound(style, id == highlight);
  }
  throw std::logic_error("not a round button bitmap");
}

}  // namespace orv::art::actor
