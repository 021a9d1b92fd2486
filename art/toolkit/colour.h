// Colours of the artwork toolkit: plain 8-bit RGB triples, mixed in straight sRGB.
#pragma once

#include <algorithm>
#include <cmath>

namespace orv::art {

struct Rgb {
  int r = 0;
  int g = 0;
  int b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The colour that shows the background in every face: exact white.
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kBlack{0, 0, 0};

// From a (t = 0) to b (t = 1).
inline Rgb Mix(Rgb a, Rgb b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  auto channel = [t](int from, int to) {
    return static_cast<int>(std::lround(from + (to - from) * t));
  };
  return {channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b)};
}
inline Rgb Lighter(Rgb c, double t) { return Mix(c, kWhite, t); }
inline Rgb Darker(Rgb c, double t) { return Mix(c, kBlack, t); }

// Relative luminance (0 black to 1 white) and the contrast ratio of two colours (1 to 21), as
// accessibility guidelines measure the legibility of text.
inline double Luminance(Rgb c) {
  auto linear = [](int v) {
    double s = v / 255.0;
    return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}
inline double Contrast(Rgb a, Rgb b) {
  double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace orv::art
