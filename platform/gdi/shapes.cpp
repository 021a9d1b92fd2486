// Lines and filled shapes with the DC's pen and brush, through its binary raster operation.
#include "platform/gdi/shapes.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "platform/gdi/engine/line.h"
#include "platform/gdi/engine/scan.h"

namespace orv::gdi {

namespace {

// What the DC may touch, in surface coordinates.
gfx::Region Clip(const DeviceContext& dc) {
  // Reads the surface without a check, so callers must have ruled out a DC with no surface. The
  // surface's bounds are applied as well, which keeps the engine's writes inside its pixels.
  return dc.DrawableRegion().Intersect(dc.surface->bounds());
}

// A colour as a pixel of the DC's surface.
gfx::Pixel SurfacePixel(const DeviceContext& dc, COLORREF color) {
  const gfx::Pixel pixel = ResolveColor(dc, color);
  // On a mono surface the colour is turned into a pixel by way of the DC's background colour, so
  // changing the background can change what the same pen draws.
  if (dc.surface->format() != gfx::Format::Mono) return pixel & gfx::kColorBits;
  return gfx::BrushColorToMono(pixel, ResolveColor(dc, dc.state.background_color));
}

// The DC's pen as shapes use it.
struct PenUse {
  bool none = false;
  int width = 1;
  gfx::LineStyle style = gfx::LineStyle::Solid;
  bool inside_frame = false;
  COLORREF color = RGB(0, 0, 0);
};

PenUse PenOf(const DeviceContext& dc) {
  PenUse use;
  const Pen* pen = FindObject<Pen>(dc.state.pen);
  // With no pen to be found the defaults above stand: a solid black line one pixel wide.
  if (pen == nullptr) return use;
  use.none = pen->style == PS_NULL;
  // A pen keeps the width it was asked for, so 0 becomes the one-pixel line here.
  use.width = std::max(pen->width, 1);
  use.color = pen->color;
  use.inside_frame = pen->style == PS_INSIDEFRAME;
  // Wide pens are always solid.
  if (use.width == 1 && pen->style >= PS_DASH && pen->style <= PS_DASHDOTDOT) {
    // Needs gfx::LineStyle to share the values of PS_DASH to PS_DASHDOTDOT.
    use.style = static_cast<gfx::LineStyle>(pen->style);
  }
  return use;
}

// A shape as drawn: the brush inside, the pen on its outline and, for styled pens, the gaps of
// the outline. Device coordinates.
struct Figure {
  gfx::Region fill;
  gfx::Region pen;
  gfx::Region gaps;
  bool filled = true;
};

void Paint(DeviceContext& dc, const Figure& figure) {
  if (dc.surface == nullptr) return;
  const PenUse pen = PenOf(dc);
  const int rop2 = dc.state.rop2;
  if (figure.filled) {
    // Outline and gaps are cut out of the inside, so no pixel is mixed twice. With an operation
    // such as R2_NOT a second pass would undo the first.
    const gfx::Region fill = figure.fill.Subtract(figure.pen).Subtract(figure.gaps);
    if (!fill.empty()) PaintWithBrush(dc, fill, dc.state.brush, rop2);
  }
  if (pen.none) return;
  if (!figure.pen.empty()) PaintWithColor(dc, figure.pen, pen.color, rop2);
  // Gaps get the background colour only in OPAQUE mode. Otherwise neither brush nor pen touches
  // them and the old pixels show through.
  if (!figure.gaps.empty() && dc.state.background_mode == OPAQUE) {
    // Where lines cross, one line's gap can lie on another's dash; the dash wins.
    PaintWithColor(dc, figure.gaps.Subtract(figure.pen), dc.state.background_color, rop2);
  }
}

std::vector<gfx::Point> ToDevice(const DeviceContext& dc, const POINT* points, int count) {
  std::vector<gfx::Point> result;
  result.reserve(static_cast<std::size_t>(std::max(count, 0)));
  for (int i = 0; i < count; ++i) result.push_back(dc.ToDevice(points[i].x, points[i].y));
  return result;
}

// Lines through device points with the DC's pen.
void TracePen(const DeviceContext& dc, std::span<const gfx::Point> points, bool closed,
              Figure& figure) {
  // Adds to what the figure already holds, so it can be called once for each outline of a figure.
  // A null pen leaves the figure as it was.
  const PenUse pen = PenOf(dc);
  if (pen.none) return;
  gfx::PenPixels pixels;
  gfx::TraceLines(points, closed, pen.width, pen.style, pixels);
  figure.pen = figure.pen.Union(pixels.on.ToRegion());
  figure.gaps = figure.gaps.Union(pixels.gaps.ToRegion());
}

// The box in device coordinates, with left <= right and top <= bottom.
gfx::Rect DeviceBox(const DeviceContext& dc, int left, int top, int right, int bottom) {
  // The corners are put in order while still logical, then mapped as one box.
  gfx::Rect box = dc.ToDevice(gfx::Rect{std::min(left, right), std::min(top, bottom),
                                        std::max(left, right), std::max(top, bottom)});
  return box;
}

// The box a wide pen's outer edge follows: centred on the one-pixel outline, or inside the box
// for PS_INSIDEFRAME.
gfx::Rect OuterBox(const gfx::Rect& box, const PenUse& pen) {
  if (pen.inside_frame || pen.width <= 1) return box;
  // An even width can't be centred, so the extra pixel goes outwards at the left and top. For a
  // box spanning 10 to 20, width 5 gives 8 to 22, and width 4 gives 8 to 21.
  const int before = pen.width / 2;
  const int after = pen.width - 1 - before;
  return {box.left - before, box.top - before, box.right + after, box.bottom + after};
}

gfx::Rect Deflate(const gfx::Rect& box, int by) {
  // A box too small for the pen becomes the zero box rather than one with its sides swapped, so a
  // wide pen then covers the whole shape.
  gfx::Rect inner{box.left + by, box.top + by, box.right - by, box.bottom - by};
  return inner.empty() ? gfx::Rect{} : inner;
}

// A closed shape made from its box: `make` gives the shape of a box. Thin pens draw the shape's
// own border; wide ones the ring between the shape of the outer box and that of the inner one.
template <class Make>
Figure BoxFigure(const DeviceContext& dc, const gfx::Rect& box, Make make) {
  Figure figure;
  const PenUse pen = PenOf(dc);
  if (pen.none) {
    figure.fill = make(box, 0);
    return figure;
  }
  // Here fill still includes its own border; Paint takes the pen's pixels out later. The pen's
  // style isn't looked at, which is why Rectangle traces dashed outlines itself.
  if (pen.width <= 1) {
    figure.fill = make(box, 0);
    figure.pen = gfx::BorderOf(figure.fill);
    return figure;
  }
  const gfx::Rect outer = OuterBox(box, pen);
  // Going in by the full pen width from the outer box leaves a ring as thick as the pen: with
  // width 5, an outer span of 8 to 22 has an inner one of 13 to 17. The width is also passed to
  // `make`, for shapes whose corners must shrink along with the box.
  const gfx::Region inner = make(Deflate(outer, pen.width), pen.width);
  figure.pen = make(outer, 0).Subtract(inner);
  figure.fill = inner;
  return figure;
}

gfx::Region EllipseOf(const gfx::Rect& box, int) { return gfx::EllipseRegion(box); }

// Arc, Pie and Chord: the ellipse of the box, cut by the rays through start and end.
enum class ArcKind { Arc, Pie, Chord };

BOOL DrawArc(HDC handle, ArcKind kind, int left, int top, int right, int bottom, int x1, int y1,
             int x2, int y2) {
  DeviceContext* dc = FindDC(handle);
  if (dc == nullptr) return FALSE;
  const gfx::Rect box = DeviceBox(*dc, left, top, right, bottom);
  const gfx::Point start = dc->ToDevice(x1, y1);
  const gfx::Point end = dc->ToDevice(x2, y2);
  Figure whole = BoxFigure(*dc, box, EllipseOf);
  // With a wide pen, fill is only the part inside the ring, so the ring is joined on again before
  // cutting. Otherwise the piece would lack the area under the outline.
  const gfx::Region shape = whole.fill.Union(whole.pen);
  const auto cut = [&](const gfx::Region& region) {
    return kind == ArcKind::Chord ? gfx::ChordOf(region, box, start, end)
                                  : gfx::SectorOf(region, box, start, end);
  };
  Figure figure;
  figure.pen = cut(whole.pen);
  figure.filled = kind != ArcKind::Arc;
  if (figure.filled) figure.fill = cut(shape);
  const gfx::Point from = gfx::PointOnEllipse(box, start);
  const gfx::Point to = gfx::PointOnEllipse(box, end);
  // An arc has no closing edge, and neither has a figure whose two ray points map to the same
  // device point.
  if (kind != ArcKind::Arc && !(start == end)) {
    std::vector<gfx::Point> edge{from, to};
    // A chord joins the two ends directly, a pie by way of the centre. The shift rounds down for
    // negative coordinates as well: a span of -3 to 0 has its centre at -2, where dividing by 2
    // would give -1.
    if (kind == ArcKind::Pie)
      edge = {from, {(box.left + box.right) >> 1, (box.top + box.bottom) >> 1}, to};
    TracePen(*dc, edge, false, figure);
    // Makes sure that the closing edge includes its last pixel; the union does no harm if it is
    // already there. The null pen is left out because Paint would cut this pixel from the fill and
    // then draw nothing in its place.
    if (!PenOf(*dc).none) figure.pen = figure.pen.Union(gfx::Rect::FromSize(to.x, to.y, 1, 1));
  }
  Paint(*dc, figure);
  return TRUE;
}

// Puts x in the low word and y in the high one. Going through WORD keeps a negative x from
// spilling into y: (-1, 2) packs to 0x0002FFFF. Coordinates beyond 16 bits lose their upper part.
DWORD PackPoint(gfx::Point p) {
  return static_cast<DWORD>(static_cast<WORD>(p.x)) |
         (static_cast<DWORD>(static_cast<WORD>(p.y)) << 16);
}

// The logical position of the DC's current point.
gfx::Point LogicalPosition(const DeviceContext& dc) { return dc.state.position; }

}  // namespace

// Takes the area in device coordinates. False means only that the brush wasn't found; having no
// surface, no pattern or nothing visible to paint still counts as success.
bool PaintWithBrush(DeviceContext& dc, const gfx::Region& area, HBRUSH handle, int rop2) {
  if (FindBrush(handle) == nullptr) return false;
  if (dc.surface == nullptr) return true;
  const std::optional<gfx::Pattern> pattern = BrushPattern(dc, handle);
  if (!pattern) return true;
  // Adding the DC's origin turns device coordinates into surface ones, which is what Clip works
  // in. The surface has to be checked before this, as Clip reads it.
  const gfx::Region target = area.Offset(dc.origin.x, dc.origin.y).Intersect(Clip(dc));
  if (target.empty()) return true;
  const gfx::BlitColors colors = BlitColorsOf(dc);
  const gfx::PatternTile tile = pattern->Realize(dc.surface->format(), colors);
  gfx::MixPattern(*dc.surface, target, tile, BrushOrigin(dc), rop2, colors.transparent_hatch);
  Drawn(dc, target.bounds());
  return true;
}

// The same path as PaintWithBrush, with one pixel value in place of a tile. The area is in device
// coordinates here too.
void PaintWithColor(DeviceContext& dc, const gfx::Region& area, COLORREF color, int rop2) {
  if (dc.surface == nullptr) return;
  const gfx::Region target = area.Offset(dc.origin.x, dc.origin.y).Intersect(Clip(dc));
  if (target.empty()) return;
  gfx::MixColor(*dc.surface, target, SurfacePixel(dc, color), rop2);
  Drawn(dc, target.bounds());
}

}  // namespace orv::gdi

using namespace orv::gdi;
namespace gfx = orv::gfx;

int WINAPI SetROP2(HDC handle, int mode) {
  DeviceContext* dc = FindDC(handle);
  // Valid modes start at 1, so an answer of 0 can only mean failure. The same holds for
  // SetPolyFillMode.
  if (dc == nullptr || !gfx::IsRop2(mode)) return 0;
  const int old = dc->state.rop2;
  dc->state.rop2 = mode;
  return old;
}

int WINAPI GetROP2(HDC handle) {
  DeviceContext* dc = FindDC(handle);
  return dc != nullptr ? dc->state.rop2 : 0;
}

int WINAPI SetPolyFillMode(HDC handle, int mode) {
  DeviceContext* dc = FindDC(handle);
  if (dc == nullptr || (mode != ALTERNATE && mode != WINDING)) return 0;
  const int old = dc->state.poly_fill_mode;
  dc->state.poly_fill_mode = mode;
  return old;
}

int WINAPI GetPolyFillMode(HDC handle) {
  DeviceContext* dc = FindDC(handle);
  return dc != nullptr ? dc->state.poly_fill_mode : 0;
}

DWORD WINAPI MoveTo(HDC handle, int x, int y) {
  DeviceContext* dc = FindDC(handle);
  if (dc == nullptr) return 0;
  const gfx::Point old = LogicalPosition(*dc);
  // The position is kept in logical coordinates and mapped only when a line is drawn, so a change
  // of the DC's mapping in between moves the line's start too.
  dc->state.position = {x, y};
  return PackPoint(old);
}

DWORD WINAPI GetCurrentPosition(HDC handle) {
  DeviceContext* dc = FindDC(handle);
  return dc != nullptr ? PackPoint(LogicalPosition(*dc)) : 0;
}

BOOL WINAPI LineTo(HDC handle, int x, int y) {
  DeviceContext* dc = FindDC(handle);
  if (dc == nullptr) return FALSE;
  const gfx::Point from = LogicalPosition(*dc);
  const gfx::Point points[] = {dc->ToDevice(from.x, from.y), dc->ToDevice(x, y)};
  // The position moves on even if nothing gets drawn, as with a null pen, so a chain of LineTo
  // calls keeps its place. The old one was read first, for the start of this line.
  dc->state.position = {x, y};
  Figure figure;
  figure.filled = false;
  TracePen(*dc, points, false, figure);
  Paint(*dc, figure);
  return TRUE;
}

BOOL WINAPI Polyline(HDC handle, const POINT* points, int count) {
  DeviceContext* dc = FindDC(handle);
  if (dc == nullptr || points == nullptr || count < 2) return FALSE;
  Figure figure;
  figure.filled = false;
  // Drawn from its own points alone: the current position is neither used nor moved.
  TracePen(*dc, ToDevice(*dc, points, count), false, figure);
  Paint(*dc, figure);
  return TRUE;
}

BOOL WINAPI PolyPolygon(HDC handle, const POINT* points, const int* counts, int polygons) {
  DeviceContext* dc = FindDC(handle);
  if (dc == nullptr || points == nullptr || counts == nullptr || polygons <= 0) return FALSE;
  int total = 0;
  for (int i = 0; i < polygons; ++i) {
    if (counts[i] < 2) return FALSE;
    total += counts[i];
  }
  const std::vector<gfx::Point> device = ToDevice(*dc, points, total);
  Figure figure;
  figure.fill = gfx::PolyPolygonRegion(
      device, std::span<const int>(counts, static_cast<std::size_t>(polygons)),
      static_cast<gfx::FillRule>(dc->state.poly_fill_mode));
  std::size_t first = 0;
  for (int i = 0; i < polygons; ++i) {
    const std::size_t count = static_cast<std::size_t>(counts[i]);
    // Each polygon is closed on its own: counts of 3 and 4 trace points 0 to 2, then 3 to 6. The
    // outlines gather in one figure and are painted once at the end, so an edge shared by two
    // polygons isn't mixed twice.
    TracePen(*dc, std::span<const gfx::Point>(device).subspan(first, count), true, figure);
    first += count;
  }
  Paint(*dc, figure);
  return TRUE;
}

BOOL WINAPI Polygon(HDC handle, const POINT* points, int count) {
  return PolyPolygon(handle, points, &count, 1);
}

BOOL WINAPI Rectangle(HDC handle, int left, int top, int right, int bottom) {
  DeviceContext* dc = FindDC(handle);
  if (dc == nullptr) return FALSE;
  const gfx::Rect box = DeviceBox(*dc, left, top, right, bottom);
  const PenUse pen = PenOf(*dc);
  Figure figure;
  if (pen.none) {
    // Without a pen only the inside is filled: one pixel less each way, as Windows does.
    figure.fill = gfx::Region(gfx::Rect{box.left, box.top, box.right - 1, box.bottom - 1});
  } else if (pen.width <= 1 && pen.style != gfx::LineStyle::Solid) {
    // The outline is traced through pixel centres and the box's right and bottom lie just outside
    // it, hence the corners at minus one. A box spanning 10 to 20 has its outline at 10 and 19 and
    // its inside from 11 to 19, the end not included.
    figure.fill = gfx::Region(Deflate(box, 1));
    const gfx::Point corners[] = {{box.left, box.top},
                                  {box.right - 1, box.top},
                                  {box.right - 1, box.bottom - 1},
                                  {box.left, box.bottom - 1}};
    // In an empty box the corners at minus one would fall on the wrong side of the others and
    // still draw something.
    if (!box.empty()) TracePen(*dc, corners, true, figure);
  } else {
    figure = BoxFigure(*dc, box, [](const gfx::Rect& r, int) { return gfx::Region(r); });
  }
  Paint(*dc, figure);
  return TRUE;
}

BOOL WINAPI RoundRect(HDC handle, int left, int top, int right, int bottom, int width, int height) {
  DeviceContext* dc = FindDC(handle);
  if (dc == nullptr) return FALSE;
  const gfx::Rect box = DeviceBox(*dc, left, top, right, bottom);
  const Figure figure = BoxFigure(*dc, box, [&](const gfx::Rect& r, int inset) {
    // The inner shape loses the pen's width on both sides, so its corners lose twice that: corners
    // 20 wide with a pen of 5 become 10 wide inside. The outer shape comes with an inset of 0 and
    // keeps its corners.
    return gfx::RoundRectRegion(r, std::abs(width) - 2 * inset, std::abs(height) - 2 * inset);
  });
  Paint(*dc, figure);
  return TRUE;
}

BOOL WINAPI Ellipse(HDC handle, int left, int top, int right, int bottom) {
  DeviceContext* dc = FindDC(handle);
  if (dc == nullptr) return FALSE;
  Paint(*dc, BoxFigure(*dc, DeviceBox(*dc, left, top, right, bottom), EllipseOf));
  return TRUE;
}

BOOL WINAPI Arc(HDC dc, int left, int top, int right, int bottom, int x1, int y1, int x2, int y2) {
  return DrawArc(dc, ArcKind::Arc, left, top, right, bottom, x1, y1, x2, y2);
}

BOOL WINAPI Pie(HDC dc, int left, int top, int right, int bottom, int x1, int y1, int x2, int y2) {
  return DrawArc(dc, ArcKind::Pie, left, top, right, bottom, x1, y1, x2, y2);
}

BOOL WINAPI Chord(HDC dc, int left, int top, int right, int bottom, int x1, int y1, int x2,
                  int y2) {
  return DrawArc(dc, ArcKind::Chord, left, top, right, bottom, x1, y1, x2, y2);
}

BOOL WINAPI FloodFill(HDC dc, int x, int y, COLORREF border) {
  return ExtFloodFill(dc, x, y, border, 0);
}

BOOL WINAPI ExtFloodFill(HDC handle, int x, int y, COLORREF color, UINT type) {
  constexpr UINT kBorder = 0;   // FLOODFILLBORDER: fill up to pixels of the colour
  constexpr UINT kSurface = 1;  // FLOODFILLSURFACE: fill the pixels of the colour
  DeviceContext* dc = FindDC(handle);
  if (dc == nullptr || dc->surface == nullptr || (type != kBorder && type != kSurface))
    return FALSE;
  const gfx::Point device = dc->ToDevice(x, y);
  const gfx::Point start{device.x + dc->origin.x, device.y + dc->origin.y};
  const gfx::Region clip = Clip(*dc);
  // Surface coordinates are used from here on. A start that can't be drawn on fails the call
  // rather than filling nothing.
  if (!clip.Contains(start.x, start.y)) return FALSE;
  const gfx::Surface& surface = *dc->surface;
  const gfx::Pixel key = SurfacePixel(*dc, color);
  // Compares only the bits that the format uses, so others in a stored pixel can't spoil a match.
  const gfx::Pixel bits = gfx::FormatBits(surface.format());
  const gfx::Rect bounds = clip.bounds();
  // One flag for each pixel of the clip's bounding box. Nothing is drawn until the search ends, so
  // the flags, not the colours, are what stops a pixel from being visited again.
  std::vector<bool> seen(static_cast<std::size_t>(bounds.width()) *
                         static_cast<std::size_t>(bounds.height()));
  const auto index = [&](int px, int py) {
    return static_cast<std::size_t>(py - bounds.top) * static_cast<std::size_t>(bounds.width()) +
           static_cast<std::size_t>(px - bounds.left);
  };
  const auto fillable = [&](int px, int py) {
    // The bounds test must come first, since index is valid only inside the box.
    if (!bounds.Contains(px, py) || seen[index(px, py)] || !clip.Contains(px, py)) return false;
    const bool is_key = (surface.at(px, py) & bits) == key;
    return type == kBorder ? !is_key : is_key;
  };
  if (!fillable(start.x, start.y)) return FALSE;
  // Scan-line fill: each seed grows into its whole run, whose rows above and below give seeds.
  gfx::SpanRows filled;
  std::vector<gfx::Point> seeds{start};
  while (!seeds.empty()) {
    const gfx::Point seed = seeds.back();
    seeds.pop_back();
    // An earlier run may have taken this pixel since the seed was pushed.
    if (!fillable(seed.x, seed.y)) continue;
    int left = seed.x;
    int right = seed.x + 1;
    while (fillable(left - 1, seed.y)) --left;
    while (fillable(right, seed.y)) ++right;
    for (int px = left; px < right; ++px) seen[index(px, seed.y)] = true;
    filled.Add(seed.y, left, right);
    for (int row : {seed.y - 1, seed.y + 1}) {
      for (int px = left; px < right; ++px) {
        // Pushes one seed for each stretch that can be filled, at its first pixel within the run.
        // If the run spans 2 to 8 and the row above is open at 2, 3, 6 and 7, the seeds are 2 and
        // 6. A stretch reaching further left needs no more, as its seed grows both ways.
        if (fillable(px, row) && (px == left || !fillable(px - 1, row))) seeds.push_back({px, row});
      }
    }
  }
  // Back to device coordinates, because PaintWithBrush adds the origin again.
  const gfx::Region area = filled.ToRegion().Offset(-dc->origin.x, -dc->origin.y);
  PaintWithBrush(*dc, area, dc->state.brush, R2_COPYPEN);
  return TRUE;
}
