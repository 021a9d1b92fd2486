/*
 * Builds regions from rectangles, ellipses, polygons and rounded rectangles, and compares them
 * pixel by pixel with drawings made of text rows. Picture asks PtInRegion about each pixel, so
 * shapes are checked through the public calls and not through their inner form. Combining, moving
 * and resizing are checked by the region type returned and by the resulting shape or bounds. The
 * last test paints regions through a DC onto a surface and reads the surface itself. Regions
 * passed through Keep live until TearDown.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gdi/dc.h"
#include "platform/testing/session_fixture.h"

namespace {

using orv::gfx::Region;
using orv::gfx::Rgb;

class RegionsTest : public orv::testing::SessionTest {
protected:
  void TearDown() override {
    for (HGDIOBJ object : objects_) DeleteObject(object);
    SessionTest::TearDown();
  }
  // Hands over ownership: TearDown deletes the region even when a check fails midway, so a test
  // must not delete it itself.
  HRGN Keep(HRGN region) {
    objects_.push_back(region);
    return region;
  }
  // # where the region holds the pixel, over (0, 0, width, height).
  static std::vector<std::string> Picture(HRGN region, int width, int height) {
    // One string per row from the top, so a failed comparison prints both shapes as pictures.
    std::vector<std::string> rows;
    for (int y = 0; y < height; ++y) {
      std::string row;
      for (int x = 0; x < width; ++x) row += PtInRegion(region, x, y) ? '#' : '.';
      rows.push_back(row);
    }
    return rows;
  }
  std::vector<HGDIOBJ> objects_;
};

TEST_F(RegionsTest, EllipticRegionsHoldTheWindowsCircle) {
  HRGN circle = Keep(CreateEllipticRgn(0, 0, 10, 10));
  // The picture is one pixel wider and taller than the box. Its empty last row and column show
  // that right and bottom lie outside.
  EXPECT_EQ(Picture(circle, 11, 11),
            (std::vector<std::string>{"...####....", ".########..", ".########..", "##########.",
                                      "##########.", "##########.", "##########.", ".########..",
                                      ".########..", "...####....", "..........."}));
  const RECT box{0, 0, 10, 10};
  EXPECT_TRUE(EqualRgn(circle, Keep(CreateEllipticRgnIndirect(&box))));
  RECT bounds;
  // Rows of different widths cannot form one rectangle, hence the complex type, while the bounds
  // are still the 10x10 box.
  EXPECT_EQ(GetRgnBox(circle, &bounds), COMPLEXREGION);
  EXPECT_EQ(bounds.right, 10);
  EXPECT_EQ(bounds.bottom, 10);
}

TEST_F(RegionsTest, PolygonRegionsByFillMode) {
  // The sides cross, making a five-pointed star that winds twice around its centre. Alternate
  // filling counts two as outside and winding counts it as inside; the tip at (10, 3) is enclosed
  // once and belongs to both.
  const POINT star[] = {{10, 0}, {16, 19}, {0, 7}, {20, 7}, {4, 19}};
  HRGN alternate = Keep(CreatePolygonRgn(star, 5, ALTERNATE));
  HRGN winding = Keep(CreatePolygonRgn(star, 5, WINDING));
  EXPECT_FALSE(PtInRegion(alternate, 10, 10));
  EXPECT_TRUE(PtInRegion(winding, 10, 10));
  EXPECT_TRUE(PtInRegion(alternate, 10, 3));
  EXPECT_TRUE(PtInRegion(winding, 10, 3));
  // 3 is neither ALTERNATE nor WINDING.
  EXPECT_FALSE(CreatePolygonRgn(star, 5, 3));

  const POINT squares[] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {2, 2}, {6, 2}, {6, 6}, {2, 6}};
  // Splits the eight points into two squares of four. They overlap at x and y 2 to 3, which
  // alternate filling leaves as a hole.
  const int counts[] = {4, 4};
  HRGN both = Keep(CreatePolyPolygonRgn(squares, counts, 2, ALTERNATE));
  EXPECT_EQ(Picture(both, 7, 7),
            (std::vector<std::string>{"####...", "####...", "##..##.", "##..##.", "..####.",
                                      "..####.", "......."}));
}

TEST_F(RegionsTest, RoundRectRegionsCutTheCorners) {
  // Corner ellipses 4 wide and 4 high have a radius of 2, which costs one pixel at each corner.
  HRGN round = Keep(CreateRoundRectRgn(0, 0, 8, 6, 4, 4));
  EXPECT_EQ(Picture(round, 8, 6), (std::vector<std::string>{".######.", "########", "########",
                                                            "########", "########", ".######."}));
}

TEST_F(RegionsTest, CombineModesAndTheirTypes) {
  struct Case {
    RECT a;
    RECT b;
    int mode;
    // What CombineRgn should answer, which depends on the resulting shape and not on the mode: two
    // rectangles sharing a full edge join into one and are simple again.
    int type;
    // For {0, 0, 4, 3} and {2, 1, 6, 4} the overlap is columns 2 to 3 of rows 1 to 2. AND keeps
    // it, XOR and DIFF drop it.
    std::vector<std::string> picture;  // of (0, 0, 6, 4)
  };
  const Case cases[] = {
      {{0, 0, 4, 3}, {2, 1, 6, 4}, RGN_AND, SIMPLEREGION, {"......", "..##..", "..##..", "......"}},
      {{0, 0, 4, 3}, {2, 1, 6, 4}, RGN_OR, COMPLEXREGION, {"####..", "######", "######", "..####"}},
      {{0, 0, 4, 3},
       {2, 1, 6, 4},
       RGN_XOR,
       COMPLEXREGION,
       {"####..", "##..##", "##..##", "..####"}},
      {{0, 0, 4, 3},
       {2, 1, 6, 4},
       RGN_DIFF,
       COMPLEXREGION,
       {"####..", "##....", "##....", "......"}},
      {{0, 0, 4, 3},
       {2, 1, 6, 4},
       RGN_COPY,
       SIMPLEREGION,
       {"####..", "####..", "####..", "......"}},
      {{0, 0, 2, 2}, {3, 3, 5, 4}, RGN_AND, NULLREGION, {"......", "......", "......", "......"}},
      {{0, 0, 2, 4}, {2, 0, 4, 4}, RGN_OR, SIMPLEREGION, {"####..", "####..", "####..", "####.."}},
      {{0, 0, 4, 3}, {0, 0, 4, 3}, RGN_DIFF, NULLREGION, {"......", "......", "......", "......"}},
  };
  for (const Case& c : cases) {
    HRGN a = Keep(CreateRectRgnIndirect(&c.a));
    HRGN b = Keep(CreateRectRgnIndirect(&c.b));
    // CombineRgn needs an existing region to write into, so an empty one is made first.
    HRGN dest = Keep(CreateRectRgn(0, 0, 0, 0));
    EXPECT_EQ(CombineRgn(dest, a, b, c.mode), c.type) << "mode " << c.mode;
    EXPECT_EQ(Picture(dest, 6, 4), c.picture) << "mode " << c.mode;
    // The destination may be an operand.
    EXPECT_EQ(CombineRgn(a, a, b, c.mode), c.type) << "mode " << c.mode;
    // Combining in place must give the same shape as combining into a separate region.
    EXPECT_TRUE(EqualRgn(a, dest)) << "mode " << c.mode;
  }
  HRGN region = Keep(CreateRectRgn(0, 0, 4, 4));
  // The modes run from RGN_AND, 1, to RGN_COPY, 5, so 6 is refused.
  EXPECT_EQ(CombineRgn(region, region, region, 6), ERROR);
  EXPECT_EQ(CombineRgn(region, region, nullptr, RGN_OR), ERROR);
  // Copying uses the first source alone, so the missing second one is no error here, unlike with
  // RGN_OR above.
  EXPECT_EQ(CombineRgn(region, region, nullptr, RGN_COPY), SIMPLEREGION);
  EXPECT_EQ(CombineRgn(nullptr, region, region, RGN_OR), ERROR);
}

TEST_F(RegionsTest, QueriesAndChanges) {
  HRGN region = Keep(CreateRectRgn(6, 4, 1, 2));  // corners in either order
  RECT box;
  EXPECT_EQ(GetRgnBox(region, &box), SIMPLEREGION);
  EXPECT_EQ(box.left, 1);
  EXPECT_EQ(box.top, 2);
  EXPECT_EQ(box.right, 6);
  EXPECT_EQ(box.bottom, 4);
  EXPECT_TRUE(PtInRegion(region, 1, 2));
  EXPECT_FALSE(PtInRegion(region, 6, 3));  // right and bottom are outside
  // Starts at x 6, the region's right edge, which is already outside, so the two share no pixel.
  // The next rectangle shares pixel (5, 3).
  const RECT touching{6, 0, 9, 9};
  const RECT crossing{5, 3, 9, 9};
  EXPECT_FALSE(RectInRegion(region, &touching));
  EXPECT_TRUE(RectInRegion(region, &crossing));
  // Moves the box from (1, 2, 6, 4) to (0, 0, 5, 2).
  EXPECT_EQ(OffsetRgn(region, -1, -2), SIMPLEREGION);
  EXPECT_TRUE(PtInRegion(region, 0, 0));
  EXPECT_TRUE(EqualRgn(region, Keep(CreateRectRgn(0, 0, 5, 2))));
  // Equal left and right enclose no pixels. The result equals any other empty region, whatever
  // coordinates it was made from.
  SetRectRgn(region, 3, 3, 3, 8);
  EXPECT_EQ(GetRgnBox(region, &box), NULLREGION);
  EXPECT_TRUE(EqualRgn(region, Keep(CreateRectRgn(0, 0, 0, 0))));
  // Handles that are no regions.
  EXPECT_EQ(OffsetRgn(nullptr, 1, 1), ERROR);
  EXPECT_EQ(GetRgnBox(nullptr, &box), ERROR);
  EXPECT_FALSE(PtInRegion(nullptr, 0, 0));
  EXPECT_FALSE(EqualRgn(region, nullptr));
  EXPECT_FALSE(CreateRectRgnIndirect(nullptr));
}

TEST_F(RegionsTest, PaintingRegionsIntoADc) {
  orv::gfx::Surface surface(10, 6, orv::gfx::Format::Rgb32, Rgb(255, 255, 255));
  // The origin (1, 1) shifts everything drawn through the DC, while picture() reads unshifted
  // surface coordinates.
  HDC dc = orv::gdi::CreateSurfaceDC(&surface, {1, 1}, Region(surface.bounds()), nullptr, false);
  HRGN region = Keep(CreateRectRgn(0, 0, 4, 3));  // lands at (1, 1) on the surface
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  const auto picture = [&surface] {
    std::vector<std::string> rows;
    for (int y = 0; y < surface.height(); ++y) {
      std::string row;
      for (int x = 0; x < surface.width(); ++x) {
        const orv::gfx::Pixel p = surface.at(x, y);
        // Any colour other than white, red and black shows as '?'.
        row += p == Rgb(255, 255, 255) ? '.'
               : p == Rgb(255, 0, 0)   ? 'r'
               : p == Rgb(0, 0, 0)     ? '#'
                                       : '?';
      }
      rows.push_back(row);
    }
    return rows;
  };
  // The frame is drawn inside the region's edge: of 4x3 pixels, a border one pixel thick leaves
  // two untouched.
  EXPECT_TRUE(FrameRgn(dc, region, red, 1, 1));
  EXPECT_EQ(picture(), (std::vector<std::string>{"..........", ".rrrr.....", ".r..r.....",
                                                 ".rrrr.....", "..........", ".........."}));
  // Red inverts to cyan, which picture() shows as '?', and the white middle inverts to black.
  EXPECT_TRUE(InvertRgn(dc, region));
  EXPECT_EQ(picture(), (std::vector<std::string>{"..........", ".????.....", ".?##?.....",
                                                 ".????.....", "..........", ".........."}));
  EXPECT_TRUE(FillRgn(dc, region, red));
  // PaintRgn takes the brush selected in the DC, whereas FillRgn is handed one.
  SelectObject(dc, GetStockObject(BLACK_BRUSH));
  // With the origin added, this covers columns 6 to 7 and rows 1 to 2 of the surface.
  HRGN corner = Keep(CreateRectRgn(5, 0, 7, 2));
  EXPECT_TRUE(PaintRgn(dc, corner));
  EXPECT_EQ(picture(), (std::vector<std::string>{"..........", ".rrrr.##..", ".rrrr.##..",
                                                 ".rrrr.....", "..........", ".........."}));
  EXPECT_FALSE(FillRgn(dc, nullptr, red));
  // A frame with no width is refused.
  EXPECT_FALSE(FrameRgn(dc, region, red, 0, 1));
  // The DC points at the local surface, so it is deleted before the surface goes out of scope.
  orv::gdi::DeleteSurfaceDC(dc);
  DeleteObject(red);
}

}  // namespace
