// A font face at one size, as a Windows font object realises it: metrics, advances and crisp
// monochrome glyphs of Windows-1252 text, drawn onto a Surface.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/engine/font_catalog.h"
#include "platform/gdi/engine/geometry.h"
#include "platform/gdi/engine/surface.h"
#include "platform/kernel/wintypes.h"

namespace orv::gfx {

class Region;

// What a LOGFONT asks for. Height follows the Windows rule: -h asks for an em of h pixels, h for a
// cell (ascent + descent) of h pixels, 0 for a cell of 16. Width 0 is the natural width; otherwise
// glyphs are scaled horizontally until 'x' is that wide. Weight 0 means 400.
struct FontSpec {
  std::string face;
  int height = 0;
  int width = 0;
  int weight = 400;
  bool italic = false;
  bool underline = false;
  bool strike_out = false;
  friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

// The TEXTMETRIC of the font, in pixels.
struct FontMetrics {
  int height = 0;  // ascent + descent
  int ascent = 0;
  int descent = 0;
  int internal_leading = 0;    // height - em
  int external_leading = 0;    // the font's recommended gap between lines
  int average_char_width = 0;  // the advance of 'x', not the weighted average Windows computes
  int max_char_width = 0;
  int weight = 400;
  int overhang = 0;
  bool italic = false;
  bool underlined = false;
  bool struck_out = false;
  bool fixed_pitch = false;
  FontFamily family = FontFamily::System;
  std::uint8_t first_char = 0x20;
  std::uint8_t last_char = 0xFF;
  // Bytes the font has no glyph for, and the controls below first_char, draw the font's
  // missing-glyph box, which is also what this byte draws.
  std::uint8_t default_char = 0x7F;
  std::uint8_t break_char = 0x20;
  // Lines, as the first row relative to the baseline (negative: above) and a thickness >= 1.
  int underline_offset = 1;
  int underline_thickness = 1;
  int strikeout_offset = -4;
  int strikeout_thickness = 1;
};

// How text is painted: the text colour (0 or 1 on a mono surface: any non-zero colour is 1) and,
// in OPAQUE mode, the colour that fills the text's cells first.
struct TextPaint {
  Pixel color = 0;
  bool opaque = false;
  Pixel background = 0x00FFFFFF;
};

// A glyph's outline in 26.6 pixels, y up from the baseline: its contours of on-curve points and
// quadratic (or, for cubic faces, cubic) control points.
struct OutlinePoint {
  long x = 0;
  long y = 0;
  bool on_curve = true;
};
struct GlyphOutline {
  std::vector<std::vector<OutlinePoint>> contours;  // a blank has none
  bool cubic = false;
  int advance = 0;  // pixels
};

struct TextExtent {
  int width = 0;
  int height = 0;
  friend bool operator==(const TextExtent&, const TextExtent&) = default;
};

class ORV_API Font {
public:
  explicit Font(const FontSpec& request, const FontCatalog& catalog = FontCatalog::Default());
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // A font from a process-wide cache of recently used ones, so that code creating and deleting
  // the same font object on every paint keeps its rendered glyphs.
  static std::shared_ptr<const Font> Get(const FontSpec& request);

  const FontSpec& request() const;
  const FontMetrics& metrics() const;
  // The file in use (an empty path when no font file exists: then nothing is drawn but boxes and
  // lines, and the metrics are made up from the requested size).
  const FontChoice& choice() const;
  bool has_glyphs() const;
  // The em height in pixels.
  int em() const;

  int Advance(std::uint8_t c) const;
  // The outline of a byte's glyph; none when the font has no face file.
  std::optional<GlyphOutline> Outline(std::uint8_t c) const;
  int TextWidth(std::string_view text) const;
  std::vector<int> Advances(std::string_view text) const;
  TextExtent Extent(std::string_view text) const { return {TextWidth(text), metrics().height}; }

  // Draws `text` starting at x with its baseline on row `baseline`, clipped, and returns the
  // width it advanced. `advances`, when given, replaces the font's advance of each byte it covers
  // (ExtTextOut's spacing). Underline and strike-out lines follow the font's flags.
  int Draw(Surface& target, int x, int baseline, std::string_view text, const TextPaint& paint,
           const Rect& clip, std::span<const int> advances = {}) const;
  int Draw(Surface& target, int x, int baseline, std::string_view text, const TextPaint& paint,
           const Region& clip, std::span<const int> advances = {}) const;

private:
  int DrawClipped(Surface& target, int x, int baseline, std::string_view text,
                  const TextPaint& paint, std::span<const Rect> clips,
                  std::span<const int> advances) const;

  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The family name of the first face of a font file; none when it is no font FreeType can open.
ORV_API std::optional<std::string> FaceNameOfFile(const std::string& path);

// The Unicode code point of a Windows-1252 byte.
ORV_API char32_t CodePointOfAnsi(std::uint8_t byte);

}  // namespace orv::gfx
