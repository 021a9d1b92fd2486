// The picture and sound level elements (CActorSatPicture, CActorSatSound): a bar in a dark
// trough between two columns of three mode keys, the level bar fill, and the mode symbols shown
// at the foot of the bar.
#include <cmath>
#include <stdexcept>

#include "art/actor/faces.h"
#include "art/actor/level_symbols.h"
#include "art/actor/look.h"
#include "art/toolkit/paint.h"
#include "art/toolkit/symbols.h"

namespace orv::art::actor {
namespace {

// The mode keys 2 to 7 (left column top to bottom, then the right column), inside the regions
// the element hit-tests.
constexpr Box kModeKeys[6] = {{9, 9, 34, 60},   {9, 63, 34, 113},   {9, 116, 34, 167},
                              {93, 9, 117, 60}, {93, 63, 117, 113}, {93, 116, 117, 167}};
constexpr Box kBar{46, 33, 81, 163};

void DrawSymbolParts(Canvas& canvas, const ModeSymbol& symbol, Key state) {
  for (const ModeSymbol::Part& part : symbol.parts) {
    if (!part.colour) {
      Glyph(canvas, part.shape, state);
    } else {
      Fill(canvas, part.shape, state == Key::kLit ? Darker(*part.colour, 0.2) : *part.colour);
    }
  }
}

Canvas DrawFace(bool sound, bool highlight, int active) {
  Canvas canvas = NewFace(120, 178);
  Slab(canvas, RoundRect({0, 0, 120, 178}, 10), highlight);
  const Mode* modes = sound ? kSoundModes : kPictureModes;
  for (int i = 0; i < 6; ++i) {
    const Key state = active == i + 2 ? Key::kLit : KeyFor(highlight);
    Button(canvas, RoundRect(kModeKeys[i], 4), state);
    // The treble clef is tall; the others fit a square.
    const Box symbol_box = modes[i] == Mode::kTreble ? kModeKeys[i].Inset(4, 8)
                                                     : symbol::Fit(kModeKeys[i].Inset(3, 3), 1);
    DrawSymbolParts(canvas, DrawModeSymbol(modes[i], symbol_box, 1.6), state);
  }
  Trough(canvas, kBar, {37, 42}, {85, 90}, {{64, 34}, {82, 163}, {47, 163}}, highlight);
  // Which element this is, above the trough.
  const Box badge{53, 11, 75, 29};
  const Shape mark = sound ? symbol::Note(badge.Inset(2)) : symbol::Screen(badge.Inset(1), 2);
  Fill(canvas, mark, highlight ? colour::kIcePale : Rgb{150, 190, 235});
  return canvas;
}

// The fill that rises in the bar: the picture's top rows show at the level, so it changes only
// across, like a lit tube, with a bright line at its top.
Canvas DrawBar(bool highlight) {
  Canvas canvas = NewFace(38, 149);
  const Rgb core = highlight ? Rgb{120, 196, 255} : colour::kIce;
  const Rgb edge = highlight ? colour::kIceDeep : colour::kIceDark;
  for (int x = 0; x < canvas.width(); ++x) {
    const double t = std::abs((x + 0.5) - 17.5) / 17.5;
    const Rgb c = Mix(core, edge, std::pow(std::min(t, 1.0), 1.6));
    for (int y = 0; y < canvas.height(); ++y) {
      canvas.set(x, y, canvas.palette().Nearest(y < 2 ? Lighter(c, 0.6) : c));
    }
  }
  return canvas;
}

Canvas DrawSymbol(Mode mode, int height) {
  Canvas canvas = NewFace(25, height);
  const Box box = height > 25 ? Box{2, 2, 23, 38} : Box{2.5, 2.5, 22.5, 22.5};
  const ModeSymbol symbol = DrawModeSymbol(mode, box, 2);
  // One dark edge round all the parts, then the parts.
  Shape whole;
  for (const ModeSymbol::Part& part : symbol.parts) whole = whole | part.shape;
  Emblem(canvas, whole, colour::kGlyph);
  for (const ModeSymbol::Part& part : symbol.parts) {
    if (part.colour) Fill(canvas, part.shape, *part.colour);
  }
  return canvas;
}

}  // namespace

Canvas DrawLevelElement(int id) {
  if (id == 143) return DrawFace(false, true, 0);
  if (id == 150) return DrawFace(false, false, 0);
  if (id >= 144 && id <= 149) return DrawFace(false, true, id - 142);
  if (id == 239) return DrawFace(true, true, 0);
  if (id == 246) return DrawFace(true, false, 0);
  if (id >= 240 && id <= 245) return DrawFace(true, true, id - 238);
  throw std::logic_error("not a level element bitmap");
}

Canvas DrawLevelBar(int id) {
  if (id != 141 && id != 142) throw std::logic_error("not a level bar bitmap");
  return DrawBar(id == 141);
}

Canvas DrawLevelSymbol(int id) {
  switch (id) {
    case 224:
      return DrawSymbol(Mode::kBalance, 25);
    case 225:
      return DrawSymbol(Mode::kBass, 25);
    case 226:
      return DrawSymbol(Mode::kFocus, 25);
    case 227:
      return DrawSymbol(Mode::kSaturation, 25);
    case 228:
      return DrawSymbol(Mode::kIntensity, 25);
    case 229:
      return DrawSymbol(Mode::kDefaults, 25);
    case 231:
      return DrawSymbol(Mode::kHue, 25);
    case 232:
      return DrawSymbol(Mode::kStereo, 25);
    case 233:
      return DrawSymbol(Mode::kTreble, 40);
    case 234:
      return DrawSymbol(Mode::kVolume, 25);
  }
  throw std::logic_error("not a level symbol bitmap");
}

}  // namespace orv::art::actor
