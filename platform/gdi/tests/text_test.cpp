/*
 * Checks font selection, text metrics and text drawing by comparing what the GDI calls report with
 * the pixels they leave on a surface. The fixture opens a DC on a white surface; a test picks a
 * font with Use, draws, and measures the result with InkBounds or compares it with a second
 * drawing. Expected sizes are mostly taken from Metrics and Extent instead of fixed numbers,
 * because glyph shapes depend on the fonts installed. Colours, alignment, spacing and font stay
 * set on the DC, so measurements have to be made under the same settings as the drawing they are
 * compared with.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/gdi/dc.h"
#include "platform/gdi/engine/font_catalog.h"
#include "platform/gdi/font_objects.h"
#include "platform/gdi/gdi.h"
#include "platform/testing/session_fixture.h"

namespace {

using orv::gfx::Pixel;
using orv::gfx::Rect;
using orv::gfx::Rgb;
using orv::gfx::Surface;

constexpr Pixel kWhite = Rgb(255, 255, 255);
constexpr Pixel kRed = Rgb(255, 0, 0);

// Where a surface differs from its fill colour.
Rect InkBounds(const Surface& surface, Pixel background) {
  Rect ink;
  for (int y = 0; y < surface.height(); ++y) {
    for (int x = 0; x < surface.width(); ++x) {
      if (surface.at(x, y) != background) ink = ink.Union(Rect::FromSize(x, y, 1, 1));
    }
  }
  return ink;
}

// A DC drawing into a white surface of its own, with a font selected.
class TextTest : public orv::testing::SessionTest {
protected:
  void SetUp() override {
    SessionTest::SetUp();
    if (!orv::gfx::FontCatalog::Default().HasFonts()) GTEST_SKIP() << "no fonts installed";
    Open(Rect{0, 0, 300, 100});
  }
  // The DC closes first because the last font is still selected into it.
  void TearDown() override {
    Close();
    for (HFONT font : fonts_) DeleteObject(font);
    SessionTest::TearDown();
  }

  // Starts over with a white surface and a new DC, which forgets earlier settings, the font
  // included, so callers select a font again afterwards. The DC keeps a pointer to surface_, so an
  // open one has to be closed first.
  void Open(const Rect& visible) {
    surface_ = Surface(300, 100, orv::gfx::Format::Rgb32, kWhite);
    dc_ = orv::gdi::CreateSurfaceDC(&surface_, {0, 0}, orv::gfx::Region(visible), nullptr, false);
    ASSERT_TRUE(dc_);
  }
  void Close() {
    if (dc_) orv::gdi::DeleteSurfaceDC(dc_);
    // Cleared so that a second Close does nothing.
    dc_ = nullptr;
  }
  void Clear() { surface_.Fill(surface_.bounds(), kWhite); }

  // Creates the font, records it for TearDown and selects it at once, so later calls measure and
  // draw with it. A font replaced by another Use stays alive until the end of the test.
  HFONT Use(const char* face, int height, int weight = FW_NORMAL, BYTE charset = ANSI_CHARSET) {
    HFONT font = CreateFont(height, 0, 0, 0, weight, 0, 0, 0, charset, 0, 0, 0, 0, face);
    fonts_.push_back(font);
    SelectObject(dc_, font);
    return font;
  }

  TEXTMETRIC Metrics() {
    TEXTMETRIC metrics{};
    EXPECT_TRUE(GetTextMetrics(dc_, &metrics));
    return metrics;
  }

  // Measures under the DC's current font and character spacing, so the same text can give
  // different widths within one test.
  SIZE Extent(const char* text) {
    SIZE size{};
    EXPECT_TRUE(GetTextExtentPoint(dc_, text, static_cast<int>(std::strlen(text)), &size));
    return size;
  }

  Surface surface_;
  HDC dc_;
  std::vector<HFONT> fonts_;
};

struct FaceCase {
  const char* face;
  int height;
  int weight;
  BYTE family;
  bool fixed;
};

class TextMetricsTest : public TextTest, public ::testing::WithParamInterface<FaceCase> {};

// Negative heights ask for the character (em) height, positive ones for the cell.
TEST_P(TextMetricsTest, FollowTheRequestedSize) {
  const FaceCase& c = GetParam();
  Use(c.face, c.height, c.weight);
  TEXTMETRIC m = Metrics();
  EXPECT_EQ(m.tmAscent + m.tmDescent, m.tmHeight);
  if (c.height < 0) {
    // The internal leading is the part of the cell above the character height. Asking for -12 must
    // give a cell that is 12 pixels high once the leading is taken off, while asking for 20 must
    // give a cell of exactly 20.
    EXPECT_EQ(m.tmHeight - m.tmInternalLeading, -c.height);
  } else {
    EXPECT_EQ(m.tmHeight, c.height);
  }
  // Not an exact match, since the face found may be heavier than the weight asked for.
  EXPECT_GE(m.tmWeight, c.weight);
  // The family is in the high four bits; the low ones describe the pitch and are checked on their
  // own.
  EXPECT_EQ(m.tmPitchAndFamily & 0xF0, c.family);
  // The low bit is set for variable pitch.
  EXPECT_EQ((m.tmPitchAndFamily & 1) == 0, c.fixed);
  EXPECT_GT(m.tmAveCharWidth, 0);
  EXPECT_GE(m.tmMaxCharWidth, m.tmAveCharWidth);
  EXPECT_EQ(m.tmCharSet, ANSI_CHARSET);

  char face[LF_FACESIZE];
  // The returned length leaves out the terminating zero.
  EXPECT_EQ(GetTextFace(dc_, sizeof face, face), static_cast<int>(std::strlen(c.face)));
  EXPECT_STREQ(face, c.face);
  // Extents agree with the metrics: the height is the cell's, 'x' is the average width.
  EXPECT_EQ(GetTextExtent(dc_, "x", 1), MAKELONG(m.tmAveCharWidth, m.tmHeight));
}

INSTANTIATE_TEST_SUITE_P(
    MappedFaces, TextMetricsTest,
    ::testing::Values(FaceCase{"Times New Roman", -12, FW_NORMAL, FF_ROMAN, false},
                      FaceCase{"Times New Roman", -16, FW_BOLD, FF_ROMAN, false},
                      FaceCase{"Arial", -11, FW_NORMAL, FF_SWISS, false},
                      FaceCase{"Arial", 20, FW_NORMAL, FF_SWISS, false},
                      FaceCase{"Courier New", -13, FW_NORMAL, FF_MODERN, true},
                      FaceCase{"System", 16, FW_BOLD, FF_SWISS, false}));

TEST_F(TextTest, LargerRequestsGiveLargerFonts) {
  Use("Times New Roman", -12);
  TEXTMETRIC small = Metrics();
  Use("Times New Roman", -16);
  TEXTMETRIC large = Metrics();
  EXPECT_GT(large.tmHeight, small.tmHeight);
  EXPECT_GT(Extent("Hello").cx, 0);
  Use("Times New Roman", -12);
  SIZE at12 = Extent("Hello, world");
  Use("Times New Roman", -16);
  EXPECT_GT(Extent("Hello, world").cx, at12.cx);
}

TEST_F(TextTest, ANewDcDrawsWithTheSystemFont) {
  // No font has been selected yet, so these are the metrics of the DC's default.
  TEXTMETRIC m = Metrics();
  EXPECT_EQ(m.tmHeight, 16);
  EXPECT_GE(m.tmWeight, FW_BOLD);
  char face[LF_FACESIZE];
  GetTextFace(dc_, sizeof face, face);
  EXPECT_STREQ(face, "System");
}

TEST_F(TextTest, StockFonts) {
  struct Case {
    int which;
    int height;
    BYTE charset;
    bool fixed;
  };
  for (const Case& c : {Case{SYSTEM_FONT, 16, ANSI_CHARSET, false},
                        Case{DEVICE_DEFAULT_FONT, 16, ANSI_CHARSET, false},
                        Case{ANSI_FIXED_FONT, 12, ANSI_CHARSET, true},
                        Case{OEM_FIXED_FONT, 12, OEM_CHARSET, true}}) {
    SCOPED_TRACE(c.which);
    // Made directly instead of through GetStockObject, so the test owns these fonts and takes them
    // out with RemoveObject. They don't go into fonts_.
    HFONT font = orv::gdi::CreateStockFont(c.which);
    ASSERT_TRUE(font);
    EXPECT_TRUE(orv::gdi::FindObject<orv::gdi::Font>(font)->stock);
    SelectObject(dc_, font);
    TEXTMETRIC m = Metrics();
    EXPECT_EQ(m.tmHeight, c.height);
    EXPECT_EQ(m.tmCharSet, c.charset);
    EXPECT_EQ((m.tmPitchAndFamily & 1) == 0, c.fixed);
    // Puts the system font back before the removal, so the DC doesn't hold a font that is gone.
    SelectObject(dc_, GetStockObject(SYSTEM_FONT));
    orv::gdi::RemoveObject(font);
  }
  HFONT var = orv::gdi::CreateStockFont(ANSI_VAR_FONT);
  SelectObject(dc_, var);
  TEXTMETRIC m = Metrics();
  // The variable font is checked by its character height, cell minus leading, while the ones above
  // are checked by the cell.
  EXPECT_EQ(m.tmHeight - m.tmInternalLeading, 11);
  SelectObject(dc_, GetStockObject(SYSTEM_FONT));
  orv::gdi::RemoveObject(var);
  // A valid stock number, but for a brush, so no font comes of it.
  EXPECT_FALSE(orv::gdi::CreateStockFont(WHITE_BRUSH));
}

TEST_F(TextTest, TransparentTextInkIsTheTextColourOnly) {
  Use("Arial", -16);
  SetTextColor(dc_, RGB(255, 0, 0));
  SetBkMode(dc_, TRANSPARENT);
  ASSERT_TRUE(TextOut(dc_, 5, 5, "Hello", 5));
  SIZE size = Extent("Hello");
  Rect ink = InkBounds(surface_, kWhite);
  ASSERT_FALSE(ink.empty());
  // The extent is the cell of the text, with its top left at the drawing point, so the glyphs must
  // not stick out of it.
  EXPECT_TRUE(Rect::FromSize(5, 5, size.cx, size.cy).Contains(ink));
  for (int y = 0; y < surface_.height(); ++y) {
    for (int x = 0; x < surface_.width(); ++x) {
      Pixel p = surface_.at(x, y);
      // Two colours and nothing between them: glyph edges aren't blended with the background.
      ASSERT_TRUE(p == kWhite || p == kRed) << x << "," << y;
    }
  }
}

TEST_F(TextTest, OpaqueTextFillsItsCellWithTheBackground) {
  Use("Arial", -16);
  SetBkColor(dc_, RGB(0, 0, 255));
  SetBkMode(dc_, OPAQUE);
  TextOut(dc_, 10, 10, "Hi", 2);
  SIZE size = Extent("Hi");
  // Equality works here because the blue background reaches all four edges of the cell; the glyphs
  // alone would leave a smaller rectangle.
  EXPECT_EQ(InkBounds(surface_, kWhite), Rect::FromSize(10, 10, size.cx, size.cy));
}

TEST_F(TextTest, DrawsOnlyInsideWhatTheDcMayTouch) {
  Close();
  Open(Rect{0, 0, 30, 100});
  Use("Arial", -16);
  SetBkMode(dc_, TRANSPARENT);
  // Eight wide letters reach far past column 30, so the clip really has something to cut.
  TextOut(dc_, 0, 0, "WWWWWWWW", 8);
  Rect ink = InkBounds(surface_, kWhite);
  ASSERT_FALSE(ink.empty());
  EXPECT_LE(ink.right, 30);
  // The clip moves with the window origin: text in logical coordinates lands shifted.
  Clear();
  // The window origin is subtracted from logical coordinates: 0 - (-10) puts the text at column 10
  // and 0 - (-20) at row 20.
  SetWindowOrg(dc_, -10, -20);
  TextOut(dc_, 0, 0, "W", 1);
  EXPECT_GE(InkBounds(surface_, kWhite).left, 10);
  EXPECT_GE(InkBounds(surface_, kWhite).top, 20);
}

struct AlignCase {
  UINT align;
  // The reference point's offset from the cell's top left, as fractions of the extent and
  // of the ascent: (dx_num / 2) * cx and whether y is the top, the baseline or the bottom.
  int halves_of_width;
  enum { Top, Baseline, Bottom } vertical;
};

class TextAlignTest : public TextTest, public ::testing::WithParamInterface<AlignCase> {};

// Aligned text lands exactly where left-and-top aligned text does at the shifted point.
TEST_P(TextAlignTest, PlacesTheCellAroundThePoint) {
  const AlignCase& c = GetParam();
  Use("Times New Roman", -16);
  SetBkMode(dc_, TRANSPARENT);
  TEXTMETRIC m = Metrics();
  SIZE size = Extent("Align");
  int x = 150;
  int y = 50;
  // Multiplies before halving, so an odd width rounds down once: a width of 33 centred on 150
  // starts at 150 - 16 = 134. Right alignment takes off the full width, 2 * 33 / 2 = 33.
  int left = x - c.halves_of_width * size.cx / 2;
  int top = c.vertical == AlignCase::Top        ? y
            : c.vertical == AlignCase::Baseline ? y - m.tmAscent
                                                : y - m.tmHeight;
  SetTextAlign(dc_, TA_LEFT | TA_TOP);
  TextOut(dc_, left, top, "Align", 5);
  // Copied before Clear, since both drawings use the same surface.
  Surface expected = surface_;
  Clear();
  EXPECT_EQ(SetTextAlign(dc_, c.align), TA_LEFT | TA_TOP);
  EXPECT_EQ(GetTextAlign(dc_), c.align);
  TextOut(dc_, x, y, "Align", 5);
  EXPECT_EQ(surface_.pixels(), expected.pixels());
  // Two blank surfaces would also be equal, so this makes sure there was text to compare.
  EXPECT_FALSE(InkBounds(surface_, kWhite).empty());
}

INSTANTIATE_TEST_SUITE_P(Alignments, TextAlignTest,
                         ::testing::Values(AlignCase{TA_RIGHT | TA_TOP, 2, AlignCase::Top},
                                           AlignCase{TA_CENTER | TA_TOP, 1, AlignCase::Top},
                                           AlignCase{TA_LEFT | TA_BASELINE, 0, AlignCase::Baseline},
                                           AlignCase{TA_LEFT | TA_BOTTOM, 0, AlignCase::Bottom},
                                           AlignCase{TA_RIGHT | TA_BASELINE, 2,
                                                     AlignCase::Baseline}));

TEST_F(TextTest, BaselineAlignedTextSitsOnTheBaseline) {
  Use("Arial", -20);
  SetBkMode(dc_, TRANSPARENT);
  SetTextAlign(dc_, TA_BASELINE);
  TextOut(dc_, 10, 60, "H", 1);
  // 'H' has no descender: its last row is the one above the baseline.
  EXPECT_EQ(InkBounds(surface_, kWhite).bottom, 60);
}

TEST_F(TextTest, UpdateCpContinuesWhereTheLastTextEnded) {
  Use("Arial", -16);
  SetBkMode(dc_, TRANSPARENT);
  TextOut(dc_, 20, 10, "abcd", 4);
  Surface whole = surface_;
  Clear();
  MoveTo(dc_, 20, 10);
  SetTextAlign(dc_, TA_UPDATECP);
  // With TA_UPDATECP the coordinates passed in are ignored and the current position is used, hence
  // the absurd 999. Each call moves the position on by the width it drew, so "cd" starts where
  // "ab" ended and the two match the text drawn in one go.
  TextOut(dc_, 999, 999, "ab", 2);
  TextOut(dc_, 999, 999, "cd", 2);
  EXPECT_EQ(surface_.pixels(), whole.pixels());
  EXPECT_EQ(LOWORD(GetCurrentPosition(dc_)), 20 + Extent("abcd").cx);
}

TEST_F(TextTest, ExtTextOutOpaqueRectangleAndClipping) {
  Use("Arial", -16);
  SetBkColor(dc_, RGB(0, 255, 0));
  RECT box{40, 10, 90, 30};
  // No text is passed, so just the rectangle is painted. Its right and bottom edges are left out,
  // which makes (89, 29) the last green pixel.
  ASSERT_TRUE(ExtTextOut(dc_, 0, 0, ETO_OPAQUE, &box, nullptr, 0, nullptr));
  EXPECT_EQ(InkBounds(surface_, kWhite), (Rect{40, 10, 90, 30}));
  EXPECT_EQ(surface_.at(40, 10), Rgb(0, 255, 0));
  EXPECT_EQ(surface_.at(89, 29), Rgb(0, 255, 0));

  // Clipped text stays in the rectangle however long it is.
  Clear();
  SetBkMode(dc_, TRANSPARENT);
  // The text starts at column 30, ten pixels left of the box, and runs on past its right edge, so
  // both sides need cutting.
  ExtTextOut(dc_, 30, 12, ETO_CLIPPED, &box, "WWWWWWWWWW", 10, nullptr);
  Rect ink = InkBounds(surface_, kWhite);
  ASSERT_FALSE(ink.empty());
  EXPECT_TRUE((Rect{40, 10, 90, 30}).Contains(ink));
}

TEST_F(TextTest, SpacingAndCharacterExtra) {
  Use("Courier New", -16);
  SetBkMode(dc_, TRANSPARENT);
  const int dx[] = {40, 40};
  ExtTextOut(dc_, 10, 10, 0, nullptr, "II", 2, dx);
  Rect both = InkBounds(surface_, kWhite);
  Clear();
  TextOut(dc_, 10, 10, "I", 1);
  Rect one = InkBounds(surface_, kWhite);
  // Both pictures end with the same glyph, so the difference of their right edges is the distance
  // between the two starting points: the 40 given in dx, whatever the font's own width is.
  EXPECT_EQ(both.right - one.right, 40);

  int plain = Extent("abc").cx;
  EXPECT_EQ(SetTextCharacterExtra(dc_, 3), 0);
  EXPECT_EQ(GetTextCharacterExtra(dc_), 3);
  // The extra is added after each character, the last one included: 3 * 3 = 9.
  EXPECT_EQ(Extent("abc").cx, plain + 9);
  Clear();
  TextOut(dc_, 10, 10, "II", 2);
  Rect spaced = InkBounds(surface_, kWhite);
  int advance = Extent("I").cx;  // with the extra
  // The earlier picture of one letter still serves, though it was drawn without the extra: spacing
  // moves the letters that follow, not the first.
  EXPECT_EQ(spaced.right - one.right, advance);
}

TEST_F(TextTest, CharWidthsAreTheAdvances) {
  Use("Times New Roman", -16);
  int widths[3] = {};
  // Both ends of the range count, so 'a' to 'c' needs room for three widths. A range that runs
  // backwards or goes past 0xFF is refused.
  ASSERT_TRUE(GetCharWidth(dc_, 'a', 'c', widths));
  EXPECT_EQ(widths[0] + widths[1] + widths[2], Extent("abc").cx);
  EXPECT_EQ(widths[1], Extent("b").cx);
  EXPECT_FALSE(GetCharWidth(dc_, 'c', 'a', widths));
  EXPECT_FALSE(GetCharWidth(dc_, 'a', 0x100, widths));
}

TEST_F(TextTest, TextFaceIsCutToTheBuffer) {
  Use("Times New Roman", -12);
  char face[5] = "....";
  // Five bytes hold four characters and the terminating zero; the count returned is again without
  // the zero.
  EXPECT_EQ(GetTextFace(dc_, sizeof face, face), 4);
  EXPECT_STREQ(face, "Time");
  // An unknown face answers the face that draws it.
  Use("No Such Face", -12);
  char substitute[LF_FACESIZE];
  GetTextFace(dc_, sizeof substitute, substitute);
  EXPECT_STRNE(substitute, "No Such Face");
  EXPECT_GT(std::strlen(substitute), 0u);
}

// The Terminal font takes OEM bytes: 0x9A is Ü in code page 850, which is 0xDC in Windows-1252.
TEST_F(TextTest, OemFontsDrawOemText) {
  HFONT font = Use("Terminal", 12, FW_NORMAL, OEM_CHARSET);
  EXPECT_EQ(Metrics().tmCharSet, OEM_CHARSET);
  SetBkMode(dc_, TRANSPARENT);
  TextOut(dc_, 10, 10, "\x9A", 1);
  ASSERT_FALSE(InkBounds(surface_, kWhite).empty());
  Surface expected(300, 100, orv::gfx::Format::Rgb32, kWhite);
  const orv::gfx::Font& face = orv::gdi::EngineFont(*orv::gdi::FindObject<orv::gdi::Font>(font));
  orv::gfx::TextPaint paint;
  // Draws the expected letter through the font engine, skipping the code page conversion. The
  // engine is given the baseline and TextOut the top of the cell, so the ascent is added to y. The
  // default paint has to agree with the text colour of a new DC for the pixels to match.
  face.Draw(expected, 10, 10 + face.metrics().ascent, "\xDC", paint, expected.bounds());
  EXPECT_EQ(surface_.pixels(), expected.pixels());
}

TEST_F(TextTest, MonoSurfacesTakeTheNearerOfBlackAndWhite) {
  // Closed before surface_ is replaced, since the open DC points at it. The new surface starts
  // filled with 1, which is white here.
  Close();
  surface_ = Surface(100, 40, orv::gfx::Format::Mono, 1);
  dc_ = orv::gdi::CreateSurfaceDC(&surface_, {0, 0}, orv::gfx::Region(surface_.bounds()), nullptr,
                                  false);
  Use("Arial", -16);
  SetTextColor(dc_, RGB(40, 40, 40));
  SetBkColor(dc_, RGB(230, 230, 230));
  TextOut(dc_, 2, 2, "Mono", 4);
  for (Pixel p : surface_.pixels()) ASSERT_LE(p, 1u);
  // The light background turns into 1, just like the fill, so what InkBounds finds are the glyph
  // pixels set to 0.
  EXPECT_FALSE(InkBounds(surface_, 1).empty());
}

TEST_F(TextTest, FontRecordsComeBackFromGetObject) {
  HFONT font = CreateFont(-14, 0, 0, 0, FW_BOLD, 1, 0, 0, ANSI_CHARSET, 0, 0, 0, FF_ROMAN,
                          "Times New Roman");
  fonts_.push_back(font);
  LOGFONT record{};
  // Returns the number of bytes written, which must be the whole record.
  ASSERT_EQ(GetObject(font, sizeof record, &record), static_cast<int>(sizeof record));
  EXPECT_EQ(record.lfHeight, -14);
  EXPECT_EQ(record.lfWeight, FW_BOLD);
  EXPECT_EQ(record.lfItalic, 1);
  EXPECT_EQ(record.lfPitchAndFamily, FF_ROMAN);
  EXPECT_STREQ(record.lfFaceName, "Times New Roman");
  HFONT copy = CreateFontIndirect(&record);
  fonts_.push_back(copy);
  // The copy, built from the record alone, is the one selected, so the italic metrics show that
  // the style survived the round trip.
  SelectObject(dc_, copy);
  EXPECT_TRUE(Metrics().tmItalic);
  EXPECT_FALSE(CreateFontIndirect(nullptr));
}

}  // namespace
