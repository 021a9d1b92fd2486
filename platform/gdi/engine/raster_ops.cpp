/*
 * Applies one ternary raster operation to a row of pixels. The truth-table index picks a dedicated
 * loop for the operations listed in the switch, and the rest go through a general loop that
 * evaluates the table pixel by pixel. Complementing an input sets bits above a pixel's own, so
 * those results are cut to `bits`; the copies and plain and/or/xor loops skip the mask and rely on
 * inputs that already lie within it.
 */
#include "platform/gdi/engine/raster_ops.h"

#include <algorithm>
#include <cstring>

namespace orv::gfx {

namespace {

// Loops the compiler can vectorise; `op` sees one pixel of each input.
template <typename Op>
void ForEachPixel(Pixel* dest, const Pixel* source, const Pixel* pattern, int count, Op op) {
  for (int i = 0; i < count; ++i) dest[i] = op(pattern[i], source[i], dest[i]);
}
template <typename Op>
void WithSource(Pixel* dest, const Pixel* source, int count, Op op) {
  for (int i = 0; i < count; ++i) dest[i] = op(source[i], dest[i]);
}
template <typename Op>
void WithPattern(Pixel* dest, const Pixel* pattern, int count, Op op) {
  for (int i = 0; i < count; ++i) dest[i] = op(pattern[i], dest[i]);
}

void General(std::uint8_t index, Pixel* dest, const Pixel* source, const Pixel* pattern, int count,
             Pixel bits) {
  // Unused inputs may be null; any value stands in for them.
  const bool uses_source = RopUsesSource(index);
  const bool uses_pattern = RopUsesPattern(index);
  for (int i = 0; i < count; ++i) {
    const Pixel s = uses_source ? source[i] : 0;
    const Pixel p = uses_pattern ? pattern[i] : 0;
    // EvaluateRop works on the full word, so the mask is needed: index 0x11 with s = 0 and d = 0
    // gives 0xFFFFFFFF, which becomes 1 for a mono pixel.
    dest[i] = EvaluateRop(index, p, s, dest[i]) & bits;
  }
}

}  // namespace

void ApplyRopRow(std::uint8_t index, Pixel* dest, const Pixel* source, const Pixel* pattern,
                 int count, Pixel bits) {
  // A negative count would turn into a huge size in the cast below.
  if (count <= 0) return;
  const auto n = static_cast<std::size_t>(count);
  switch (index) {
    case RopIndex(rop::kBlackness):
      std::fill_n(dest, n, Pixel{0});
      return;
    case RopIndex(rop::kWhiteness):
      std::fill_n(dest, n, bits);
      return;
    case RopIndex(rop::kDstInvert):
      for (std::size_t i = 0; i < n; ++i) dest[i] = ~dest[i] & bits;
      return;
    case RopIndex(rop::kSrcCopy):
      // memmove keeps the copy right when the two ranges overlap; identical ranges need no work.
      if (source != dest) std::memmove(dest, source, n * sizeof(Pixel));
      return;
    case RopIndex(rop::kNotSrcCopy):
      WithSource(dest, source, count, [bits](Pixel s, Pixel) { return ~s & bits; });
      return;
    case RopIndex(rop::kSrcAnd):
      WithSource(dest, source, count, [](Pixel s, Pixel d) { return d & s; });
      return;
    case RopIndex(rop::kSrcPaint):
      WithSource(dest, source, count, [](Pixel s, Pixel d) { return d | s; });
      return;
    case RopIndex(rop::kSrcInvert):
      WithSource(dest, source, count, [](Pixel s, Pixel d) { return d ^ s; });
      return;
    case RopIndex(rop::kDstAndNotSrc):
      WithSource(dest, source, count, [bits](Pixel s, Pixel d) { return d & ~s & bits; });
      return;
    case RopIndex(rop::kMergePaint):
      WithSource(dest, source, count, [bits](Pixel s, Pixel d) { return (~s | d) & bits; });
      return;
    case RopIndex(rop::kPatCopy):
      std::memcpy(dest, pattern, n * sizeof(Pixel));
      return;
    case RopIndex(rop::kPatInvert):
      WithPattern(dest, pattern, count, [](Pixel p, Pixel d) { return d ^ p; });
      return;
    case RopIndex(rop::kMergeCopy):
      ForEachPixel(dest, source, pattern, count, [](Pixel p, Pixel s, Pixel) { return p & s; });
      return;
    case RopIndex(rop::kPatThroughSrc):
      // The choice is made bit by bit, so a source pixel must be all ones to let the whole pattern
      // pixel through; a source of 1 takes only the lowest bit from it.
      ForEachPixel(dest, source, pattern, count,
                   [](Pixel p, Pixel s, Pixel d) { return (s & p) | (~s & d); });
      return;
    default:
      General(index, dest, source, pattern, count, bits);
      return;
  }
}

}  // namespace orv::gfx
