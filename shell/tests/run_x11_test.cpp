// The system as a user meets it, under a private Xvfb: scripts/run on a new home, and the shell
// of a test home with the bar, its faces and the red focus frame, ended by a click on Off.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "config/orvcfg.h"
#include "devmgr/testkit/device_keys.h"
#include "platform/kernel/session.h"
#include "platform/present/presenter.h"
#include "platform/testing/session_fixture.h"
#include "platform/testing/x11_program.h"
#include "platform/testing/xvfb.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

namespace fs = std::filesystem;
using orv::testing::WaitFor;

using orv::testing::ReadAll;

// Ties the base's program helpers to the shell's window title and to window_. A test sets log_,
// calls Start and then WaitForShell; Capture, ClickAt and PressReturn work on the window that
// WaitForShell stored.
class RunX11Test : public orv::testing::X11ProgramTest {
protected:
  void Start(const std::vector<std::string>& args, const fs::path& log) { X11ProgramTest::Start(args, log); }
  XWindow Find() { return X11ProgramTest::Find("Orvanta"); }
  orv::gfx::Surface Capture() { return X11ProgramTest::Capture(window_); }

  // Waits for the window and for the shell to have painted its background into it.
  void WaitForShell() {
    // The assignment inside the condition leaves the window in window_ for the later steps. On
    // failure the started program's log is printed.
    ASSERT_TRUE(WaitFor([&] { return (window_ = Find()) != 0; }, 60)) << ReadAll(log_);
    // The desktop is teal; the shell's background is not.
    ASSERT_TRUE(WaitFor([&] {
      // The point lies in the middle of the 640-wide screen and well above the bar. A pixel of 0
      // keeps the wait going too, so a window that exists but has no picture yet does not pass.
      const orv::gfx::Pixel pixel = Capture().at(320, 100);
      return pixel != 0 && pixel != orv::gfx::Rgb(0, 128, 128);
    }, 30)) << "the shell painted nothing";
  }

  // Clicks at a point given in the shell window's coordinates. The button is down for about 300
  // ms, well under the default power-off time of 20 tenths, or 2000 ms; held beyond that, the
  // release would no longer count as a click.
  void ClickAt(int x, int y) {
    int root_x = 0, root_y = 0;
    Window child;
    // XTest moves the pointer in root coordinates, so the point is translated first.
    XTranslateCoordinates(display_, window_, root_, x, y, &root_x, &root_y, &child);
    XTestFakeMotionEvent(display_, -1, root_x, root_y, CurrentTime);
    // Xlib buffers requests; without the flush the motion could still be waiting while the thread
    // sleeps.
    XFlush(display_);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    XTestFakeButtonEvent(display_, 1, True, CurrentTime);
    XFlush(display_);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    XTestFakeButtonEvent(display_, 1, False, CurrentTime);
    XFlush(display_);
  }

  void PressReturn() {
    // XTest keys go to whichever window has the input focus, so the shell's window must have it
    // before the key is pressed.
    XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
    const KeyCode code = XKeysymToKeycode(display_, XK_Return);
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    XFlush(display_);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    XFlush(display_);
  }

  XWindow window_ = 0;
  fs::path log_;
};

TEST_F(RunX11Test, RunOnANewHomeMakesItAndStartsTheShell) {
  orv::testing::TempHome scratch;
  // Just a path: the test does not create the directory, so the script has to.
  const fs::path home = scratch.path() / "new-home";
  log_ = scratch.path() / "run.log";
  Start({"/bin/bash", std::string(ORV_SOURCE_DIR) + "/scripts/run", "--home", home.string(), "--display", "x11"},
        log_);
  WaitForShell();
  const fs::path c = home / "drive_c";
  EXPECT_TRUE(fs::is_regular_file(c / "WINDOWS" / "ORVCFG.INI"));
  EXPECT_TRUE(fs::is_regular_file(c / "ORV" / "ORVCFG.DAT"));
  EXPECT_TRUE(fs::is_regular_file(c / "ORV" / "DEMO" / "HARDWARE.INI"));
  EXPECT_TRUE(fs::is_regular_file(c / "ORV" / "ORVSHELL.EXE"));
  // The fake driver belongs to test homes such as the one below, not to a home made by the script.
  EXPECT_FALSE(fs::exists(c / "ORV" / "FAKEDRV.DRV"));
  orv::present::WritePng(Capture(), std::string(ORV_BUILD_DIR) + "/tests/run_x11_new_home.png");
  // No module: the row is empty, and Return on the focused Off button ends the shell.
  PressReturn();
  EXPECT_EQ(WaitForExit(30), 0) << ReadAll(log_);
  // The key's name in the data file shows that the shell stored its state on the way out.
  EXPECT_NE(ReadAll(c / "ORV" / "ORVCFG.DAT").find("launchbar"), std::string::npos);
}

TEST_F(RunX11Test, ATestHomeShowsTheBarAndClickingOffEndsTheSession) {
  orv::testing::TempHome home;
  log_ = home.path() / "orvanta.log";
  for (const char* file : {"ORVCFG.DLL", "QX_SETNG.DLL", "QXINIT.DLL", "QXLOG.DLL", "QXRGSTR.DLL", "ORVDMGR.DLL",
                           "ORVACTOR.DLL", "ORVSHELL.EXE", "ORVICON.DLL", "ORVBCKG.DLL", "ORVADD.EXE", "FAKEDRV.DRV",
                           "ORVTV.DLL", "ORVRADIO.DLL"}) {
    home.InstallModule(file);
  }
  home.WriteFile("WINDOWS\\ORVCFG.INI", "[Misc]\r\nCfgPath=C:\\ORV\\ORVCFG.DAT\r\nAppPath=C:\\ORV\r\n");
  // The empty file is there for its directory, which the recording path below names.
  home.WriteFile("ORV\\RECORD\\.keep", "");
  {
    // The store is filled by a session in the test's own process. It must be flushed and ended
    // before orvanta starts, because that separate process sees just what has reached the home's
    // files.
    orv::SessionOptions options;
    options.home = home.path();
    orv::Session::Start(options);
    const char* recording = "C:\\ORV\\RECORD";
    // 13 is the length of C:\ORV\RECORD without its terminating zero.
    CONFIGWRITEITEM("\\users\\default\\orv\\recording\\path", CONFIG_STRING, recording, 13);
    orv::testkit::WriteDeviceKey("tv", "tv");
    orv::testkit::WriteDeviceKey("radio", "radio");
    CONFIGFLUSH();
    orv::Session::End();
  }
  Start({std::string(ORV_BUILD_DIR) + "/bin/orvanta", "--home", home.path().string(), "--display", "x11"}, log_);
  WaitForShell();
  // The red frame can appear later than the background WaitForShell looks for, so it gets its own
  // wait.
  ASSERT_TRUE(WaitFor([&] { return Capture().at(150, 408) == orv::gfx::Rgb(255, 0, 0); }, 30));
  orv::gfx::Surface screen = Capture();
  orv::present::WritePng(screen, std::string(ORV_BUILD_DIR) + "/tests/run_x11_bar.png");
  // Off, TV, radio and the launch bar, 85 wide from x 150; the Off button framed in red.
  EXPECT_EQ(screen.at(150, 408), orv::gfx::Rgb(255, 0, 0));
  // Four buttons take 340 of 640, so the row starts at (640 - 340) / 2 = 150. The frame is six
  // wide, x 150 to 155; 160 is inside the picture and 235 is the first column of the next button.
  EXPECT_EQ(screen.at(155, 408), orv::gfx::Rgb(255, 0, 0));
  EXPECT_NE(screen.at(160, 408), orv::gfx::Rgb(255, 0, 0));
  EXPECT_NE(screen.at(235, 408), orv::gfx::Rgb(255, 0, 0));
  // 192 is 150 + 42, the middle of the Off button.
  ClickAt(192, 408);
  EXPECT_EQ(WaitForExit(30), 0) << ReadAll(log_);
  EXPECT_NE(ReadAll(home.OnC("ORV\\ORVCFG.DAT")).find("launchbar"), std::string::npos);
}

}  // namespace
