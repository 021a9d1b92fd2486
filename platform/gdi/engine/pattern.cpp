/*
 * Builds brush patterns from a colour, a hatch style or a surface, and turns them into tiles of
 * finished pixels. A Pattern does not depend on the destination: Realize combines its colours,
 * bits or line marks with the colours of the blit into a PatternTile for one format. FillRow and
 * IsGap then find the cell under a destination pixel by the same phase rule, so cells and gaps
 * line up. The colours are fixed in the tile, so a change of blit colours or destination format
 * needs a new Realize.
 */
#include "platform/gdi/engine/pattern.h"

#include <algorithm>

namespace orv::gfx {

namespace {

// Where (x - origin) falls in a tile of `size`, for any sign.
int Phase(int x, int origin, int size) {
  // The remainder takes the sign of x - origin: for x = -3, origin 0 and size 8 it is -3, which
  // becomes 5.
  const int phase = (x - origin) % size;
  return phase < 0 ? phase + size : phase;
}

// Horizontal lines lie on row 3 and vertical ones on column 3; diagonals run through the corners
// so that neighbouring tiles join.
bool IsHatchLine(HatchStyle style, int x, int y) {
  switch (style) {
    case HatchStyle::Horizontal:
      return y == 3;
    case HatchStyle::Vertical:
      return x == 3;
    case HatchStyle::ForwardDiagonal:
      return x == y;
    case HatchStyle::BackwardDiagonal:
      return x + y == 7;
    case HatchStyle::Cross:
      return x == 3 || y == 3;
    case HatchStyle::DiagonalCross:
      return x == y || x + y == 7;
  }
  // Reached only by a value outside the enumeration, which draws as horizontal lines.
  return y == 3;
}

}  // namespace

bool PatternTile::IsGap(Point origin, int x, int y) const {
  const int cx = Phase(x, origin.x, width_);
  const int cy = Phase(y, origin.y, height_);
  return (gaps_ >> Index(cx, cy)) & 1;
}

void PatternTile::FillRow(Point origin, int x, int y, int count, Pixel* out) const {
  // Rows are 8 cells apart in the array even when the tile is narrower.
  const Pixel* cells = cells_.data() + Index(0, Phase(y, origin.y, height_));
  if (width_ == 1) {
    std::fill_n(out, std::max(count, 0), cells[0]);
    return;
  }
  int cx = Phase(x, origin.x, width_);
  for (int i = 0; i < count; ++i) {
    out[i] = cells[cx];
    // Wrapping by comparison avoids a division for each pixel.
    if (++cx == width_) cx = 0;
  }
}

Pattern Pattern::Solid(Pixel color) {
  Pattern pattern;
  pattern.kind_ = Kind::Solid;
  pattern.color_ = color & kColorBits;
  return pattern;
}

Pattern Pattern::Hatch(HatchStyle style, Pixel color) {
  Pattern pattern;
  pattern.kind_ = Kind::Hatch;
  pattern.color_ = color & kColorBits;
  pattern.width_ = pattern.height_ = 8;
  for (int y = 0; y < 8; ++y) {
    // Stores 1 on a line and 0 in a gap; the colours come in at Realize.
    for (int x = 0; x < 8; ++x) pattern.cells_[PatternTile::Index(x, y)] = IsHatchLine(style, x, y);
  }
  return pattern;
}

std::optional<Pattern> Pattern::FromSurface(const Surface& surface) {
  if (surface.empty()) return std::nullopt;
  Pattern pattern;
  const bool mono = surface.format() == Format::Mono;
  pattern.kind_ = mono ? Kind::Mono : Kind::Color;
  pattern.width_ = std::min(surface.width(), 8);
  pattern.height_ = std::min(surface.height(), 8);
  for (int y = 0; y < pattern.height_; ++y) {
    for (int x = 0; x < pattern.width_; ++x) {
      pattern.cells_[PatternTile::Index(x, y)] = surface.at(x, y) & (mono ? 1 : kColorBits);
    }
  }
  return pattern;
}

PatternTile Pattern::Realize(Format destination, const BlitColors& colors) const {
  PatternTile tile;
  tile.width_ = width_;
  tile.height_ = height_;
  const bool mono = destination == Format::Mono;
  const auto on_mono = [&colors](Pixel color) {
    return BrushColorToMono(color, colors.background);
  };
  const Pixel line = mono ? on_mono(color_) : color_;
  // On a mono destination the background goes through the same conversion as the line colour,
  // compared with itself.
  const Pixel gap = mono ? on_mono(colors.background) : colors.background & kColorBits;
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      const std::size_t index = PatternTile::Index(x, y);
      const Pixel value = cells_[index];
      Pixel& cell = tile.cells_[index];
      switch (kind_) {
        case Kind::Solid:
          cell = line;
          break;
        case Kind::Hatch:
          cell = value ? line : gap;
          // The gap still holds the background colour, for opaque drawing; the bit lets MixPattern
          // leave the pixel alone instead.
          if (!value) tile.gaps_ |= std::uint64_t{1} << index;
          break;
        case Kind::Mono:
          cell = mono ? value : MonoToColor(value, colors);
          break;
        case Kind::Color:
          cell = mono ? on_mono(value) : value;
          break;
      }
    }
  }
  return tile;
}

}  // namespace orv::gfx
