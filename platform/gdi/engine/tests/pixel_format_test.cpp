#include "platform/gdi/engine/pixel_format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace orv::gfx {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr Pixel kBlack = Rgb(0, 0, 0);
constexpr Pixel kWhite = Rgb(255, 255, 255);
constexpr Pixel kRed = Rgb(255, 0, 0);
constexpr Pixel kGreen = Rgb(0, 255, 0);
constexpr Pixel kBlue = Rgb(0, 0, 255);

const RgbQuad kFourColours[] = {PixelToQuad(kBlack), PixelToQuad(kRed), PixelToQuad(kGreen),
                                PixelToQuad(kBlue)};
const RgbQuad kBlackWhite[] = {PixelToQuad(kBlack), PixelToQuad(kWhite)};
const RgbQuad kWhiteBlack[] = {PixelToQuad(kWhite), PixelToQuad(kBlack)};

Surface Image(const std::vector<std::vector<Pixel>>& rows, Format format = Format::Rgb32) {
  Surface surface(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), format);
  for (int y = 0; y < surface.height(); ++y) {
    for (int x = 0; x < surface.width(); ++x) {
      surface.set(x, y, rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]);
    }
  }
  return surface;
}

// Bottom-up bytes in the other row order.
Bytes Flipped(const Bytes& bits, std::size_t row_bytes) {
  Bytes flipped;
  for (std::size_t row = bits.size() / row_bytes; row-- > 0;) {
    flipped.insert(flipped.end(), bits.begin() + static_cast<std::ptrdiff_t>(row * row_bytes),
                   bits.begin() + static_cast<std::ptrdiff_t>((row + 1) * row_bytes));
  }
  return flipped;
}

struct LayoutCase {
  int bit_count;
  std::span<const RgbQuad> colors;
  Bytes bits;  // bottom row first
};

TEST(PixelFormat, LayoutOfEachDepth) {
  // Top row blue, black, red; bottom row red, green, blue.
  const Surface image = Image({{kBlue, kBlack, kRed}, {kRed, kGreen, kBlue}});
  const LayoutCase cases[] = {
      {4, kFourColours, {0x12, 0x30, 0, 0, 0x30, 0x10, 0, 0}},
      {8, kFourColours, {1, 2, 3, 0, 3, 0, 1, 0}},
      {16,
       {},
       {0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00, 0, 0, 0x1F, 0x00, 0x00, 0x00, 0x00, 0x7C, 0, 0}},
      {24, {}, {0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 255, 0, 0, 0}},
      {32, {}, {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 0}},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bit_count << " bits");
    const DibFormat bottom_up{3, 2, c.bit_count, c.colors};
    ASSERT_EQ(DibImageBytes(bottom_up), c.bits.size());
    const std::optional<Surface> decoded = DibToSurface(bottom_up, c.bits);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->pixels(), image.pixels());
    EXPECT_EQ(SurfaceToDib(image, bottom_up), c.bits);

    const DibFormat top_down{3, -2, c.bit_count, c.colors};
    const Bytes top_first = Flipped(c.bits, c.bits.size() / 2);
    const std::optional<Surface> from_top = DibToSurface(top_down, top_first);
    ASSERT_TRUE(from_top);
    EXPECT_EQ(from_top->pixels(), image.pixels());
    EXPECT_EQ(SurfaceToDib(image, top_down), top_first);
  }
}

TEST(PixelFormat, OneBitRowsAndUnusedBytes) {
  // Leftmost pixel in the high bit; 9 pixels need two bytes, padded to four.
  const DibFormat format{9, 1, 1, kBlackWhite};
  const Bytes bits = {0b10100000, 0b10000000, 0xEE, 0xEE};  // padding is never read
  const std::optional<Surface> decoded = DibToSurface(format, bits);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(
      decoded->pixels(),
      Image({{kWhite, kBlack, kWhite, kBlack, kBlack, kBlack, kBlack, kBlack, kWhite}}).pixels());
  EXPECT_EQ(SurfaceToDib(*decoded, format), (Bytes{0b10100000, 0b10000000, 0, 0}));

  // The fourth byte of a 32-bit pixel is not part of its colour.
  const std::optional<Surface> quad = DibToSurface({1, 1, 32, {}}, Bytes{1, 2, 3, 0x77});
  ASSERT_TRUE(quad);
  EXPECT_EQ(quad->at(0, 0), Rgb(3, 2, 1));
}

TEST(PixelFormat, RoundTripsEveryDepthBothWays) {
  std::mt19937 rng(77);
  std::vector<RgbQuad> table(256);
  for (RgbQuad& entry : table) entry = PixelToQuad(rng() & 0xFFFFFF);
  for (const int bit_count : {1, 4, 8, 16, 24, 32}) {
    const std::size_t entries = bit_count <= 8 ? std::size_t{1} << bit_count : 0;
    // The table must not repeat a colour for the round trip to give back the same index.
    std::vector<RgbQuad> colors(table.begin(),
                                table.begin() + static_cast<std::ptrdiff_t>(entries));
    for (const int height : {5, -5}) {
      SCOPED_TRACE(testing::Message() << bit_count << " bits, height " << height);
      Surface image(13, 5);
      for (Pixel& pixel : image.pixels()) {
        if (bit_count <= 8) {
          pixel = QuadToPixel(colors[rng() % entries]);
        } else if (bit_count == 16) {
          // Channels that five bits hold: the top five repeated below.
          const auto five = [&rng] {
            const unsigned v = rng() % 32;
            return static_cast<int>((v << 3) | (v >> 2));
          };
          pixel = Rgb(five(), five(), five());
        } else {
          pixel = rng() & 0xFFFFFF;
        }
      }
      const DibFormat format{13, height, bit_count, colors};
      const std::optional<Bytes> bits = SurfaceToDib(image, format);
      ASSERT_TRUE(bits);
      const std::optional<Surface> back = DibToSurface(format, *bits);
      ASSERT_TRUE(back);
      EXPECT_EQ(back->pixels(), image.pixels());
      // Padding is written as zeros.
      const std::size_t row_bytes = *DibRowBytes(13, bit_count);
      const std::size_t used = (13 * static_cast<std::size_t>(bit_count) + 7) / 8;
      for (std::size_t row = 0; row < 5; ++row) {
        for (std::size_t i = used; i < row_bytes; ++i) EXPECT_EQ((*bits)[row * row_bytes + i], 0);
      }
    }
  }
}

TEST(PixelFormat, SixteenBitsWidenEachChannel) {
  // 31 is full intensity; 16 (0x4210 holds it in each channel) just above half.
  const std::optional<Surface> surface =
      DibToSurface({2, 1, 16, {}}, Bytes{0xFF, 0x7F, 0x10, 0x42});
  ASSERT_TRUE(surface);
  EXPECT_EQ(surface->at(0, 0), kWhite);
  EXPECT_EQ(surface->at(1, 0), Rgb(132, 132, 132));
}

TEST(PixelFormat, NearestColour) {
  const RgbQuad table[] = {{0, 0, 0, 0},   {0, 0, 250, 0},     {250, 0, 0, 0},
                           {0, 0, 250, 0}, {200, 200, 200, 0}, {0, 0, 20, 0}};
  struct Case {
    Pixel color;
    int expected;
  };
  const Case cases[] = {
      {Rgb(250, 0, 0), 1},      // exact, and the first of two equal entries
      {Rgb(240, 10, 0), 1},     // near
      {Rgb(0, 0, 255), 2},      // blue sits in the blue field of the quad
      {Rgb(210, 190, 200), 4},  //
      {Rgb(10, 0, 0), 0},       // halfway between 0 and 5: the first wins
      {Rgb(11, 0, 0), 5},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NearestColorIndex(table, c.color), c.expected) << std::hex << c.color;
  }
  EXPECT_EQ(NearestColorIndex({}, kRed), -1);

  // Encoding to 8 bits uses it.
  const Surface image = Image({{Rgb(240, 10, 0), Rgb(11, 0, 0), Rgb(250, 0, 0)}});
  EXPECT_EQ(SurfaceToDib(image, {3, 1, 8, table}), (Bytes{1, 5, 1, 0}));
}

TEST(PixelFormat, IndexesPastTheTableAreBlack) {
  const RgbQuad two[] = {PixelToQuad(kRed), PixelToQuad(kGreen)};
  const std::optional<Surface> surface = DibToSurface({4, 1, 8, two}, Bytes{0, 1, 2, 200});
  ASSERT_TRUE(surface);
  EXPECT_EQ(surface->pixels(), (std::vector<Pixel>{kRed, kGreen, kBlack, kBlack}));
  // A longer table than the depth has indexes for: the rest is never used.
  std::vector<RgbQuad> long_table(20, PixelToQuad(kBlue));
  long_table[0] = PixelToQuad(kWhite);
  const Surface white = Image({{kWhite, kBlue}});
  EXPECT_EQ(SurfaceToDib(white, {2, 1, 1, long_table}), (Bytes{0x40, 0, 0, 0}));
}

TEST(PixelFormat, MonoSurfacesAndOneBitTables) {
  const Surface mono = Image({{0, 1, 1, 0}}, Format::Mono);
  EXPECT_EQ(SurfaceToDib(mono, {4, 1, 1, kBlackWhite}), (Bytes{0b01100000, 0, 0, 0}));
  EXPECT_EQ(SurfaceToDib(mono, {4, 1, 1, kWhiteBlack}), (Bytes{0b10010000, 0, 0, 0}));

  const Bytes bits = {0b01100000, 0, 0, 0};
  struct Case {
    std::vector<RgbQuad> table;
    std::vector<Pixel> expected;
  };
  const Case cases[] = {
      {{kBlackWhite[0], kBlackWhite[1]}, {0, 1, 1, 0}},
      {{kWhiteBlack[0], kWhiteBlack[1]}, {1, 0, 0, 1}},
      // Each colour becomes the nearer of black and white.
      {{{100, 100, 100, 0}, {200, 200, 200, 0}}, {0, 1, 1, 0}},
      {{PixelToQuad(kRed), PixelToQuad(Rgb(255, 255, 0))}, {0, 1, 1, 0}},
  };
  for (const Case& c : cases) {
    const std::optional<Surface> surface = DibToSurface({4, 1, 1, c.table}, bits, Format::Mono);
    ASSERT_TRUE(surface);
    EXPECT_EQ(surface->format(), Format::Mono);
    EXPECT_EQ(surface->pixels(), c.expected);
  }
}

TEST(PixelFormat, BandsOfScanLines) {
  // Scan 0 is the bottom row of a bottom-up DIB; the bits start at the first scan asked for.
  Surface surface(2, 4, Format::Rgb32, kWhite);
  const DibFormat format{2, 4, 8, kFourColours};
  const Bytes band = {1, 1, 0, 0, 2, 2, 0, 0};
  EXPECT_EQ(ReadDibScans(format, band, 1, 2, surface), 2);
  EXPECT_EQ(surface.pixels(),
            (std::vector<Pixel>{kWhite, kWhite, kGreen, kGreen, kRed, kRed, kWhite, kWhite}));

  // Asking past the top reads only what exists, and needs bits only for that.
  EXPECT_EQ(ReadDibScans(format, Bytes{3, 3, 0, 0}, 3, 5, surface), 1);
  EXPECT_EQ(surface.at(0, 0), kBlue);
  EXPECT_EQ(ReadDibScans(format, {}, 4, 1, surface), 0);

  Bytes out(8, 0xAA);
  EXPECT_EQ(WriteDibScans(surface, format, 2, 2, out), 2);
  EXPECT_EQ(out, (Bytes{2, 2, 0, 0, 3, 3, 0, 0}));

  // A DIB wider than the surface: the rest of the row is skipped, and written as zeros.
  Surface narrow(1, 1, Format::Rgb32, kWhite);
  EXPECT_EQ(ReadDibScans({3, 1, 8, kFourColours}, Bytes{1, 2, 3, 0}, 0, 1, narrow), 1);
  EXPECT_EQ(narrow.at(0, 0), kRed);
  Bytes wide(4, 0xAA);
  EXPECT_EQ(WriteDibScans(narrow, {3, 1, 8, kFourColours}, 0, 1, wide), 1);
  EXPECT_EQ(wide, (Bytes{1, 0, 0, 0}));
}

TEST(PixelFormat, RefusesWhatDoesNotFit) {
  struct Case {
    const char* why;
    DibFormat format;
  };
  const Case cases[] = {
      {"no width", {0, 2, 24, {}}},
      {"negative width", {-3, 2, 24, {}}},
      {"too wide", {kMaxDibSide + 1, 1, 24, {}}},
      {"no height", {3, 0, 24, {}}},
      {"too high", {3, kMaxDibSide + 1, 24, {}}},
      {"too high top-down", {3, -kMaxDibSide - 1, 24, {}}},
      {"too many pixels", {16384, 8192, 8, kFourColours}},
      {"no bits", {3, 2, 0, {}}},
      {"two bits", {3, 2, 2, kFourColours}},
      {"seven bits", {3, 2, 7, kFourColours}},
      {"fifteen bits", {3, 2, 15, {}}},
      {"sixty-four bits", {3, 2, 64, {}}},
      {"no colour table", {3, 2, 8, {}}},
  };
  const Bytes plenty(1024, 0);
  Surface surface(3, 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_FALSE(IsValidDibFormat(c.format));
    EXPECT_FALSE(DibImageBytes(c.format));
    EXPECT_FALSE(DibToSurface(c.format, plenty));
    EXPECT_FALSE(SurfaceToDib(surface, c.format));
    EXPECT_FALSE(ReadDibScans(c.format, plenty, 0, 1, surface));
  }
  EXPECT_TRUE(IsValidDibFormat({kMaxDibSide, 1, 32, {}}));
  EXPECT_TRUE(IsValidDibFormat({1, -kMaxDibSide, 1, kBlackWhite}));
}

TEST(PixelFormat, NeverReadsOrWritesPastTheBits) {
  const DibFormat format{3, 2, 8, kFourColours};  // two rows of four bytes
  // Exactly sized buffers, so that a read one byte too far is caught by the sanitizer too.
  const Bytes short_bits(7, 1);
  EXPECT_FALSE(DibToSurface(format, short_bits));
  Surface surface(3, 2, Format::Rgb32, kWhite);
  EXPECT_FALSE(ReadDibScans(format, short_bits, 0, 2, surface));
  EXPECT_EQ(surface.at(0, 1), kWhite);  // nothing was read
  EXPECT_EQ(ReadDibScans(format, std::span(short_bits).first(4), 1, 1, surface), 1);
  Bytes out(7, 0xAA);
  EXPECT_FALSE(WriteDibScans(surface, format, 0, 2, out));
  EXPECT_EQ(out, Bytes(7, 0xAA));
  EXPECT_FALSE(ReadDibScans(format, short_bits, -1, 1, surface));
  EXPECT_FALSE(ReadDibScans(format, short_bits, 0, -1, surface));
}

TEST(BitmapBits, MonoRowsArePaddedToWords) {
  Surface mono(17, 2, Format::Mono);
  mono.set(0, 0, 1);
  mono.set(16, 0, 1);
  mono.set(9, 1, 1);
  EXPECT_EQ(BitmapBitsRowBytes(17, Format::Mono), 4u);
  ASSERT_EQ(BitmapBitsSize(mono), 8u);
  Bytes bits(10, 0xAA);
  EXPECT_EQ(ExportBitmapBits(mono, bits), 8u);
  EXPECT_EQ(bits, (Bytes{0x80, 0x00, 0x80, 0x00, 0x00, 0x40, 0x00, 0x00, 0xAA, 0xAA}));

  Surface back(17, 2, Format::Mono);
  EXPECT_EQ(ImportBitmapBits(back, bits), 8u);
  EXPECT_EQ(back.pixels(), mono.pixels());

  // A short buffer: as many bytes as asked for, and the pixels those bytes cover.
  Bytes first(5, 0);
  EXPECT_EQ(ExportBitmapBits(mono, first), 5u);
  EXPECT_EQ(first, (Bytes{0x80, 0x00, 0x80, 0x00, 0x00}));
  Surface partial(17, 2, Format::Mono);
  EXPECT_EQ(ImportBitmapBits(partial, Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF}), 5u);
  EXPECT_EQ(partial.at(16, 0), 1u);
  EXPECT_EQ(partial.at(7, 1), 1u);
  EXPECT_EQ(partial.at(8, 1), 0u);
}

TEST(BitmapBits, ColourRowsAreBgrZero) {
  const Surface colour = Image({{Rgb(1, 2, 3), Rgb(4, 5, 6)}});
  Bytes bits(8);
  EXPECT_EQ(ExportBitmapBits(colour, bits), 8u);
  EXPECT_EQ(bits, (Bytes{3, 2, 1, 0, 6, 5, 4, 0}));
  Surface back(2, 1);
  // Seven bytes cover the first pixel only.
  EXPECT_EQ(ImportBitmapBits(back, std::span(bits).first(7)), 7u);
  EXPECT_EQ(back.at(0, 0), Rgb(1, 2, 3));
  EXPECT_EQ(back.at(1, 0), 0u);
}

}  // namespace
}  // namespace orv::gfx
