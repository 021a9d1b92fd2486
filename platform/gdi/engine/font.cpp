/*
 * Turns a font request into a FreeType face, metrics and 1-bit glyphs, and draws byte strings with
 * them. Get looks in a small process-wide cache and otherwise builds a Font, which opens the first
 * usable candidate file, sizes it and fills in the metrics; with no usable file it makes up
 * metrics and draws no glyphs. Measuring and drawing then share glyphs rendered on first use. Each
 * font's mutex covers its glyph cache and its face, while one library-wide mutex covers opening
 * and closing faces.
 */
#include "platform/gdi/engine/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>
#include <list>
#include <mutex>
#include <optional>

#include "platform/gdi/engine/region.h"
#include "platform/kernel/ansi.h"
#include "platform/kernel/trace.h"

namespace orv::gfx {
namespace {

// Sizes beyond this are clamped: a glyph cache of larger bitmaps would only waste memory.
constexpr int kMaxPixels = 1024;
constexpr int kDefaultCell = 16;

constexpr std::array<char16_t, 32> kAnsi80To9F = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// One library for the process, never destroyed, so that fonts held in static caches can still
// release their faces at exit. FreeType needs face creation and destruction serialised on it.
std::mutex& LibraryMutex() {
  static std::mutex mutex;
  return mutex;
}

FT_Library Library() {
  // The initialiser runs once, even with several threads arriving together. A failed start is
  // remembered as null and not tried again, so callers must check for null.
  static FT_Library library = [] {
    FT_Library created = nullptr;
    if (FT_Init_FreeType(&created) != 0) {
      OutputDebugString("fonts: FreeType failed to start; text draws nothing\r\n");
      return static_cast<FT_Library>(nullptr);
    }
    return created;
  }();
  return library;
}

// Rounds halves away from zero, so 5/2 gives 3 and -5/2 gives -3. A denominator of zero or less
// gives 0 instead of dividing.
int RoundDiv(long long numerator, long long denominator) {
  if (denominator <= 0) return 0;
  long long half = denominator / 2;
  return static_cast<int>(numerator >= 0 ? (numerator + half) / denominator
                                         : -((-numerator + half) / denominator));
}

int Round26(FT_Pos value) { return static_cast<int>((value + 32) >> 6); }

struct Glyph {
  int advance = 0;
  int left = 0;  // from the pen to the bitmap's first column
  int top = 0;   // from the baseline up to the bitmap's first row
  int width = 0;
  int rows = 0;
  std::vector<std::uint8_t> bits;  // width * rows, 1 where ink
};

// The font's design numbers, in font units, with fallbacks for fonts without the TrueType tables.
struct Design {
  int units = 2048;
  int win_ascent = 0;
  int win_descent = 0;
  int line_gap_extra = 0;  // what the line gap adds beyond the Windows cell
  int underline_position = 0;
  int underline_thickness = 0;
  int strikeout_position = 0;
  int strikeout_thickness = 0;
};

Design DesignOf(FT_Face face) {
  Design design;
  design.units = face->units_per_EM > 0 ? face->units_per_EM : 2048;
  auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
  // FreeType marks an absent OS/2 table with version 0xFFFF. A table whose ascent and descent add
  // up to nothing is passed over as well, because SizesFor later divides by their sum.
  if (os2 != nullptr && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
    design.win_ascent = os2->usWinAscent;
    design.win_descent = os2->usWinDescent;
    design.strikeout_position = os2->yStrikeoutPosition;
    design.strikeout_thickness = os2->yStrikeoutSize;
  } else {
    design.win_ascent = face->ascender;
    design.win_descent = -face->descender;
  }
  if (design.win_ascent + design.win_descent <= 0) {
    design.win_ascent = design.units * 4 / 5;
    design.win_descent = design.units / 5;
  }
  if (hhea != nullptr) {
    int hhea_cell = hhea->Ascender - hhea->Descender;
    // The gap counts only as far as it exceeds what the Windows cell already adds over the hhea
    // one. With a gap of 100, a cell of 2200 and an hhea cell of 2150, 50 units remain.
    design.line_gap_extra =
        std::max(0, hhea->Line_Gap - ((design.win_ascent + design.win_descent) - hhea_cell));
  }
  design.underline_position = face->underline_position;
  design.underline_thickness = face->underline_thickness;
  return design;
}

// The em and cell in pixels that a LOGFONT height asks for.
struct Sizes {
  int em;
  int cell;
};

// An em request gets the cell Windows gives it: the ascent and the descent each rounded.
Sizes SizesFor(int height, int units, int design_ascent, int design_descent) {
  // A negative height asks for an em size, a positive one for a cell. With 2048 units, ascent 1854
  // and descent 434, -16 gives em 16 and cell 14 + 3 = 17, while 16 gives cell 16 and em 14.
  int design_cell = design_ascent + design_descent;
  if (height == 0) height = kDefaultCell;
  if (height < 0) {
    // The smallest int has no positive counterpart, so it is replaced by the limit instead of
    // being negated.
    int em =
        std::clamp(height == std::numeric_limits<int>::min() ? kMaxPixels : -height, 1, kMaxPixels);
    int cell = RoundDiv(static_cast<long long>(design_ascent) * em, units) +
               RoundDiv(static_cast<long long>(design_descent) * em, units);
    return {em, std::max(1, cell)};
  }
  int cell = std::clamp(height, 1, kMaxPixels);
  return {std::max(1, RoundDiv(static_cast<long long>(cell) * units, design_cell)), cell};
}

}  // namespace

std::optional<std::string> FaceNameOfFile(const std::string& path) {
  FT_Library library = Library();
  if (library == nullptr) return std::nullopt;
  std::lock_guard lock(LibraryMutex());
  FT_Face face = nullptr;
  if (FT_New_Face(library, path.c_str(), 0, &face) != 0) return std::nullopt;
  std::optional<std::string> name;
  if (FT_IS_SCALABLE(face) && face->family_name != nullptr) name = face->family_name;
  FT_Done_Face(face);
  return name;
}

char32_t CodePointOfAnsi(std::uint8_t byte) {
  // Only 0x80 to 0x9F need the table; any other byte is its own code point. Byte 0x80 reads slot 0
  // and gives 0x20AC.
  if (byte >= 0x80 && byte <= 0x9F) return kAnsi80To9F[byte - 0x80];
  return byte;
}

struct Font::Impl {
  FontSpec request;
  FontChoice choice;
  FontMetrics metrics;
  FT_Face face = nullptr;
  int em = 0;
  FT_Fixed x_scale = 0x10000;  // 16.16: how much a width request stretches the glyphs
  int fallback_advance = 0;    // with no face: every byte advances this much
  bool symbol = false;         // a symbol font: byte b is the glyph of 0xF000 + b

  // Guards the glyph cache and also the face, because loading a glyph overwrites the face's glyph
  // slot, even from const methods.
  mutable std::mutex mutex;
  mutable std::array<std::unique_ptr<Glyph>, 256> glyphs;

  ~Impl() {
    if (face != nullptr) {
      std::lock_guard lock(LibraryMutex());
      FT_Done_Face(face);
    }
  }

  // On failure the face stays null and nothing is kept, so the constructor can try the next
  // candidate.
  bool Open(const FontChoice& candidate) {
    FT_Library library = Library();
    if (library == nullptr) return false;
    std::lock_guard lock(LibraryMutex());
    FT_Face opened = nullptr;
    if (FT_New_Face(library, candidate.path.c_str(), 0, &opened) != 0) return false;
    if (!FT_IS_SCALABLE(opened)) {
      FT_Done_Face(opened);
      return false;
    }
    face = opened;
    choice = candidate;
    // A font with only a symbol cmap keeps its glyphs at 0xF000 and above, one per byte.
    bool unicode = false;
    bool symbol_map = false;
    for (int i = 0; i < opened->num_charmaps; ++i) {
      unicode = unicode || opened->charmaps[i]->encoding == FT_ENCODING_UNICODE;
      symbol_map = symbol_map || opened->charmaps[i]->encoding == FT_ENCODING_MS_SYMBOL;
    }
    // FreeType selects a Unicode map by itself on opening, but a symbol map has to be chosen
    // explicitly. `symbol` is set just when that works, since CodeOf and LoadFlags depend on it.
    if (!unicode && symbol_map && FT_Select_Charmap(opened, FT_ENCODING_MS_SYMBOL) == 0) symbol = true;
    return true;
  }

  // A symbol font's glyphs are drawn as designed: block graphics must tile, which grid fitting
  // without instructions does not keep.
  FT_Int32 LoadFlags() const {
    return FT_LOAD_TARGET_MONO | FT_LOAD_NO_BITMAP | (symbol ? FT_LOAD_NO_HINTING : 0);
  }
  FT_ULong CodeOf(std::uint8_t byte) const { return symbol ? 0xF000u + byte : CodePointOfAnsi(byte); }

  // The caller holds `mutex`.
  const Glyph& GlyphOf(std::uint8_t byte) const {
    // A glyph that fails to load is cached too, as an empty one, so it is not tried again. A
    // filled slot is not replaced, so returned references stay valid for the font's life.
    std::unique_ptr<Glyph>& slot = glyphs[byte];
    if (!slot) slot = std::make_unique<Glyph>(Render(byte));
    return *slot;
  }

  Glyph Render(std::uint8_t byte) const {
    Glyph glyph;
    if (face == nullptr) {
      glyph.advance = fallback_advance;
      return glyph;
    }
    // Glyph 0 is the font's own missing-character shape. Bytes below first_char use it, and so
    // does the default character except in symbol fonts.
    const bool missing = byte < metrics.first_char || (!symbol && byte == metrics.default_char);
    FT_UInt index = missing ? 0 : FT_Get_Char_Index(face, CodeOf(byte));
    if (FT_Load_Glyph(face, index, LoadFlags()) != 0) return glyph;
    FT_GlyphSlot slot = face->glyph;
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
      // Windows' simulated bold is one pixel wider per glyph, and advances one pixel more.
      if (choice.embolden) FT_Outline_EmboldenXY(&slot->outline, 64, 0);
      if (choice.slant) {
        // Moves each point right by 0x366A / 0x10000, about 0.21, of its height: a point 10 pixels
        // above the baseline shifts about 2 pixels, and the baseline stays put.
        FT_Matrix shear{0x10000, 0x0366A, 0, 0x10000};
        FT_Outline_Transform(&slot->outline, &shear);
      }
    }
    // The advance is stored before rendering, so a glyph without a bitmap, such as a space, still
    // moves the pen.
    glyph.advance = Round26(slot->advance.x) + (choice.embolden ? 1 : 0);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0) return glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.buffer == nullptr || bitmap.pitch <= 0) return glyph;
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    glyph.width = static_cast<int>(bitmap.width);
    glyph.rows = static_cast<int>(bitmap.rows);
    glyph.bits.assign(static_cast<std::size_t>(glyph.width) * static_cast<std::size_t>(glyph.rows),
                      0);
    for (int y = 0; y < glyph.rows; ++y) {
      // FreeType may pad its rows, so they are found by pitch, not by width. Mono rows hold 8
      // pixels per byte with the leftmost in the high bit: x 10 is bit 0x20 of byte 1.
      const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
      std::uint8_t* out = glyph.bits.data() + static_cast<std::size_t>(y) * glyph.width;
      for (int x = 0; x < glyph.width; ++x) {
        bool ink = bitmap.pixel_mode == FT_PIXEL_MODE_MONO ? (row[x >> 3] & (0x80 >> (x & 7))) != 0
                                                           : row[x] >= 128;
        out[x] = ink ? 1 : 0;
      }
    }
    return glyph;
  }

  // The order matters: the pixel size is set first, 'x' is measured at that size without a
  // stretch, and only then is the transform installed.
  void SetUpFace() {
    Design design = DesignOf(face);
    Sizes sizes = SizesFor(request.height, design.units, design.win_ascent, design.win_descent);
    // A raster face comes in its own sizes, whatever the stand-in could scale to.
    std::optional<RasterSize> picked = FontCatalog::PickRasterSize(request.face, request.height);
    if (picked) sizes = {picked->em, picked->height};
    em = sizes.em;
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(em));
    if (request.width > 0 && FT_Load_Char(face, CodeOf('x'), LoadFlags()) == 0 &&
        face->glyph->advance.x > 0) {
      // Stretching the hinted outlines, rather than hinting at a stretched size, keeps the
      // advances proportional, so 'x' comes out at the width asked for.
      long long natural = face->glyph->advance.x;
      long long wanted = std::min(request.width, kMaxPixels) * 64LL;
      // If 'x' is naturally 8 pixels wide (512 in 26.6 units) and 10 are wanted (640), the scale
      // is 640 * 65536 / 512 = 81920, or 1.25. The transform stays on the face, so later glyph
      // loads are stretched too.
      x_scale = static_cast<FT_Fixed>(wanted * 65536 / natural);
      FT_Matrix stretch{x_scale, 0, 0, 0x10000};
      FT_Set_Transform(face, &stretch, nullptr);
    }

    FontMetrics& m = metrics;
    m.height = sizes.cell;
    m.descent =
        std::min(m.height, RoundDiv(static_cast<long long>(design.win_descent) * em, design.units));
    if (picked) m.descent = picked->height - picked->ascent;
    // Taken as the remainder, not rounded on its own, so that ascent and descent add up to the
    // height exactly.
    m.ascent = m.height - m.descent;
    m.internal_leading = picked ? picked->internal_leading : std::max(0, m.height - em);
    m.external_leading = RoundDiv(static_cast<long long>(design.line_gap_extra) * em, design.units);
    m.max_char_width =
        Round26(FT_MulFix(face->size->metrics.max_advance, x_scale)) + (choice.embolden ? 1 : 0);
    m.fixed_pitch = FT_IS_FIXED_WIDTH(face);

    auto scale = [&](int units) {
      return RoundDiv(static_cast<long long>(units) * em, design.units);
    };
    int thickness = std::max(1, scale(design.underline_thickness));
    // FreeType measures upwards, so a position below the baseline is negative; offsets here grow
    // downwards.
    int centre = design.underline_position != 0 ? -scale(design.underline_position) : 1;
    m.underline_thickness = thickness;
    // Keeps the line below the baseline and, where the descent has room, inside it. The upper
    // bound is at least 1 because std::clamp needs it not to lie under the lower one.
    m.underline_offset = std::clamp(centre - thickness / 2, 1, std::max(1, m.descent - thickness));
    if (design.strikeout_thickness > 0) {
      m.strikeout_thickness = std::max(1, scale(design.strikeout_thickness));
      m.strikeout_offset = -std::max(1, scale(design.strikeout_position));
    } else {
      m.strikeout_thickness = thickness;
      m.strikeout_offset = -std::max(1, em / 4 + thickness);
    }
  }

  // Numbers for a font that cannot draw: shaped like a typical face of the requested size.
  void SetUpWithoutFace() {
    // Treats em to cell as 7 to 8: height 16 gives em 14, and height -14 gives cell 16.
    Sizes sizes = SizesFor(request.height, 7, 8, 0);
    em = sizes.em;
    FontMetrics& m = metrics;
    m.height = sizes.cell;
    m.ascent = std::max(1, m.height * 4 / 5);
    m.descent = m.height - m.ascent;
    m.internal_leading = std::max(0, m.height - em);
    m.external_leading = 0;
    fallback_advance = request.width > 0 ? request.width : std::max(1, em / 2);
    m.max_char_width = std::max(fallback_advance, em);
    m.fixed_pitch = true;
    m.underline_offset = 1;
    m.underline_thickness = std::max(1, em / 14);
    m.strikeout_thickness = m.underline_thickness;
    m.strikeout_offset = -std::max(1, m.ascent / 3);
  }
};

Font::Font(const FontSpec& request, const FontCatalog& catalog) : impl_(std::make_unique<Impl>()) {
  Impl& impl = *impl_;
  impl.request = request;
  int weight = FontCatalog::EffectiveWeight(request.face, request.weight);
  bool opened = false;
  for (const FontChoice& candidate : catalog.Candidates(request.face, weight, request.italic)) {
    if (impl.Open(candidate)) {
      opened = true;
      break;
    }
  }
  if (!opened) {
    impl.choice = catalog.Resolve(request.face, weight, request.italic);
    static std::once_flag reported;
    std::call_once(reported, [&] {
      std::string message =
          "fonts: no usable font file for \"" + request.face + "\"; " + catalog.Describe();
      OutputDebugString(message.c_str());
    });
  }

  FontMetrics& m = impl.metrics;
  m.weight = weight;
  m.italic = request.italic;
  m.underlined = request.underline;
  m.struck_out = request.strike_out;
  m.family = impl.choice.family;
  if (opened) {
    // The metrics and pixel size must be in place before 'x' is rendered, because Render depends
    // on both and its result stays in the cache.
    impl.SetUpFace();
    std::lock_guard lock(impl.mutex);
    m.average_char_width = impl.GlyphOf('x').advance;
  } else {
    impl.SetUpWithoutFace();
    m.average_char_width = impl.fallback_advance;
  }
  if (m.average_char_width <= 0) m.average_char_width = std::max(1, impl.em / 2);
  if (m.max_char_width < m.average_char_width) m.max_char_width = m.average_char_width;
}

Font::~Font() = default;

std::shared_ptr<const Font> Font::Get(const FontSpec& request) {
  constexpr std::size_t kKept = 64;
  // Constructed before the cache, the library's lock outlives it at exit.
  LibraryMutex();
  static std::mutex mutex;
  static std::list<std::shared_ptr<const Font>> recent;  // most recently used first

  // Faces a program added or removed draw from other files now.
  static unsigned generation = 0;
  // Face names are compared in lower case and a weight of 0 or less counts as 400, so requests
  // that differ just in these share one font. The font itself keeps the first caller's spelling.
  FontSpec key = request;
  key.face = ansi::Lowered(request.face);
  if (key.weight <= 0) key.weight = 400;
  // Held while a font is built as well, so two threads asking for the same one do not build it
  // twice.
  std::lock_guard lock(mutex);
  if (generation != AddedFacesGeneration()) {
    recent.clear();
    generation = AddedFacesGeneration();
  }
  for (auto it = recent.begin(); it != recent.end(); ++it) {
    FontSpec held = (*it)->request();
    held.face = ansi::Lowered(held.face);
    if (held.weight <= 0) held.weight = 400;
    if (held == key) {
      recent.splice(recent.begin(), recent, it);
      return recent.front();
    }
  }
  recent.push_front(std::make_shared<const Font>(request));
  if (recent.size() > kKept) recent.pop_back();
  return recent.front();
}

const FontSpec& Font::request() const { return impl_->request; }
const FontMetrics& Font::metrics() const { return impl_->metrics; }
const FontChoice& Font::choice() const { return impl_->choice; }
bool Font::has_glyphs() const { return impl_->face != nullptr; }
int Font::em() const { return impl_->em; }

std::optional<GlyphOutline> Font::Outline(std::uint8_t c) const {
  std::lock_guard lock(impl_->mutex);
  FT_Face face = impl_->face;
  if (face == nullptr) return std::nullopt;
  const FT_UInt index = FT_Get_Char_Index(face, impl_->CodeOf(c));
  // Unlike Render, this applies neither simulated bold nor slant and leaves coordinates in 26.6
  // units. The width stretch still applies, since it is set on the face.
  if (FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP) != 0) return std::nullopt;
  FT_GlyphSlot slot = face->glyph;
  GlyphOutline outline;
  outline.advance = Round26(slot->advance.x);
  if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return outline;
  const FT_Outline& source = slot->outline;
  int first = 0;
  for (int contour = 0; contour < source.n_contours; ++contour) {
    // Each entry is the index of the contour's last point, inclusive, so entries 3 and 7 mean
    // points 0 to 3 and 4 to 7.
    const int last = source.contours[contour];
    std::vector<OutlinePoint> points;
    for (int i = first; i <= last && i < source.n_points; ++i) {
      const char tag = FT_CURVE_TAG(source.tags[i]);
      if (tag == FT_CURVE_TAG_CUBIC) outline.cubic = true;
      points.push_back({source.points[i].x, source.points[i].y, tag == FT_CURVE_TAG_ON});
    }
    if (points.size() >= 2) outline.contours.push_back(std::move(points));
    first = last + 1;
  }
  return outline;
}

int Font::Advance(std::uint8_t c) const {
  std::lock_guard lock(impl_->mutex);
  return impl_->GlyphOf(c).advance;
}

int Font::TextWidth(std::string_view text) const {
  std::lock_guard lock(impl_->mutex);
  int width = 0;
  // The cast matters where char is signed: byte 0xE9 must index glyph 233, not a negative slot.
  for (char c : text) width += impl_->GlyphOf(static_cast<std::uint8_t>(c)).advance;
  return width;
}

std::vector<int> Font::Advances(std::string_view text) const {
  std::lock_guard lock(impl_->mutex);
  std::vector<int> advances;
  advances.reserve(text.size());
  for (char c : text) advances.push_back(impl_->GlyphOf(static_cast<std::uint8_t>(c)).advance);
  return advances;
}

int Font::Draw(Surface& target, int x, int baseline, std::string_view text, const TextPaint& paint,
               const Rect& clip, std::span<const int> advances) const {
  return DrawClipped(target, x, baseline, text, paint, std::span<const Rect>(&clip, 1), advances);
}

int Font::Draw(Surface& target, int x, int baseline, std::string_view text, const TextPaint& paint,
               const Region& clip, std::span<const int> advances) const {
  return DrawClipped(target, x, baseline, text, paint, clip.rects(), advances);
}

int Font::DrawClipped(Surface& target, int x, int baseline, std::string_view text,
                      const TextPaint& paint, std::span<const Rect> clips,
                      std::span<const int> advances) const {
  const Impl& impl = *impl_;
  const FontMetrics& m = impl.metrics;
  std::lock_guard lock(impl.mutex);

  // pens[i] is where glyph i starts, and the last entry is where the text ends. With x 5, given
  // advances {10} and a second glyph advancing 7, the pens are 5, 15 and 22, and the width is 17.
  std::vector<int> pens(text.size() + 1, x);
  for (std::size_t i = 0; i < text.size(); ++i) {
    int advance = i < advances.size() ? advances[i]
                                      : impl.GlyphOf(static_cast<std::uint8_t>(text[i])).advance;
    pens[i + 1] = pens[i] + advance;
  }
  int width = pens.back() - x;

  bool mono = target.format() == Format::Mono;
  Pixel ink = mono ? (paint.color != 0 ? 1 : 0) : paint.color;
  Pixel back = mono ? (paint.background != 0 ? 1 : 0) : paint.background;
  Rect cell{std::min(x, pens.back()), baseline - m.ascent, std::max(x, pens.back()),
            baseline + m.descent};

  for (const Rect& clip_rect : clips) {
    Rect area = clip_rect.Intersect(target.bounds());
    if (area.empty()) continue;
    // The whole background goes down before any glyph in this rectangle, because a glyph may reach
    // over its neighbour and filling cell by cell would erase that part.
    if (paint.opaque) target.Fill(cell.Intersect(area), back);
    for (std::size_t i = 0; i < text.size(); ++i) {
      const Glyph& glyph = impl.GlyphOf(static_cast<std::uint8_t>(text[i]));
      if (glyph.bits.empty()) continue;
      int left = pens[i] + glyph.left;
      int top = baseline - glyph.top;
      Rect box = Rect::FromSize(left, top, glyph.width, glyph.rows).Intersect(area);
      if (box.empty()) continue;
      for (int y = box.top; y < box.bottom; ++y) {
        // Skips what clipping removed above and to the left: with a glyph width of 8, two rows and
        // two columns cut give offset 2 * 8 + 2 = 18.
        const std::uint8_t* bits =
            glyph.bits.data() + static_cast<std::size_t>(y - top) * glyph.width + (box.left - left);
        Pixel* out = target.row(y);
        for (int px = box.left; px < box.right; ++px, ++bits) {
          if (*bits != 0) out[px] = ink;
        }
      }
    }
    // The lines run the full width of the text, across spaces too, and go over the glyphs in the
    // ink colour.
    if (m.underlined) {
      target.Fill(Rect{cell.left, baseline + m.underline_offset, cell.right,
                       baseline + m.underline_offset + m.underline_thickness}
                      .Intersect(area),
                  ink);
    }
    if (m.struck_out) {
      target.Fill(Rect{cell.left, baseline + m.strikeout_offset, cell.right,
                       baseline + m.strikeout_offset + m.strikeout_thickness}
                      .Intersect(area),
                  ink);
    }
  }
  return width;
}

}  // namespace orv::gfx
