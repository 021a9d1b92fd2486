/*
 * Checks the SystemParametersInfo settings for the screen saver and power saving: where a value
 * comes from, when a change reaches WIN.INI and who is told of it. A setting is read from the file
 * or takes its default, and is then held by the session, so a later edit of the file does not
 * alter it. The flags of a set call decide whether the change is also written to the file or
 * announced to windows.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/kernel/profile.h"
#include "platform/testing/headless_session.h"
#include "platform/user/tests/recording_window.h"

namespace {

class SysParamsTest : public orv::testing::HeadlessSessionTest {
protected:
  // The value starts at -1, so a getter that succeeds without writing cannot pass for TRUE or
  // FALSE.
  BOOL Flag(UINT action) {
    BOOL value = -1;
    EXPECT_TRUE(SystemParametersInfo(action, 0, &value, 0));
    return value;
  }
  INT Seconds(UINT action) {
    INT value = -1;
    EXPECT_TRUE(SystemParametersInfo(action, 0, &value, 0));
    return value;
  }
  // "(none)" marks a key that is not in the file.
  std::string WinIni(const char* section, const char* key) {
    char text[32];
    GetProfileString(section, key, "(none)", text, sizeof text);
    return text;
  }
};

TEST_F(SysParamsTest, EachSettingIsReadFromWinIniAndKeptForTheSession) {
  struct Case {
    UINT get, set;
    const char* section;
    const char* key;
    bool is_flag;
    int fallback;  // when WIN.INI says nothing
  };
  const Case cases[] = {
      {SPI_GETSCREENSAVEACTIVE, SPI_SETSCREENSAVEACTIVE, "windows", "ScreenSaveActive", true, 0},
      {SPI_GETSCREENSAVETIMEOUT, SPI_SETSCREENSAVETIMEOUT, "windows", "ScreenSaveTimeOut", false,
       120},
      {SPI_GETLOWPOWERACTIVE, SPI_SETLOWPOWERACTIVE, "PowerOff", "LowPowerActive", true, 0},
      {SPI_GETLOWPOWERTIMEOUT, SPI_SETLOWPOWERTIMEOUT, "PowerOff", "LowPowerTimeOut", false, 900},
      {SPI_GETPOWEROFFACTIVE, SPI_SETPOWEROFFACTIVE, "PowerOff", "PowerOffActive", true, 0},
      {SPI_GETPOWEROFFTIMEOUT, SPI_SETPOWEROFFTIMEOUT, "PowerOff", "PowerOffTimeOut", false, 1800},
  };
  // Two of the six settings get a value here, before anything is read; the other four have to show
  // their fallback.
  home_.WriteFile("WINDOWS\\WIN.INI",
                  "[windows]\r\nScreenSaveTimeOut=300\r\n[PowerOff]\r\nLowPowerActive=1\r\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    int read = c.is_flag ? Flag(c.get) : Seconds(c.get);
    if (std::string(c.key) == "ScreenSaveTimeOut") {
      EXPECT_EQ(read, 300);
    } else if (std::string(c.key) == "LowPowerActive") {
      EXPECT_EQ(read, TRUE);
    } else {
      EXPECT_EQ(read, c.fallback);
    }
    // Without SPIF_UPDATEINIFILE only the session changes, and WIN.INI is not read again.
    const UINT changed = c.is_flag ? (read != 0 ? 0 : 7) : 42;
    EXPECT_TRUE(SystemParametersInfo(c.set, changed, nullptr, 0));
    // A "5" in the file contradicts the session's value, so a getter that went back to the file
    // would show it.
    WriteProfileString(c.section, c.key, "5");
    EXPECT_EQ(c.is_flag ? Flag(c.get) : Seconds(c.get),
              c.is_flag ? (changed != 0 ? TRUE : FALSE) : 42);
    EXPECT_EQ(WinIni(c.section, c.key), "5");
    EXPECT_TRUE(SystemParametersInfo(c.set, c.is_flag ? 1 : 600, nullptr, SPIF_UPDATEINIFILE));
    EXPECT_EQ(WinIni(c.section, c.key), c.is_flag ? "1" : "600");
  }
}

TEST_F(SysParamsTest, UnknownActionsAndGettersWithoutABufferFail) {
  EXPECT_FALSE(SystemParametersInfo(SPI_GETPOWEROFFACTIVE, 0, nullptr, 0));
  EXPECT_FALSE(SystemParametersInfo(SPI_GETSCREENSAVETIMEOUT, 0, nullptr, 0));
  // The buffer is valid, so only the unknown action can make the call fail.
  BOOL value = 0;
  EXPECT_FALSE(SystemParametersInfo(1, 0, &value, 0));  // SPI_GETBEEP: not kept here
}

TEST_F(SysParamsTest, SendWinIniChangeTellsEveryTopLevelWindowTheSection) {
  RecordingWindows windows;
  HWND hwnd = windows.Create("listener", WS_OVERLAPPED, 0, 0, 50, 50);
  std::string section;
  windows.On(WM_WININICHANGE, [&](HWND, UINT, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
    // The lParam points to the section's name; it is copied within the handler, as the pointer
    // need not outlive the message.
    section = reinterpret_cast<const char*>(lParam);
    return 0;
  });
  SystemParametersInfo(SPI_SETPOWEROFFACTIVE, 1, nullptr, SPIF_SENDWININICHANGE);
  // The message has arrived without any pumping. As SPIF_UPDATEINIFILE was not given, the
  // announcement goes out although the file stays unchanged.
  EXPECT_EQ(windows.Count(hwnd, WM_WININICHANGE), 1);
  EXPECT_EQ(section, "PowerOff");
  EXPECT_EQ(WinIni("PowerOff", "PowerOffActive"), "(none)");
}

}  // namespace
