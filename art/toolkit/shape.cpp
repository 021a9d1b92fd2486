/*
 * Builds shapes as trees of nodes and answers distance queries by walking them. The leaves work
 * out a distance from their geometry; the combining nodes ask their operands and merge the answers
 * by minimum, maximum or offset, and Bounds follows the same structure. The operators, Grown and
 * Moved deal with empty operands first, so the nodes they make hold only shapes that have a node.
 * ArcPoints, CurvePoints and Append prepare the paths that polygons and strokes are made from.
 */
#include "art/toolkit/shape.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>

namespace orv::art {
namespace {

// Serves both as the distance when nothing is there and as the start of a running minimum.
constexpr double kFar = std::numeric_limits<double>::infinity();

Box Grow(const Box& box, double by) {
  return {box.left - by, box.top - by, box.right + by, box.bottom + by};
}

Box Join(const Box& a, const Box& b) {
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

// Boxes that do not overlap give a right below the left (or a bottom above the top), over which a
// pixel loop runs no times.
Box Meet(const Box& a, const Box& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom)};
}

// Distance from p to the segment a-b.
double SegmentDistance(double px, double py, const Point& a, const Point& b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double length = dx * dx + dy * dy;
  // `length` is the squared length, as the projection needs. A segment whose ends coincide takes t
  // = 0 and gives the distance to that point.
  double t = length > 0 ? ((px - a.x) * dx + (py - a.y) * dy) / length : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(px - (a.x + t * dx), py - (a.y + t * dy));
}

Box PointBounds(const std::vector<Point>& points, double margin) {
  // Starts inside out, so that the first point sets all four sides.
  Box box{kFar, kFar, -kFar, -kFar};
  for (const Point& p : points) {
    box = {std::min(box.left, p.x), std::min(box.top, p.y), std::max(box.right, p.x),
           std::max(box.bottom, p.y)};
  }
  return Grow(box, margin);
}

class RoundBox final : public Shape::Node {
public:
  RoundBox(const Box& box, double radius) : box_(box) {
    // A radius beyond half the shorter side would leave no straight core: a 10 by 4 box gets at
    // most 2.
    radius_ = std::clamp(radius, 0.0, std::min(box.width(), box.height()) / 2);
  }
  double Distance(double x, double y) const override {
    const Point c = box_.centre();
    // Symmetry folds the point into one quadrant, measured from the centre of the corner's arc. In
    // a 10 by 10 box with radius 2, a point 5 to the right of the centre has qx = 2 and qy = -3,
    // so its distance is 2 + 0 - 2 = 0, on the edge.
    const double qx = std::abs(x - c.x) - (box_.width() / 2 - radius_);
    const double qy = std::abs(y - c.y) - (box_.height() / 2 - radius_);
    const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
    // At most one of the first two terms is non-zero: the first outside the core left by the
    // radius, the second within it.
    return outside + std::min(std::max(qx, qy), 0.0) - radius_;
  }
  Box Bounds() const override { return Grow(box_, 1); }

private:
  Box box_;
  double radius_;
};

class EllipseNode final : public Shape::Node {
public:
  explicit EllipseNode(const Box& box) : box_(box) {}
  double Distance(double x, double y) const override {
    const Point c = box_.centre();
    const double a = box_.width() / 2, b = box_.height() / 2;
    // A box inset past its own middle holds nothing; as the inner part of EllipseRing it then cuts
    // nothing away.
    if (a <= 0 || b <= 0) return kFar;
    const double px = x - c.x, py = y - c.y;
    if (a == b) return std::hypot(px, py) - a;
    // A first-order estimate, exact on the axes and close to the edge everywhere.
    const double k0 = std::hypot(px / a, py / b);
    // k0 is 1 on the ellipse, less inside and more outside, and k1 scales the excess to pixels.
    // For a = 4 and b = 2, the point (6, 0) gives k0 = 1.5 and k1 = 0.375, so 1.5 * 0.5 / 0.375 =
    // 2.
    const double k1 = std::hypot(px / (a * a), py / (b * b));
    // k1 is zero at the centre, where the nearest edge is the shorter half axis away.
    if (k1 == 0) return -std::min(a, b);
    return k0 * (k0 - 1) / k1;
  }
  Box Bounds() const override { return Grow(box_, 1); }

private:
  Box box_;
};

class PolygonNode final : public Shape::Node {
public:
  explicit PolygonNode(std::vector<Point> points) : points_(std::move(points)) {
    if (points_.size() < 3) throw std::invalid_argument("a polygon needs three corners");
  }
  double Distance(double x, double y) const override {
    double nearest = kFar;
    bool inside = false;
    // j trails i by one and starts at the last corner, which brings in the closing edge.
    for (std::size_t i = 0, j = points_.size() - 1; i < points_.size(); j = i++) {
      const Point& a = points_[i];
      const Point& b = points_[j];
      nearest = std::min(nearest, SegmentDistance(x, y, a, b));
      // Counts the edges that a ray to the right crosses; an odd count means inside. Testing both
      // ends with the same comparison puts each corner on one side of the ray and rejects
      // horizontal edges, so b.y - a.y is not zero here.
      if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) {
        inside = !inside;
      }
    }
    return inside ? -nearest : nearest;
  }
  Box Bounds() const override { return PointBounds(points_, 1); }

private:
  std::vector<Point> points_;
};

// Covers the points within half the width of the path, which is why ends and joins come out round.
class StrokeNode final : public Shape::Node {
public:
  StrokeNode(std::vector<Point> points, double width)
      : points_(std::move(points)), radius_(width / 2) {
    if (points_.empty()) throw std::invalid_argument("a stroke needs a point");
  }
  double Distance(double x, double y) const override {
    double nearest = kFar;
    // A single point has no segment to measure, so it becomes a disc.
    if (points_.size() == 1) return std::hypot(x - points_[0].x, y - points_[0].y) - radius_;
    for (std::size_t i = 1; i < points_.size(); ++i) {
      nearest = std::min(nearest, SegmentDistance(x, y, points_[i - 1], points_[i]));
    }
    return nearest - radius_;
  }
  Box Bounds() const override { return PointBounds(points_, radius_ + 1); }

private:
  std::vector<Point> points_;
  double radius_;
};

// The smaller distance wins, since being inside either operand is enough.
class UnionNode final : public Shape::Node {
public:
  UnionNode(Shape a, Shape b) : a_(std::move(a)), b_(std::move(b)) {}
  double Distance(double x, double y) const override {
    return std::min(a_.Distance(x, y), b_.Distance(x, y));
  }
  Box Bounds() const override { return Join(a_.Bounds(), b_.Bounds()); }

private:
  Shape a_, b_;
};

// The larger distance wins, since a point must be inside both operands.
class IntersectionNode final : public Shape::Node {
public:
  IntersectionNode(Shape a, Shape b) : a_(std::move(a)), b_(std::move(b)) {}
  double Distance(double x, double y) const override {
    return std::max(a_.Distance(x, y), b_.Distance(x, y));
  }
  Box Bounds() const override { return Meet(a_.Bounds(), b_.Bounds()); }

private:
  Shape a_, b_;
};

// Negating b's distance turns b inside out, and the maximum intersects that with a. A point 3
// inside a and 1 inside b gets max(-3, 1) = 1, so it is outside.
class DifferenceNode final : public Shape::Node {
public:
  DifferenceNode(Shape a, Shape b) : a_(std::move(a)), b_(std::move(b)) {}
  double Distance(double x, double y) const override {
    return std::max(a_.Distance(x, y), -b_.Distance(x, y));
  }
  // Cutting never adds to a, so its bounds still hold the result.
  Box Bounds() const override { return a_.Bounds(); }

private:
  Shape a_, b_;
};

class GrownNode final : public Shape::Node {
public:
  GrownNode(Shape shape, double by) : shape_(std::move(shape)), by_(by) {}
  // Lowering the distance moves the edge outwards: a point 2 outside becomes 1 inside when grown
  // by 3.
  double Distance(double x, double y) const override { return shape_.Distance(x, y) - by_; }
  // Shrinking keeps the old bounds, which are wider than needed but still hold the shape.
  Box Bounds() const override { return Grow(shape_.Bounds(), std::max(by_, 0.0)); }

private:
  Shape shape_;
  double by_;
};

class MovedNode final : public Shape::Node {
public:
  MovedNode(Shape shape, double dx, double dy) : shape_(std::move(shape)), dx_(dx), dy_(dy) {}
  // The query point moves the opposite way, which leaves the shared inner shape untouched.
  double Distance(double x, double y) const override { return shape_.Distance(x - dx_, y - dy_); }
  Box Bounds() const override { return shape_.Bounds().Moved(dx_, dy_); }

private:
  Shape shape_;
  double dx_, dy_;
};

// The corners of a convex polygon moved `by` pixels inwards along the edges' normals.
std::vector<Point> InsetPolygon(const std::vector<Point>& points, double by) {
  const std::size_t n = points.size();
  if (n < 3) throw std::invalid_argument("a polygon needs three corners");
  // Orientation decides which side of each edge is inside.
  double area = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const Point& a = points[i];
    const Point& b = points[(i + 1) % n];
    area += a.x * b.y - b.x * a.y;
  }
  // The sum is twice the signed area, and its sign makes the normals point inwards for either
  // winding. The square (0, 0), (4, 0), (4, 4), (0, 4) sums to 32, so its top edge gets the normal
  // (0, 1), down into the square.
  const double side = area > 0 ? 1.0 : -1.0;
  struct Line {
    Point p;
    Point d;
  };
  std::vector<Line> lines;
  for (std::size_t i = 0; i < n; ++i) {
    const Point& a = points[i];
    const Point& b = points[(i + 1) % n];
    // Neighbouring corners must differ, because the normal is divided by the edge's length.
    const double dx = b.x - a.x, dy = b.y - a.y, length = std::hypot(dx, dy);
    // Inward normal of a counter-clockwise (in y-down terms, area > 0) polygon is (-dy, dx).
    const double nx = -dy / length * side, ny = dx / length * side;
    lines.push_back({{a.x + nx * by, a.y + ny * by}, {dx, dy}});
  }
  std::vector<Point> corners;
  for (std::size_t i = 0; i < n; ++i) {
    // Corner i joins edge i - 1 to edge i; adding n first keeps the unsigned index from wrapping
    // at i = 0.
    const Line& l1 = lines[(i + n - 1) % n];
    const Line& l2 = lines[i];
    const double cross = l1.d.x * l2.d.y - l1.d.y * l2.d.x;
    // Parallel neighbours have no single crossing, so the shifted start of the second edge serves
    // as the corner.
    if (std::abs(cross) < 1e-12) {
      corners.push_back(l2.p);
      continue;
    }
    // t places the crossing along l1 in units of its direction. For the 4 by 4 square moved in by
    // 1, corner 0 has t = 0.75 and lands on (1, 1).
    const double t = ((l2.p.x - l1.p.x) * l2.d.y - (l2.p.y - l1.p.y) * l2.d.x) / cross;
    corners.push_back({l1.p.x + t * l1.d.x, l1.p.y + t * l1.d.y});
  }
  return corners;
}

}  // namespace

double Shape::Distance(double x, double y) const { return node_ ? node_->Distance(x, y) : kFar; }

Box Shape::Bounds() const { return node_ ? node_->Bounds() : Box{}; }

Shape Shape::Grown(double by) const {
  if (empty()) return {};
  return Shape(std::make_shared<GrownNode>(*this, by));
}

Shape Shape::Moved(double dx, double dy) const {
  if (empty()) return {};
  return Shape(std::make_shared<MovedNode>(*this, dx, dy));
}

Shape operator|(const Shape& a, const Shape& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return Shape(std::make_shared<UnionNode>(a, b));
}

Shape operator&(const Shape& a, const Shape& b) {
  if (a.empty() || b.empty()) return {};
  return Shape(std::make_shared<IntersectionNode>(a, b));
}

Shape operator-(const Shape& a, const Shape& b) {
  // Either way nothing is cut, so a comes back without an extra node.
  if (a.empty() || b.empty()) return a;
  return Shape(std::make_shared<DifferenceNode>(a, b));
}

Shape Rectangle(double left, double top, double right, double bottom) {
  return RoundRect({left, top, right, bottom}, 0);
}

Shape Rectangle(const Box& box) { return RoundRect(box, 0); }

Shape RoundRect(const Box& box, double radius) {
  return Shape(std::make_shared<RoundBox>(box, radius));
}

Shape Ellipse(const Box& box) { return Shape(std::make_shared<EllipseNode>(box)); }

Shape Circle(Point centre, double radius) {
  return Ellipse({centre.x - radius, centre.y - radius, centre.x + radius, centre.y + radius});
}

Shape Polygon(std::vector<Point> points) {
  return Shape(std::make_shared<PolygonNode>(std::move(points)));
}

Shape RoundedPolygon(const std::vector<Point>& points, double radius) {
  if (radius <= 0) return Polygon(points);
  // Growing back returns the edges to their old lines but turns the corners into arcs. The radius
  // must be small enough for the inset polygon not to turn inside out.
  return Polygon(InsetPolygon(points, radius)).Grown(radius);
}

Shape Stroke(std::vector<Point> points, double width) {
  return Shape(std::make_shared<StrokeNode>(std::move(points), width));
}

// The ring is `width` thick on the axes; on an ellipse that is not a circle it can differ in
// between.
Shape EllipseRing(const Box& box, double width) { return Ellipse(box) - Ellipse(box.Inset(width)); }

std::vector<Point> ArcPoints(Point centre, double rx, double ry, double from, double to,
                             int steps) {
  std::vector<Point> points;
  // Both ends are included, giving steps + 1 points, and `steps` must be at least 1. A `to` below
  // `from` runs anticlockwise on the screen.
  for (int i = 0; i <= steps; ++i) {
    const double a = (from + (to - from) * i / steps) * std::numbers::pi / 180;
    points.push_back({centre.x + rx * std::cos(a), centre.y + ry * std::sin(a)});
  }
  return points;
}

std::vector<Point> CurvePoints(Point a, Point c, Point b, int steps) {
  std::vector<Point> points;
  for (int i = 0; i <= steps; ++i) {
    // The weights u * u, 2 * u * t and t * t add up to 1. Halfway from (0, 0) to (4, 0) with c at
    // (2, 4) they are 0.25, 0.5 and 0.25, which gives (2, 2).
    const double t = static_cast<double>(i) / steps, u = 1 - t;
    points.push_back(
        {u * u * a.x + 2 * u * t * c.x + t * t * b.x, u * u * a.y + 2 * u * t * c.y + t * t * b.y});
  }
  return points;
}

// The user of the path joins the last point of `a` to the first of `b` with a straight piece; if
// they coincide, that piece has no length, which SegmentDistance handles.
std::vector<Point> Append(std::vector<Point> a, const std::vector<Point>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace orv::art
