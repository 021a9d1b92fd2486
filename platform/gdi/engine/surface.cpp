#include "platform/gdi/engine/surface.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace orv::gfx {

namespace {

std::size_t PixelCount(int width, int height) {
  return static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
}

}  // namespace

Surface::Surface(int width, int height, Format format, Pixel fill)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), format_(format) {
  if (width_ == 0 || height_ == 0) width_ = height_ = 0;
  pixels_.assign(PixelCount(width_, height_), fill);
}

void Surface::Fill(const Rect& rect, Pixel value) {
  const Rect area = rect.Intersect(bounds());
  if (area.empty()) return;
  // One row filled, the others copied from it: the copy runs at memory speed.
  Pixel* first = row(area.top) + area.left;
  std::fill(first, first + area.width(), value);
  const std::size_t bytes = static_cast<std::size_t>(area.width()) * sizeof(Pixel);
  for (int y = area.top + 1; y < area.bottom; ++y) std::memcpy(row(y) + area.left, first, bytes);
}

void Surface::CopyFrom(const Surface& source, const Rect& from, int x, int y) {
  // Clip to the source first, moving the destination with it, then to ourselves.
  Rect src = from.Intersect(source.bounds());
  if (src.empty()) return;
  x += src.left - from.left;
  y += src.top - from.top;
  const Rect dest = Rect::FromSize(x, y, src.width(), src.height()).Intersect(bounds());
  if (dest.empty()) return;
  src =
      Rect::FromSize(src.left + dest.left - x, src.top + dest.top - y, dest.width(), dest.height());

  const std::size_t bytes = static_cast<std::size_t>(dest.width()) * sizeof(Pixel);
  // Within one surface, rows must be copied away from the overlap: bottom-up when moving down.
  // memmove takes care of the overlap inside a row.
  const bool bottom_up = &source == this && dest.top > src.top;
  for (int i = 0; i < dest.height(); ++i) {
    const int offset = bottom_up ? dest.height() - 1 - i : i;
    std::memmove(row(dest.top + offset) + dest.left, source.row(src.top + offset) + src.left,
                 bytes);
  }
}

void Surface::Resize(int width, int height, Pixel fill) {
  Surface resized(width, height, format_, fill);
  resized.CopyFrom(*this, bounds(), 0, 0);
  *this = std::move(resized);
}

}  // namespace orv::gfx
