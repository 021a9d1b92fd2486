// The slider (CActorSlider), the fader (CActorFader) with its knob, and the balance display of
// the sound level element: the sliding scale and the pictures that frame it.
#include <cmath>
#include <stdexcept>

#include "art/actor/faces.h"
#include "art/actor/look.h"
#include "art/toolkit/paint.h"
#include "art/toolkit/stroke_font.h"
#include "art/toolkit/symbols.h"

namespace orv::art::actor {
namespace {

Canvas DrawSliderFace(bool highlight) {
  Canvas canvas = NewFace(74, 173);
  Slab(canvas, RoundRect({0, 0, 74, 173}, 10), highlight);
  Trough(canvas, {23, 29, 59, 155}, {11, 18}, {63, 69}, {{41, 29}, {58, 154}, {25, 154}},
         highlight);
  const Box speaker{28, 5, 54, 25};
  Glyph(canvas, symbol::Speaker(speaker) | symbol::SpeakerWaves(speaker, 1.8, 2),
        KeyFor(highlight));
  return canvas;
}

// The knob rides the slot from y 14 (top of its travel) to the bar's foot at 152.
Canvas DrawFaderFace(bool highlight) {
  Canvas canvas = NewFace(74, 173);
  Slab(canvas, RoundRect({0, 0, 74, 173}, 10), highlight);
  Ticks(canvas, 15, 24, 19, 152, 15, highlight);
  Ticks(canvas, 61, 70, 19, 152, 15, highlight);
  // A plate under the knob's path, with the slot in it.
  const Shape plate = RoundRect({27, 10, 58, 161}, 4);
  Fill(canvas, plate,
       Vertical(10, colour::kBodyBottom, 161, Mix(colour::kBodyBottom, colour::kBodyTop, 0.45)));
  Engrave(canvas, plate, {2, colour::kBevelLight, colour::kBevelShade, 0.8});
  const Shape slot = RoundRect({40, 16, 46, 156}, 3);
  Fill(canvas, slot, Rgb{4, 6, 12});
  Engrave(canvas, slot, {1.5, {120, 130, 150}, {0, 0, 0}, 0.8});
  const TextStyle sign{9, 1.9, 1};
  Glyph(canvas, CentredLettering("+", {11, 10}, sign), KeyFor(highlight));
  Glyph(canvas, CentredLettering("-", {11, 162}, sign), KeyFor(highlight));
  return canvas;
}

Canvas DrawKnob() {
  Canvas canvas = NewFace(29, 10);
  const Shape knob = RoundRect({0, 0, 29, 10}, 3);
  Fill(canvas, knob, Vertical(0, {222, 228, 240}, 10, {112, 120, 138}));
  Emboss(canvas, knob, {1.5, {250, 252, 255}, {60, 66, 80}, 0.8});
  Outline(canvas, knob, 1, colour::kEdge);
  Fill(canvas, Rectangle(3, 4.5, 26, 5.5), colour::kLitBottom);
  return canvas;
}

// The scale behind the bar in balance display: the bar shows 162 of its rows from row twice
// the position, so the centre mark at row 243 stands in the middle of the bar when the balance
// is even and moves twice as fast as the position.
Canvas DrawScale() {
  Canvas canvas = NewFace(43, 507);
  const Shape all = Rectangle(0, 0, 43, 507);
  Fill(canvas, all, Vertical(0, {20, 44, 96}, 507, {10, 16, 40}));
  for (int k = -13; k <= 14; ++k) {
    const double y = 243.5 + k * 18;
    if (y < 2 || y > 505) continue;
    const bool major = k % 3 == 0;
    const double length = major ? 12 : 6;
    const Rgb mark = major ? colour::kIcePale : Rgb{120, 160, 220};
    Fill(canvas, Rectangle(0, y - 0.75, length, y + 0.75), mark);
    Fill(canvas, Rectangle(43 - length, y - 0.75, 43, y + 0.75), mark);
  }
  // The centre mark.
  Fill(canvas, Rectangle(0, 241, 43, 246), colour::kLitBottom);
  Fill(canvas, Rectangle(0, 242, 43, 244), colour::kLitTop);
  Fill(canvas, Polygon({{14, 236}, {29, 236}, {21.5, 241}}), colour::kLitTop);
  Fill(canvas, Polygon({{14, 251}, {29, 251}, {21.5, 246}}), colour::kLitTop);
  return canvas;
}

// The pictures that frame the bar in balance display cover the middle of the sound element's
// face, (36, 0) to (91, 177): they are that part of the face itself, with a trough sized for
// the balance bar (42, 8, 90, 170).
Canvas DrawBalanceFrame(bool highlight) {
  Canvas face = NewFace(120, 178);
  Slab(face, RoundRect({0, 0, 120, 178}, 10), highlight);
  Well(face, RoundRect({40, 6, 91, 172}, 3), highlight);
  Canvas canvas = NewFace(56, highlight ? 177 : 178);
  canvas.Draw(face, -36, 0);
  return canvas;
}

}  // namespace

Canvas DrawSlider(int id) {
  if (id != 151 && id != 152) throw std::logic_error("not a slider bitmap");
  return DrawSliderFace(id == 151);
}

Canvas DrawFader(int id) {
  switch (id) {
    case 370:
      return DrawFaderFace(false);
    case 371:
      return DrawFaderFace(true);
    case 372:
      return DrawKnob();
  }
  throw std::logic_error("not a fader bitmap");
}

Canvas DrawBalance(int id) {
  switch (id) {
    case 181:
      return DrawScale();
    case 316:
      return DrawBalanceFrame(false);
    case 317:
      return DrawBalanceFrame(true);
  }
  throw std::logic_error("not a balance display bitmap");
}

}  // namespace orv::art::actor
