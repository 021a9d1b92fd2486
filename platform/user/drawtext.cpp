// Text in rectangles and at tab stops: DrawText, TabbedTextOut, GetTabbedTextExtent, GrayString.
#include <algorithm>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/gdi/dc.h"
#include "platform/gdi/engine/text_layout.h"
#include "platform/gdi/font_objects.h"
#include "platform/user/user.h"

namespace {

using orv::gdi::DeviceContext;
namespace gfx = orv::gfx;

int LengthOf(LPCSTR text, int count) {
  if (text == nullptr) return 0;
  return count < 0 ? static_cast<int>(std::strlen(text)) : count;
}

// Where the text of a tabbed line goes: each byte's advance, a tab reaching to the next stop
// after the position it starts at (measured from `origin`, in the text's own coordinates).
// No stops: every eight average character widths; one: every that many pixels; more: those
// stops, and past the last one every eight average widths again.
std::vector<int> TabbedAdvances(const gfx::Font& face, const std::string& text, int start,
                                int extra, int tabs, const int* positions, int origin) {
  int interval = 8 * face.metrics().average_char_width;
  std::span<const int> stops;
  if (tabs == 1 && positions != nullptr && positions[0] > 0) {
    interval = positions[0];
  } else if (tabs > 1 && positions != nullptr) {
    stops = {positions, static_cast<std::size_t>(tabs)};
  }
  std::vector<int> advances(text.size());
  int x = start;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\t') {
      int relative = x - origin;
      auto next = std::find_if(stops.begin(), stops.end(),
                               [relative](int stop) { return stop > relative; });
      int stop = next != stops.end()
                     ? *next
                     : (relative / std::max(interval, 1) + 1) * std::max(interval, 1);
      advances[i] = stop - relative;
    } else {
      advances[i] = face.Advance(static_cast<std::uint8_t>(text[i])) + extra;
    }
    x += advances[i];
  }
  return advances;
}

// The DC's offset from logical coordinates to its surface's.
gfx::Point SurfaceOffset(const DeviceContext& dc) {
  gfx::Point at = dc.ToDevice(0, 0);
  return {at.x + dc.origin.x, at.y + dc.origin.y};
}

}  // namespace

int WINAPI DrawText(HDC handle, LPCSTR text, int count, LPRECT rect, UINT format) {
  DeviceContext* dc = orv::gdi::FindDC(handle);
  if (dc == nullptr || rect == nullptr || text == nullptr) return 0;
  orv::gdi::Font& font = orv::gdi::FontOf(handle);
  const gfx::Font& face = orv::gdi::EngineFont(font);
  std::string bytes = orv::gdi::DrawableText(font, text, LengthOf(text, count));

  // The layout measures as GetTextExtent does: the character extra counts.
  gfx::TextMeasure measure = gfx::TextMeasure::Of(face);
  int extra = dc->state.text_extra;
  if (extra != 0) {
    measure.advance = [&face, extra](std::uint8_t c) { return face.Advance(c) + extra; };
  }
  gfx::Rect area{rect->left, rect->top, rect->right, rect->bottom};
  gfx::TextLayout layout = gfx::LayoutText(measure, bytes, area, format);
  if (layout.measure_only) {
    *rect = {static_cast<std::int16_t>(layout.bounds.left),
             static_cast<std::int16_t>(layout.bounds.top),
             static_cast<std::int16_t>(layout.bounds.right),
             static_cast<std::int16_t>(layout.bounds.bottom)};
    return layout.height;
  }
  if (dc->surface == nullptr) return layout.height;

  gfx::Point offset = SurfaceOffset(*dc);
  gfx::Region clip = orv::gdi::DrawableRegionOf(*dc).Intersect(dc->surface->bounds());
  if (layout.clip) clip = clip.Intersect(layout.clip_rect.Offset(offset.x, offset.y));
  const gfx::FontMetrics& metrics = face.metrics();
  gfx::TextPaint paint = orv::gdi::TextPaintOf(*dc);
  gfx::Rect drawn;
  for (const gfx::TextFragment& fragment : layout.fragments) {
    int left = fragment.x + offset.x;
    int baseline = fragment.y + offset.y + metrics.ascent;
    std::vector<int> advances;
    advances.reserve(fragment.text.size());
    for (char c : fragment.text) advances.push_back(measure.advance(static_cast<std::uint8_t>(c)));
    face.Draw(*dc->surface, left, baseline, fragment.text, paint, clip, advances);
    gfx::Rect cell = gfx::Rect::FromSize(left, baseline - metrics.ascent,
                                         fragment.width + metrics.overhang, metrics.height);
    for (const gfx::TextSpan& span : fragment.underlines) {
      int top = baseline + metrics.underline_offset;
      gfx::Rect line{span.left + offset.x, top, span.right + offset.x,
                     top + metrics.underline_thickness};
      gfx::Region underline = clip.Intersect(line);
      for (const gfx::Rect& part : underline.rects()) dc->surface->Fill(part, paint.color);
      cell = cell.Union(line);
    }
    drawn = drawn.Union(clip.Intersect(cell).bounds());
  }
  orv::gdi::Drawn(*dc, drawn);
  return layout.height;
}

DWORD WINAPI GetTabbedTextExtent(HDC handle, LPCSTR text, int count, int tabs,
                                 const int* positions) {
  DeviceContext* dc = orv::gdi::FindDC(handle);
  if (dc == nullptr) return 0;
  orv::gdi::Font& font = orv::gdi::FontOf(handle);
  const gfx::Font& face = orv::gdi::EngineFont(font);
  std::string bytes = orv::gdi::DrawableText(font, text, LengthOf(text, count));
  std::vector<int> advances =
      TabbedAdvances(face, bytes, 0, dc->state.text_extra, tabs, positions, 0);
  int width = 0;
  for (int advance : advances) width += advance;
  return MAKELONG(static_cast<WORD>(width), static_cast<WORD>(face.metrics().height));
}

LONG WINAPI TabbedTextOut(HDC handle, int x, int y, LPCSTR text, int count, int tabs,
                          const int* positions, int origin) {
  DeviceContext* dc = orv::gdi::FindDC(handle);
  if (dc == nullptr) return 0;
  orv::gdi::Font& font = orv::gdi::FontOf(handle);
  const gfx::Font& face = orv::gdi::EngineFont(font);
  std::string bytes = orv::gdi::DrawableText(font, text, LengthOf(text, count));
  int start = (dc->state.text_align & TA_UPDATECP) != 0 ? dc->state.position.x : x;
  std::vector<int> advances =
      TabbedAdvances(face, bytes, start, dc->state.text_extra, tabs, positions, origin);
  int width = 0;
  for (int advance : advances) width += advance;
  // A tab draws as a space stretched to its stop, so that OPAQUE mode fills the gap as well.
  // ExtTextOut converts an OEM font's bytes itself, and a space is a space in both code pages.
  std::string shown(text != nullptr ? text : "", bytes.size());
  std::replace(shown.begin(), shown.end(), '\t', ' ');
  ExtTextOut(handle, x, y, 0, nullptr, shown.data(), static_cast<UINT>(shown.size()),
             advances.data());
  return static_cast<LONG>(
      MAKELONG(static_cast<WORD>(width), static_cast<WORD>(face.metrics().height)));
}

BOOL WINAPI GrayString(HDC handle, HBRUSH, void* proc, LPARAM data, int count, int x, int y,
                       int width, int height) {
  DeviceContext* dc = orv::gdi::FindDC(handle);
  if (dc == nullptr) return FALSE;
  // Drawn straight in the grey text colour rather than greyed through a brush; the output function,
  // when given, draws at (0, 0) as it would into the bitmap Windows hands it.
  orv::gdi::DcState& state = dc->state;
  COLORREF saved_color = state.text_color;
  gfx::Point saved_viewport = state.viewport_origin;
  std::optional<gfx::Region> saved_clip = state.clip;
  int saved_mode = state.background_mode;
  state.text_color = GetSysColor(COLOR_GRAYTEXT);
  state.background_mode = TRANSPARENT;
  gfx::Point at = dc->ToDevice(x, y);
  if (width > 0 && height > 0) {
    gfx::Region box(gfx::Rect::FromSize(at.x, at.y, width, height));
    state.clip = state.clip ? state.clip->Intersect(box) : box;
  }
  BOOL result = TRUE;
  if (proc != nullptr) {
    auto output = reinterpret_cast<BOOL(CALLBACK*)(HDC, LPARAM, int)>(proc);
    state.viewport_origin = {saved_viewport.x + x, saved_viewport.y + y};
    result = output(handle, data, count);
  } else {
    auto* text = reinterpret_cast<LPCSTR>(data);
    result = TextOut(handle, x, y, text, LengthOf(text, count == 0 ? -1 : count));
  }
  // The output function may have released the DC.
  if ((dc = orv::gdi::FindDC(handle)) != nullptr) {
    dc->state.text_color = saved_color;
    dc->state.viewport_origin = saved_viewport;
    dc->state.clip = saved_clip;
    dc->state.background_mode = saved_mode;
  }
  return result;
}
