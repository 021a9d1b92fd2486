/*
 * Checks that a surface clips fills, copies and resizes to its edges and leaves the remaining
 * pixels as they were. The copy tests build surfaces whose pixels are numbered by position, work
 * out the wanted result with a plain pixel loop, and then compare whole pixel buffers. One table
 * of copy cases serves both copying between two surfaces and copying within one, so a row added
 * there runs through both.
 */
#include "platform/gdi/engine/surface.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace orv::gfx {
namespace {

// Every pixel different, so a copy from the wrong place shows.
Surface Numbered(int width, int height, Pixel base) {
  // The value is y * 256 + x on top of the base, so pixels stay distinct while width is at most
  // 256. Different bases for source and destination, 0x100000 and 0x200000, show which surface a
  // pixel came from.
  Surface surface(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) surface.set(x, y, base + static_cast<Pixel>(y * 256 + x));
  }
  return surface;
}

// What CopyFrom must produce, pixel by pixel, from snapshots taken before the copy.
Surface ExpectedCopy(const Surface& dest, const Surface& source, const Rect& from, int x, int y) {
  Surface expected = dest;
  for (int dy = 0; dy < dest.height(); ++dy) {
    for (int dx = 0; dx < dest.width(); ++dx) {
      // Runs the copy backwards, from destination pixel to source pixel: with from (1, 1, 5, 4)
      // copied to (3, 2), pixel (3, 2) reads 1 + 3 - 3 = 1 and 1 + 2 - 2 = 1. A pixel whose source
      // falls outside from or outside the source keeps its old value.
      const int sx = from.left + dx - x;
      const int sy = from.top + dy - y;
      if (from.Contains(sx, sy) && source.bounds().Contains(sx, sy)) {
        expected.set(dx, dy, source.at(sx, sy));
      }
    }
  }
  return expected;
}

TEST(SurfaceTest, ConstructionAndFormat) {
  const Surface mono(5, 3, Format::Mono, 1);
  EXPECT_EQ(mono.format(), Format::Mono);
  EXPECT_EQ(mono.bounds(), (Rect{0, 0, 5, 3}));
  // A Mono surface still stores one Pixel value per pixel, so 5 x 3 gives 15.
  EXPECT_EQ(mono.pixels().size(), 15u);
  EXPECT_EQ(mono.at(4, 2), 1u);

  for (auto [w, h] : {std::pair{0, 4}, {4, 0}, {-3, 5}, {5, -3}}) {
    const Surface none(w, h);
    EXPECT_TRUE(none.empty());
    EXPECT_TRUE(none.pixels().empty());
    EXPECT_TRUE(none.bounds().empty());
  }
}

TEST(SurfaceTest, FillIsClipped) {
  struct Case {
    Rect rect;
    int filled;  // pixels set, of the 8x6 surface
  };
  // The counts come from clipping by hand: (6, 4, 20, 20) leaves columns 6 to 7 and rows 4 to 5,
  // so 4 pixels. An inverted rectangle such as (4, 4, 2, 2) must fill nothing.
  const Case cases[] = {
      {{2, 1, 5, 4}, 9},  {{-3, -3, 2, 2}, 4}, {{6, 4, 20, 20}, 4}, {{-5, -5, 50, 50}, 48},
      {{8, 0, 10, 6}, 0}, {{3, 3, 3, 5}, 0},   {{4, 4, 2, 2}, 0},   {{0, -10, 1, 0}, 0},
  };
  for (const Case& c : cases) {
    Surface surface(8, 6, Format::Rgb32, 7);
    surface.Fill(c.rect, 0x123456);
    int filled = 0;
    for (int y = 0; y < 6; ++y) {
      for (int x = 0; x < 8; ++x) {
        const bool inside = c.rect.Contains(x, y);
        EXPECT_EQ(surface.at(x, y), inside ? 0x123456u : 7u) << x << "," << y;
        filled += inside;
      }
    }
    EXPECT_EQ(filled, c.filled);
  }
}

struct CopyCase {
  Rect from;
  int x;
  int y;
};

// Source rectangles partly outside the source, destinations partly outside the destination,
// nothing left after clipping, and copies that overlap themselves in every direction.
const CopyCase kCopyCases[] = {
    {{0, 0, 4, 4}, 0, 0},    {{1, 1, 5, 4}, 3, 2},   {{-2, -1, 3, 3}, 0, 0}, {{4, 3, 12, 12}, 1, 1},
    {{0, 0, 10, 8}, -3, -2}, {{0, 0, 10, 8}, 6, 5},  {{2, 2, 6, 6}, -10, 0}, {{2, 2, 6, 6}, 0, 20},
    {{12, 0, 14, 2}, 0, 0},  {{3, 3, 3, 6}, 0, 0},   {{1, 1, 7, 6}, 2, 1},   {{1, 1, 7, 6}, 0, 1},
    {{1, 1, 7, 6}, 1, 3},    {{1, 1, 7, 6}, 1, 0},   {{1, 1, 7, 6}, 3, 2},   {{1, 1, 7, 6}, 0, 0},
    {{2, 2, 8, 7}, 1, 1},    {{0, 0, 10, 8}, 1, -1},
};

TEST(SurfaceTest, CopyFromAnotherSurfaceIsClippedToBoth) {
  const Surface source = Numbered(10, 8, 0x100000);
  for (const CopyCase& c : kCopyCases) {
    Surface dest = Numbered(9, 7, 0x200000);
    const Surface expected = ExpectedCopy(dest, source, c.from, c.x, c.y);
    dest.CopyFrom(source, c.from, c.x, c.y);
    EXPECT_EQ(dest.pixels(), expected.pixels())
        << c.from.left << "," << c.from.top << "," << c.from.right << "," << c.from.bottom << " to "
        << c.x << "," << c.y;
  }
}

TEST(SurfaceTest, CopyWithinOneSurfaceActsAsIfThroughACopy) {
  for (const CopyCase& c : kCopyCases) {
    Surface surface = Numbered(10, 8, 0x300000);
    // Must be taken before the copy, since CopyFrom overwrites pixels of the surface it reads.
    // Moving (1, 1, 7, 6) to (2, 1) shifts rows right by one, where a plain left-to-right loop
    // would reread pixels it had just written.
    const Surface expected = ExpectedCopy(surface, surface, c.from, c.x, c.y);
    surface.CopyFrom(surface, c.from, c.x, c.y);
    EXPECT_EQ(surface.pixels(), expected.pixels())
        << c.from.left << "," << c.from.top << "," << c.from.right << "," << c.from.bottom << " to "
        << c.x << "," << c.y;
  }
}

TEST(SurfaceTest, ResizeKeepsWhatFits) {
  struct Case {
    int width;
    int height;
  };
  const Case cases[] = {{6, 4}, {9, 3}, {3, 7}, {10, 10}, {1, 1}, {0, 5}};
  for (const Case& c : cases) {
    const Surface original = Numbered(6, 4, 0x400000);
    Surface surface = original;
    surface.Resize(c.width, c.height, 0xABCDEF);
    ASSERT_EQ(surface.width(), c.height > 0 ? c.width : 0);
    for (int y = 0; y < surface.height(); ++y) {
      for (int x = 0; x < surface.width(); ++x) {
        const Pixel want = original.bounds().Contains(x, y) ? original.at(x, y) : 0xABCDEF;
        EXPECT_EQ(surface.at(x, y), want) << c.width << "x" << c.height << " at " << x << "," << y;
      }
    }
  }

  Surface mono(2, 2, Format::Mono, 1);
  // Without a fill argument, the new pixels must be 0.
  mono.Resize(3, 3);
  EXPECT_EQ(mono.format(), Format::Mono);
  EXPECT_EQ(mono.at(1, 1), 1u);
  EXPECT_EQ(mono.at(2, 2), 0u);

  Surface grown;
  grown.Resize(2, 3, 5);
  EXPECT_EQ(grown.pixels(), std::vector<Pixel>(6, 5));
}

}  // namespace
}  // namespace orv::gfx
