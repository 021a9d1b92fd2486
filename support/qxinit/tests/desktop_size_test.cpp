/*
 * Checks how the display library changes the desktop to 768x576 through deskfit.exe and brings the
 * old size back at termination. A test sets the card and the TV-out switch, loads the library,
 * then compares the screen size and the messages deskfit received after Initialize and after
 * Terminate. The size has to be set before Initialize, since that is the size to return to. Other
 * tests cover a deskfit that is already running, one that is missing, and the trace of the
 * messages.
 */
#include "platform/user/display.h"
#include "platform/user/user.h"
#include "support/qxinit/tests/display_fixture.h"

namespace {

using namespace qxinit_test;
using Lines = std::vector<std::string>;

// The code is the command number deskfit is expected to receive for the start size, as it appears
// in the board's event list.
struct RestoreCase {
  const char* name;
  int width, height;  // the desktop at start
  const char* code;   // nullptr: deskfit.exe has none for it
};

void PrintTo(const RestoreCase& c, std::ostream* out) { *out << c.name; }

// Orvanta3D boards switch the desktop to 768x576 without TV out, and back at the end.
class DesktopRestoreTest : public DisplayTest, public ::testing::WithParamInterface<RestoreCase> {};

TEST_P(DesktopRestoreTest, TheDesktopGoesBackToTheSizeItHadAtStart) {
  const RestoreCase& c = GetParam();
  SetWord(kTalk, 1);
  Configure(26, 3);
  orv::user::ResizeScreen(c.width, c.height);
  Load();
  EXPECT_EQ(Initialize(), QXINIT_OK);
  EXPECT_EQ(ScreenWidth(), 768);
  EXPECT_EQ(ScreenHeight(), 576);
  // Drops the start-up messages, so that the lists below hold just what Terminate sends.
  ClearEvents();
  EXPECT_EQ(Terminate(), QXINIT_OK);
  EXPECT_TRUE(Traced("[qxinit.dll] - Try to change Desktopsize again"));
  if (c.code != nullptr) {
    EXPECT_EQ(EventsOf("deskfit"), (Lines{std::string("deskfit ") + c.code, "deskfit WM_CLOSE"}));
    EXPECT_EQ(ScreenWidth(), c.width);
    EXPECT_EQ(ScreenHeight(), c.height);
  } else {
    EXPECT_EQ(EventsOf("deskfit"), (Lines{"deskfit WM_CLOSE"}));
    // With no command for 720x540 deskfit is merely closed, and the desktop stays at the size
    // Initialize gave it.
    EXPECT_EQ(ScreenWidth(), 768);
  }
  // Still initialised: the second call has nothing left to restore.
  ClearEvents();
  EXPECT_EQ(Terminate(), QXINIT_OK);
  EXPECT_TRUE(Events().empty());
}

INSTANTIATE_TEST_SUITE_P(Sizes, DesktopRestoreTest,
                         ::testing::Values(RestoreCase{"640x480", 640, 480, "1138"},
                                           RestoreCase{"800x600", 800, 600, "1137"},
                                           RestoreCase{"1024x768", 1024, 768, "1136"},
                                           RestoreCase{"1152x864", 1152, 864, "1143"},
                                           RestoreCase{"1280x1024", 1280, 1024, "1142"},
                                           RestoreCase{"1408x1056", 1408, 1056, "1141"},
                                           RestoreCase{"1600x1280", 1600, 1280, "1139"},
                                           RestoreCase{"1600x1200", 1600, 1200, "1140"},
                                           RestoreCase{"720x540", 720, 540, nullptr}),
                         CaseName<RestoreCase>);

TEST_F(DisplayTest, AResizeOnlyBoardOfTheOtherKindChangesNothingOnTheSiBoard) {
  Configure(538, 1);  // becomes NO_TVOUT on this board
  Load();
  EXPECT_EQ(Initialize(), QXINIT_OK);
  EXPECT_TRUE(Events().empty());
  EXPECT_EQ(ScreenWidth(), 640);
  // Nothing was switched at the start, so termination must not send anything either.
  Terminate();
  EXPECT_TRUE(Events().empty());
}

TEST_F(DisplayTest, ARunningDesktopSizeProgramIsUsedAsItIs) {
  ASSERT_GE(WinExec("deskfit.exe", SW_HIDE).value(), 32);
  // Gives the program time to open its window before the library looks for one.
  PumpUntilIdle();
  Configure(538, 4);  // becomes 768x576 on this board
  Load();
  Initialize();
  // A single "deskfit started" is the one from the test itself; a second start by the library
  // would add another.
  EXPECT_EQ(EventsOf("deskfit"), (Lines{"deskfit started", "deskfit 1144"}));
  Terminate();
  EXPECT_EQ(ScreenWidth(), 640);
  EXPECT_FALSE(Deskfit());  // closed at the end all the same
}

TEST_F(DisplayTest, AMissingDesktopSizeProgramIsTraced) {
  SetWord(kTalk, 1);
  std::filesystem::remove(home_.OnC("ORV\\DESKFIT.EXE"));
  Configure(26, 3);
  Load();
  EXPECT_EQ(Initialize(), QXINIT_OK);
  // WinExec returns 2, the code for a file not found, where a handle would be 32 or more.
  EXPECT_TRUE(Traced("[qxinit.dll] - WinExec(deskfit.exe) failed with 2"));
  EXPECT_EQ(ScreenWidth(), 640);
  Terminate();
  // The size never changed, so Terminate must not even try to restore it.
  EXPECT_FALSE(Traced("[qxinit.dll] - Try to change Desktopsize again"));
}

TEST_F(DisplayTest, MessagesToTheDesktopSizeProgramAreTracedFromLevelThree) {
  SetWord(kTalk, 4);
  Configure(26, 3);
  Load();
  Initialize();
  EXPECT_TRUE(Traced("[qxinit.dll] - Send VEXA_SIZE_768x576 to deskfit.exe"));
  // 1144 is the command for 768x576, the same number the event list shows as "deskfit 1144".
  EXPECT_TRUE(Traced("[qxinit.dll] - PostMessage(WM_COMMAND, 1124, 1144) returned 1"));
  Terminate();
  EXPECT_TRUE(Traced("[qxinit.dll] - Send VEXA_SIZE_640x480 to deskfit.exe"));
  EXPECT_TRUE(Traced("[qxinit.dll] - Send WM_CLOSE to deskfit.exe"));
}

}  // namespace
