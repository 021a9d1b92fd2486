/*
 * Checks that a picture set over a key-coloured window appears on the presented screen, follows
 * that window and goes with it. The fixture's window is filled with the key colour by its class
 * brush alone, so its whole area gives way to the picture. The tests set a source, let the session
 * settle where a window has changed, then read Screen() and the shared overlay state.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/gdi/dc.h"
#include "platform/gdi/gdi.h"
#include "platform/testing/headless_session.h"
#include "platform/user/display.h"

namespace {

using orv::gfx::Surface;

constexpr COLORREF kKey = RGB(255, 0, 255);

class OverlayTest : public orv::testing::HeadlessSessionTest {
protected:
  void SetUp() override {
    HeadlessSessionTest::SetUp();
    WNDCLASS window_class{};
    window_class.lpfnWndProc = DefWindowProc;
    window_class.hbrBackground = brush_ = CreateSolidBrush(kKey);
    window_class.lpszClassName = "Key";
    RegisterClass(&window_class);
    window_ = CreateWindow("Key", "", WS_POPUP | WS_VISIBLE, 40, 30, 100, 80, nullptr, nullptr, nullptr, nullptr);
    PumpUntilIdle();
  }

  void TearDown() override {
    // The second test destroys the window itself.
    if (IsWindow(window_)) DestroyWindow(window_);
    UnregisterClass("Key", nullptr);
    // The class holds this brush, so it is deleted after the class is gone.
    DeleteObject(brush_);
    HeadlessSessionTest::TearDown();
  }

  static std::shared_ptr<const Surface> Flat(orv::gfx::Pixel pixel) {
    return std::make_shared<const Surface>(10, 10, orv::gfx::Format::Rgb32, pixel);
  }

  HWND window_;
  HBRUSH brush_;
};

TEST_F(OverlayTest, ASourceSetOnAnotherThreadShowsAtTheNextPresent) {
  std::thread device([this] { orv::user::SetOverlay(window_, kKey, Flat(0x123456)); });
  device.join();
  EXPECT_EQ(Screen().at(50, 40), 0x123456u);
  EXPECT_EQ(Screen().at(39, 40), PixelAt(39, 40));  // outside the window

  // A new frame from the device's thread posts nothing: the session stays idle.
  std::thread next([] { orv::user::SetOverlayFrame(Flat(0x654321)); });
  next.join();
  MSG msg;
  EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_NOYIELD));
  // The window's last pixel, 40 + 99 and 30 + 79: the 10 by 10 source fills all 100 by 80.
  EXPECT_EQ(Screen().at(139, 109), 0x654321u);
}

TEST_F(OverlayTest, TheRectangleFollowsTheWindowUntilItGoes) {
  orv::user::SetOverlay(window_, kKey, Flat(0x00FF00));
  SetWindowPos(window_, HWND(), 200, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  PumpUntilIdle();
  EXPECT_EQ(Screen().at(210, 110), 0x00FF00u);
  EXPECT_EQ(Screen().at(50, 40), PixelAt(50, 40));
  EXPECT_EQ(orv::user::TheScreen().overlay.rect, (orv::gfx::Rect{200, 100, 300, 180}));

  DestroyWindow(window_);
  PumpUntilIdle();
  // Called for its effect alone, before the flag is read.
  Screen();
  EXPECT_FALSE(orv::user::TheScreen().overlay.enabled);
  orv::user::ClearOverlay();
}

}  // namespace
