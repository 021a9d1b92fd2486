// Lines as pens draw them, and the binary raster operations (R2_) that mix a pen or a brush with
// what is on the surface.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/gdi/engine/geometry.h"
#include "platform/gdi/engine/pattern.h"
#include "platform/gdi/engine/region.h"
#include "platform/gdi/engine/scan.h"
#include "platform/gdi/engine/surface.h"

namespace orv::gfx {

// The pixels of a thin line from `from` towards `to`, one per step along the longer axis, without
// `to` itself: lines joined end to start touch each pixel once.
ORV_API std::vector<Point> LinePixels(Point from, Point to);

// In the order of the PS_ values that thin pens style.
enum class LineStyle : std::uint8_t { Solid, Dash, Dot, DashDot, DashDotDot };

// Which pixels of a styled thin line are drawn: the pattern runs on over the lines of one call.
class ORV_API LineDashes {
public:
  explicit LineDashes(LineStyle style) : style_(style) {}
  // Whether the next pixel is on; moves the pattern on.
  bool Next();

private:
  LineStyle style_;
  int position_ = 0;
};

// A thin or wide pen's pixels along lines: `on` where the pen draws, `gaps` where a styled thin
// pen leaves gaps (the background colour fills them in OPAQUE mode).
struct PenPixels {
  SpanRows on;
  SpanRows gaps;
};
// Lines through `points` in turn; `closed` joins the last to the first. A thin line leaves out
// its final pixel; a wide one (width > 1) is solid, with round ends, and covers its end points.
ORV_API void TraceLines(std::span<const Point> points, bool closed, int width, LineStyle style,
                        PenPixels& out);
// A round pen tip of `width` centred on p (for even widths, centred between p and its top-left
// neighbour).
ORV_API Region PenTip(Point p, int width);

// Binary raster operations: mode 1 (R2_BLACK) to 16 (R2_WHITE); mode - 1 is the truth table of
// the result over (pen, destination) as bit pen * 2 + destination.
constexpr bool IsRop2(int mode) { return mode >= 1 && mode <= 16; }
// The same operation as a ternary one (pattern = pen) for ApplyRopRow.
constexpr std::uint8_t Rop2ToRop3(int mode) {
  const unsigned table = static_cast<unsigned>(mode - 1) & 0x0F;
  unsigned result = 0;
  for (unsigned p = 0; p < 2; ++p) {
    for (unsigned s = 0; s < 2; ++s) {
      for (unsigned d = 0; d < 2; ++d) {
        if ((table >> (p * 2 + d)) & 1) result |= 1u << (p * 4 + s * 2 + d);
      }
    }
  }
  return static_cast<std::uint8_t>(result);
}
ORV_API Pixel ApplyRop2(int mode, Pixel pen, Pixel dest, Pixel bits = kColorBits);

// Mixes `color` (a pixel of the surface's format) into the pixels of `area` (surface
// coordinates, clipped to the surface).
ORV_API void MixColor(Surface& surface, const Region& area, Pixel color, int mode);
// The same with a realized pattern fixed at `origin`; with `skip_gaps` a hatch's gaps are left
// alone (the TRANSPARENT background mode).
ORV_API void MixPattern(Surface& surface, const Region& area, const PatternTile& tile, Point origin,
                        int mode, bool skip_gaps);

}  // namespace orv::gfx
