// Live TV on the composed screen: QXTV paints the key colour into its window and the board's
// picture shows there when the screen is presented; panels over it stay whole, and the picture
// follows the window.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "drivers/tv/tests/board_fixture.h"
#include "platform/present/presenter.h"

namespace {

using orv::testkit::FakeModule;
using orv::testkit::NewTvStation;
using orv::testkit::TvBoardTest;

constexpr orv::gfx::Pixel kMagenta = 0x00FF00FF;

class ComposedScreenTest : public TvBoardTest {
protected:
  void SetUp() override {
    TvBoardTest::SetUp();
    orv::gdi::SetScreenBitsPerPixel(24);
    InstallBoard(0x8513);
    shell_ = MakeShell(RGB(0, 64, 128));
    tv_ = &MakeTv();
    ASSERT_EQ(tv_->Open(&module_), QX_OK);
  }

  void Tune(DWORD frequency) {
    CStation station(NewTvStation(frequency, "live"), sizeof(QXTVSTATION));
    ASSERT_EQ(tv_->TUNE(&station), QX_OK);
  }

  // A piece of the composed screen, as pixels.
  std::vector<orv::gfx::Pixel> Area(int left, int top, int right, int bottom) {
    const orv::gfx::Surface screen = Screen();
    std::vector<orv::gfx::Pixel> pixels;
    for (int y = top; y < bottom; y += 4) {
      for (int x = left; x < right; x += 4) pixels.push_back(screen.at(x, y));
    }
    return pixels;
  }

  static int CountOf(const std::vector<orv::gfx::Pixel>& pixels, orv::gfx::Pixel colour) {
    int count = 0;
    for (orv::gfx::Pixel pixel : pixels) count += pixel == colour ? 1 : 0;
    return count;
  }

  HWND shell_;
  CDevTv* tv_ = nullptr;
  FakeModule module_;
};

TEST_F(ComposedScreenTest, ThePictureShowsWhereTheKeyColourIsAndPanelsStayWhole) {
  Tune(175250000);
  CRect place(40, 40, 360, 280);
  ASSERT_EQ(tv_->SetVideoRect(&place, shell_, HWND(1)), QX_OK);
  const HWND panel = CreateWindow("STATIC", "A panel over live TV", WS_CHILD | WS_VISIBLE, 200, 150, 120, 60,
                                  shell_, nullptr, nullptr, nullptr);
  PumpUntilIdle();
  // The framebuffer holds the key colour the driver painted ...
  EXPECT_EQ(PixelAt(60, 60), kMagenta);
  // ... and the composed screen the picture there, none of it the key colour.
  const auto video = Area(44, 44, 196, 146);
  EXPECT_EQ(CountOf(video, kMagenta), 0);
  EXPECT_EQ(CountOf(video, 0x00004080), 0);
  // The panel over the video is whole: presented as drawn.
  const orv::gfx::Surface composed = Screen();
  for (int y = 150; y < 210; ++y) {
    for (int x = 200; x < 320; ++x) ASSERT_EQ(composed.at(x, y), PixelAt(x, y)) << x << "," << y;
  }
  // Outside the window the shell shows.
  EXPECT_EQ(Screen().at(20, 20), 0x00004080u);

  // Kept beside the test for review.
  orv::present::WritePng(Screen(), (std::filesystem::current_path() / "tv_live.png").string());
  DestroyWindow(panel);
}

TEST_F(ComposedScreenTest, ChannelsAndFrameTimesDifferAndNothingShowsOnceHidden) {
  CRect place(0, 0, 320, 240);
  ASSERT_EQ(tv_->SetVideoRect(&place, shell_, HWND(0)), QX_OK);
  Tune(175250000);
  PumpUntilIdle();
  const auto first = Area(0, 0, 320, 240);
  Advance(200);
  PumpUntilIdle();
  const auto later = Area(0, 0, 320, 240);
  EXPECT_NE(first, later);
  Tune(182250000);
  PumpUntilIdle();
  const auto other = Area(0, 0, 320, 240);
  EXPECT_NE(other, later);
  tv_->HideVideo();
  PumpUntilIdle();
  const auto hidden = Area(0, 0, 320, 240);
  EXPECT_EQ(CountOf(hidden, 0x00004080), static_cast<int>(hidden.size()));
}

TEST_F(ComposedScreenTest, ThePictureMovesWithItsParent) {
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.hbrBackground = ClassBrush(RGB(200, 200, 200));
  wc.lpszClassName = "TvTestPanel";
  RegisterClass(&wc);
  const HWND panel = CreateWindow("TvTestPanel", "", WS_CHILD | WS_VISIBLE, 20, 20, 240, 200, shell_, nullptr, nullptr,
                                  nullptr);
  Tune(196250000);
  CRect place(20, 20, 180, 140);
  ASSERT_EQ(tv_->SetVideoRect(&place, panel, HWND(0)), QX_OK);
  PumpUntilIdle();
  const auto before = Area(44, 44, 196, 156);
  EXPECT_EQ(CountOf(before, 0x00C8C8C8), 0);
  MoveWindow(panel, 300, 200, 240, 200, TRUE);
  PumpUntilIdle();
  const auto moved = Area(324, 224, 476, 336);
  EXPECT_EQ(CountOf(moved, 0x00C8C8C8), 0);
  EXPECT_EQ(CountOf(moved, kMagenta), 0);
  // Where the picture was, the shell shows again.
  EXPECT_EQ(Screen().at(60, 60), 0x00004080u);
}

}  // namespace
