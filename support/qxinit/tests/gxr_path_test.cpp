/*
 * Drives Initialize and Terminate against a simulated graphics board that goes on TV through its
 * GXR interface, and compares the recorded calls, traces, log and screen size with the expected
 * ones. Items, files and board settings are put in place before Load and Initialize, which act on
 * them. On the working path the board is frozen and switched to TV and the deskfit program sets
 * the desktop; Terminate takes all of this back. The fallback cases make the interface unusable in
 * different ways and expect the DevCall route to switch the TV on instead.
 */
#include "platform/user/user.h"
#include "support/qxinit/tests/display_fixture.h"

namespace {

using namespace qxinit_test;
using Lines = std::vector<std::string>;

class GxrPathTest : public DisplayTest {};

TEST_F(GxrPathTest, Orvanta3DGoesOnTvAndTheDesktopFollowsIt) {
  Configure(26, 2);  // NTSC becomes PAL on this board, always with overscan
  Load();
  EXPECT_EQ(Initialize(), QXINIT_OK);
  // Function 18 is the freeze and 17 the TV switch, as the traces in the failure tests name them.
  // The freeze goes on before the TV switch and comes off after it in Terminate, so the board is
  // frozen during both changes.
  EXPECT_EQ(EventsOf("GXR"), (Lines{"GXR 0 0", "GXR 0 17", "GXR 18 1", "GXR 17 1"}));
  // deskfit receives a code, not a size: 1134 gives 704x576, 1135 gives 704x480, 1144 gives
  // 768x576 and 1138 gives 640x480, the size the desktop returns to.
  EXPECT_EQ(EventsOf("deskfit"), (Lines{"deskfit started", "deskfit 1134"}));
  EXPECT_TRUE(Deskfit());
  EXPECT_FALSE(IsWindowVisible(Deskfit()));
  EXPECT_EQ(ScreenWidth(), 704);
  EXPECT_EQ(ScreenHeight(), 576);
  // A reference, so the checks after Terminate read the board's current state and not a copy from
  // before.
  auto& state = orv::outside::TheGraphicsBoard().state();
  EXPECT_TRUE(state.tv_on);
  EXPECT_TRUE(state.frozen);
  // A DevCall would mean that the tier1 route had been taken as well.
  EXPECT_TRUE(EventsOf("DevCall").empty());

  // Events accumulate, so without this the lists below would still contain the calls made by
  // Initialize.
  ClearEvents();
  EXPECT_EQ(Terminate(), QXINIT_OK);
  EXPECT_EQ(EventsOf("GXR"), (Lines{"GXR 17 0", "GXR 18 0"}));
  EXPECT_EQ(EventsOf("deskfit"), (Lines{"deskfit 1138", "deskfit WM_CLOSE"}));
  EXPECT_FALSE(Deskfit());
  EXPECT_EQ(ScreenWidth(), 640);
  EXPECT_EQ(ScreenHeight(), 480);
  EXPECT_FALSE(state.tv_on);
  EXPECT_FALSE(state.frozen);
  // Both libraries must be unloaded by the end of Terminate, or a module handle would still be
  // found here.
  EXPECT_EQ(GetModuleHandle("VEXAGXR"), HMODULE());
  EXPECT_EQ(GetModuleHandle("GXR"), HMODULE());
}

TEST_F(GxrPathTest, TheTvModeOf768x576SetsThatDesktop) {
  Configure(26, 1);  // PAL becomes 768x576 with TV out on this board
  Load();
  Initialize();
  EXPECT_EQ(EventsOf("deskfit"), (Lines{"deskfit started", "deskfit 1144"}));
  EXPECT_EQ(ScreenWidth(), 768);
  EXPECT_EQ(ScreenHeight(), 576);
  EXPECT_TRUE(orv::outside::TheGraphicsBoard().state().tv_on);
  Terminate();
  EXPECT_EQ(ScreenWidth(), 640);
}

// One TV choice and the desktop it must lead to. With tv_out 1 the tvscan item decides between the
// sizes, with tv_out 2 the ntscnorm item does.
struct TvModeCase {
  const char* name;
  WORD tv_out;
  int tvscan, ntscnorm;  // -1: no item
  const char* code;
  int width, height;
};

void PrintTo(const TvModeCase& c, std::ostream* out) { *out << c.name; }

class OrvantaViewGxrTest : public DisplayTest, public ::testing::WithParamInterface<TvModeCase> {};

TEST_P(OrvantaViewGxrTest, ReadsItsScanAndNormChoices) {
  const TvModeCase& c = GetParam();
  Configure(1299, c.tv_out);
  // The test for a negative value keeps the item absent. Cast to WORD, -1 would be stored as
  // 65535, and the missing-item cases would test something else.
  if (c.tvscan >= 0) SetWord(kTvScan, static_cast<WORD>(c.tvscan));
  if (c.ntscnorm >= 0) SetWord(kNtscNorm, static_cast<WORD>(c.ntscnorm));
  Load();
  EXPECT_EQ(Initialize(), QXINIT_OK);
  EXPECT_EQ(EventsOf("deskfit"), (Lines{"deskfit started", std::string("deskfit ") + c.code}));
  EXPECT_EQ(ScreenWidth(), c.width);
  EXPECT_EQ(ScreenHeight(), c.height);
  EXPECT_TRUE(EventsOf("DevCall").empty());
  Terminate();
  EXPECT_EQ(ScreenWidth(), 640);
  EXPECT_EQ(ScreenHeight(), 480);
}

// Only the value 1 selects the larger picture: tvscan 1 gives 704x576, while 0 and 2 both end at
// 640x480. A missing ntscnorm counts like 0, so it also gives code 1138.
INSTANTIATE_TEST_SUITE_P(
    Modes, OrvantaViewGxrTest,
    ::testing::Values(TvModeCase{"PAL overscan", 1, 1, -1, "1134", 704, 576},
                      TvModeCase{"PAL underscan", 1, 0, -1, "1138", 640, 480},
                      TvModeCase{"PAL with another scan value", 1, 2, -1, "1138", 640, 480},
                      TvModeCase{"NTSC 704", 2, -1, 1, "1135", 704, 480},
                      TvModeCase{"NTSC 640", 2, -1, 0, "1138", 640, 480},
                      TvModeCase{"NTSC without norm item", 2, -1, -1, "1138", 640, 480}),
    CaseName<TvModeCase>);

// The Windows version is read from WIN.INI, and 3.11 rules out deskfit. The TV switch does not
// depend on it, so the TV goes on while the desktop keeps its width of 640.
TEST_F(GxrPathTest, BeforeWindows95TheTvIsSwitchedButNotTheDesktop) {
  SetWord(kTalk, 1);
  home_.WriteFile("WINDOWS\\WIN.INI", "[orvanta]\r\nVersion=3.11\r\n");
  Configure(26, 2);
  Load();
  EXPECT_EQ(Initialize(), QXINIT_OK);
  EXPECT_TRUE(orv::outside::TheGraphicsBoard().state().tv_on);
  EXPECT_TRUE(
      Traced("[qxinit.dll] - Not Win95, so can't start deskfit.exe, so no resizing of the desktop "
             "will happen... "
             "Winver=3.11"));
  EXPECT_TRUE(EventsOf("deskfit").empty());
  EXPECT_EQ(ScreenWidth(), 640);
  Terminate();
  // Since the desktop was never resized, Terminate must not try to set it back. The check relies
  // on kTalk being set above, as do the other trace checks.
  EXPECT_FALSE(Traced("[qxinit.dll] - Try to change Desktopsize again"));
  EXPECT_FALSE(orv::outside::TheGraphicsBoard().state().tv_on);
}

// One way to make GXR unusable. A null removed or gxr_ini leaves the board's files as they are,
// and unsupported 0 leaves all functions available. With logged true the text is expected as an
// error entry in the log; otherwise it is a trace and the log must stay empty.
struct FallbackCase {
  const char* name;
  const char* graphics;
  const char* removed;
  const char* gxr_ini;
  WORD unsupported;
  const char* trace;  // or the error logged
  bool logged;
};

void PrintTo(const FallbackCase& c, std::ostream* out) { *out << c.name; }

class GxrFallbackTest : public DisplayTest, public ::testing::WithParamInterface<FallbackCase> {};

TEST_P(GxrFallbackTest, AnUnusableGxrInterfaceLeavesTheWayToTier1) {
  const FallbackCase& c = GetParam();
  SetWord(kTalk, 1);
  Configure(1299, 1);
  if (c.removed != nullptr) RemoveBoardFile(c.removed);
  if (c.gxr_ini != nullptr) home_.WriteFile("WINDOWS\\VEXA\\COMMON\\GXR.INI", c.gxr_ini);
  auto& board = Board(c.graphics);
  if (c.unsupported != 0) board.setup().gxr_unsupported.insert(c.unsupported);
  Load();
  EXPECT_EQ(Initialize(), QXINIT_OK);
  if (c.logged) {
    EXPECT_EQ(Log(), ErrorEntry(c.trace));
  } else {
    EXPECT_TRUE(Traced(c.trace));
    EXPECT_EQ(Log(), "");
  }
  // The working GXR path makes no DevCall, so this first call shows that the other route took
  // over.
  EXPECT_EQ(EventsOf("DevCall").front(), "DevCall 0");
  EXPECT_TRUE(board.state().tv_on);
  EXPECT_FALSE(board.state().frozen);
  // An attempt that failed halfway must not leave its libraries loaded, even when the interface
  // opened and only the TV switch was unsupported.
  EXPECT_EQ(GetModuleHandle("GXR"), HMODULE());
  EXPECT_EQ(GetModuleHandle("VEXAGXR"), HMODULE());
  EXPECT_EQ(Terminate(), QXINIT_OK);
  EXPECT_FALSE(board.state().tv_on);
}

// The number in the trace tells the failures apart: 3 is the answer of an interface that was
// reached and refused, while -1 means that no listed library provided one. NOSUCH.DLL does not
// exist and GXR.DLL has no entry, so that list also ends in -1.
INSTANTIATE_TEST_SUITE_P(
    Failures, GxrFallbackTest,
    ::testing::Values(FallbackCase{"no gxr dll", "", "WINDOWS\\SYSTEM\\GXR.DLL", nullptr, 0,
                                   "Could not find the file C:\\WINDOWS\\system\\gxr.dll => "
                                   "Videosettings are not possible!",
                                   true},
                      FallbackCase{"interface refuses", "Card=0\r\n", nullptr, nullptr, 0,
                                   "[qxinit.dll] - GXROpen failed and returned 3", false},
                      FallbackCase{"no interface listed", "", nullptr, "[DLLS]\r\n", 0,
                                   "[qxinit.dll] - GXROpen failed and returned -1", false},
                      FallbackCase{"listed libraries missing", "", nullptr,
                                   "[DLLS]\r\nNOSUCH.DLL=1\r\nGXR.DLL=1\r\n", 0,
                                   "[qxinit.dll] - GXROpen failed and returned -1", false},
                      FallbackCase{"no TV switch", "", nullptr, nullptr, 17,
                                   "[qxinit.dll] - TVOut-Switch is not supported by gxr.dll",
                                   false}),
    CaseName<FallbackCase>);

TEST_F(GxrPathTest, TheFirstInterfaceLibraryThatAnswersIsUsed) {
  // gxr.dll has no GXR entry; the board's library comes next.
  home_.WriteFile("WINDOWS\\VEXA\\COMMON\\GXR.INI", "[DLLS]\r\nGXR.DLL=1\r\nVEXAGXR.DLL=1\r\n");
  Configure(26, 2);
  Load();
  Initialize();
  EXPECT_TRUE(orv::outside::TheGraphicsBoard().state().tv_on);
  // A usage count of 1 shows that the library is held exactly once while the TV is on.
  EXPECT_EQ(GetModuleUsage(GetModuleHandle("VEXAGXR")), 1);
  Terminate();
}

// Failed switches do not make Initialize fail. A refused freeze does not stop the TV switch from
// being tried either, so both traces appear.
TEST_F(GxrPathTest, SwitchesThatFailAreTracedWithTheirAnswers) {
  SetWord(kTalk, 1);
  Configure(26, 2);
  auto& board = Board();
  board.setup().gxr_answers[18] = 5;
  board.setup().gxr_answers[17] = 0;
  Load();
  EXPECT_EQ(Initialize(), QXINIT_OK);
  EXPECT_TRUE(Traced("[qxinit.dll] - GXRSwitchFreeze(On) failed and returned 5"));
  EXPECT_TRUE(Traced("[qxinit.dll] - GXRSwitchTV(On) failed and returned 0"));
  ClearEvents();
  Terminate();
  // Nothing was switched on, so nothing is switched off.
  EXPECT_TRUE(EventsOf("GXR").empty());
}

TEST_F(GxrPathTest, SwitchingOffThatFailsIsTraced) {
  SetWord(kTalk, 1);
  Configure(26, 2);
  auto& board = Board();
  Load();
  Initialize();
  // Set only after Initialize, so that switching on succeeds and there is something to switch off.
  // An answer of 1 counts as a failure here.
  board.setup().gxr_answers[17] = 1;
  board.setup().gxr_answers[18] = 1;
  EXPECT_EQ(Terminate(), QXINIT_OK);
  EXPECT_TRUE(Traced("[qxinit.dll] - GXRSwitchTV(Off) failed and returned 1"));
  EXPECT_TRUE(Traced("[qxinit.dll] - GXRSwitchFreeze(Off) failed and returned 1"));
  // The library is released even though neither switch could be taken back.
  EXPECT_EQ(GetModuleHandle("VEXAGXR"), HMODULE());
}

}  // namespace
