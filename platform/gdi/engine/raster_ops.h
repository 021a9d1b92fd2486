// Ternary raster operations: how a blit combines pattern (P), source (S) and destination (D)
// pixels, and how pixels change format when a blit crosses between colour and mono.
#pragma once

#include <cstdint>

#include "platform/gdi/engine/surface.h"

namespace orv::gfx {

// The 32-bit codes callers pass. Only bits 16-23, the operation's truth table, matter here; the
// low word is the encoding drivers of the time compiled the operation from.
namespace rop {
inline constexpr std::uint32_t kBlackness = 0x00000042;
inline constexpr std::uint32_t kNotSrcErase = 0x001100A6;
inline constexpr std::uint32_t kNotSrcCopy = 0x00330008;
inline constexpr std::uint32_t kSrcErase = 0x00440328;
inline constexpr std::uint32_t kDstInvert = 0x00550009;
inline constexpr std::uint32_t kPatInvert = 0x005A0049;
inline constexpr std::uint32_t kSrcInvert = 0x00660046;
inline constexpr std::uint32_t kSrcAnd = 0x008800C6;
inline constexpr std::uint32_t kMergePaint = 0x00BB0226;
inline constexpr std::uint32_t kMergeCopy = 0x00C000CA;
inline constexpr std::uint32_t kSrcCopy = 0x00CC0020;
inline constexpr std::uint32_t kSrcPaint = 0x00EE0086;
inline constexpr std::uint32_t kPatCopy = 0x00F00021;
inline constexpr std::uint32_t kPatPaint = 0x00FB0A09;
inline constexpr std::uint32_t kWhiteness = 0x00FF0062;
// D and not S: clears where a mask is set.
inline constexpr std::uint32_t kDstAndNotSrc = 0x00220326;
// S ? P : D: paints the brush where a mono mask is white.
inline constexpr std::uint32_t kPatThroughSrc = 0x00E20746;
}  // namespace rop

constexpr std::uint8_t RopIndex(std::uint32_t code) {
  return static_cast<std::uint8_t>(code >> 16);
}

// Whether the result depends on each input at all.
constexpr bool RopUsesPattern(std::uint8_t index) { return (index >> 4) != (index & 0x0F); }
constexpr bool RopUsesSource(std::uint8_t index) { return ((index >> 2) & 0x33) != (index & 0x33); }
constexpr bool RopUsesDest(std::uint8_t index) { return ((index >> 1) & 0x55) != (index & 0x55); }

namespace detail {
// The one-input function of D that two bits of the table make: 00 none, 01 ~D, 10 D, 11 all.
constexpr Pixel OfDest(unsigned code, Pixel d) {
  const Pixel when_clear = 0u - static_cast<Pixel>(code & 1);
  const Pixel when_set = 0u - static_cast<Pixel>((code >> 1) & 1);
  return (when_clear & ~d) | (when_set & d);
}
constexpr Pixel Select(Pixel mask, Pixel set, Pixel clear) {
  return (mask & set) | (~mask & clear);
}
}  // namespace detail

// Operation `index` on every bit: result bit = bit (P*4 + S*2 + D) of index. Bits above the
// pixel's own are not cleared.
constexpr Pixel EvaluateRop(std::uint8_t index, Pixel p, Pixel s, Pixel d) {
  const Pixel without_p =
      detail::Select(s, detail::OfDest(index >> 2, d), detail::OfDest(index, d));
  const Pixel with_p =
      detail::Select(s, detail::OfDest(index >> 6, d), detail::OfDest(index >> 4, d));
  return detail::Select(p, with_p, without_p);
}

// The bits a pixel of each format has: colour operations work on the 24 RGB bits.
inline constexpr Pixel kColorBits = 0x00FFFFFF;
constexpr Pixel FormatBits(Format format) { return format == Format::Mono ? 1 : kColorBits; }

// dest[i] = op(pattern[i], source[i], dest[i]) & bits, for count pixels. `source` and `pattern`
// may be null when the operation does not use them; `source` may equal `dest`.
ORV_API void ApplyRopRow(std::uint8_t index, Pixel* dest, const Pixel* source, const Pixel* pattern,
                         int count, Pixel bits);

// The colours of the destination's device context that a blit across formats uses.
struct BlitColors {
  Pixel text = Rgb(0, 0, 0);
  Pixel background = Rgb(255, 255, 255);
  // The TRANSPARENT background mode: the gaps between a hatch pattern's lines keep the
  // destination instead of taking the background colour.
  bool transparent_hatch = false;
};

// A colour source pixel copied to mono: the background colour becomes white (1), all else black.
constexpr Pixel ColorToMono(Pixel color, Pixel background) {
  return (color & kColorBits) == (background & kColorBits) ? 1 : 0;
}
// A mono source pixel copied to colour: white (1) becomes the background colour, black the text
// colour.
constexpr Pixel MonoToColor(Pixel bit, const BlitColors& colors) {
  return ((bit & 1) ? colors.background : colors.text) & kColorBits;
}
// Brightness 0..255 with the usual television weights.
constexpr int Luminance(Pixel color) {
  return (Red(color) * 30 + Green(color) * 59 + Blue(color) * 11) / 100;
}
// A brush colour drawn on mono: the background colour is white, as for copies; any other colour
// is whichever of black and white it is brighter than half of.
constexpr Pixel BrushColorToMono(Pixel color, Pixel background) {
  return ColorToMono(color, background) != 0 || Luminance(color) >= 128 ? 1 : 0;
}

}  // namespace orv::gfx
