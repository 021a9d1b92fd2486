// A picture of palette indices, rows from top to bottom, that starts out transparent. Drawing
// blends colours into it through its palette: a pixel that is already opaque mixes with the new
// colour by the coverage given, a transparent pixel takes the colour only when at least half
// covered. Outlines against the background therefore stay hard, as a transparent colour needs,
// and edges inside the picture are smooth.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "art/toolkit/colour.h"
#include "art/toolkit/palette.h"
#include "art/toolkit/shape.h"

namespace orv::art {

class Canvas {
public:
  // The palette must outlive the canvas.
  Canvas(int width, int height, const Palette& palette);

  int width() const { return width_; }
  int height() const { return height_; }
  const Palette& palette() const { return *palette_; }

  std::uint8_t at(int x, int y) const { return pixels_[Offset(x, y)]; }
  void set(int x, int y, std::uint8_t index) { pixels_[Offset(x, y)] = index; }
  bool transparent(int x, int y) const { return at(x, y) == palette_->transparent(); }
  Rgb colour(int x, int y) const { return (*palette_)[at(x, y)]; }
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

  // `cover` (0 to 1) of `colour` over the pixel, by the rule above.
  void Blend(int x, int y, Rgb colour, double cover);
  // The opaque pixels of `other` (on the same palette) with its top left corner at (x, y); with
  // a `clip`, only those that land inside it.
  void Draw(const Canvas& other, int x, int y, const std::optional<Box>& clip = std::nullopt);

  const std::vector<std::uint8_t>& pixels() const { return pixels_; }

private:
  std::size_t Offset(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
           static_cast<std::size_t>(x);
  }

  int width_;
  int height_;
  const Palette* palette_;
  std::vector<std::uint8_t> pixels_;
};

}  // namespace orv::art
