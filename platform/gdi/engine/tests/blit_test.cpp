/*
 * Pins down what Blit, PatternBlit and StretchBlit do to pixels, by drawing on tiny surfaces and
 * comparing the result. One test runs the 256 operation indexes on random pixels and checks them
 * against a bit-by-bit model kept here. The rest draw pictures spelled as letters: FromText turns
 * rows of characters into a surface, the call under test changes one, and ToText turns it back, so
 * that a failure prints as a readable grid. Random input comes from generators with fixed seeds,
 * which makes a failing run repeatable.
 */
#include "platform/gdi/engine/blit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace orv::gfx {
namespace {

constexpr Pixel kWhite = Rgb(255, 255, 255);
constexpr Pixel kBlack = Rgb(0, 0, 0);

// Models a raster operation one bit at a time: the pattern, source and destination bits form a
// number from 0 to 7, which picks the bit of `index` that is the result. With index 0xCC (binary
// 11001100), P=0, S=1, D=0 give shift 2, and bit 2 is set; S=0 leads to shifts 0, 1, 4 and 5,
// whose bits are clear. So 0xCC copies the source.
Pixel ByTruthTable(std::uint8_t index, Pixel p, Pixel s, Pixel d, int bit_count) {
  Pixel result = 0;
  for (int bit = 0; bit < bit_count; ++bit) {
    const int shift = (((p >> bit) & 1) ? 4 : 0) + (((s >> bit) & 1) ? 2 : 0) + ((d >> bit) & 1);
    result |= static_cast<Pixel>((index >> shift) & 1) << bit;
  }
  return result;
}

// Masking with FormatBits matters because ByTruthTable builds 24 bits or one bit per pixel; stray
// higher bits in the inputs would show up as false differences.
Surface Random(int width, int height, Format format, std::mt19937& rng) {
  Surface surface(width, height, format);
  for (Pixel& pixel : surface.pixels()) pixel = rng() & FormatBits(format);
  return surface;
}

// The % operator keeps the sign of its left side, so a pixel left of the pattern origin needs the
// second step: -3 % 8 is -3, plus 8 is 5, which is the right tile column.
int Mod8(int value) { return ((value % 8) + 8) % 8; }

// Rows of characters, one per pixel, from a table of colours by letter.
Surface FromText(const std::vector<std::string>& rows, Format format = Format::Rgb32) {
  // The first row sets the width, so there must be at least one row and the others must be as long
  // as the first.
  Surface surface(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), format);
  for (int y = 0; y < surface.height(); ++y) {
    for (int x = 0; x < surface.width(); ++x) {
      const char c = rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
      Pixel value = 0;
      switch (c) {
        case '#':
          // On a mono surface '#' and '.' become the bit values 0 and 1. The colour letters store
          // RGB values whatever the format, so mono pictures must keep to these two characters.
          value = format == Format::Mono ? 0 : kBlack;
          break;
        case '.':
          value = format == Format::Mono ? 1 : kWhite;
          break;
        case 'r':
          value = Rgb(255, 0, 0);
          break;
        case 'g':
          value = Rgb(0, 255, 0);
          break;
        case 'b':
          value = Rgb(0, 0, 255);
          break;
        case 'k':  // the key colour of transparent draws
          value = Rgb(255, 0, 255);
          break;
        default:
          // ADD_FAILURE marks the test as failed but lets it run on; the unknown letter is stored
          // as 0.
          ADD_FAILURE() << "no colour for " << c;
      }
      surface.set(x, y, value);
    }
  }
  return surface;
}

// Reverses FromText for the colours that have a letter. Another colour becomes '?', which no
// expected picture contains, so a wrongly mixed colour fails the comparison and can be seen where
// it lies.
std::vector<std::string> ToText(const Surface& surface) {
  std::vector<std::string> rows;
  for (int y = 0; y < surface.height(); ++y) {
    std::string row;
    for (int x = 0; x < surface.width(); ++x) {
      const Pixel p = surface.at(x, y);
      if (surface.format() == Format::Mono) {
        row += p ? '.' : '#';
        continue;
      }
      switch (p) {
        case kBlack:
          row += '#';
          break;
        case kWhite:
          row += '.';
          break;
        case Rgb(255, 0, 0):
          row += 'r';
          break;
        case Rgb(0, 255, 0):
          row += 'g';
          break;
        case Rgb(0, 0, 255):
          row += 'b';
          break;
        case Rgb(255, 0, 255):
          row += 'k';
          break;
        default:
          row += '?';
      }
    }
    rows.push_back(row);
  }
  return rows;
}

// The source takes the destination's format in this test, so a case varies just the destination
// and the pattern. Conversion of the source has tests of its own below.
struct MatrixCase {
  const char* name;
  Format dest;
  Format pattern;
};

// For each index, draws on a fresh random surface and recomputes the result pixel by pixel from
// the inputs. Pixels outside the rectangle are compared too, so a write past its edges fails.
TEST(Blit, EveryOperationFollowsItsTruthTable) {
  const MatrixCase cases[] = {
      {"colour, colour pattern", Format::Rgb32, Format::Rgb32},
      {"colour, mono pattern", Format::Rgb32, Format::Mono},
      {"mono, mono pattern", Format::Mono, Format::Mono},
  };
  // Six different channel values, so that swapped text and background colours or swapped channels
  // can't give the right result by luck.
  const BlitColors colors{Rgb(1, 2, 3), Rgb(250, 240, 230)};
  // Covers columns 2 to 10 and rows 1 to 6 of a 13 x 8 surface, which leaves an untouched margin
  // on all four sides.
  const Rect dest_rect = Rect::FromSize(2, 1, 9, 6);
  // The source is 14 x 9 and the draw reads columns 3 to 11 and rows 2 to 7, so nothing is clipped
  // here.
  const Point source_origin{3, 2};
  // An origin inside the rectangle makes x - 5 run from -3 to 5, so the tile is also read to the
  // left of its origin; the negative y shifts the rows.
  const Point pattern_origin{5, -3};
  std::mt19937 rng(2024);
  for (const MatrixCase& c : cases) {
    const Surface tile = Random(8, 8, c.pattern, rng);
    const Pattern pattern = *Pattern::FromSurface(tile);
    const Surface source = Random(14, 9, c.dest, rng);
    const int bit_count = c.dest == Format::Mono ? 1 : 24;
    for (int index = 0; index < 256; ++index) {
      SCOPED_TRACE(testing::Message() << c.name << ", index " << index);
      const Surface before = Random(13, 8, c.dest, rng);
      Surface dest = before;
      // The index sits in bits 16 to 23. The low word is filled with a value that ByTruthTable
      // never sees, so the result has to follow from the index alone.
      const std::uint32_t code = static_cast<std::uint32_t>(index) << 16 | 0x1234;
      ASSERT_TRUE(
          Blit(dest, dest_rect, &source, source_origin, &pattern, pattern_origin, code, colors));
      for (int y = 0; y < dest.height(); ++y) {
        for (int x = 0; x < dest.width(); ++x) {
          Pixel expected = before.at(x, y);
          if (dest_rect.Contains(x, y)) {
            Pixel p = tile.at(Mod8(x - pattern_origin.x), Mod8(y - pattern_origin.y));
            if (c.pattern == Format::Mono && c.dest == Format::Rgb32) {
              // A mono pattern on a colour surface is turned into colours before the operation:
              // bit 1 gives the background colour, bit 0 the text colour.
              p = p ? colors.background : colors.text;
            }
            // The rectangle's top left pixel (2, 1) reads the source at source_origin, (3, 2), and
            // the others keep the same distance.
            const Pixel s = source.at(x - dest_rect.left + source_origin.x,
                                      y - dest_rect.top + source_origin.y);
            expected = ByTruthTable(static_cast<std::uint8_t>(index), p, s, expected, bit_count);
          }
          // ASSERT rather than EXPECT: the test stops at the first wrong pixel instead of
          // reporting up to 104 for each index.
          ASSERT_EQ(dest.at(x, y), expected) << "at " << x << "," << y;
        }
      }
    }
  }
}

// The background colour here is the one written k, so k turns into 1 and r, g and b turn into 0:
// "rgbk" becomes "###.".
TEST(Blit, ColourToMonoMarksTheBackgroundColourWhite) {
  const Surface source = FromText({"rgbk", "kkrr"});
  Surface dest(4, 2, Format::Mono);
  const BlitColors colors{kBlack, Rgb(255, 0, 255)};
  ASSERT_TRUE(Blit(dest, dest.bounds(), &source, {}, nullptr, {}, rop::kSrcCopy, colors));
  EXPECT_EQ(ToText(dest), (std::vector<std::string>{"###.", "..##"}));

  // Through another operation the conversion still comes first.
  Surface inverted(4, 2, Format::Mono, 1);
  // The destination starts as all ones. The converted first row is 0 0 0 1, and XOR with 1 gives 1
  // 1 1 0, shown as "...#".
  ASSERT_TRUE(Blit(inverted, inverted.bounds(), &source, {}, nullptr, {}, rop::kSrcInvert, colors));
  EXPECT_EQ(ToText(inverted), (std::vector<std::string>{"...#", "##.."}));
}

// The opposite conversion: bit 0 takes the text colour, here blue, and bit 1 the background
// colour, here green, so "#..#" becomes "bggb".
TEST(Blit, MonoToColourPaintsTextAndBackgroundColours) {
  const Surface source = FromText({"#..#", "##.."}, Format::Mono);
  const BlitColors colors{Rgb(0, 0, 255), Rgb(0, 255, 0)};
  Surface dest(4, 2, Format::Rgb32, kWhite);
  ASSERT_TRUE(Blit(dest, dest.bounds(), &source, {}, nullptr, {}, rop::kSrcCopy, colors));
  EXPECT_EQ(ToText(dest), (std::vector<std::string>{"bggb", "bbgg"}));

  // SRCAND on red: blue AND red is black, green AND red too; the colours are applied first.
  Surface red(4, 2, Format::Rgb32, Rgb(255, 0, 0));
  // With red as text and white as background, red AND red and white AND red both give red, so the
  // surface must stay as it was for the next draw.
  ASSERT_TRUE(
      Blit(red, red.bounds(), &source, {}, nullptr, {}, rop::kSrcAnd, {Rgb(255, 0, 0), kWhite}));
  EXPECT_EQ(ToText(red), (std::vector<std::string>{"rrrr", "rrrr"}));
  ASSERT_TRUE(Blit(red, red.bounds(), &source, {}, nullptr, {}, rop::kSrcAnd, colors));
  EXPECT_EQ(ToText(red), (std::vector<std::string>{"####", "####"}));
}

// The colours are given the wrong way round, white text on black. Had they been used, the picture
// would come out as ".#.#".
TEST(Blit, MonoToMonoKeepsTheBitsWhateverTheColours) {
  const Surface source = FromText({"#.#."}, Format::Mono);
  Surface dest(4, 1, Format::Mono);
  ASSERT_TRUE(Blit(dest, dest.bounds(), &source, {}, nullptr, {}, rop::kSrcCopy, {kWhite, kBlack}));
  EXPECT_EQ(ToText(dest), (std::vector<std::string>{"#.#."}));
}

// The picture to draw with its key colour k, over a background it must leave alone where k is.
const std::vector<std::string> kImage = {"kkrk", "krrg", "kkbk"};
const std::vector<std::string> kBackground = {"gggg", "b..b", "rrrr"};
// Equals kBackground where kImage has k, and kImage elsewhere: "krrg" over "b..b" gives "brrg".
const std::vector<std::string> kDrawn = {"ggrg", "brrg", "rrbr"};

Surface MaskOf(const Surface& image) {
  // The way the system builds masks: a mono copy with the key colour as background.
  Surface mask(image.width(), image.height(), Format::Mono);
  // Key pixels match the background colour and become white, the picture's own pixels black. Used
  // with SRCAND, this mask keeps the key area and clears the rest.
  Blit(mask, mask.bounds(), &image, {}, nullptr, {}, rop::kSrcCopy, {kBlack, Rgb(255, 0, 255)});
  return mask;
}

TEST(Blit, TransparentDrawWithInvertAndMaskKeepsTheBackground) {
  const Surface image = FromText(kImage);
  const Surface mask = MaskOf(image);
  EXPECT_EQ(ToText(mask), (std::vector<std::string>{"..#.", ".###", "..#."}));
  Surface dest = FromText(kBackground);
  const BlitColors colors{kBlack, kWhite};
  // XOR, mask, XOR again. A key pixel over green goes green, white, still white after the mask,
  // then green again, since the second XOR undoes the first. A picture pixel is cleared by the
  // mask, so the second XOR leaves the image colour. This needs the mask expanded to black and
  // white, hence these colours.
  Blit(dest, dest.bounds(), &image, {}, nullptr, {}, rop::kSrcInvert, colors);
  Blit(dest, dest.bounds(), &mask, {}, nullptr, {}, rop::kSrcAnd, colors);
  Blit(dest, dest.bounds(), &image, {}, nullptr, {}, rop::kSrcInvert, colors);
  EXPECT_EQ(ToText(dest), kDrawn);
}

TEST(Blit, TransparentDrawWithMaskAndPaintKeepsTheBackground) {
  Surface image = FromText(kImage);
  const Surface mask = MaskOf(image);
  const BlitColors colors{kBlack, kWhite};
  // Black out the key colour of the image: D and not S with the mask (white = key).
  Blit(image, image.bounds(), &mask, {}, nullptr, {}, rop::kDstAndNotSrc, colors);
  EXPECT_EQ(ToText(image), (std::vector<std::string>{"##r#", "#rrg", "##b#"}));
  Surface dest = FromText(kBackground);
  // The mask clears the destination where the picture goes, and the image is already black where
  // the background stays. One side of the OR is therefore black at each pixel, and SRCPAINT joins
  // the two without mixing colours.
  Blit(dest, dest.bounds(), &mask, {}, nullptr, {}, rop::kSrcAnd, colors);
  Blit(dest, dest.bounds(), &image, {}, nullptr, {}, rop::kSrcPaint, colors);
  EXPECT_EQ(ToText(dest), kDrawn);
}

TEST(Blit, SourceIsClippedToItsSurface) {
  const Surface source(3, 2, Format::Rgb32, Rgb(255, 0, 0));
  struct Case {
    Point origin;
    std::vector<std::string> expected;
  };
  // The origin is the source point that lands on the destination's top left. At (-1, -1) the 3 x 2
  // source starts one pixel in and one down; at (2, 1) just its last pixel is left; at (3, 0)
  // nothing overlaps, yet the call still has to return true.
  const Case cases[] = {
      {{0, 0}, {"rrr..", "rrr..", "....."}},
      {{-1, -1}, {".....", ".rrr.", ".rrr."}},
      {{2, 1}, {"r....", ".....", "....."}},
      {{3, 0}, {".....", ".....", "....."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.origin.x << "," << c.origin.y);
    Surface dest(5, 3, Format::Rgb32, kWhite);
    ASSERT_TRUE(Blit(dest, dest.bounds(), &source, c.origin, nullptr, {}, rop::kSrcCopy, {}));
    EXPECT_EQ(ToText(dest), c.expected);
    // Pixels outside the source are not drawn at all, not even as black: NOTSRCCOPY would
    // turn those white.
    Surface inverted(5, 3, Format::Rgb32, Rgb(0, 255, 0));
    ASSERT_TRUE(
        Blit(inverted, inverted.bounds(), &source, c.origin, nullptr, {}, rop::kNotSrcCopy, {}));
    for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < 5; ++x) {
        const bool drawn =
            c.expected[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == 'r';
        // Inverted red is Rgb(0, 255, 255). Where the source has no pixel, the green put there
        // beforehand must remain.
        EXPECT_EQ(inverted.at(x, y), drawn ? Rgb(0, 255, 255) : Rgb(0, 255, 0)) << x << "," << y;
      }
    }
  }
}

TEST(Blit, ClipRegionLimitsDrawingAndTouchesEachPixelOnce) {
  Surface dest(6, 4, Format::Rgb32, kBlack);
  // Overlapping rectangles: the region holds their union, and XOR must not apply twice.
  const Region clip = Region::FromRects({Rect{0, 0, 3, 2}, Rect{1, 1, 5, 3}});
  const Pattern white = Pattern::Solid(kWhite);
  // The rectangle starts at column 1, so column 0 stays black although the region holds it. In row
  // 1 the two clip rectangles share columns 1 and 2; a second XOR there would turn them black
  // again.
  ASSERT_TRUE(PatternBlit(dest, Rect{1, 0, 6, 4}, &white, {}, rop::kPatInvert, {}, &clip));
  EXPECT_EQ(ToText(dest), (std::vector<std::string>{"#..###", "#....#", "#....#", "######"}));

  const Region nothing;
  // A pointer to an empty region clips everything away and still counts as success, unlike leaving
  // the clip out, which draws the whole rectangle.
  ASSERT_TRUE(PatternBlit(dest, dest.bounds(), &white, {}, rop::kPatInvert, {}, &nothing));
  EXPECT_EQ(ToText(dest)[0], "#..###");
}

// Draws each move twice: once from a separate copy, where the source can't change during the draw,
// and once from the surface itself. Equal results show that no pixel was overwritten before it was
// read. Some moves also reach past the edges: by (3, -2) the rectangle ends at column 10 of 9 and
// starts at row -1.
TEST(Blit, CopiesWithinOneSurfaceInEveryDirection) {
  std::mt19937 rng(5);
  const Point moves[] = {{2, 1}, {-2, -1}, {3, -2}, {-1, 2}, {1, 0}, {-1, 0}, {0, 0}};
  // SRCINVERT also reads the destination, so a plain overlapping copy of rows isn't enough for it.
  for (const std::uint32_t code : {rop::kSrcCopy, rop::kSrcInvert}) {
    for (const Point move : moves) {
      SCOPED_TRACE(testing::Message()
                   << std::hex << code << std::dec << " by " << move.x << "," << move.y);
      const Surface original = Random(9, 7, Format::Rgb32, rng);
      Surface expected = original;
      const Rect from{1, 1, 7, 6};
      Blit(expected, from.Offset(move.x, move.y), &original, {from.left, from.top}, nullptr, {},
           code, {});
      Surface scrolled = original;
      Blit(scrolled, from.Offset(move.x, move.y), &scrolled, {from.left, from.top}, nullptr, {},
           code, {});
      EXPECT_EQ(scrolled.pixels(), expected.pixels());
    }
  }
}

TEST(Blit, RefusesMissingInputs) {
  Surface dest(3, 3, Format::Rgb32, Rgb(0, 0, 255));
  const Surface source(3, 3, Format::Rgb32, kWhite);
  const Pattern pattern = Pattern::Solid(kWhite);
  // SRCCOPY needs a source and MERGECOPY a pattern too; PatternBlit has no source to offer, so it
  // refuses SRCCOPY. Each refusal returns false before drawing, and the surface stays blue.
  EXPECT_FALSE(Blit(dest, dest.bounds(), nullptr, {}, &pattern, {}, rop::kSrcCopy, {}));
  EXPECT_FALSE(Blit(dest, dest.bounds(), &source, {}, nullptr, {}, rop::kMergeCopy, {}));
  EXPECT_FALSE(PatternBlit(dest, dest.bounds(), nullptr, {}, rop::kPatCopy, {}));
  EXPECT_FALSE(PatternBlit(dest, dest.bounds(), &pattern, {}, rop::kSrcCopy, {}));
  EXPECT_EQ(ToText(dest), (std::vector<std::string>{"bbb", "bbb", "bbb"}));
  // Operations that need neither draw without them.
  EXPECT_TRUE(PatternBlit(dest, Rect{0, 0, 1, 3}, nullptr, {}, rop::kBlackness, {}));
  EXPECT_TRUE(Blit(dest, Rect{2, 0, 3, 3}, nullptr, {}, nullptr, {}, rop::kWhiteness, {}));
  EXPECT_EQ(ToText(dest), (std::vector<std::string>{"#b.", "#b.", "#b."}));
}

TEST(Blit, HatchGapsTakeTheBackgroundUnlessTransparent) {
  const Pattern hatch = Pattern::Hatch(HatchStyle::Cross, Rgb(255, 0, 0));
  Surface opaque(8, 5, Format::Rgb32, Rgb(0, 0, 255));
  // The hatch lines lie three pixels from the pattern origin in both directions, so origin (1, 1)
  // puts them on column 4 and row 4.
  PatternBlit(opaque, opaque.bounds(), &hatch, {1, 1}, rop::kPatCopy, {kBlack, kWhite});
  EXPECT_EQ(ToText(opaque),
            (std::vector<std::string>{"....r...", "....r...", "....r...", "....r...", "rrrrrrrr"}));
  Surface transparent(8, 5, Format::Rgb32, Rgb(0, 0, 255));
  BlitColors colors{kBlack, kWhite};
  // With this set, the gaps between the lines aren't painted and the blue destination shows
  // through instead of the white background.
  colors.transparent_hatch = true;
  PatternBlit(transparent, transparent.bounds(), &hatch, {1, 1}, rop::kPatCopy, colors);
  EXPECT_EQ(ToText(transparent),
            (std::vector<std::string>{"bbbbrbbb", "bbbbrbbb", "bbbbrbbb", "bbbbrbbb", "rrrrrrrr"}));
  // A solid brush has no gaps.
  const Pattern solid = Pattern::Solid(Rgb(0, 255, 0));
  PatternBlit(transparent, Rect{0, 0, 2, 1}, &solid, {}, rop::kPatCopy, colors);
  EXPECT_EQ(ToText(transparent)[0], "ggbbrbbb");
}

TEST(Blit, ColourPatternsOnMono) {
  // Red is dark, yellow bright, and blue is the background colour.
  Surface colour_tile(2, 1, Format::Rgb32);
  colour_tile.set(0, 0, Rgb(255, 0, 0));
  colour_tile.set(1, 0, Rgb(255, 255, 0));
  const Pattern pattern = *Pattern::FromSurface(colour_tile);
  Surface dest(4, 1, Format::Mono);
  PatternBlit(dest, dest.bounds(), &pattern, {}, rop::kPatCopy, {kWhite, Rgb(0, 0, 255)});
  // The two-pixel tile repeats across four pixels. Neither colour is the background, so brightness
  // decides: dark red becomes 0, bright yellow 1.
  EXPECT_EQ(ToText(dest)[0], "#.#.");
  const Pattern blue = Pattern::Solid(Rgb(0, 0, 255));
  // Blue is dark, but it equals the background colour here and that match comes first, so it turns
  // white. With a white background in the next draw, the same blue turns black.
  PatternBlit(dest, dest.bounds(), &blue, {}, rop::kPatCopy, {kWhite, Rgb(0, 0, 255)});
  EXPECT_EQ(ToText(dest)[0], "....");
  PatternBlit(dest, dest.bounds(), &blue, {}, rop::kPatCopy, {kWhite, kWhite});
  EXPECT_EQ(ToText(dest)[0], "####");
}

TEST(Blit, MaskPaintsThePatternWhereWhite) {
  const Surface mask = FromText({"#..#"}, Format::Mono);
  const Pattern pattern = Pattern::Solid(Rgb(0, 255, 0));
  Surface dest = FromText({"rrbb"});
  // White mask bits become all ones and select the pattern; black ones become zero and keep the
  // destination. "#..#" over "rrbb" therefore changes just the middle two pixels.
  ASSERT_TRUE(
      Blit(dest, dest.bounds(), &mask, {}, &pattern, {}, rop::kPatThroughSrc, {kBlack, kWhite}));
  // The mono source turns into black and white first, then S ? P : D.
  EXPECT_EQ(ToText(dest)[0], "rggb");
}

// A negative width or height in dest_rect asks for a mirrored draw. The expected rows reach from 0
// to the rectangle's far edges, since the test sizes its surface that way.
struct StretchCase {
  const char* name;
  std::vector<std::string> source;
  Rect dest_rect;
  StretchMode mode;
  std::vector<std::string> expected;
};

TEST(StretchBlit, ModesAndMirrors) {
  // The odd pixel is at (1, 1), inside the first 2 x 2 block but not in that block's first row or
  // column. A mode that merges the block keeps it; one that drops rows and columns loses it.
  const std::vector<std::string> line = {"....", ".#..", "....", "...."};
  const std::vector<std::string> dot_on_black = {"####", "#.##", "####", "####"};
  const std::vector<std::string> abc = {"rgb"};
  // Growing takes source column x * 3 / 4, rounded down, for three pixels on four: 0, 0, 1, 2,
  // hence "rrgb".
  const StretchCase cases[] = {
      {"black survives shrinking", line, Rect{0, 0, 2, 2}, StretchMode::BlackOnWhite, {"#.", ".."}},
      {"white survives shrinking",
       dot_on_black,
       Rect{0, 0, 2, 2},
       StretchMode::WhiteOnBlack,
       {".#", "##"}},
      {"deleting drops it", line, Rect{0, 0, 2, 2}, StretchMode::ColorOnColor, {"..", ".."}},
      {"halftone deletes too", line, Rect{0, 0, 2, 2}, StretchMode::Halftone, {"..", ".."}},
      {"and keeps the first row and column",
       {"#...", "....", "....", "...."},
       Rect{0, 0, 2, 2},
       StretchMode::ColorOnColor,
       {"#.", ".."}},
      {"growing repeats", abc, Rect{0, 0, 6, 2}, StretchMode::ColorOnColor, {"rrggbb", "rrggbb"}},
      {"growing repeats in every mode",
       abc,
       Rect{0, 0, 6, 1},
       StretchMode::BlackOnWhite,
       {"rrggbb"}},
      {"uneven growth", abc, Rect{0, 0, 4, 1}, StretchMode::ColorOnColor, {"rrgb"}},
      {"mirrored across", abc, Rect::FromSize(6, 0, -6, 1), StretchMode::ColorOnColor, {"bbggrr"}},
      {"mirrored down",
       {"r", "g"},
       Rect::FromSize(0, 4, 1, -4),
       StretchMode::ColorOnColor,
       {"g", "g", "r", "r"}},
      {"mirrored at the same size",
       abc,
       Rect::FromSize(3, 0, -3, 1),
       StretchMode::ColorOnColor,
       {"bgr"}},
  };
  for (const StretchCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Surface source = FromText(c.source);
    // A mirrored rectangle has its left edge beyond its right one, for example 6 and 0, so the
    // larger of the two gives the surface size.
    const int width = std::max(c.dest_rect.left, c.dest_rect.right);
    const int height = std::max(c.dest_rect.top, c.dest_rect.bottom);
    Surface dest(width, height, Format::Rgb32, kWhite);
    ASSERT_TRUE(StretchBlit(dest, c.dest_rect, &source, source.bounds(), nullptr, {}, rop::kSrcCopy,
                            {}, c.mode));
    EXPECT_EQ(ToText(dest), c.expected);
  }
}

TEST(StretchBlit, MirroringBothSidesCancels) {
  const Surface source = FromText({"rgb"});
  Surface dest(6, 1, Format::Rgb32, kWhite);
  // Both rectangles run from right to left, so the two reversals cancel and the result reads the
  // same way as an unmirrored draw.
  ASSERT_TRUE(StretchBlit(dest, Rect::FromSize(6, 0, -6, 1), &source, Rect::FromSize(3, 0, -3, 1),
                          nullptr, {}, rop::kSrcCopy, {}, StretchMode::ColorOnColor));
  EXPECT_EQ(ToText(dest)[0], "rrggbb");
}

TEST(StretchBlit, OnlyWhatTheSourceCoversIsDrawn) {
  const Surface source = FromText({"rg", "bk"});
  Surface dest(8, 4, Format::Rgb32, kWhite);
  // The source rectangle reaches one pixel past each side of the surface.
  ASSERT_TRUE(StretchBlit(dest, dest.bounds(), &source, Rect{-1, -1, 3, 3}, nullptr, {},
                          rop::kSrcCopy, {}, StretchMode::ColorOnColor));
  // Four source columns fill eight, two each. Source columns 0 and 1 are the second and third of
  // the rectangle and land on columns 2 to 5; what lies outside the surface leaves the white in
  // place.
  EXPECT_EQ(ToText(dest),
            (std::vector<std::string>{"........", "..rrgg..", "..bbkk..", "........"}));
}

TEST(StretchBlit, CrossesFormatsAndKeepsTheClip) {
  const Surface mask = FromText({"#.", ".#"}, Format::Mono);
  Surface dest(4, 4, Format::Rgb32, Rgb(0, 255, 0));
  const Region clip(Rect{0, 0, 4, 3});
  ASSERT_TRUE(StretchBlit(dest, dest.bounds(), &mask, mask.bounds(), nullptr, {}, rop::kSrcCopy,
                          {Rgb(255, 0, 0), Rgb(0, 0, 255)}, StretchMode::ColorOnColor, &clip));
  // Each mask pixel grows to 2 x 2, black as the red text colour and white as the blue background.
  // The clip ends before row 3, which stays green.
  EXPECT_EQ(ToText(dest), (std::vector<std::string>{"rrbb", "rrbb", "bbrr", "gggg"}));

  // Shrinking colour to mono merges after converting: one non-background pixel makes it black.
  const Surface colour = FromText({"..", ".r"});
  Surface mono(1, 1, Format::Mono, 1);
  // The three white pixels match the background and become 1, the red one 0, and BlackOnWhite
  // keeps the 0.
  ASSERT_TRUE(StretchBlit(mono, mono.bounds(), &colour, colour.bounds(), nullptr, {}, rop::kSrcCopy,
                          {kBlack, kWhite}, StretchMode::BlackOnWhite));
  EXPECT_EQ(mono.at(0, 0), 0u);
}

TEST(StretchBlit, StretchesWithinOneSurface) {
  Surface surface = FromText({"rg......"});
  // Source and destination overlap. Writing in place from left to right would put r over the g in
  // column 1 before g had been read, so the source must be taken first.
  ASSERT_TRUE(StretchBlit(surface, Rect{0, 0, 4, 1}, &surface, Rect{0, 0, 2, 1}, nullptr, {},
                          rop::kSrcCopy, {}, StretchMode::ColorOnColor));
  EXPECT_EQ(ToText(surface)[0], "rrgg....");
}

TEST(StretchBlit, OperationsWithoutSourceFillTheRectangle) {
  Surface dest(4, 2, Format::Rgb32, kWhite);
  const Pattern red = Pattern::Solid(Rgb(255, 0, 0));
  // PATCOPY uses no source, so a null one with an empty rectangle is accepted. Width -2 from
  // column 3 covers columns 1 and 2.
  ASSERT_TRUE(StretchBlit(dest, Rect::FromSize(3, 0, -2, 2), nullptr, Rect{}, &red, {},
                          rop::kPatCopy, {}, StretchMode::ColorOnColor));
  EXPECT_EQ(ToText(dest), (std::vector<std::string>{".rr.", ".rr."}));
}

}  // namespace
}  // namespace orv::gfx
