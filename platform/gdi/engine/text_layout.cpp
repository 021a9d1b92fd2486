/*
 * Turns a string, a rectangle and DrawText-style flags into positioned text fragments, and draws
 * them. LayoutText cuts the text into hard lines, strips the ampersand prefixes, wraps at spaces
 * where asked, and then measures, aligns and emits one row at a time. Drawing is a separate step
 * over the finished layout, so LayoutText needs no surface. RenderText joins the two: it builds
 * the measure from the font, lays out, writes the rectangle back when measuring, and renders, with
 * the same path for a rectangle or a region as clip.
 */
#include "platform/gdi/engine/text_layout.h"

#include <algorithm>

#include "platform/gdi/engine/region.h"

namespace orv::gfx {
namespace {

struct Char {
  std::uint8_t byte;
  bool prefixed;
};
using Line = std::vector<Char>;

// A tab isn't a space here, so lines don't wrap at one.
bool IsSpace(const Char& c) { return c.byte == ' '; }

// Hard lines: CR LF, CR and LF each end one; a break that ends the text starts no new line.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '\r' || text[i] == '\n') {
      lines.push_back(text.substr(start, i - start));
      i += (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
      start = i;
    } else {
      ++i;
    }
  }
  // Empty text still gives one empty line, which is why "" has the height of one line. The views
  // point into text, which must outlive them.
  if (start < text.size() || lines.empty()) lines.push_back(text.substr(start));
  return lines;
}

// "&x" underlines x, "&&" is one '&'; a '&' with nothing after it is dropped.
Line Visible(std::string_view text, bool prefixes) {
  Line line;
  line.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto byte = static_cast<std::uint8_t>(text[i]);
    if (prefixes && byte == '&') {
      if (++i == text.size()) break;
      auto next = static_cast<std::uint8_t>(text[i]);
      // For "A&&B" this adds a plain & and skips its twin; for "&File" it adds F with prefixed
      // set. The marking ampersand is gone before widths are measured.
      line.push_back({next, next != '&'});
    } else {
      line.push_back({byte, false});
    }
  }
  return line;
}

class Layouter {
public:
  Layouter(const TextMeasure& measure, unsigned flags) : measure_(measure), flags_(flags) {
    int tab_chars = 8;
    if ((flags_ & draw_text::kTabStop) != 0) {
      tab_chars = static_cast<int>((flags_ >> 8) & 0xFF);
      if (tab_chars == 0) tab_chars = 8;
      // Takes the tab size out of the flags, so Has reports the high-byte ones, such as kNoClip
      // and kCalcRect, as unset whenever kTabStop is given.
      flags_ &= 0x00FF;
    }
    // At least 1, because Next divides by it.
    tab_width_ = std::max(1, tab_chars * measure_.average_char_width);
  }

  unsigned flags() const { return flags_; }
  bool Has(unsigned flag) const { return (flags_ & flag) != 0; }

  // The pen after `c` drawn at pen x, relative to the line's start.
  int Next(int x, const Char& c) const {
    // Goes to the next stop past x: with stops every 64, 70 gives 128, and 64 also gives 128, so a
    // tab moves the pen even from a stop.
    if (c.byte == '\t' && Has(draw_text::kExpandTabs)) return (x / tab_width_ + 1) * tab_width_;
    return x + measure_.advance(c.byte);
  }

  int Width(const Line& line, std::size_t begin, std::size_t end) const {
    int x = 0;
    for (std::size_t i = begin; i < end; ++i) x = Next(x, line[i]);
    return x;
  }

  // Splits a hard line into [begin, end) ranges that fit `width`: breaks fall at spaces, which
  // vanish at the break; a word wider than the line stands alone on its own line.
  std::vector<std::pair<std::size_t, std::size_t>> Wrap(const Line& line, int width) const {
    std::vector<std::pair<std::size_t, std::size_t>> ranges;
    std::size_t n = line.size();
    std::size_t start = 0;
    // An empty line still needs one range, or LayoutText would give it no row.
    if (n == 0) ranges.emplace_back(0, 0);
    while (start < n) {
      int x = 0;
      std::size_t i = start;
      std::size_t break_at = n;  // the first space after the last word that fits
      while (i < n) {
        int next = Next(x, line[i]);
        // Spaces may run past the width without ending the scan; a non-space that overflows ends
        // it. The break is the first space after a word, so in "aaaa     bbbb" the whole run is
        // left out of the line. Leading spaces offer no break.
        if (IsSpace(line[i])) {
          if (i > start && !IsSpace(line[i - 1])) break_at = i;
        } else if (next > width) {
          break;
        }
        x = next;
        ++i;
      }
      std::size_t end;
      if (i == n) {
        end = n;
      } else if (break_at != n) {
        end = break_at;
      } else {
        // No break was found before the overflow, so the line runs on to the next space. Character
        // i is not a space, so end passes start even at width 0, and the outer loop moves on.
        end = i;
        while (end < n && !IsSpace(line[end])) ++end;
      }
      ranges.emplace_back(start, end);
      start = end;
      while (start < n && IsSpace(line[start])) ++start;
    }
    return ranges;
  }

  // Fragments of one laid-out line at (x, y); tabs, when expanded, split it.
  void Emit(const Line& line, std::size_t begin, std::size_t end, int x0, int y,
            std::vector<TextFragment>& out) const {
    TextFragment fragment;
    fragment.x = x0;
    fragment.y = y;
    int x = 0;
    // Drops a fragment without text, such as the one before a leading tab, and starts a fresh one
    // on the same row; the tab branch then sets its x.
    auto flush = [&] {
      if (!fragment.text.empty()) out.push_back(std::move(fragment));
      fragment = TextFragment{};
      fragment.y = y;
    };
    for (std::size_t i = begin; i < end; ++i) {
      const Char& c = line[i];
      int next = Next(x, c);
      if (c.byte == '\t' && Has(draw_text::kExpandTabs)) {
        flush();
        fragment.x = x0 + next;
      } else {
        if (c.prefixed) fragment.underlines.push_back({x0 + x, x0 + next});
        fragment.text.push_back(static_cast<char>(c.byte));
        fragment.width += next - x;
      }
      x = next;
    }
    flush();
  }

private:
  const TextMeasure& measure_;
  unsigned flags_;
  int tab_width_ = 8;
};

Pixel InkFor(const Surface& target, Pixel color) {
  return target.format() == Format::Mono ? (color != 0 ? 1 : 0) : color;
}

}  // namespace

// The advance function keeps a reference to font, so the font must outlive the measure.
TextMeasure TextMeasure::Of(const Font& font) {
  const FontMetrics& m = font.metrics();
  TextMeasure measure;
  measure.advance = [&font](std::uint8_t c) { return font.Advance(c); };
  measure.height = m.height;
  measure.external_leading = m.external_leading;
  measure.average_char_width = m.average_char_width;
  return measure;
}

TextLayout LayoutText(const TextMeasure& measure, std::string_view text, const Rect& rect,
                      unsigned flags) {
  using namespace draw_text;
  Layouter layouter(measure, flags & 0xFFFF);
  TextLayout layout;
  layout.line_height =
      measure.height + (layouter.Has(kExternalLeading) ? std::max(0, measure.external_leading) : 0);
  layout.clip = !layouter.Has(kNoClip);
  layout.clip_rect = rect;
  layout.measure_only = layouter.Has(kCalcRect);

  bool single = layouter.Has(kSingleLine);
  std::vector<std::string_view> hard =
      single ? std::vector<std::string_view>{text} : SplitLines(text);
  bool prefixes = !layouter.Has(kNoPrefix);
  bool wrap = layouter.Has(kWordBreak) && !single;

  int longest = 0;
  int y = rect.top;
  // Needs a single line, as the offset is worked out from one line's height. kVCenter wins if
  // kBottom is set too, and a line taller than the rectangle starts above its top.
  if (single && layouter.Has(kVCenter)) {
    y = rect.top + (rect.height() - layout.line_height) / 2;
  } else if (single && layouter.Has(kBottom)) {
    y = rect.bottom - layout.line_height;
  }
  for (std::string_view source : hard) {
    Line line = Visible(source, prefixes);
    std::vector<std::pair<std::size_t, std::size_t>> ranges =
        wrap ? layouter.Wrap(line, rect.width())
             : std::vector<std::pair<std::size_t, std::size_t>>{{0, line.size()}};
    for (auto [begin, end] : ranges) {
      int width = layouter.Width(line, begin, end);
      longest = std::max(longest, width);
      int x = rect.left;
      if (layouter.Has(kCenter)) {
        x = rect.left + (rect.width() - width) / 2;
      } else if (layouter.Has(kRight)) {
        x = rect.right - width;
      }
      layouter.Emit(line, begin, end, x, y, layout.fragments);
      // Advances even when Emit added nothing, so blank lines keep their place.
      y += layout.line_height;
      ++layout.lines;
    }
  }
  layout.height = layout.lines * layout.line_height;
  layout.bounds = {rect.left, rect.top, rect.left + longest, rect.top + layout.height};
  return layout;
}

void RenderLayout(Surface& target, const Font& font, const TextLayout& layout,
                  const TextPaint& paint, const Rect& clip) {
  if (layout.measure_only) return;
  // The layout's own rectangle narrows the clip unless kNoClip was set, and the target's bounds
  // limit the area in both cases.
  Rect area = (layout.clip ? clip.Intersect(layout.clip_rect) : clip).Intersect(target.bounds());
  if (area.empty()) return;
  const FontMetrics& m = font.metrics();
  Pixel ink = InkFor(target, paint.color);
  for (const TextFragment& fragment : layout.fragments) {
    int baseline = fragment.y + m.ascent;
    font.Draw(target, fragment.x, baseline, fragment.text, paint, area);
    for (const TextSpan& span : fragment.underlines) {
      Rect line{span.left, baseline + m.underline_offset, span.right,
                baseline + m.underline_offset + m.underline_thickness};
      target.Fill(line.Intersect(area), ink);
    }
  }
}

void RenderLayout(Surface& target, const Font& font, const TextLayout& layout,
                  const TextPaint& paint, const Region& clip) {
  for (const Rect& rect : clip.rects()) RenderLayout(target, font, layout, paint, rect);
}

namespace {

template <class Clip>
int LayOutAndRender(Surface& target, const Font& font, std::string_view text, Rect& rect,
                    unsigned flags, const TextPaint& paint, const Clip& clip) {
  TextLayout layout = LayoutText(TextMeasure::Of(font), text, rect, flags);
  // Must follow LayoutText, which needs the caller's rectangle for wrapping and alignment.
  if (layout.measure_only) rect = layout.bounds;
  RenderLayout(target, font, layout, paint, clip);
  return layout.height;
}

}  // namespace

int RenderText(Surface& target, const Font& font, std::string_view text, Rect& rect, unsigned flags,
               const TextPaint& paint, const Rect& clip) {
  return LayOutAndRender(target, font, text, rect, flags, paint, clip);
}

int RenderText(Surface& target, const Font& font, std::string_view text, Rect& rect, unsigned flags,
               const TextPaint& paint, const Region& clip) {
  return LayOutAndRender(target, font, text, rect, flags, paint, clip);
}

}  // namespace orv::gfx
