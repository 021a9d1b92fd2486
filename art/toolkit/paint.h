// Painting shapes onto a canvas: fills with plain colours and gradients, bevels lit from the top
// left, outlines. Coverage at the edges comes from the shapes' distance fields.
#pragma once

#include <functional>

#include "art/toolkit/canvas.h"
#include "art/toolkit/colour.h"
#include "art/toolkit/shape.h"

namespace orv::art {

// The colour wanted at a point of the canvas.
using Shader = std::function<Rgb(double x, double y)>;

Shader Solid(Rgb colour);
// From `from` at y = top to `to` at y = bottom, constant beyond.
Shader Vertical(double top, Rgb from, double bottom, Rgb to);
// `inner` at the centre to `outer` at `radius` and beyond.
Shader Radial(Point centre, double radius, Rgb inner, Rgb outer);

// A fill with an opacity below 1 tints the pixels already drawn and leaves transparent ones.
void Fill(Canvas& canvas, const Shape& shape, const Shader& shader, double opacity = 1.0);
void Fill(Canvas& canvas, const Shape& shape, Rgb colour, double opacity = 1.0);

// A bevel: within `width` of the shape's edge, the inside turns towards `light` where the edge
// faces the top left and towards `shade` where it faces the bottom right.
struct Bevel {
  double width = 2;
  Rgb light;
  Rgb shade;
  double strength = 1.0;
};
// Raised: lit at the top left. Sunken: the same bevel lit at the bottom right.
void Emboss(Canvas& canvas, const Shape& shape, const Bevel& bevel);
void Engrave(Canvas& canvas, const Shape& shape, const Bevel& bevel);

// A band `width` wide just inside the shape's edge.
void Outline(Canvas& canvas, const Shape& shape, double width, Rgb colour, double opacity = 1.0);

}  // namespace orv::art
