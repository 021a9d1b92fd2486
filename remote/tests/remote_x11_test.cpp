// The remote control as a user meets it, under a private Xvfb: the on-screen remote beside the
// shell's window moves the focus and switches a module, and a held key repeats until released.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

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

namespace {

namespace fs = std::filesystem;
using orv::testing::WaitFor;

using orv::testing::ReadAll;

// The on-screen remote's buttons: column and row of 44-pixel cells.
struct Cell {
  int column;
  int row;
};
constexpr Cell kRight{2, 2};
constexpr Cell kOk{1, 2};

class RemoteX11Test : public orv::testing::X11ProgramTest {
protected:
  orv::gfx::Surface Shell() { return Capture(shell_, 640, 480); }

  // Which of the four buttons (Off, TV, radio, launch bar, 85 wide from x 150) has the red frame;
  // -1 for none.
  int Focus() {
    const orv::gfx::Surface screen = Shell();
    for (int index = 0; index < 4; ++index) {
      if (screen.at(150 + 85 * index, 408) == orv::gfx::Rgb(255, 0, 0)) return index;
    }
    return -1;
  }

  void Hold(Cell cell) {
    int root_x = 0, root_y = 0;
    Window child;
    XTranslateCoordinates(display_, remote_, root_, cell.column * 44 + 22, cell.row * 44 + 22, &root_x, &root_y,
                          &child);
    XTestFakeMotionEvent(display_, -1, root_x, root_y, CurrentTime);
    XFlush(display_);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    XTestFakeButtonEvent(display_, 1, True, CurrentTime);
    XFlush(display_);
  }
  void Release() {
    XTestFakeButtonEvent(display_, 1, False, CurrentTime);
    XFlush(display_);
  }
  void Press(Cell cell) {
    Hold(cell);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    Release();
  }

  XWindow shell_ = 0;
  XWindow remote_ = 0;
  fs::path log_;
};

TEST_F(RemoteX11Test, TheOnScreenRemoteDrivesTheShell) {
  orv::testing::TempHome home;
  log_ = home.path() / "orvanta.log";
  for (const char* file : {"ORVCFG.DLL", "QX_SETNG.DLL", "QXINIT.DLL", "QXLOG.DLL", "QXRGSTR.DLL", "ORVDMGR.DLL",
                           "ORVACTOR.DLL", "ORVSHELL.EXE", "ORVICON.DLL", "ORVBCKG.DLL", "ORVADD.EXE", "FAKEDRV.DRV",
                           "ORVTV.DLL", "ORVRADIO.DLL", "QXREMOTE.DRV", "REMOTE.DLL"}) {
    home.InstallModule(file);
  }
  home.WriteFile("WINDOWS\\ORVCFG.INI", "[Misc]\r\nCfgPath=C:\\ORV\\ORVCFG.DAT\r\nAppPath=C:\\ORV\r\n");
  home.WriteFile("ORV\\RECORD\\.keep", "");
  {
    orv::SessionOptions options;
    options.home = home.path();
    orv::Session::Start(options);
    const char* recording = "C:\\ORV\\RECORD";
    CONFIGWRITEITEM("\\users\\default\\orv\\recording\\path", CONFIG_STRING, recording, 13);
    orv::testkit::WriteDeviceKey("tv", "tv");
    orv::testkit::WriteDeviceKey("radio", "radio");
    orv::testkit::WriteDeviceKey("remotemouse", "remotemouse", "QXREMOTE.DRV");
    const DWORD id = 0xB001;
    const WORD com = 2;
    const WORD delay = 50;
    const WORD talk = 1;
    CONFIGWRITEITEM("\\hardware\\devices\\remotemouse\\id", CONFIG_DWORD, &id, sizeof id);
    CONFIGWRITEITEM("\\hardware\\devices\\remotemouse\\com", CONFIG_WORD, &com, sizeof com);
    CONFIGWRITEITEM("\\hardware\\devices\\remotemouse\\delay", CONFIG_WORD, &delay, sizeof delay);
    CONFIGWRITEITEM("\\hardware\\devices\\common\\talk", CONFIG_WORD, &talk, sizeof talk);
    CONFIGFLUSH();
    orv::Session::End();
  }
  Start({std::string(ORV_BUILD_DIR) + "/bin/orvanta", "--home", home.path().string(), "--display", "x11"}, log_,
        true);
  ASSERT_TRUE(WaitFor([&] { return (shell_ = Find("Orvanta")) != 0; }, 60)) << ReadAll(log_);
  ASSERT_TRUE(WaitFor([&] { return (remote_ = Find("Orvanta remote")) != 0; }, 10)) << ReadAll(log_);
  ASSERT_TRUE(WaitFor([&] { return Focus() == 0; }, 30)) << ReadAll(log_);

  // Right moves the focus from Off to the TV.
  Press(kRight);
  ASSERT_TRUE(WaitFor([&] { return Focus() == 1; }, 10)) << ReadAll(log_);
  const orv::gfx::Surface before = Shell();
  XWindowAttributes remote_place;
  XGetWindowAttributes(display_, remote_, &remote_place);
  orv::gfx::Surface shot(remote_place.x + remote_place.width, 480);
  {
    const orv::gfx::Surface whole = Capture(root_, shot.width(), shot.height());
    shot = whole;
  }
  // Kept in the build tree for review.
  orv::present::WritePng(shot, std::string(ORV_BUILD_DIR) + "/tests/remote_x11.png");

  // OK switches the TV module on: its button changes.
  Press(kOk);
  ASSERT_TRUE(WaitFor([&] {
    const orv::gfx::Surface now = Shell();
    for (int y = 380; y < 440; ++y) {
      for (int x = 240; x < 315; ++x) {
        if (now.at(x, y) != before.at(x, y)) return true;
      }
    }
    return false;
  }, 10)) << ReadAll(log_).substr(ReadAll(log_).size() > 3000 ? ReadAll(log_).size() - 3000 : 0);

  // Held, right repeats faster and faster (delay 50) and moves the focus on; released, it stops.
  auto rights = [&] {
    const std::string log = ReadAll(log_);
    int count = 0;
    for (std::size_t at = log.find("KeyDown with VirtKey=39"); at != std::string::npos;
         at = log.find("KeyDown with VirtKey=39", at + 1)) {
      ++count;
    }
    return count;
  };
  const int before_hold = rights();
  Hold(kRight);
  // The repeats come after 5, 3, 1, 1, 1 ticks of 55 ms, then on every tick.
  std::this_thread::sleep_for(std::chrono::milliseconds(900));
  Release();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const int held = rights() - before_hold;
  EXPECT_GE(held, 6);
  EXPECT_LE(held, 18);
  const int settled = Focus();
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  EXPECT_EQ(rights() - before_hold, held);
  EXPECT_EQ(Focus(), settled);
}

}  // namespace
