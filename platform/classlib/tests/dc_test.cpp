/*
 * Draws through the device-context wrappers on a headless screen and checks the result through the
 * wrapper, through PixelAt, or both. The fixture puts one borderless 100 by 80 popup at (50, 50),
 * so a client point becomes a screen point by adding 50 to each coordinate. SetUp pumps messages
 * until idle, which gives the window its first paint before a test body runs, and the paint counts
 * build on that. TearDown destroys the window and drops the temporary wrappers before the session
 * ends.
 */
#include "platform/classlib/dc.h"

#include <gtest/gtest.h>

#include "platform/classlib/afxwin.h"
#include "platform/gdi/dc.h"
#include "platform/testing/headless_session.h"

namespace {

using orv::testing::HeadlessSessionTest;

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 255, 0);

// Paints its client area red with a blue dot at (5, 5), as its paint DC gives it.
class CPaintedWnd : public CWnd {
public:
  int paints = 0;
  PAINTSTRUCT last_paint{};

protected:
  afx_msg void OnPaint() {
    CPaintDC dc(this);
    ++paints;
    // This copy outlives the CPaintDC, so a test can look at rcPaint after the paint has ended.
    last_paint = dc.m_ps;
    CRect client;
    GetClientRect(&client);
    CBrush red(kRed);
    dc.FillRect(&client, &red);
    // The dot has to follow the fill, which would cover it.
    dc.SetPixel(5, 5, kBlue);
  }
  DECLARE_MESSAGE_MAP()
};

// clang-format off
BEGIN_MESSAGE_MAP(CPaintedWnd, CWnd)
  ON_WM_PAINT()
END_MESSAGE_MAP()
// clang-format on

class DcTest : public HeadlessSessionTest {
protected:
  void SetUp() override {
    HeadlessSessionTest::SetUp();
    ASSERT_TRUE(window_.CreateEx(0, AfxRegisterWndClass(0, HCURSOR(), HBRUSH(COLOR_WINDOW + 1)),
                                 "painted", WS_POPUP | WS_VISIBLE, 50, 50, 100, 80, HWND(),
                                 HMENU()));
    PumpUntilIdle();
  }
  void TearDown() override {
    window_.DestroyWindow();
    // A test may leave temporary wrappers behind, such as the CDC that GetDC answers.
    AfxDeleteTempMap();
    HeadlessSessionTest::TearDown();
  }
  static orv::gfx::Pixel P(COLORREF color) { return orv::gdi::ToPixel(color); }

  CPaintedWnd window_;
};

TEST_F(DcTest, CPaintDCPaintsTheUpdateAreaAndValidatesIt) {
  // The one paint is from SetUp, when the whole client area was invalid.
  EXPECT_EQ(window_.paints, 1);
  EXPECT_EQ(CRect(window_.last_paint.rcPaint), CRect(0, 0, 100, 80));
  // Screen (100, 90) is client (50, 40), the middle of the window.
  EXPECT_EQ(PixelAt(50 + 50, 50 + 40), P(kRed));
  EXPECT_EQ(PixelAt(55, 55), P(kBlue));
  // EndPaint ran when the DC died: nothing is left to paint.
  RECT update;
  EXPECT_FALSE(GetUpdateRect(window_.m_hWnd, &update, FALSE));

  window_.InvalidateRect(CRect(10, 10, 20, 20), FALSE);
  // UpdateWindow sends WM_PAINT at once instead of waiting for a message loop, so the count has
  // risen when it returns.
  window_.UpdateWindow();
  EXPECT_EQ(window_.paints, 2);
  EXPECT_EQ(CRect(window_.last_paint.rcPaint), CRect(10, 10, 20, 20));
}

TEST_F(DcTest, ClientAndWindowDCsDrawOutsideWmPaint) {
  {
    // Each DC gets its own scope, so its destructor releases it before the screen is read.
    CClientDC dc(&window_);
    ASSERT_TRUE(dc.m_hDC);
    dc.SetPixel(1, 2, kGreen);
    EXPECT_EQ(dc.GetPixel(1, 2), kGreen);
  }
  EXPECT_EQ(PixelAt(51, 52), P(kGreen));
  {
    CWindowDC dc(&window_);
    // With no border or caption the window and client origins coincide, so (3, 3) lands on screen
    // (53, 53).
    dc.SetPixel(3, 3, kBlue);
  }
  EXPECT_EQ(PixelAt(53, 53), P(kBlue));
  {
    // Without a window: the screen.
    CClientDC screen(nullptr);
    // The window ends at (150, 130), so this point is out of its reach.
    screen.SetPixel(600, 400, kBlue);
  }
  EXPECT_EQ(PixelAt(600, 400), P(kBlue));

  CDC* dc = window_.GetDC();
  ASSERT_NE(dc, nullptr);
  dc->SetPixel(7, 7, kGreen);
  // No destructor releases a DC from GetDC, so each one needs this call.
  EXPECT_EQ(window_.ReleaseDC(dc), 1);
  EXPECT_EQ(PixelAt(57, 57), P(kGreen));
}

TEST_F(DcTest, SelectObjectAnswersTheObjectSelectedBefore) {
  CClientDC dc(&window_);
  CBrush brush(kBlue);
  CPen pen(PS_SOLID, 1, kGreen);

  // A fresh DC holds the stock white brush and black pen. Both answers are kept because they are
  // selected back below.
  CBrush* old_brush = dc.SelectObject(&brush);
  ASSERT_NE(old_brush, nullptr);
  EXPECT_EQ(old_brush->m_hObject, GetStockObject(WHITE_BRUSH));
  EXPECT_TRUE(old_brush->IsKindOf(RUNTIME_CLASS(CBrush)));
  CPen* old_pen = dc.SelectObject(&pen);
  ASSERT_NE(old_pen, nullptr);
  EXPECT_EQ(old_pen->m_hObject, GetStockObject(BLACK_PEN));

  // The pen draws the edge and the brush fills the inside: (20, 20) is inside, (10, 20) on the
  // left edge.
  dc.Rectangle(10, 10, 30, 30);
  EXPECT_EQ(dc.GetPixel(20, 20), kBlue);
  EXPECT_EQ(dc.GetPixel(10, 20), kGreen);

  // Selecting the old ones back answers the objects that hold the handles.
  EXPECT_EQ(dc.SelectObject(old_brush), &brush);
  EXPECT_EQ(dc.SelectObject(old_pen), &pen);
  CGdiObject* stock_pen = dc.SelectStockObject(NULL_PEN);
  EXPECT_EQ(stock_pen->m_hObject, GetStockObject(BLACK_PEN));
  CGdiObject* generic = dc.SelectObject(static_cast<CGdiObject*>(&pen));
  EXPECT_EQ(generic->m_hObject, GetStockObject(NULL_PEN));
  // pen is destroyed before dc, so it must leave the DC first or it would be deleted while
  // selected.
  dc.SelectStockObject(BLACK_PEN);
}

TEST_F(DcTest, SaveAndRestoreTheState) {
  CClientDC dc(&window_);
  dc.SetTextColor(kRed);
  int saved = dc.SaveDC();
  ASSERT_NE(saved, 0);
  dc.SetTextColor(kBlue);
  // Changed only after the save, so its return to OPAQUE shows that more than the text colour is
  // restored.
  dc.SetBkMode(TRANSPARENT);
  EXPECT_TRUE(dc.RestoreDC(saved));
  EXPECT_EQ(dc.GetTextColor(), kRed);
  EXPECT_EQ(dc.GetBkMode(), OPAQUE);
}

TEST_F(DcTest, AMemoryDCIsOwnedAndBlitsItsBitmap) {
  CClientDC window_dc(&window_);
  HDC memory_handle;
  {
    CDC memory;
    ASSERT_TRUE(memory.CreateCompatibleDC(&window_dc));
    memory_handle = memory.m_hDC;
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&window_dc, 10, 10));
    CBitmap* old = memory.SelectObject(&bitmap);
    ASSERT_NE(old, nullptr);
    EXPECT_NE(old->m_hObject, bitmap.m_hObject);
    CBrush green(kGreen);
    memory.FillRect(CRect(0, 0, 10, 10), &green);
    EXPECT_TRUE(window_dc.BitBlt(20, 20, 10, 10, &memory, 0, 0, SRCCOPY));
    // bitmap was declared after memory and dies first, so it has to be out of the DC by then.
    memory.SelectObject(old);
  }
  // The block covers screen (70, 70) to (80, 80), and (75, 75) is its middle.
  EXPECT_EQ(PixelAt(50 + 25, 50 + 25), P(kGreen));
  // The destructor deleted the memory DC.
  EXPECT_FALSE(DeleteDC(memory_handle));

  CDC kept;
  ASSERT_TRUE(kept.CreateCompatibleDC(nullptr));
  // After Detach the destructor has nothing to delete, and the handle is the test's to delete.
  HDC handle = kept.Detach();
  EXPECT_FALSE(kept.m_hDC);
  EXPECT_TRUE(DeleteDC(handle));
}

TEST_F(DcTest, FromHandleWrapsWithoutOwning) {
  HDC handle = GetDC(window_.m_hWnd);
  CDC* wrapper = CDC::FromHandle(handle);
  ASSERT_NE(wrapper, nullptr);
  EXPECT_EQ(wrapper->m_hDC, handle);
  EXPECT_EQ(CDC::FromHandle(handle), wrapper);
  EXPECT_EQ(wrapper->GetWindow(), &window_);
  // wrapper dangles from here on; only the raw handle is used.
  AfxDeleteTempMap();
  // The DC is still the window manager's to take back.
  EXPECT_EQ(ReleaseDC(window_.m_hWnd, handle), 1);
  EXPECT_EQ(CDC::FromHandle(HDC()), nullptr);

  CDC attached;
  EXPECT_TRUE(attached.Attach(CreateCompatibleDC(HDC())));
  // An object that holds a DC refuses a second one, attached or created, and keeps the first.
  EXPECT_FALSE(attached.Attach(handle));
  EXPECT_FALSE(attached.CreateCompatibleDC(nullptr));
  EXPECT_TRUE(attached.DeleteDC());
  EXPECT_FALSE(attached.m_hDC);
}

TEST_F(DcTest, TextCallsMeasureWhatTheyDraw) {
  CClientDC dc(&window_);
  CSize extent = dc.GetTextExtent(CString("Hello"));
  EXPECT_GT(extent.cx, 0);
  EXPECT_GT(extent.cy, 0);
  TEXTMETRIC metrics{};
  ASSERT_TRUE(dc.GetTextMetrics(&metrics));
  EXPECT_EQ(extent.cy, metrics.tmHeight);
  CRect bounds(0, 0, 200, 0);
  // DT_CALCRECT draws nothing and fits bounds to the text, so its width shrinks from 200 to the
  // measured extent.
  EXPECT_EQ(dc.DrawText("Hello", -1, &bounds, DT_CALCRECT | DT_SINGLELINE), metrics.tmHeight);
  EXPECT_EQ(bounds.Width(), extent.cx);
}

}  // namespace
