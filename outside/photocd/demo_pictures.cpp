/*
 * Paints two synthetic scenes pixel by pixel from fixed formulas, so the same variant gives the
 * same picture. Each painter starts from a blank picture, picks one region per pixel by an ordered
 * chain of tests, and writes the colour through a helper that clamps it. The sizes, 768 x 512 and
 * 512 x 768, are the two that EncodePack accepts.
 */
#include "outside/photocd/demo_pictures.h"

#include <algorithm>
#include <cmath>

namespace orv::photocd {

namespace {

// Colours are clamped, coordinates are not: x and y must lie inside the picture.
void Put(RgbPicture& picture, int x, int y, int r, int g, int b) {
  std::uint8_t* p = &picture.rgb[(static_cast<std::size_t>(y) * picture.width + x) * 3];
  p[0] = static_cast<std::uint8_t>(std::clamp(r, 0, 255));
  p[1] = static_cast<std::uint8_t>(std::clamp(g, 0, 255));
  p[2] = static_cast<std::uint8_t>(std::clamp(b, 0, 255));
}

RgbPicture Blank(int width, int height) {
  return {width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 3)};
}

}  // namespace

RgbPicture LandscapePicture(int variant) {
  RgbPicture picture = Blank(768, 512);
  // Variants 0 to 3 put the sun at 160, 280, 400 and 520, then the positions repeat.
  const int sun_x = 160 + 120 * (variant % 4);
  const int shift = 20 * (variant % 3);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      // The ridge swings between 255 and 345, so it stays below the sun's lowest edge at 155 and
      // above the field at 390.
      const double ridge = 300 + 45 * std::sin(x / 90.0 + variant);
      const double dx = x - sun_x, dy = y - 110;
      if (dx * dx + dy * dy < 45 * 45) {
        Put(picture, x, y, 250, 220 - shift, 90);
      } else if (y < ridge) {
        Put(picture, x, y, 90 + y / 4, 140 + y / 5, 230 - shift);
      } else if (y < 390) {
        Put(picture, x, y, 40 + shift, 120 + (x % 97) / 6, 50);
      } else {
        Put(picture, x, y, 170 + shift, 150 + (y - 390) / 3, 60 + x / 24);
      }
    }
  }
  return picture;
}

RgbPicture PortraitPicture(int variant) {
  RgbPicture picture = Blank(512, 768);
  const int shift = 25 * (variant % 3);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const bool tower = x > 200 && x < 312 && y > 180 && y < 560;
      // The half-width grows with each row: 29 at y = 140 and 57 at y = 180, just wider than the
      // tower that starts below.
      const bool roof = y >= 100 && y <= 180 && std::abs(x - 256) < (y - 100) * 56 / 80 + 1;
      if (tower) {
        // Four rows in every 60 are 80 darker, giving the tower sharp horizontal edges.
        Put(picture, x, y, 180 - shift, 170 - shift, 160 + (y % 60 < 4 ? -80 : 0));
      } else if (roof) {
        Put(picture, x, y, 170, 50 + shift, 40);
      } else if (y >= 560) {
        Put(picture, x, y, 60, 130 + (y - 560) / 4, 40 + shift);
      } else {
        Put(picture, x, y, 120 + y / 8, 170 + y / 10, 240);
      }
    }
  }
  return picture;
}

}  // namespace orv::photocd
