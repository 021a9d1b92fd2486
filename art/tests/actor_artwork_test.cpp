// The actor library's artwork as the library will load it: the generated resource script,
// compiled into a resource-only library and read back with CDib.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "art/actor/catalogue.h"
#include "art/toolkit/colour.h"
#include "common/dib/dib.h"
#include "platform/kernel/module.h"
#include "platform/testing/headless_session.h"
#include "platform/user/icon.h"

namespace {

using orv::art::Contrast;
using orv::art::Luminance;
using orv::art::Rgb;
using orv::art::actor::Catalogue;
using orv::art::actor::Entry;
using orv::art::actor::Kind;

// A bitmap's pixels, top row first, with its colour table.
struct Picture {
  // Zero sizes let a default picture stand for a bitmap that failed to load; loops over its own
  // size then do nothing.
  int width = 0;
  int height = 0;
  std::vector<BYTE> pixels;
  std::vector<Rgb> table;

  // Does no range check of its own. Load has made sure that the pixel values have a table entry,
  // but x and y must lie inside the picture, so callers with shifted coordinates ask Contains
  // first.
  Rgb at(int x, int y) const {
    return table[pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                        static_cast<std::size_t>(x)]];
  }
  // White is the transparent colour, so in the tests below this means that the face or overlay
  // leaves the pixel unpainted.
  bool white(int x, int y) const { return at(x, y) == Rgb{255, 255, 255}; }
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};

struct Pt {
  int x;
  int y;
};
// Right and bottom are exclusive, as the loops and comparisons below use them.
struct Rc {
  int left;
  int top;
  int right;
  int bottom;
};

// A hit region or drawing area in element coordinates, sampled at pixel centres.
struct Area {
  enum class Shape { kRect, kEllipse, kPolygon } shape = Shape::kRect;
  std::vector<Pt> points;  // rect and ellipse: (left, top), (right, bottom)

  static Area Rect(int l, int t, int r, int b) { return {Shape::kRect, {{l, t}, {r, b}}}; }
  static Area Ellipse(int l, int t, int r, int b) { return {Shape::kEllipse, {{l, t}, {r, b}}}; }
  static Area Polygon(std::vector<Pt> corners) { return {Shape::kPolygon, std::move(corners)}; }

  // Works on points, not pixels; callers add 0.5 to ask about a pixel's centre. Rectangles include
  // their left and top edges but not their right and bottom ones, so areas that share an edge do
  // not overlap.
  bool Contains(double x, double y) const {
    switch (shape) {
      case Shape::kRect:
        return x >= points[0].x && x < points[1].x && y >= points[0].y && y < points[1].y;
      case Shape::kEllipse: {
        const double cx = (points[0].x + points[1].x) / 2.0, cy = (points[0].y + points[1].y) / 2.0;
        const double rx = (points[1].x - points[0].x) / 2.0, ry = (points[1].y - points[0].y) / 2.0;
        // Scaling by the half axes turns the ellipse into the unit circle, so one comparison with
        // 1 decides. The box must have some width and height, or this divides by zero.
        const double u = (x - cx) / rx, v = (y - cy) / ry;
        return u * u + v * v <= 1;
      }
      case Shape::kPolygon: {
        bool inside = false;
        // The even-odd rule: each edge crossed to the right of the point flips the answer.
        // Starting j at the last corner adds the edge that closes the polygon.
        for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
          const Pt& a = points[i];
          const Pt& b = points[j];
          // The first half skips edges that do not span y, level ones included, so the division is
          // never by zero. For the triangle (19, 32), (127, 0), (234, 32) and the point (127.5,
          // 16.5), the sloping edges are met at x 71.3 and 182.2; one lies to the right, so the
          // point is inside.
          if ((a.y > y) != (b.y > y) &&
              x < static_cast<double>(b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) {
            inside = !inside;
          }
        }
        return inside;
      }
    }
    return false;
  }
  // Inside, and at least `margin` pixels from the edge along both axes.
  bool Deep(int x, int y, double margin) const {
    // Tests the centre and four points around it rather than a true distance. With margin 3, a
    // rectangle from x 8 to 35 keeps columns 11 to 31, which leaves outlines and softened edges
    // out of the measurements.
    const double cx = x + 0.5, cy = y + 0.5;
    return Contains(cx, cy) && Contains(cx - margin, cy) && Contains(cx + margin, cy) &&
           Contains(cx, cy - margin) && Contains(cx, cy + margin);
  }
  // Needs at least one point. For a rectangle or an ellipse the two stored corners give the box
  // directly; for a polygon it is the extent of its corners.
  Rc Bounds() const {
    Rc r{points[0].x, points[0].y, points[0].x, points[0].y};
    for (const Pt& p : points) {
      r.left = std::min(r.left, p.x), r.top = std::min(r.top, p.y);
      r.right = std::max(r.right, p.x), r.bottom = std::max(r.bottom, p.y);
    }
    return r;
  }
};

// Installs the artwork library in the session's home and loads it anew for each test, so the
// bitmaps come through the same resource calls that a program would use.
class ActorArtworkTest : public orv::testing::HeadlessSessionTest {
protected:
  void SetUp() override {
    HeadlessSessionTest::SetUp();
    home_.InstallModule("ACTORART.DLL");
    lib_ = LoadLibrary("ACTORART.DLL");
    // LoadLibrary reports failure in the Windows 3.x manner, as a value below 32, so a test for
    // null would not be enough.
    ASSERT_GE(lib_.value(), 32);
  }
  void TearDown() override {
    // The library goes before the base class takes down the session in which it was loaded.
    FreeLibrary(lib_);
    HeadlessSessionTest::TearDown();
  }

  // The bitmap with its table, or nothing when it is missing or not an 8-bit picture.
  std::optional<Picture> Load(int id) {
    CDib dib;
    if (!dib.LoadFromResource(static_cast<UINT>(id), lib_)) return std::nullopt;
    const BITMAPINFOHEADER& header = dib.GetInfo()->bmiHeader;
    // A compression of 0 means plain rows, and a positive height means they are stored bottom row
    // first; the copying below relies on both.
    if (header.biBitCount != 8 || header.biCompression != 0 || header.biHeight <= 0) {
      return std::nullopt;
    }
    Picture picture;
    picture.width = dib.GetWidth();
    picture.height = dib.GetHeight();
    for (DWORD i = 0; i < dib.GetNumColors(); ++i) {
      const RGBQUAD& q = dib.GetInfo()->bmiColors[i];
      picture.table.push_back({q.rgbRed, q.rgbGreen, q.rgbBlue});
    }
    // DIB rows are padded to a multiple of four bytes: a picture 125 wide takes 128 per row, one
    // 38 wide takes 40.
    const std::size_t stride = (static_cast<std::size_t>(picture.width) + 3) & ~std::size_t{3};
    for (int y = 0; y < picture.height; ++y) {
      // Turns the picture over: y 0 reads the last stored row, so pixels ends up top row first.
      const BYTE* row = dib.GetBits() + stride * static_cast<std::size_t>(picture.height - 1 - y);
      for (int x = 0; x < picture.width; ++x) {
        // An index past the colour table rejects the whole bitmap here, which is what allows at to
        // look colours up unchecked.
        if (row[x] >= picture.table.size()) return std::nullopt;
        picture.pixels.push_back(row[x]);
      }
    }
    return picture;
  }

  // For tests that cannot go on sensibly without the bitmap but return a value here: a fatal
  // assertion needs a function returning void, so this records the failure and hands back an empty
  // picture.
  Picture MustLoad(int id) {
    std::optional<Picture> picture = Load(id);
    EXPECT_TRUE(picture.has_value()) << "bitmap " << id;
    return picture.value_or(Picture{});
  }

  HINSTANCE lib_;
};

// The bitmaps the library needs, by element, with their sizes.
struct SizeCase {
  std::vector<int> ids;
  int width;
  int height;
};
// The first test compares these ids with the generator's catalogue in both directions, so a bitmap
// added or dropped there needs the same change here and in the expected count.
const std::vector<SizeCase> kSizes = {
    {{133, 134}, 125, 101},
    {{135, 136}, 184, 137},
    {{137, 138, 139, 140}, 248, 132},
    {{141, 142}, 38, 149},
    {{143, 144, 145, 146, 147, 148, 149, 150}, 120, 178},
    {{151, 152}, 74, 173},
    {{153, 154, 200, 201, 202, 203, 204}, 157, 190},
    {{205, 206}, 55, 55},
    {{156, 159, 160, 161}, 77, 96},
    {{162, 163, 164, 165, 373, 374}, 46, 42},
    {{384, 385}, 38, 35},
    {{166, 167, 168}, 77, 57},
    {{169, 170, 171, 172, 173}, 77, 145},
    {{181}, 43, 507},
    {{196, 197}, 54, 54},
    {{198, 199}, 63, 54},
    {{207, 208, 209, 210, 235, 236, 237, 238, 255, 257}, 62, 55},
    {{211, 212, 215, 218, 280, 281}, 277, 232},
    {{219, 220}, 247, 314},
    {{299, 300, 301, 302, 303, 304, 305, 306, 307, 308, 309, 310}, 49, 49},
    {{298}, 20, 43},
    {{344}, 28, 55},
    {{224, 225, 226, 227, 228, 229, 231, 232, 234}, 25, 25},
    {{233}, 25, 40},
    {{239, 240, 241, 242, 243, 244, 245, 246}, 120, 178},
    {{155, 157, 247, 249, 250, 251}, 277, 232},
    {{248, 252, 381, 382}, 28, 53},
    {{266, 267, 268, 269}, 248, 326},
    {{316}, 56, 178},
    {{317}, 56, 177},
    {{324, 325, 326, 327, 328}, 248, 132},
    {{345, 346, 347, 348, 349}, 277, 232},
    {{358}, 8, 14},
    {{360, 361, 362, 363, 364}, 248, 353},
    {{370, 371}, 74, 173},
    {{372}, 29, 10},
    {{375, 376, 377, 378, 379, 380}, 277, 232},
    {{383}, 24, 24},
};

TEST_F(ActorArtworkTest, EveryBitmapIsThereAtItsSizeIn8BitsOnThePaletteOfBitmap155) {
  const Picture source = MustLoad(155);
  ASSERT_EQ(source.table.size(), 256u);
  // A set, so an id entered twice in kSizes is counted once and the total below falls short.
  std::set<int> listed;
  for (const SizeCase& size : kSizes) {
    for (int id : size.ids) {
      SCOPED_TRACE("bitmap " + std::to_string(id));
      listed.insert(id);
      std::optional<Picture> picture = Load(id);
      // Fatal, because the optional is dereferenced next.
      ASSERT_TRUE(picture.has_value());
      EXPECT_EQ(picture->width, size.width);
      EXPECT_EQ(picture->height, size.height);
      // Compares the tables entry by entry, order included: the same colours in another order
      // would fail.
      EXPECT_EQ(picture->table, source.table);
    }
  }
  // The catalogue the generator draws from holds exactly these.
  std::set<int> catalogued;
  for (const Entry& entry : Catalogue()) catalogued.insert(entry.id);
  EXPECT_EQ(catalogued, listed);
  EXPECT_EQ(listed.size(), 146u);
  // The unused ids stay free.
  for (int id : {130, 230, 253, 254, 256, 293}) EXPECT_FALSE(Load(id).has_value()) << id;
}

TEST_F(ActorArtworkTest, ThePaletteHoldsTheTextAndFillColoursExactly) {
  const Picture source = MustLoad(155);
  for (Rgb wanted : {Rgb{255, 255, 255}, Rgb{192, 192, 192}, Rgb{224, 224, 224}, Rgb{128, 0, 0},
                     Rgb{0, 0, 128}, Rgb{0, 255, 255}, Rgb{0, 0, 0}}) {
    // Exactly one, so both a missing colour and a repeated entry fail.
    EXPECT_EQ(std::count(source.table.begin(), source.table.end(), wanted), 1)
        << wanted.r << "," << wanted.g << "," << wanted.b;
  }
}

// White is the transparent colour: faces have it round their outline and nowhere inside (every
// white pixel is reached from the border through white), overlays have it round their symbol,
// and pictures drawn cut to a rectangle have none.
TEST_F(ActorArtworkTest, WhiteShowsThePanelBehindOnlyWhereTheOutlineLeavesIt) {
  for (const Entry& entry : Catalogue()) {
    SCOPED_TRACE("bitmap " + std::to_string(entry.id));
    const Picture p = MustLoad(entry.id);
    const auto whites = std::count_if(p.pixels.begin(), p.pixels.end(), [&](BYTE i) {
      return p.table[i] == Rgb{255, 255, 255};
    });
    // Pictures of this kind are complete rectangles, and a single white pixel in one would let the
    // panel through.
    if (entry.kind == Kind::kSolid) {
      EXPECT_EQ(whites, 0);
      continue;
    }
    // Faces and overlays need some white and some paint. Overlays are done after this, as a symbol
    // may well enclose white; the search for enclosed white is for faces.
    EXPECT_GT(whites, 0);
    EXPECT_LT(static_cast<std::size_t>(whites), p.pixels.size());
    if (entry.kind != Kind::kFace) continue;
    std::vector<bool> reached(p.pixels.size(), false);
    std::vector<Pt> stack;
    // Marks a pixel when it is put on the stack, so none is put there twice. The position is
    // worked out before the range check and may be meaningless for a neighbour outside the
    // picture, but the check comes first in the condition and keeps it from being used.
    auto visit = [&](int x, int y) {
      const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(p.width) +
                             static_cast<std::size_t>(x);
      if (!p.Contains(x, y) || reached[at] || !p.white(x, y)) return;
      reached[at] = true;
      stack.push_back({x, y});
    };
    // The search starts from all the white on the four borders, not from one corner, since a face
    // may touch the border and split the white round it into separate pieces.
    for (int x = 0; x < p.width; ++x) visit(x, 0), visit(x, p.height - 1);
    for (int y = 0; y < p.height; ++y) visit(0, y), visit(p.width - 1, y);
    while (!stack.empty()) {
      const Pt q = stack.back();
      stack.pop_back();
      // Spreads to the four direct neighbours. White that touches the outer white at a corner
      // alone therefore counts as enclosed.
      visit(q.x + 1, q.y), visit(q.x - 1, q.y), visit(q.x, q.y + 1), visit(q.x, q.y - 1);
    }
    EXPECT_EQ(std::count(reached.begin(), reached.end(), true), whites) << "white inside the face";
  }
}

// A new face is drawn over a copy of what was on the screen, so the faces an element switches
// between must cover exactly the same pixels, or the old one shows through the new.
TEST_F(ActorArtworkTest, TheFacesOfOneElementShareOneSilhouette) {
  // Groups the faces by the element they belong to; overlays and solid pictures are left out, as
  // their outlines may differ.
  std::map<std::string, std::vector<const Entry*>> elements;
  for (const Entry& entry : Catalogue()) {
    if (entry.kind == Kind::kFace) elements[entry.element].push_back(&entry);
  }
  for (const auto& [element, entries] : elements) {
    // Comparing with the first face is enough: if all of them match it, they match one another.
    const Picture first = MustLoad(entries.front()->id);
    for (const Entry* entry : entries) {
      SCOPED_TRACE(element + ": bitmap " + std::to_string(entry->id));
      const Picture p = MustLoad(entry->id);
      ASSERT_EQ(p.width, first.width);
      ASSERT_EQ(p.height, first.height);
      int differing = 0;
      for (int y = 0; y < p.height; ++y) {
        // Compares whether a pixel is painted, not its colour, and adds 1 for each disagreement.
        for (int x = 0; x < p.width; ++x) differing += p.white(x, y) != first.white(x, y);
      }
      EXPECT_EQ(differing, 0);
    }
  }
}

// Where the elements draw their texts, bars, knobs and pictures over a face, the face must be
// opaque, or what was drawn there before is never painted over.
struct OpaqueCase {
  // The area is in the face's own coordinates, and the test covers its bounding box, so these are
  // all rectangles.
  const char* what;
  std::vector<int> ids;
  Area area;
};
// The faces of the 277 by 232 tuning elements, shared by the rows for their list and its
// indicator.
const std::vector<int> kTuneFaces = {155, 157, 247, 249, 250, 251, 345, 346, 347,
                                     348, 349, 375, 376, 377, 378, 379, 380};
// Two sets of eight faces of 120 by 178, which share the level bar and the symbol under it; the
// balance display concerns the second set alone.
const std::vector<int> kLevelFaces = {143, 144, 145, 146, 147, 148, 149, 150,
                                      239, 240, 241, 242, 243, 244, 245, 246};
const std::vector<OpaqueCase> kOpaque = {
    {"small frame texts", {133, 134}, Area::Rect(15, 10, 125, 91)},
    {"large frame texts", {135, 136}, Area::Rect(15, 10, 166, 127)},
    {"panel text", {137, 138, 139, 140}, Area::Rect(18, 39, 225, 92)},
    {"closed list rows", {137, 138, 139, 140}, Area::Rect(14, 40, 242, 90)},
    {"closed 241 list rows", {324, 325, 326, 327, 328}, Area::Rect(44, 40, 242, 90)},
    {"open list rows", {266, 267, 268, 269}, Area::Rect(14, 44, 242, 286)},
    {"open 241 list rows", {360, 361, 362, 363, 364}, Area::Rect(44, 39, 242, 317)},
    {"level bar", kLevelFaces, Area::Rect(46, 33, 81, 163)},
    {"mode symbol", kLevelFaces, Area::Rect(50, 123, 81, 163)},
    {"balance display", {239, 240, 241, 242, 243, 244, 245, 246}, Area::Rect(36, 0, 91, 177)},
    // SETLEVEL(0xFFFF) puts the slider at 129 over its 126-pixel bar: the fill reaches 3 higher.
    {"slider bar", {151, 152}, Area::Rect(23, 26, 59, 155)},
    {"fader knob travel", {370, 371}, Area::Rect(28, 14, 57, 157)},
    {"flash picture", {153, 154, 200, 201, 202, 203, 204}, Area::Rect(53, 68, 108, 123)},
    {"selector icon 1",
     {166, 167, 168, 156, 159, 160, 161, 169, 170, 171, 172, 173},
     Area::Rect(22, 6, 68, 48)},
    {"selector icon 2", {156, 159, 160, 161, 169, 170, 171, 172, 173}, Area::Rect(22, 51, 68, 93)},
    {"selector icon 3", {169, 170, 171, 172, 173}, Area::Rect(22, 96, 68, 138)},
    {"tune list rows", kTuneFaces, Area::Rect(6, 37, 277, 192)},
    {"tune list indicator", kTuneFaces, Area::Rect(249, 89, 277, 143)},
    {"phone list rows", {211, 212, 215, 218, 280, 281}, Area::Rect(43, 40, 242, 186)},
    {"phone pad number", {219, 220}, Area::Rect(45, 11, 236, 49)},
};

TEST_F(ActorArtworkTest, TextsBarsAndPicturesAreDrawnOnOpaquePixels) {
  for (const OpaqueCase& c : kOpaque) {
    for (int id : c.ids) {
      SCOPED_TRACE(std::string(c.what) + ": bitmap " + std::to_string(id));
      const Picture p = MustLoad(id);
      const Rc r = c.area.Bounds();
      int whites = 0;
      // Cut to the bitmap, so an area that reaches past its edge is tested where there are pixels
      // and at is never asked for others.
      for (int y = std::max(r.top, 0); y < std::min(r.bottom, p.height); ++y) {
        for (int x = std::max(r.left, 0); x < std::min(r.right, p.width); ++x) {
          whites += p.white(x, y);
        }
      }
      EXPECT_EQ(whites, 0);
    }
  }
}

// Overlay bitmaps land on the faces where the elements draw them: every pixel an overlay paints
// must fall on a pixel its face paints.
struct PlacementCase {
  std::vector<int> overlays;
  std::vector<int> faces;
  std::vector<Pt> places;  // the overlay's top left corner, one per overlay or one for all
};
// The number of places decides how a row is read: equal to the number of overlays, they are paired
// in order; otherwise all overlays go to all places. In the row of fourteen, 302 goes to (50, 66)
// and 344 to (8, 128), so the two lists must keep the same order.
const std::vector<PlacementCase> kPlacements = {
    {{205, 206}, {153, 154, 200, 201, 202, 203, 204}, {{53, 68}}},
    {{248, 252}, {155, 157, 247, 249, 250, 251}, {{249, 90}}},
    {{381, 382}, {375, 376, 377, 378, 379, 380}, {{249, 90}}},
    {{383}, {375, 376, 377, 378, 379, 380}, {{46, 41}, {46, 72}, {46, 103}, {46, 134}, {46, 165}}},
    {{302, 303, 304, 305, 306, 307, 308, 309, 310, 300, 301, 299, 298, 344},
     {219, 220},
     {{50, 66},
      {118, 66},
      {186, 66},
      {50, 131},
      {118, 131},
      {186, 131},
      {50, 193},
      {118, 193},
      {186, 193},
      {50, 254},
      {118, 254},
      {186, 254},
      {20, 8},
      {8, 128}}},
    {{372}, {370, 371}, {{28, 14}, {28, 80}, {28, 142}}},
    {{224, 225, 226, 227, 228, 229, 231, 232, 234}, kLevelFaces, {{50, 138}}},
    {{233}, kLevelFaces, {{50, 123}}},
    {{162, 163, 164, 165, 373, 374, 384, 385},
     {166, 167, 168, 156, 159, 160, 161, 169, 170, 171, 172, 173},
     {{22, 6}}},
    {{162, 163, 164, 165, 373, 374, 384, 385}, {169, 170, 171, 172, 173}, {{22, 51}, {22, 96}}},
};

TEST_F(ActorArtworkTest, OverlaysLandOnOpaqueFacePixels) {
  for (const PlacementCase& c : kPlacements) {
    for (std::size_t i = 0; i < c.overlays.size(); ++i) {
      const Picture overlay = MustLoad(c.overlays[i]);
      // One place per overlay, or every place for each.
      std::vector<Pt> places = c.places;
      // Two overlays with one place are both tried there, and the last row tries eight overlays at
      // two places each. A row with as many places as overlays cannot ask for every combination;
      // it has to be split.
      if (places.size() == c.overlays.size()) places = {c.places[i]};
      for (int face_id : c.faces) {
        const Picture face = MustLoad(face_id);
        for (const Pt& at : places) {
          SCOPED_TRACE("bitmap " + std::to_string(c.overlays[i]) + " at (" + std::to_string(at.x) +
                       ", " + std::to_string(at.y) + ") on " + std::to_string(face_id));
          int stray = 0;
          for (int y = 0; y < overlay.height; ++y) {
            for (int x = 0; x < overlay.width; ++x) {
              // Unpainted overlay pixels leave the face as it was, so it does not matter what lies
              // under them.
              if (overlay.white(x, y)) continue;
              // Contains comes first, so a pixel that hangs over the face's edge counts as stray
              // without being looked up.
              stray += !face.Contains(at.x + x, at.y + y) || face.white(at.x + x, at.y + y);
            }
          }
          EXPECT_EQ(stray, 0);
        }
      }
    }
  }
}

// The hit regions are what the faces show: a region is opaque well inside its edges, and the
// face that lights a part differs from the plain highlighted face inside that part's region,
// brighter there, and nowhere far from it.
struct RegionCase {
  // The face with one part lit, the face it is compared with, and the part's hit region in face
  // coordinates. The two bitmaps must be of one size, since they are read at the same positions.
  int lit;
  int plain;
  Area region;
};
// Triangles stand for arrow keys, rectangles for the side keys and selector icons, and the one
// ellipse for the round key in the middle of its face.
const std::vector<RegionCase> kRegions = {
    {140, 137, Area::Polygon({{19, 32}, {127, 0}, {234, 32}})},
    {138, 137, Area::Polygon({{19, 99}, {234, 99}, {127, 131}})},
    {327, 325, Area::Polygon({{44, 32}, {142, 0}, {240, 32}})},
    {328, 325, Area::Polygon({{44, 99}, {240, 99}, {142, 131}})},
    {326, 325, Area::Rect(8, 39, 35, 93)},
    {268, 267, Area::Polygon({{19, 32}, {127, 0}, {234, 32}})},
    {269, 267, Area::Polygon({{19, 293}, {234, 293}, {127, 325}})},
    {362, 360, Area::Polygon({{44, 32}, {142, 0}, {240, 32}})},
    {363, 360, Area::Polygon({{44, 319}, {240, 319}, {142, 352}})},
    {364, 360, Area::Rect(8, 149, 35, 203)},
    {200, 153, Area::Polygon({{80, 4}, {116, 49}, {44, 49}})},
    {201, 153, Area::Polygon({{39, 55}, {39, 134}, {9, 94}})},
    {202, 153, Area::Polygon({{116, 140}, {80, 185}, {44, 140}})},
    {203, 153, Area::Polygon({{121, 55}, {151, 94}, {121, 134}})},
    {204, 153, Area::Ellipse(58, 72, 103, 117)},
    {144, 143, Area::Rect(8, 8, 35, 61)},
    {145, 143, Area::Rect(8, 62, 35, 114)},
    {146, 143, Area::Rect(8, 115, 35, 168)},
    {147, 143, Area::Rect(92, 8, 119, 61)},
    {148, 143, Area::Rect(92, 62, 119, 114)},
    {149, 143, Area::Rect(92, 115, 119, 168)},
    {240, 239, Area::Rect(8, 8, 35, 61)},
    {245, 239, Area::Rect(92, 115, 119, 168)},
    {155, 247, Area::Polygon({{45, 33}, {142, 0}, {240, 33}})},
    {157, 247, Area::Polygon({{45, 198}, {240, 198}, {142, 231}})},
    {249, 247, Area::Rect(10, 89, 35, 143)},
    {251, 247, Area::Rect(249, 89, 276, 143)},
    {347, 345, Area::Polygon({{45, 33}, {142, 0}, {240, 33}})},
    {349, 345, Area::Rect(10, 89, 35, 143)},
    {377, 375, Area::Polygon({{45, 33}, {142, 0}, {240, 33}})},
    {378, 375, Area::Polygon({{45, 198}, {240, 198}, {142, 231}})},
    {379, 375, Area::Rect(10, 89, 35, 143)},
    {380, 375, Area::Rect(249, 89, 276, 143)},
    {218, 211, Area::Polygon({{45, 33}, {142, 0}, {240, 33}})},
    {212, 211, Area::Polygon({{45, 198}, {240, 198}, {142, 231}})},
    {280, 211, Area::Rect(10, 89, 35, 143)},
    {281, 211, Area::Rect(249, 89, 276, 143)},
    {167, 166, Area::Rect(21, 4, 67, 46)},
    {159, 156, Area::Rect(21, 4, 67, 46)},
    {160, 156, Area::Rect(21, 48, 67, 95)},
    {170, 169, Area::Rect(21, 4, 67, 46)},
    {171, 169, Area::Rect(21, 48, 67, 95)},
    {172, 169, Area::Rect(21, 97, 67, 139)},
};

// Averages the painted pixels; white is skipped because the panel shows there and its brightness
// is not the face's. With inside set, pixels at least 3 from the region's edge count, otherwise
// the remaining ones. No pixels give 0 and not a division by zero.
double MeanLuminance(const Picture& p, const Area& area, bool inside) {
  double sum = 0;
  int count = 0;
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      if (p.white(x, y) || area.Deep(x, y, 3) != inside) continue;
      sum += Luminance(p.at(x, y));
      ++count;
    }
  }
  return count > 0 ? sum / count : 0;
}

// How far apart two pictures' colours are on average inside a region.
double MeanDistance(const Picture& a, const Picture& b, const Area& area) {
  // The straight-line distance between two colours, from 0 for equal ones to about 442 between
  // black and white. The second picture is read at the first one's positions, so it must be at
  // least as large.
  double sum = 0;
  int count = 0;
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      if (!area.Deep(x, y, 3)) continue;
      const Rgb p = a.at(x, y), q = b.at(x, y);
      sum += std::sqrt(static_cast<double>((p.r - q.r) * (p.r - q.r) + (p.g - q.g) * (p.g - q.g) +
                                           (p.b - q.b) * (p.b - q.b)));
      ++count;
    }
  }
  return count > 0 ? sum / count : 0;
}

TEST_F(ActorArtworkTest, LitPartsLightUpTheirHitRegionsAndNothingElse) {
  for (const RegionCase& c : kRegions) {
    SCOPED_TRACE("bitmap " + std::to_string(c.lit) + " against " + std::to_string(c.plain));
    const Picture lit = MustLoad(c.lit);
    const Picture plain = MustLoad(c.plain);
    Rc near = c.region.Bounds();
    // Four pixels round the region's box are left free for the edge of the lit part. A region from
    // x 8 to 35 allows changes in columns 4 to 38; a pixel at 39 counts as far.
    near = {near.left - 4, near.top - 4, near.right + 4, near.bottom + 4};
    int opaque = 0, deep = 0, changed_far = 0;
    for (int y = 0; y < lit.height; ++y) {
      for (int x = 0; x < lit.width; ++x) {
        if (c.region.Deep(x, y, 3)) {
          ++deep;
          // Both faces must be painted here, since either of them may be on the screen when the
          // region is hit.
          opaque += !lit.white(x, y) && !plain.white(x, y);
        }
        const bool far = x < near.left || x >= near.right || y < near.top || y >= near.bottom;
        // Outside the widened box the two faces must agree in every pixel. Between that box and
        // the deep part of the region, differences are neither required nor forbidden.
        if (far) changed_far += lit.at(x, y) != plain.at(x, y);
      }
    }
    EXPECT_EQ(opaque, deep);
    EXPECT_EQ(changed_far, 0);
    // The distance asks for a clear change of colour, and the next check for its direction: a part
    // that changed strongly but became darker would pass the first and fail the second.
    EXPECT_GT(MeanDistance(lit, plain, c.region), 60);
    EXPECT_GT(MeanLuminance(lit, c.region, true), MeanLuminance(plain, c.region, true));
  }
}

// The round hit regions of the buttons and the controllers lie on their keys.
TEST_F(ActorArtworkTest, RoundKeysFillTheirHitRegions) {
  // Bitmaps 219 and 220 appear three times because one face carries several keys, each with a
  // region of its own.
  const std::vector<std::pair<std::vector<int>, Area>> cases = {
      {{207, 208, 209, 210, 235, 236, 237, 238, 255, 257}, Area::Ellipse(16, 5, 61, 51)},
      {{196, 197}, Area::Ellipse(5, 5, 49, 49)},
      {{219, 220}, Area::Ellipse(118, 131, 166, 179)},
      {{219, 220}, Area::Rect(8, 128, 36, 183)},
      {{219, 220}, Area::Rect(20, 8, 39, 47)},
  };
  for (const auto& [ids, region] : cases) {
    for (int id : ids) {
      SCOPED_TRACE("bitmap " + std::to_string(id));
      const Picture p = MustLoad(id);
      int holes = 0;
      for (int y = 0; y < p.height; ++y) {
        // A margin of 2 here, against 3 for the lit parts, so the key has to fill its region
        // closer to the edge.
        for (int x = 0; x < p.width; ++x) holes += region.Deep(x, y, 2) && p.white(x, y);
      }
      EXPECT_EQ(holes, 0);
    }
  }
}

TEST_F(ActorArtworkTest, HighlightFacesAreBrighterThanTheNormalOnes) {
  // The brighter bitmap comes first in each pair, whichever id is lower: 267 before 266, for
  // example.
  const std::vector<std::pair<int, int>> pairs = {
      {133, 134}, {135, 136}, {137, 139}, {141, 142}, {143, 150}, {151, 152}, {153, 154},
      {156, 161}, {166, 168}, {169, 173}, {196, 197}, {198, 199}, {207, 208}, {209, 210},
      {235, 236}, {237, 238}, {255, 257}, {211, 215}, {219, 220}, {239, 246}, {247, 250},
      {267, 266}, {317, 316}, {325, 324}, {345, 346}, {360, 361}, {371, 370}, {375, 376},
      {205, 206}, {248, 252}, {382, 381}};
  // Larger than any of the bitmaps, and starting at -10 so that even border pixels are more than
  // the margin of 3 inside. The mean thus covers every painted pixel.
  const Area everything = Area::Rect(-10, -10, 1000, 1000);
  for (const auto& [bright, dull] : pairs) {
    SCOPED_TRACE("bitmap " + std::to_string(bright) + " against " + std::to_string(dull));
    // The factor asks for a tenth more brightness, so that a difference too small to notice does
    // not pass.
    EXPECT_GT(MeanLuminance(MustLoad(bright), everything, true),
              MeanLuminance(MustLoad(dull), everything, true) * 1.1);
  }
}

// The texts the elements draw read well on the faces: the list and panel texts in grey 192 and
// white, the framed display's in navy.
struct ContrastCase {
  // The text colours are tried one at a time, and each has to be legible on the area by itself.
  const char* what;
  std::vector<int> ids;
  Area area;
  std::vector<Rgb> texts;
};
// Both greys are light, so the faces under them have to be dark; the navy of the two frames needs
// the opposite.
const std::vector<Rgb> kListTexts = {{192, 192, 192}, {255, 255, 255}};
const std::vector<ContrastCase> kContrast = {
    {"panel", {137, 139}, Area::Rect(18, 39, 225, 92), kListTexts},
    {"open list", {266, 267}, Area::Rect(14, 44, 242, 286), kListTexts},
    {"open 241 list", {360, 361}, Area::Rect(44, 39, 242, 317), kListTexts},
    {"tune list", {247, 250, 345, 346, 375, 376}, Area::Rect(43, 37, 242, 192), kListTexts},
    {"phone list", {211, 215}, Area::Rect(43, 40, 242, 186), kListTexts},
    {"phone pad", {219, 220}, Area::Rect(45, 11, 236, 49), kListTexts},
    {"small frame", {133, 134}, Area::Rect(15, 14, 113, 91), {{0, 0, 128}}},
    {"large frame", {135, 136}, Area::Rect(15, 14, 166, 127), {{0, 0, 128}}},
};

TEST_F(ActorArtworkTest, TextsStandOutFromTheFacesUnderThem) {
  for (const ContrastCase& c : kContrast) {
    for (int id : c.ids) {
      const Picture p = MustLoad(id);
      for (const Rgb& text : c.texts) {
        SCOPED_TRACE(std::string(c.what) + ": bitmap " + std::to_string(id));
        int legible = 0, all = 0;
        for (int y = 0; y < p.height; ++y) {
          for (int x = 0; x < p.width; ++x) {
            // Asks at the pixel's centre, so an area from 18 to 225 covers columns 18 to 224.
            if (!c.area.Contains(x + 0.5, y + 0.5)) continue;
            ++all;
            // White pixels count as well: white text on them has no contrast and lowers the share.
            legible += Contrast(text, p.at(x, y)) >= 4.5;
          }
        }
        // One pixel in twenty may fall short, which leaves room for lines and edges in the
        // artwork. The panel area has 207 * 53 = 10971 pixels, and whole-number division asks for
        // 10422 of them.
        EXPECT_GE(legible, all * 95 / 100);
      }
    }
  }
}

TEST_F(ActorArtworkTest, TheDragCursorIsAMonochromeCursorWithItsHotSpotOnTheArrow) {
  // The cursor has the id 293, which the first test requires to be free among the bitmaps;
  // resources of different types are looked up separately.
  HCURSOR cursor = LoadCursor(lib_, MAKEINTRESOURCE(293));
  ASSERT_TRUE(cursor);
  // Looks up the session's own object behind the handle, as the hot spot, mask and pixels are to
  // be read directly.
  orv::user::Icon* object = orv::user::FindIcon(cursor);
  ASSERT_NE(object, nullptr);
  EXPECT_TRUE(object->cursor);
  // The cursor has to come out at the system's cursor size.
  EXPECT_EQ(object->image.width(), GetSystemMetrics(SM_CXCURSOR));
  EXPECT_EQ(object->image.height(), GetSystemMetrics(SM_CYCURSOR));
  const orv::art::actor::CursorEntry& entry = orv::art::actor::DragCursor();
  // Compared with the generator's own entry rather than with fixed numbers, so moving the hot spot
  // in the artwork needs no change here.
  EXPECT_EQ(object->hot_spot, (orv::gfx::Point{entry.hot_x, entry.hot_y}));
  // The hot spot is on the arrow, not on the screen showing through.
  EXPECT_EQ(object->mask.at(entry.hot_x, entry.hot_y), 0u);
  // Checks the whole image, including the pixels that the mask leaves transparent, so a stray
  // colour there fails too.
  for (orv::gfx::Pixel pixel : object->image.pixels()) {
    EXPECT_TRUE(pixel == orv::gfx::Rgb(0, 0, 0) || pixel == orv::gfx::Rgb(255, 255, 255));
  }
  // The id 155 exists as a bitmap but not as a cursor, so the lookup has to go by type as well as
  // by number.
  EXPECT_FALSE(LoadCursor(lib_, MAKEINTRESOURCE(155)));
}

}  // namespace
