// CPoint, CSize and CRect: the window manager's POINT, SIZE and RECT with their operations.
// They add no data, so a CRect* may be passed wherever an LPRECT is expected. Coordinates keep
// the records' 16-bit width; arithmetic wraps there, as it did.
#pragma once

#include <cstdint>
#include <utility>

#include "platform/user/user.h"

class CSize;
class CRect;

namespace orv::classlib {
constexpr std::int16_t Coord(int value) { return static_cast<std::int16_t>(value); }
}  // namespace orv::classlib

class CPoint : public POINT {
public:
  constexpr CPoint() : POINT{0, 0} {}
  constexpr CPoint(int x0, int y0) : POINT{orv::classlib::Coord(x0), orv::classlib::Coord(y0)} {}
  constexpr CPoint(POINT point) : POINT(point) {}
  constexpr CPoint(SIZE size) : POINT{size.cx, size.cy} {}
  // x in the low word, y in the high word, as messages carry a point.
  constexpr explicit CPoint(DWORD point)
      : POINT{static_cast<std::int16_t>(LOWORD(point)), static_cast<std::int16_t>(HIWORD(point))} {}

  constexpr void Offset(int dx, int dy) {
    x = orv::classlib::Coord(x + dx);
    y = orv::classlib::Coord(y + dy);
  }
  constexpr void Offset(POINT point) { Offset(point.x, point.y); }
  constexpr void Offset(SIZE size) { Offset(size.cx, size.cy); }

  friend constexpr bool operator==(POINT a, POINT b) { return a.x == b.x && a.y == b.y; }
  constexpr CPoint& operator+=(SIZE size) {
    Offset(size);
    return *this;
  }
  constexpr CPoint& operator-=(SIZE size) {
    Offset(-size.cx, -size.cy);
    return *this;
  }
  constexpr CPoint operator-() const { return CPoint(-x, -y); }
  constexpr CPoint operator+(SIZE size) const { return CPoint(x + size.cx, y + size.cy); }
  constexpr CPoint operator-(SIZE size) const { return CPoint(x - size.cx, y - size.cy); }
  constexpr CSize operator-(POINT point) const;
};

class CSize : public SIZE {
public:
  constexpr CSize() : SIZE{0, 0} {}
  constexpr CSize(int cx0, int cy0) : SIZE{orv::classlib::Coord(cx0), orv::classlib::Coord(cy0)} {}
  constexpr CSize(SIZE size) : SIZE(size) {}
  constexpr CSize(POINT point) : SIZE{point.x, point.y} {}
  // cx in the low word, cy in the high word, as GetTextExtent answers.
  constexpr explicit CSize(DWORD size)
      : SIZE{static_cast<std::int16_t>(LOWORD(size)), static_cast<std::int16_t>(HIWORD(size))} {}

  friend constexpr bool operator==(SIZE a, SIZE b) { return a.cx == b.cx && a.cy == b.cy; }
  constexpr CSize& operator+=(SIZE size) {
    *this = *this + size;
    return *this;
  }
  constexpr CSize& operator-=(SIZE size) {
    *this = *this - size;
    return *this;
  }
  constexpr CSize operator-() const { return CSize(-cx, -cy); }
  constexpr CSize operator+(SIZE size) const { return CSize(cx + size.cx, cy + size.cy); }
  constexpr CSize operator-(SIZE size) const { return CSize(cx - size.cx, cy - size.cy); }
};

constexpr CSize CPoint::operator-(POINT point) const { return CSize(x - point.x, y - point.y); }

// The rectangle calls are the window manager's (IntersectRect, UnionRect, PtInRect ...), so a
// CRect answers exactly what they answer.
class CRect : public RECT {
public:
  constexpr CRect() : RECT{0, 0, 0, 0} {}
  constexpr CRect(int l, int t, int r, int b)
      : RECT{orv::classlib::Coord(l), orv::classlib::Coord(t), orv::classlib::Coord(r),
             orv::classlib::Coord(b)} {}
  constexpr CRect(const RECT& rect) : RECT(rect) {}
  CRect(LPCRECT rect) : RECT(*rect) {}
  constexpr CRect(POINT topLeft, SIZE size)
      : CRect(topLeft.x, topLeft.y, topLeft.x + size.cx, topLeft.y + size.cy) {}
  constexpr CRect(POINT topLeft, POINT bottomRight)
      : CRect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y) {}

  constexpr int Width() const { return right - left; }
  constexpr int Height() const { return bottom - top; }
  constexpr CSize Size() const { return CSize(Width(), Height()); }
  constexpr CPoint TopLeft() const { return CPoint(left, top); }
  constexpr CPoint BottomRight() const { return CPoint(right, bottom); }
  constexpr CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }

  operator LPRECT() { return this; }
  operator LPCRECT() const { return this; }

  BOOL IsRectEmpty() const { return ::IsRectEmpty(this); }
  constexpr BOOL IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
  BOOL PtInRect(POINT point) const { return ::PtInRect(this, point); }
  BOOL EqualRect(LPCRECT rect) const { return ::EqualRect(this, rect); }

  constexpr void SetRect(int l, int t, int r, int b) { *this = CRect(l, t, r, b); }
  constexpr void SetRectEmpty() { *this = CRect(); }
  void CopyRect(LPCRECT rect) { *this = *rect; }

  void InflateRect(int dx, int dy) { ::InflateRect(this, dx, dy); }
  void InflateRect(SIZE size) { ::InflateRect(this, size.cx, size.cy); }
  void DeflateRect(int dx, int dy) { ::InflateRect(this, -dx, -dy); }
  void DeflateRect(SIZE size) { ::InflateRect(this, -size.cx, -size.cy); }
  void OffsetRect(int dx, int dy) { ::OffsetRect(this, dx, dy); }
  void OffsetRect(POINT point) { ::OffsetRect(this, point.x, point.y); }
  void OffsetRect(SIZE size) { ::OffsetRect(this, size.cx, size.cy); }
  // Left and right (top and bottom) swapped where they are the wrong way round.
  constexpr void NormalizeRect() {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
  }

  // FALSE and an empty rectangle when they do not overlap.
  BOOL IntersectRect(LPCRECT a, LPCRECT b) { return ::IntersectRect(this, a, b); }
  // The smallest rectangle holding both; empty ones do not count.
  BOOL UnionRect(LPCRECT a, LPCRECT b) { return ::UnionRect(this, a, b); }

  friend constexpr bool operator==(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
  }
  CRect& operator+=(POINT point) {
    OffsetRect(point);
    return *this;
  }
  CRect& operator-=(POINT point) {
    OffsetRect(-point.x, -point.y);
    return *this;
  }
  CRect& operator&=(const RECT& rect) {
    IntersectRect(CRect(*this), &rect);
    return *this;
  }
  CRect& operator|=(const RECT& rect) {
    UnionRect(CRect(*this), &rect);
    return *this;
  }
  CRect operator+(POINT point) const {
    CRect r(*this);
    r += point;
    return r;
  }
  CRect operator-(POINT point) const {
    CRect r(*this);
    r -= point;
    return r;
  }
  CRect operator&(const RECT& rect) const {
    CRect r;
    r.IntersectRect(this, &rect);
    return r;
  }
  CRect operator|(const RECT& rect) const {
    CRect r;
    r.UnionRect(this, &rect);
    return r;
  }
};
