// The configuration program's pictures: the logo's corners leave the sheet's grey, and the
// thumb's image is black wherever its mask lets the background through, so that the AND and
// OR copies leave the groove under its cut corners.
#include <gtest/gtest.h>

#include "art/ucfg/ucfg_art.h"

namespace {

using namespace orv::art;

TEST(UcfgArtwork, TheLogoStandsOnTheSheetsGrey) {
  const Canvas logo = ucfg::Draw({ucfg::kLogo, 48, 40});
  const Rgb grey{192, 192, 192};
  EXPECT_EQ(logo.colour(0, 0), grey);
  EXPECT_EQ(logo.colour(47, 39), grey);
  EXPECT_NE(logo.colour(24, 4), grey);
  // No drawn pixel takes the transparent grey by accident.
  int grey_inside = 0;
  for (int y = 12; y < 28; ++y) grey_inside += logo.colour(24, y) == grey;
  EXPECT_EQ(grey_inside, 0);
}

TEST(UcfgArtwork, TheThumbsImageIsBlackWhereItsMaskIsWhite) {
  const Canvas image = ucfg::Draw({ucfg::kThumbImage, 48, 20});
  const Canvas mask = ucfg::Draw({ucfg::kThumbMask, 48, 20});
  int open = 0;
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 48; ++x) {
      if (mask.colour(x, y) == kWhite) {
        EXPECT_EQ(image.colour(x, y), kBlack) << x << "," << y;
        ++open;
      }
    }
  }
  // Each of the six states has its point's corners open.
  EXPECT_EQ(open % 6, 0);
  EXPECT_GT(open, 0);
  // The focused state (x 32) differs from the plain one (x 40) only inside.
  EXPECT_NE(image.colour(35, 8), image.colour(43, 8));
  EXPECT_EQ(image.colour(32, 5), image.colour(40, 5));
  EXPECT_THROW(ucfg::Draw({999, 1, 1}), std::logic_error);
}

}  // namespace
