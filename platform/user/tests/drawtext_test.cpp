/*
 * Checks DrawText, the tabbed text calls and GrayString by drawing into an in-memory surface
 * instead of a window. The fixture wraps the surface in a DC with a known font, and the tests
 * compare the bounds of the drawn ink, or the whole pixel array, with what Width and line_
 * predict. Several tests draw the same text in two ways and expect equal pixels, so between the
 * two they copy the surface and call Clear. Expected sizes are measured at run time, which keeps
 * them independent of the installed font's exact metrics.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/gdi/dc.h"
#include "platform/gdi/engine/font_catalog.h"
#include "platform/testing/headless_session.h"

namespace {

using orv::gfx::Pixel;
using orv::gfx::Rect;
using orv::gfx::Rgb;
using orv::gfx::Surface;

constexpr Pixel kWhite = Rgb(255, 255, 255);

// Grows a rectangle by one 1 by 1 cell for each pixel that differs from the background. Right and
// bottom are exclusive, and a surface without ink gives an empty rectangle.
Rect InkBounds(const Surface& surface, Pixel background) {
  Rect ink;
  for (int y = 0; y < surface.height(); ++y) {
    for (int x = 0; x < surface.width(); ++x) {
      if (surface.at(x, y) != background) ink = ink.Union(Rect::FromSize(x, y, 1, 1));
    }
  }
  return ink;
}

Rect ToRect(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

// A DC on a white surface of its own, drawing black transparent text in Arial.
class DrawTextTest : public orv::testing::HeadlessSessionTest {
protected:
  void SetUp() override {
    HeadlessSessionTest::SetUp();
    // A skip leaves SetUp here, but TearDown still runs, which is why it tests dc_ before cleaning
    // up.
    if (!orv::gfx::FontCatalog::Default().HasFonts()) GTEST_SKIP() << "no fonts installed";
    surface_ = Surface(320, 160, orv::gfx::Format::Rgb32, kWhite);
    dc_ = orv::gdi::CreateSurfaceDC(&surface_, {0, 0}, orv::gfx::Region(surface_.bounds()), nullptr,
                                    false);
    font_ = CreateFont(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    SelectObject(dc_, font_);
    SetBkMode(dc_, TRANSPARENT);
    TEXTMETRIC metrics{};
    GetTextMetrics(dc_, &metrics);
    line_ = metrics.tmHeight;
  }
  void TearDown() override {
    if (dc_) {
      // The font has to leave the DC before it is deleted, so a stock font takes its place.
      SelectObject(dc_, GetStockObject(SYSTEM_FONT));
      orv::gdi::DeleteSurfaceDC(dc_);
      DeleteObject(font_);
    }
    HeadlessSessionTest::TearDown();
  }

  int Width(const char* text) {
    // The extent packs the width into the low word and the height into the high word.
    return LOWORD(GetTextExtent(dc_, text, static_cast<int>(std::strlen(text))));
  }
  void Clear() { surface_.Fill(surface_.bounds(), kWhite); }

  Surface surface_;
  HDC dc_;
  HFONT font_;
  int line_ = 0;
};

struct CalcCase {
  const char* name;
  const char* text;
  UINT format;
  const char* fits;    // the rectangle is as wide as this text (0: 200 pixels)
  const char* widest;  // the line the answer is as wide as
  int lines;
};

// GoogleTest finds this overload by its name and prints the case name in failures instead of the
// raw bytes of the struct.
void PrintTo(const CalcCase& c, std::ostream* out) { *out << c.name; }

class DrawTextCalcTest : public DrawTextTest, public ::testing::WithParamInterface<CalcCase> {};

TEST_P(DrawTextCalcTest, MeasuresWithTheDcsFontAndDrawsNothing) {
  const CalcCase& c = GetParam();
  int width = c.fits != nullptr ? Width(c.fits) : 200;
  RECT rect{10, 20, static_cast<std::int16_t>(10 + width), 140};
  int height = DrawText(dc_, c.text, -1, &rect, c.format | DT_CALCRECT);
  EXPECT_EQ(height, c.lines * line_);
  // DT_CALCRECT keeps the left and top corner and moves right and bottom to the text. The
  // rectangle can grow as well: a line wider than it is measured whole when word breaking is off.
  EXPECT_EQ(ToRect(rect), Rect::FromSize(10, 20, Width(c.widest), c.lines * line_));
  EXPECT_TRUE(InkBounds(surface_, kWhite).empty());
}

// In WordBreak the rectangle is as wide as "one two", so "three" moves to a second line and the
// blank at the break adds nothing to the width. In WordBreakEveryWord only one word fits at a
// time, which gives three lines.
INSTANTIATE_TEST_SUITE_P(
    Cases, DrawTextCalcTest,
    ::testing::Values(
        CalcCase{"OneLine", "Hello", DT_LEFT, nullptr, "Hello", 1},
        CalcCase{"LineBreaks", "a\r\nlonger\nb", DT_LEFT, nullptr, "longer", 3},
        CalcCase{"SingleLineKeepsBreaksOnTheLine", "ab\ncd", DT_SINGLELINE, nullptr, "ab\ncd", 1},
        CalcCase{"WordBreak", "one two three", DT_WORDBREAK, "one two", "one two", 2},
        CalcCase{"WordBreakEveryWord", "one two three", DT_WORDBREAK, "three", "three", 3},
        CalcCase{"NoWordBreakKeepsTheLine", "one two three", DT_LEFT, "one", "one two three", 1},
        CalcCase{"PrefixIsNotMeasured", "&File", DT_LEFT, nullptr, "File", 1},
        CalcCase{"NoPrefixMeasuresIt", "&File", DT_NOPREFIX, nullptr, "&File", 1}),
    [](const ::testing::TestParamInfo<CalcCase>& param) { return std::string(param.param.name); });

TEST_F(DrawTextTest, AlignsInItsRectangle) {
  RECT rect{20, 10, 220, 110};
  // For a width of 48 the cell would start at 20 + (200 - 48) / 2 = 96.
  int width = Width("Middle");
  DrawText(dc_, "Middle", -1, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  Rect ink = InkBounds(surface_, kWhite);
  ASSERT_FALSE(ink.empty());
  // The ink lies in the text's cell, which is centred both ways.
  Rect cell = Rect::FromSize(20 + (200 - width) / 2, 10 + (100 - line_) / 2, width, line_);
  EXPECT_TRUE(cell.Contains(ink)) << ink.left << "," << ink.top << " " << ink.right << ","
                                  << ink.bottom;

  Clear();
  DrawText(dc_, "Right", -1, &rect, DT_RIGHT | DT_BOTTOM | DT_SINGLELINE);
  ink = InkBounds(surface_, kWhite);
  EXPECT_LE(ink.right, 220);
  // The last glyph may leave blank columns at its right side, so the ink may end up to 3 pixels
  // short of the edge.
  EXPECT_GE(ink.right, 220 - 3);
  EXPECT_LE(ink.bottom, 110);
  EXPECT_GT(ink.top, 110 - line_ - 1);
}

TEST_F(DrawTextTest, ClipsToItsRectangleUnlessNoClip) {
  RECT rect{10, 10, 40, 40};
  DrawText(dc_, "WWWWWWWW", -1, &rect, DT_SINGLELINE);
  Rect clipped = InkBounds(surface_, kWhite);
  EXPECT_LE(clipped.right, 40);
  Clear();
  DrawText(dc_, "WWWWWWWW", -1, &rect, DT_SINGLELINE | DT_NOCLIP);
  EXPECT_GT(InkBounds(surface_, kWhite).right, 40);
}

TEST_F(DrawTextTest, DrawsInTheDcsColoursAndCoordinates) {
  SetTextColor(dc_, RGB(200, 0, 0));
  SetBkColor(dc_, RGB(0, 0, 200));
  SetBkMode(dc_, OPAQUE);
  SetViewportOrg(dc_, 30, 40);
  RECT rect{0, 0, 200, 50};
  int height = DrawText(dc_, "Ab", 2, &rect, DT_LEFT);
  EXPECT_EQ(height, line_);
  // OPAQUE fills the text's cell with the background, at the viewport origin.
  EXPECT_EQ(InkBounds(surface_, kWhite), Rect::FromSize(30, 40, Width("Ab"), line_));
  bool red = false;
  for (Pixel p : surface_.pixels()) {
    // Blended shades fail here, so the text must be drawn without smoothing. The assertion stops
    // at the first wrong pixel instead of reporting thousands.
    ASSERT_TRUE(p == kWhite || p == Rgb(200, 0, 0) || p == Rgb(0, 0, 200));
    red |= p == Rgb(200, 0, 0);
  }
  EXPECT_TRUE(red);
}

TEST_F(DrawTextTest, PrefixedCharacterIsUnderlined) {
  RECT rect{10, 10, 200, 60};
  DrawText(dc_, "File", -1, &rect, DT_LEFT);
  // This is a copy of the pixels; Clear and the next drawing must not change it.
  Surface plain = surface_;
  Clear();
  DrawText(dc_, "&File", -1, &rect, DT_LEFT);
  TEXTMETRIC m{};
  GetTextMetrics(dc_, &m);
  int baseline = 10 + m.tmAscent;
  int f_width = Width("F");
  bool underlined = false;
  for (int y = 0; y < surface_.height(); ++y) {
    for (int x = 0; x < surface_.width(); ++x) {
      if (surface_.at(x, y) == plain.at(x, y)) continue;
      // Only the line under the F is new.
      EXPECT_GE(y, baseline);
      EXPECT_LT(y, 10 + line_);
      EXPECT_GE(x, 10);
      // The underline may reach one column past the advance width of the F.
      EXPECT_LE(x, 10 + f_width);
      underlined = true;
    }
  }
  EXPECT_TRUE(underlined);

  // A doubled ampersand is one ampersand, not underlined.
  Clear();
  // With DT_NOPREFIX a single ampersand is drawn literally, which gives the reference picture.
  DrawText(dc_, "&", -1, &rect, DT_NOPREFIX);
  Surface ampersand = surface_;
  Clear();
  DrawText(dc_, "&&", -1, &rect, DT_LEFT);
  EXPECT_EQ(surface_.pixels(), ampersand.pixels());
}

TEST_F(DrawTextTest, TabbedExtentsFollowTheStops) {
  int b = Width("b");
  const int forty[] = {40};
  // Stops count from the start of the text: "a" ends before 40, the tab moves to 40, and "b" adds
  // its own width.
  EXPECT_EQ(LOWORD(GetTabbedTextExtent(dc_, "a\tb", 3, 1, forty)), 40 + b);
  const int stops[] = {30, 70};
  EXPECT_EQ(LOWORD(GetTabbedTextExtent(dc_, "a\tb\tc", 5, 2, stops)), 70 + Width("c"));
  EXPECT_EQ(HIWORD(GetTabbedTextExtent(dc_, "a\tb", 3, 1, forty)), line_);
  // Without stops, every eight average character widths.
  TEXTMETRIC m{};
  GetTextMetrics(dc_, &m);
  EXPECT_EQ(LOWORD(GetTabbedTextExtent(dc_, "a\tb", 3, 0, nullptr)), 8 * m.tmAveCharWidth + b);
  // Past the last stop a tab goes on at the default interval.
  const int one_stop[] = {30, 31};
  // The first two tabs use up 30 and 31. The third goes to the next multiple of the default
  // interval from the text start: with an average width of 7 that is 56, not 31 + 56.
  EXPECT_EQ(LOWORD(GetTabbedTextExtent(dc_, "\t\t\tb", 4, 2, one_stop)), 8 * m.tmAveCharWidth + b);
}

TEST_F(DrawTextTest, TabbedTextOutDrawsEachPartAtItsStop) {
  const int stops[] = {60};
  // The last argument is the origin of the stops. It equals x here, so the stop at 60 falls on x =
  // 70, where "b" is drawn below.
  LONG extent = TabbedTextOut(dc_, 10, 10, "a\tb", 3, 1, stops, 10);
  EXPECT_EQ(LOWORD(extent), 60 + Width("b"));
  Surface tabbed = surface_;
  Clear();
  TextOut(dc_, 10, 10, "a", 1);
  TextOut(dc_, 70, 10, "b", 1);
  EXPECT_EQ(tabbed.pixels(), surface_.pixels());
}

// Output function for GrayString: the data pointer is the string itself, and the result of TextOut
// reports success back to the caller.
BOOL CALLBACK DrawAtOrigin(HDC dc, LPARAM data, int count) {
  return TextOut(dc, 0, 0, reinterpret_cast<LPCSTR>(data), count);
}

TEST_F(DrawTextTest, GrayStringDrawsInTheGreyTextColour) {
  SetTextColor(dc_, RGB(0, 0, 0));
  // Zero for the count, width and height makes GrayString measure the string itself; without an
  // output function the data is taken as text.
  ASSERT_TRUE(GrayString(dc_, nullptr, nullptr, reinterpret_cast<LPARAM>("Grey"), 0, 20, 30, 0, 0));
  Pixel grey = orv::gdi::ToPixel(GetSysColor(COLOR_GRAYTEXT));
  Rect ink = InkBounds(surface_, kWhite);
  ASSERT_FALSE(ink.empty());
  EXPECT_TRUE(Rect::FromSize(20, 30, Width("Grey"), line_).Contains(ink));
  for (Pixel p : surface_.pixels()) ASSERT_TRUE(p == kWhite || p == grey);
  EXPECT_EQ(GetTextColor(dc_), RGB(0, 0, 0));

  // An output function draws at (0, 0) of the rectangle, clipped to it.
  Surface direct = surface_;
  Clear();
  ASSERT_TRUE(GrayString(dc_, nullptr, reinterpret_cast<void*>(&DrawAtOrigin),
                         reinterpret_cast<LPARAM>("Grey"), 4, 20, 30, 200, 40));
  EXPECT_EQ(surface_.pixels(), direct.pixels());
  Clear();
  // The rectangle is only 10 wide, so ink must end at 20 + 10 = 30 although the function draws the
  // whole word.
  GrayString(dc_, nullptr, reinterpret_cast<void*>(&DrawAtOrigin), reinterpret_cast<LPARAM>("Grey"),
             4, 20, 30, 10, 40);
  EXPECT_LE(InkBounds(surface_, kWhite).right, 30);
  EXPECT_EQ(GetTextColor(dc_), RGB(0, 0, 0));
}

TEST_F(DrawTextTest, BadArguments) {
  RECT rect{0, 0, 100, 100};
  // 0x7777 is a made-up handle value. Bad handles and a null rectangle must answer zero.
  EXPECT_EQ(DrawText(HDC(0x7777), "x", 1, &rect, 0), 0);
  EXPECT_EQ(DrawText(dc_, "x", 1, nullptr, 0), 0);
  EXPECT_EQ(GetTabbedTextExtent(HDC(0x7777), "x", 1, 0, nullptr), 0u);
  EXPECT_FALSE(
      GrayString(HDC(0x7777), nullptr, nullptr, reinterpret_cast<LPARAM>("x"), 1, 0, 0, 0, 0));
}

}  // namespace
