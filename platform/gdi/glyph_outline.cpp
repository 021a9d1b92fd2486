// GetGlyphOutline: a character's outline in the native format, from the face's own curves.
#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "platform/gdi/dc.h"
#include "platform/gdi/font_objects.h"

namespace orv::gdi {

namespace {

// Answers a request for a glyph's outline by turning the engine's 26.6 contours into a packed byte
// stream of polygon headers and curve records in 16.16. GetGlyphOutline checks the request, has
// WriteContour append each contour to one NativeWriter, and measures the same outline with
// MetricsOf. The stream is built in full before the caller's buffer is looked at, so a size query
// and a copy run the same path and agree on the length.
FIXED FixedOf26(long value) {
  const long fixed = value * 1024;  // 26.6 to 16.16
  FIXED result;
  // The shift rounds down and the fraction counts up from there: 96 (1.5) gives value 1 and fract
  // 0x8000, and -32 (-0.5) gives -1 and 0x8000.
  result.value = static_cast<std::int16_t>(fixed >> 16);
  result.fract = static_cast<WORD>(fixed & 0xFFFF);
  return result;
}

bool IsIdentity(const MAT2& m) {
  auto is = [](FIXED f, int value) { return f.fract == 0 && f.value == value; };
  return is(m.eM11, 1) && is(m.eM12, 0) && is(m.eM21, 0) && is(m.eM22, 1);
}

class NativeWriter {
public:
  void Put(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out_.insert(out_.end(), bytes, bytes + size);
  }
  void PutPoint(const gfx::OutlinePoint& point) {
    POINTFX fx{FixedOf26(point.x), FixedOf26(point.y)};
    Put(&fx, sizeof fx);
  }
  std::vector<std::uint8_t>& bytes() { return out_; }

private:
  std::vector<std::uint8_t> out_;
};

// One contour: its header, then runs of lines and of spline control points, each spline run
// ending on an on-curve point. The contour is closed back to its start.
void WriteContour(NativeWriter& out, std::vector<gfx::OutlinePoint> points, bool cubic) {
  auto on = std::find_if(points.begin(), points.end(), [](const gfx::OutlinePoint& p) { return p.on_curve; });
  if (on == points.end()) {
    // All control points: the midpoint of the first two lies on the curve.
    gfx::OutlinePoint middle{(points[0].x + points[1].x) / 2, (points[0].y + points[1].y) / 2, true};
    // The midpoint lies between points 0 and 1, so point 0 has to come last: p0 p1 p2 becomes m p1
    // p2 p0, and the closing copy of m ends it.
    std::rotate(points.begin(), points.begin() + 1, points.end());
    points.insert(points.begin(), middle);
  } else {
    std::rotate(points.begin(), on, points.end());
  }
  // The closing copy is on the curve, so a spline run at the end finds its end point and the step
  // past it stays inside the vector.
  points.push_back(points.front());

  // An offset, since the vector may move its storage while records are appended; the header's size
  // field stays 0 until the contour is complete.
  const std::size_t header_at = out.bytes().size();
  TTPOLYGONHEADER header{0, TT_POLYGON_TYPE, {FixedOf26(points[0].x), FixedOf26(points[0].y)}};
  out.Put(&header, sizeof header);
  std::size_t i = 1;
  while (i < points.size()) {
    const bool line = points[i].on_curve;
    std::size_t end = i;
    if (line) {
      while (end < points.size() && points[end].on_curve) ++end;
    } else {
      while (end < points.size() && !points[end].on_curve) ++end;
      ++end;  // the on-curve point that ends the spline
    }
    const WORD type = line ? TT_PRIM_LINE : (cubic ? TT_PRIM_CSPLINE : TT_PRIM_QSPLINE);
    // For A on, B on, C off and the start again this writes a line run of 2, then a spline run of
    // 2 that includes the start point.
    const WORD count = static_cast<WORD>(end - i);
    out.Put(&type, sizeof type);
    out.Put(&count, sizeof count);
    for (std::size_t p = i; p < end; ++p) out.PutPoint(points[p]);
    i = end;
  }
  const DWORD size = static_cast<DWORD>(out.bytes().size() - header_at);
  std::memcpy(out.bytes().data() + header_at, &size, sizeof size);
}

GLYPHMETRICS MetricsOf(const gfx::GlyphOutline& outline) {
  GLYPHMETRICS metrics{1, 1, 0, 0, static_cast<std::int16_t>(outline.advance), 0};
  if (outline.contours.empty()) return metrics;
  long left = LONG_MAX, right = LONG_MIN, bottom = LONG_MAX, top = LONG_MIN;
  for (const auto& contour : outline.contours) {
    for (const gfx::OutlinePoint& p : contour) {
      left = std::min(left, p.x);
      right = std::max(right, p.x);
      bottom = std::min(bottom, p.y);
      top = std::max(top, p.y);
    }
  }
  // Left and bottom round down, right and top round up: -10 to 330 becomes pixels -1 to 6, a box 7
  // wide.
  const long x0 = left >> 6;
  const long x1 = (right + 63) >> 6;
  const long y0 = bottom >> 6;
  const long y1 = (top + 63) >> 6;
  metrics.gmBlackBoxX = static_cast<UINT>(std::max(1L, x1 - x0));
  metrics.gmBlackBoxY = static_cast<UINT>(std::max(1L, y1 - y0));
  metrics.gmptGlyphOriginX = static_cast<std::int16_t>(x0);
  metrics.gmptGlyphOriginY = static_cast<std::int16_t>(y1);
  return metrics;
}

}  // namespace

}  // namespace orv::gdi

DWORD WINAPI GetGlyphOutline(HDC dc, UINT ch, UINT format, GLYPHMETRICS* metrics, DWORD size, LPVOID buffer,
                             const MAT2* matrix) {
  using namespace orv::gdi;
  if (format != GGO_NATIVE || matrix == nullptr || !IsIdentity(*matrix) || ch > 0xFF || FindDC(dc) == nullptr) {
    return GDI_ERROR;
  }
  Font& font = FontOf(dc);
  const char byte = static_cast<char>(ch);
  const std::string drawn = DrawableText(font, &byte, 1);
  const std::optional<orv::gfx::GlyphOutline> outline =
      EngineFont(font).Outline(static_cast<std::uint8_t>(drawn[0]));
  if (!outline) return GDI_ERROR;
  NativeWriter out;
  for (const auto& contour : outline->contours) WriteContour(out, contour, outline->cubic);
  // Filled before the buffer checks, so a size query or a buffer that is too small still yields
  // the metrics.
  if (metrics != nullptr) *metrics = MetricsOf(*outline);
  const DWORD needed = static_cast<DWORD>(out.bytes().size());
  if (buffer == nullptr || size == 0) return needed;
  if (size < needed) return GDI_ERROR;
  // A glyph without contours needs 0 bytes, which is a success and not GDI_ERROR.
  if (needed != 0) std::memcpy(buffer, out.bytes().data(), needed);
  return needed;
}
