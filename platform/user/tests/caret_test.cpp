#include <gtest/gtest.h>

#include "platform/gdi/dc.h"
#include "platform/testing/headless_session.h"
#include "platform/user/tests/recording_window.h"

namespace {

using orv::gfx::Pixel;
using orv::testing::HeadlessSessionTest;

// A white window at (100, 100) whose client area starts at the screen's (100, 100).
class CaretTest : public HeadlessSessionTest {
protected:
  void SetUp() override {
    HeadlessSessionTest::SetUp();
    windows_.On(WM_PAINT, [](HWND hwnd, UINT, WPARAM, LPARAM) {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(hwnd, &paint);
      RECT rect;
      GetClientRect(hwnd, &rect);
      FillRect(dc, &rect, HBRUSH(GetStockObject(WHITE_BRUSH)));
      EndPaint(hwnd, &paint);
      return std::optional<LRESULT>(0);
    });
    hwnd_ = windows_.Create("owner", WS_POPUP | WS_VISIBLE, 100, 100, 80, 40);
    PumpUntilIdle();
  }

  // Whether the caret's pixel (client x, y) shows inverted white.
  bool Inverted(int x, int y) {
    return PixelAt(100 + x, 100 + y) == orv::gdi::ToPixel(RGB(0, 0, 0));
  }

  RecordingWindows windows_;
  HWND hwnd_;
};

TEST_F(CaretTest, ShowsAtOnceAndBlinksOnTheSessionClock) {
  UINT blink = GetCaretBlinkTime();
  EXPECT_EQ(blink, 530u);
  CreateCaret(hwnd_, nullptr, 2, 12);
  SetCaretPos(10, 5);
  EXPECT_FALSE(Inverted(10, 5)) << "a new caret is hidden";
  ShowCaret(hwnd_);
  EXPECT_TRUE(Inverted(10, 5));
  EXPECT_TRUE(Inverted(11, 16));
  EXPECT_FALSE(Inverted(12, 5));
  EXPECT_FALSE(Inverted(10, 17));

  // The blink runs on the system tick: 530 ms are ten ticks of 55 ms.
  std::vector<bool> phases;
  for (DWORD tick = 550; tick <= 4 * 550; tick += 550) {
    Advance(tick - 1 - GetTickCount());
    phases.push_back(Inverted(10, 5));
    Advance(1);
    phases.push_back(Inverted(10, 5));
  }
  EXPECT_EQ(phases, (std::vector<bool>{true, false, false, true, true, false, false, true}));

  Advance(30);
  SetCaretBlinkTime(100);  // at 2230: two ticks from the last one, 2310
  EXPECT_EQ(GetCaretBlinkTime(), 100u);
  Advance(2309 - GetTickCount());
  EXPECT_TRUE(Inverted(10, 5));
  Advance(1);
  EXPECT_FALSE(Inverted(10, 5));
  DestroyCaret();
}

TEST_F(CaretTest, HidesAreCountedAndShowsDoNotGoBelowZero) {
  CreateCaret(hwnd_, nullptr, 1, 10);
  ShowCaret(hwnd_);
  ShowCaret(hwnd_);  // already showing: no credit for a later hide
  HideCaret(hwnd_);
  EXPECT_FALSE(Inverted(0, 0));
  HideCaret(hwnd_);
  ShowCaret(hwnd_);
  EXPECT_FALSE(Inverted(0, 0));
  Advance(2 * GetCaretBlinkTime());
  EXPECT_FALSE(Inverted(0, 0)) << "a hidden caret does not blink";
  ShowCaret(hwnd_);
  EXPECT_TRUE(Inverted(0, 0));
  DestroyCaret();
}

TEST_F(CaretTest, MovingRestoresTheOldPlaceAndShowsAtTheNew) {
  CreateCaret(hwnd_, nullptr, 1, 10);
  ShowCaret(hwnd_);
  Advance(GetCaretBlinkTime());  // in the off phase
  SetCaretPos(30, 20);
  EXPECT_FALSE(Inverted(0, 0));
  EXPECT_TRUE(Inverted(30, 20)) << "a moved caret shows at once";
  POINT at{};
  GetCaretPos(&at);
  EXPECT_EQ(at.x, 30);
  EXPECT_EQ(at.y, 20);
  DestroyCaret();
  EXPECT_FALSE(Inverted(30, 20));
  Advance(3 * GetCaretBlinkTime());
  EXPECT_FALSE(Inverted(30, 20));
}

TEST_F(CaretTest, CallsNamingAnotherWindowLeaveTheCaretAlone) {
  HWND other = windows_.Create("other", WS_POPUP | WS_VISIBLE, 300, 300, 20, 20);
  PumpUntilIdle();
  CreateCaret(hwnd_, nullptr, 1, 10);
  ShowCaret(other);
  EXPECT_FALSE(Inverted(0, 0));
  ShowCaret(nullptr);  // no window: the caret whoever owns it
  EXPECT_TRUE(Inverted(0, 0));
  HideCaret(other);
  EXPECT_TRUE(Inverted(0, 0));

  // Another window's caret replaces this one.
  CreateCaret(other, nullptr, 1, 10);
  EXPECT_FALSE(Inverted(0, 0));
  DestroyCaret();
}

TEST_F(CaretTest, TheCaretGoesWithItsWindow) {
  CreateCaret(hwnd_, nullptr, 4, 4);
  SetCaretPos(5, 5);
  ShowCaret(hwnd_);
  DestroyWindow(hwnd_);
  PumpUntilIdle();
  ShowCaret(nullptr);
  SetCaretPos(1, 1);
  HideCaret(nullptr);
  DestroyCaret();
  Advance(2 * GetCaretBlinkTime());
  EXPECT_EQ(PixelAt(106, 106), orv::gdi::ToPixel(GetSysColor(COLOR_BACKGROUND)));
}

TEST_F(CaretTest, GreyAndBitmapCaretsTakeTheirShape) {
  CreateCaret(hwnd_, HBITMAP(1), 3, 6);
  ShowCaret(hwnd_);
  EXPECT_NE(PixelAt(100, 100), orv::gdi::ToPixel(RGB(255, 255, 255)));
  DestroyCaret();
  EXPECT_EQ(PixelAt(100, 100), orv::gdi::ToPixel(RGB(255, 255, 255)));

  HDC screen = GetDC(nullptr);
  HBITMAP shape = CreateCompatibleBitmap(screen, 5, 7);
  ReleaseDC(nullptr, screen);
  HDC memory = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(memory, shape);
  PatBlt(memory, 0, 0, 5, 7, WHITENESS);
  SelectObject(memory, old);
  DeleteDC(memory);
  CreateCaret(hwnd_, shape, 0, 0);  // the size is the bitmap's
  ShowCaret(hwnd_);
  EXPECT_TRUE(Inverted(4, 6));
  EXPECT_FALSE(Inverted(5, 6));
  EXPECT_FALSE(Inverted(4, 7));
  DestroyCaret();
  DeleteObject(shape);
}

// What a window paints while its caret shows must not be inverted later: BeginPaint takes the
// caret away and EndPaint puts it back.
TEST_F(CaretTest, PaintingTheOwnerKeepsTheCaretInStep) {
  CreateCaret(hwnd_, nullptr, 2, 10);
  ShowCaret(hwnd_);
  InvalidateRect(hwnd_, nullptr, TRUE);
  UpdateWindow(hwnd_);
  EXPECT_TRUE(Inverted(0, 0));
  Advance(550);  // the blink time in whole ticks
  EXPECT_FALSE(Inverted(0, 0));
  DestroyCaret();
  EXPECT_FALSE(Inverted(0, 0));
}

}  // namespace
