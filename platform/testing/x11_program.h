// Tests that run the system as a user starts it, under the private Xvfb: a program (orvanta,
// scripts/run) started with the test's display, its top-level windows found by title and read
// back pixel by pixel.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/gdi/engine/surface.h"

// Xlib's types, without its macros.
struct _XDisplay;

namespace orv::testing {

std::string ReadAll(const std::filesystem::path& path);

class X11ProgramTest : public ::testing::Test {
protected:
  using XWindow = unsigned long;

  // Skips the test when there is no X server.
  void SetUp() override;
  // Ends a program still running.
  void TearDown() override;

  // Runs a program with the test's X display (and ORVANTA_TRACE when `trace`); its output goes
  // to `log`.
  void Start(const std::vector<std::string>& args, const std::filesystem::path& log, bool trace = false);
  // The program's exit status once it ends within the time, else -1.
  int WaitForExit(int seconds);
  // The viewable top-level window with this title, or 0.
  XWindow Find(const char* title);
  // The window's pixels from its top left corner, `width` x `height` (0: the window's own).
  gfx::Surface Capture(XWindow window, int width = 0, int height = 0);

  _XDisplay* display_ = nullptr;
  XWindow root_ = 0;
  pid_t child_ = -1;
};

}  // namespace orv::testing
