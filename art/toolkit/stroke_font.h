// The toolkit's own lettering: digits, capital letters and a few signs drawn as strokes with
// round ends, so that one set of glyphs serves every size. Glyphs are laid out on a grid eight
// units high (capitals and digits fill it) and mostly five units wide.
#pragma once

#include <string_view>

#include "art/toolkit/shape.h"

namespace orv::art {

struct TextStyle {
  double height = 8;   // of capitals and digits, in pixels, strokes included
  double weight = 1;   // stroke width in pixels
  double spacing = 1;  // between glyphs, in grid units
};

// The text as one shape, its capitals' top left corner at `origin`. Characters without a glyph
// are left out as spaces.
Shape Lettering(std::string_view text, Point origin, const TextStyle& style);
// How wide Lettering() draws the text.
double LetteringWidth(std::string_view text, const TextStyle& style);
// The text centred on a point.
Shape CentredLettering(std::string_view text, Point centre, const TextStyle& style);

}  // namespace orv::art
