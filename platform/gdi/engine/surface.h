// A surface of pixels: the screen, a bitmap, a video frame. Colour surfaces hold 0x00RRGGBB
// pixels; monochrome surfaces hold one value, 0 (black) or 1 (white), per pixel.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gdi/engine/geometry.h"
#include "platform/kernel/wintypes.h"

namespace orv::gfx {

using Pixel = std::uint32_t;  // 0x00RRGGBB

constexpr Pixel Rgb(int r, int g, int b) {
  return (static_cast<Pixel>(r & 0xFF) << 16) | (static_cast<Pixel>(g & 0xFF) << 8) | static_cast<Pixel>(b & 0xFF);
}
constexpr int Red(Pixel p) { return static_cast<int>((p >> 16) & 0xFF); }
constexpr int Green(Pixel p) { return static_cast<int>((p >> 8) & 0xFF); }
constexpr int Blue(Pixel p) { return static_cast<int>(p & 0xFF); }

enum class Format : std::uint8_t { Rgb32, Mono };

class ORV_API Surface {
public:
  Surface() = default;
  Surface(int width, int height, Format format = Format::Rgb32, Pixel fill = 0);

  int width() const { return width_; }
  int height() const { return height_; }
  Format format() const { return format_; }
  Rect bounds() const { return {0, 0, width_, height_}; }
  bool empty() const { return width_ <= 0 || height_ <= 0; }

  // Rows are width() pixels, top to bottom. Mono pixels are 0 or 1.
  Pixel* row(int y) { return pixels_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_); }
  const Pixel* row(int y) const { return pixels_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_); }
  Pixel at(int x, int y) const { return row(y)[x]; }
  void set(int x, int y, Pixel value) { row(y)[x] = value; }
  const std::vector<Pixel>& pixels() const { return pixels_; }
  std::vector<Pixel>& pixels() { return pixels_; }

  // Clipped to the surface.
  void Fill(const Rect& rect, Pixel value);
  // Copies `from` of `source` (the same format) to (x, y), clipped to both surfaces.
  void CopyFrom(const Surface& source, const Rect& from, int x, int y);
  // New size; what fits of the old contents stays, the rest is `fill`.
  void Resize(int width, int height, Pixel fill = 0);

private:
  int width_ = 0;
  int height_ = 0;
  Format format_ = Format::Rgb32;
  std::vector<Pixel> pixels_;
};

}  // namespace orv::gfx
