/*
 * Draws lettering as strokes along paths on a grid where capitals run from y = 0 down to y = 8. A
 * shared table of glyphs is built on first use; GlyphOf picks an entry, Scale turns grid units
 * into pixels, and Lettering unites one stroke per path into a single shape. LetteringWidth must
 * advance just as Lettering does, or CentredLettering would place text off centre.
 */
#include "art/toolkit/stroke_font.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace orv::art {
namespace {

using Path = std::vector<Point>;

// Paths describe the centre line of the pen, with y growing downwards; its weight is added when
// the strokes are made. The width sets the advance, and a path may reach past it, as the tail of Q
// does.
struct Glyph {
  double width = 5;  // grid units
  std::vector<Path> paths;
};

// The glyphs' arcs take a step every 12 degrees, at least four.
Path Arc(double cx, double cy, double rx, double ry, double from, double to) {
  // A full circle gets 30 steps, while a 30 degree arc would get 2 and is raised to 4. The
  // absolute value allows arcs that run backwards, such as 90 to -90 in D.
  return ArcPoints({cx, cy}, rx, ry, from, to,
                   std::max(4, static_cast<int>(std::abs(to - from) / 12)));
}

Path Line(std::initializer_list<Point> points) { return Path(points); }

// Characters that are not set here keep an empty path list, which GlyphOf treats as unknown.
// Points appended into one path are drawn without lifting the pen; separate paths are separate
// strokes. Angles past 360 keep an arc turning clockwise: the 2 starts near the left at 195,
// passes over the top and ends at 385, just below the right.
std::array<Glyph, 128> BuildGlyphs() {
  std::array<Glyph, 128> g{};
  auto set = [&g](char c, double width, std::vector<Path> paths) {
    // Where char is signed, the cast keeps a code above 127 from becoming a negative index.
    g[static_cast<unsigned char>(c)] = Glyph{width, std::move(paths)};
  };
  set(' ', 3, {});
  set('0', 5, {Arc(2.5, 4, 2.5, 4, 0, 360)});
  set('1', 5, {Line({{1, 1.6}, {2.8, 0}, {2.8, 8}}), Line({{1.1, 8}, {4.5, 8}})});
  set('2', 5, {Append(Arc(2.5, 2.4, 2.4, 2.4, 195, 385), Line({{0.1, 8}, {5, 8}}))});
  set('3', 5, {Append(Arc(2.4, 2.1, 2.3, 2.1, 205, 450), Arc(2.4, 6, 2.6, 2.0, 270, 520))});
  set('4', 5, {Line({{3.7, 8}, {3.7, 0}, {0, 5.6}, {5, 5.6}})});
  set('5', 5, {Append(Line({{4.6, 0}, {0.9, 0}, {0.5, 3.7}}), Arc(2.4, 5.5, 2.5, 2.5, 228, 510))});
  set('6', 5, {Arc(2.5, 5.5, 2.5, 2.5, 0, 360), CurvePoints({0, 5.5}, {0.1, 0.2}, {4.3, 0.4}, 10)});
  set('7', 5, {Line({{0, 0}, {5, 0}, {1.8, 8}})});
  set('8', 5, {Arc(2.5, 2.05, 2.1, 2.05, 0, 360), Arc(2.5, 6, 2.5, 2.0, 0, 360)});
  set('9', 5, {Arc(2.5, 2.5, 2.5, 2.5, 0, 360), CurvePoints({5, 2.5}, {4.9, 7.8}, {0.7, 7.6}, 10)});
  set('A', 5, {Line({{0, 8}, {2.5, 0}, {5, 8}}), Line({{0.85, 5.3}, {4.15, 5.3}})});
  set('B', 5,
      {Append(Line({{0, 4}, {0, 0}, {3, 0}}),
              Append(Arc(3, 2, 1.9, 2, 270, 450), Line({{3, 4}, {0, 4}, {0, 8}, {3.2, 8}}))),
       Arc(3.2, 6, 1.8, 2, 90, -90)});
  set('C', 5, {Arc(2.9, 4, 2.9, 4, 320, 40)});
  set('D', 5, {Append(Line({{2, 0}, {0, 0}, {0, 8}, {2, 8}}), Arc(2, 4, 3, 4, 90, -90))});
  set('E', 4.6, {Line({{4.6, 0}, {0, 0}, {0, 8}, {4.6, 8}}), Line({{0, 4}, {3.6, 4}})});
  set('F', 4.6, {Line({{4.6, 0}, {0, 0}, {0, 8}}), Line({{0, 4}, {3.6, 4}})});
  set('G', 5.2, {Append(Arc(2.9, 4, 2.9, 4, 320, 45), Line({{5.2, 6.3}, {5.2, 4.4}, {3, 4.4}}))});
  set('H', 5, {Line({{0, 0}, {0, 8}}), Line({{5, 0}, {5, 8}}), Line({{0, 4}, {5, 4}})});
  set('I', 3, {Line({{1.5, 0}, {1.5, 8}}), Line({{0, 0}, {3, 0}}), Line({{0, 8}, {3, 8}})});
  set('J', 4.5, {Append(Line({{4.5, 0}, {4.5, 5.8}}), Arc(2.3, 5.8, 2.2, 2.2, 0, 170))});
  set('K', 5, {Line({{0, 0}, {0, 8}}), Line({{5, 0}, {0, 5.2}}), Line({{1.7, 3.4}, {5, 8}})});
  set('L', 4.5, {Line({{0, 0}, {0, 8}, {4.5, 8}})});
  set('M', 6, {Line({{0, 8}, {0, 0}, {3, 5.4}, {6, 0}, {6, 8}})});
  set('N', 5, {Line({{0, 8}, {0, 0}, {5, 8}, {5, 0}})});
  set('O', 5.4, {Arc(2.7, 4, 2.7, 4, 0, 360)});
  set('P', 5,
      {Append(Line({{0, 8}, {0, 0}, {3, 0}}),
              Append(Arc(3, 2.2, 2, 2.2, 270, 450), Line({{3, 4.4}, {0, 4.4}})))});
  set('Q', 5.4, {Arc(2.7, 4, 2.7, 4, 0, 360), Line({{3.3, 5.8}, {5.6, 8.2}})});
  set('R', 5,
      {Append(Line({{0, 8}, {0, 0}, {3, 0}}),
              Append(Arc(3, 2.2, 2, 2.2, 270, 450), Line({{3, 4.4}, {0, 4.4}}))),
       Line({{2.6, 4.4}, {5, 8}})});
  set('S', 5, {Append(Arc(2.5, 2.1, 2.3, 2.1, 330, 90), Arc(2.5, 6, 2.5, 2.0, 270, 515))});
  set('T', 5, {Line({{0, 0}, {5, 0}}), Line({{2.5, 0}, {2.5, 8}})});
  set('U', 5,
      {Append(Line({{0, 0}, {0, 5.5}}),
              Append(Arc(2.5, 5.5, 2.5, 2.5, 180, 0), Line({{5, 5.5}, {5, 0}})))});
  set('V', 5, {Line({{0, 0}, {2.5, 8}, {5, 0}})});
  set('W', 6.4, {Line({{0, 0}, {1.5, 8}, {3.2, 2.6}, {4.9, 8}, {6.4, 0}})});
  set('X', 5, {Line({{0, 0}, {5, 8}}), Line({{5, 0}, {0, 8}})});
  set('Y', 5, {Line({{0, 0}, {2.5, 4.2}, {5, 0}}), Line({{2.5, 4.2}, {2.5, 8}})});
  set('Z', 5, {Line({{0, 0}, {5, 0}, {0, 8}, {5, 8}})});
  set('*', 5,
      {Line({{2.5, 1.2}, {2.5, 6.8}}), Line({{0.1, 2.6}, {4.9, 5.4}}),
       Line({{0.1, 5.4}, {4.9, 2.6}})});
  set('#', 5.4,
      {Line({{2, 0.3}, {1.4, 7.7}}), Line({{4, 0.3}, {3.4, 7.7}}), Line({{0, 2.7}, {5.4, 2.7}}),
       Line({{0, 5.3}, {5.4, 5.3}})});
  set('+', 5, {Line({{2.5, 1.5}, {2.5, 6.5}}), Line({{0, 4}, {5, 4}})});
  set('-', 4, {Line({{0.3, 4}, {3.7, 4}})});
  set('.', 1, {Line({{0.5, 7.6}, {0.5, 7.7}})});
  set('/', 4, {Line({{0.3, 8}, {3.7, 0}})});
  set(':', 1, {Line({{0.5, 2.4}, {0.5, 2.5}}), Line({{0.5, 7.6}, {0.5, 7.7}})});
  set('(', 2.4, {Arc(2.6, 4, 2.2, 4.4, 245, 115)});
  set(')', 2.4, {Arc(-0.2, 4, 2.2, 4.4, -65, 65)});
  return g;
}

const std::array<Glyph, 128>& Glyphs() {
  // C++ runs this initialisation once, even if several threads arrive together; later calls only
  // read the table.
  static const std::array<Glyph, 128> glyphs = BuildGlyphs();
  return glyphs;
}

const Glyph& GlyphOf(char c) {
  const auto& glyphs = Glyphs();
  unsigned char index = static_cast<unsigned char>(c);
  if (index >= 'a' && index <= 'z') index = static_cast<unsigned char>(index - 'a' + 'A');
  // Unknown characters take the space's glyph, so they still advance the text; one that UTF-8
  // encodes in two bytes becomes two spaces. The range test comes first to keep the lookup inside
  // the table.
  if (index >= 128 || (glyphs[index].paths.empty() && index != ' ')) index = ' ';
  return glyphs[index];
}

// The outer strokes stick out by half a weight at top and bottom, so the weight comes off the
// height first: height 18 and weight 2 give 16 / 8 = 2 pixels per unit. The floor of 0.1 keeps the
// scale positive when the weight reaches the height.
double Scale(const TextStyle& style) { return std::max(style.height - style.weight, 0.1) / 8; }

}  // namespace

double LetteringWidth(std::string_view text, const TextStyle& style) {
  const double scale = Scale(style);
  double width = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    width += GlyphOf(text[i]).width * scale;
    // Spacing goes between characters only, so no gap trails the last one.
    if (i + 1 < text.size()) width += style.spacing * scale;
  }
  // The weight adds the half stroke at either end. At scale 2 with weight 2 and spacing 1, "II"
  // measures (3 + 1 + 3) * 2 + 2 = 16 pixels.
  return text.empty() ? 0 : width + style.weight;
}

Shape Lettering(std::string_view text, Point origin, const TextStyle& style) {
  // The inset moves the centre lines in by half a weight, so a stroke at grid position 0 has its
  // outer edge on the origin.
  const double scale = Scale(style), inset = style.weight / 2;
  Shape shape;
  double x = origin.x + inset;
  for (char c : text) {
    const Glyph& glyph = GlyphOf(c);
    for (const Path& path : glyph.paths) {
      Path placed;
      for (const Point& p : path)
        placed.push_back({x + p.x * scale, origin.y + inset + p.y * scale});
      // Uniting the strokes lets a later fill paint crossings once, so they do not come out darker
      // at partial opacity.
      shape = shape | Stroke(std::move(placed), style.weight);
    }
    // The spacing added after the last character has no effect, since nothing is placed after it.
    x += (glyph.width + style.spacing) * scale;
  }
  return shape;
}

Shape CentredLettering(std::string_view text, Point centre, const TextStyle& style) {
  // Vertical centring uses the style's height, not the shape's bounds, so text with a Q sits on
  // the same line as text without one.
  return Lettering(text, {centre.x - LetteringWidth(text, style) / 2, centre.y - style.height / 2},
                   style);
}

}  // namespace orv::art
