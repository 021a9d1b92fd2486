// Shapes as signed distance fields: Distance(x, y) is negative inside, positive outside, and
// about the distance to the edge in pixels near it. Coordinates are those of Windows rectangles
// (right and bottom outside); the pixel (x, y) is sampled at its centre (x + 0.5, y + 0.5), so a
// Rectangle(l, t, r, b) covers exactly the pixels l to r - 1 and t to b - 1.
//
// Shapes are small immutable trees that share their parts; copying one is cheap.
#pragma once

#include <memory>
#include <vector>

namespace orv::art {

struct Point {
  double x = 0;
  double y = 0;
};

struct Box {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;

  double width() const { return right - left; }
  double height() const { return bottom - top; }
  Point centre() const { return {(left + right) / 2, (top + bottom) / 2}; }
  Box Inset(double by) const { return {left + by, top + by, right - by, bottom - by}; }
  Box Inset(double dx, double dy) const { return {left + dx, top + dy, right - dx, bottom - dy}; }
  Box Moved(double dx, double dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
};

class Shape {
public:
  class Node {
  public:
    virtual ~Node() = default;
    virtual double Distance(double x, double y) const = 0;
    virtual Box Bounds() const = 0;
  };

  // The empty shape: nothing is inside.
  Shape() = default;
  explicit Shape(std::shared_ptr<const Node> node) : node_(std::move(node)) {}

  bool empty() const { return node_ == nullptr; }
  double Distance(double x, double y) const;
  // Holds every point whose distance is below one pixel.
  Box Bounds() const;

  // Grown by `by` pixels all round (shrunk for a negative amount); corners grow round.
  Shape Grown(double by) const;
  Shape Moved(double dx, double dy) const;

  friend Shape operator|(const Shape& a, const Shape& b);  // union
  friend Shape operator&(const Shape& a, const Shape& b);  // intersection
  friend Shape operator-(const Shape& a, const Shape& b);  // a without b

private:
  std::shared_ptr<const Node> node_;
};

Shape Rectangle(double left, double top, double right, double bottom);
Shape Rectangle(const Box& box);
Shape RoundRect(const Box& box, double radius);
// The ellipse inscribed in the box, as GDI's Ellipse draws it.
Shape Ellipse(const Box& box);
Shape Circle(Point centre, double radius);
// Any simple polygon (even-odd filling).
Shape Polygon(std::vector<Point> points);
// A convex polygon with its corners rounded to `radius`, inside the sharp one.
Shape RoundedPolygon(const std::vector<Point>& points, double radius);
// A line `width` wide with round ends, through the points in turn.
Shape Stroke(std::vector<Point> points, double width);
// A ring: the outline of the ellipse in `box`, `width` wide, inside the box.
Shape EllipseRing(const Box& box, double width);

// Paths for Polygon and Stroke, in `steps` equal steps. An arc of the ellipse round `centre`
// from angle `from` to `to` in degrees: 0 points right and angles grow clockwise on the screen
// (y down), so 90 points down.
std::vector<Point> ArcPoints(Point centre, double rx, double ry, double from, double to, int steps);
// A quadratic curve from a to b pulled towards c.
std::vector<Point> CurvePoints(Point a, Point c, Point b, int steps);
// The path `a` continued by `b`.
std::vector<Point> Append(std::vector<Point> a, const std::vector<Point>& b);

}  // namespace orv::art
