/*
 * Blend paints single pixels by coverage and Draw copies whole pictures, both leaving alone
 * whatever falls outside the canvas.
 */
#include "art/toolkit/canvas.h"

#include <stdexcept>

namespace orv::art {

Canvas::Canvas(int width, int height, const Palette& palette)
    : width_(width), height_(height), palette_(&palette) {
  if (width <= 0 || height <= 0) throw std::invalid_argument("a canvas needs a size");
  pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                 palette.transparent());
}

void Canvas::Blend(int x, int y, Rgb colour, double cover) {
  if (!Contains(x, y) || cover <= 0.0) return;
  // There is no colour to mix with here, so a cover of 0.5 sets the pixel fully and 0.49 leaves it
  // transparent.
  if (transparent(x, y)) {
    if (cover >= 0.5) set(x, y, palette_->Nearest(colour));
    return;
  }
  if (cover >= 1.0) {
    set(x, y, palette_->Nearest(colour));
    return;
  }
  set(x, y, palette_->Nearest(Mix(this->colour(x, y), colour, cover)));
}

void Canvas::Draw(const Canvas& other, int x, int y, const std::optional<Box>& clip) {
  // Draw copies raw indices, so both canvases must share one palette object; an equal copy
  // elsewhere is refused.
  if (&other.palette() != palette_) throw std::invalid_argument("canvases on two palettes");
  auto inside = [&clip](int px, int py) {
    return !clip || (px >= clip->left && px < clip->right && py >= clip->top && py < clip->bottom);
  };
  for (int row = 0; row < other.height(); ++row) {
    for (int column = 0; column < other.width(); ++column) {
      const int px = x + column, py = y + row;
      if (!other.transparent(column, row) && Contains(px, py) && inside(px, py)) {
        set(px, py, other.at(column, row));
      }
    }
  }
}

}  // namespace orv::art
