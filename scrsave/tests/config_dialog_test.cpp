// Dialog 2003 of SOMNOLA.SCR ("/c"): its fields, the warnings that keep it open, the compliance
// warning, the VESA-DPMS box and the per-monitor boxes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "outside/graphics/board.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/task.h"
#include "platform/testing/headless_session.h"

namespace {

// Runs the real setup dialog in a headless session and checks it from outside, through its
// controls, the message box log and CONTROL.INI. Open writes the INI files and installs the board
// before it starts the program, so each test sets its starting state there. After that a test
// changes controls directly, sends a button's command with Command, and reads the outcome with
// Asked, Setting and Enabled.
class ConfigDialogTest : public orv::testing::HeadlessSessionTest {
protected:
  void SetUp() override {
    HeadlessSessionTest::SetUp();
    home_.InstallModule("SOMNOLA.SCR");
    orv::Session::Get().OnTaskExit([this](orv::Task& task) { exit_codes_.push_back(task.exit_code()); });
  }
  void Open(const std::string& control_ini, int monitors = 1, const std::string& win_ini = "") {
    home_.WriteFile("ORV\\DEMO\\HARDWARE.INI", "[Graphics]\r\nMonitors=" + std::to_string(monitors) + "\r\n");
    orv::outside::InstallGraphicsBoard();
    home_.WriteFile("WINDOWS\\CONTROL.INI", "[ScreenSaver.Somnola]\r\n" + control_ini);
    home_.WriteFile("WINDOWS\\WIN.INI", "[windows]\r\n" + win_ini);
    // WinExec reports success with a value of 32 or more; smaller values are error codes.
    ASSERT_GE(WinExec("SOMNOLA.SCR /c", SW_SHOWNORMAL).value(), 32);
    PumpUntilIdle();
    dialog_ = FindWindow(nullptr, "Somnola Setup");
    ASSERT_TRUE(dialog_);
  }
  void Command(int id) {
    // Posted rather than sent, so the dialog handles it in its own message loop while the session
    // is pumped.
    PostMessage(dialog_, WM_COMMAND, static_cast<WPARAM>(id), 0);
    PumpUntilIdle();
  }
  void SetTimes(int standby, int suspend) {
    SetDlgItemInt(dialog_, 110, static_cast<UINT>(standby), FALSE);
    SetDlgItemInt(dialog_, 111, static_cast<UINT>(suspend), FALSE);
  }
  // Empties the log as it reads it, so each call returns just the boxes shown since the one
  // before.
  std::vector<std::string> Asked() {
    std::vector<std::string> texts;
    for (const auto& request : orv::user::MessageBoxLog()) texts.push_back(request.text);
    orv::user::ClearMessageBoxLog();
    return texts;
  }
  // The default of -1 turns into a huge UINT, so a missing key cannot pass for one of the small
  // values expected here.
  UINT Setting(const char* key, int fallback = -1) {
    return GetPrivateProfileInt("ScreenSaver.Somnola", key, fallback, "control.ini");
  }
  bool Enabled(int id) { return IsWindowEnabled(GetDlgItem(dialog_, id)) != FALSE; }

  HWND dialog_;
  std::vector<int> exit_codes_;
};

constexpr const char* kCompliance =
    "Current settings are not VESA-DPMS compliant.\n\nTo be VESA-DPMS compliant use the following "
    "settings:\nScreen Saver Delay: 3 minutes\nStandby time: 2 minutes\nSuspend time: 50 minutes";

TEST_F(ConfigDialogTest, OutOfRangeTimesWarnAndKeepTheDialogOpen) {
  Open("StandByTime=5\r\nSuspendTime=60\r\n");
  EXPECT_EQ(GetDlgItemInt(dialog_, 110, nullptr, FALSE), 5u);
  EXPECT_EQ(GetDlgItemInt(dialog_, 111, nullptr, FALSE), 60u);
  struct Case {
    int standby, suspend;
    std::vector<std::string> warnings;
  };
  // The accepted ranges start at 2 for standby and 30 for suspend, and standby ends at 20. The
  // last case breaks both minimums and gets both warnings from a single OK, standby first.
  const Case cases[] = {
      {1, 50, {"StandBy time must be at least 2 minutes!"}},
      {21, 50, {"StandBy time must not exceed 20 minutes!"}},
      {2, 29, {"Suspend time must be at least 30 minutes!"}},
      {0, 0, {"StandBy time must be at least 2 minutes!", "Suspend time must be at least 30 minutes!"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.standby) + " " + std::to_string(c.suspend));
    SetTimes(c.standby, c.suspend);
    Command(101);
    EXPECT_EQ(Asked(), c.warnings);
    EXPECT_TRUE(IsWindow(dialog_));
  }
  EXPECT_EQ(Setting("StandByTime"), 5u);  // nothing written yet
  for (const auto& request : orv::user::MessageBoxLog()) EXPECT_EQ(request.caption, "Somnola for VESA-DPMS");
}

TEST_F(ConfigDialogTest, TheComplianceWarningFollowsDelayStandbyAndSuspend) {
  struct Case {
    int delay, standby, suspend;
    bool warned;
  };
  // No warning needs the delay in minutes plus standby to make 5, and suspend to be 50. So 180
  // seconds with 2 passes (3 + 2), as does 0 with 5, while 300 with 2 makes 7 and warns. All the
  // times are within range, so no other warning mixes in.
  const Case cases[] = {
      {180, 2, 50, false}, {120, 3, 50, false}, {300, 2, 50, true},
      {180, 2, 51, true},  {0, 5, 50, false},   {60, 3, 30, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.delay) + " " + std::to_string(c.standby) + " " + std::to_string(c.suspend));
    Open("", 1, "ScreenSaveTimeOut=" + std::to_string(c.delay) + "\r\n");
    SetTimes(c.standby, c.suspend);
    CheckDlgButton(dialog_, 105, 0);
    Command(101);
    EXPECT_EQ(Asked(), c.warned ? std::vector<std::string>{kCompliance} : std::vector<std::string>{});
    // Unlike the range warnings, this one only informs: the dialog closes and the values are
    // written either way.
    EXPECT_FALSE(IsWindow(dialog_));
    EXPECT_EQ(Setting("StandByTime"), static_cast<UINT>(c.standby));
    EXPECT_EQ(Setting("SuspendTime"), static_cast<UINT>(c.suspend));
  }
}

TEST_F(ConfigDialogTest, TheVesaBoxIsWrittenAtOnceAndDisablesTheGroup) {
  Open("VesaMode=1\r\nVESAMonitors=1\r\n");
  EXPECT_TRUE(Enabled(110));
  // Setting the check mark sends no command by itself, so the click's WM_COMMAND has to follow.
  CheckDlgButton(dialog_, 104, 0);
  Command(104);
  EXPECT_EQ(Setting("VesaMode"), 0u);
  for (int id : {110, 111, 120, 121, 122, 123, 124, 125, 105, 106}) EXPECT_FALSE(Enabled(id)) << id;
  // Cancel keeps what the box wrote; OK with it off closes at once.
  Command(102);
  EXPECT_FALSE(IsWindow(dialog_));
  EXPECT_EQ(Setting("VesaMode"), 0u);
  EXPECT_EQ(exit_codes_.back(), 1);
  // A standby time of 1 is below the minimum, yet OK closes without a warning because the VESA box
  // is off.
  Open("VesaMode=0\r\nStandByTime=1\r\n");
  EXPECT_FALSE(Enabled(110));
  Command(101);
  EXPECT_EQ(Asked(), std::vector<std::string>{});
  EXPECT_FALSE(IsWindow(dialog_));
}

TEST_F(ConfigDialogTest, MonitorBoxesStayDisabledWithoutPowerSaving) {
  struct Case {
    int monitors;
    int vesa_monitors;
    bool box1, box2;
  };
  // Bit 0 of VESAMonitors enables the first box and bit 1 the second: 2 enables only the second, 3
  // both.
  const Case cases[] = {{1, 0, false, false}, {1, 1, true, false}, {2, 2, false, true}, {2, 3, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.monitors) + " " + std::to_string(c.vesa_monitors));
    Open("VesaMode=1\r\nResumeAfterPOWERDOWN=3\r\nVESAMonitors=" + std::to_string(c.vesa_monitors) + "\r\n",
         c.monitors);
    // After the posted command 104 too.
    EXPECT_EQ(Enabled(105), c.box1);
    EXPECT_EQ(Enabled(106), c.box2);
    EXPECT_EQ(IsDlgButtonChecked(dialog_, 105) != 0, c.box1);
    EXPECT_EQ(IsDlgButtonChecked(dialog_, 106) != 0, c.box2);
    SetTimes(2, 50);
    Command(101);
    // Drops any compliance warning, which is not the subject here.
    Asked();
    // The file started with 3, but a disabled box is unchecked and loses its bit: with
    // VESAMonitors=2 the value written is 2.
    EXPECT_EQ(Setting("ResumeAfterPOWERDOWN"), (c.box1 ? 1u : 0u) | (c.box2 ? 2u : 0u));
  }
}

TEST_F(ConfigDialogTest, AboutShowsTheTextsLineByLine) {
  Open("");
  Command(103);
  const auto log = orv::user::MessageBoxLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].text,
            "VESA-DPMS powersaving screen saver for:\n\nVexa Tier-1 and Tier-2 boards with VESA-DPMS "
            "monitors\nand Orvanta graphics boards.\nSupports the Orvanta Manager.\n\nVersion 1.0 for the "
            "Orvanta media centre");
  // The mask leaves out the button bits, so only the icon is compared.
  EXPECT_EQ(log[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONINFORMATION));
  EXPECT_TRUE(IsWindow(dialog_));
  // The picture is taken only when SAVER_SHOTS names a folder.
  if (const char* shots = std::getenv("SAVER_SHOTS")) Screenshot(std::string(shots) + "/saver-dialog.png");
}

}  // namespace
