/*
 * Reads glyph shapes as native outline data and checks both the byte layout and the refusals. The
 * fixture selects an Arial font into a DC over a small surface, and skips the tests where no fonts
 * are installed. Callers ask twice: a call without a buffer answers the size needed, then a second
 * call fills a buffer of that size. The first test walks the result record by record; the second
 * tries short, oversized and blank requests and bad arguments.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/gdi/dc.h"
#include "platform/gdi/engine/font_catalog.h"
#include "platform/gdi/gdi.h"
#include "platform/testing/session_fixture.h"

namespace {

// Each pair is a fixed-point number with its fraction first, so {0, 1} is 1.0.
constexpr MAT2 kIdentity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};

class GlyphOutlineTest : public orv::testing::SessionTest {
protected:
  void SetUp() override {
    SessionTest::SetUp();
    // The skip leaves SetUp before the DC and font are made, and TearDown still runs afterwards.
    if (!orv::gfx::FontCatalog::Default().HasFonts()) GTEST_SKIP() << "no fonts installed";
    surface_ = orv::gfx::Surface(40, 40, orv::gfx::Format::Rgb32, 0);
    dc_ = orv::gdi::CreateSurfaceDC(&surface_, {0, 0}, orv::gfx::Region(orv::gfx::Rect{0, 0, 40, 40}), nullptr, false);
    // A negative height asks for 32 pixels of character height rather than cell height.
    font_ = CreateFont(-32, 0, 0, 0, 400, 0, 0, 0, 0, 1, 2, 1, 26, "Arial");
    SelectObject(dc_, font_);
  }
  void TearDown() override {
    // Deleting the DC first means the font is no longer selected when it is deleted, and the DC is
    // gone before the surface it draws on.
    if (dc_) orv::gdi::DeleteSurfaceDC(dc_);
    if (font_ != nullptr) DeleteObject(font_);
    SessionTest::TearDown();
  }

  orv::gfx::Surface surface_;
  HDC dc_;
  HFONT font_;
};

// Walks the native records: every polygon's size covers its curves exactly, and the points stay
// inside the glyph's box.
TEST_F(GlyphOutlineTest, NativeOutlineIsAChainOfPolygonsWithinTheBlackBox) {
  GLYPHMETRICS metrics{};
  const DWORD needed = GetGlyphOutline(dc_, 'O', GGO_NATIVE, &metrics, 0, nullptr, &kIdentity);
  ASSERT_NE(needed, GDI_ERROR);
  ASSERT_GT(needed, sizeof(TTPOLYGONHEADER));
  std::vector<std::uint8_t> buffer(needed);
  ASSERT_EQ(GetGlyphOutline(dc_, 'O', GGO_NATIVE, &metrics, needed, buffer.data(), &kIdentity), needed);
  EXPECT_GT(metrics.gmBlackBoxX, 10u);
  EXPECT_GT(metrics.gmBlackBoxY, 10u);
  EXPECT_GT(metrics.gmCellIncX, 10);

  int polygons = 0;
  std::size_t at = 0;
  while (at < buffer.size()) {
    TTPOLYGONHEADER header;
    // Records are copied out because a byte buffer promises no alignment for them.
    std::memcpy(&header, buffer.data() + at, sizeof header);
    ASSERT_EQ(header.dwType, TT_POLYGON_TYPE);
    // This must hold before cb is used as a bound, or the inner loop could read past the buffer.
    ASSERT_LE(header.cb, buffer.size() - at);
    // cb counts the polygon header as well as its curves, so the curves run from here to at + cb.
    std::size_t curve = at + sizeof header;
    while (curve < at + header.cb) {
      WORD type, count;
      std::memcpy(&type, buffer.data() + curve, 2);
      std::memcpy(&count, buffer.data() + curve + 2, 2);
      EXPECT_TRUE(type == TT_PRIM_LINE || type == TT_PRIM_QSPLINE) << type;
      ASSERT_GT(count, 0);
      for (WORD p = 0; p < count; ++p) {
        POINTFX point;
        std::memcpy(&point, buffer.data() + curve + 4 + p * sizeof point, sizeof point);
        // Only whole parts are compared, with one pixel of slack on the left. Y grows upwards, so
        // the origin's y is the top limit; the bottom is not checked.
        EXPECT_GE(point.x.value, metrics.gmptGlyphOriginX - 1);
        EXPECT_LE(point.x.value, metrics.gmptGlyphOriginX + static_cast<int>(metrics.gmBlackBoxX));
        EXPECT_LE(point.y.value, metrics.gmptGlyphOriginY);
      }
      // A curve is two 2-byte fields followed by its points of 8 bytes each: three points make 4 +
      // 24 = 28 bytes.
      curve += 4 + count * sizeof(POINTFX);
    }
    // A curve that overran the polygon would end the loop too, but not at this exact offset.
    EXPECT_EQ(curve, at + header.cb);
    at += header.cb;
    ++polygons;
  }
  EXPECT_EQ(polygons, 2);  // the outer and the inner ring of an O
}

TEST_F(GlyphOutlineTest, SizesBlanksAndRefusals) {
  GLYPHMETRICS metrics{};
  const DWORD needed = GetGlyphOutline(dc_, 'W', GGO_NATIVE, &metrics, 0, nullptr, &kIdentity);
  ASSERT_NE(needed, GDI_ERROR);
  // The eight extra bytes and the 0xEE filling reveal any write outside the outline, or any write
  // by a refused call.
  std::vector<std::uint8_t> buffer(needed + 8, 0xEE);
  // One byte short writes nothing.
  EXPECT_EQ(GetGlyphOutline(dc_, 'W', GGO_NATIVE, &metrics, needed - 1, buffer.data(), &kIdentity), GDI_ERROR);
  EXPECT_EQ(buffer[0], 0xEE);
  EXPECT_EQ(GetGlyphOutline(dc_, 'W', GGO_NATIVE, &metrics, needed + 8, buffer.data(), &kIdentity), needed);
  EXPECT_EQ(buffer[needed], 0xEE);
  // A space has no outline, so 0 is a valid answer distinct from GDI_ERROR, and its advance width
  // is still reported.
  EXPECT_EQ(GetGlyphOutline(dc_, ' ', GGO_NATIVE, &metrics, needed, buffer.data(), &kIdentity), 0u);
  EXPECT_GT(metrics.gmCellIncX, 0);
  const MAT2 doubled{{0, 2}, {0, 0}, {0, 0}, {0, 2}};
  // Without a buffer these calls would answer a size, so the error comes from the one argument
  // changed in each: matrix, format or DC.
  EXPECT_EQ(GetGlyphOutline(dc_, 'W', GGO_NATIVE, &metrics, 0, nullptr, &doubled), GDI_ERROR);
  EXPECT_EQ(GetGlyphOutline(dc_, 'W', GGO_NATIVE, &metrics, 0, nullptr, nullptr), GDI_ERROR);
  EXPECT_EQ(GetGlyphOutline(dc_, 'W', GGO_BITMAP, &metrics, 0, nullptr, &kIdentity), GDI_ERROR);
  EXPECT_EQ(GetGlyphOutline(HDC(0x7777), 'W', GGO_NATIVE, &metrics, 0, nullptr, &kIdentity), GDI_ERROR);
}

}  // namespace
