// Fonts and text output: CreateFont, TextOut, ExtTextOut, extents and metrics, the stock fonts.
#include <algorithm>
#include <cstring>
#include <numeric>
#include <string_view>
#include <vector>

#include "platform/gdi/dc.h"
#include "platform/gdi/font_objects.h"
#include "platform/kernel/ansi.h"
#include "platform/kernel/session.h"

namespace orv::gdi {

namespace {

// TEXTMETRIC pitch and family bits. The pitch bit is set for variable pitch, as Windows has it.
constexpr BYTE kVariablePitch = 0x01;
constexpr BYTE kVector = 0x02;
constexpr BYTE kTrueType = 0x04;

// MakeFont asks this once, and the charset it picks decides whether DrawableText converts the
// font's text.
bool IsOemFace(std::string_view face) { return ansi::EqualNoCase(face, "Terminal"); }

// The face the mapper starts from when a request names none: the family's, else the system font.
std::string FaceForRequest(const LOGFONT& logfont) {
  // A name may fill the whole array with no terminator, so the length is bounded by LF_FACESIZE.
  std::size_t length = strnlen(logfont.lfFaceName, LF_FACESIZE);
  std::string face(logfont.lfFaceName, length);
  if (!face.empty()) return face;
  // The charset is tested before the family, so an unnamed OEM request with FF_ROMAN still gets
  // Terminal.
  if (logfont.lfCharSet == OEM_CHARSET) return "Terminal";
  switch (logfont.lfPitchAndFamily & 0xF0) {
    case FF_ROMAN:
      return "Times New Roman";
    case FF_SWISS:
      return "Arial";
    case FF_MODERN:
      return "Courier New";
    default:
      break;
  }
  // The families without a case above end here, and the two low pitch bits decide between a fixed
  // face and the system one.
  return (logfont.lfPitchAndFamily & 0x03) == FIXED_PITCH ? "Courier New" : "System";
}

// Builds a font that is not yet in the object table: callers hand it to AddObject or keep it. The
// LOGFONT is stored as given, while the request made from it has its defaults filled in.
std::unique_ptr<Font> MakeFont(const LOGFONT& logfont) {
  auto font = std::make_unique<Font>();
  font->logfont = logfont;
  font->face_name = FaceForRequest(logfont);
  font->request.face = font->face_name;
  font->request.height = logfont.lfHeight;
  font->request.width = std::max<int>(0, logfont.lfWidth);
  // A weight of zero or below means no preference and becomes FW_NORMAL, just as a negative width
  // becomes 0 above.
  font->request.weight = logfont.lfWeight > 0 ? int{logfont.lfWeight} : int{FW_NORMAL};
  font->request.italic = logfont.lfItalic != 0;
  font->request.underline = logfont.lfUnderline != 0;
  font->request.strike_out = logfont.lfStrikeOut != 0;
  font->face = gfx::Font::Get(font->request);
  // Terminal draws the OEM code page whatever was asked; the other faces draw ANSI.
  font->charset = IsOemFace(font->face_name) ? OEM_CHARSET : ANSI_CHARSET;
  // This comes last so that a symbol request wins even over Terminal, and its bytes are then not
  // converted from OEM.
  if (logfont.lfCharSet == SYMBOL_CHARSET) font->charset = SYMBOL_CHARSET;
  font->pitch_and_family = logfont.lfPitchAndFamily;
  return font;
}

// An index that names no font leaves the LOGFONT zeroed, and CreateStockFont takes the empty face
// name as its sign to refuse.
LOGFONT StockRequest(int which) {
  LOGFONT logfont{};
  auto set = [&logfont](const char* face, int height, int weight, BYTE charset,
                        BYTE pitch_and_family) {
    // Copying at most LF_FACESIZE - 1 characters into a zeroed array keeps the last byte as
    // terminator.
    std::strncpy(logfont.lfFaceName, face, LF_FACESIZE - 1);
    // In a LOGFONT a positive height asks for a cell height and a negative one for a character
    // height without internal leading, hence the -11 for Helv.
    logfont.lfHeight = static_cast<std::int16_t>(height);
    logfont.lfWeight = static_cast<std::int16_t>(weight);
    logfont.lfCharSet = charset;
    logfont.lfPitchAndFamily = pitch_and_family;
  };
  switch (which) {
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT:
      set("System", 16, FW_BOLD, ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS);
      break;
    case ANSI_VAR_FONT:
      set("Helv", -11, FW_NORMAL, ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS);
      break;
    case ANSI_FIXED_FONT:
      set("Courier", 12, FW_NORMAL, ANSI_CHARSET, FIXED_PITCH | FF_MODERN);
      break;
    case OEM_FIXED_FONT:
      set("Terminal", 12, FW_NORMAL, OEM_CHARSET, FIXED_PITCH | FF_MODERN);
      break;
    case SYSTEM_FIXED_FONT:
      set("Fixedsys", 12, FW_NORMAL, ANSI_CHARSET, FIXED_PITCH | FF_MODERN);
      break;
    default:
      break;
  }
  return logfont;
}

// Used only while no stock system font exists (GetStockObject not yet answering fonts).
std::unique_ptr<Font> g_fallback_system_font;

// Gives a font in every case, so FontOf can return a reference. The stock object is tried on each
// call, so the fallback drops out of use as soon as one exists.
Font& SystemFont() {
  if (Font* stock = FindObject<Font>(GetStockObject(SYSTEM_FONT))) return *stock;
  if (!g_fallback_system_font) {
    g_fallback_system_font = MakeFont(StockRequest(SYSTEM_FONT));
    g_fallback_system_font->stock = true;
    // Registered when the fallback is built. Clearing the pointer makes a later session build a
    // font of its own.
    Session::Get().OnEnd([] { g_fallback_system_font.reset(); });
  }
  return *g_fallback_system_font;
}

// A negative count means the text is null-terminated. Null text counts as 0 whatever the count
// says, which keeps DrawableText from reading beyond its empty substitute.
std::size_t CountOf(const char* text, int count) {
  if (text == nullptr) return 0;
  if (count < 0) return std::strlen(text);
  return static_cast<std::size_t>(count);
}

// Besides the three built-in names, a face counts as TrueType when a font file was added for it.
bool TrueTypeFace(std::string_view face) {
  for (const char* known : {"Times New Roman", "Arial", "Courier New"}) {
    if (ansi::EqualNoCase(face, known)) return true;
  }
  return gfx::AddedFaceFile(face).has_value();
}

BYTE FamilyBits(gfx::FontFamily family) {
  switch (family) {
    case gfx::FontFamily::Roman:
      return FF_ROMAN;
    case gfx::FontFamily::Swiss:
    case gfx::FontFamily::System:
      return FF_SWISS;
    case gfx::FontFamily::Modern:
    case gfx::FontFamily::Fixed:
      return FF_MODERN;
  }
  return FF_DONTCARE;
}

// Where a line of text lies for the DC's alignment: its cell's left edge and its baseline, in
// logical coordinates, given the reference point and the width.
gfx::Point AlignedOrigin(UINT align, int x, int y, int width, const gfx::FontMetrics& metrics) {
  // TA_CENTER (6) contains the bit of TA_RIGHT (2), so it must be compared whole and tested first.
  // With x 100 and width 41, centred text starts at 80 and right-aligned text at 59.
  int left = x;
  if ((align & TA_CENTER) == TA_CENTER) {
    left = x - width / 2;
  } else if ((align & TA_RIGHT) != 0) {
    left = x - width;
  }
  // By default y is the top of the cell. With y 50, ascent 12 and descent 3, the baseline is 62
  // for top, 50 for TA_BASELINE and 47 for TA_BOTTOM. TA_BASELINE (24) contains the TA_BOTTOM bit
  // (8), so it too goes first.
  int baseline = y + metrics.ascent;
  if ((align & TA_BASELINE) == TA_BASELINE) {
    baseline = y;
  } else if ((align & TA_BOTTOM) != 0) {
    baseline = y - metrics.descent;
  }
  return {left, baseline};
}

}  // namespace

// Returns null for an index that is no font. The stock mark is set before AddObject takes
// ownership, as the pointer is gone afterwards.
HFONT CreateStockFont(int which) {
  LOGFONT logfont = StockRequest(which);
  if (logfont.lfFaceName[0] == '\0') return nullptr;
  std::unique_ptr<Font> font = MakeFont(logfont);
  font->stock = true;
  return HFONT(AddObject(std::move(font)));
}

// An unknown DC or a font handle that no longer resolves gives the system font, not an error.
// Callers that must fail on a bad DC therefore check FindDC themselves.
Font& FontOf(HDC handle) {
  if (DeviceContext* dc = FindDC(handle)) {
    if (Font* font = FindObject<Font>(dc->state.font)) return *font;
  }
  return SystemFont();
}

// Looks the face up again if the font has none yet and keeps it in the font, which is why the
// parameter is not const. The reference relies on that stored pointer.
const gfx::Font& EngineFont(Font& font) {
  if (!font.face) font.face = gfx::Font::Get(font.request);
  return *font.face;
}

// Returns the bytes to measure and draw. The OEM conversion maps byte for byte, so the length is
// unchanged and index i still matches the caller's text and spacing array.
std::string DrawableText(const Font& font, const char* text, int count) {
  std::string bytes(text != nullptr ? text : "", CountOf(text, count));
  if (font.charset == OEM_CHARSET && !bytes.empty()) {
    std::string ansi(bytes.size(), '\0');
    OemToAnsiBuff(bytes.data(), ansi.data(), static_cast<UINT>(bytes.size()));
    return ansi;
  }
  return bytes;
}

gfx::Pixel SurfacePixel(const DeviceContext& dc, COLORREF color) {
  gfx::Pixel pixel = ResolveColor(dc, color);
  if (dc.surface == nullptr || dc.surface->format() != gfx::Format::Mono) return pixel;
  // The weights add up to 100, so the sum is compared with 128 * 100 without dividing. Full green
  // gives 255 * 59 = 15045 and becomes 1; full red gives 7650 and becomes 0.
  int luminance = gfx::Red(pixel) * 30 + gfx::Green(pixel) * 59 + gfx::Blue(pixel) * 11;
  return luminance >= 128 * 100 ? 1 : 0;
}

gfx::Region DrawableRegionOf(const DeviceContext& dc) { return dc.DrawableRegion(); }

// Both colours go through SurfacePixel, so on a mono surface the paint holds 0 or 1 instead of a
// colour.
gfx::TextPaint TextPaintOf(const DeviceContext& dc) {
  gfx::TextPaint paint;
  paint.color = SurfacePixel(dc, dc.state.text_color);
  paint.opaque = dc.state.background_mode == OPAQUE;
  paint.background = SurfacePixel(dc, dc.state.background_color);
  return paint;
}

}  // namespace orv::gdi

using namespace orv;
using namespace orv::gdi;

HFONT WINAPI CreateFont(int height, int width, int escapement, int orientation, int weight,
                        BYTE italic, BYTE underline, BYTE strikeOut, BYTE charSet,
                        BYTE outputPrecision, BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily,
                        LPCSTR face) {
  LOGFONT logfont{};
  logfont.lfHeight = static_cast<std::int16_t>(height);
  logfont.lfWidth = static_cast<std::int16_t>(width);
  logfont.lfEscapement = static_cast<std::int16_t>(escapement);
  logfont.lfOrientation = static_cast<std::int16_t>(orientation);
  logfont.lfWeight = static_cast<std::int16_t>(weight);
  logfont.lfItalic = italic;
  logfont.lfUnderline = underline;
  logfont.lfStrikeOut = strikeOut;
  logfont.lfCharSet = charSet;
  logfont.lfOutPrecision = outputPrecision;
  logfont.lfClipPrecision = clipPrecision;
  logfont.lfQuality = quality;
  logfont.lfPitchAndFamily = pitchAndFamily;
  // With a null face the name stays empty, and FaceForRequest chooses from charset, family and
  // pitch.
  if (face != nullptr) std::strncpy(logfont.lfFaceName, face, LF_FACESIZE - 1);
  return CreateFontIndirect(&logfont);
}

// The object table takes ownership of the new font; the caller gets just the handle.
HFONT WINAPI CreateFontIndirect(const LOGFONT* font) {
  if (font == nullptr) return nullptr;
  return HFONT(AddObject(MakeFont(*font)));
}

BOOL WINAPI TextOut(HDC dc, int x, int y, LPCSTR text, int count) {
  // Must come before the cast below, which would turn -1 into a huge unsigned count.
  if (count < 0) return FALSE;
  return ExtTextOut(dc, x, y, 0, nullptr, text, static_cast<UINT>(count), nullptr);
}

// Measures the text, aligns it, moves the current position if asked, then paints the rectangle and
// the glyphs. Null text is accepted with a count of 0, which lets a caller use ETO_OPAQUE merely
// to fill a rectangle.
BOOL WINAPI ExtTextOut(HDC handle, int x, int y, UINT options, LPCRECT rect, LPCSTR text,
                       UINT count, const int* dx) {
  DeviceContext* dc = FindDC(handle);
  if (dc == nullptr || (text == nullptr && count > 0)) return FALSE;
  Font& font = FontOf(handle);
  const gfx::Font& face = EngineFont(font);
  const gfx::FontMetrics& metrics = face.metrics();
  std::string bytes = DrawableText(font, text, static_cast<int>(count));

  // ExtTextOut's spacing replaces the font's advances; otherwise the character extra adds to them.
  std::vector<int> advances(bytes.size());
  // A caller's dx must hold one entry for each byte. It replaces the character extra as well as
  // the font's advance.
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    advances[i] = dx != nullptr
                      ? dx[i]
                      : face.Advance(static_cast<std::uint8_t>(bytes[i])) + dc->state.text_extra;
  }
  int width = std::accumulate(advances.begin(), advances.end(), 0);

  UINT align = dc->state.text_align;
  bool update_cp = (align & TA_UPDATECP) != 0;
  // Under TA_UPDATECP the caller's x and y are ignored and the text starts from the DC's current
  // position.
  if (update_cp) {
    x = dc->state.position.x;
    y = dc->state.position.y;
  }
  gfx::Point at = AlignedOrigin(align, x, y, width, metrics);
  if (update_cp) {
    // From position 100 with width 40, left-aligned text moves it to 140 and right-aligned text to
    // 60, so the next call continues where this one ended.
    if ((align & TA_CENTER) == TA_CENTER) {
      // The current position stays where it was.
    } else if ((align & TA_RIGHT) != 0) {
      dc->state.position.x = x - width;
    } else {
      dc->state.position.x = x + width;
    }
  }
  // Placed after the position update, so a DC without a surface still advances its position and
  // reports success.
  if (dc->surface == nullptr) return TRUE;

  // The mapped origin serves as a plain offset for the text and the rectangle alike; widths and
  // metrics are used unscaled.
  gfx::Point offset = dc->ToDevice(0, 0);
  offset.x += dc->origin.x;
  offset.y += dc->origin.y;
  gfx::Region clip = dc->DrawableRegion().Intersect(dc->surface->bounds());
  gfx::Rect drawn;
  if (rect != nullptr && (options & (ETO_OPAQUE | ETO_CLIPPED)) != 0) {
    gfx::Rect box =
        gfx::Rect{rect->left, rect->top, rect->right, rect->bottom}.Offset(offset.x, offset.y);
    if ((options & ETO_OPAQUE) != 0) {
      // The fill is painted before the glyphs so that they lie on top, and whatever the background
      // mode is. It is cut to the clip but never reaches outside the box.
      gfx::Region fill = clip.Intersect(box);
      gfx::Pixel background = SurfacePixel(*dc, dc->state.background_color);
      for (const gfx::Rect& part : fill.rects()) dc->surface->Fill(part, background);
      drawn = fill.bounds();
    }
    // Narrowed after the fill, so this limits the text alone.
    if ((options & ETO_CLIPPED) != 0) clip = clip.Intersect(box);
  }
  if (!bytes.empty()) {
    gfx::TextPaint paint = TextPaintOf(*dc);
    int left = at.x + offset.x;
    int baseline = at.y + offset.y;
    face.Draw(*dc->surface, left, baseline, bytes, paint, clip, advances);
    // The overhang widens the cell on the right, since glyphs can reach past the sum of the
    // advances. Without it the reported area would miss those pixels.
    gfx::Rect cell{left, baseline - metrics.ascent, left + width + metrics.overhang,
                   baseline + metrics.descent};
    drawn = drawn.Union(clip.Intersect(cell).bounds());
  }
  // Reports the bounding rectangle of the fill and the text together, after clipping.
  Drawn(*dc, drawn);
  return TRUE;
}

// A negative count measures as empty here, not up to the terminator. The extra is added after
// every character, the last included: three characters 20 wide with an extra of 2 give 26, as in
// ExtTextOut.
BOOL WINAPI GetTextExtentPoint(HDC dc, LPCSTR text, int count, SIZE* size) {
  if (size == nullptr || FindDC(dc) == nullptr) return FALSE;
  Font& font = FontOf(dc);
  const gfx::Font& face = EngineFont(font);
  std::string bytes = DrawableText(font, text, std::max(count, 0));
  int width = face.TextWidth(bytes) + FindDC(dc)->state.text_extra * static_cast<int>(bytes.size());
  size->cx = static_cast<std::int16_t>(width);
  size->cy = static_cast<std::int16_t>(face.metrics().height);
  return TRUE;
}

// Packs the width in the low word and the height in the high word; 26 by 16 gives 0x0010001A.
// Failure gives 0.
DWORD WINAPI GetTextExtent(HDC dc, LPCSTR text, int count) {
  SIZE size{};
  if (!GetTextExtentPoint(dc, text, count, &size)) return 0;
  return MAKELONG(static_cast<WORD>(size.cx), static_cast<WORD>(size.cy));
}

BOOL WINAPI GetTextMetrics(HDC dc, LPTEXTMETRIC metrics) {
  if (metrics == nullptr || FindDC(dc) == nullptr) return FALSE;
  Font& font = FontOf(dc);
  const gfx::Font& face = EngineFont(font);
  const gfx::FontMetrics& m = face.metrics();
  auto word = [](int value) { return static_cast<std::int16_t>(value); };
  *metrics = TEXTMETRIC{};
  metrics->tmHeight = word(m.height);
  metrics->tmAscent = word(m.ascent);
  metrics->tmDescent = word(m.descent);
  metrics->tmInternalLeading = word(m.internal_leading);
  metrics->tmExternalLeading = word(m.external_leading);
  metrics->tmAveCharWidth = word(m.average_char_width);
  metrics->tmMaxCharWidth = word(m.max_char_width);
  metrics->tmWeight = word(m.weight);
  metrics->tmItalic = m.italic ? 1 : 0;
  metrics->tmUnderlined = m.underlined ? 1 : 0;
  metrics->tmStruckOut = m.struck_out ? 1 : 0;
  metrics->tmFirstChar = m.first_char;
  metrics->tmLastChar = m.last_char;
  metrics->tmDefaultChar = m.default_char;
  metrics->tmBreakChar = m.break_char;
  BYTE pitch = m.fixed_pitch ? 0 : kVariablePitch;
  // Judged by the face that was chosen, so a request answered by a substitute reports the
  // substitute's technology.
  if (TrueTypeFace(face.choice().windows_face)) pitch |= kVector | kTrueType;
  metrics->tmPitchAndFamily = static_cast<BYTE>(pitch | FamilyBits(m.family));
  // This is the charset MakeFont settled on, which can differ from the one requested.
  metrics->tmCharSet = static_cast<BYTE>(font.charset);
  metrics->tmOverhang = word(m.overhang);
  metrics->tmDigitizedAspectX = 96;
  metrics->tmDigitizedAspectY = 96;
  return TRUE;
}

// Without a buffer the result counts the terminator, with one it does not: "Arial" gives 6, then
// 5. A buffer of 4 receives "Ari" and the result is 3.
int WINAPI GetTextFace(HDC dc, int size, LPSTR face) {
  if (FindDC(dc) == nullptr) return 0;
  Font& font = FontOf(dc);
  // The face that draws, as Windows names it: a request for an unknown face answers the substitute.
  std::string name = EngineFont(font).choice().windows_face;
  if (name.empty()) name = font.face_name;
  if (face == nullptr || size <= 0) return static_cast<int>(name.size()) + 1;
  std::size_t copied = std::min(name.size(), static_cast<std::size_t>(size - 1));
  std::memcpy(face, name.data(), copied);
  face[copied] = '\0';
  return static_cast<int>(copied);
}

UINT WINAPI SetTextAlign(HDC handle, UINT align) {
  DeviceContext* dc = FindDC(handle);
  if (dc == nullptr) return 0;
  UINT old = dc->state.text_align;
  // The flags are stored unchecked and interpreted when text is drawn. A result of 0 is ambiguous,
  // as it also stands for left and top alignment.
  dc->state.text_align = align;
  return old;
}

UINT WINAPI GetTextAlign(HDC handle) {
  DeviceContext* dc = FindDC(handle);
  return dc != nullptr ? dc->state.text_align : 0;
}

int WINAPI SetTextCharacterExtra(HDC handle, int extra) {
  DeviceContext* dc = FindDC(handle);
  // 0 is a valid earlier extra, so failure needs a value of its own.
  if (dc == nullptr) return 0x8000;
  int old = dc->state.text_extra;
  dc->state.text_extra = extra;
  return old;
}

int WINAPI GetTextCharacterExtra(HDC handle) {
  DeviceContext* dc = FindDC(handle);
  return dc != nullptr ? dc->state.text_extra : 0x8000;
}

// The caller's array must hold last - first + 1 entries. The limit of 0xFF keeps each code within
// one byte, and the character extra is not included.
BOOL WINAPI GetCharWidth(HDC dc, UINT first, UINT last, int* widths) {
  if (widths == nullptr || first > last || last > 0xFF || FindDC(dc) == nullptr) return FALSE;
  Font& font = FontOf(dc);
  const gfx::Font& face = EngineFont(font);
  for (UINT c = first; c <= last; ++c) {
    char byte = static_cast<char>(c);
    // Converted as for drawing, so an OEM font reports the width of the glyph that would appear.
    std::string drawn = DrawableText(font, &byte, 1);
    widths[c - first] = face.Advance(static_cast<std::uint8_t>(drawn[0]));
  }
  return TRUE;
}
