/*
 * Converts single pixels between RGB and YCC and luma to grey. Results are rounded and held to
 * 0..255 in one shared step, so a round trip can lose detail.
 */
#include "outside/photocd/ycc.h"

#include <algorithm>
#include <cmath>

namespace orv::photocd {

namespace {

constexpr double kLumaScale = 1.3584;
constexpr double kC1Scale = 2.2179;
constexpr double kC2Scale = 1.8215;
constexpr double kC1Zero = 156.0;
constexpr double kC2Zero = 137.0;

std::uint8_t Clamp(double value) { return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L)); }

}  // namespace

Rgb YccToRgb(Ycc ycc) {
  // For y = 100, c1 = 156, c2 = 137 both chroma terms are zero, and each channel is 135.84,
  // rounded to 136.
  const double luma = kLumaScale * ycc.y;
  const double blue = kC1Scale * (ycc.c1 - kC1Zero);
  const double red = kC2Scale * (ycc.c2 - kC2Zero);
  return {Clamp(luma + red), Clamp(luma - 0.194 * blue - 0.509 * red), Clamp(luma + blue)};
}

Ycc RgbToYcc(Rgb rgb) {
  const double luma = 0.299 * rgb.r + 0.587 * rgb.g + 0.114 * rgb.b;
  return {Clamp(luma / kLumaScale), Clamp((rgb.b - luma) / kC1Scale + kC1Zero),
          Clamp((rgb.r - luma) / kC2Scale + kC2Zero)};
}

std::uint8_t LumaToGrey(std::uint8_t y) { return Clamp(kLumaScale * y); }

}  // namespace orv::photocd
