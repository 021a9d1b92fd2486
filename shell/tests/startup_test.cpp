/*
 * Starts the shell on prepared homes and checks what appears, in which order modules are set up,
 * how the row is laid out and what is stored at the end. Each test first shapes the home through
 * the fixture, by adding modules or damaging the configuration, and then calls StartShell, since
 * the shell meets these settings as it starts. Results are read from the button windows, the
 * journal written by the fake modules, the message-box log and the store. Expected row sizes count
 * the Off button and the launch-bar button besides the modules.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "config/orvcfg.h"
#include "platform/user/message_box.h"
#include "shell/tests/shell_fixture.h"

namespace orv::shelltest {
namespace {

using StartupTest = ShellTest;

// Keeps the lines that begin with the prefix, in journal order, so comparing the result also
// checks the sequence. rfind with position 0 can match at the start of the line and nowhere else.
std::vector<std::string> Starting(const std::vector<std::string>& lines, const std::string& prefix) {
  std::vector<std::string> found;
  for (const std::string& line : lines) {
    if (line.rfind(prefix, 0) == 0) found.push_back(line);
  }
  return found;
}

TEST_F(StartupTest, WithoutModulesTheRowStaysEmptyAndReturnOnOffEnds) {
  ASSERT_GE(StartShell().value(), 32);
  ASSERT_TRUE(ShellRunning());
  EXPECT_TRUE(ButtonWindows().empty());
  // The Off and launch-bar buttons exist as windows but are not shown while there is no module.
  EXPECT_EQ(ButtonWindows(false).size(), 2u);
  // The Off button has the focus: Return ends the shell.
  PressKey(VK_RETURN);
  PumpUntilIdle();
  EXPECT_FALSE(ShellRunning());
  EXPECT_EQ(ReadByte("\\users\\default\\orv\\shell\\launchbar"), 0);
}

TEST_F(StartupTest, ModulesAreInitialisedAndMadeInTheirOrder) {
  // The keys are added in a different order from the one expected below, so that order cannot come
  // from the order of adding. The keys cd and enumfile share a library, which is why CD is
  // initialised once but makes two modules.
  for (const char* key : {"vtext", "enumfile", "cd", "tv"}) AddModule(key);
  ASSERT_GE(StartShell().value(), 32);
  EXPECT_EQ(Starting(journal().lines, "init"),
            (std::vector<std::string>{"init TV", "init CD", "init VTEXT"}));
  EXPECT_EQ(Starting(journal().lines, "TV made"), (std::vector<std::string>{"TV made 0 \\software\\orv\\tv\\prio"}));
  EXPECT_EQ(Starting(journal().lines, "CD made"), (std::vector<std::string>{"CD made 1 \\software\\orv\\cd\\prio"}));
  EXPECT_EQ(Starting(journal().lines, "FILES made"),
            (std::vector<std::string>{"FILES made 2 \\software\\orv\\enumfile\\prio"}));
  EXPECT_EQ(Starting(journal().lines, "VTEXT made"),
            (std::vector<std::string>{"VTEXT made 3 \\software\\orv\\vtext\\prio"}));
  // Off, four modules, launch bar: six faces of 85 fit a 640-wide screen, from x 65.
  std::vector<HWND> row = ButtonWindows();
  ASSERT_EQ(row.size(), 6u);
  EXPECT_EQ(WindowRect(row[0]).left, (640 - 6 * 85) / 2);
  EXPECT_EQ(WindowRect(row[0]).top, 451 - 85);
  EXPECT_EQ(WindowRect(row[5]).right - WindowRect(row[5]).left, 85);
}

TEST_F(StartupTest, AFatalInstallationShowsTheBoxAndEnds) {
  // Replaces the settings file from SetUp with one that has no paths at all.
  home_.WriteFile("WINDOWS\\ORVCFG.INI", "[Misc]\r\n");
  // The start itself succeeds; the shell ends on its own while StartShell pumps.
  ASSERT_GE(StartShell().value(), 32);
  EXPECT_FALSE(ShellRunning());
  auto boxes = orv::user::MessageBoxLog();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "FATAL ERROR invalid INSTALLATION\nPlease reinstall the Orvanta Manager\n");
  EXPECT_EQ(boxes[0].caption, "Orvanta Manager");
}

TEST_F(StartupTest, AMissingRecordingPathStartsTheHelperAndGoesOn) {
  // Takes back the recording path that SetUp stored.
  CONFIGWRITEITEM("\\users\\default\\orv\\recording\\path", CONFIG_DELETE, nullptr, 0);
  CONFIGFLUSH();
  AddModule("tv");
  ASSERT_GE(StartShell().value(), 32);
  ASSERT_TRUE(ShellRunning());
  // This damage is repaired without a message, unlike the fatal case above.
  EXPECT_TRUE(orv::user::MessageBoxLog().empty());
  char path[64] = "";
  EXPECT_EQ(CONFIGREADITEM("\\users\\default\\orv\\recording\\path", CONFIG_STRING, path, sizeof path), CONFIG_OK);
  EXPECT_STREQ(path, "C:\\ORV\\RECORD");
  // Off, TV and the launch bar.
  EXPECT_EQ(ButtonWindows().size(), 3u);
}

TEST_F(StartupTest, AMissingDataFileStartsTheHelperAndTheRepairedHomeHasItsModules) {
  AddModule("tv");
  AddModule("radio");
  // Removed after both modules were added, so the four buttons below (Off, TV, radio, launch bar)
  // show that the modules are found again in the repaired home.
  std::filesystem::remove(home_.OnC("ORV\\ORVCFG.DAT"));
  ASSERT_GE(StartShell().value(), 32);
  ASSERT_TRUE(ShellRunning());
  EXPECT_TRUE(std::filesystem::exists(home_.OnC("ORV\\ORVCFG.DAT")));
  EXPECT_EQ(ButtonWindows().size(), 4u);
}

TEST_F(StartupTest, NineButtonsShareTheScreenWidthAndScaleTheirHeight) {
  const char* program = "C:\\ORV\\TESTPROG.EXE";
  // Points the internet settings at a program that SetUp installed.
  CONFIGWRITEITEM("\\users\\default\\orv\\internet\\settings\\path", CONFIG_STRING, program,
                  static_cast<WORD>(std::strlen(program)));
  // Seven modules with Off and the launch bar make nine buttons.
  for (const char* key : {"tv", "cd", "radio", "phone", "enumfile", "vtext", "internet"}) AddModule(key);
  ASSERT_GE(StartShell().value(), 32);
  std::vector<HWND> row = ButtonWindows();
  ASSERT_EQ(row.size(), 9u);
  // 9 x 85 = 765 > 600: each button (640 - 40) / 9 = 66 wide, 594 in all, from x 23; the third
  // picture's 85 scaled by 66 / 85 gives 66 high; the top at 451 - 85.
  for (std::size_t i = 0; i < row.size(); ++i) {
    RECT rect = WindowRect(row[i]);
    // The row is centred: (640 - 594) / 2 = 23. The last button starts at 23 + 8 * 66 = 551 and
    // ends at 617.
    EXPECT_EQ(rect.left, 23 + 66 * static_cast<int>(i));
    EXPECT_EQ(rect.right - rect.left, 66);
    EXPECT_EQ(rect.bottom - rect.top, 66);
    EXPECT_EQ(rect.top, 366);
  }
}

TEST_F(StartupTest, ClickingOffEndsTheSessionWithTheStateStored) {
  AddModule("tv");
  ASSERT_GE(StartShell().value(), 32);
  std::vector<HWND> row = ButtonWindows();
  ASSERT_EQ(row.size(), 3u);
  ClickWindow(row[1]);  // TV on
  EXPECT_NE(std::find(journal().lines.begin(), journal().lines.end(), "TV On"), journal().lines.end());
  // With the journal emptied, a TV Off line found below must come from ending the shell.
  journal().Clear();
  ClickWindow(row[0]);
  EXPECT_FALSE(ShellRunning());
  EXPECT_EQ(Starting(journal().lines, "TV Off").size() >= 1, true);
  // 0 is a stored value here; a missing item would read as -1.
  EXPECT_EQ(ReadByte("\\users\\default\\orv\\shell\\launchbar"), 0);
  EXPECT_NE(home_.ReadFile("ORV\\ORVCFG.DAT").find("launchbar"), std::string::npos);
}

TEST_F(StartupTest, TheBarShowsItsFacesAndTheRedFocusFrame) {
  for (const char* key : {"tv", "cd", "radio"}) AddModule(key);
  ASSERT_GE(StartShell().value(), 32);
  std::vector<HWND> row = ButtonWindows();
  ASSERT_EQ(row.size(), 5u);
  // The Off button has the focus: six red frames inside its edge.
  RECT off = WindowRect(row[0]);
  // Row 40 is about halfway down the 85-high button, clear of the frame's top and bottom edges, so
  // the left edge alone is measured: insets 0 to 5 are red and 6 is picture.
  for (int inset = 0; inset < 6; ++inset) EXPECT_EQ(PixelAt(off.left + inset, off.top + 40), gfx::Rgb(255, 0, 0)) << inset;
  EXPECT_NE(PixelAt(off.left + 6, off.top + 40), gfx::Rgb(255, 0, 0));
  // A picture is saved just when the environment variable names a file.
  if (const char* shot = std::getenv("ORV_SHELL_SHOT")) Screenshot(shot);
}

}  // namespace
}  // namespace orv::shelltest
