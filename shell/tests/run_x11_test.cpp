// The system as a user meets it, under a private Xvfb: scripts/run on a new home, and the shell
// of a test home with the bar, its faces and the red focus frame, ended by a click on Off.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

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
#include "platform/testing/xvfb.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

namespace fs = std::filesystem;
using orv::testing::WaitFor;
using orv::testing::Xvfb;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class RunX11Test : public ::testing::Test {
protected:
  void SetUp() override {
    Xvfb& server = Xvfb::Get();
    if (!server.running()) GTEST_SKIP() << "no X server for the test: " << server.why_not();
    display_ = XOpenDisplay(server.name().c_str());
    ASSERT_NE(display_, nullptr);
    root_ = DefaultRootWindow(display_);
  }
  void TearDown() override {
    if (child_ > 0) {
      kill(child_, SIGTERM);
      waitpid(child_, nullptr, 0);
    }
    if (display_ != nullptr) XCloseDisplay(display_);
  }

  // Runs a program with the test's X display; its output goes to `log`.
  void Start(const std::vector<std::string>& args, const fs::path& log) {
    child_ = fork();
    if (child_ == 0) {
      setenv("DISPLAY", Xvfb::Get().name().c_str(), 1);
      setenv("ORVANTA_BUILD", ORV_BUILD_DIR, 1);
      FILE* out = std::fopen(log.c_str(), "w");
      if (out != nullptr) {
        dup2(fileno(out), 1);
        dup2(fileno(out), 2);
      }
      std::vector<char*> argv;
      std::vector<std::string> copy = args;
      for (std::string& arg : copy) argv.push_back(arg.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
  }

  // The program's exit status once it ends within the time, else -1.
  int WaitForExit(int seconds) {
    int status = 0;
    bool ended = WaitFor([&] { return waitpid(child_, &status, WNOHANG) == child_; }, seconds);
    if (!ended) return -1;
    child_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  // The viewable top-level window titled "Orvanta", or 0.
  Window Find() {
    Window root_return, parent, found = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display_, root_, &root_return, &parent, &children, &count)) return 0;
    for (unsigned i = 0; i < count && found == 0; ++i) {
      char* title = nullptr;
      XWindowAttributes attributes;
      if (XFetchName(display_, children[i], &title) && title != nullptr) {
        if (std::strcmp(title, "Orvanta") == 0 && XGetWindowAttributes(display_, children[i], &attributes) &&
            attributes.map_state == IsViewable) {
          found = children[i];
        }
        XFree(title);
      }
    }
    if (children != nullptr) XFree(children);
    return found;
  }

  orv::gfx::Surface Capture() {
    XWindowAttributes attributes;
    XGetWindowAttributes(display_, window_, &attributes);
    orv::gfx::Surface surface(attributes.width, attributes.height);
    XImage* image = XGetImage(display_, window_, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr) return surface;
    for (int y = 0; y < attributes.height; ++y) {
      for (int x = 0; x < attributes.width; ++x) surface.row(y)[x] = static_cast<orv::gfx::Pixel>(XGetPixel(image, x, y)) & 0xFFFFFF;
    }
    XDestroyImage(image);
    return surface;
  }

  // Waits for the window and for the shell to have painted its background into it.
  void WaitForShell() {
    ASSERT_TRUE(WaitFor([&] { return (window_ = Find()) != 0; }, 60)) << ReadAll(log_);
    // The desktop is teal; the shell's background is not.
    ASSERT_TRUE(WaitFor([&] {
      const orv::gfx::Pixel pixel = Capture().at(320, 100);
      return pixel != 0 && pixel != orv::gfx::Rgb(0, 128, 128);
    }, 30)) << "the shell painted nothing";
  }

  void ClickAt(int x, int y) {
    int root_x = 0, root_y = 0;
    Window child;
    XTranslateCoordinates(display_, window_, root_, x, y, &root_x, &root_y, &child);
    XTestFakeMotionEvent(display_, -1, root_x, root_y, CurrentTime);
    XFlush(display_);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    XTestFakeButtonEvent(display_, 1, True, CurrentTime);
    XFlush(display_);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    XTestFakeButtonEvent(display_, 1, False, CurrentTime);
    XFlush(display_);
  }

  void PressReturn() {
    XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
    const KeyCode code = XKeysymToKeycode(display_, XK_Return);
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    XFlush(display_);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    XFlush(display_);
  }

  Display* display_ = nullptr;
  Window root_ = 0;
  Window window_ = 0;
  pid_t child_ = -1;
  fs::path log_;
};

TEST_F(RunX11Test, RunOnANewHomeMakesItAndStartsTheShell) {
  orv::testing::TempHome scratch;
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
  EXPECT_FALSE(fs::exists(c / "ORV" / "FAKEDRV.DRV"));
  orv::present::WritePng(Capture(), std::string(ORV_BUILD_DIR) + "/tests/run_x11_new_home.png");
  // No module: the row is empty, and Return on the focused Off button ends the shell.
  PressReturn();
  EXPECT_EQ(WaitForExit(30), 0) << ReadAll(log_);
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
  home.WriteFile("ORV\\RECORD\\.keep", "");
  {
    orv::SessionOptions options;
    options.home = home.path();
    orv::Session::Start(options);
    const char* recording = "C:\\ORV\\RECORD";
    CONFIGWRITEITEM("\\users\\default\\orv\\recording\\path", CONFIG_STRING, recording, 13);
    orv::testkit::WriteDeviceKey("tv", "tv");
    orv::testkit::WriteDeviceKey("radio", "radio");
    CONFIGFLUSH();
    orv::Session::End();
  }
  Start({std::string(ORV_BUILD_DIR) + "/bin/orvanta", "--home", home.path().string(), "--display", "x11"}, log_);
  WaitForShell();
  ASSERT_TRUE(WaitFor([&] { return Capture().at(150, 408) == orv::gfx::Rgb(255, 0, 0); }, 30));
  orv::gfx::Surface screen = Capture();
  orv::present::WritePng(screen, std::string(ORV_BUILD_DIR) + "/tests/run_x11_bar.png");
  // Off, TV, radio and the launch bar, 85 wide from x 150; the Off button framed in red.
  EXPECT_EQ(screen.at(150, 408), orv::gfx::Rgb(255, 0, 0));
  EXPECT_EQ(screen.at(155, 408), orv::gfx::Rgb(255, 0, 0));
  EXPECT_NE(screen.at(160, 408), orv::gfx::Rgb(255, 0, 0));
  EXPECT_NE(screen.at(235, 408), orv::gfx::Rgb(255, 0, 0));
  ClickAt(192, 408);
  EXPECT_EQ(WaitForExit(30), 0) << ReadAll(log_);
  EXPECT_NE(ReadAll(home.OnC("ORV\\ORVCFG.DAT")).find("launchbar"), std::string::npos);
}

}  // namespace
