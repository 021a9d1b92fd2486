// Composition runs for every present, so it is built for speed: rows outside the overlay are
// plain copies, and inside it each row is one select of the key pixels against a row of the
// frame already scaled to the rectangle.
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/present/presenter.h"

namespace orv::present {
namespace {

using gfx::Pixel;
using gfx::Rect;
using gfx::Surface;

constexpr Pixel kColourBits = 0x00FFFFFF;

bool SameShape(const Surface& a, const Surface& b) {
  return a.width() == b.width() && a.height() == b.height() && a.format() == b.format();
}

void CopyPixels(const Pixel* source, Pixel* destination, int count) {
  if (count > 0 && source != destination)
    std::memcpy(destination, source, static_cast<std::size_t>(count) * sizeof(Pixel));
}

// Nearest neighbour: destination offset `offset` of `extent` pixels samples source pixel
// offset * source_extent / extent.
int Sample(int offset, int extent, int source_extent) {
  return static_cast<int>(static_cast<std::int64_t>(offset) * source_extent / extent);
}

// The overlay's frame, sampled for the part of its rectangle that is being composed.
class ScaledFrame {
public:
  ScaledFrame(const Overlay& overlay, const Rect& mixed)
      : target_(overlay.rect),
        mixed_(mixed),
        frame_(overlay.frame && !overlay.frame->empty() ? overlay.frame.get() : nullptr),
        row_(static_cast<std::size_t>(mixed.width()), 0) {
    if (frame_ == nullptr) return;  // black: row_ stays as it is
    // A frame as wide as the rectangle is read in place.
    unscaled_columns_ =
        frame_->width() == target_.width() && frame_->format() == gfx::Format::Rgb32;
    if (unscaled_columns_) return;
    columns_.resize(row_.size());
    for (int x = mixed.left; x < mixed.right; ++x)
      columns_[static_cast<std::size_t>(x - mixed.left)] =
          Sample(x - target_.left, target_.width(), frame_->width());
  }

  // The frame's pixels for screen row y, columns mixed.left to mixed.right.
  const Pixel* Row(int y) {
    if (frame_ == nullptr) return row_.data();
    const int frame_y = Sample(y - target_.top, target_.height(), frame_->height());
    const Pixel* source = frame_->row(frame_y);
    if (unscaled_columns_) return source + (mixed_.left - target_.left);
    if (frame_y == frame_y_) return row_.data();  // a frame scaled up repeats its rows
    frame_y_ = frame_y;
    const int* columns = columns_.data();
    Pixel* row = row_.data();
    const int count = mixed_.width();
    if (frame_->format() == gfx::Format::Mono) {
      for (int i = 0; i < count; ++i) row[i] = source[columns[i]] != 0 ? kColourBits : 0;
    } else {
      for (int i = 0; i < count; ++i) row[i] = source[columns[i]];
    }
    return row;
  }

private:
  Rect target_;
  Rect mixed_;
  const Surface* frame_;
  std::vector<int> columns_;
  std::vector<Pixel> row_;
  bool unscaled_columns_ = false;
  int frame_y_ = -1;
};

// Pixels of `source` equal to `key` become those of `frame`; `destination` may be `source`.
// Written with SSE2, which every x86-64 has: GCC's -O2 does not vectorise the loop by itself.
void SelectKey(const Pixel* source, Pixel* destination, const Pixel* frame, int count, Pixel key) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i keys = _mm_set1_epi32(static_cast<int>(key));
  for (; i + 4 <= count; i += 4) {
    const __m128i value = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
    const __m128i replacement = _mm_loadu_si128(reinterpret_cast<const __m128i*>(frame + i));
    const __m128i is_key = _mm_cmpeq_epi32(value, keys);
    const __m128i mixed =
        _mm_or_si128(_mm_and_si128(is_key, replacement), _mm_andnot_si128(is_key, value));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + i), mixed);
  }
#endif
  for (; i < count; ++i) destination[i] = source[i] == key ? frame[i] : source[i];
}

// `area` is within the screen, and `out` has the screen's shape.
void ComposeRows(const Surface& screen, const Overlay& overlay, const Rect& area, Surface& out) {
  const Rect mixed =
      overlay.enabled && !overlay.rect.empty() ? area.Intersect(overlay.rect) : Rect{};
  if (mixed.empty()) {
    for (int y = area.top; y < area.bottom; ++y)
      CopyPixels(screen.row(y) + area.left, out.row(y) + area.left, area.width());
    return;
  }

  ScaledFrame frame(overlay, mixed);
  const Pixel key = overlay.key & kColourBits;
  for (int y = area.top; y < area.bottom; ++y) {
    const Pixel* source = screen.row(y);
    Pixel* destination = out.row(y);
    if (y < mixed.top || y >= mixed.bottom) {
      CopyPixels(source + area.left, destination + area.left, area.width());
      continue;
    }
    CopyPixels(source + area.left, destination + area.left, mixed.left - area.left);
    SelectKey(source + mixed.left, destination + mixed.left, frame.Row(y), mixed.width(), key);
    CopyPixels(source + mixed.right, destination + mixed.right, area.right - mixed.right);
  }
}

}  // namespace

void Compose(const Surface& screen, const Overlay& overlay, Surface& out) {
  const bool overlay_shown = overlay.enabled && overlay.rect.Intersects(screen.bounds());
  if (!overlay_shown) {
    if (&out == &screen) return;
    if (!SameShape(out, screen)) {
      out = screen;
    } else if (!screen.pixels().empty()) {
      std::memcpy(out.pixels().data(), screen.pixels().data(),
                  screen.pixels().size() * sizeof(Pixel));
    }
    return;
  }
  if (!SameShape(out, screen)) out = Surface(screen.width(), screen.height(), screen.format());
  ComposeRows(screen, overlay, screen.bounds(), out);
}

void ComposeArea(const Surface& screen, const Overlay& overlay, const Rect& area, Surface& out) {
  if (!SameShape(out, screen)) out = Surface(screen.width(), screen.height(), screen.format());
  const Rect clipped = area.Intersect(screen.bounds());
  if (!clipped.empty()) ComposeRows(screen, overlay, clipped, out);
}

}  // namespace orv::present
