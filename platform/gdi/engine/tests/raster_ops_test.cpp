/*
 * Checks raster operations by comparing the engine's results with a slow model that looks up one
 * bit at a time. ByTruthTable is that model, and both single pixels and whole rows are held
 * against it for all 256 operation indexes. The named codes are checked by their index instead,
 * and the use flags by inverting one input and watching whether the result moves. The last test
 * covers the conversion from colour to mono pixels and back. Random inputs come from fixed seeds,
 * so a failure repeats on the next run.
 */
#include "platform/gdi/engine/raster_ops.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace orv::gfx {
namespace {

// The truth table read literally, one bit at a time.
Pixel ByTruthTable(std::uint8_t index, Pixel p, Pixel s, Pixel d, int bit_count) {
  // Bits from bit_count upwards stay zero, so a row result with stray high bits fails the
  // comparison.
  Pixel result = 0;
  for (int bit = 0; bit < bit_count; ++bit) {
    // P counts 4, S counts 2 and D counts 1 in the position looked up. With index 0xCC and bits P
    // = 0, S = 1, D = 0 the shift is 2, and bit 2 of 0xCC is 1, the value of S.
    const int shift = (((p >> bit) & 1) ? 4 : 0) + (((s >> bit) & 1) ? 2 : 0) + ((d >> bit) & 1);
    result |= static_cast<Pixel>((index >> shift) & 1) << bit;
  }
  return result;
}

TEST(RasterOps, NamedCodesHoldTheirOperation) {
  // An operation's index is its own value on P = 0xF0, S = 0xCC, D = 0xAA.
  constexpr unsigned P = 0xF0, S = 0xCC, D = 0xAA;
  struct Case {
    const char* name;
    std::uint32_t code;
    unsigned value;
  };
  const Case cases[] = {
      {"BLACKNESS", rop::kBlackness, 0},
      {"NOTSRCERASE", rop::kNotSrcErase, ~(S | D)},
      {"NOTSRCCOPY", rop::kNotSrcCopy, ~S},
      {"SRCERASE", rop::kSrcErase, S & ~D},
      {"DSTINVERT", rop::kDstInvert, ~D},
      {"PATINVERT", rop::kPatInvert, P ^ D},
      {"SRCINVERT", rop::kSrcInvert, S ^ D},
      {"SRCAND", rop::kSrcAnd, S & D},
      {"MERGEPAINT", rop::kMergePaint, ~S | D},
      {"MERGECOPY", rop::kMergeCopy, P & S},
      {"SRCCOPY", rop::kSrcCopy, S},
      {"SRCPAINT", rop::kSrcPaint, S | D},
      {"PATCOPY", rop::kPatCopy, P},
      {"PATPAINT", rop::kPatPaint, P | ~S | D},
      {"WHITENESS", rop::kWhiteness, 0xFF},
      {"D and not S", rop::kDstAndNotSrc, D & ~S},
      {"S ? P : D", rop::kPatThroughSrc, (S & P) | (~S & D)},
  };
  for (const Case& c : cases) {
    // Complements such as ~S also set the bits above the low eight: ~0xCC is 0xFFFFFF33, and the
    // mask leaves the index 0x33.
    EXPECT_EQ(RopIndex(c.code), c.value & 0xFF) << c.name;
  }
}

TEST(RasterOps, EveryOperationFollowsItsTruthTable) {
  std::mt19937 rng(1234);
  for (int index = 0; index < 256; ++index) {
    for (int trial = 0; trial < 16; ++trial) {
      // The inputs use all 32 bits, so EvaluateRop has to return the top byte unmasked.
      const Pixel p = rng(), s = rng(), d = rng();
      const auto op = static_cast<std::uint8_t>(index);
      ASSERT_EQ(EvaluateRop(op, p, s, d), ByTruthTable(op, p, s, d, 32)) << "index " << index;
    }
  }
}

TEST(RasterOps, RowsOfEveryOperationFollowTheTruthTable) {
  // Covers the fast paths as well as the general one, for both kinds of pixel.
  std::mt19937 rng(99);
  for (const Format format : {Format::Rgb32, Format::Mono}) {
    const Pixel bits = FormatBits(format);
    // Has to agree with the mask from FormatBits, or the model would compute bits that the row
    // function clears.
    const int bit_count = format == Format::Mono ? 1 : 24;
    for (int index = 0; index < 256; ++index) {
      const auto op = static_cast<std::uint8_t>(index);
      std::vector<Pixel> p(37), s(37), d(37);
      for (std::size_t i = 0; i < d.size(); ++i) {
        p[i] = rng() & bits;
        s[i] = rng() & bits;
        d[i] = rng() & bits;
      }
      std::vector<Pixel> result = d;
      // The destination is both input and output, so the row works on a copy and d keeps the old
      // values for the model.
      ApplyRopRow(op, result.data(), s.data(), p.data(), static_cast<int>(result.size()), bits);
      for (std::size_t i = 0; i < d.size(); ++i) {
        ASSERT_EQ(result[i], ByTruthTable(op, p[i], s[i], d[i], bit_count))
            << "index " << index << " pixel " << i << (format == Format::Mono ? " mono" : "");
      }
    }
  }
}

TEST(RasterOps, UseFlagsAgreeWithTheTable) {
  // Blits skip reading what an operation does not use, so an unused input must never change the
  // result, and a used one must.
  std::mt19937 rng(7);
  for (int index = 0; index < 256; ++index) {
    const auto op = static_cast<std::uint8_t>(index);
    bool pattern_matters = false, source_matters = false, dest_matters = false;
    for (int trial = 0; trial < 64; ++trial) {
      const Pixel p = rng(), s = rng(), d = rng();
      const Pixel result = EvaluateRop(op, p, s, d);
      // Inverting an operand flips all its bits, so one trial tests 32 combinations of the other
      // two. Index 0x80, P & S & D, depends on P only where S and D are both 1, which 64 trials
      // make practically certain to occur.
      pattern_matters |= result != EvaluateRop(op, ~p, s, d);
      source_matters |= result != EvaluateRop(op, p, ~s, d);
      dest_matters |= result != EvaluateRop(op, p, s, ~d);
    }
    EXPECT_EQ(RopUsesPattern(op), pattern_matters) << index;
    EXPECT_EQ(RopUsesSource(op), source_matters) << index;
    EXPECT_EQ(RopUsesDest(op), dest_matters) << index;
    // Rows without the unused inputs.
    std::vector<Pixel> row(5, 0x123456);
    const std::vector<Pixel> other(5, 0xABCDEF);
    // An input the flags call unused is passed as null, so ApplyRopRow must not read through it.
    // The result is not compared.
    ApplyRopRow(op, row.data(), RopUsesSource(op) ? other.data() : nullptr,
                RopUsesPattern(op) ? other.data() : nullptr, 5, kColorBits);
  }
}

TEST(RasterOps, FormatCrossingRules) {
  const BlitColors colors{Rgb(10, 20, 30), Rgb(200, 100, 50)};
  // Only an exact match with the background gives 1: white gives 0, and so does a blue one step
  // off.
  EXPECT_EQ(ColorToMono(Rgb(200, 100, 50), colors.background), 1u);
  EXPECT_EQ(ColorToMono(Rgb(255, 255, 255), colors.background), 0u);
  EXPECT_EQ(ColorToMono(Rgb(200, 100, 51), colors.background), 0u);
  EXPECT_EQ(MonoToColor(1, colors), colors.background);
  EXPECT_EQ(MonoToColor(0, colors), colors.text);

  struct Case {
    Pixel color;
    Pixel expected;
  };
  // A brush colour other than the background goes by brightness instead: grey changes over between
  // 127 and 128, and full green counts as light while full red or blue does not.
  const Case brushes[] = {
      {Rgb(200, 100, 50), 1},  // the background colour, although dark
      {Rgb(255, 255, 255), 1}, {Rgb(0, 0, 0), 0},     {Rgb(128, 128, 128), 1},
      {Rgb(127, 127, 127), 0}, {Rgb(0, 255, 0), 1},   {Rgb(255, 0, 0), 0},
      {Rgb(0, 0, 255), 0},     {Rgb(255, 255, 0), 1},
  };
  for (const Case& c : brushes) {
    EXPECT_EQ(BrushColorToMono(c.color, colors.background), c.expected) << std::hex << c.color;
  }
}

}  // namespace
}  // namespace orv::gfx
