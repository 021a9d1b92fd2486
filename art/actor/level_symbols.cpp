#include "art/actor/level_symbols.h"

#include "art/toolkit/symbols.h"

namespace orv::art::actor {

ModeSymbol DrawModeSymbol(Mode mode, const Box& box, double weight, Rgb plain) {
  using namespace symbol;
  ModeSymbol result;
  auto add = [&](Shape shape, Rgb colour) { result.parts.push_back({std::move(shape), colour}); };
  switch (mode) {
    case Mode::kSaturation: {
      // A drop, full colour at the bottom.
      const Shape drop = Drop(box);
      const Box b = drop.Bounds();
      add(drop, plain);
      add(drop & Rectangle(b.left, b.top + b.height() * 0.55, b.right, b.bottom), {230, 60, 90});
      break;
    }
    case Mode::kVolume:
      add(Speaker(box) | SpeakerWaves(box, weight, 2), plain);
      break;
    case Mode::kFocus:
      add(Target(box, weight), plain);
      break;
    case Mode::kIntensity:
      add(Sun(box, weight), plain);
      break;
    case Mode::kHue: {
      const Rgb colours[6] = {{255, 40, 40}, {255, 220, 0}, {40, 210, 60},
                              {0, 220, 230}, {40, 80, 255}, {220, 40, 220}};
      for (int i = 0; i < 6; ++i) add(Wedge(box, -90 + i * 60, -30 + i * 60), colours[i]);
      break;
    }
    case Mode::kDefaults:
      add(Reset(box, weight), plain);
      break;
    case Mode::kBass:
      add(BassClef(box, weight), plain);
      break;
    case Mode::kStereo:
      add(symbol::Stereo(box, weight), plain);
      break;
    case Mode::kTreble:
      add(TrebleClef(box, weight), plain);
      break;
    case Mode::kBalance:
      add(symbol::Balance(box, weight), plain);
      break;
  }
  return result;
}

}  // namespace orv::art::actor
