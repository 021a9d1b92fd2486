#include "platform/gdi/engine/blit.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace orv::gfx {

namespace {

// Calls fn for each rectangle of `area` that the clip lets through; they never overlap, so an
// operation that is not idempotent (an XOR) still touches each pixel once.
template <typename Fn>
void ForEachVisible(const Rect& area, const Region* clip, Fn&& fn) {
  if (area.empty()) return;
  if (clip == nullptr) {
    fn(area);
    return;
  }
  if (!clip->bounds().Intersects(area)) return;
  for (const Rect& rect : clip->rects()) {
    const Rect part = rect.Intersect(area);
    if (!part.empty()) fn(part);
  }
}

// A source pixel in the destination's format.
class Converter {
public:
  Converter(Format from, Format to, const BlitColors& colors)
      : from_(from), to_(to), colors_(colors) {}
  bool needed() const { return from_ != to_; }
  Pixel operator()(Pixel value) const {
    if (from_ == to_) return value;
    return to_ == Format::Mono ? ColorToMono(value, colors_.background)
                               : MonoToColor(value, colors_);
  }
  void Row(const Pixel* from, int count, Pixel* out) const {
    if (to_ == Format::Mono) {
      const Pixel background = colors_.background & kColorBits;
      for (int i = 0; i < count; ++i) out[i] = (from[i] & kColorBits) == background ? 1 : 0;
    } else {
      // A select without a table lookup, so that the loop vectorises: 1 → background, 0 → text.
      const Pixel text = colors_.text & kColorBits;
      const Pixel flip = text ^ (colors_.background & kColorBits);
      for (int i = 0; i < count; ++i) out[i] = text ^ (flip & (Pixel{0} - (from[i] & 1)));
    }
  }

  // A mask drawn onto colour with the transparency operations, converted and combined in one
  // pass; false for the other cases.
  bool FusedRow(std::uint8_t index, const Pixel* from, int count, Pixel* dest) const {
    if (to_ != Format::Rgb32) return false;
    const Pixel text = colors_.text & kColorBits;
    const Pixel flip = text ^ (colors_.background & kColorBits);
    auto color = [&](Pixel bit) { return text ^ (flip & (Pixel{0} - (bit & 1))); };
    switch (index) {
      case RopIndex(rop::kSrcAnd):
        for (int i = 0; i < count; ++i) dest[i] &= color(from[i]);
        return true;
      case RopIndex(rop::kSrcPaint):
        for (int i = 0; i < count; ++i) dest[i] |= color(from[i]);
        return true;
      case RopIndex(rop::kSrcInvert):
        for (int i = 0; i < count; ++i) dest[i] ^= color(from[i]);
        return true;
      default:
        return false;
    }
  }

private:
  Format from_;
  Format to_;
  const BlitColors& colors_;
};

// Applies the operation to runs of one destination row, with the pattern in place.
class RowPainter {
public:
  RowPainter(Surface& dest, std::uint8_t index, const Pattern* pattern, Point origin,
             const BlitColors& colors)
      : dest_(dest), index_(index), bits_(FormatBits(dest.format())), origin_(origin) {
    if (RopUsesPattern(index) && pattern != nullptr) {
      tile_ = pattern->Realize(dest.format(), colors);
      uses_pattern_ = true;
      keep_gaps_ = colors.transparent_hatch && tile_.has_gaps();
    }
  }

  // `source` holds count pixels in the destination's format, or is null.
  void Paint(int x, int y, int count, const Pixel* source) {
    Pixel* d = dest_.row(y) + x;
    const Pixel* p = nullptr;
    if (uses_pattern_) {
      pattern_row_.resize(static_cast<std::size_t>(count));
      tile_.FillRow(origin_, x, y, count, pattern_row_.data());
      p = pattern_row_.data();
    }
    if (keep_gaps_) saved_.assign(d, d + count);
    ApplyRopRow(index_, d, source, p, count, bits_);
    if (keep_gaps_) {
      for (int i = 0; i < count; ++i) {
        if (tile_.IsGap(origin_, x + i, y)) d[i] = saved_[static_cast<std::size_t>(i)];
      }
    }
  }

private:
  Surface& dest_;
  std::uint8_t index_;
  Pixel bits_;
  Point origin_;
  bool uses_pattern_ = false;
  bool keep_gaps_ = false;
  PatternTile tile_;
  std::vector<Pixel> pattern_row_;
  std::vector<Pixel> saved_;
};

bool HasInputs(std::uint8_t index, const Surface* source, const Pattern* pattern) {
  return (source != nullptr || !RopUsesSource(index)) &&
         (pattern != nullptr || !RopUsesPattern(index));
}

// One axis of a stretch: the source pixels [first, last) that each drawn destination pixel takes,
// for the destination pixels from `begin` on.
struct AxisMap {
  int begin = 0;
  std::vector<int> first;
  std::vector<int> last;
  int size() const { return static_cast<int>(first.size()); }
};

// The edges a and b of each side in either order; `merge` takes every source pixel that falls
// on a destination pixel, otherwise the first one only.
AxisMap MapAxis(int dest_a, int dest_b, int dest_size, int source_a, int source_b, int source_size,
                bool merge) {
  AxisMap map;
  const std::int64_t d0 = std::min(dest_a, dest_b);
  const std::int64_t dw = std::max(dest_a, dest_b) - d0;
  const std::int64_t s0 = std::min(source_a, source_b);
  const std::int64_t sw = std::max(source_a, source_b) - s0;
  // Sizes past INT_MAX would overflow i * sw below; no surface is that large.
  if (dw <= 0 || sw <= 0 || dw > INT_MAX || sw > INT_MAX) return map;
  const bool mirrored = (dest_b < dest_a) != (source_b < source_a);
  const std::int64_t visible_begin = std::max<std::int64_t>(d0, 0);
  const std::int64_t visible_end = std::min<std::int64_t>(d0 + dw, dest_size);
  for (std::int64_t x = visible_begin; x < visible_end; ++x) {
    const std::int64_t i = mirrored ? dw - 1 - (x - d0) : x - d0;
    std::int64_t first = s0 + i * sw / dw;
    std::int64_t last = merge ? std::max(s0 + (i + 1) * sw / dw, first + 1) : first + 1;
    first = std::max<std::int64_t>(first, 0);
    last = std::min<std::int64_t>(last, source_size);
    if (first >= last) {
      // Before the source starts: nothing yet; after it ends: nothing more.
      if (map.first.empty()) continue;
      break;
    }
    if (map.first.empty()) map.begin = static_cast<int>(x);
    map.first.push_back(static_cast<int>(first));
    map.last.push_back(static_cast<int>(last));
  }
  return map;
}

}  // namespace

bool Blit(Surface& dest, const Rect& dest_rect, const Surface* source, Point source_origin,
          const Pattern* pattern, Point pattern_origin, std::uint32_t rop, const BlitColors& colors,
          const Region* clip) {
  const std::uint8_t index = RopIndex(rop);
  if (!HasInputs(index, source, pattern)) return false;
  Rect area = dest_rect.Intersect(dest.bounds());
  if (!RopUsesSource(index)) {
    RowPainter painter(dest, index, pattern, pattern_origin, colors);
    ForEachVisible(area, clip, [&](const Rect& part) {
      for (int y = part.top; y < part.bottom; ++y)
        painter.Paint(part.left, y, part.width(), nullptr);
    });
    return true;
  }

  // Destination (x, y) reads source (x - shift_x, y - shift_y). Windows clips the source to its
  // bitmap: what lies outside it is not drawn at all.
  const std::int64_t wide_shift_x = std::int64_t{dest_rect.left} - source_origin.x;
  const std::int64_t wide_shift_y = std::int64_t{dest_rect.top} - source_origin.y;
  // Shifted that far, no surface's pixels could meet the other's.
  constexpr std::int64_t kFar = std::int64_t{1} << 30;
  if (std::abs(wide_shift_x) > kFar || std::abs(wide_shift_y) > kFar) return true;
  int shift_x = static_cast<int>(wide_shift_x);
  int shift_y = static_cast<int>(wide_shift_y);
  area = area.Intersect(source->bounds().Offset(shift_x, shift_y));
  if (area.empty()) return true;
  const Surface* from = source;
  Surface snapshot;
  const Rect needed = area.Offset(-shift_x, -shift_y);
  if (source == &dest && needed.Intersects(area)) {
    snapshot = Surface(needed.width(), needed.height(), source->format());
    snapshot.CopyFrom(*source, needed, 0, 0);
    from = &snapshot;
    shift_x = area.left;
    shift_y = area.top;
  }

  const Converter convert(from->format(), dest.format(), colors);
  const bool plain_copy = index == RopIndex(rop::kSrcCopy) && !convert.needed();
  RowPainter painter(dest, index, pattern, pattern_origin, colors);
  std::vector<Pixel> converted;
  ForEachVisible(area, clip, [&](const Rect& part) {
    const int count = part.width();
    for (int y = part.top; y < part.bottom; ++y) {
      const Pixel* s = from->row(y - shift_y) + (part.left - shift_x);
      if (plain_copy) {
        std::memcpy(dest.row(y) + part.left, s, static_cast<std::size_t>(count) * sizeof(Pixel));
        continue;
      }
      if (convert.needed() && convert.FusedRow(index, s, count, dest.row(y) + part.left)) continue;
      if (convert.needed()) {
        converted.resize(static_cast<std::size_t>(count));
        convert.Row(s, count, converted.data());
        s = converted.data();
      }
      painter.Paint(part.left, y, count, s);
    }
  });
  return true;
}

bool PatternBlit(Surface& dest, const Rect& rect, const Pattern* pattern, Point pattern_origin,
                 std::uint32_t rop, const BlitColors& colors, const Region* clip) {
  return Blit(dest, rect, nullptr, {}, pattern, pattern_origin, rop, colors, clip);
}

bool StretchBlit(Surface& dest, const Rect& dest_rect, const Surface* source,
                 const Rect& source_rect, const Pattern* pattern, Point pattern_origin,
                 std::uint32_t rop, const BlitColors& colors, StretchMode mode,
                 const Region* clip) {
  const std::uint8_t index = RopIndex(rop);
  if (!HasInputs(index, source, pattern)) return false;
  if (!RopUsesSource(index)) {
    const Rect area{
        std::min(dest_rect.left, dest_rect.right), std::min(dest_rect.top, dest_rect.bottom),
        std::max(dest_rect.left, dest_rect.right), std::max(dest_rect.top, dest_rect.bottom)};
    return PatternBlit(dest, area, pattern, pattern_origin, rop, colors, clip);
  }
  if (dest_rect.width() == source_rect.width() && dest_rect.height() == source_rect.height() &&
      !dest_rect.empty()) {
    return Blit(dest, dest_rect, source, {source_rect.left, source_rect.top}, pattern,
                pattern_origin, rop, colors, clip);
  }

  const bool merge = mode == StretchMode::BlackOnWhite || mode == StretchMode::WhiteOnBlack;
  const AxisMap columns = MapAxis(dest_rect.left, dest_rect.right, dest.width(), source_rect.left,
                                  source_rect.right, source->width(), merge);
  const AxisMap rows = MapAxis(dest_rect.top, dest_rect.bottom, dest.height(), source_rect.top,
                               source_rect.bottom, source->height(), merge);
  if (columns.size() == 0 || rows.size() == 0) return true;
  const Rect area = Rect::FromSize(columns.begin, rows.begin, columns.size(), rows.size());

  // Reading while writing the same surface would read pixels already stretched.
  Surface snapshot;
  const Surface* from = source;
  if (source == &dest) {
    snapshot = *source;
    from = &snapshot;
  }
  const Converter convert(from->format(), dest.format(), colors);
  const bool use_and = mode == StretchMode::BlackOnWhite;
  RowPainter painter(dest, index, pattern, pattern_origin, colors);
  std::vector<Pixel> row;
  ForEachVisible(area, clip, [&](const Rect& part) {
    const int count = part.width();
    row.resize(static_cast<std::size_t>(count));
    for (int y = part.top; y < part.bottom; ++y) {
      const auto r = static_cast<std::size_t>(y - area.top);
      const int first_row = rows.first[r];
      const int last_row = rows.last[r];
      for (int k = 0; k < count; ++k) {
        const auto c = static_cast<std::size_t>(part.left + k - area.left);
        const int first_column = columns.first[c];
        const int last_column = columns.last[c];
        Pixel value = convert(from->at(first_column, first_row));
        if (merge) {
          for (int sy = first_row; sy < last_row; ++sy) {
            const Pixel* line = from->row(sy);
            for (int sx = first_column; sx < last_column; ++sx) {
              const Pixel other = convert(line[sx]);
              value = use_and ? (value & other) : (value | other);
            }
          }
        }
        row[static_cast<std::size_t>(k)] = value;
      }
      painter.Paint(part.left, y, count, row.data());
    }
  });
  return true;
}

}  // namespace orv::gfx
