// The mode symbols of the picture and sound level elements, shared by the keys on their faces
// and by the symbol bitmaps shown under the bar.
#pragma once

#include <vector>

#include "art/toolkit/colour.h"
#include "art/toolkit/shape.h"

namespace orv::art::actor {

enum class Mode {
  kSaturation,
  kVolume,
  kFocus,
  kIntensity,
  kHue,
  kDefaults,
  kBass,
  kStereo,
  kTreble,
  kBalance,
};

// A symbol as parts in their own colours; `plain` is the colour of the parts that have none.
struct ModeSymbol {
  struct Part {
    Shape shape;
    Rgb colour;
  };
  std::vector<Part> parts;
};
ModeSymbol DrawModeSymbol(Mode mode, const Box& box, double weight, Rgb plain);

// The modes of buttons 2 to 7.
inline constexpr Mode kPictureModes[6] = {Mode::kSaturation, Mode::kVolume, Mode::kFocus,
                                          Mode::kIntensity,  Mode::kHue,    Mode::kDefaults};
inline constexpr Mode kSoundModes[6] = {Mode::kBass,   Mode::kVolume,  Mode::kStereo,
                                        Mode::kTreble, Mode::kBalance, Mode::kDefaults};

}  // namespace orv::art::actor
