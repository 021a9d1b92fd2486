#include "platform/gdi/engine/region.h"

#include <algorithm>
#include <climits>
#include <cstddef>

namespace orv::gfx {

namespace {

// Rectangles [begin, end) of one region that share top and bottom.
struct Band {
  int top;
  int bottom;
  std::size_t begin;
  std::size_t end;
};

std::vector<Band> BandsOf(const std::vector<Rect>& rects) {
  std::vector<Band> bands;
  for (std::size_t i = 0; i < rects.size();) {
    std::size_t end = i + 1;
    while (end < rects.size() && rects[end].top == rects[i].top) ++end;
    bands.push_back({rects[i].top, rects[i].bottom, i, end});
    i = end;
  }
  return bands;
}

struct Span {
  int left;
  int right;
};

enum class Op { Union, Intersect, Subtract, Xor };

bool Inside(Op op, bool in_a, bool in_b) {
  switch (op) {
    case Op::Union:
      return in_a || in_b;
    case Op::Intersect:
      return in_a && in_b;
    case Op::Subtract:
      return in_a && !in_b;
    case Op::Xor:
      return in_a != in_b;
  }
  return false;
}

// The x-edges of a band, left and right alternately, strictly increasing (a canonical band's
// rectangles do not touch).
class Edges {
public:
  Edges(const Rect* rects, std::size_t count) : rects_(rects), count_(2 * count) {}
  bool done() const { return next_ == count_; }
  int x() const {
    if (done()) return INT_MAX;
    const Rect& rect = rects_[next_ / 2];
    return next_ % 2 == 0 ? rect.left : rect.right;
  }
  // Steps over the edge at x, if there is one; returns whether we are inside afterwards.
  bool StepAt(int at) {
    if (!done() && x() == at) ++next_;
    return next_ % 2 == 1;
  }

private:
  const Rect* rects_;
  std::size_t count_;
  std::size_t next_ = 0;
};

// Combines the spans of one band of each operand (either may be empty) into sorted spans that
// do not touch: output changes only where the combined inside/outside state changes.
void CombineSpans(Op op, const Rect* a, std::size_t a_count, const Rect* b, std::size_t b_count,
                  std::vector<Span>& out) {
  out.clear();
  Edges edges_a(a, a_count);
  Edges edges_b(b, b_count);
  bool inside = false;
  int start = 0;
  while (!edges_a.done() || !edges_b.done()) {
    const int x = std::min(edges_a.x(), edges_b.x());
    const bool in_a = edges_a.StepAt(x);
    const bool in_b = edges_b.StepAt(x);
    const bool now = Inside(op, in_a, in_b);
    if (now == inside) continue;
    if (now) {
      start = x;
    } else {
      out.push_back({start, x});
    }
    inside = now;
  }
}

// Builds the result band by band, merging a band into the one above when they touch and hold the
// same spans, so that every set of pixels has exactly one representation.
class Builder {
public:
  void AddBand(int top, int bottom, const std::vector<Span>& spans) {
    if (spans.empty()) return;
    if (TryExtendLast(top, bottom, spans)) return;
    last_band_ = rects_.size();
    for (const Span& span : spans) rects_.push_back({span.left, top, span.right, bottom});
  }
  std::vector<Rect> Take() { return std::move(rects_); }

private:
  bool TryExtendLast(int top, int bottom, const std::vector<Span>& spans) {
    if (rects_.empty() || rects_.back().bottom != top) return false;
    if (rects_.size() - last_band_ != spans.size()) return false;
    for (std::size_t i = 0; i < spans.size(); ++i) {
      const Rect& rect = rects_[last_band_ + i];
      if (rect.left != spans[i].left || rect.right != spans[i].right) return false;
    }
    for (std::size_t i = last_band_; i < rects_.size(); ++i) rects_[i].bottom = bottom;
    return true;
  }

  std::vector<Rect> rects_;
  std::size_t last_band_ = 0;
};

// The classic band sweep: walk both regions top to bottom, cutting at every band edge of
// either, and combine the spans of the two bands (or of one band and nothing) in each slice.
std::vector<Rect> Combine(Op op, const std::vector<Rect>& a, const std::vector<Rect>& b) {
  const std::vector<Band> bands_a = BandsOf(a);
  const std::vector<Band> bands_b = BandsOf(b);
  Builder builder;
  std::vector<Span> spans;
  std::size_t ia = 0;
  std::size_t ib = 0;
  int y = INT_MIN;
  for (;;) {
    // Slices where the result must be empty end the sweep early.
    const bool a_left = ia < bands_a.size();
    const bool b_left = ib < bands_b.size();
    if (!a_left && !b_left) break;
    if (op == Op::Intersect && (!a_left || !b_left)) break;
    if (op == Op::Subtract && !a_left) break;

    const bool in_a = a_left && bands_a[ia].top <= y;
    const bool in_b = b_left && bands_b[ib].top <= y;
    const int next_a = !a_left ? INT_MAX : in_a ? bands_a[ia].bottom : bands_a[ia].top;
    const int next_b = !b_left ? INT_MAX : in_b ? bands_b[ib].bottom : bands_b[ib].top;
    const int next = std::min(next_a, next_b);

    if (in_a || in_b) {
      const Rect* rects_a = in_a ? a.data() + bands_a[ia].begin : nullptr;
      const Rect* rects_b = in_b ? b.data() + bands_b[ib].begin : nullptr;
      CombineSpans(op, rects_a, in_a ? bands_a[ia].end - bands_a[ia].begin : 0, rects_b,
                   in_b ? bands_b[ib].end - bands_b[ib].begin : 0, spans);
      builder.AddBand(y, next, spans);
    }
    if (in_a && bands_a[ia].bottom == next) ++ia;
    if (in_b && bands_b[ib].bottom == next) ++ib;
    y = next;
  }
  return builder.Take();
}

Rect BoundsOf(const std::vector<Rect>& rects) {
  if (rects.empty()) return {};
  Rect bounds{INT_MAX, rects.front().top, INT_MIN, rects.back().bottom};
  for (const Rect& rect : rects) {
    bounds.left = std::min(bounds.left, rect.left);
    bounds.right = std::max(bounds.right, rect.right);
  }
  return bounds;
}

// Index of the first rectangle whose band ends below y (bottoms never decrease along the list).
std::size_t FirstBandEndingBelow(const std::vector<Rect>& rects, int y) {
  const auto it = std::partition_point(rects.begin(), rects.end(),
                                       [y](const Rect& r) { return r.bottom <= y; });
  return static_cast<std::size_t>(it - rects.begin());
}

}  // namespace

Region::Region(const Rect& rect) {
  if (rect.empty()) return;
  rects_.push_back(rect);
  bounds_ = rect;
}

Region Region::FromRects(const std::vector<Rect>& rects) {
  // Pairwise unions of halves keep the operands balanced, so a few hundred overlapping
  // rectangles cost about n log n band work instead of n squared.
  std::vector<Region> level;
  level.reserve(rects.size());
  for (const Rect& rect : rects) {
    if (!rect.empty()) level.emplace_back(rect);
  }
  if (level.empty()) return {};
  while (level.size() > 1) {
    std::vector<Region> next;
    next.reserve((level.size() + 1) / 2);
    for (std::size_t i = 0; i + 1 < level.size(); i += 2)
      next.push_back(level[i].Union(level[i + 1]));
    if (level.size() % 2 == 1) next.push_back(std::move(level.back()));
    level = std::move(next);
  }
  return std::move(level.front());
}

bool Region::Contains(int x, int y) const {
  if (!bounds_.Contains(x, y)) return false;
  std::size_t i = FirstBandEndingBelow(rects_, y);
  if (i == rects_.size() || rects_[i].top > y) return false;
  const int top = rects_[i].top;
  for (; i < rects_.size() && rects_[i].top == top && rects_[i].left <= x; ++i) {
    if (x < rects_[i].right) return true;
  }
  return false;
}

bool Region::Intersects(const Rect& rect) const {
  if (!bounds_.Intersects(rect)) return false;
  for (std::size_t i = FirstBandEndingBelow(rects_, rect.top);
       i < rects_.size() && rects_[i].top < rect.bottom; ++i) {
    if (rects_[i].left < rect.right && rects_[i].right > rect.left) return true;
  }
  return false;
}

Region Region::Union(const Region& other) const {
  if (other.empty() || (IsRect() && bounds_.Contains(other.bounds_))) return *this;
  if (empty() || (other.IsRect() && other.bounds_.Contains(bounds_))) return other;
  Region result;
  result.rects_ = Combine(Op::Union, rects_, other.rects_);
  result.bounds_ = BoundsOf(result.rects_);
  return result;
}

Region Region::Intersect(const Region& other) const {
  if (!bounds_.Intersects(other.bounds_)) return {};
  if (IsRect() && bounds_.Contains(other.bounds_)) return other;
  if (other.IsRect() && other.bounds_.Contains(bounds_)) return *this;
  Region result;
  result.rects_ = Combine(Op::Intersect, rects_, other.rects_);
  result.bounds_ = BoundsOf(result.rects_);
  return result;
}

Region Region::Subtract(const Region& other) const {
  if (!bounds_.Intersects(other.bounds_)) return *this;
  if (other.IsRect() && other.bounds_.Contains(bounds_)) return {};
  Region result;
  result.rects_ = Combine(Op::Subtract, rects_, other.rects_);
  result.bounds_ = BoundsOf(result.rects_);
  return result;
}

Region Region::Xor(const Region& other) const {
  if (other.empty()) return *this;
  if (empty()) return other;
  Region result;
  result.rects_ = Combine(Op::Xor, rects_, other.rects_);
  result.bounds_ = BoundsOf(result.rects_);
  return result;
}

Region Region::Offset(int dx, int dy) const {
  Region result;
  result.rects_.reserve(rects_.size());
  for (const Rect& rect : rects_) result.rects_.push_back(rect.Offset(dx, dy));
  result.bounds_ = empty() ? Rect{} : bounds_.Offset(dx, dy);
  return result;
}

}  // namespace orv::gfx
