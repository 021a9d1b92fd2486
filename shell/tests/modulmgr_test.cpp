// The module manager inside a running shell: the fake modules send their notifications from
// where a module would, and the journal shows what each module was told.
#include <gtest/gtest.h>

#include <algorithm>

#include "common/mediamdl/mediamdl.h"
#include "config/orvcfg.h"
#include "shell/tests/shell_fixture.h"

namespace orv::shelltest {
namespace {

using ModulMgrTest = ShellTest;

// Matches a living module to its "made" line, so call it before the journal is cleared. The space
// after the index keeps 1 from matching 10. Null when nothing matches.
CMediaMdl* ModuleNamed(Journal& journal, const std::string& name) {
  for (CMediaMdl* module : journal.modules) {
    for (const std::string& line : journal.lines) {
      if (line.rfind(name + " made " + std::to_string(module->m_nIndex) + " ", 0) == 0) return module;
    }
  }
  return nullptr;
}

// Drops every line that contains the text anywhere, keeping the order of the rest, so a test can
// ignore calls it makes no claim about.
std::vector<std::string> Without(const std::vector<std::string>& lines, const std::string& infix) {
  std::vector<std::string> kept;
  for (const std::string& line : lines) {
    if (line.find(infix) == std::string::npos) kept.push_back(line);
  }
  return kept;
}


TEST_F(ModulMgrTest, OnlyTeletextGetsIndexZeroAndAModuleWithoutLibraryIsSkipped) {
  AddModule("vtext");
  WriteDeviceKey("radio");  // configured, but its library is not installed
  ASSERT_GE(StartShell().value(), 32);
  ASSERT_EQ(journal().modules.size(), 1u);
  EXPECT_EQ(journal().modules[0]->m_nIndex, 0);
  // The library was never loaded, so not even its init routine ran.
  EXPECT_EQ(std::count(journal().lines.begin(), journal().lines.end(), "init RADIO"), 0);
}

TEST_F(ModulMgrTest, FullScreenPushesAPriorityThreeModuleIntoPreviewAndTheFrameRestoresIt) {
  AddModule("tv");
  AddModule("cd");
  AddModule("radio");
  // The priority is stored before the shell starts; the other two modules keep theirs.
  WriteWord("\\software\\orv\\tv\\prio\\video", 3);
  ASSERT_GE(StartShell().value(), 32);
  CMediaMdl* tv = ModuleNamed(journal(), "TV");
  CMediaMdl* cd = ModuleNamed(journal(), "CD");
  ASSERT_TRUE(tv && cd);
  tv->m_nCurScreen = OV_SCREEN_TV;
  journal().Clear();
  cd->NotifyShell(cd, OV_FULLSCREEN, 18, 0);
  // The module that sent the notification is told last, after the others in creation order.
  EXPECT_EQ(Without(journal().lines, "SETLAUNCHBAR"),
            (std::vector<std::string>{"TV SetPreview 48", "RADIO SetPreview 50", "CD SetPreview 50"}));
  EXPECT_EQ(tv->m_nCurScreen, OV_SCREEN_TV);
  EXPECT_EQ(ReadWord("\\software\\status\\fullscreen"), 1);
  journal().Clear();
  cd->NotifyShell(cd, OV_FRAMESCREEN, 18, 0);
  // Compared unfiltered, unlike the list above: going back to the frame must not send SETLAUNCHBAR
  // to any module.
  EXPECT_EQ(journal().lines, (std::vector<std::string>{"TV SetPreview 49", "RADIO SetPreview 49", "CD SetPreview 48"}));
  EXPECT_EQ(ReadWord("\\software\\status\\fullscreen"), 0);
}

TEST_F(ModulMgrTest, RefreshAndMailboxCodesReachEveryModuleAndNotTheView) {
  AddModule("tv");
  AddModule("radio");
  ASSERT_GE(StartShell().value(), 32);
  CMediaMdl* tv = ModuleNamed(journal(), "TV");
  journal().Clear();
  trace_.Clear();
  for (WORD code : {OV_REFRESH, OV_STATIONTUNED, OV_ACTORCHANGED}) tv->NotifyShell(tv, code, 0, 0);
  std::vector<std::string> lines = journal().lines;
  // Sorted because the test claims only that both modules get all three codes, not in which order.
  std::sort(lines.begin(), lines.end());
  EXPECT_EQ(lines, (std::vector<std::string>{"RADIO MAILBOX 258", "RADIO MAILBOX 514", "RADIO REFRESH", "TV MAILBOX 258",
                                             "TV MAILBOX 514", "TV REFRESH"}));
  // The view traces what it receives with "Shell: ", so no such line may appear for these codes.
  for (const std::string& line : trace_.lines()) EXPECT_EQ(line.find("Shell: "), std::string::npos) << line;
}

TEST_F(ModulMgrTest, AnActorShowSentDuringOnReachesTheViewOnceAfterOnReturned) {
  AddModule("tv");
  journal().scripts["TV"].actor_show_in_on = true;
  ASSERT_GE(StartShell().value(), 32);
  // Stays -1 if "On done" is never logged, so the check for 0 fails then too instead of passing
  // unnoticed.
  int seen_when_on_returned = -1;
  journal().on_call = [&](CMediaMdl*, const std::string& what) {
    if (what != "On done") return;
    seen_when_on_returned = 0;
    for (const std::string& line : trace_.lines()) seen_when_on_returned += line.find("received OV_ACTORSHOW") != std::string::npos;
  };
  // Button 0 is Off, so 1 is the first module's button.
  ClickWindow(ButtonWindows()[1]);
  // The hook refers to a local variable and would still be called when the module is deleted,
  // after this test's body has ended.
  journal().on_call = nullptr;
  EXPECT_EQ(seen_when_on_returned, 0);
  int seen = 0;
  // Counted again once the click has been handled: exactly one, so the notification was held back
  // during On but neither lost nor repeated.
  for (const std::string& line : trace_.lines()) seen += line.find("received OV_ACTORSHOW") != std::string::npos;
  EXPECT_EQ(seen, 1);
}

TEST_F(ModulMgrTest, AModuleThatSwitchesItselfOffTakesItsButtonOff) {
  AddModule("tv");
  ASSERT_GE(StartShell().value(), 32);
  ClickWindow(ButtonWindows()[1]);
  CMediaMdl* tv = ModuleNamed(journal(), "TV");
  ASSERT_EQ(tv->STATE(), OV_STATE_SHOWN);
  journal().Clear();
  // The module goes off by itself: the button follows, and nothing switches it on again.
  tv->Off();
  // The button follows through messages, so they must be handled before the states are checked.
  PumpUntilIdle();
  EXPECT_EQ(tv->STATE(), OV_STATE_OFF);
  EXPECT_EQ(std::count(journal().lines.begin(), journal().lines.end(), "TV On"), 0);
  // A click now (not a double click) switches it on again, as an off button does.
  Advance(1000);
  ClickWindow(ButtonWindows()[1]);
  EXPECT_EQ(tv->STATE(), OV_STATE_SHOWN);
}

TEST_F(ModulMgrTest, ClosingSwitchesOffWhatIsOnAndDeletesEveryModule) {
  AddModule("tv");
  AddModule("radio");
  ASSERT_GE(StartShell().value(), 32);
  // Only the TV is switched on; the radio stays off, which is why the expected list has no "RADIO
  // Off".
  ClickWindow(ButtonWindows()[1]);
  journal().Clear();
  EndShell();
  // HIDE and SETLAUNCHBAR calls may occur while closing and are left out; what remains must be in
  // this order, the switch-off before the deletions.
  std::vector<std::string> lines = Without(Without(journal().lines, "HIDE"), "SETLAUNCHBAR");
  // A module already off is not switched off again.
  EXPECT_EQ(lines, (std::vector<std::string>{"TV Off", "TV deleted", "RADIO deleted"}));
  // Closing also writes the bar's state to the configuration file.
  EXPECT_NE(home_.ReadFile("ORV\\ORVCFG.DAT").find("launchbar"), std::string::npos);
}

}  // namespace
}  // namespace orv::shelltest
