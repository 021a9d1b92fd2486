// The shell's test fixture: a test home with the system's libraries, the fake driver and the
// fake module libraries installed, a configuration that passes the installation check, and the
// shell started as a task of the headless session.
#pragma once

#include <string>
#include <vector>

#include "devmgr/testkit/devmgr_fixture.h"
#include "shell/tests/modules/journal.h"

namespace orv::shelltest {

class ShellTest : public orv::testkit::DevMgrTest {
protected:
  void SetUp() override;
  void TearDown() override;

  // A module key and its device on the fake driver (\software\orv\KEY), and the module
  // library that serves it.
  void AddModule(const std::string& key);
  // Starts ORVSHELL and runs the session until it waits.
  HINSTANCE StartShell();
  HWND ShellWindow() const;
  // The bar's button windows, left to right as placed; only those shown when `visible`.
  std::vector<HWND> ButtonWindows(bool visible = true) const;
  RECT WindowRect(HWND hwnd) const;
  // A click in the middle of the window, the button held for `hold` milliseconds.
  void ClickWindow(HWND hwnd, DWORD hold = 0);
  // A word or a byte of the store, -1 when missing.
  int ReadByte(const char* key) const;
  int ReadWord(const char* key) const;
  bool ShellRunning() const { return ShellWindow().value() != 0; }
  // Ends a shell still running.
  void EndShell();

  Journal& journal() { return TheJournal(); }
};

}  // namespace orv::shelltest
