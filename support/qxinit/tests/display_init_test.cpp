/*
 * Runs the display library through start and shutdown against a test board and checks what it
 * returns, traces, logs and stores in the configuration. A test sets the configuration and the
 * board, then calls Load, Initialize and Terminate; board files removed before Load steer the
 * library into its failure paths. Tables cover the results at shutdown, the corrected TV-out
 * switches, power saving and the card id query. Tests that expect trace lines set the trace level
 * first, since nothing is traced without it.
 */
#include "platform/kernel/profile.h"
#include "platform/user/user.h"
#include "support/qxinit/tests/display_fixture.h"

namespace {

using namespace qxinit_test;

// Adds access to the log viewer's windows, which belong to a separate program and are found by
// their title.
class DisplayInitTest : public DisplayTest {
protected:
  std::string FirstLine() {
    auto lines = trace_.lines();
    return lines.empty() ? "" : lines.front();
  }
  // The log viewers open, and the text the first one shows.
  static int OpenViewers() {
    int count = 0;
    // Top-level windows are the children of the desktop window, so the walk takes its first child
    // and then the siblings.
    for (HWND top = GetWindow(GetDesktopWindow(), GW_CHILD); top; top = GetWindow(top, GW_HWNDNEXT)) {
      char title[64] = "";
      GetWindowText(top, title, sizeof title);
      if (std::string(title) == kViewerTitle) ++count;
    }
    return count;
  }
  static std::string ShownLog() {
    HWND viewer = FindWindow(nullptr, kViewerTitle);
    // Longer text is cut to the buffer, so a test should search the result and not compare it as a
    // whole. Without a viewer the result is empty.
    char text[4096] = "";
    if (viewer) GetDlgItemText(viewer, 7777, text, sizeof text);
    return text;
  }
  // Closes the viewers with OK, which ends their program.
  void CloseViewers() {
    while (HWND viewer = FindWindow(nullptr, kViewerTitle)) {
      PostMessage(viewer, WM_COMMAND, IDOK, 0);
      PumpUntilIdle();
      // The same window still being there means OK did not close it; leaving the loop avoids
      // waiting forever.
      if (FindWindow(nullptr, kViewerTitle) == viewer) break;
    }
  }
  static constexpr const char* kViewerTitle = "Orvanta Manager - Log Viewer";
};

// The three results are those of Initialize and of the first and second Terminate.
struct ShutdownCase {
  const char* name;
  DWORD card;  // 0: no item
  WORD tv_out;
  const char* graphics;  // the board
  WORD init, first, second;
  bool traced_again;  // the library stays initialised and runs its restore steps again
};

void PrintTo(const ShutdownCase& c, std::ostream* out) { *out << c.name; }

class ShutdownTest : public DisplayTest, public ::testing::WithParamInterface<ShutdownCase> {};

// Shuts down twice. The log is copied and the trace cleared after the first Terminate, so the
// checks that follow see just what the second call adds.
TEST_P(ShutdownTest, TheShellsSecondCallIsSilent) {
  const ShutdownCase& c = GetParam();
  SetWord(kTalk, 1);
  if (c.card != 0) Configure(c.card, c.tv_out);
  Board(c.graphics);
  Load();
  EXPECT_EQ(Initialize(), c.init);
  EXPECT_EQ(Terminate(), c.first);
  std::string log = Log();
  trace_.Clear();
  EXPECT_EQ(Terminate(), c.second);
  EXPECT_EQ(Log(), log);  // above all no "Someone tried to terminate" warning
  // A second call that returns QXINIT_FAILED must trace nothing at all, while one on a library
  // that is still initialised traces its steps again.
  EXPECT_EQ(QxinitLines().empty(), !c.traced_again);
  // Nothing is left loaded or running.
  EXPECT_EQ(GetModuleHandle("QXLOG"), HMODULE());
  EXPECT_EQ(GetModuleHandle("TIER1"), HMODULE());
  EXPECT_EQ(GetModuleHandle("GXR"), HMODULE());
  EXPECT_EQ(GetModuleHandle("VEXAGXR"), HMODULE());
  EXPECT_FALSE(Deskfit());
}

// In the last two cases the display is not put on TV, and the library stays initialised, so the
// second Terminate returns QXINIT_OK. In the others the first Terminate ends that state and the
// second returns QXINIT_FAILED. The id 0x1001A has 0x1A, or 26, in its low word; it would pass as
// an Orvanta3D if just that word were compared. "Card=0" leaves the interface without a board, so
// the TV switch has to go through tier1.dll.
INSTANTIATE_TEST_SUITE_P(
    Cards, ShutdownTest,
    ::testing::Values(
        ShutdownCase{"no card id", 0, 0, "", QXINIT_WRONG_CARD, QXINIT_OK, QXINIT_FAILED, false},
        ShutdownCase{"a card of another maker", 77, 1, "", QXINIT_WRONG_CARD, QXINIT_OK,
                     QXINIT_FAILED, false},
        ShutdownCase{"a card id with a high word", 0x1001A, 1, "", QXINIT_WRONG_CARD, QXINIT_OK,
                     QXINIT_FAILED, false},
        ShutdownCase{"a video card with TV", 40960, 2, "", QXINIT_OK, QXINIT_OK, QXINIT_FAILED,
                     false},
        ShutdownCase{"Orvanta3D on TV", 26, 1, "", QXINIT_OK, QXINIT_OK, QXINIT_FAILED, false},
        ShutdownCase{"OrvantaView on TV by tier1", 1299, 1, "Card=0\r\n", QXINIT_OK, QXINIT_OK,
                     QXINIT_FAILED, false},
        ShutdownCase{"OrvantaView without TV", 1299, 0, "", QXINIT_OK, QXINIT_OK, QXINIT_OK, true},
        ShutdownCase{"Orvanta3D at 768x576", 26, 3, "", QXINIT_OK, QXINIT_OK, QXINIT_OK, true}),
    CaseName<ShutdownCase>);

// No card id is stored, so the first Initialize fails on the card yet leaves the library
// initialised. The log is compared as a whole, which shows that neither the refused second call
// nor the two shutdowns add an entry.
TEST_F(DisplayInitTest, AWrongCardIsWarnedAboutOnce) {
  Load();
  EXPECT_EQ(Initialize(), QXINIT_WRONG_CARD);
  EXPECT_EQ(Initialize(), QXINIT_FAILED);  // still initialised
  EXPECT_EQ(Log(), Warning("Detected wrong card id!"));
  Terminate();
  Terminate();
  EXPECT_EQ(Log(), Warning("Detected wrong card id!"));
}

TEST_F(DisplayInitTest, TerminatingFirstIsWarnedWhileTheLogIsActive) {
  Load();
  EXPECT_EQ(Terminate(), QXINIT_FAILED);
  EXPECT_EQ(Log(), "");  // DEVINITIALIZE opens the log; nothing was active yet
  Initialize();
  Terminate();
  // QXINIT_WRONG_CARD is the answer of a fresh attempt without a card id; had Terminate left the
  // library initialised, the answer would be QXINIT_FAILED.
  EXPECT_EQ(Initialize(), QXINIT_WRONG_CARD);  // the library can be initialised again
}

// Compares the complete trace, empty banner lines included, so an additional or reordered line
// fails the test. The switch value 1 is corrected to 0 on this card, so nothing is switched and
// Terminate traces just its banner.
TEST_F(DisplayInitTest, TheInitialisationIsTracedInTheLibrarysOwnWords) {
  SetWord(kTalk, 1);
  Configure(538, 1);
  Load();
  EXPECT_EQ(Initialize(), QXINIT_OK);
  const std::vector<std::string> expected = {
      "",
      "",
      "-------------> [qxinit.dll] - DevInitialize",
      "",
      "[qxinit.dll] - wTalkLevel==1",
      "[qxinit.dll] - Switch==1",
      "[qxinit.dll] - TVOut-Switch (PAL_TVOUT) is not supported for Orvanta3D/SI and will be set "
      "to NO_TVOUT",
  };
  EXPECT_EQ(trace_.lines(), expected);
  trace_.Clear();
  Terminate();
  const std::vector<std::string> terminate = {"", "", "-------------> [qxinit.dll] - DevTerminate",
                                              ""};
  EXPECT_EQ(trace_.lines(), terminate);
}

// The card and switch chosen here make the library really switch the display, so there would be
// lines to see if the trace level were ignored.
TEST_F(DisplayInitTest, NothingIsTracedWithoutATraceLevel) {
  Configure(26, 2);
  Load();
  Initialize();
  Terminate();
  EXPECT_TRUE(QxinitLines().empty());
}

// The switch value before Initialize, the value expected in the configuration after it, and the
// trace line that reports the change.
struct CorrectionCase {
  const char* name;
  DWORD card;
  WORD read, stored;
  const char* trace;  // nullptr: none
};

void PrintTo(const CorrectionCase& c, std::ostream* out) { *out << c.name; }

class CorrectionTest : public DisplayTest, public ::testing::WithParamInterface<CorrectionCase> {};

TEST_P(CorrectionTest, SwitchesACardCannotDoAreCorrectedAndStored) {
  const CorrectionCase& c = GetParam();
  SetWord(kTalk, 1);
  Configure(c.card, c.read);
  Load();
  Initialize();
  EXPECT_EQ(Word(kTvOut), c.stored);
  const auto lines = trace_.lines();
  // Looks for the beginning shared by the correction messages, so the cases with no expected line
  // also fail if a different correction is reported.
  auto found = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
    return l.rfind("[qxinit.dll] - TVOut-Switch", 0) == 0;
  });
  if (c.trace == nullptr) {
    EXPECT_EQ(found, lines.end());
  } else {
    ASSERT_NE(found, lines.end());
    EXPECT_EQ(*found, c.trace);
  }
  Terminate();
}

// A correction is applied once and not followed further: on card 26 the value 2 becomes 1 and
// stays 1, although a configured 1 becomes 4. Card 538 loses the TV part, so 1 and 2 become 0 and
// 4 becomes 3. Card 1299 loses the 768x576 part, so 3 becomes 0 and 4 becomes 1.
INSTANTIATE_TEST_SUITE_P(
    Cards, CorrectionTest,
    ::testing::Values(CorrectionCase{"Orvanta3D PAL", 26, 1, 4,
                                     "[qxinit.dll] - TVOut-Switch (PAL_TVOUT) is not supported for "
                                     "tv of Orvanta3D and will be set "
                                     "to SWITCH_768x576_TVOUT"},
                      CorrectionCase{"Orvanta3D NTSC", 26, 2, 1,
                                     "[qxinit.dll] - TVOut-Switch (NTSC_TVOUT) is not supported "
                                     "for Orvanta3D and will be set to "
                                     "PAL_TVOUT"},
                      CorrectionCase{"Orvanta3D 768x576 TV", 26, 4, 4, nullptr},
                      CorrectionCase{"Orvanta3D SI PAL", 538, 1, 0,
                                     "[qxinit.dll] - TVOut-Switch (PAL_TVOUT) is not supported for "
                                     "Orvanta3D/SI and will be set to "
                                     "NO_TVOUT"},
                      CorrectionCase{"Orvanta3D SI NTSC", 538, 2, 0,
                                     "[qxinit.dll] - TVOut-Switch (NTSC_TVOUT) is not supported "
                                     "for Orvanta3D/SI and will be set to "
                                     "NO_TVOUT"},
                      CorrectionCase{"Orvanta3D SI 768x576 TV", 538, 4, 3,
                                     "[qxinit.dll] - TVOut-Switch (SWITCH_768x576_TVOUT) is not "
                                     "supported for Orvanta3D/SI and "
                                     "will be set to SWITCH_768x576"},
                      CorrectionCase{"Orvanta3D SI 768x576", 538, 3, 3, nullptr},
                      CorrectionCase{"OrvantaView 768x576", 1299, 3, 0,
                                     "[qxinit.dll] - TVOut-Switch (SWITCH_768x576) is not "
                                     "supported for OrvantaView and will be set "
                                     "to NO_TVOUT"},
                      CorrectionCase{"OrvantaView 768x576 TV", 1299, 4, 1,
                                     "[qxinit.dll] - TVOut-Switch (SWITCH_768x576_TVOUT) is not "
                                     "supported for OrvantaView and will "
                                     "be set to PAL_TVOUT"},
                      CorrectionCase{"OrvantaView NTSC", 1299, 2, 2, nullptr},
                      // Only in memory: nothing is switched for it.
                      CorrectionCase{"video card with TV", 40960, 2, 2, nullptr}),
    CaseName<CorrectionCase>);

// Initialize succeeds, yet the board records no event. The expected lines are of trace level 2 at
// most.
TEST_F(DisplayInitTest, AVideoCardWithTvIsDetectedButNotSwitched) {
  SetWord(kTalk, 2);
  Configure(40960, 1);
  SetWord(kTvOutAvailable, 1);
  Board();
  Load();
  EXPECT_EQ(Initialize(), QXINIT_OK);
  const std::vector<std::string> expected = {
      "[qxinit.dll] - Detected VEXA_VIDEO_HALO_LIVE",
      "[qxinit.dll] - Switch==1",
      "[qxinit.dll] - Unknown Card-Id (0x40960)",
      "\t->Check if tvout is available...",
      "[qxinit.dll] - Unknown Card-Id (0x40960)",
      "\t->Tvout is available in orvcfg.dat, but not supported yet...",
  };
  auto lines = QxinitLines();
  // The two lines removed are the DevInitialize heading and the one with the talk level;
  // QxinitLines has already left out the empty ones.
  lines.erase(lines.begin(), lines.begin() + 2);  // the banner
  EXPECT_EQ(lines, expected);
  EXPECT_TRUE(Events().empty());
  EXPECT_EQ(Terminate(), QXINIT_OK);
  EXPECT_TRUE(Traced("[qxinit.dll] - Unknown Card-Id (0x40960)"));
}

// The two flags are the settings expected after Terminate, which equal those that win_ini starts
// with.
struct PowerCase {
  const char* name;
  const char* win_ini;
  BOOL power_off, low_power;
};

void PrintTo(const PowerCase& c, std::ostream* out) { *out << c.name; }

class PowerSavingTest : public DisplayTest, public ::testing::WithParamInterface<PowerCase> {};

// WIN.INI is written before Load, so that its settings are in force when Initialize looks at them.
// The switch value 0 keeps TV out and desktop size out of the test.
TEST_P(PowerSavingTest, IsOffWhileTheDisplayIsHeldAndBackAsItWasAfter) {
  const PowerCase& c = GetParam();
  const std::string win_ini = std::string("[orvanta]\r\nVersion=3.95\r\n") + c.win_ini;
  home_.WriteFile("WINDOWS\\WIN.INI", win_ini);
  Configure(26, 0);
  Load();
  Initialize();
  // Starts at -1, which counts as true, so a query that stores nothing fails the checks below.
  BOOL power_off = -1, low_power = -1;
  SystemParametersInfo(SPI_GETPOWEROFFACTIVE, 0, &power_off, 0);
  SystemParametersInfo(SPI_GETLOWPOWERACTIVE, 0, &low_power, 0);
  EXPECT_FALSE(power_off);
  EXPECT_FALSE(low_power);
  Terminate();
  SystemParametersInfo(SPI_GETPOWEROFFACTIVE, 0, &power_off, 0);
  SystemParametersInfo(SPI_GETLOWPOWERACTIVE, 0, &low_power, 0);
  EXPECT_EQ(power_off, c.power_off);
  EXPECT_EQ(low_power, c.low_power);
  // The user's settings in WIN.INI are never touched.
  EXPECT_EQ(home_.ReadFile("WINDOWS\\WIN.INI"), win_ini);
}

// The cases with one setting already off show that Terminate turns on again just what Initialize
// turned off. In the last case LowPowerActive is absent, which counts as off.
INSTANTIATE_TEST_SUITE_P(
    Settings, PowerSavingTest,
    ::testing::Values(
        PowerCase{"both on", "[PowerOff]\r\nPowerOffActive=1\r\nLowPowerActive=1\r\n", TRUE, TRUE},
        PowerCase{"power off already off", "[PowerOff]\r\nPowerOffActive=0\r\nLowPowerActive=1\r\n",
                  FALSE, TRUE},
        PowerCase{"low power already off", "[PowerOff]\r\nPowerOffActive=1\r\n", TRUE, FALSE}),
    CaseName<PowerCase>);

// With no board behind the interface the library turns to tier1.dll, and with that file removed
// Initialize fails. This leaves one error and one warning in the log. The viewer must appear at
// Terminate, not while the display is being prepared.
TEST_F(DisplayInitTest, TheLogViewerShowsTheLogWhenErrorsWereLogged) {
  Configure(1299, 1);
  RemoveBoardFile("WINDOWS\\VEXA\\COMMON\\TIER1.DLL");
  Board("Card=0\r\n");
  Load();
  EXPECT_EQ(Initialize(), QXINIT_FAILED);
  EXPECT_EQ(Log(),
            ErrorEntry(
                "Could not find the file C:\\WINDOWS\\vexa\\common\\tier1.dll => Videosettings are "
                "not possible!") +
                Warning("Tier1.dll could not be loaded. Check your directory for it."));
  EXPECT_EQ(OpenViewers(), 0);
  Terminate();
  PumpUntilIdle();
  ASSERT_EQ(OpenViewers(), 1);
  EXPECT_NE(ShownLog().find("Tier1.dll could not be loaded"), std::string::npos);
  CloseViewers();
  EXPECT_EQ(OpenViewers(), 0);
}

// Initialises and terminates twice within one load of the library. The viewer's handle from the
// first round is still held in the second, so the library traces that the viewer is running and
// the count stays at 1.
TEST_F(DisplayInitTest, AStartedLogViewerIsNotStartedAgain) {
  SetWord(kTalk, 1);
  // Without gxr.dll the board goes on TV by tier1.dll, which ends the library's initialised state.
  Configure(1299, 1);
  RemoveBoardFile("WINDOWS\\SYSTEM\\GXR.DLL");
  Load();
  Initialize();
  Terminate();
  PumpUntilIdle();
  EXPECT_EQ(OpenViewers(), 1);
  // The media centre started again in the same library lifetime.
  trace_.Clear();
  EXPECT_EQ(Initialize(), QXINIT_OK);
  EXPECT_EQ(Terminate(), QXINIT_OK);
  PumpUntilIdle();
  EXPECT_EQ(OpenViewers(), 1);
  CloseViewers();
  auto lines = trace_.lines();
  EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                         [](const std::string& l) {
                           return l.rfind(
                                      "[qxinit.dll] - orvlogview.exe is already running; Handle = ",
                                      0) == 0;
                         }),
            lines.end());
}

// Both board libraries are removed so that there would be errors to log. The item is deleted
// instead of set to 0, which shows that an absent item also means no logging.
TEST_F(DisplayInitTest, WithoutTheLogItemNothingIsLoggedAndNoViewerStarts) {
  ASSERT_EQ(write_(kLogActive, CONFIG_DELETE, nullptr, 0), CONFIG_OK);
  Configure(26, 1);
  RemoveBoardFile("WINDOWS\\SYSTEM\\GXR.DLL");
  RemoveBoardFile("WINDOWS\\VEXA\\COMMON\\TIER1.DLL");
  Load();
  Initialize();
  EXPECT_EQ(GetModuleHandle("QXLOG"), HMODULE());
  Terminate();
  EXPECT_FALSE(std::filesystem::exists(home_.OnC("ORV\\orvshell.log")));
  PumpUntilIdle();
  EXPECT_EQ(OpenViewers(), 0);
}

TEST_F(DisplayInitTest, ADeactivatedLogIsTraced) {
  SetWord(kTalk, 1);
  SetWord(kLogActive, 0);
  Load();
  Initialize();
  // The message comes before the DevInitialize heading, because the log is dealt with first.
  EXPECT_EQ(FirstLine(), "[qxinit.dll] - Qxlog is deactivated !!!");
  EXPECT_EQ(GetModuleHandle("QXLOG"), HMODULE());
  Terminate();
}

TEST_F(DisplayInitTest, AMissingLogLibraryIsTraced) {
  SetWord(kTalk, 1);
  std::filesystem::remove(home_.OnC("ORV\\QXLOG.DLL"));
  Load();
  Initialize();
  // LoadLibrary returns 2, the code for a file not found. Initialize and Terminate still have to
  // run to the end with no log function bound.
  EXPECT_EQ(FirstLine(), "[qxinit.dll] - LoadLibrary(qxlog.dll) failed with 2");
  Terminate();
}

TEST_F(DisplayInitTest, ASecondInitialisationChangesNothing) {
  Configure(26, 1);
  Load();
  EXPECT_EQ(Initialize(), QXINIT_OK);
  auto events = Events();
  EXPECT_EQ(Initialize(), QXINIT_FAILED);
  // The refused call must not reach the board again, so the event list stays exactly as the first
  // Initialize left it.
  EXPECT_EQ(Events(), events);
  Terminate();
}

// In unsupported and failing a function number is given, with 0 for none: the first makes the
// board deny the function, the second makes it answer with an error.
struct CardIdCase {
  const char* name;
  const char* graphics;
  const char* removed;  // a board file missing
  WORD unsupported, failing;
  DWORD expected;
};

void PrintTo(const CardIdCase& c, std::ostream* out) { *out << c.name; }

class CardIdTest : public DisplayTest, public ::testing::WithParamInterface<CardIdCase> {};

// Asks for the card id without calling Initialize, so the library has to load gxr.dll and open the
// interface for this one call. The answer 5 is just a nonzero value, which the library takes as
// failure.
TEST_P(CardIdTest, ComesFromTheGxrInterface) {
  const CardIdCase& c = GetParam();
  SetWord(kTalk, 1);
  if (c.removed != nullptr) RemoveBoardFile(c.removed);
  auto& board = Board(c.graphics);
  if (c.unsupported != 0) board.setup().gxr_unsupported.insert(c.unsupported);
  if (c.failing != 0) board.setup().gxr_answers[c.failing] = 5;
  Load();
  EXPECT_EQ(card_id_(), c.expected);
  // What the call loaded it unloaded again.
  EXPECT_EQ(GetModuleHandle("GXR"), HMODULE());
  EXPECT_EQ(GetModuleHandle("VEXAGXR"), HMODULE());
}

// The cases stop the query at successive steps: loading gxr.dll, opening an interface library,
// asking whether function 6 exists, and calling it. Each step has a result of its own, but a
// missing interface library and one that finds no board both give QXINIT_NO_GXR_INTERFACE.
INSTANTIATE_TEST_SUITE_P(
    Boards, CardIdTest,
    ::testing::Values(
        CardIdCase{"Orvanta3D SI", "Card=538\r\n", nullptr, 0, 0, 538},
        CardIdCase{"no gxr dll", "", "WINDOWS\\SYSTEM\\GXR.DLL", 0, 0, QXINIT_NO_GXR_DLL},
        CardIdCase{"no interface library", "", "WINDOWS\\SYSTEM\\VEXAGXR.DLL", 0, 0,
                   QXINIT_NO_GXR_INTERFACE},
        CardIdCase{"no board behind the interface", "Card=0\r\n", nullptr, 0, 0,
                   QXINIT_NO_GXR_INTERFACE},
        CardIdCase{"no hardware query", "", nullptr, 6, 0, QXINIT_NO_HARDWARE_QUERY},
        CardIdCase{"a failing hardware query", "", nullptr, 0, 6, QXINIT_HARDWARE_QUERY_FAILED}),
    CaseName<CardIdCase>);

// After Initialize the interface is already open, so the card id query must neither reopen nor
// close it. VEXAGXR is therefore still loaded after the query and disappears at Terminate.
TEST_F(DisplayInitTest, WhileTheInterfaceIsOpenTheCardIdLeavesItOpen) {
  SetWord(kTalk, 1);
  Configure(26, 2);
  Load();
  Initialize();
  trace_.Clear();
  EXPECT_EQ(card_id_(), 26u);
  EXPECT_EQ(QxinitLines(), std::vector<std::string>{"[qxinit.dll] - DevGetCardId( )"});
  EXPECT_NE(GetModuleHandle("VEXAGXR"), HMODULE());
  EXPECT_EQ(Terminate(), QXINIT_OK);
  EXPECT_EQ(GetModuleHandle("VEXAGXR"), HMODULE());
}

// Before Initialize the sizes come from Windows and the board sees no call. Afterwards each of the
// two size queries causes one "GXR 7 0" event, while the icon size causes none. After Terminate
// the width is 640 again and the board is left alone.
TEST_F(DisplayInitTest, ScreenMetricsComeFromTheBoardWhileItsInterfaceIsOpen) {
  Configure(26, 2);
  Load();
  EXPECT_EQ(metrics_(SM_CXSCREEN), 640);
  EXPECT_EQ(metrics2_(SM_CYICON), GetSystemMetrics(SM_CYICON));
  EXPECT_TRUE(Events().empty());
  Initialize();
  orv::outside::TheGraphicsBoard().ClearEvents();
  EXPECT_EQ(metrics_(SM_CXSCREEN), 704);
  EXPECT_EQ(metrics2_(SM_CYSCREEN), 576);
  EXPECT_EQ(metrics2_(SM_CXICON), GetSystemMetrics(SM_CXICON));
  EXPECT_EQ(Events(), (std::vector<std::string>{"GXR 7 0", "GXR 7 0"}));
  // When the board cannot tell, Windows does.
  orv::outside::TheGraphicsBoard().setup().gxr_answers[7] = 1;
  EXPECT_EQ(metrics2_(SM_CXSCREEN), 704);
  Terminate();
  orv::outside::TheGraphicsBoard().ClearEvents();
  EXPECT_EQ(metrics2_(SM_CXSCREEN), 640);
  EXPECT_TRUE(Events().empty());
}

}  // namespace
