/*
 * Builds the shared palette and paints the pieces that faces are made of. A piece usually gets a
 * vertical gradient over its shape's bounds, then a bevel, then an outline, so later strokes cover
 * the rims of earlier ones. The highlight flag or key state picks the colours, and composite
 * pieces such as round keys and troughs call the simpler ones. The palette is built once, on first
 * use.
 */
#include "art/actor/look.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "art/toolkit/paint.h"
#include "art/toolkit/ramp.h"

namespace orv::art::actor {
namespace {

using namespace colour;

// The twenty colours a 256-colour display keeps fixed: the first ten go first, the last ten
// (ending with white) last, as in the system palette.
const std::vector<Rgb> kSystemLow = {
    {0, 0, 0},     {128, 0, 0},   {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
    {128, 0, 128}, {0, 128, 128}, {192, 192, 192}, {192, 220, 192}, {166, 202, 240}};
const std::vector<Rgb> kSystemHigh = {
    {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},   {0, 255, 0},
    {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255}, {255, 255, 255}};

// Fills entries 10 to 245, between the two fixed groups of ten. Earlier calls to `add` have first
// claim on those 236 entries, so a new ramp takes room from what follows it. Of the text colours
// only kEditText needs listing, as the others are already system colours.
Palette BuildPalette() {
  std::vector<Rgb> table = kSystemLow;
  const std::size_t limit = 256 - kSystemHigh.size();
  auto add = [&](const std::vector<Rgb>& colours) {
    std::vector<Rgb> fresh;
    for (const Rgb& c : colours) {
      // The high ten are appended at the end whatever the table holds, so a colour of theirs let
      // through here would take up a second entry.
      if (std::find(kSystemHigh.begin(), kSystemHigh.end(), c) == kSystemHigh.end())
        fresh.push_back(c);
    }
    AddColours(table, fresh, kWhite, limit);
  };
  // The look's own colours first, then ramps through them for smooth shading.
  add({kEdge,       kBodyTop,     kBodyBottom, kBodyHiTop,    kBodyHiBottom, kBevelLight,
       kBevelShade, kRim,         kWellTop,    kWellBottom,   kWellHiTop,    kWellHiBottom,
       kStripe,     kStripeEdge,  kScreenTop,  kScreenBottom, kKeyTop,       kKeyBottom,
       kKeyHiTop,   kKeyHiBottom, kGlyph,      kGlyphHi,      kGlyphShadow,  kLitTop,
       kLitBottom,  kLitGlyph,    kLitGlow,    kIce,          kIceDeep,      kIceDark,
       kIcePale,    kRed,         kRedBright,  kRedDark,      kGreen,        kGreenBright,
       kGreenDark,  kEditText});
  // Dense ramps where large gradients run (slabs, displays, screens, lit keys), so that they
  // show no bands; coarser ones for the accents.
  add(Ramp({kBodyBottom, kBodyTop, kBodyHiTop}, 30));
  add(Ramp({{8, 9, 12}, kEdge, kBodyBottom}, 6));
  add(Ramp({kBodyHiTop, kBevelLight, {222, 228, 240}}, 8));
  add(Ramp({{0, 2, 10}, kWellTop, kWellBottom, kWellHiBottom}, 16));
  add(Ramp({kWellHiBottom, kStripe, kStripeEdge}, 6));
  add(Ramp({kKeyBottom, kKeyTop, kKeyHiTop}, 16));
  add(Ramp({kKeyHiTop, kGlyph}, 4));
  add(Ramp({kScreenBottom, kScreenTop, Lighter(kScreenTop, 0.4)}, 18));
  add(Ramp({{150, 162, 184}, kScreenBottom}, 4));
  add(Ramp({kLitBottom, kLitTop, kLitGlow}, 16));
  add(Ramp({kLitGlyph, {140, 70, 0}, kLitBottom}, 5));
  add(Ramp({kIceDark, kIceDeep, kIce, {140, 200, 255}, kIcePale}, 14));
  add(Ramp({{50, 0, 0}, kRedDark, kRed, kRedBright, {255, 190, 180}}, 10));
  add(Ramp({{0, 40, 10}, kGreenDark, kGreen, kGreenBright, {200, 255, 210}}, 9));
  std::vector<Rgb> greys;
  for (int level = 16; level < 256; level += 16) greys.push_back({level, level, level});
  add(greys);
  // A coarse cube for whatever else a blend asks for, then finer greys.
  std::vector<Rgb> cube;
  // Steps of 128 give the levels 0, 128 and, clamped from 256, 255. Of the 27 colours, eight, such
  // as (255, 0, 0) and the mid grey, are in kSystemHigh, and `add` drops them.
  for (int r = 0; r < 3; ++r) {
    for (int g = 0; g < 3; ++g) {
      for (int b = 0; b < 3; ++b)
        cube.push_back({std::min(r * 128, 255), std::min(g * 128, 255), std::min(b * 128, 255)});
    }
  }
  add(cube);
  std::vector<Rgb> fine;
  for (int level = 8; level < 256; level += 16) fine.push_back({level, level, level});
  add(fine);
  // Blue-greys fill the rest (up to level 172, far from where blue would pass 255). The last ten
  // system colours belong at 246 to 255, so the table must be full by then.
  for (int level = 4; level + 6 <= 255 && table.size() < limit; level += 8) {
    add({{level, level + 2, level + 6}});
  }
  if (table.size() < limit) throw std::logic_error("the actor palette has gaps");
  table.insert(table.end(), kSystemHigh.begin(), kSystemHigh.end());
  return Palette(std::move(table), kWhite);
}

}  // namespace

// The local static is built on the first call and lives to the end of the program. If the build
// throws, the exception reaches the caller and the next call tries again.
const Palette& ActorPalette() {
  static const Palette palette = BuildPalette();
  return palette;
}

Canvas NewFace(int width, int height) { return Canvas(width, height, ActorPalette()); }

void Slab(Canvas& canvas, const Shape& shape, bool highlight) {
  const Box b = shape.Bounds();
  Fill(canvas, shape,
       highlight ? Vertical(b.top, kBodyHiTop, b.bottom, kBodyHiBottom)
                 : Vertical(b.top, kBodyTop, b.bottom, kBodyBottom));
  Emboss(canvas, shape.Grown(-1),
         {2.5, highlight ? Lighter(kBevelLight, 0.3) : kBevelLight, kBevelShade, 0.85});
  Outline(canvas, shape, 1.2, kEdge);
  if (highlight) Outline(canvas, shape.Grown(-1.2), 1.3, kRim, 0.9);
}

// Shrinking the shape by 3 before cutting it to the top 6 pixels leaves a reflection 3 pixels
// high: in a well whose top is at 36 it runs from 39 to 42.
void Well(Canvas& canvas, const Shape& shape, bool highlight) {
  const Box b = shape.Bounds();
  Fill(canvas, shape,
       highlight ? Vertical(b.top, kWellHiTop, b.bottom, kWellHiBottom)
                 : Vertical(b.top, kWellTop, b.bottom, kWellBottom));
  Engrave(canvas, shape, {2.5, {150, 160, 182}, {0, 0, 4}, 0.9});
  // A faint reflection along the top of the glass.
  Fill(canvas, shape.Grown(-3) & Rectangle(b.left, b.top, b.right, b.top + 6), {120, 150, 210},
       0.12);
}

void Stripe(Canvas& canvas, const Box& box, bool highlight) {
  const Shape stripe = RoundRect(box, 3);
  Fill(canvas, stripe,
       Vertical(box.top, highlight ? Lighter(kStripe, 0.1) : kStripe, box.bottom,
                Darker(kStripe, 0.25)));
  Outline(canvas, stripe, 1, kStripeEdge, highlight ? 0.8 : 0.5);
}

void PaleScreen(Canvas& canvas, const Shape& shape, bool highlight) {
  const Box b = shape.Bounds();
  Fill(canvas, shape,
       Vertical(b.top, highlight ? Lighter(kScreenTop, 0.4) : kScreenTop, b.bottom,
                highlight ? Lighter(kScreenBottom, 0.3) : kScreenBottom));
  Engrave(canvas, shape, {2.5, {250, 252, 255}, {40, 46, 60}, 0.8});
}

void Button(Canvas& canvas, const Shape& shape, Key state) {
  const Box b = shape.Bounds();
  Rgb top = kKeyTop, bottom = kKeyBottom;
  switch (state) {
    case Key::kNormal:
      break;
    case Key::kHighlight:
      top = kKeyHiTop, bottom = kKeyHiBottom;
      break;
    case Key::kLit:
      top = kLitTop, bottom = kLitBottom;
      break;
    case Key::kPressed:
      // Pressed reverses the gradient, dark at the top and lighter at the bottom; with the
      // engraved bevel below, the key looks sunk.
      top = Darker(kKeyBottom, 0.2), bottom = kKeyTop;
      break;
  }
  Fill(canvas, shape, Vertical(b.top, top, b.bottom, bottom));
  // Takes its tones from the top and bottom chosen above, so it must follow the switch; a lit key
  // has amber tones of its own.
  const Bevel bevel{2, state == Key::kLit ? kLitGlow : Lighter(top, 0.45),
                    state == Key::kLit ? Rgb{150, 80, 0} : Darker(bottom, 0.55), 0.9};
  if (state == Key::kPressed) {
    Engrave(canvas, shape, bevel);
  } else {
    Emboss(canvas, shape, bevel);
  }
  Outline(canvas, shape, 1, state == Key::kLit ? Rgb{110, 56, 0} : kEdge, 0.85);
}

void Glyph(Canvas& canvas, const Shape& shape, Key state) {
  const Rgb fill = state == Key::kLit ? kLitGlyph : state == Key::kHighlight ? kGlyphHi : kGlyph;
  // The shadow goes down first, so that the symbol covers all but its rim. A lit key's symbol is
  // itself dark on amber and gets none.
  if (state != Key::kLit) Fill(canvas, shape.Moved(0.8, 1), kGlyphShadow, 0.6);
  Fill(canvas, shape, fill);
}

void ColouredGlyph(Canvas& canvas, const Shape& shape, Rgb fill, Key state) {
  Fill(canvas, shape.Moved(0.8, 1), kGlyphShadow, 0.6);
  const bool bright = state == Key::kHighlight || state == Key::kLit;
  const Box b = shape.Bounds();
  Fill(canvas, shape,
       Vertical(b.top, Lighter(fill, bright ? 0.45 : 0.15), b.bottom,
                bright ? fill : Darker(fill, 0.3)));
  Outline(canvas, shape, 1, Darker(fill, 0.6), 0.7);
}

// The bezel runs dark to light downwards, the reverse of a raised key, so the cap seems set into
// it. The cap goes last and must be the smaller, or it would hide the ring and its glow.
void RoundKey(Canvas& canvas, const Box& bezel, const Box& cap, bool highlight) {
  const Shape ring = Ellipse(bezel);
  Fill(canvas, ring, Vertical(bezel.top, {34, 38, 50}, bezel.bottom, {84, 92, 112}));
  Outline(canvas, ring, 1, kEdge);
  if (highlight) Outline(canvas, ring.Grown(-0.8), 1.4, kRim, 0.95);
  Button(canvas, Ellipse(cap), KeyFor(highlight));
}

void Stem(Canvas& canvas, double left, double right, double y, bool highlight) {
  const Shape bar = Rectangle(left, y - 7, right, y + 7);
  Fill(canvas, bar,
       Vertical(y - 7, highlight ? kBodyHiTop : kBodyTop, y + 7,
                highlight ? kBodyHiBottom : kBodyBottom));
  // The edge lines below cover the outer pixel of these 1.5-pixel strips. With y at 27.5 the light
  // strip is 20.5 to 22 and the edge takes 20.5 to 21.5, leaving half a pixel of light.
  Fill(canvas, Rectangle(left, y - 7, right, y - 5.5), kBevelLight, 0.8);
  Fill(canvas, Rectangle(left, y + 5.5, right, y + 7), kBevelShade, 0.8);
  Fill(canvas, Rectangle(left, y - 7, right, y - 6), kEdge);
  Fill(canvas, Rectangle(left, y + 6, right, y + 7), kEdge);
}

// `count` must not be 1, since the spacing divides by count - 1; 0 draws nothing. Between x 10 and
// 20 a long tick fills the whole width and a short one runs from 14 to 19.2.
void Ticks(Canvas& canvas, double left, double right, double top, double bottom, int count,
           bool highlight) {
  const Rgb mark = highlight ? Rgb{170, 200, 240} : Rgb{130, 144, 170};
  for (int i = 0; i < count; ++i) {
    const double y = top + (bottom - top) * i / (count - 1);
    const bool major = i % 5 == 0 || i == count - 1;
    const double inset = major ? 0 : (right - left) * 0.4;
    Fill(canvas, Rectangle(left + inset, y - 0.5, right - inset * 0.2, y + 0.5), mark,
         major ? 1.0 : 0.75);
  }
}

void Trough(Canvas& canvas, const Box& bar, std::pair<double, double> left_marks,
            std::pair<double, double> right_marks, const std::vector<Point>& wedge,
            bool highlight) {
  // Eleven marks make ten steps: a bar from 10 to 112 is marked at 11, 21 and so on to 111. The
  // well goes on after them and covers any overlap.
  Ticks(canvas, left_marks.first, left_marks.second, bar.top + 1, bar.bottom - 1, 11, highlight);
  Ticks(canvas, right_marks.first, right_marks.second, bar.top + 1, bar.bottom - 1, 11, highlight);
  Well(canvas, RoundRect(bar.Inset(-2), 4), highlight);
  const Shape hit = Polygon(wedge) & Rectangle(bar);
  Fill(canvas, hit, kIceDeep, highlight ? 0.28 : 0.2);
  Outline(canvas, hit, 1, kIce, highlight ? 0.6 : 0.4);
}

void Emblem(Canvas& canvas, const Shape& shape, Rgb fill) {
  const Box b = shape.Bounds();
  // The grown copy shows as a dark rim 1.3 pixels wide round the shape, so a caller must leave
  // that much room inside the canvas.
  Fill(canvas, shape.Grown(1.3), kGlyphShadow);
  Fill(canvas, shape, Vertical(b.top, Lighter(fill, 0.25), b.bottom, Darker(fill, 0.1)));
}

}  // namespace orv::art::actor
