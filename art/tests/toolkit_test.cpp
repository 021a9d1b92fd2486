// The drawing toolkit: exact rectangles, hard outlines against the transparent colour, a palette
// that never hands out the transparent colour, and BMP files as the resource compiler reads them.
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "art/toolkit/bmp_file.h"
#include "art/toolkit/canvas.h"
#include "art/toolkit/paint.h"
#include "art/toolkit/palette.h"
#include "art/toolkit/stroke_font.h"

namespace {

using namespace orv::art;

const Palette& Small() {
  static const Palette palette({kBlack, {250, 250, 250}, {200, 0, 0}, kWhite}, kWhite);
  return palette;
}

TEST(PaletteTest, NearestNeverAnswersTheTransparentColour) {
  EXPECT_EQ(Small().transparent(), 3);
  EXPECT_EQ(Small().Nearest(kWhite), 1);
  EXPECT_EQ(Small().Nearest({190, 10, 10}), 2);
  EXPECT_EQ(Small().Nearest({-40, 300, 0}), Small().Nearest({0, 255, 0}));
  EXPECT_THROW(Palette({kBlack, kBlack}, kBlack), std::invalid_argument);
  EXPECT_THROW(Palette({kBlack, {1, 1, 1}}, kWhite), std::invalid_argument);
}

TEST(CanvasTest, ARectangleCoversExactlyItsPixels) {
  Canvas canvas(8, 8, Small());
  Fill(canvas, Rectangle(2, 3, 5, 7), kBlack);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      EXPECT_EQ(canvas.transparent(x, y), !(x >= 2 && x < 5 && y >= 3 && y < 7)) << x << "," << y;
    }
  }
}

// Against the transparent colour an edge is either drawn or not; over drawn pixels it blends.
TEST(CanvasTest, OutlinesStayHardAndEdgesInsideBlend) {
  Canvas canvas(20, 20, Small());
  Fill(canvas, Circle({10, 10}, 7.3), {200, 0, 0});
  for (std::uint8_t index : canvas.pixels()) {
    EXPECT_TRUE(index == 2 || index == Small().transparent());
  }
  Fill(canvas, Rectangle(0, 0, 20, 20), kBlack, 0.5);
  EXPECT_EQ(canvas.at(10, 10), Small().Nearest(Mix({200, 0, 0}, kBlack, 0.5)));
  EXPECT_TRUE(canvas.transparent(0, 0));
}

TEST(BmpFileTest, CanvasesBecomeBottomUp8BitFilesWithTheirWholePalette) {
  Canvas canvas(3, 2, Small());
  canvas.set(0, 0, 2);  // top left
  canvas.set(2, 1, 1);  // bottom right
  const std::vector<std::uint8_t> bmp = EncodeBmp(canvas);
  auto u32 = [&](std::size_t at) {
    return static_cast<std::uint32_t>(bmp[at] | bmp[at + 1] << 8 | bmp[at + 2] << 16 |
                                      bmp[at + 3] << 24);
  };
  ASSERT_EQ(bmp.size(), 14u + 40u + 4u * 4u + 4u * 2u);
  EXPECT_EQ(bmp[0], 'B');
  EXPECT_EQ(u32(2), bmp.size());
  EXPECT_EQ(u32(10), 14u + 40u + 16u);
  EXPECT_EQ(u32(18), 3u);
  EXPECT_EQ(u32(22), 2u);
  EXPECT_EQ(bmp[28], 8);
  EXPECT_EQ(u32(46), 4u);
  // The table as B, G, R, 0; then the bottom row first, padded to four bytes.
  EXPECT_EQ(bmp[54 + 2 * 4 + 2], 200);
  const std::size_t bits = 70;
  EXPECT_EQ(bmp[bits + 2], 1);
  EXPECT_EQ(bmp[bits + 4], 2);
  EXPECT_EQ(bmp[bits + 0], Small().transparent());
}

TEST(LetteringTest, TextGrowsWithItsLengthAndUnknownCharactersAreSpaces) {
  const TextStyle style{10, 1.5, 1};
  EXPECT_EQ(LetteringWidth("", style), 0);
  EXPECT_LT(LetteringWidth("1", style), LetteringWidth("12", style));
  EXPECT_EQ(LetteringWidth("a", style), LetteringWidth("A", style));
  EXPECT_EQ(LetteringWidth("A\x01"
                           "B",
                           style),
            LetteringWidth("A B", style));
  // The glyphs stay inside the box the style gives them.
  const Box box = Lettering("W8", {0, 0}, style).Bounds();
  EXPECT_GE(box.top, -1.0);
  EXPECT_LE(box.bottom, 11.0);
}

}  // namespace
