/*
 * Turns a level mode into a list of shapes fitted to a box, each with its own colour or none,
 * which the level element's key faces and the separate symbol bitmaps then paint in list order.
 */
#include "art/actor/level_symbols.h"

#include "art/toolkit/symbols.h"

namespace orv::art::actor {

ModeSymbol DrawModeSymbol(Mode mode, const Box& box, double weight) {
  using namespace symbol;
  ModeSymbol result;
  // No colour leaves the choice to the painter: the key's state on a face, the glyph colour in a
  // symbol bitmap.
  auto plain = [&](Shape shape) { result.parts.push_back({std::move(shape), std::nullopt}); };
  auto coloured = [&](Shape shape, Rgb colour) {
    result.parts.push_back({std::move(shape), colour});
  };
  switch (mode) {
    case Mode::kSaturation: {
      // A drop, full colour at the bottom.
      const Shape drop = Drop(box);
      const Box b = drop.Bounds();
      plain(drop);
      // Must follow the whole drop, or the drop would paint over it. On bounds 20 high the tint
      // starts 11 below the top.
      coloured(drop & Rectangle(b.left, b.top + b.height() * 0.55, b.right, b.bottom),
               {230, 60, 90});
      break;
    }
    case Mode::kVolume:
      plain(Speaker(box) | SpeakerWaves(box, weight, 2));
      break;
    case Mode::kFocus:
      plain(Target(box, weight));
      break;
    case Mode::kIntensity:
      plain(Sun(box, weight));
      break;
    case Mode::kHue: {
      const Rgb colours[6] = {{255, 40, 40}, {255, 220, 0}, {40, 210, 60},
                              {0, 220, 230}, {40, 80, 255}, {220, 40, 220}};
      // Six 60-degree wedges, from -90 to -30 up to 210 to 270, close the circle without overlap.
      for (int i = 0; i < 6; ++i) coloured(Wedge(box, -90 + i * 60, -30 + i * 60), colours[i]);
      break;
    }
    case Mode::kDefaults:
      plain(Reset(box, weight));
      break;
    case Mode::kBass:
      plain(BassClef(box, weight));
      break;
    case Mode::kStereo:
      plain(symbol::Stereo(box, weight));
      break;
    case Mode::kTreble:
      plain(TrebleClef(box, weight));
      break;
    case Mode::kBalance:
      plain(symbol::Balance(box, weight));
      break;
  }
  return result;
}

}  // namespace orv::art::actor
