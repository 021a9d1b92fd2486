// Regions: creation, combination, queries, and painting them into DCs.
#include <algorithm>
#include <memory>
#include <span>

#include "platform/gdi/engine/line.h"
#include "platform/gdi/engine/scan.h"
#include "platform/gdi/shapes.h"

namespace {

using orv::gdi::RegionObject;
namespace gfx = orv::gfx;

// Wraps gfx::Region values in RegionObjects that callers reach by handle. The creation calls put
// their coordinates in order, build the shape and store it through Add; the others look it up with
// Find, which gives null when the handle names no region, and then query it or replace its value
// in place. The painting calls also need a DC: they move a copy of the region into device
// coordinates and leave the pixels to PaintWithBrush or PaintWithColor, so the region itself is
// unchanged.
RegionObject* Find(HRGN handle) { return orv::gdi::FindObject<RegionObject>(handle); }

HRGN Add(gfx::Region region) {
  auto object = std::make_unique<RegionObject>();
  object->region = std::move(region);
  return HRGN(orv::gdi::AddObject(std::move(object)));
}

// NULLREGION, SIMPLEREGION and COMPLEXREGION are all nonzero while ERROR is 0, so a caller can
// tell an empty result from a failed call.
int TypeOf(const gfx::Region& region) {
  if (region.empty()) return NULLREGION;
  return region.IsRect() ? SIMPLEREGION : COMPLEXREGION;
}

// Corners may come in either order: (30, 5, 10, 20) becomes left 10, top 5, right 30, bottom 20.
gfx::Rect Ordered(int left, int top, int right, int bottom) {
  return {std::min(left, right), std::min(top, bottom), std::max(left, right),
          std::max(top, bottom)};
}

// A region in the DC's logical coordinates, moved to device ones.
gfx::Region ToDevice(const orv::gdi::DeviceContext& dc, const gfx::Region& region) {
  // The mapping is taken as a pure shift, read off from where logical (0, 0) lands. If that is
  // device (10, -5), a box from (0, 0) to (20, 20) becomes (10, -5) to (30, 15). A mapping that
  // scales would need more than this.
  const gfx::Point shift = dc.ToDevice(0, 0);
  return region.Offset(shift.x, shift.y);
}

}  // namespace

HRGN WINAPI CreateRectRgn(int left, int top, int right, int bottom) {
  return Add(gfx::Region(Ordered(left, top, right, bottom)));
}

HRGN WINAPI CreateRectRgnIndirect(LPCRECT rect) {
  if (rect == nullptr) return nullptr;
  return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

HRGN WINAPI CreateEllipticRgn(int left, int top, int right, int bottom) {
  return Add(gfx::EllipseRegion(Ordered(left, top, right, bottom)));
}

HRGN WINAPI CreateEllipticRgnIndirect(LPCRECT rect) {
  if (rect == nullptr) return nullptr;
  return CreateEllipticRgn(rect->left, rect->top, rect->right, rect->bottom);
}

HRGN WINAPI CreateRoundRectRgn(int left, int top, int right, int bottom, int width, int height) {
  return Add(
      gfx::RoundRectRegion(Ordered(left, top, right, bottom), std::abs(width), std::abs(height)));
}

HRGN WINAPI CreatePolygonRgn(const POINT* points, int count, int fillMode) {
  // One polygon is a list with one count, so the checks are left to the general call.
  return CreatePolyPolygonRgn(points, &count, 1, fillMode);
}

HRGN WINAPI CreatePolyPolygonRgn(const POINT* points, const int* counts, int polygons,
                                 int fillMode) {
  if (points == nullptr || counts == nullptr || polygons <= 0) return nullptr;
  if (fillMode != ALTERNATE && fillMode != WINDING) return nullptr;
  std::size_t total = 0;
  for (int i = 0; i < polygons; ++i) {
    // A count of zero passes and takes no points. A negative one would turn into a huge size in
    // the cast below.
    if (counts[i] < 0) return nullptr;
    total += static_cast<std::size_t>(counts[i]);
  }
  std::vector<gfx::Point> device;
  device.reserve(total);
  // The polygons lie back to back in points, so counts of 3 and 4 read points 0 to 6; the caller's
  // array must hold that many.
  for (std::size_t i = 0; i < total; ++i) device.push_back({points[i].x, points[i].y});
  // The cast needs gfx::FillRule to share the values of ALTERNATE and WINDING; other modes were
  // turned away above.
  return Add(gfx::PolyPolygonRegion(
      device, std::span<const int>(counts, static_cast<std::size_t>(polygons)),
      static_cast<gfx::FillRule>(fillMode)));
}

int WINAPI CombineRgn(HRGN dest, HRGN a, HRGN b, int mode) {
  RegionObject* target = Find(dest);
  RegionObject* first = Find(a);
  if (target == nullptr || first == nullptr) return ERROR;
  // A copy has one source, so b is not looked up and may be null here.
  if (mode == RGN_COPY) {
    target->region = first->region;
    return TypeOf(target->region);
  }
  RegionObject* second = Find(b);
  if (second == nullptr) return ERROR;
  // Built apart from the target, so dest may be the same region as a or b, and an unknown mode
  // leaves dest as it was.
  gfx::Region result;
  switch (mode) {
    case RGN_AND:
      result = first->region.Intersect(second->region);
      break;
    case RGN_OR:
      result = first->region.Union(second->region);
      break;
    case RGN_XOR:
      result = first->region.Xor(second->region);
      break;
    case RGN_DIFF:
      result = first->region.Subtract(second->region);
      break;
    default:
      return ERROR;
  }
  target->region = std::move(result);
  return TypeOf(target->region);
}

void WINAPI SetRectRgn(HRGN handle, int left, int top, int right, int bottom) {
  if (RegionObject* object = Find(handle))
    object->region = gfx::Region(Ordered(left, top, right, bottom));
}

BOOL WINAPI EqualRgn(HRGN a, HRGN b) {
  const RegionObject* first = Find(a);
  const RegionObject* second = Find(b);
  if (first == nullptr || second == nullptr) return FALSE;
  return first->region == second->region ? TRUE : FALSE;
}

int WINAPI OffsetRgn(HRGN handle, int x, int y) {
  RegionObject* object = Find(handle);
  if (object == nullptr) return ERROR;
  object->region = object->region.Offset(x, y);
  return TypeOf(object->region);
}

int WINAPI GetRgnBox(HRGN handle, LPRECT rect) {
  const RegionObject* object = Find(handle);
  if (object == nullptr || rect == nullptr) return ERROR;
  const gfx::Rect box = object->region.bounds();
  using Coordinate = decltype(rect->left);
  *rect = RECT{static_cast<Coordinate>(box.left), static_cast<Coordinate>(box.top),
               static_cast<Coordinate>(box.right), static_cast<Coordinate>(box.bottom)};
  return TypeOf(object->region);
}

BOOL WINAPI PtInRegion(HRGN handle, int x, int y) {
  const RegionObject* object = Find(handle);
  return object != nullptr && object->region.Contains(x, y) ? TRUE : FALSE;
}

BOOL WINAPI RectInRegion(HRGN handle, LPCRECT rect) {
  const RegionObject* object = Find(handle);
  if (object == nullptr || rect == nullptr) return FALSE;
  return object->region.Intersects(Ordered(rect->left, rect->top, rect->right, rect->bottom))
             ? TRUE
             : FALSE;
}

BOOL WINAPI FillRgn(HDC handle, HRGN region, HBRUSH brush) {
  orv::gdi::DeviceContext* dc = orv::gdi::FindDC(handle);
  const RegionObject* object = Find(region);
  if (dc == nullptr || object == nullptr) return FALSE;
  // R2_COPYPEN lays the brush down as it is, whatever raster operation the DC has set; PaintRgn is
  // the call that follows the DC's own.
  return orv::gdi::PaintWithBrush(*dc, ToDevice(*dc, object->region), brush, R2_COPYPEN) ? TRUE
                                                                                         : FALSE;
}

BOOL WINAPI FrameRgn(HDC handle, HRGN region, HBRUSH brush, int width, int height) {
  orv::gdi::DeviceContext* dc = orv::gdi::FindDC(handle);
  const RegionObject* object = Find(region);
  if (dc == nullptr || object == nullptr || width <= 0 || height <= 0) return FALSE;
  const gfx::Region frame = gfx::FrameOf(object->region, width, height);
  return orv::gdi::PaintWithBrush(*dc, ToDevice(*dc, frame), brush, R2_COPYPEN) ? TRUE : FALSE;
}

BOOL WINAPI InvertRgn(HDC handle, HRGN region) {
  orv::gdi::DeviceContext* dc = orv::gdi::FindDC(handle);
  const RegionObject* object = Find(region);
  if (dc == nullptr || object == nullptr) return FALSE;
  // R2_NOT inverts what is on the surface and takes nothing from the colour, so black is only
  // there to fill the argument.
  orv::gdi::PaintWithColor(*dc, ToDevice(*dc, object->region), RGB(0, 0, 0), R2_NOT);
  return TRUE;
}

BOOL WINAPI PaintRgn(HDC handle, HRGN region) {
  orv::gdi::DeviceContext* dc = orv::gdi::FindDC(handle);
  const RegionObject* object = Find(region);
  if (dc == nullptr || object == nullptr) return FALSE;
  return orv::gdi::PaintWithBrush(*dc, ToDevice(*dc, object->region), dc->state.brush,
                                  dc->state.rop2)
             ? TRUE
             : FALSE;
}
