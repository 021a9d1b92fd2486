// The remote control handed between the autostart program and the shell: ORVAUTO listens, the
// power key starts ORVSHELL, whose driver takes the remote over and hands it back at the close.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "config/orvcfg.h"
#include "outside/remote/remote_standin.h"
#include "platform/kernel/lstr.h"
#include "platform/kernel/task.h"
#include "platform/ports/remote_port.h"
#include "shell/tests/shell_fixture.h"

namespace orv::shelltest {
namespace {

using orv::ports::RemoteKey;
using orv::testkit::HasLine;

class HandOverTest : public ShellTest {
protected:
  void SetUp() override {
    ShellTest::SetUp();
    for (const char* file : {"QXREMOTE.DRV", "REMOTE.DLL", "ORVAUTO.EXE"}) home_.InstallModule(file);
    WriteWord("\\hardware\\devices\\common\\talk", 1);
    WriteDeviceKey("remotemouse", "remotemouse", "QXREMOTE.DRV");
    AddModule("tv");
  }
  void SetSystem(const char* version, WORD com, const char* hardware) {
    home_.WriteFile("WINDOWS\\WIN.INI", std::string("[orvanta]\r\nVersion=") + version + "\r\n");
    home_.WriteFile("ORV\\DEMO\\HARDWARE.INI", hardware);
    orv::outside::InstallRemoteDevice();
    const DWORD id = 0xB001;
    CONFIGWRITEITEM("\\hardware\\devices\\remotemouse\\id", CONFIG_DWORD, &id, sizeof id);
    WriteWord("\\hardware\\devices\\remotemouse\\com", com);
  }
  HWND StartAutostart() {
    EXPECT_GE(WinExec("ORVAUTO", SW_HIDE).value(), 32);
    PumpUntilIdle();
    return FindWindow(nullptr, "ORVANTA_Autostart");
  }
  void Press(RemoteKey key) {
    PressRemoteKey(key);
    PumpUntilIdle();
    ReleaseRemoteKey();
    PumpUntilIdle();
  }
  static std::string Listener(HWND window) {
    char name[32];
    wsprintf(name, "REMOTE.DLL window %04X", window.value());
    return name;
  }
  int Windows(const char* title) {
    int count = 0;
    for (HWND hwnd = GetWindow(GetDesktopWindow(), GW_CHILD); hwnd; hwnd = GetWindow(hwnd, GW_HWNDNEXT)) {
      char text[64] = "";
      GetWindowText(hwnd, text, sizeof text);
      count += std::strcmp(text, title) == 0;
    }
    return count;
  }
};

TEST_F(HandOverTest, ThePowerKeyStartsTheShellWhichHandsTheRemoteBackAtItsClose) {
  SetSystem("3.10", 2, "");
  const HWND autostart = StartAutostart();
  ASSERT_TRUE(autostart);
  EXPECT_EQ(orv::ports::RemoteListenerName(), Listener(autostart));
  // A second start ends at once and leaves the first one listening.
  EXPECT_GE(WinExec("ORVAUTO", SW_HIDE).value(), 32);
  PumpUntilIdle();
  EXPECT_EQ(Windows("ORVANTA_Autostart"), 1);
  EXPECT_EQ(orv::ports::RemoteListenerName(), Listener(autostart));

  // Keys other than power start nothing.
  Press(RemoteKey::kUp);
  EXPECT_FALSE(ShellRunning());
  EXPECT_TRUE(HasLine(trace_.lines(), "\tORVAutoStart: Main_Scheduler: Remote Message received"));

  Press(RemoteKey::kPower);
  ASSERT_TRUE(ShellRunning());
  const HWND receiver = FindWindow("PostMessageReceiceWindow", nullptr);
  ASSERT_TRUE(receiver);
  EXPECT_EQ(orv::ports::RemoteListenerName(), Listener(receiver));

  EndShell();
  EXPECT_FALSE(ShellRunning());
  EXPECT_EQ(orv::ports::RemoteListenerName(), Listener(autostart));
  // One listener at a time, each handing over before the next installs.
  EXPECT_EQ(orv::ports::RemotePortLog(),
            (std::vector<std::string>{"listen " + Listener(autostart), "stop " + Listener(autostart),
                                      "listen " + Listener(receiver), "stop " + Listener(receiver),
                                      "listen " + Listener(autostart)}));

  // And round again.
  Press(RemoteKey::kPower);
  EXPECT_TRUE(ShellRunning());
  EndShell();
  EXPECT_EQ(orv::ports::RemoteListenerName(), Listener(autostart));
  const auto log = orv::ports::RemotePortLog();
  EXPECT_TRUE(std::none_of(log.begin(), log.end(), [](const std::string& line) { return line.rfind("take over", 0) == 0; }));
}

TEST_F(HandOverTest, WithoutAProgramToStartTheAutostartKeepsListening) {
  // No ORVPath: the shell is looked for in c:\vexa\orvshell, where there is none.
  home_.WriteFile("WINDOWS\\ORVCFG.INI", "[Misc]\r\nCfgPath=C:\\ORV\\ORVCFG.DAT\r\n");
  SetSystem("3.10", 2, "");
  const HWND autostart = StartAutostart();
  Press(RemoteKey::kPower);
  EXPECT_FALSE(ShellRunning());
  EXPECT_TRUE(HasLine(trace_.lines(), "\tORVAutoStart: Main_Scheduler: Program not found: c:\\vexa\\orvshell\\orvshell.exe"));
  EXPECT_EQ(orv::ports::RemoteListenerName(), Listener(autostart));

  // A program file that does not start: the handler is installed again.
  home_.WriteFile("VEXA\\ORVSHELL\\ORVSHELL.EXE", "not a program");
  orv::ports::ClearRemotePortLog();
  Press(RemoteKey::kPower);
  EXPECT_FALSE(ShellRunning());
  EXPECT_TRUE(HasLine(trace_.lines(), "\tORVAutoStart: Main_Scheduler: The shell did not start"));
  EXPECT_EQ(orv::ports::RemoteListenerName(), Listener(autostart));

  // WM_CLOSE removes the handler and the program runs on; the hand-back installs it again.
  SendMessage(autostart, WM_CLOSE, 0, 0);
  EXPECT_TRUE(IsWindow(autostart));
  EXPECT_EQ(orv::ports::RemoteListenerName(), "");
  SendMessage(autostart, WM_COMMAND, 0xF000, 0);
  EXPECT_EQ(orv::ports::RemoteListenerName(), Listener(autostart));
}

TEST_F(HandOverTest, WithTheVirtualDeviceThePowerKeyStartsOneShellOnly) {
  SetSystem("3.95", 5, "[Remote]\r\nVxd=1\r\n");
  const HWND autostart = StartAutostart();
  char power[48];
  wsprintf(power, "VxD power callback window %04X", autostart.value());
  EXPECT_EQ(orv::ports::RemotePortLog(), (std::vector<std::string>{power, "listen VxD"}));
  Press(RemoteKey::kPower);
  ASSERT_TRUE(ShellRunning());
  EXPECT_FALSE(GetModuleHandle("REMOTE"));
  // The shell's power key reaches the autostart's callback too, and starts nothing more.
  trace_.Clear();
  Press(RemoteKey::kPower);
  EXPECT_EQ(Windows("Orvanta-Manager Shell"), 1);
  EXPECT_TRUE(HasLine(trace_.lines(), "\tORVAutoStart: Main_Scheduler: The shell is running"));
  EndShell();
  EXPECT_FALSE(ShellRunning());
  EXPECT_EQ(orv::ports::RemoteListenerName(), "VxD");
  Press(RemoteKey::kPower);
  EXPECT_TRUE(ShellRunning());
}

TEST_F(HandOverTest, AVirtualDeviceOlderThan10AIsNotUsed) {
  SetSystem("3.95", 5, "[Remote]\r\nVxd=1\r\nVxdVersion=0x109\r\n");
  StartAutostart();
  EXPECT_TRUE(HasLine(trace_.lines(), "\tORVAutoStart: CreateCallback: Current VXD Version 109"));
  EXPECT_TRUE(orv::ports::RemotePortLog().empty());
  Press(RemoteKey::kPower);
  EXPECT_FALSE(ShellRunning());
}

}  // namespace
}  // namespace orv::shelltest
