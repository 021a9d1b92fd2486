/*
 * Draws with FrameRect, InvertRect and DrawFocusRect on a window's DC in a headless session, then
 * reads the screen back pixel by pixel. SetUp paints a 40 by 30 client area white, so other
 * colours come from what a test draws. Picture turns a client rectangle into rows of text, and the
 * tests ask for one pixel more around a shape to catch drawing outside it. Screen positions are
 * client positions plus the window's origin (10, 10).
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gdi/dc.h"
#include "platform/testing/headless_session.h"
#include "platform/user/tests/recording_window.h"

namespace {

using orv::gfx::Pixel;
using orv::gfx::Rgb;

constexpr Pixel kWhite = Rgb(255, 255, 255);
constexpr Pixel kBlack = Rgb(0, 0, 0);

// A window at (10, 10) whose client area starts white; the rectangle calls draw on its DC.
class DrawingTest : public orv::testing::HeadlessSessionTest {
protected:
  void SetUp() override {
    HeadlessSessionTest::SetUp();
    hwnd_ = windows_.Create("", WS_POPUP | WS_VISIBLE, 10, 10, 40, 30);
    // Creation messages are handled before the white fill, so a pending paint cannot land on top
    // of it.
    PumpUntilIdle();
    dc_ = GetDC(hwnd_);
    const RECT all{0, 0, 40, 30};
    FillRect(dc_, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
  }
  void TearDown() override {
    ReleaseDC(hwnd_, dc_);
    HeadlessSessionTest::TearDown();
  }
  // One character per screen pixel of the client rectangle `area`: . white, # black, r red,
  // ? anything else.
  std::vector<std::string> Picture(const RECT& area) {
    std::vector<std::string> rows;
    for (int y = area.top; y < area.bottom; ++y) {
      std::string row;
      for (int x = area.left; x < area.right; ++x) {
        const Pixel p = PixelAt(10 + x, 10 + y);
        row += p == kWhite ? '.' : p == kBlack ? '#' : p == Rgb(255, 0, 0) ? 'r' : '?';
      }
      rows.push_back(row);
    }
    return rows;
  }

  RecordingWindows windows_;
  HWND hwnd_;
  HDC dc_;
};

TEST_F(DrawingTest, FrameRectDrawsAOnePixelFrameWithTheBrush) {
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  const RECT frame{1, 1, 6, 5};
  // Right and bottom are exclusive: the frame covers columns 1 to 5 and rows 1 to 4.
  EXPECT_NE(FrameRect(dc_, &frame, red), 0);
  // A system colour brush works as it does for FillRect.
  const RECT second{7, 1, 10, 4};
  EXPECT_NE(FrameRect(dc_, &second, HBRUSH(COLOR_WINDOWFRAME + 1)), 0);
  const Pixel frame_color = orv::gdi::ToPixel(GetSysColor(COLOR_WINDOWFRAME));
  // Screen (17, 11) is client (7, 1), the corner of the second frame; client (8, 2) is its single
  // inner pixel.
  EXPECT_EQ(PixelAt(17, 11), frame_color);
  EXPECT_EQ(PixelAt(18, 12), kWhite);
  EXPECT_EQ(Picture({0, 0, 7, 6}), (std::vector<std::string>{".......", ".rrrrr.", ".r...r.",
                                                             ".r...r.", ".rrrrr.", "......."}));
  EXPECT_EQ(FrameRect(dc_, nullptr, red), 0);
  DeleteObject(red);
}

TEST_F(DrawingTest, InvertRectTwiceRestores) {
  const RECT area{2, 2, 8, 5};
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  const RECT half{2, 2, 5, 5};
  FillRect(dc_, &half, red);
  InvertRect(dc_, &area);
  EXPECT_EQ(PixelAt(12, 12), Rgb(0, 255, 255));
  // Client x 7 is the last inverted column, since the right edge 8 is exclusive; white turns black
  // there and x 8 stays white.
  EXPECT_EQ(PixelAt(17, 12), kBlack);
  EXPECT_EQ(PixelAt(18, 12), kWhite);
  InvertRect(dc_, &area);
  EXPECT_EQ(Picture({1, 1, 9, 6}),
            (std::vector<std::string>{"........", ".rrr....", ".rrr....", ".rrr....", "........"}));
  DeleteObject(red);
}

TEST_F(DrawingTest, DrawFocusRectIsADottedXorFrame) {
  const RECT focus{2, 2, 9, 7};
  DrawFocusRect(dc_, &focus);
  // The window's client area starts on an even screen position: the dots fall where client x + y
  // is even.
  EXPECT_EQ(Picture({1, 1, 10, 8}),
            (std::vector<std::string>{".........", ".#.#.#.#.", ".........", ".#.....#.",
                                      ".........", ".#.#.#.#.", "........."}));
  // The second XOR cancels the first, so the white area must come back whole.
  DrawFocusRect(dc_, &focus);
  for (const std::string& row : Picture({0, 0, 12, 9})) EXPECT_EQ(row, std::string(12, '.'));
}

TEST_F(DrawingTest, FrameAndInvertKeepToTheClientArea) {
  HWND child = windows_.Create("", WS_CHILD | WS_VISIBLE, 5, 5, 10, 10, hwnd_);
  PumpUntilIdle();
  HDC dc = GetDC(child);
  const RECT beyond{-5, -5, 20, 20};
  const Pixel inside = PixelAt(15, 15);
  const Pixel parent = PixelAt(14, 14);
  const Pixel below = PixelAt(25, 25);
  InvertRect(dc, &beyond);
  // The child covers screen 15 to 24 both ways. The mask flips the three colour bytes and leaves
  // the top byte alone.
  EXPECT_EQ(PixelAt(15, 15), inside ^ 0x00FFFFFF);
  EXPECT_EQ(PixelAt(24, 24), inside ^ 0x00FFFFFF);
  EXPECT_EQ(PixelAt(14, 14), parent);
  EXPECT_EQ(PixelAt(25, 25), below);
  ReleaseDC(child, dc);
}

}  // namespace
