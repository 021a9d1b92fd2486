// The colour space of photo CD images: luma Y and two chroma channels C1 (blue difference) and
// C2 (red difference), 8 bits each, with the format's public scale factors and offsets.
#pragma once

#include <cstdint>

namespace orv::photocd {

struct Rgb {
  std::uint8_t r, g, b;
};
struct Ycc {
  std::uint8_t y, c1, c2;
};

Rgb YccToRgb(Ycc ycc);
Ycc RgbToYcc(Rgb rgb);
// The grey level of a luma value (the luma scaled to 0..255).
std::uint8_t LumaToGrey(std::uint8_t y);

}  // namespace orv::photocd
