/*
 * Keeps one table of picture ids and draws a canvas for an id on demand. The face table pairs an
 * off id and an on id with a sign and a label, and the picture list is built from it once at
 * start-up, with the two backgrounds added at the end. Callers walk that list and hand an entry
 * back to the drawing function, which picks a painter by library and then by id. Signs are built
 * as shapes by union, cut and intersection, then filled in one ink, so a cut lets the key beneath
 * show through. Painters work from back to front, and the order of their fills matters.
 */
#include "art/shell/shell_art.h"

#include <array>
#include <cmath>
#include <stdexcept>
#include <string>

#include "art/actor/look.h"
#include "art/toolkit/paint.h"
#include "art/toolkit/stroke_font.h"
#include "art/toolkit/symbols.h"

namespace orv::art::shell {
namespace {

namespace c = actor::colour;

// A new value needs a case in SignShape as well as a row in kFaces, or drawing its face throws.
enum class Sign { kPower, kBar, kTv, kCd, kFiles, kRadio, kPhone, kText, kNet };

// One button in its two states. Both ids draw the same sign and label; the colours of the key and
// the ink tell them apart.
struct Face {
  int off_id;
  int on_id;
  Sign sign;
  const char* label;
};

// clang-format off
constexpr std::array kFaces = {
  Face{101, 115, Sign::kPower, "OFF"},
  Face{126, 125, Sign::kBar,   "BAR"},
  Face{135, 134, Sign::kTv,    "TV"},
  Face{105, 117, Sign::kCd,    "CD"},
  Face{111, 123, Sign::kFiles, "FILES"},
  Face{107, 121, Sign::kRadio, "RADIO"},
  Face{133, 132, Sign::kPhone, "PHONE"},
  Face{130, 131, Sign::kText,  "TEXT"},
  Face{128, 129, Sign::kNet,   "NET"},
};
// clang-format on

constexpr int kFullScreen = 1;
// Background ids are compared within their own library, so these small numbers need to differ from
// each other but not from the face ids.
constexpr int kLaunchBar = 2;

// The size follows kFaces: nine faces give 18 entries and the backgrounds two more, 20 in all. A
// new face makes room for itself, but a third background needs the 2 raised in both array types,
// or the last write lands past the end.
std::array<Picture, kFaces.size() * 2 + 2> MakeList() {
  std::array<Picture, kFaces.size() * 2 + 2> list{};
  std::size_t at = 0;
  for (const Face& face : kFaces) {
    list[at++] = {face.off_id, Library::kIcons, kFaceSize, kFaceSize};
    list[at++] = {face.on_id, Library::kIcons, kFaceSize, kFaceSize};
  }
  list[at++] = {kFullScreen, Library::kBackgrounds, 640, 480};
  list[at++] = {kLaunchBar, Library::kBackgrounds, 640, 36};
  return list;
}

// Filled during start-up and constant afterwards, so the span that Pictures hands out stays valid
// for the rest of the run.
const auto kPictures = MakeList();

// An outline, a narrow ellipse as meridian, the equator and two parallels halfway to the poles.
// The parallels start as full-width bars and are intersected with the ellipse, or their ends would
// stick out; the equator needs no clipping, as the outline is widest there.
Shape Globe(const Box& box, double weight) {
  const Point centre = box.centre();
  const double rx = box.width() / 2, ry = box.height() / 2;
  Shape shape = EllipseRing(box, weight);
  shape = shape | EllipseRing(Box{centre.x - rx * 0.45, box.top, centre.x + rx * 0.45, box.bottom}, weight);
  shape = shape | Rectangle(box.left, centre.y - weight / 2, box.right, centre.y + weight / 2);
  shape = shape | (Rectangle(box.left, centre.y - ry * 0.5 - weight / 2, box.right, centre.y - ry * 0.5 + weight / 2) & Ellipse(box));
  shape = shape | (Rectangle(box.left, centre.y + ry * 0.5 - weight / 2, box.right, centre.y + ry * 0.5 + weight / 2) & Ellipse(box));
  return shape;
}

// The arc runs 300 degrees, from -60 to 240, and leaves a gap of 60 for the upright stroke. Its
// radius is half a stroke short, so that the outer edge keeps to r: 18 - 2 = 16 for a box 36 wide
// and weight 4.
Shape Power(const Box& box, double weight) {
  const Point centre = box.centre();
  const double r = box.width() / 2;
  std::vector<Point> arc = ArcPoints(centre, r - weight / 2, r - weight / 2, -60, 240, 40);
  return Stroke(arc, weight) | Stroke({{centre.x, box.top - weight * 0.4}, {centre.x, centre.y}}, weight);
}

Shape Disc(const Box& box, double weight) {
  return EllipseRing(box, weight) | EllipseRing(box.Inset(box.width() * 0.36), weight * 0.8);
}

// A portable radio: the set with its loudspeaker and dial, and the aerial.
Shape RadioSet(const Box& box) {
  const double w = box.width(), h = box.height();
  const Box set{box.left, box.top + h * 0.32, box.right, box.bottom};
  Shape shape = RoundRect(set, 4);
  // As wide as it is high, so the loudspeaker is round. In the 36 by 34 sign box it ends about 3
  // pixels before the dial slots, which start at 0.38 of the width from the right.
  const Box speaker{set.left + 4, set.top + 4, set.left + 4 + (set.height() - 8), set.bottom - 4};
  shape = shape - EllipseRing(speaker, 2.2) - Circle(speaker.centre(), 2);
  shape = shape - Rectangle(set.right - w * 0.38, set.top + 5, set.right - 4, set.top + 9);
  shape = shape - Rectangle(set.right - w * 0.38, set.top + 12, set.right - 4, set.top + 14);
  return shape | Stroke({{set.left + w * 0.25, set.top}, {box.right - 2, box.top + 1}}, 2);
}

Shape BarSign(const Box& box) {
  Shape shape = RoundRect(Box{box.left, box.top + box.height() * 0.55, box.right, box.bottom}, 2);
  // Three openings share the width less a margin of 3 at either side. For a box 36 wide each share
  // is 10, and the opening takes 8 of it, leaving bars of 2 between them.
  for (int i = 0; i < 3; ++i) {
    double left = box.left + 3 + i * (box.width() - 6) / 3;
    shape = shape - Rectangle(left + 1, box.top + box.height() * 0.62, left + (box.width() - 6) / 3 - 1, box.bottom - 3);
  }
  return shape | Rectangle(box.left, box.top, box.right, box.top + 3);
}

Shape SignShape(Sign sign, const Box& box) {
  switch (sign) {
    case Sign::kPower: return Power(box, 4);
    case Sign::kBar: return BarSign(box);
    case Sign::kTv: return symbol::Screen(box, 3);
    case Sign::kCd: return Disc(box, 3);
    case Sign::kFiles: return symbol::Film(box);
    case Sign::kRadio: return RadioSet(box);
    case Sign::kPhone: return symbol::Handset(box, -30);
    case Sign::kText: return symbol::ListLines(box, 3);
    case Sign::kNet: return Globe(box, 2.6);
  }
  // Reached for a value without a case above; the switch has no default.
  throw std::logic_error("no such sign");
}

// A large key: a dark rim, a slab raised while off and lit amber while on, the sign above its
// label.
Canvas DrawFace(const Face& face, bool on) {
  Canvas canvas = actor::NewFace(kFaceSize, kFaceSize);
  const double s = kFaceSize;
  Fill(canvas, Rectangle(0, 0, s, s), Vertical(0, {24, 28, 40}, s, {8, 10, 16}));
  const Shape key = RoundRect(Box{5, 5, s - 5, s - 5}, 10);
  if (on) {
    Fill(canvas, key, Vertical(5, c::kLitTop, s - 5, c::kLitBottom));
    // The key is shrunk by one pixel for the bevel, which leaves its rim to the outline drawn
    // afterwards.
    Emboss(canvas, key.Grown(-1), {3, c::kLitGlow, {120, 60, 0}, 0.8});
  } else {
    Fill(canvas, key, Vertical(5, c::kKeyTop, s - 5, c::kKeyBottom));
    Emboss(canvas, key.Grown(-1), {3, c::kBevelLight, c::kBevelShade, 0.85});
  }
  Outline(canvas, key, 1.5, c::kEdge);
  const Rgb ink = on ? c::kLitGlyph : c::kGlyph;
  // 36 wide and 34 high, centred across the face: 24.5 to 60.5 for a face of 85. The label is
  // centred lower down, at y 64.
  const Box sign{s / 2 - 18, 15, s / 2 + 18, 49};
  Fill(canvas, SignShape(face.sign, sign), ink);
  const TextStyle style{10, 1.8, 1.2};
  Fill(canvas, CentredLettering(face.label, {s / 2, 64}, style), ink);
  return canvas;
}

// The full-screen background: deep blue falling to black, a faint horizon band where the bar
// stands, and the system's name.
Canvas DrawFullScreen(const Picture& picture) {
  Canvas canvas = actor::NewFace(picture.width, picture.height);
  const double w = picture.width, h = picture.height;
  Fill(canvas, Rectangle(0, 0, w, h), Vertical(0, {20, 40, 96}, h, {2, 4, 12}));
  Fill(canvas, Rectangle(0, h * 0.70, w, h * 0.72), c::kIceDeep, 0.6);
  Fill(canvas, Rectangle(0, h * 0.955, w, h * 0.96), c::kIceDeep, 0.5);
  // Twelve flat ellipses round the title, with r from 60 to 346 and strength from 0.10 to 0.21.
  // From r 216 on they are wider than the 640-pixel picture, so just their upper and lower arcs
  // show.
  for (int i = 0; i < 12; ++i) {
    const double r = 60 + i * 26;
    Fill(canvas, EllipseRing(Box{w * 0.5 - r * 1.6, h * 0.32 - r * 0.5, w * 0.5 + r * 1.6, h * 0.32 + r * 0.5}, 1.2),
         c::kIce, 0.10 + 0.01 * i);
  }
  const TextStyle title{42, 5, 1.6};
  // The dark copy, 2 pixels right and down, is the title's shadow and has to be drawn before the
  // title.
  Fill(canvas, CentredLettering("ORVANTA", {w / 2 + 2, h * 0.32 + 2}, title), {0, 0, 8}, 0.8);
  Fill(canvas, CentredLettering("ORVANTA", {w / 2, h * 0.32}, title), c::kIcePale);
  const TextStyle subtitle{14, 2, 2};
  Fill(canvas, CentredLettering("MEDIA CENTRE", {w / 2, h * 0.32 + 44}, subtitle), c::kIce);
  return canvas;
}

// The launch bar's strip: a graphite slab with a lit edge; the buttons sit 2 pixels from its
// top, 36 apart from x 7.
Canvas DrawLaunchBar(const Picture& picture) {
  Canvas canvas = actor::NewFace(picture.width, picture.height);
  const double w = picture.width, h = picture.height;
  Fill(canvas, Rectangle(0, 0, w, h), Vertical(0, c::kBodyTop, h, c::kBodyBottom));
  Fill(canvas, Rectangle(0, 0, w, 1), c::kBevelLight);
  Fill(canvas, Rectangle(0, 0, 1, h), c::kBevelLight);
  Fill(canvas, Rectangle(0, h - 1, w, h), c::kEdge);
  // Two grooves, at x 2 and 4, in the space left of the first button.
  for (double x = 2; x < 6; x += 2) Fill(canvas, Rectangle(x, 6, x + 1, h - 6), c::kBevelShade);
  return canvas;
}

}  // namespace

std::span<const Picture> Pictures() { return kPictures; }

// Backgrounds take their size from the picture, while faces are drawn at kFaceSize whatever the
// entry says. A background id that matches neither constant falls through to the throw.
Canvas Draw(const Picture& picture) {
  if (picture.library == Library::kBackgrounds) {
    if (picture.id == kFullScreen) return DrawFullScreen(picture);
    if (picture.id == kLaunchBar) return DrawLaunchBar(picture);
  } else {
    for (const Face& face : kFaces) {
      if (picture.id == face.off_id) return DrawFace(face, false);
      if (picture.id == face.on_id) return DrawFace(face, true);
    }
  }
  throw std::logic_error("not a shell picture: " + std::to_string(picture.id));
}

}  // namespace orv::art::shell
