// DrawText's layout, as Windows 3.1 does it: lines at CR, LF and CR LF, word wrapping at spaces,
// tab stops, '&' prefixes, alignment in a rectangle and DT_CALCRECT. The layout is plain data
// (text fragments at positions), so the GDI layer may draw it through its own path.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/engine/font.h"
#include "platform/gdi/engine/geometry.h"
#include "platform/gdi/engine/surface.h"
#include "platform/kernel/wintypes.h"

namespace orv::gfx {

class Region;

// The DT_ flags, with their Windows values.
namespace draw_text {
inline constexpr unsigned kTop = 0x0000;
inline constexpr unsigned kLeft = 0x0000;
inline constexpr unsigned kCenter = 0x0001;
inline constexpr unsigned kRight = 0x0002;
inline constexpr unsigned kVCenter = 0x0004;
inline constexpr unsigned kBottom = 0x0008;
inline constexpr unsigned kWordBreak = 0x0010;
inline constexpr unsigned kSingleLine = 0x0020;
inline constexpr unsigned kExpandTabs = 0x0040;
// The high byte is then the tab size in characters, so the flags of that byte do not apply.
inline constexpr unsigned kTabStop = 0x0080;
inline constexpr unsigned kNoClip = 0x0100;
inline constexpr unsigned kExternalLeading = 0x0200;
inline constexpr unsigned kCalcRect = 0x0400;
inline constexpr unsigned kNoPrefix = 0x0800;
}  // namespace draw_text

// What the layout needs of a font. Of(font) refers to the font, which must outlive the measure.
struct ORV_API TextMeasure {
  std::function<int(std::uint8_t)> advance;
  int height = 0;
  int external_leading = 0;
  int average_char_width = 0;

  static TextMeasure Of(const Font& font);
};

struct TextSpan {
  int left = 0;
  int right = 0;
  friend bool operator==(const TextSpan&, const TextSpan&) = default;
};

// A run of text drawn at one position: (x, y) is the top left of its cell. Prefix marks are gone
// from `text`; `underlines` are the prefixed characters' columns, to underline.
struct TextFragment {
  std::string text;
  int x = 0;
  int y = 0;
  int width = 0;
  std::vector<TextSpan> underlines;
};

struct TextLayout {
  std::vector<TextFragment> fragments;
  int line_height = 0;
  int lines = 0;
  // DrawText's answer: the height of the text.
  int height = 0;
  // The rectangle DT_CALCRECT returns: left and top kept, as wide as the longest line and as
  // high as the text.
  Rect bounds;
  // Where drawing is clipped (the given rectangle), unless DT_NOCLIP.
  bool clip = true;
  Rect clip_rect;
  // DT_CALCRECT: DrawText only measures.
  bool measure_only = false;
};

// Empty text is one empty line; a line break that ends the text starts no further line.
ORV_API TextLayout LayoutText(const TextMeasure& measure, std::string_view text, const Rect& rect,
                              unsigned flags);

// Draws a layout's fragments and prefix underlines with `font`, clipped to `clip` and, unless the
// layout says otherwise, to its rectangle. A DT_CALCRECT layout draws nothing.
ORV_API void RenderLayout(Surface& target, const Font& font, const TextLayout& layout,
                          const TextPaint& paint, const Rect& clip);
ORV_API void RenderLayout(Surface& target, const Font& font, const TextLayout& layout,
                          const TextPaint& paint, const Region& clip);

// DrawText over the engine: lays out, then draws unless DT_CALCRECT, in which case `rect`
// becomes the layout's bounds. Returns the height of the text.
ORV_API int RenderText(Surface& target, const Font& font, std::string_view text, Rect& rect,
                       unsigned flags, const TextPaint& paint, const Rect& clip);
ORV_API int RenderText(Surface& target, const Font& font, std::string_view text, Rect& rect,
                       unsigned flags, const TextPaint& paint, const Region& clip);

}  // namespace orv::gfx
