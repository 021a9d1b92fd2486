// pcdicon OUT.bmp: draws the photo CD viewer's 32 x 32 icon, a disc behind a framed landscape,
// on magenta, which the resource compiler makes transparent.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

#include "common/dib/bmp_file.h"

namespace {

// Computes a small picture point by point and writes it as an uncompressed 24-bit BMP. Pixel
// answers the colour for a position, and main gathers both headers and the pixel bytes in one
// buffer before writing it out. The exit code is 2 for wrong arguments, 1 for a failed write and 0
// for success.
struct Colour {
  std::uint8_t r, g, b;
};

Colour Pixel(int x, int y) {
  const double dx = x - 15.5, dy = y - 15.5;
  const double radius = std::sqrt(dx * dx + dy * dy);
  const bool frame = x >= 8 && x <= 29 && y >= 12 && y <= 29;
  // Tested before the disc, so the frame covers it.
  if (frame) {
    if (x == 8 || x == 29 || y == 12 || y == 29) return {40, 40, 40};
    // Sky lies above both limits, which leaves a green peak: at x = 18 it starts at row 18, at x =
    // 26 at row 22.
    if (y < 22 - (x % 7 == 0 ? 1 : 0) && y < 18 + std::abs(x - 18) / 2) return {110, 170, 240};
    return {60, 150, 60};
  }
  if (radius < 2.5) return {255, 0, 255};
  if (radius < 4) return {150, 150, 160};
  if (radius <= 15.5) return {static_cast<std::uint8_t>(190 + x), static_cast<std::uint8_t>(190 + y / 2), 220};
  return {255, 0, 255};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: pcdicon OUT.bmp\n");
    return 2;
  }
  constexpr int kSize = 32;
  constexpr DWORD kImage = kSize * kSize * 3;
  const auto file_header = orv::dib::BmpFileHeader(sizeof(BITMAPINFOHEADER), 0, kImage);
  const BITMAPINFOHEADER header{sizeof(BITMAPINFOHEADER), kSize, kSize, 1, 24, BI_RGB, kImage, 0, 0, 0, 0};
  std::vector<std::uint8_t> out(file_header.begin(), file_header.end());
  out.resize(out.size() + sizeof header);
  std::memcpy(out.data() + file_header.size(), &header, sizeof header);
  // A positive height in the header means bottom row first. Each row has 96 bytes, a multiple of
  // 4, so it needs no padding.
  for (int y = kSize - 1; y >= 0; --y) {
    for (int x = 0; x < kSize; ++x) {
      const Colour c = Pixel(x, y);
      out.push_back(c.b);
      out.push_back(c.g);
      out.push_back(c.r);
    }
  }
  std::ofstream file(argv[1], std::ios::binary);
  file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
  return file ? 0 : 1;
}
