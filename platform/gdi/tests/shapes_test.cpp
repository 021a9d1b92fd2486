/*
 * Draws pens, brushes, rectangles, lines, ellipses, polygons, arcs and flood fills through the GDI
 * calls and compares the resulting pixels with pictures written as text. The fixture owns one
 * small surface and a DC that draws straight into it; a test selects a pen and brush with Use,
 * draws, and reads the result back with Picture or surface_.at. DC state such as the raster mode,
 * background mode and position carries over from one call to the next within a test, so the order
 * of the calls matters. Objects made along the way go through Keep and live until TearDown.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/dc.h"
#include "platform/gdi/engine/scan.h"
#include "platform/testing/session_fixture.h"

namespace {

using orv::gfx::Pixel;
using orv::gfx::Region;
using orv::gfx::Rgb;

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// A DC on a surface of our own, white at first: pictures show what each drawing did.
class ShapesTest : public orv::testing::SessionTest {
protected:
  // The DC gets a pointer to surface_, so the surface has to be assigned before the DC is made and
  // must outlive it. Origin (0, 0) and a region covering the whole surface make logical
  // coordinates equal surface pixels until a test changes them.
  void SetUp() override {
    SessionTest::SetUp();
    surface_ = orv::gfx::Surface(24, 16, orv::gfx::Format::Rgb32, Rgb(255, 255, 255));
    dc_ = orv::gdi::CreateSurfaceDC(&surface_, {0, 0}, Region(surface_.bounds()), nullptr, false);
  }
  // The DC goes first because the last pen and brush are still selected into it; deleting them
  // earlier would pull objects out from under a live DC. The session they were created in ends
  // last.
  void TearDown() override {
    orv::gdi::DeleteSurfaceDC(dc_);
    for (HGDIOBJ object : objects_) DeleteObject(object);
    SessionTest::TearDown();
  }
  // Hands the object back unchanged, so a creation call can sit inside Use or SelectObject and
  // still be deleted in TearDown. Stock objects are selected without it, since they don't belong
  // to the test.
  template <class H>
  H Keep(H object) {
    objects_.push_back(object);
    return object;
  }
  // Drops the handles SelectObject returns: nothing is restored, because the DC itself is deleted
  // before the objects are.
  void Use(HPEN pen, HBRUSH brush) {
    SelectObject(dc_, pen);
    SelectObject(dc_, brush);
  }
  // One character per pixel of (0, 0, width, height): . white, # black, r red, g green, b blue,
  // ? anything else.
  std::vector<std::string> Picture(int width, int height) const {
    const std::map<Pixel, char> names = {{Rgb(255, 255, 255), '.'},
                                         {Rgb(0, 0, 0), '#'},
                                         {Rgb(255, 0, 0), 'r'},
                                         {Rgb(0, 255, 0), 'g'},
                                         {Rgb(0, 0, 255), 'b'}};
    std::vector<std::string> rows;
    for (int y = 0; y < height; ++y) {
      std::string row;
      for (int x = 0; x < width; ++x) {
        // Reads the surface itself rather than asking the DC, so neither the DC's origin nor its
        // clip can hide a wrong pixel. A colour outside the five names shows as ? and fails the
        // comparison instead of passing as a near match.
        const auto it = names.find(surface_.at(x, y));
        row += it != names.end() ? it->second : '?';
      }
      rows.push_back(row);
    }
    return rows;
  }

  orv::gfx::Surface surface_;
  HDC dc_;
  std::vector<HGDIOBJ> objects_;
};

TEST_F(ShapesTest, RectangleBordersAndFills) {
  struct Case {
    int pen_style;
    int pen_width;
    bool hollow;
    RECT box;
    std::vector<std::string> picture;  // of (0, 0, 10, 9)
  };
  // The box {1, 1, 6, 5} spans columns 1 to 5 and rows 1 to 4, so a thin pen leaves a fill of 3 by
  // 2 pixels. With width 3 and the box {2, 2, 8, 8}, the thin outline would run through columns 2
  // and 7; the wide one takes 1 to 3 and 6 to 8, which leaves columns 4 and 5 to the brush. Width
  // 0 draws the same one-pixel line as width 1.
  const Case cases[] = {
      // The pen draws inside the box; right and bottom are left out.
      {PS_SOLID,
       1,
       false,
       {1, 1, 6, 5},
       {"..........", ".#####....", ".#rrr#....", ".#rrr#....", ".#####....", "..........",
        "..........", "..........", ".........."}},
      {PS_SOLID,
       0,
       true,
       {1, 1, 6, 5},
       {"..........", ".#####....", ".#...#....", ".#...#....", ".#####....", "..........",
        "..........", "..........", ".........."}},
      // Without a pen the fill is a pixel smaller each way.
      {PS_NULL,
       1,
       false,
       {1, 1, 6, 5},
       {"..........", ".rrrr.....", ".rrrr.....", ".rrrr.....", "..........", "..........",
        "..........", "..........", ".........."}},
      // A wide pen is centred on the thin pen's outline ...
      {PS_SOLID,
       3,
       false,
       {2, 2, 8, 8},
       {"..........", ".########.", ".########.", ".########.", ".###rr###.", ".###rr###.",
        ".########.", ".########.", ".########."}},
      // ... unless it must stay inside the box.
      {PS_INSIDEFRAME,
       2,
       false,
       {1, 1, 9, 8},
       {"..........", ".########.", ".########.", ".##rrrr##.", ".##rrrr##.", ".##rrrr##.",
        ".########.", ".########.", ".........."}},
      // Boxes given corner by corner the other way round are the same box.
      {PS_SOLID,
       1,
       false,
       {6, 5, 1, 1},
       {"..........", ".#####....", ".#rrr#....", ".#rrr#....", ".#####....", "..........",
        "..........", "..........", ".........."}},
  };
  for (const Case& c : cases) {
    // The cases share one surface and differ in how far they reach, so leftovers from the previous
    // box would show up in the next picture.
    surface_.Fill(surface_.bounds(), Rgb(255, 255, 255));
    HBRUSH brush = c.hollow ? HBRUSH(GetStockObject(HOLLOW_BRUSH)) : Keep(CreateSolidBrush(kRed));
    Use(Keep(CreatePen(c.pen_style, c.pen_width, kBlack)), brush);
    EXPECT_TRUE(Rectangle(dc_, c.box.left, c.box.top, c.box.right, c.box.bottom));
    EXPECT_EQ(Picture(10, 9), c.picture) << "style " << c.pen_style << " width " << c.pen_width;
  }
}

TEST_F(ShapesTest, StyledPensLeaveGapsInTheBackgroundColourWhenOpaque) {
  // The dotted line alternates three pixels on and three off. The first line relies on a new DC
  // being opaque, so its gaps come out green; after the switch to TRANSPARENT the same gaps keep
  // the white surface. Both lines cover columns 0 to 13, leaving out the end point at 14.
  Use(Keep(CreatePen(PS_DOT, 1, kBlack)), HBRUSH(GetStockObject(HOLLOW_BRUSH)));
  SetBkColor(dc_, kGreen);
  MoveTo(dc_, 0, 0);
  LineTo(dc_, 14, 0);
  SetBkMode(dc_, TRANSPARENT);
  MoveTo(dc_, 0, 1);
  LineTo(dc_, 14, 1);
  EXPECT_EQ(Picture(15, 2), (std::vector<std::string>{"###ggg###ggg##.", "###...###...##."}));
}

TEST_F(ShapesTest, LinesLeaveOutTheirLastPixelAndMoveThePosition) {
  Use(Keep(CreatePen(PS_SOLID, 1, kBlue)), HBRUSH(GetStockObject(WHITE_BRUSH)));
  // The position comes back packed, x in the low word and y in the high word, so (7, 1) is
  // 0x00010007. MoveTo returns the position it replaces, which is zero on a new DC.
  EXPECT_EQ(MoveTo(dc_, 2, 1), 0u);
  EXPECT_TRUE(LineTo(dc_, 7, 1));
  EXPECT_EQ(GetCurrentPosition(dc_), static_cast<DWORD>(MAKELONG(7, 1)));
  // The first line stops at column 6 and this one starts at (7, 1), so the corner is drawn once,
  // by the second line. It then covers rows 1 to 3 and leaves out (7, 4).
  EXPECT_TRUE(LineTo(dc_, 7, 4));
  EXPECT_EQ(MoveTo(dc_, 0, 5), static_cast<DWORD>(MAKELONG(7, 4)));
  const POINT path[] = {{0, 5}, {3, 5}, {3, 7}};
  EXPECT_TRUE(Polyline(dc_, path, 3));
  EXPECT_EQ(GetCurrentPosition(dc_),
            static_cast<DWORD>(MAKELONG(0, 5)));  // Polyline leaves it alone
  EXPECT_EQ(Picture(9, 8),
            (std::vector<std::string>{".........", "..bbbbbb.", ".......b.", ".......b.",
                                      ".........", "bbbb.....", "...b.....", "........."}));
  // A single point makes no segment, so the call fails.
  EXPECT_FALSE(Polyline(dc_, path, 1));
}

TEST_F(ShapesTest, XorDrawingTwiceRestoresTheSurface) {
  // Puts one pixel of a different colour in each column, so the restore is checked against varied
  // contents and not just plain white.
  for (int x = 0; x < 24; ++x) surface_.set(x, x % 16, Rgb(x * 10, 0, 200));
  const orv::gfx::Surface before = surface_;
  Use(Keep(CreatePen(PS_SOLID, 1, kRed)), Keep(CreateHatchBrush(HS_DIAGCROSS, kBlue)));
  EXPECT_EQ(SetROP2(dc_, R2_XORPEN), R2_COPYPEN);
  const POINT star[] = {{10, 0}, {16, 15}, {1, 5}, {20, 5}, {4, 15}};
  // XOR with the same value twice gives back the old pixel, even where shapes overlap, as long as
  // both passes touch the same pixels with the same colours. That is why the MoveTo is inside the
  // loop: without it the second pass would start its lines from wherever the first one ended.
  for (int pass = 0; pass < 2; ++pass) {
    Polygon(dc_, star, 5);
    Polyline(dc_, star, 5);
    Ellipse(dc_, 2, 2, 13, 11);
    Rectangle(dc_, 5, 3, 22, 14);
    MoveTo(dc_, 0, 15);
    LineTo(dc_, 23, 1);
    LineTo(dc_, 0, 3);
    if (pass == 0) {
      // Makes sure the first pass changed something; if nothing were drawn at all, the final
      // comparison would pass as well.
      EXPECT_NE(surface_.pixels(), before.pixels());
    }
  }
  EXPECT_EQ(surface_.pixels(), before.pixels());
  EXPECT_EQ(GetROP2(dc_), R2_XORPEN);
  // Raster modes run from 1 to 16, so the values on either side are refused with 0.
  EXPECT_EQ(SetROP2(dc_, 0), 0);
  EXPECT_EQ(SetROP2(dc_, 17), 0);
}

TEST_F(ShapesTest, Rop2ModesApplyToThePen) {
  struct Case {
    int mode;
    Pixel dest;
    Pixel drawn;
  };
  // The modes work bit by bit on the red pen and the pixel already there: merging red with blue
  // gives (255, 0, 255), masking red with that colour gives red again, and inverting blue gives
  // (255, 255, 0).
  const Case cases[] = {
      {R2_COPYPEN, Rgb(0, 0, 255), Rgb(255, 0, 0)},
      {R2_NOP, Rgb(0, 0, 255), Rgb(0, 0, 255)},
      {R2_NOT, Rgb(0, 0, 255), Rgb(255, 255, 0)},
      {R2_BLACK, Rgb(0, 0, 255), Rgb(0, 0, 0)},
      {R2_WHITE, Rgb(0, 0, 255), Rgb(255, 255, 255)},
      {R2_MERGEPEN, Rgb(0, 0, 255), Rgb(255, 0, 255)},
      {R2_MASKPEN, Rgb(255, 0, 255), Rgb(255, 0, 0)},
      {R2_NOTCOPYPEN, Rgb(0, 0, 0), Rgb(0, 255, 255)},
  };
  Use(Keep(CreatePen(PS_SOLID, 1, kRed)), HBRUSH(GetStockObject(HOLLOW_BRUSH)));
  for (const Case& c : cases) {
    surface_.set(3, 3, c.dest);
    SetROP2(dc_, c.mode);
    MoveTo(dc_, 3, 3);
    // A line leaves out its end point, so going from (3, 3) to (4, 3) touches exactly the pixel
    // that was just set.
    LineTo(dc_, 4, 3);
    EXPECT_EQ(surface_.at(3, 3), c.drawn) << "mode " << c.mode;
  }
}

TEST_F(ShapesTest, EllipsesFillWhatTheEllipticRegionHolds) {
  // Without a pen, the brush covers exactly the region's pixels ...
  Use(HPEN(GetStockObject(NULL_PEN)), HBRUSH(GetStockObject(BLACK_BRUSH)));
  Ellipse(dc_, 3, 2, 13, 12);
  HRGN region = Keep(CreateEllipticRgn(3, 2, 13, 12));
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 24; ++x) {
      // Compares both ways over the whole surface, so a pixel painted outside the region fails
      // just like one missing inside it. Unlike Rectangle, Ellipse does not shrink its box when
      // there is no pen.
      EXPECT_EQ(surface_.at(x, y) == Rgb(0, 0, 0), PtInRegion(region, x, y) != 0) << x << "," << y;
    }
  }
  // ... and with a thin pen the pen takes the outline of the same pixels.
  surface_.Fill(surface_.bounds(), Rgb(255, 255, 255));
  Use(Keep(CreatePen(PS_SOLID, 1, kBlue)), Keep(CreateSolidBrush(kRed)));
  Ellipse(dc_, 0, 0, 10, 10);
  EXPECT_EQ(Picture(11, 10),
            (std::vector<std::string>{"...bbbb....", ".bbrrrrbb..", ".brrrrrrb..", "brrrrrrrrb.",
                                      "brrrrrrrrb.", "brrrrrrrrb.", "brrrrrrrrb.", ".brrrrrrb..",
                                      ".bbrrrrbb..", "...bbbb...."}));
}

TEST_F(ShapesTest, HatchBrushesInBothBackgroundModes) {
  // The hatch line lies in the fourth row of the eight-row cell. Opaque drawing paints the other
  // rows green, transparent drawing leaves them alone. The empty columns 3 and 7 come from the
  // missing pen, which makes each fill one pixel narrower than its box.
  Use(HPEN(GetStockObject(NULL_PEN)), Keep(CreateHatchBrush(HS_HORIZONTAL, kBlue)));
  SetBkColor(dc_, kGreen);
  Rectangle(dc_, 0, 0, 4, 9);  // fills (0, 0, 3, 8)
  SetBkMode(dc_, TRANSPARENT);
  Rectangle(dc_, 4, 0, 8, 9);
  EXPECT_EQ(Picture(8, 8),
            (std::vector<std::string>{"ggg.....", "ggg.....", "ggg.....", "bbb.bbb.", "ggg.....",
                                      "ggg.....", "ggg.....", "ggg....."}));
}

TEST_F(ShapesTest, MonoPatternBrushesTakeTheTextAndBackgroundColours) {
  auto bitmap = std::make_unique<orv::gdi::Bitmap>();
  bitmap->surface = orv::gfx::Surface(2, 2, orv::gfx::Format::Mono, 1);
  bitmap->surface.set(0, 0, 0);
  bitmap->surface.set(1, 1, 0);
  bitmap->bits_pixel = 1;
  // Taken before the move, since AddObject takes over the unique_ptr; it gives the test a way to
  // change the bitmap later.
  orv::gdi::Bitmap* bits = bitmap.get();
  HBITMAP handle = Keep(HBITMAP(orv::gdi::AddObject(std::move(bitmap))));
  HBRUSH brush = Keep(CreatePatternBrush(handle));
  ASSERT_TRUE(brush);
  // Had the brush shared these bits, the first row would come out as rrrr instead of rbrb.
  bits->surface.set(1, 0, 0);  // the brush took its own copy
  Use(HPEN(GetStockObject(NULL_PEN)), brush);
  // Both colours are set after the brush was made and selected, so they have to be looked up when
  // drawing. A 0 bit takes the text colour and a 1 bit the background colour: row 0 holds 0, 1 and
  // repeats as red, blue.
  SetTextColor(dc_, kRed);
  SetBkColor(dc_, kBlue);
  Rectangle(dc_, 0, 0, 5, 4);
  EXPECT_EQ(Picture(5, 4), (std::vector<std::string>{"rbrb.", "brbr.", "rbrb.", "....."}));
  EXPECT_FALSE(CreatePatternBrush(nullptr));
}

TEST_F(ShapesTest, PolygonsFillByTheFillModeAndOutlineWithThePen) {
  const POINT star[] = {{10, 0}, {16, 15}, {1, 5}, {20, 5}, {4, 15}};
  Use(HPEN(GetStockObject(NULL_PEN)), HBRUSH(GetStockObject(BLACK_BRUSH)));
  Polygon(dc_, star, 5);
  // The star's edges wind twice around its middle. ALTERNATE counts two crossings as outside and
  // leaves (10, 8) white; WINDING fills wherever the count isn't zero, so the same points then
  // paint it black.
  EXPECT_EQ(surface_.at(10, 8), Rgb(255, 255, 255));
  EXPECT_EQ(SetPolyFillMode(dc_, WINDING), ALTERNATE);
  Polygon(dc_, star, 5);
  EXPECT_EQ(surface_.at(10, 8), Rgb(0, 0, 0));
  EXPECT_EQ(SetPolyFillMode(dc_, 3), 0);

  // The outline closes on the first point and covers the pixels the fill leaves out.
  surface_.Fill(surface_.bounds(), Rgb(255, 255, 255));
  Use(Keep(CreatePen(PS_SOLID, 1, kBlue)), Keep(CreateSolidBrush(kRed)));
  const POINT square[] = {{1, 1}, {5, 1}, {5, 4}, {1, 4}};
  Polygon(dc_, square, 4);
  EXPECT_EQ(Picture(7, 6), (std::vector<std::string>{".......", ".bbbbb.", ".brrrb.", ".brrrb.",
                                                     ".bbbbb.", "......."}));
}

TEST_F(ShapesTest, ArcsPiesAndChords) {
  // Counter-clockwise from 3 o'clock to 12 o'clock: the upper right quarter.
  Use(Keep(CreatePen(PS_SOLID, 1, kBlue)), Keep(CreateSolidBrush(kRed)));
  // The last four numbers are two points that give directions from the centre (5, 5), here right
  // and up; the curve itself follows the box. Swapping them would draw the other three quarters.
  Arc(dc_, 0, 0, 10, 10, 10, 5, 5, 0);
  EXPECT_EQ(Picture(10, 10),
            (std::vector<std::string>{".....bb...", ".......bb.", "........b.", ".........b",
                                      ".........b", "..........", "..........", "..........",
                                      "..........", ".........."}));
  surface_.Fill(surface_.bounds(), Rgb(255, 255, 255));
  Pie(dc_, 0, 0, 10, 10, 10, 5, 5, 0);
  const std::vector<std::string> pie = Picture(10, 10);
  EXPECT_EQ(pie[2], ".....brrb.");
  EXPECT_EQ(pie[5], ".....bbbbb");  // the radius back to the centre
  EXPECT_EQ(pie[7], "..........");
  surface_.Fill(surface_.bounds(), Rgb(255, 255, 255));
  Chord(dc_, 0, 0, 10, 10, 10, 5, 0, 5);  // the upper half, closed by a straight line
  const std::vector<std::string> chord = Picture(10, 10);
  EXPECT_EQ(chord[2], ".brrrrrrb.");
  EXPECT_EQ(chord[5], "bbbbbbbbbb");
  EXPECT_EQ(chord[6], "..........");
}

TEST_F(ShapesTest, DrawingKeepsToTheDcOriginAndClip) {
  orv::gdi::DeviceContext* dc = orv::gdi::FindDC(dc_);
  // The origin shifts the drawing, but the visible region is in surface coordinates and stays put.
  // The rectangle lands on columns 2 to 7 and the hole on 4 and 5; if the hole moved with the
  // origin, it would cut columns 6 and 7 instead.
  dc->origin = {2, 1};
  dc->visible = Region({0, 0, 24, 16}).Subtract(orv::gfx::Rect{4, 0, 6, 16});
  Use(Keep(CreatePen(PS_SOLID, 1, kBlack)), Keep(CreateSolidBrush(kRed)));
  Rectangle(dc_, 0, 0, 6, 4);
  EXPECT_EQ(Picture(9, 6), (std::vector<std::string>{".........", "..##..##.", "..#r..r#.",
                                                     "..#r..r#.", "..##..##.", "........."}));
}

TEST_F(ShapesTest, FloodFillsUpToABorderOrOverAColour) {
  Use(Keep(CreatePen(PS_SOLID, 1, kBlack)), HBRUSH(GetStockObject(HOLLOW_BRUSH)));
  Rectangle(dc_, 1, 1, 6, 5);
  SelectObject(dc_, Keep(CreateSolidBrush(kRed)));
  // Fills with the selected brush until it meets black, whatever colours lie between. The next
  // fill works the other way: it spreads across connected white pixels and stops at anything else,
  // so the black frame keeps it out of the red inside.
  EXPECT_TRUE(FloodFill(dc_, 3, 2, kBlack));
  SelectObject(dc_, Keep(CreateSolidBrush(kGreen)));
  EXPECT_TRUE(ExtFloodFill(dc_, 0, 0, kWhite, 1));  // FLOODFILLSURFACE: the white outside
  EXPECT_EQ(Picture(8, 6), (std::vector<std::string>{"gggggggg", "g#####gg", "g#rrr#gg", "g#rrr#gg",
                                                     "g#####gg", "gggggggg"}));
  // Starting on the border, or on a pixel not of the surface colour, fills nothing.
  EXPECT_FALSE(FloodFill(dc_, 1, 1, kBlack));
  // The pixel at (3, 2) turned red in the first fill, so it no longer matches white.
  EXPECT_FALSE(ExtFloodFill(dc_, 3, 2, kWhite, 1));
  EXPECT_FALSE(FloodFill(dc_, 100, 100, kBlack));
}

TEST_F(ShapesTest, DrawingOnAMonoSurfaceUsesItsBits) {
  orv::gfx::Surface mono(8, 2, orv::gfx::Format::Mono, 1);
  HDC dc = orv::gdi::CreateSurfaceDC(&mono, {0, 0}, Region(mono.bounds()), nullptr, false);
  // A mono surface holds one bit per pixel, and this dark grey is nearer to black, so the line
  // writes 0 into columns 0 to 3. R2_NOT then ignores the pen and flips columns 2 to 7 of the
  // second row from 1 to 0.
  SelectObject(dc, Keep(CreatePen(PS_SOLID, 1, RGB(20, 20, 20))));
  MoveTo(dc, 0, 0);
  LineTo(dc, 4, 0);
  SetROP2(dc, R2_NOT);
  MoveTo(dc, 2, 1);
  LineTo(dc, 8, 1);
  EXPECT_EQ(mono.pixels(), (std::vector<Pixel>{0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0}));
  // This DC isn't the fixture's, so it is deleted here, while mono still exists and before
  // TearDown deletes the pen selected into it.
  orv::gdi::DeleteSurfaceDC(dc);
}

TEST_F(ShapesTest, CreationRejectsStylesThatDoNotExist) {
  // Pen styles run from 0 to 6 and hatch styles from 0 to 5, so these are the nearest values
  // outside each range.
  EXPECT_FALSE(CreatePen(7, 1, kBlack));
  EXPECT_FALSE(CreatePen(-1, 1, kBlack));
  EXPECT_FALSE(CreateHatchBrush(6, kBlack));
  EXPECT_FALSE(CreatePenIndirect(nullptr));
  LOGBRUSH hatched{BS_HATCHED, kRed, HS_CROSS};
  HBRUSH brush = Keep(CreateBrushIndirect(&hatched));
  ASSERT_TRUE(brush);
  EXPECT_EQ(orv::gdi::FindBrush(brush)->style, orv::gdi::Brush::Style::Hatched);
  LOGBRUSH hollow{BS_HOLLOW, 0, 0};
  EXPECT_TRUE(orv::gdi::FindBrush(Keep(CreateBrushIndirect(&hollow)))->hollow());
  LOGBRUSH unknown{9, 0, 0};
  EXPECT_FALSE(CreateBrushIndirect(&unknown));
  LOGPEN logical{PS_DASH, {0, 0}, kBlue};
  const orv::gdi::Pen* pen = orv::gdi::FindObject<orv::gdi::Pen>(Keep(CreatePenIndirect(&logical)));
  ASSERT_NE(pen, nullptr);
  EXPECT_EQ(pen->style, PS_DASH);
  EXPECT_EQ(pen->color, kBlue);
}

}  // namespace
