// Brush patterns: a solid colour, a hatch, or an 8x8 tile taken from a mono or colour surface.
// A pattern is fixed to the destination at its origin: the pixel at the origin shows the tile's
// cell (0, 0), and the tile repeats from there in every direction.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "platform/gdi/engine/raster_ops.h"
#include "platform/gdi/engine/surface.h"

namespace orv::gfx {

// In the order of the HS_ values.
enum class HatchStyle : std::uint8_t {
  Horizontal,
  Vertical,
  ForwardDiagonal,   // top left to bottom right
  BackwardDiagonal,  // bottom left to top right
  Cross,
  DiagonalCross,
};

// A pattern as drawn on one destination format: each cell is a pixel of that format.
class ORV_API PatternTile {
public:
  int width() const { return width_; }
  int height() const { return height_; }
  Pixel cell(int x, int y) const { return cells_[Index(x, y)]; }
  // Only hatches have gaps: the cells between their lines.
  bool has_gaps() const { return gaps_ != 0; }
  bool IsGap(Point origin, int x, int y) const;
  // The cells under destination pixels (x .. x+count-1, y).
  void FillRow(Point origin, int x, int y, int count, Pixel* out) const;

private:
  friend class Pattern;
  static std::size_t Index(int x, int y) { return static_cast<std::size_t>(y * 8 + x); }
  int width_ = 1;
  int height_ = 1;
  std::array<Pixel, 64> cells_{};
  std::uint64_t gaps_ = 0;  // bit y * 8 + x
};

class ORV_API Pattern {
public:
  enum class Kind : std::uint8_t { Solid, Hatch, Mono, Color };

  static Pattern Solid(Pixel color);
  // Lines of `color`; the gaps take the background colour of the blit.
  static Pattern Hatch(HatchStyle style, Pixel color);
  // The top-left 8x8 pixels of the surface; a smaller surface repeats at its own size. A mono
  // surface draws its black cells in the text colour and its white ones in the background
  // colour. Nothing for an empty surface.
  static std::optional<Pattern> FromSurface(const Surface& surface);

  Kind kind() const { return kind_; }
  Pixel color() const { return color_; }

  // Colour patterns on mono take BrushColorToMono; mono patterns on mono keep their bits.
  PatternTile Realize(Format destination, const BlitColors& colors) const;

private:
  Kind kind_ = Kind::Solid;
  Pixel color_ = 0;
  int width_ = 1;
  int height_ = 1;
  // Colour pixels, mono bits, or a hatch's line cells (1).
  std::array<Pixel, 64> cells_{};
};

}  // namespace orv::gfx
