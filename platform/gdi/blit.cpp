// BitBlt, StretchBlt and PatBlt: the engine's blits between DCs, with the destination's brush
// as the pattern and its clipping.
#include "platform/gdi/dc.h"

namespace orv::gdi {

namespace {

// Takes two steps, logical to device through ToDevice and then device to surface by the DC's
// origin. With a viewport origin of 5 and a DC origin of 100, logical x 20 becomes device 25 and
// surface 125.
gfx::Point SurfacePoint(const DeviceContext& dc, int x, int y) {
  gfx::Point device = dc.ToDevice(x, y);
  return {device.x + dc.origin.x, device.y + dc.origin.y};
}

// The colours a blit between these DCs converts with: a colour source turns mono by its own
// background colour, a mono source turns colour by the destination's text and background.
gfx::BlitColors ColorsFor(const DeviceContext& dest, const DeviceContext* source) {
  // The surface formats decide here: only an Rgb32 source going to a Mono destination swaps in the
  // source's background colour, and it is resolved against the source DC because palette-relative
  // colours depend on the DC. Prepare must have run first, since dest.surface is used without a
  // null test.
  gfx::BlitColors colors = BlitColorsOf(dest);
  if (source != nullptr && source->surface != nullptr && source->surface->format() == gfx::Format::Rgb32 &&
      dest.surface->format() == gfx::Format::Mono) {
    colors.background = ResolveColor(*source, source->state.background_color);
  }
  return colors;
}

// What Prepare resolved from the handles and the raster operation. A null source means the
// operation reads none, and an empty pattern means it uses none or the brush gave none.
struct Operation {
  DeviceContext* dest = nullptr;
  const DeviceContext* source = nullptr;
  std::optional<gfx::Pattern> pattern;
  bool nothing_to_draw = false;  // a hollow brush: the call succeeds without drawing
};

// An empty result means failure and becomes FALSE in the callers. On success dest and its surface
// are non-null, which the callers rely on without testing again.
std::optional<Operation> Prepare(HDC dest, HDC source, DWORD rop) {
  Operation operation;
  operation.dest = FindDC(dest);
  if (operation.dest == nullptr || operation.dest->surface == nullptr) return std::nullopt;
  std::uint8_t index = gfx::RopIndex(rop);
  // The source handle is looked up only when the operation reads it, so a pattern-only operation
  // succeeds with a null source. PatBlt depends on this when it passes nullptr.
  if (gfx::RopUsesSource(index)) {
    operation.source = FindDC(source);
    if (operation.source == nullptr || operation.source->surface == nullptr) return std::nullopt;
  }
  if (gfx::RopUsesPattern(index)) {
    operation.pattern = BrushPattern(*operation.dest, operation.dest->state.brush);
    // BrushPattern gives nothing for a hollow brush, but also for a missing one or a hatch outside
    // its range, so those cases succeed without drawing too.
    operation.nothing_to_draw = !operation.pattern;
  }
  return operation;
}

// Reports the blitted area to the screen observer, cut to the clip so that no untouched
// surroundings are announced. It runs only after the engine has reported success.
void Finish(const DeviceContext& dc, const gfx::Region& clip, gfx::Rect area) {
  // StretchBlt passes negative extents on for mirroring, so left may exceed right. An area from
  // 100 to 60 is turned into 60 to 100 before it meets the clip.
  if (area.width() < 0) area = {area.right, area.top, area.left, area.bottom};
  if (area.height() < 0) area = {area.left, area.bottom, area.right, area.top};
  Drawn(dc, clip.Intersect(area).bounds());
}

}  // namespace

}  // namespace orv::gdi

using namespace orv;
using namespace orv::gdi;

BOOL WINAPI BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int srcX, int srcY, DWORD rop) {
  std::optional<Operation> operation = Prepare(dest, source, rop);
  if (!operation) return FALSE;
  // The handles are checked before the size, so an empty blit on a bad DC still fails. Negative
  // extents draw nothing here, while StretchBlt hands them to the engine.
  if (width <= 0 || height <= 0 || operation->nothing_to_draw) return TRUE;
  DeviceContext& dc = *operation->dest;
  gfx::Point at = SurfacePoint(dc, x, y);
  gfx::Rect rect = gfx::Rect::FromSize(at.x, at.y, width, height);
  const gfx::Surface* from = operation->source != nullptr ? operation->source->surface : nullptr;
  gfx::Point from_origin = operation->source != nullptr ? SurfacePoint(*operation->source, srcX, srcY) : gfx::Point{};
  gfx::Region clip = dc.DrawableRegion();
  // The pointer looks into operation, which therefore has to stay alive until the engine call
  // returns.
  const gfx::Pattern* pattern = operation->pattern ? &*operation->pattern : nullptr;
  if (!gfx::Blit(*dc.surface, rect, from, from_origin, pattern, BrushOrigin(dc), rop,
                 ColorsFor(dc, operation->source), &clip)) {
    return FALSE;
  }
  Finish(dc, clip, rect);
  return TRUE;
}

BOOL WINAPI StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int srcX, int srcY, int srcWidth,
                       int srcHeight, DWORD rop) {
  // Equal positive extents need no scaling, so the plain blit does the work and the stretch mode
  // plays no part. Equal negative extents stay on the path below.
  if (width == srcWidth && height == srcHeight && width > 0 && height > 0) {
    return BitBlt(dest, x, y, width, height, source, srcX, srcY, rop);
  }
  std::optional<Operation> operation = Prepare(dest, source, rop);
  if (!operation) return FALSE;
  if (width == 0 || height == 0 || operation->nothing_to_draw) return TRUE;
  DeviceContext& dc = *operation->dest;
  gfx::Point at = SurfacePoint(dc, x, y);
  gfx::Rect rect = gfx::Rect::FromSize(at.x, at.y, width, height);
  const gfx::Surface* from = nullptr;
  gfx::Rect from_rect;
  if (operation->source != nullptr) {
    // An empty source leaves nothing to scale, which counts as success. The test sits inside this
    // branch because a pattern-only operation ignores the source extents.
    if (srcWidth == 0 || srcHeight == 0) return TRUE;
    from = operation->source->surface;
    gfx::Point from_at = SurfacePoint(*operation->source, srcX, srcY);
    from_rect = gfx::Rect::FromSize(from_at.x, from_at.y, srcWidth, srcHeight);
  }
  gfx::Region clip = dc.DrawableRegion();
  const gfx::Pattern* pattern = operation->pattern ? &*operation->pattern : nullptr;
  // The cast needs a mode in the engine's range, which the default of 1 and the check in
  // SetStretchBltMode maintain.
  auto mode = static_cast<gfx::StretchMode>(dc.state.stretch_mode);
  if (!gfx::StretchBlit(*dc.surface, rect, from, from_rect, pattern, BrushOrigin(dc), rop,
                        ColorsFor(dc, operation->source), mode, &clip)) {
    return FALSE;
  }
  Finish(dc, clip, rect);
  return TRUE;
}

BOOL WINAPI PatBlt(HDC handle, int x, int y, int width, int height, DWORD rop) {
  // There is no source DC to read from, so operations that need one are refused before any lookup.
  if (gfx::RopUsesSource(gfx::RopIndex(rop))) return FALSE;
  std::optional<Operation> operation = Prepare(handle, nullptr, rop);
  if (!operation) return FALSE;
  // A negative extent means the rectangle reaches back from the given point: x 50 with width -20
  // becomes x 30 with width 20. After this the area passed to Finish has its edges in order.
  if (width < 0) {
    x += width;
    width = -width;
  }
  if (height < 0) {
    y += height;
    height = -height;
  }
  if (width == 0 || height == 0 || operation->nothing_to_draw) return TRUE;
  DeviceContext& dc = *operation->dest;
  gfx::Point at = SurfacePoint(dc, x, y);
  gfx::Rect rect = gfx::Rect::FromSize(at.x, at.y, width, height);
  gfx::Region clip = dc.DrawableRegion();
  const gfx::Pattern* pattern = operation->pattern ? &*operation->pattern : nullptr;
  if (!gfx::PatternBlit(*dc.surface, rect, pattern, BrushOrigin(dc), rop, BlitColorsOf(dc), &clip)) return FALSE;
  Finish(dc, clip, rect);
  return TRUE;
}

// Returns the previous mode. Accepted modes start at BLACKONWHITE, which is 1, so a return of 0
// can only mean a bad handle or mode.
int WINAPI SetStretchBltMode(HDC handle, int mode) {
  DeviceContext* dc = FindDC(handle);
  if (dc == nullptr || mode < BLACKONWHITE || mode > HALFTONE) return 0;
  int old = dc->state.stretch_mode;
  dc->state.stretch_mode = mode;
  return old;
}

int WINAPI GetStretchBltMode(HDC handle) {
  DeviceContext* dc = FindDC(handle);
  return dc != nullptr ? dc->state.stretch_mode : 0;
}
