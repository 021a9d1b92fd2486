// The mode symbols of the picture and sound level elements, shared by the keys on their faces
// and by the symbol bitmaps shown under the bar.
#pragma once

#include <optional>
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

// A symbol as parts: plain ones, drawn as the symbols of keys are, and ones in a colour of
// their own.
struct ModeSymbol {
  struct Part {
    Shape shape;
    std::optional<Rgb> colour;  // none for a plain part
  };
  std::vector<Part> parts;
};
ModeSymbol DrawModeSymbol(Mode mode, const Box& box, double weight);

// The modes of buttons 2 to 7.
inline constexpr Mode kPictureModes[6] = {Mode::kSaturation, Mode::kVolume, Mode::kFocus,
                                          Mode::kIntensity,  Mode::kHue,    Mode::kDefaults};
inline constexpr Mode kSoundModes[6] = {Mode::kBass,   Mode::kVolume,  Mode::kStereo,
                                        Mode::kTreble, Mode::kBalance, Mode::kDefaults};

}  // namespace orv::art::actor
