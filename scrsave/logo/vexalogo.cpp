// Draws the saver's logo, "vexaLOGO": a 24-bit BMP of a dark blue plate with a white V and a
// row of three bars that grow dimmer, the saver's picture of a screen going to sleep.
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 32;

void Put16(std::vector<std::uint8_t>& out, unsigned value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void Put32(std::vector<std::uint8_t>& out, unsigned value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

struct Rgb {
  std::uint8_t r, g, b;
};

Rgb PixelAt(int x, int y) {
  const Rgb plate{0, 0, 128};
  const Rgb white{255, 255, 255};
  // The V: two strokes meeting at the bottom of the left square.
  const int vx = x - 4;
  if (y >= 4 && y < 28 && vx >= 0 && vx < 24) {
    const int depth = y - 4;
    const int left = depth / 2;
    const int right = 23 - depth / 2;
    if ((vx >= left && vx < left + 3) || (vx <= right && vx > right - 3)) return white;
  }
  // Three bars, each dimmer than the one before.
  for (int bar = 0; bar < 3; ++bar) {
    const int bx = 32 + bar * 10;
    if (x >= bx && x < bx + 7 && y >= 8 && y < 24) {
      const auto level = static_cast<std::uint8_t>(255 - bar * 80);
      return Rgb{level, level, level};
    }
  }
  return plate;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: vexalogo OUT.bmp\n");
    return 2;
  }
  const int stride = (kWidth * 3 + 3) & ~3;
  const unsigned image = static_cast<unsigned>(stride * kHeight);
  std::vector<std::uint8_t> out;
  out.push_back('B');
  out.push_back('M');
  Put32(out, 54 + image);
  Put32(out, 0);
  Put32(out, 54);
  Put32(out, 40);
  Put32(out, kWidth);
  Put32(out, kHeight);
  Put16(out, 1);
  Put16(out, 24);
  Put32(out, 0);
  Put32(out, image);
  Put32(out, 2835);
  Put32(out, 2835);
  Put32(out, 0);
  Put32(out, 0);
  for (int row = kHeight - 1; row >= 0; --row) {
    for (int x = 0; x < kWidth; ++x) {
      const Rgb pixel = PixelAt(x, row);
      out.push_back(pixel.b);
      out.push_back(pixel.g);
      out.push_back(pixel.r);
    }
    for (int pad = kWidth * 3; pad < stride; ++pad) out.push_back(0);
  }
  std::FILE* file = std::fopen(argv[1], "wb");
  if (file == nullptr) return 1;
  const bool written = std::fwrite(out.data(), 1, out.size(), file) == out.size();
  return std::fclose(file) == 0 && written ? 0 : 1;
}
