/*
 * Runs the GDI helpers of gdix.h in a headless session and checks the results as rectangles,
 * pixels and handles. Screen tests paint through a CScreenDC and read back with PixelAt; bitmap
 * results are selected into a CMemoryDC and read with GetPixel. Much of it is about ownership:
 * which bitmaps a CMemoryDC gives away, deletes or puts back. Helpers that return a new bitmap
 * leave it to the caller, hence the unique_ptr around their raw results.
 */
#include <gtest/gtest.h>

#include <memory>

#include "common/dib/dib.h"
#include "orvactor/gdix/gdix.h"
#include "platform/testing/headless_session.h"

namespace {

class GdixTest : public orv::testing::HeadlessSessionTest {
protected:
  static void Fill(CDC& dc, int x, int y, int cx, int cy, COLORREF colour) {
    CBrush brush(colour);
    CRect area(x, y, x + cx, y + cy);
    dc.FillRect(&area, &brush);
  }
};

// The pieces are expected in a fixed order: full-width strips above and below the overlap, then
// the left and right ones at the overlap's height only, so no two pieces share a pixel.
TEST(RectMinusRectTest, Cases) {
  struct Case {
    const char* what;
    RECT b;
    std::vector<RECT> expected;
  } cases[] = {
      {"inside", {2, 2, 4, 4}, {{0, 0, 10, 2}, {0, 4, 10, 10}, {0, 2, 2, 4}, {4, 2, 10, 4}}},
      {"covering", {-1, -1, 11, 11}, {}},
      {"top half", {-5, -5, 15, 5}, {{0, 5, 10, 10}}},
      {"disjoint", {20, 20, 30, 30}, {{0, 0, 10, 10}}},
      {"touching edge", {10, 0, 20, 10}, {{0, 0, 10, 10}}},
  };
  // Right and bottom edges are exclusive, so a rectangle starting at x 10 only touches this one
  // and takes nothing from it.
  const RECT a{0, 0, 10, 10};
  for (const Case& c : cases) {
    // A subtraction leaves at most four pieces, one for each side of b.
    RECT out[4];
    int n = RectMinusRect(&a, &c.b, out);
    ASSERT_EQ(n, static_cast<int>(c.expected.size())) << c.what;
    for (int i = 0; i < n; ++i) EXPECT_EQ(CRect(out[i]), CRect(c.expected[i])) << c.what << i;
  }
}

TEST_F(GdixTest, DitherBrushPatternsAndTheirPhaseOnScreen) {
  // The pattern's rows are those of a bottom-up bitmap: its rows 0, 2, 4, 6 (0xAA) are the
  // screen rows 7, 5, 3, 1 of each 8-pixel band, the other pattern fills rows 6, 4, 2, 0.
  struct Case {
    // The values sit on both sides of the two switches: at 38 the other rows go from empty to
    // 0x55, at 63 they become solid.
    int percent;
    BYTE other_rows;
  } cases[] = {{1, 0x00}, {37, 0x00}, {38, 0x55}, {50, 0x55}, {62, 0x55}, {63, 0xFF}, {99, 0xFF}};
  const COLORREF colour0 = RGB(0, 0, 255);
  const COLORREF colour1 = RGB(255, 0, 0);
  const CRect area(64, 96, 80, 112);  // two bands each way, on the brush's 8-pixel grid
  for (const Case& c : cases) {
    SCOPED_TRACE(c.percent);
    CDitherBrush brush(c.percent, colour0, colour1);
    ASSERT_TRUE(brush.GetSafeHandle());
    CScreenDC screen;
    screen.FillRect(&area, &brush);
    for (int y = area.top; y < area.bottom; ++y) {
      // At y 96 the pattern row is 7, which is odd, so the other pattern applies; at y 97 it is 6
      // and 0xAA applies.
      const BYTE row = (7 - y % 8) % 2 == 0 ? 0xAA : c.other_rows;
      for (int x = area.left; x < area.right; ++x) {
        // The high bit is the leftmost pixel: for 0xAA, x 64 shifts by 7 and gives 1 (colour1), x
        // 65 shifts by 6 and gives 0 (colour0).
        const bool set = (row >> (7 - x % 8)) & 1;
        const COLORREF expected = set ? colour1 : colour0;
        ASSERT_EQ(PixelAt(x, y), orv::gfx::Rgb(GetRValue(expected), GetGValue(expected),
                                               GetBValue(expected)))
            << x << "," << y;
      }
    }
  }
}

TEST_F(GdixTest, MemoryDcRestoresTheFirstBitmapAndHandsOverAnOwnedOne) {
  CScreenDC screen;
  CMemoryDC dc(&screen, CSize(4, 4), TRUE);
  CBitmap* owned = dc.OwnedBitmap();
  ASSERT_NE(owned, nullptr);
  // Kept as a bare handle so that GDI can be asked about the bitmap itself, apart from the CBitmap
  // around it.
  HBITMAP owned_handle = *owned;
  CBitmap first;
  CBitmap second;
  first.CreateCompatibleBitmap(&screen, 2, 2);
  second.CreateCompatibleBitmap(&screen, 2, 2);
  // The bitmap the DC made comes out to the caller, who owns it now.
  std::unique_ptr<CBitmap> given(dc.SelectBitmap(&first));
  EXPECT_EQ(given.get(), owned);
  EXPECT_EQ(dc.OwnedBitmap(), nullptr);
  BITMAP info{};
  EXPECT_NE(::GetObject(owned_handle, sizeof info, &info), 0) << "still alive";
  // A second selection must not overwrite the saved original: RestoreObjects has to go back past
  // first as well.
  dc.SelectBitmap(&second);
  HGDIOBJ original = ::SelectObject(dc, first.m_hObject);  // peek at what is selected now
  EXPECT_EQ(original, second.m_hObject);
  ::SelectObject(dc, second.m_hObject);
  // Being declared after dc, first and second are destroyed before it, and GDI does not delete a
  // bitmap that is still selected, so they must be out of the DC by then.
  dc.RestoreObjects();
  // The very first bitmap (the DC's own 1x1 default) is back: selecting shows it coming out.
  HGDIOBJ back = ::SelectObject(dc, second.m_hObject);
  EXPECT_NE(back, first.m_hObject);
  EXPECT_NE(back, second.m_hObject);
  ::SelectObject(dc, back);
}

TEST_F(GdixTest, RestoreDeletesAnOwnedBitmapThatIsStillSelected) {
  CScreenDC screen;
  HBITMAP owned_handle;
  {
    CMemoryDC dc(&screen, CSize(4, 4), TRUE);
    // OwnedBitmap is null after the restore, so the handle has to be copied out beforehand.
    owned_handle = *dc.OwnedBitmap();
    dc.RestoreObjects();
    EXPECT_EQ(dc.OwnedBitmap(), nullptr);
  }
  BITMAP info{};
  // GetObject returns 0 for a handle that names no object, which shows the bitmap was deleted and
  // not merely deselected.
  EXPECT_EQ(::GetObject(owned_handle, sizeof info, &info), 0);
}

// Whatever a caller selects, through the CMemoryDC or through a plain CDC* to it, comes out
// again at RestoreObjects.
TEST_F(GdixTest, MemoryDcRestoresPensBrushesAndFontsSelectedThroughItsBase) {
  CMemoryDC dc;
  // SelectObject returns the object it replaces, so selecting a stock object reads the DC's
  // default. The defaults go back at once, so that the selections under test start from them.
  const HGDIOBJ original_pen = ::SelectObject(dc, ::GetStockObject(BLACK_PEN));
  const HGDIOBJ original_brush = ::SelectObject(dc, ::GetStockObject(BLACK_BRUSH));
  const HGDIOBJ original_font = ::SelectObject(dc, ::GetStockObject(ANSI_FIXED_FONT));
  ::SelectObject(dc, original_pen);
  ::SelectObject(dc, original_brush);
  ::SelectObject(dc, original_font);

  CPen pen(PS_SOLID, 1, RGB(1, 2, 3));
  CPen pen2(PS_SOLID, 2, RGB(1, 2, 3));
  CBrush brush(RGB(4, 5, 6));
  CFont font;
  ASSERT_TRUE(font.CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial"));
  CDC* base = &dc;
  base->SelectObject(&pen);
  // With two pens in a row, the one to bring back is still the DC's default, not pen.
  base->SelectObject(&pen2);
  base->SelectObject(&brush);
  base->SelectObject(&font);
  // As a CGdiObject* the static type no longer says this is a pen, so the call takes another
  // overload than those above.
  CGdiObject* as_object = &pen;
  base->SelectObject(as_object);
  base->SelectStockObject(SYSTEM_FONT);
  dc.RestoreObjects();
  EXPECT_EQ(::SelectObject(dc, ::GetStockObject(BLACK_PEN)), original_pen);
  EXPECT_EQ(::SelectObject(dc, ::GetStockObject(BLACK_BRUSH)), original_brush);
  EXPECT_EQ(::SelectObject(dc, ::GetStockObject(ANSI_FIXED_FONT)), original_font);
  ::SelectObject(dc, original_pen);
  ::SelectObject(dc, original_brush);
  ::SelectObject(dc, original_font);
}

TEST_F(GdixTest, DetachBitmapHandsOverTheOwnedBitmap) {
  CScreenDC screen;
  // FALSE gives a monochrome bitmap although the DC is made from the screen's, hence the single
  // bit per pixel below.
  CMemoryDC dc(&screen, CSize(3, 2), FALSE);
  std::unique_ptr<CBitmap> taken(dc.DetachBitmap());
  ASSERT_NE(taken, nullptr);
  BITMAP info{};
  ASSERT_NE(taken->GetBitmap(&info), 0);
  EXPECT_EQ(info.bmWidth, 3);
  EXPECT_EQ(info.bmBitsPixel, 1);
  // Ownership left with the first call, so a second one has nothing to hand over.
  EXPECT_EQ(dc.DetachBitmap(), nullptr);
}

TEST_F(GdixTest, StockObjectsAreSavedByKind) {
  CMemoryDC dc;
  HGDIOBJ original_brush = ::SelectObject(dc, ::GetStockObject(GRAY_BRUSH));
  ::SelectObject(dc, original_brush);
  // Neither the second brush nor the pen may displace the brush saved first; otherwise BLACK_BRUSH
  // would come out at the end.
  dc.SelectStockObject(BLACK_BRUSH);
  dc.SelectStockObject(WHITE_BRUSH);
  dc.SelectStockObject(BLACK_PEN);
  dc.RestoreObjects();
  EXPECT_EQ(::SelectObject(dc, ::GetStockObject(GRAY_BRUSH)), original_brush);
}

// A 3x1 bitmap: red, green, red.
std::unique_ptr<CBitmap> ThreeColours() {
  CScreenDC screen;
  auto bitmap = std::make_unique<CBitmap>();
  // Compatible with the screen and not with a memory DC: a fresh memory DC holds a 1-bit bitmap,
  // and one made to match it would lose the colours.
  bitmap->CreateCompatibleBitmap(&screen, 3, 1);
  // Declared after bitmap, dc is gone before the caller gets to use it. GDI selects a bitmap into
  // only one memory DC at a time.
  CMemoryDC dc(bitmap.get());
  dc.SetPixel(0, 0, RGB(255, 0, 0));
  dc.SetPixel(1, 0, RGB(0, 255, 0));
  dc.SetPixel(2, 0, RGB(255, 0, 0));
  return bitmap;
}

TEST_F(GdixTest, MaskSetsExactlyTheChosenColour) {
  auto bitmap = ThreeColours();
  std::unique_ptr<CBitmap> mask(MakeMask(bitmap.get(), RGB(255, 0, 0)));
  ASSERT_NE(mask, nullptr);
  CMemoryDC dc(mask.get());
  EXPECT_EQ(dc.GetPixel(0, 0), RGB(255, 255, 255));
  EXPECT_EQ(dc.GetPixel(1, 0), RGB(0, 0, 0));
  EXPECT_EQ(dc.GetPixel(2, 0), RGB(255, 255, 255));
  // The mask has the size of the part and its own origin: its pixel 0 is source pixel 1 (green,
  // chosen), its pixel 1 is source pixel 2 (red).
  CRect part(1, 0, 3, 1);
  std::unique_ptr<CBitmap> partial(MakeMask(bitmap.get(), RGB(0, 255, 0), &part));
  CMemoryDC pdc(partial.get());
  EXPECT_EQ(pdc.GetPixel(0, 0), RGB(255, 255, 255));
  EXPECT_EQ(pdc.GetPixel(1, 0), RGB(0, 0, 0));
}

TEST_F(GdixTest, StretchAndMonoCopies) {
  auto bitmap = ThreeColours();
  std::unique_ptr<CBitmap> wide(StretchBitmap(bitmap.get(), CSize(6, 2)));
  ASSERT_NE(wide, nullptr);
  CMemoryDC wdc(wide.get());
  // Doubling the width gives each source pixel two columns: x 3 falls on source pixel 1 (green), x
  // 5 on source pixel 2 (red).
  EXPECT_EQ(wdc.GetPixel(3, 1), RGB(0, 255, 0));
  EXPECT_EQ(wdc.GetPixel(5, 0), RGB(255, 0, 0));
  std::unique_ptr<CBitmap> mono(ToMonoBitmap(bitmap.get()));
  ASSERT_NE(mono, nullptr);
  BITMAP info{};
  mono->GetBitmap(&info);
  EXPECT_EQ(info.bmBitsPixel, 1);
  EXPECT_EQ(info.bmWidth, 3);
  CRect part(1, 0, 2, 1);
  std::unique_ptr<CBitmap> piece(ToMonoBitmap(bitmap.get(), &part));
  ASSERT_NE(piece, nullptr);
  piece->GetBitmap(&info);
  EXPECT_EQ(info.bmWidth, 1);
}

TEST_F(GdixTest, PaintThroughMaskKeepsTheDestinationOutsideTheMask) {
  auto bitmap = ThreeColours();
  std::unique_ptr<CBitmap> mask(MakeMask(bitmap.get(), RGB(0, 255, 0)));
  CScreenDC screen;
  CBrush white(RGB(255, 255, 255));
  CRect row(200, 200, 203, 201);
  screen.FillRect(&row, CBrush::FromHandle(HBRUSH(::GetStockObject(BLACK_BRUSH))));
  // An unusual text colour shows whether PaintThroughMask leaves the caller's DC as it found it.
  COLORREF text = screen.SetTextColor(RGB(1, 2, 3));
  CBrush blue(RGB(0, 0, 255));
  PaintThroughMask(&screen, &row, mask.get(), &blue);
  EXPECT_EQ(PixelAt(200, 200), orv::gfx::Rgb(0, 0, 0));
  EXPECT_EQ(PixelAt(201, 200), orv::gfx::Rgb(0, 0, 255));
  EXPECT_EQ(PixelAt(202, 200), orv::gfx::Rgb(0, 0, 0));
  EXPECT_EQ(screen.GetTextColor(), RGB(1, 2, 3));
  // Without a mask the whole rectangle is painted, so the pixel that stayed black above now turns
  // white.
  PaintThroughMask(&screen, &row, nullptr, &white);
  EXPECT_EQ(PixelAt(200, 200), orv::gfx::Rgb(255, 255, 255));
  screen.SetTextColor(text);
}

TEST_F(GdixTest, IconFromDibIsTransparentWhereTheColourWas) {
  CDib dib(2, 2, 16, DIB_RGB_COLORS);
  dib.SetColor(0, RGB(255, 255, 255));
  dib.SetColor(1, RGB(255, 0, 0));
  // Rows are padded to 4 bytes and stored bottom-up, so byte 4 begins the top row. With 16 colours
  // a byte holds two pixels, the left one in the high half: 0x10 is colour 1, then colour 0.
  dib.GetBits()[4] = 0x10;  // top row: red, white; bottom row all white
  CIcon icon;
  ASSERT_TRUE(icon.FromDib(&dib, RGB(255, 255, 255)));
  CScreenDC screen;
  screen.FillRect(CRect(300, 300, 340, 340), CBrush::FromHandle(HBRUSH(::GetStockObject(BLACK_BRUSH))));
  ASSERT_TRUE(icon.Draw(&screen, 300, 300));
  // The 2x2 picture is stretched to the system's icon size, so the last column at cx - 1 belongs
  // to its white, see-through right half.
  int cx = ::GetSystemMetrics(SM_CXICON);
  EXPECT_EQ(PixelAt(300, 300), orv::gfx::Rgb(255, 0, 0));
  EXPECT_EQ(PixelAt(300 + cx - 1, 300), orv::gfx::Rgb(0, 0, 0));
  std::unique_ptr<CBitmap> image(icon.GetImage());
  std::unique_ptr<CBitmap> mask(icon.GetMask());
  ASSERT_NE(image, nullptr);
  ASSERT_NE(mask, nullptr);
  CMemoryDC mdc(mask.get());
  EXPECT_EQ(mdc.GetPixel(cx - 1, 0), RGB(255, 255, 255));
  EXPECT_EQ(mdc.GetPixel(0, 0), RGB(0, 0, 0));
}

TEST_F(GdixTest, IconFromAnImageAndAGivenMask) {
  const int cx = ::GetSystemMetrics(SM_CXICON);
  const int cy = ::GetSystemMetrics(SM_CYICON);
  CScreenDC screen;
  CBitmap image;
  CBitmap mask;
  ASSERT_TRUE(image.CreateCompatibleBitmap(&screen, cx, cy));
  ASSERT_TRUE(mask.CreateBitmap(cx, cy, 1, 1, nullptr));
  {
    // The inner block ends both DCs before FromBitmaps gets the bitmaps, which could not be
    // selected elsewhere while still held here.
    CMemoryDC paint(&image);
    Fill(paint, 0, 0, cx / 2, cy, RGB(255, 0, 0));
    // Green lies under the see-through half on purpose. Icons are drawn by AND with the mask, then
    // XOR with the image, so colour left there would tint the background: on black it would show
    // as green.
    Fill(paint, cx / 2, 0, cx - cx / 2, cy, RGB(0, 255, 0));
    CMemoryDC stencil(&mask);
    Fill(stencil, 0, 0, cx, cy, RGB(0, 0, 0));
    Fill(stencil, cx / 2, 0, cx - cx / 2, cy, RGB(255, 255, 255));  // see-through half
  }
  CIcon icon;
  ASSERT_TRUE(icon.FromBitmaps(&image, &mask));
  for (COLORREF background : {RGB(0, 0, 0), RGB(255, 255, 255), RGB(0, 0, 255)}) {
    SCOPED_TRACE(background);
    Fill(screen, 100, 100, cx, cy, background);
    ASSERT_TRUE(icon.Draw(&screen, 100, 100));
    EXPECT_EQ(PixelAt(100, 100), orv::gfx::Rgb(255, 0, 0));
    EXPECT_EQ(PixelAt(100 + cx - 1, 100 + cy - 1),
              orv::gfx::Rgb(GetRValue(background), GetGValue(background), GetBValue(background)));
  }
  std::unique_ptr<CBitmap> back(icon.GetMask());
  ASSERT_NE(back, nullptr);
  CMemoryDC read(back.get());
  EXPECT_EQ(read.GetPixel(0, 0), RGB(0, 0, 0));
  EXPECT_EQ(read.GetPixel(cx - 1, 0), RGB(255, 255, 255));
}

TEST_F(GdixTest, AttachRefusesNullAndSecondHandles) {
  CIcon icon;
  EXPECT_FALSE(icon.Attach(HICON()));
  EXPECT_FALSE(icon.GetHandle());
  EXPECT_EQ(icon.GetImage(), nullptr);
  CDib face(2, 2, 2, DIB_RGB_COLORS);
  ASSERT_TRUE(icon.FromDib(&face, RGB(255, 255, 255)));
  const HICON first = icon.GetHandle();
  CIcon other;
  ASSERT_TRUE(other.FromDib(&face, RGB(0, 0, 0)));
  const HICON second = other.Detach();
  // The refused handle still belongs to the test, which therefore destroys it itself.
  EXPECT_FALSE(icon.Attach(second));  // one held already: it stays
  EXPECT_EQ(icon.GetHandle(), first);
  ::DestroyIcon(second);
  CCursor cursor;
  CDib dib(2, 2, 2, DIB_RGB_COLORS);
  POINT hot{3, 4};
  // The hot spot lies outside the 2x2 DIB and is expected back unchanged, neither scaled nor
  // clamped to it.
  ASSERT_TRUE(cursor.FromDib(&dib, RGB(255, 255, 255), hot));
  EXPECT_EQ(cursor.GetHotSpot().x, 3);
  EXPECT_EQ(cursor.GetHotSpot().y, 4);
  HCURSOR held = cursor.Detach();
  EXPECT_TRUE(held);
  EXPECT_FALSE(cursor.GetHandle());
  ::DestroyCursor(held);
}

}  // namespace
