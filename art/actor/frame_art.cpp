// The framed display (CActorMFFrame): a metal bezel round a pale screen. The screen is the
// rectangle GETRECT hands to the video modules (small frame +7/+6/-10/-6, large frame
// +10/+9/-14/-9); texts are drawn on it in navy.
#include <stdexcept>

#include "art/actor/faces.h"
#include "art/actor/look.h"
#include "art/toolkit/paint.h"

namespace orv::art::actor {
namespace {

Canvas DrawFrame(bool large, bool highlight) {
  const int width = large ? 184 : 125, height = large ? 137 : 101;
  const Box screen = large ? Box{10, 9, 170, 128} : Box{7, 6, 115, 95};
  Canvas canvas = NewFace(width, height);
  Slab(canvas, RoundRect({0, 0, static_cast<double>(width), static_cast<double>(height)}, 10),
       highlight);
  PaleScreen(canvas, RoundRect(screen, 3), highlight);
  // Grip grooves in the wider right-hand bezel.
  const double left = screen.right + 3, right = width - 4, middle = height / 2.0;
  for (int i = -1; i <= 1; ++i) {
    const double y = middle + i * 6;
    Fill(canvas, Rectangle(left, y - 1, right, y), colour::kBevelShade, 0.8);
    Fill(canvas, Rectangle(left, y, right, y + 1), colour::kBevelLight, 0.5);
  }
  return canvas;
}

}  // namespace

Canvas DrawFramedDisplay(int id) {
  switch (id) {
    case 133:
      return DrawFrame(false, true);
    case 134:
      return DrawFrame(false, false);
    case 135:
      return DrawFrame(true, true);
    case 136:
      return DrawFrame(true, false);
  }
  throw std::logic_error("not a framed display bitmap");
}

}  // namespace orv::art::actor
