/*
 * Builds pictograms as Shapes from rounded polygons, strokes, circles and boxes, joined with |,
 * cut with - and intersected with &. Drawing usually starts with a Frame, which fits the symbol's
 * proportions into the caller's box and then turns and scales unit coordinates to pixels. Stroke
 * weights and corner radii do not pass through the frame: they are pixels, given by the caller,
 * fixed, or taken as a share of the fitted box. No state is kept between calls.
 */
#include "art/toolkit/symbols.h"

#include <cmath>
#include <numbers>

namespace orv::art::symbol {
namespace {

using Points = std::vector<Point>;

constexpr double kDegree = std::numbers::pi / 180;

// Unit coordinates (0 to 1 across the fitted box) turned by a direction and placed in the box.
class Frame {
public:
  // A symbol turned up or down lies on its side, so its proportions are inverted before fitting.
  // Play (0.88) in a 20 x 20 box is 17.6 wide and 20 high facing right, but 20 wide and 17.6 high
  // facing up.
  Frame(const Box& box, double aspect, Direction towards = Direction::kRight) : towards_(towards) {
    const bool turned = towards == Direction::kUp || towards == Direction::kDown;
    box_ = Fit(box, turned ? 1 / aspect : aspect);
  }
  // u runs along the direction and v across it, so the drawings are written as if facing right.
  // The tip (1, 0.5) lands at the top middle for kUp. Left is a mirror image, not a half turn: v
  // stays as it is. Values outside 0 to 1 are not clamped and land outside the box.
  Point operator()(double u, double v) const {
    double x = u, y = v;
    switch (towards_) {
      case Direction::kRight:
        break;
      case Direction::kLeft:
        x = 1 - u;
        break;
      case Direction::kUp:
        x = v, y = 1 - u;
        break;
      case Direction::kDown:
        x = 1 - v, y = u;
        break;
    }
    return {box_.left + x * box_.width(), box_.top + y * box_.height()};
  }
  Points operator()(const Points& unit) const {
    Points points;
    for (const Point& p : unit) points.push_back((*this)(p.x, p.y));
    return points;
  }
  Box Rect(double u0, double v0, double u1, double v1) const {
    // Turning can swap the corners: facing left, u from 0.86 to 1 becomes x from 0.14 down to 0.
    // Sorting them keeps left below right and top below bottom.
    const Point a = (*this)(u0, v0), b = (*this)(u1, v1);
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  }
  double height() const { return box_.height(); }
  double width() const { return box_.width(); }
  const Box& box() const { return box_; }

private:
  Box box_;
  Direction towards_;
};

// Arcs and curves in unit coordinates (see ArcPoints and CurvePoints), placed by the frame. Arcs
// take a step every 8 degrees, at least six; curves take twelve.
Points Arc(const Frame& f, double cx, double cy, double rx, double ry, double from, double to) {
  // The radii are in unit coordinates too, so equal radii give a circle only in a square frame.
  // The step count is cut to a whole number: 180 degrees take 22 steps.
  return f(ArcPoints({cx, cy}, rx, ry, from, to,
                     std::max(6, static_cast<int>(std::abs(to - from) / 8))));
}

Points Curve(const Frame& f, Point a, Point c, Point b) { return f(CurvePoints(a, c, b, 12)); }

// Works on placed points, in pixels; turning unit coordinates would skew the figure in a frame
// that is not square. As y grows downwards, positive degrees turn clockwise.
Points Turned(const Points& points, Point centre, double degrees) {
  const double c = std::cos(degrees * kDegree), s = std::sin(degrees * kDegree);
  Points turned;
  for (const Point& p : points) {
    const double dx = p.x - centre.x, dy = p.y - centre.y;
    turned.push_back({centre.x + dx * c - dy * s, centre.y + dx * s + dy * c});
  }
  return turned;
}

}  // namespace

Box Fit(const Box& box, double aspect) {
  double width = box.width(), height = box.height();
  // A box too wide for the proportions is limited by its height, otherwise by its width: 40 x 20
  // at 0.8 gives 16 x 20. A box without height shrinks to a point at its centre. `aspect` must not
  // be zero.
  if (width / height > aspect) {
    width = height * aspect;
  } else {
    height = width / aspect;
  }
  const Point c = box.centre();
  return {c.x - width / 2, c.y - height / 2, c.x + width / 2, c.y + height / 2};
}

Shape Play(const Box& box, Direction towards) {
  Frame f(box, 0.88, towards);
  return RoundedPolygon(f({{0, 0}, {1, 0.5}, {0, 1}}), f.height() * 0.05);
}

Shape Pause(const Box& box) {
  Frame f(box, 0.8);
  const double r = f.height() * 0.06;
  return RoundRect(f.Rect(0, 0, 0.36, 1), r) | RoundRect(f.Rect(0.64, 0, 1, 1), r);
}

Shape Stop(const Box& box) {
  Frame f(box, 1);
  return RoundRect(f.box(), f.height() * 0.12);
}

Shape Record(const Box& box) { return Ellipse(Fit(box, 1)); }

Shape FastForward(const Box& box, Direction towards) {
  Frame f(box, 1.5, towards);
  const double r = f.height() * 0.04;
  return RoundedPolygon(f({{0, 0}, {0.5, 0.5}, {0, 1}}), r) |
         RoundedPolygon(f({{0.5, 0}, {1, 0.5}, {0.5, 1}}), r);
}

Shape Skip(const Box& box, Direction towards) {
  Frame f(box, 1.55, towards);
  const double r = f.height() * 0.04;
  // The second tip ends at 0.84, which leaves a narrow gap before the bar at 0.86.
  return RoundedPolygon(f({{0, 0}, {0.42, 0.5}, {0, 1}}), r) |
         RoundedPolygon(f({{0.42, 0}, {0.84, 0.5}, {0.42, 1}}), r) |
         RoundRect(f.Rect(0.86, 0, 1, 1), r);
}

Shape Arrowhead(const Box& box, Direction towards) {
  Frame f(box, 0.6, towards);
  return RoundedPolygon(f({{0, 0}, {1, 0.5}, {0, 1}}), f.width() * 0.06);
}

Shape DoubleChevron(const Box& box, Direction towards, double weight) {
  Frame f(box, 1.0, towards);
  return Stroke(f({{0.08, 0.1}, {0.46, 0.5}, {0.08, 0.9}}), weight) |
         Stroke(f({{0.54, 0.1}, {0.92, 0.5}, {0.54, 0.9}}), weight);
}

Shape Cross(const Box& box, double weight) {
  Frame f(box, 1);
  return Stroke(f({{0.1, 0.1}, {0.9, 0.9}}), weight) | Stroke(f({{0.9, 0.1}, {0.1, 0.9}}), weight);
}

Shape Plus(const Box& box, double weight) {
  Frame f(box, 1);
  return Stroke(f({{0.5, 0.06}, {0.5, 0.94}}), weight) |
         Stroke(f({{0.06, 0.5}, {0.94, 0.5}}), weight);
}

Shape Speaker(const Box& box) {
  Frame f(box, 1);
  // The body runs to 0.3 and the horn starts at 0.27, so the overlap hides the rounded corners
  // where they meet.
  return RoundRect(f.Rect(0.04, 0.34, 0.3, 0.66), f.height() * 0.03) |
         RoundedPolygon(f({{0.27, 0.34}, {0.56, 0.08}, {0.56, 0.92}, {0.27, 0.66}}),
                        f.height() * 0.03);
}

Shape SpeakerWaves(const Box& box, double weight, int count) {
  Frame f(box, 1);
  Shape waves;
  for (int i = 0; i < count; ++i) {
    // The radii grow 0.2, 0.35, 0.5 around one centre, so a third wave reaches 1.02, just past the
    // frame. A count of 0 returns the empty starting shape.
    const double r = 0.2 + 0.15 * i;
    waves = waves | Stroke(Arc(f, 0.52, 0.5, r, r, -48, 48), weight);
  }
  return waves;
}

Shape Note(const Box& box) {
  Frame f(box, 0.95);
  // The stem width also sets the beam's ends: half of 0.1 on either side of the stems at 0.39 and
  // 0.93 gives 0.34 and 0.98.
  const double w = f.width() * 0.1;
  auto head = [&](double cx, double cy) {
    // Each head turns about its own centre, which lifts its right side towards the stem.
    return Polygon(Turned(Arc(f, cx, cy, 0.2, 0.13, 0, 360), f(cx, cy), -25));
  };
  return head(0.22, 0.85) | head(0.76, 0.75) | Stroke(f({{0.39, 0.82}, {0.39, 0.16}}), w) |
         Stroke(f({{0.93, 0.72}, {0.93, 0.06}}), w) |
         Polygon(f({{0.34, 0.08}, {0.98, -0.02}, {0.98, 0.16}, {0.34, 0.26}}));
}

Shape Handset(const Box& box, double degrees) {
  Frame f(box, 2.1);
  // Pads and arch turn about this one centre, so they stay joined at any angle. The box is fitted
  // to the handset before the turn; an upright one is as tall as the lying one is wide and needs
  // that room.
  const Point centre = f.box().centre();
  auto pad = [&](double cx) {
    return Polygon(Turned(Arc(f, cx, 0.72, 0.17, 0.28, 0, 360), centre, degrees));
  };
  Points arch = Curve(f, {0.17, 0.6}, {0.5, -0.2}, {0.83, 0.6});
  return pad(0.17) | pad(0.83) | Stroke(Turned(arch, centre, degrees), f.height() * 0.36);
}

Shape Magnifier(const Box& box, double weight) {
  Frame f(box, 1);
  return Stroke(Arc(f, 0.4, 0.4, 0.32, 0.32, 0, 360), weight) |
         Stroke(f({{0.65, 0.65}, {0.94, 0.94}}), weight * 1.7);
}

Shape ListLines(const Box& box, double weight) {
  Frame f(box, 1.2);
  Shape shape;
  for (int i = 0; i < 4; ++i) {
    const double v = 0.1 + i * 0.8 / 3;
    shape = shape | Circle(f(0.07, v), weight * 0.75) | Stroke(f({{0.28, v}, {0.96, v}}), weight);
  }
  return shape;
}

Shape Keypad(const Box& box) {
  Frame f(box, 0.78);
  Shape shape;
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 3; ++column) {
      // The divisors are doubles because whole-number division would put every key in the first
      // cell. A key fills 0.25 by 0.19 of the frame, which at 0.78 proportions is nearly square.
      const double u = column / 3.0, v = row / 4.0;
      shape = shape | RoundRect(f.Rect(u + 0.04, v + 0.03, u + 0.29, v + 0.22), f.width() * 0.05);
    }
  }
  return shape;
}

Shape Book(const Box& box, double weight) {
  Frame f(box, 0.8);
  const Shape cover = RoundRect(f.Rect(0.04, 0, 0.96, 1), f.width() * 0.06);
  // The cover less a copy shrunk by `weight` leaves a border lying wholly inside the cover's edge.
  // Envelope, Screen and Contrast make theirs the same way.
  return (cover - cover.Grown(-weight)) | Rectangle(f.Rect(0.04, 0, 0.24, 1)) |
         Stroke(f({{0.42, 0.3}, {0.8, 0.3}}), weight) |
         Stroke(f({{0.42, 0.48}, {0.8, 0.48}}), weight);
}

Shape Film(const Box& box) {
  Frame f(box, 1.15);
  Shape strip = RoundRect(f.Rect(0, 0.08, 1, 0.92), f.height() * 0.05);
  for (int i = 0; i < 5; ++i) {
    const double u = 0.06 + i * 0.2;
    // The holes' corner radius is one pixel at any size of the symbol.
    strip = strip - RoundRect(f.Rect(u, 0.14, u + 0.1, 0.24), 1) -
            RoundRect(f.Rect(u, 0.76, u + 0.1, 0.86), 1);
  }
  return strip - RoundRect(f.Rect(0.1, 0.31, 0.46, 0.69), 1) -
         RoundRect(f.Rect(0.54, 0.31, 0.9, 0.69), 1);
}

Shape Camera(const Box& box) {
  Frame f(box, 1.3);
  const Shape body = RoundRect(f.Rect(0, 0.22, 1, 0.96), f.height() * 0.1) |
                     RoundRect(f.Rect(0.3, 0.06, 0.62, 0.3), f.height() * 0.05);
  const Point lens = f(0.5, 0.6);
  // The wide hole is cut before the lens is added, which leaves a clear ring of 0.1 of the height.
  // Joined first, the lens would be cut away as well.
  return (body - Circle(lens, f.height() * 0.27)) | Circle(lens, f.height() * 0.17) |
         Circle(f(0.85, 0.36), f.height() * 0.05);
}

Shape Envelope(const Box& box, double weight) {
  Frame f(box, 1.4);
  const Shape sheet = RoundRect(f.Rect(0, 0, 1, 1), f.height() * 0.08);
  return (sheet - sheet.Grown(-weight)) |
         Stroke(f({{0.04, 0.08}, {0.5, 0.58}, {0.96, 0.08}}), weight);
}

Shape Microphone(const Box& box, double weight) {
  // Angles from 0 to 180 give the lower half of the cradle's ellipse. Its lowest point is 0.42 +
  // 0.26 = 0.68, where the stem begins; the two must move together.
  Frame f(box, 0.7);
  return RoundRect(f.Rect(0.28, 0, 0.72, 0.6), f.width() * 0.22) |
         Stroke(Arc(f, 0.5, 0.42, 0.36, 0.26, 0, 180), weight) |
         Stroke(f({{0.5, 0.68}, {0.5, 0.92}}), weight) |
         Stroke(f({{0.22, 0.95}, {0.78, 0.95}}), weight);
}

Shape Screen(const Box& box, double weight) {
  Frame f(box, 1.25);
  const Shape frame = RoundRect(f.Rect(0, 0, 1, 0.78), f.height() * 0.08);
  return (frame - frame.Grown(-weight)) | Stroke(f({{0.5, 0.8}, {0.5, 0.93}}), weight) |
         Stroke(f({{0.25, 0.96}, {0.75, 0.96}}), weight);
}

Shape Sun(const Box& box, double weight) {
  Frame f(box, 1);
  Shape sun = Circle(f(0.5, 0.5), f.height() * 0.22);
  for (int i = 0; i < 8; ++i) {
    const double a = i * 45 * kDegree;
    sun = sun | Stroke({f(0.5 + 0.34 * std::cos(a), 0.5 + 0.34 * std::sin(a)),
                        f(0.5 + 0.47 * std::cos(a), 0.5 + 0.47 * std::sin(a))},
                       weight);
  }
  return sun;
}

Shape Drop(const Box& box) {
  Frame f(box, 0.72);
  Points outline;
  for (int i = 0; i <= 48; ++i) {
    // A teardrop: round at the bottom, a point at the top.
    const double t = i * 2 * std::numbers::pi / 48;
    // The factor sin(t / 2) draws the outline in towards the point at t = 0, the top. The width
    // peaks where v is 2/3, at about 0.77 * 0.65 = 0.5 from the middle, so 0.65 just fills the
    // frame from side to side.
    const double u = 0.5 + 0.65 * std::sin(t) * std::sin(t / 2);
    const double v = 0.5 - 0.5 * std::cos(t);
    outline.push_back(f(u, v));
  }
  return Polygon(outline);
}

Shape Target(const Box& box, double weight) {
  Frame f(box, 1);
  return Stroke(Arc(f, 0.5, 0.5, 0.3, 0.3, 0, 360), weight) | Circle(f(0.5, 0.5), weight * 0.9) |
         Stroke(f({{0.5, 0}, {0.5, 0.14}}), weight) | Stroke(f({{0.5, 0.86}, {0.5, 1}}), weight) |
         Stroke(f({{0, 0.5}, {0.14, 0.5}}), weight) | Stroke(f({{0.86, 0.5}, {1, 0.5}}), weight);
}

Shape Wedge(const Box& box, double from, double to) {
  Frame f(box, 1);
  // The arc's points followed by the centre make the slice once the polygon closes: -90 to 0 is
  // the upper right quarter.
  Points points = Arc(f, 0.5, 0.5, 0.5, 0.5, from, to);
  points.push_back(f(0.5, 0.5));
  return Polygon(points);
}

Shape BassClef(const Box& box, double weight) {
  Frame f(box, 0.9);
  // The arc passes over the top and ends at (0.72, 0.36), where the curve must start for the line
  // to be unbroken.
  Points curl = Append(Arc(f, 0.42, 0.36, 0.3, 0.28, 180, 360),
                       Curve(f, {0.72, 0.36}, {0.72, 0.8}, {0.08, 1.0}));
  return Circle(f(0.16, 0.38), f.height() * 0.11) | Stroke(curl, weight) |
         Circle(f(0.92, 0.22), weight * 0.9) | Circle(f(0.92, 0.52), weight * 0.9);
}

Shape TrebleClef(const Box& box, double weight) {
  Frame f(box, 0.5);
  // One continuous line: from the hook at the foot up the stem, round the top loop, back across
  // the stem and into the inner curl. Each piece starts at the point where the last one ended, so
  // a moved joint must be changed in both.
  Points path = Curve(f, {0.3, 0.94}, {0.62, 1.02}, {0.6, 0.86});
  path = Append(path, f({{0.6, 0.86}, {0.52, 0.12}}));
  path = Append(path, Curve(f, {0.52, 0.12}, {0.7, -0.05}, {0.78, 0.14}));
  path = Append(path, Curve(f, {0.78, 0.14}, {0.82, 0.3}, {0.4, 0.46}));
  path = Append(path, Curve(f, {0.4, 0.46}, {0.0, 0.62}, {0.42, 0.8}));
  path = Append(path, Curve(f, {0.42, 0.8}, {0.98, 0.82}, {0.82, 0.62}));
  path = Append(path, Curve(f, {0.82, 0.62}, {0.66, 0.5}, {0.5, 0.66}));
  return Stroke(path, weight) | Circle(f(0.3, 0.92), f.width() * 0.13);
}

Shape Reset(const Box& box, double weight) {
  Frame f(box, 1);
  // The arc covers 310 degrees and leaves a gap of 50, from 200 to 250.
  const Points arc = Arc(f, 0.5, 0.54, 0.38, 0.38, 250, 560);
  // The arrowhead sits at the arc's first point, at 250 degrees in the upper left. Its offsets are
  // scaled by the frame's height so that it grows with the arc.
  const Point end = arc.front();
  const double s = f.height();
  return Stroke(arc, weight) | Polygon({{end.x + 0.22 * s, end.y - 0.02 * s},
                                        {end.x - 0.04 * s, end.y - 0.2 * s},
                                        {end.x - 0.02 * s, end.y + 0.18 * s}});
}

Shape Balance(const Box& box, double weight) {
  Frame f(box, 1.1);
  auto pan = [&](double cx) {
    // The cords end 0.17 from the middle, inside the pan's radius of 0.2. The pan is a lower half
    // ellipse that the polygon closes with a straight top.
    return Stroke(f({{cx, 0.24}, {cx - 0.17, 0.6}}), weight * 0.6) |
           Stroke(f({{cx, 0.24}, {cx + 0.17, 0.6}}), weight * 0.6) |
           Polygon(Arc(f, cx, 0.6, 0.2, 0.14, 0, 180));
  };
  return Stroke(f({{0.08, 0.22}, {0.92, 0.22}}), weight) |
         Stroke(f({{0.5, 0.08}, {0.5, 0.92}}), weight) |
         Stroke(f({{0.3, 0.95}, {0.7, 0.95}}), weight) | pan(0.2) | pan(0.8);
}

Shape Stereo(const Box& box, double weight) {
  Frame f(box, 1.5);
  return Stroke(Arc(f, 0.34, 0.5, 0.32, 0.46, 0, 360), weight) |
         Stroke(Arc(f, 0.66, 0.5, 0.32, 0.46, 0, 360), weight);
}

Shape Contrast(const Box& box, double weight) {
  Frame f(box, 1);
  const Shape disc = Circle(f(0.5, 0.5), f.height() * 0.46);
  // The intersection keeps the right half of the disc filled.
  return (disc - disc.Grown(-weight)) | (disc & Rectangle(f.Rect(0.5, 0, 1, 1)));
}

}  // namespace orv::art::symbol
