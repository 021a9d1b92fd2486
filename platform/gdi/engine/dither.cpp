/*
 * Tries the pairs of table colours at blends in steps of 1/64, keeps the one with the smallest
 * squared RGB distance to the wanted colour, and spreads that pair over the tile by comparing each
 * threshold with the winning share.
 */
#include "platform/gdi/engine/dither.h"

#include <cstdint>
#include <limits>

namespace orv::gfx {

namespace {

// Thresholds 0 to 63 of the 8 x 8 Bayer matrix.
constexpr std::uint8_t kBayer[8][8] = {
    {0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26}, {12, 44, 4, 36, 14, 46, 6, 38},
    {60, 28, 52, 20, 62, 30, 54, 22}, {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37},  {63, 31, 55, 23, 61, 29, 53, 21}};

}  // namespace

Surface DitherTile(std::span<const RgbQuad> table, Pixel color) {
  Surface tile(8, 8, Format::Rgb32, color);
  if (table.empty()) return tile;
  const int r = Red(color), g = Green(color), b = Blue(color);
  // The pair (first, second) and the share of `second` in 64ths whose mix is nearest.
  std::size_t best_first = 0, best_second = 0;
  int best_share = 0;
  long long best_error = std::numeric_limits<long long>::max();
  for (std::size_t i = 0; i < table.size(); ++i) {
    for (std::size_t j = i; j < table.size(); ++j) {
      for (int share = 0; share <= 64; ++share) {
        auto mix = [share](int a, int c) { return (a * (64 - share) + c * share) / 64; };
        const long long dr = mix(table[i].red, table[j].red) - r;
        const long long dg = mix(table[i].green, table[j].green) - g;
        const long long db = mix(table[i].blue, table[j].blue) - b;
        const long long error = dr * dr + dg * dg + db * db;
        if (error < best_error) {
          best_error = error;
          best_first = i;
          best_second = j;
          best_share = share;
        }
        // A colour mixed with itself is the same at every share, so one try is enough.
        if (i == j) break;
      }
    }
  }
  const Pixel first = QuadToPixel(table[best_first]), second = QuadToPixel(table[best_second]);
  for (int y = 0; y < 8; ++y) {
    // The 64 thresholds are all different, so exactly best_share pixels take `second`: a share of
    // 16 gives 16 of the 64, 0 gives none and 64 gives all.
    for (int x = 0; x < 8; ++x) tile.set(x, y, kBayer[y][x] < best_share ? second : first);
  }
  return tile;
}

}  // namespace orv::gfx
