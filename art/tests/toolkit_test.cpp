// The drawing toolkit: exact rectangles, hard outlines against the transparent colour, a palette
// that never hands out the transparent colour, and BMP files as the resource compiler reads them.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "art/toolkit/bmp_file.h"
#include "art/toolkit/canvas.h"
#include "art/toolkit/paint.h"
#include "art/toolkit/palette.h"
#include "art/toolkit/stroke_font.h"
#include "common/dib/bmp_file.h"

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
  ASSERT_EQ(bmp.size(), 14u + 40u + 4u * 4u + 4u * 2u);
  BITMAPFILEHEADER file;
  BITMAPINFOHEADER info;
  std::memcpy(&file, bmp.data(), sizeof file);
  std::memcpy(&info, bmp.data() + sizeof file, sizeof info);
  EXPECT_EQ(bmp[0], 'B');
  // The file header is packed: its fields are copied out rather than bound by reference.
  EXPECT_EQ(DWORD{file.bfSize}, bmp.size());
  EXPECT_EQ(DWORD{file.bfOffBits}, 14u + 40u + 16u);
  EXPECT_EQ(info.biWidth, 3);
  EXPECT_EQ(info.biHeight, 2);
  EXPECT_EQ(info.biBitCount, 8);
  EXPECT_EQ(info.biClrUsed, 4u);
  // Read back as CDib reads a file, which fills the table up to 256 entries: the table as B, G,
  // R, 0; then the bottom row first, padded to four bytes.
  const orv::dib::BmpReadResult read = orv::dib::ReadBmpFile(bmp);
  ASSERT_EQ(read.error, nullptr);
  const auto* table = reinterpret_cast<const RGBQUAD*>(read.dib.data() + sizeof info);
  EXPECT_EQ(table[2].rgbRed, 200);
  const std::uint8_t* bits = read.dib.data() + sizeof info + 256 * sizeof(RGBQUAD);
  EXPECT_EQ(bits[2], 1);
  EXPECT_EQ(bits[4], 2);
  EXPECT_EQ(bits[0], Small().transparent());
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
