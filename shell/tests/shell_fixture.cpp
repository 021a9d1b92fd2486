/*
 * Prepares the home and configuration the shell's tests need, and drives the shell from outside:
 * it starts the program, finds windows by title, posts mouse input and reads values back from the
 * store. SetUp clears the shared journal and writes the settings file before the base fixture's
 * own set-up, then installs the libraries and stores the recording path. Tests add modules before
 * StartShell. Starting, clicking and closing each pump the session until it is idle, so the next
 * check meets a settled shell.
 */
#include "shell/tests/shell_fixture.h"

#include <algorithm>
#include <cstring>

#include "config/orvcfg.h"
#include "platform/kernel/task.h"
#include "platform/user/display.h"

namespace orv::shelltest {

namespace {

// Module libraries are not listed here; AddModule installs them for the tests that want them.
constexpr const char* kDeliverables[] = {"ORVCFG.DLL", "QX_SETNG.DLL", "QXINIT.DLL", "QXLOG.DLL", "QXRGSTR.DLL",
                                         "ORVDMGR.DLL", "ORVACTOR.DLL", "ORVSHELL.EXE", "ORVICON.DLL",
                                         "ORVBCKG.DLL", "ORVADD.EXE", "TESTPROG.EXE"};

// The keys cd and enumfile share one library. A key not named here, internet among them, gets
// ORVINET.DLL.
const char* LibraryOf(const std::string& key) {
  if (key == "tv") return "ORVTV.DLL";
  if (key == "cd" || key == "enumfile") return "ORVCD.DLL";
  if (key == "radio") return "ORVRADIO.DLL";
  if (key == "phone") return "ORVPHONE.DLL";
  if (key == "vtext") return "ORVVTEXT.DLL";
  return "ORVINET.DLL";
}

}  // namespace

void ShellTest::SetUp() {
  // The journal outlives a single test, so lines left by the previous one must go.
  TheJournal() = Journal{};
  home_.WriteFile("WINDOWS\\ORVCFG.INI",
                  "[Misc]\r\nCfgPath=C:\\ORV\\ORVCFG.DAT\r\nORVPath=C:\\ORV\r\nAppPath=C:\\ORV\r\n"
                  "RecPath=C:\\ORV\\RECORD\r\n[Locale]\r\nLanguage=English\r\n");
  home_.WriteFile("ORV\\RECORD\\.keep", "");
  DevMgrTest::SetUp();
  for (const char* file : kDeliverables) home_.InstallModule(file);
  const char* recording = "C:\\ORV\\RECORD";
  CONFIGWRITEITEM("\\users\\default\\orv\\recording\\path", CONFIG_STRING, recording,
                  static_cast<WORD>(std::strlen(recording)));
  CONFIGFLUSH();
}

void ShellTest::TearDown() {
  EndShell();
  DevMgrTest::TearDown();
}

void ShellTest::AddModule(const std::string& key) {
  // The device has the same name as the key, except that enumfile is served by cd_data.
  WriteDeviceKey(key, key == "enumfile" ? std::string("cd_data") : key);
  home_.InstallModule(LibraryOf(key));
}

HINSTANCE ShellTest::StartShell() {
  // As usual for WinExec, a value below 32 means the program did not start; the tests check for
  // it.
  HINSTANCE shell = WinExec("ORVSHELL", SW_SHOWNORMAL);
  PumpUntilIdle();
  return shell;
}

HWND ShellTest::ShellWindow() const { return FindWindow(nullptr, "Orvanta-Manager Shell"); }

std::vector<HWND> ShellTest::ButtonWindows(bool visible) const {
  std::vector<HWND> found;
  // The buttons are owned popups, not children of the view, so they are found among the desktop's
  // top-level windows.
  for (HWND hwnd = GetWindow(GetDesktopWindow(), GW_CHILD); hwnd; hwnd = GetWindow(hwnd, GW_HWNDNEXT)) {
    char title[64] = "";
    GetWindowText(hwnd, title, sizeof title);
    if (std::strncmp(title, "Orvanta-Manager Button", 22) != 0 && std::strcmp(title, "Orvanta-Manager Programbutton") != 0) {
      continue;
    }
    if (visible && !IsWindowVisible(hwnd)) continue;
    found.push_back(hwnd);
  }
  // The walk follows the stacking order, which says nothing about places in the row.
  std::sort(found.begin(), found.end(), [this](HWND a, HWND b) { return WindowRect(a).left < WindowRect(b).left; });
  return found;
}

RECT ShellTest::WindowRect(HWND hwnd) const {
  RECT rect{};
  GetWindowRect(hwnd, &rect);
  return rect;
}

void ShellTest::ClickWindow(HWND hwnd, DWORD hold) {
  RECT rect = WindowRect(hwnd);
  const int x = (rect.left + rect.right) / 2, y = (rect.top + rect.bottom) / 2;
  MoveMouse(x, y);
  // The press and the release each in their turn: a press that activates a window of another
  // task must be handled before the release comes.
  for (auto kind : {present::InputEvent::Kind::ButtonDown, present::InputEvent::Kind::ButtonUp}) {
    present::InputEvent event;
    event.kind = kind;
    event.x = x;
    event.y = y;
    event.button = present::InputEvent::kLeft;
    user::PostInput(event);
    PumpUntilIdle();
    // Time moves on after the press was handled, when the button's power-off timer is already set.
    // A hold of 2000 reaches its default.
    if (kind == present::InputEvent::Kind::ButtonDown && hold != 0) Advance(hold);
  }
}

int ShellTest::ReadByte(const char* key) const {
  // A stored byte is 0 to 255, so -1 cannot be mistaken for a value.
  BYTE value = 0;
  return CONFIGREADITEM(key, CONFIG_BYTE, &value, sizeof value) == CONFIG_OK ? value : -1;
}

int ShellTest::ReadWord(const char* key) const {
  WORD value = 0;
  return CONFIGREADITEM(key, CONFIG_WORD, &value, sizeof value) == CONFIG_OK ? value : -1;
}

void ShellTest::EndShell() {
  // TearDown comes here also after tests that ended the shell themselves, so a missing session or
  // window is no error.
  if (!Session::Running()) return;
  HWND shell = ShellWindow();
  if (!shell) return;
  PostMessage(shell, WM_CLOSE, 0, 0);
  PumpUntilIdle();
}

}  // namespace orv::shelltest
