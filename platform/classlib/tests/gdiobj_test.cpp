/*
 * Checks who owns a GDI handle and when it is deleted, then how the kinds of object are made and
 * queried. An object holds at most one handle; its destructor or DeleteObject deletes that handle,
 * while Detach gives it up alive. FromHandle finds the object that holds a handle, or else a
 * temporary wrapper that does not own it. The ownership tests keep the raw handle and ask Alive or
 * DeleteObject what became of it. TearDown drops the wrappers before the session ends.
 */
#include "platform/classlib/gdiobj.h"

#include <gtest/gtest.h>

#include "platform/classlib/afxwin.h"
#include "platform/testing/headless_session.h"

namespace {

using orv::testing::HeadlessSessionTest;

class GdiObjectTest : public HeadlessSessionTest {
protected:
  void TearDown() override {
    AfxDeleteTempMap();
    HeadlessSessionTest::TearDown();
  }
  // GetObject answers 0 for a handle that is gone.
  static bool Alive(HGDIOBJ handle) { return GetObject(handle, 0, nullptr) != 0; }
};

TEST_F(GdiObjectTest, TheDestructorDeletesWhatTheObjectHolds) {
  HGDIOBJ handle;
  {
    CBrush brush(RGB(1, 2, 3));
    handle = brush.m_hObject;
    ASSERT_TRUE(handle);
    EXPECT_TRUE(Alive(handle));
  }
  EXPECT_FALSE(Alive(handle));
  // A second delete is refused, which confirms that the destructor has already done it.
  EXPECT_FALSE(DeleteObject(handle));
}

TEST_F(GdiObjectTest, DetachGivesTheHandleUp) {
  HGDIOBJ handle;
  {
    CPen pen(PS_SOLID, 1, RGB(0, 0, 255));
    handle = pen.Detach();
    EXPECT_FALSE(pen.m_hObject);
    // pen no longer holds the handle, so both lookups give the same temporary wrapper.
    EXPECT_EQ(CGdiObject::FromHandle(handle), CGdiObject::FromHandle(handle));
  }
  EXPECT_TRUE(Alive(handle));
  // After Detach nothing else would delete the pen.
  EXPECT_TRUE(DeleteObject(handle));
}

TEST_F(GdiObjectTest, DeleteObjectEmptiesTheObject) {
  CBrush brush;
  // An empty object has nothing to delete and answers FALSE.
  EXPECT_FALSE(brush.DeleteObject());
  ASSERT_TRUE(brush.CreateSolidBrush(RGB(9, 9, 9)));
  HGDIOBJ handle = brush.m_hObject;
  EXPECT_TRUE(brush.DeleteObject());
  EXPECT_FALSE(brush.m_hObject);
  EXPECT_FALSE(Alive(handle));
  // The object may hold a new one.
  EXPECT_TRUE(brush.CreateSolidBrush(RGB(8, 8, 8)));
}

TEST_F(GdiObjectTest, AnObjectHoldsOneHandleAtATime) {
  CBrush brush(RGB(1, 1, 1));
  HGDIOBJ first = brush.m_hObject;
  // The refused brush is deleted again, not leaked.
  EXPECT_FALSE(brush.CreateSolidBrush(RGB(2, 2, 2)));
  // The refusal leaves the first brush in place.
  EXPECT_EQ(brush.m_hObject, first);
  CBrush empty;
  EXPECT_FALSE(empty.Attach(HGDIOBJ()));
  EXPECT_FALSE(empty.m_hObject);
}

TEST_F(GdiObjectTest, FromHandleFindsTheHolderElseATemporaryOfTheClassAskedFor) {
  CBrush held(RGB(4, 5, 6));
  EXPECT_EQ(CBrush::FromHandle(held), &held);
  EXPECT_EQ(CGdiObject::FromHandle(held.m_hObject), &held);
  EXPECT_EQ(CBrush::FromHandle(HBRUSH()), nullptr);

  // Made by the plain API, so no object holds it and the test has to delete it.
  HBRUSH foreign = CreateSolidBrush(RGB(7, 8, 9));
  CBrush* wrapper = CBrush::FromHandle(foreign);
  ASSERT_NE(wrapper, nullptr);
  EXPECT_TRUE(wrapper->IsKindOf(RUNTIME_CLASS(CBrush)));
  EXPECT_EQ(HBRUSH(*wrapper), foreign);
  EXPECT_EQ(CBrush::FromHandle(foreign), wrapper);
  // Asking for the same handle through the base class gives a second temporary, so wrappers are
  // kept apart by class as well as by handle.
  CGdiObject* plain = CGdiObject::FromHandle(foreign);
  EXPECT_NE(static_cast<CGdiObject*>(wrapper), plain);
  EXPECT_FALSE(plain->IsKindOf(RUNTIME_CLASS(CBrush)));
  // Temporaries never delete their handle.
  AfxDeleteTempMap();
  // wrapper and plain dangle by now; only the raw handle may be used.
  EXPECT_TRUE(Alive(foreign));
  EXPECT_TRUE(DeleteObject(foreign));
}

TEST_F(GdiObjectTest, StockObjectsAreHeldButNeverDeleted) {
  HGDIOBJ stock = GetStockObject(BLACK_BRUSH);
  {
    CBrush brush;
    // The stock handle is shared with everyone who asks for it, so the brush's destructor must
    // leave it alive.
    ASSERT_TRUE(brush.CreateStockObject(BLACK_BRUSH));
    EXPECT_EQ(brush.m_hObject, stock);
  }
  EXPECT_TRUE(Alive(stock));
}

TEST_F(GdiObjectTest, PenAndBrushKinds) {
  CPen pen;
  ASSERT_TRUE(pen.CreatePen(PS_DASH, 1, RGB(10, 20, 30)));
  LOGPEN logpen{};
  // The answer is the number of bytes filled in, so 0 means failure.
  ASSERT_GT(pen.GetObject(sizeof logpen, &logpen), 0);
  EXPECT_EQ(logpen.lopnStyle, PS_DASH);
  EXPECT_EQ(logpen.lopnColor, RGB(10, 20, 30));

  CBrush hatched(HS_CROSS, RGB(0, 255, 0));
  LOGBRUSH logbrush{};
  ASSERT_GT(hatched.GetObject(sizeof logbrush, &logbrush), 0);
  EXPECT_EQ(logbrush.lbStyle, BS_HATCHED);
  EXPECT_EQ(logbrush.lbHatch, HS_CROSS);
}

TEST_F(GdiObjectTest, BitmapsAndPatternBrushes) {
  // Rows are padded to 16 bits: eight one-bit pixels take one byte and a second one pads it, so
  // eight rows make 16 bytes.
  const BYTE rows[] = {0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0};
  CBitmap bitmap;
  ASSERT_TRUE(bitmap.CreateBitmap(8, 8, 1, 1, rows));
  BITMAP info{};
  ASSERT_GT(bitmap.GetBitmap(&info), 0);
  EXPECT_EQ(info.bmWidth, 8);
  EXPECT_EQ(info.bmHeight, 8);
  EXPECT_EQ(info.bmBitsPixel, 1);
  BYTE bits[16] = {};
  EXPECT_EQ(bitmap.GetBitmapBits(sizeof bits, bits), 16u);
  EXPECT_EQ(bits[0], 0xAA);
  // Index 2 is the start of the second row, after the first row's padding byte.
  EXPECT_EQ(bits[2], 0x55);
  CBrush pattern(&bitmap);
  EXPECT_TRUE(pattern.m_hObject);
}

TEST_F(GdiObjectTest, FontsKeepWhatTheyWereAskedFor) {
  CFont font;
  ASSERT_TRUE(font.CreateFont(-12, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                              CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS,
                              "Arial"));
  LOGFONT logfont{};
  ASSERT_GT(font.GetObject(sizeof logfont, &logfont), 0);
  // A negative height asks for a character height and not a cell height. It comes back as given,
  // not as the size of a matched font.
  EXPECT_EQ(logfont.lfHeight, -12);
  EXPECT_EQ(logfont.lfWeight, FW_BOLD);
  EXPECT_STREQ(logfont.lfFaceName, "Arial");
  CFont copy;
  EXPECT_TRUE(copy.CreateFontIndirect(&logfont));
}

TEST_F(GdiObjectTest, Palettes) {
  // LOGPALETTE declares room for one entry only. This block has the same header with three entries
  // after it, so it can be passed through a cast.
  struct {
    WORD version = 0x300;
    WORD count = 3;
    PALETTEENTRY entries[3] = {{255, 0, 0, 0}, {0, 255, 0, 0}, {0, 0, 255, 0}};
  } block;
  CPalette palette;
  ASSERT_TRUE(palette.CreatePalette(reinterpret_cast<const LOGPALETTE*>(&block)));
  EXPECT_EQ(palette.GetEntryCount(), 3);
  // The colour is 5 and 10 away from pure green in two channels, so entry 1 is the nearest.
  EXPECT_EQ(palette.GetNearestPaletteIndex(RGB(0, 250, 10)), 1u);
  PALETTEENTRY blue{0, 0, 200, 0};
  // Changes one entry from index 2 on and answers how many were set.
  EXPECT_EQ(palette.SetPaletteEntries(2, 1, &blue), 1u);
  PALETTEENTRY read{};
  EXPECT_EQ(palette.GetPaletteEntries(2, 1, &read), 1u);
  EXPECT_EQ(read.peBlue, 200);
}

TEST_F(GdiObjectTest, RegionsCombineAndAnswerHitTests) {
  CRgn left, right, both;
  ASSERT_TRUE(left.CreateRectRgn(0, 0, 10, 10));
  ASSERT_TRUE(right.CreateRectRgnIndirect(CRect(5, 0, 20, 10)));
  // CombineRgn writes into a region that already exists, so the target needs a handle first, even
  // an empty one.
  ASSERT_TRUE(both.CreateRectRgn(0, 0, 0, 0));
  // The two overlap from 5 to 10 and are equally high, so together they form one rectangle.
  EXPECT_EQ(both.CombineRgn(&left, &right, RGN_OR), SIMPLEREGION);
  CRect box;
  EXPECT_EQ(both.GetRgnBox(&box), SIMPLEREGION);
  EXPECT_EQ(box, CRect(0, 0, 20, 10));
  // Taking out the shared strip leaves 0 to 5 and 10 to 20, two separate parts, and (7, 7) falls
  // in the gap.
  EXPECT_EQ(both.CombineRgn(&left, &right, RGN_XOR), COMPLEXREGION);
  EXPECT_TRUE(both.PtInRegion(2, 2));
  EXPECT_FALSE(both.PtInRegion(CPoint(7, 7)));
  // Touching is enough: only the part from 15 to 20 lies in the region.
  EXPECT_TRUE(both.RectInRegion(CRect(15, 2, 30, 4)));

  CRgn copy;
  ASSERT_TRUE(copy.CreateRectRgn(0, 0, 1, 1));
  EXPECT_EQ(copy.CopyRgn(&left), SIMPLEREGION);
  EXPECT_TRUE(copy.EqualRgn(&left));
  // The copy moves to 100 to 110 while left stays put, so the two are no longer equal.
  EXPECT_EQ(copy.OffsetRgn(CPoint(100, 0)), SIMPLEREGION);
  EXPECT_FALSE(copy.EqualRgn(&left));
  EXPECT_TRUE(copy.PtInRegion(105, 5));

  CRgn ellipse;
  ASSERT_TRUE(ellipse.CreateEllipticRgn(0, 0, 40, 20));
  EXPECT_TRUE(ellipse.PtInRegion(20, 10));
  // Inside the bounding box but outside the curve.
  EXPECT_FALSE(ellipse.PtInRegion(1, 1));
  const POINT triangle[] = {{0, 0}, {20, 0}, {0, 20}};
  CRgn polygon;
  ASSERT_TRUE(polygon.CreatePolygonRgn(triangle, 3, ALTERNATE));
  EXPECT_TRUE(polygon.PtInRegion(2, 2));
  // The slanted side runs along x + y = 20, so (2, 2) is inside and (18, 18) is well beyond it.
  EXPECT_FALSE(polygon.PtInRegion(18, 18));
}

}  // namespace
