// The headless session fixture: a temporary home, a session on virtual time whose screen
// nobody sees, and the test itself running as a task of it, with input injection, pumping,
// the clock, pixels, screenshots, the trace and MessageBox answers.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/gdi/engine/surface.h"
#include "platform/kernel/trace.h"
#include "platform/present/vkeys.h"
#include "platform/testing/session_fixture.h"
#include "platform/user/message_box.h"
#include "platform/user/user.h"

namespace orv::testing {

class HeadlessSessionTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  // Runs every task until none can run, dispatching the test task's own messages as well.
  void PumpUntilIdle();
  // Moves the virtual clock on, letting each timer that falls due on the way fire in its turn.
  void Advance(DWORD milliseconds);

  void MoveMouse(int x, int y);
  void Click(int x, int y);
  void RightClick(int x, int y);
  void Drag(int from_x, int from_y, int to_x, int to_y);
  void KeyDown(WORD virtual_key);
  void KeyUp(WORD virtual_key);
  void PressKey(WORD virtual_key);

  gfx::Pixel PixelAt(int x, int y);
  gfx::Surface Screen();
  bool Screenshot(const std::string& path);
  // One line per window, indented by depth, top of the z-order first: class "title" rect.
  std::string WindowTree();

  TempHome home_;
  TraceCapture trace_;
  int screen_width_ = 640;
  int screen_height_ = 480;
};

}  // namespace orv::testing
