/*
 * Paints shapes by sampling their signed distance at each pixel centre and turning it into an
 * opacity for Canvas::Blend. Fills and bevels both go through ForEachPixel, which limits the work
 * to the shape's bounds clipped to the canvas, and an outline is a fill of a derived band. Shaders
 * capture their colours by value, so they may outlive the call that made them.
 */
#include "art/toolkit/paint.h"

#include <algorithm>
#include <cmath>

namespace orv::art {
namespace {

// Calls visit(x, y, distance) for every pixel of the canvas that the shape may touch.
template <typename Visit>
void ForEachPixel(const Canvas& canvas, const Shape& shape, Visit visit) {
  if (shape.empty()) return;
  const Box bounds = shape.Bounds();
  // Rounding outwards keeps pixels that are only partly touched: a right bound of 10.2 becomes 11,
  // so column 10 is still visited.
  const int left = std::max(0, static_cast<int>(std::floor(bounds.left)));
  const int top = std::max(0, static_cast<int>(std::floor(bounds.top)));
  const int right = std::min(canvas.width(), static_cast<int>(std::ceil(bounds.right)));
  const int bottom = std::min(canvas.height(), static_cast<int>(std::ceil(bounds.bottom)));
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) visit(x, y, shape.Distance(x + 0.5, y + 0.5));
  }
}

// An edge through the pixel's centre (distance 0) gives half cover; half a pixel further in gives
// 1, half a pixel further out gives 0.
double Cover(double distance) { return std::clamp(0.5 - distance, 0.0, 1.0); }

void Bevelled(Canvas& canvas, const Shape& shape, const Bevel& bevel, double direction) {
  // The light falls from the top left (or, sunken, from the bottom right).
  const double lx = -direction / std::sqrt(2.0), ly = -direction / std::sqrt(2.0);
  ForEachPixel(canvas, shape, [&](int x, int y, double d) {
    const double depth = -d;
    // With a width of 2, only depths between -0.5 and 2.5 are lit; the extra half pixel at each
    // end leaves room for soft edges.
    if (depth <= -0.5 || depth >= bevel.width + 0.5) return;
    const double cx = x + 0.5, cy = y + 0.5, e = 0.5;
    // Differences across one pixel approximate the gradient of the distance, which points out of
    // the shape.
    double nx = shape.Distance(cx + e, cy) - shape.Distance(cx - e, cy);
    double ny = shape.Distance(cx, cy + e) - shape.Distance(cx, cy - e);
    const double length = std::hypot(nx, ny);
    // Where the distance is level, as at the centre of a small circle, there is no direction to
    // light.
    if (length < 1e-9) return;
    nx /= length;
    ny /= length;
    // The cosine between the outward normal and the light: for Emboss, an edge facing the top left
    // gives 1, the bottom right -1 and the top right 0.
    const double facing = nx * lx + ny * ly;
    const double fade = std::clamp(bevel.width + 0.5 - depth, 0.0, 1.0);
    const double amount = bevel.strength * std::abs(facing) * fade * Cover(d);
    canvas.Blend(x, y, facing > 0 ? bevel.light : bevel.shade, amount);
  });
}

}  // namespace

Shader Solid(Rgb colour) {
  return [colour](double, double) { return colour; };
}

Shader Vertical(double top, Rgb from, double bottom, Rgb to) {
  return [=](double, double y) {
    // A span without height would divide by zero, so it takes `from` throughout; Mix clamps the
    // position beyond either end.
    return bottom > top ? Mix(from, to, (y - top) / (bottom - top)) : from;
  };
}

Shader Radial(Point centre, double radius, Rgb inner, Rgb outer) {
  return [=](double x, double y) {
    return radius > 0 ? Mix(inner, outer, std::hypot(x - centre.x, y - centre.y) / radius) : inner;
  };
}

void Fill(Canvas& canvas, const Shape& shape, const Shader& shader, double opacity) {
  ForEachPixel(canvas, shape, [&](int x, int y, double d) {
    // A see-through fill only tints what is drawn; it never widens the outline.
    if (opacity < 1.0 && canvas.transparent(x, y)) return;
    const double cover = Cover(d);
    if (cover > 0) canvas.Blend(x, y, shader(x + 0.5, y + 0.5), cover * opacity);
  });
}

void Fill(Canvas& canvas, const Shape& shape, Rgb colour, double opacity) {
  Fill(canvas, shape, Solid(colour), opacity);
}

void Emboss(Canvas& canvas, const Shape& shape, const Bevel& bevel) {
  Bevelled(canvas, shape, bevel, 1.0);
}

void Engrave(Canvas& canvas, const Shape& shape, const Bevel& bevel) {
  Bevelled(canvas, shape, bevel, -1.0);
}

void Outline(Canvas& canvas, const Shape& shape, double width, Rgb colour, double opacity) {
  // The shrunk copy is cut out of the shape, which leaves the points whose distance lies between
  // -width and 0.
  Fill(canvas, shape - shape.Grown(-width), colour, opacity);
}

}  // namespace orv::art
