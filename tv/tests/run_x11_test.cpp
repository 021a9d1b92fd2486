// TV as a user meets it, under a private Xvfb: scripts/run on a new home, a click on TV runs the
// channel search; switched off and on again TV shows live TV over the whole screen with its
// panel, PgDn changes the channel, and Off ends the session.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/present/presenter.h"
#include "platform/testing/session_fixture.h"
#include "platform/testing/x11_program.h"
#include "platform/testing/xvfb.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

namespace fs = std::filesystem;
using orv::testing::ReadAll;
using orv::testing::WaitFor;

// The bar of a new home: Off, TV and the launch bar, centred.
constexpr int kBarY = 408;
constexpr int kOffX = 234;
constexpr int kTvX = 319;
const orv::gfx::Pixel kDesktop = orv::gfx::Rgb(0, 128, 128);

class TvRunX11Test : public orv::testing::X11ProgramTest {
protected:
  orv::gfx::Surface Capture() { return X11ProgramTest::Capture(window_); }

  void Press(int x, int y, int holdMs) {
    int root_x = 0, root_y = 0;
    Window child;
    XTranslateCoordinates(display_, window_, root_, x, y, &root_x, &root_y, &child);
    XTestFakeMotionEvent(display_, -1, root_x, root_y, CurrentTime);
    XFlush(display_);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    XTestFakeButtonEvent(display_, 1, True, CurrentTime);
    XFlush(display_);
    std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
    XTestFakeButtonEvent(display_, 1, False, CurrentTime);
    XFlush(display_);
    // Past the double-click time before anything else.
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
  }

  void Key(KeySym sym) {
    XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
    const KeyCode code = XKeysymToKeycode(display_, sym);
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    XFlush(display_);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    XFlush(display_);
  }

  // The picture's pixels along the top of the screen, where the shell paints only its background.
  std::vector<orv::gfx::Pixel> TopRow() {
    const orv::gfx::Surface screen = Capture();
    std::vector<orv::gfx::Pixel> row;
    for (int x = 8; x < 640; x += 16) row.push_back(screen.at(x, 20));
    return row;
  }

  XWindow window_ = 0;
  fs::path log_;
};

TEST_F(TvRunX11Test, ANewHomeSearchesThenShowsLiveTvFullScreenAndPgDnChangesTheChannel) {
  orv::testing::TempHome scratch;
  const fs::path home = scratch.path() / "new-home";
  log_ = scratch.path() / "run.log";
  Start({"/bin/bash", std::string(ORV_SOURCE_DIR) + "/scripts/run", "--home", home.string(), "--display", "x11"},
        log_);
  ASSERT_TRUE(WaitFor([&] { return (window_ = Find("Orvanta")) != 0; }, 60)) << ReadAll(log_);
  ASSERT_TRUE(WaitFor([&] { return Capture().at(kTvX, kBarY) != kDesktop && Capture().at(kTvX, kBarY) != 0; }, 30));
  const std::vector<orv::gfx::Pixel> background = TopRow();

  // The first click runs the search; its panel shows the picture in its frame.
  Press(kTvX, kBarY, 100);
  const fs::path data = home / "drive_c" / "ORV" / "ORVCFG.DAT";
  ASSERT_TRUE(WaitFor([&] { return ReadAll(data).find("channels") != std::string::npos; }, 30)) << ReadAll(log_);
  // The set-up helper gave TV its priorities.
  EXPECT_NE(ReadAll(data).find("prio"), std::string::npos);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  orv::present::WritePng(Capture(), std::string(ORV_BUILD_DIR) + "/tests/tv_run_x11_search.png");

  // Held, the button switches TV off; clicked, on again: live TV over the whole screen.
  Press(kTvX, kBarY, 2600);
  Press(kTvX, kBarY, 100);
  ASSERT_TRUE(WaitFor([&] { return TopRow() != background; }, 30)) << ReadAll(log_);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const std::vector<orv::gfx::Pixel> first = TopRow();
  orv::present::WritePng(Capture(), std::string(ORV_BUILD_DIR) + "/tests/tv_run_x11_full.png");

  Key(XK_Next);
  EXPECT_TRUE(WaitFor([&] { return TopRow() != first && TopRow() != background; }, 10));

  // Off ends the session (the bar is still shown after the key).
  Press(kOffX, kBarY, 100);
  EXPECT_EQ(WaitForExit(30), 0) << ReadAll(log_);
}

}  // namespace
