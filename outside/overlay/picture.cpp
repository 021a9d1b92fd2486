/*
 * Draws the simulated television picture for a given frame number. MakePicture picks a channel's
 * pattern, an input's test pattern or snow, and then runs the hue, saturation and intensity pass
 * over the finished surface. The code here keeps no state between calls: movement comes from the
 * frame number alone, so the same arguments give the same picture.
 */
#include "outside/overlay/picture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace orv::outside {
namespace {

using gfx::Pixel;

// Scales each part of the colour by level / 255, with red in the low byte: level 230 with
// 0x0000FFFF gives (230, 230, 0).
Pixel Tinted(int level, DWORD colour) {
  return gfx::Rgb(level * static_cast<int>(colour & 0xFF) / 255, level * static_cast<int>((colour >> 8) & 0xFF) / 255,
                  level * static_cast<int>((colour >> 16) & 0xFF) / 255);
}

enum class Kind { Bars, Checks, Rings, Stripes, Grid, Gradient };

// An unknown or empty name falls back to the bars.
Kind KindOf(const std::string& pattern) {
  if (pattern == "checks") return Kind::Checks;
  if (pattern == "rings") return Kind::Rings;
  if (pattern == "stripes") return Kind::Stripes;
  if (pattern == "grid") return Kind::Grid;
  if (pattern == "gradient") return Kind::Gradient;
  return Kind::Bars;
}

// The brightness 0..255 of a pattern at (x, y).
int PatternLevel(Kind kind, int x, int y) {
  switch (kind) {
    case Kind::Checks: return ((x / 32) + (y / 32)) % 2 != 0 ? 230 : 40;
    case Kind::Rings: {
      // Rings of equal area: bands of the squared distance from the centre.
      const int dx = x - kPictureWidth / 2;
      const int dy = y - kPictureHeight / 2;
      // A band is 1024 units of squared distance, so the first edge lies at radius 32 and the
      // second at about 45.
      return ((dx * dx + dy * dy) / 1024) % 2 != 0 ? 220 : 60;
    }
    case Kind::Stripes: return (y / 24) % 2 != 0 ? 210 : 70;
    case Kind::Grid: return x % 32 < 3 || y % 32 < 3 ? 250 : 90;
    // Dividing by the width less one lets the last column reach exactly 255.
    case Kind::Gradient: return x * 255 / (kPictureWidth - 1);
    case Kind::Bars: break;
  }
  return 255 - (x * 8 / kPictureWidth) * 30;  // eight steps of brightness
}

std::uint32_t Hash(std::uint32_t value) {
  value ^= value >> 16;
  value *= 0x7FEB352Du;
  value ^= value >> 15;
  value *= 0x846CA68Bu;
  value ^= value >> 16;
  return value;
}

void Snow(gfx::Surface& picture, DWORD frame) {
  for (int y = 0; y < picture.height(); ++y) {
    Pixel* row = picture.row(y);
    for (int x = 0; x < picture.width(); ++x) {
      // The pixel's index is mixed with the frame, so neighbouring pixels differ and the noise
      // changes from frame to frame.
      const int level = static_cast<int>(Hash((frame * 131071u) ^ static_cast<std::uint32_t>(y * kPictureWidth + x)) & 0xFF);
      row[x] = gfx::Rgb(level, level, level);
    }
  }
}

void Pattern(gfx::Surface& picture, const std::string& pattern, DWORD colour, DWORD frame) {
  // The pattern scrolls to the left by two pixels a frame, and an inverted bar sweeps down it
  // once in four seconds.
  const int bar = static_cast<int>(frame % 100) * kPictureHeight / 100;
  const int scroll = static_cast<int>(frame * 2 % kPictureWidth);
  const Kind kind = KindOf(pattern);
  for (int y = 0; y < picture.height(); ++y) {
    Pixel* row = picture.row(y);
    const bool in_bar = y >= bar && y < bar + 10;
    for (int x = 0; x < picture.width(); ++x) {
      // The wrap keeps x below kPictureWidth; without it the gradient would pass 255 and the bars
      // fall too low.
      const int level = PatternLevel(kind, (x + scroll) % kPictureWidth, y);
      row[x] = Tinted(in_bar ? 255 - level : level, colour);
    }
  }
}

// Limits before the cast, as converting an out-of-range double to BYTE is undefined. Fractions are
// cut off.
BYTE Clamp(double value) { return static_cast<BYTE>(std::clamp(value, 0.0, 255.0)); }

void Apply(gfx::Surface& picture, const PictureValues& values) {
  // 128 is neutral for all three values; leaving here also spares the pixels any rounding loss.
  if (values.saturation == 128 && values.hue == 128 && values.intensity == 128) return;
  const double saturation = values.saturation / 128.0;
  const double intensity = values.intensity / 128.0;
  const double angle = (values.hue - 128) / 128.0 * 3.14159265358979;
  // Rotation about the grey axis.
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  const double k = (1 - c) / 3;
  const double r3 = std::sqrt(1.0 / 3) * s;
  // Each row and column sums to 1, so greys stay as they are and a pixel's mean survives the
  // rotation.
  const double m[3][3] = {{c + k, k - r3, k + r3}, {k + r3, c + k, k - r3}, {k - r3, k + r3, c + k}};
  for (int y = 0; y < picture.height(); ++y) {
    Pixel* row = picture.row(y);
    for (int x = 0; x < picture.width(); ++x) {
      const double in[3] = {double(gfx::Red(row[x])), double(gfx::Green(row[x])), double(gfx::Blue(row[x]))};
      const double grey = (in[0] + in[1] + in[2]) / 3;
      double out[3];
      for (int i = 0; i < 3; ++i) {
        const double rotated = m[i][0] * in[0] + m[i][1] * in[1] + m[i][2] * in[2];
        // Saturation stretches the distance from grey, then intensity scales the result. With
        // neutral hue and intensity, (200, 100, 0) at saturation 64 becomes (150, 100, 50).
        out[i] = (grey + (rotated - grey) * saturation) * intensity;
      }
      row[x] = gfx::Rgb(Clamp(out[0]), Clamp(out[1]), Clamp(out[2]));
    }
  }
}

}  // namespace

gfx::Surface MakePicture(const PictureSource& source, DWORD frame, const PictureValues& values) {
  gfx::Surface picture(kPictureWidth, kPictureHeight, gfx::Format::Rgb32);
  static constexpr const char* kInputPatterns[] = {"", "checks", "stripes", "grid"};
  static constexpr DWORD kInputColours[] = {0, 0x0000FFFF, 0x00FFFF00, 0x00FF00FF};
  // A channel takes precedence over the input number. Entry 0 of both tables is a filler that lets
  // inputs 1 to 3 index directly.
  if (source.channel != nullptr) {
    Pattern(picture, source.channel->picture, source.channel->colour, frame);
  } else if (source.input >= 1 && source.input <= 3) {
    Pattern(picture, kInputPatterns[source.input], kInputColours[source.input], frame);
  } else {
    Snow(picture, frame);
  }
  Apply(picture, values);
  return picture;
}

}  // namespace orv::outside
