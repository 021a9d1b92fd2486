/*
 * Checks the route that switches TV output and video timing through DevCall numbers and display
 * driver escapes, on a board whose GXR interface refuses to open. For TV output, Initialize asks
 * for the board's information, sets the TV resolution by an escape, switches the TV on and has
 * deskfit size the desktop. Without TV output it may switch the video timing instead. Terminate
 * undoes only what Initialize changed, and a second Terminate finds nothing left to do. The
 * tackboard program is followed through both calls, since it may be closed, notified or started
 * again.
 */
#include "platform/user/user.h"
#include "support/qxinit/tests/display_fixture.h"

namespace {

using namespace qxinit_test;
using Lines = std::vector<std::string>;

// OrvantaView boards whose GXR interface does not answer go on TV through tier1.dll.
class Tier1PathTest : public DisplayTest {
protected:
  // The base version has to be called explicitly, because this override replaces it. Card=0 is the
  // setting with which GXROpen returns 3, so each test derived from this class starts on the tier1
  // route.
  void SetUp() override {
    DisplayTest::SetUp();
    Board("Card=0\r\n");
  }
};

TEST_F(Tier1PathTest, TheTvIsSwitchedOnAndOffThroughTheBoardAndItsDriver) {
  SetWord(kTalk, 2);
  Configure(1299, 1);
  SetWord(kTvScan, 1);
  Load();
  EXPECT_EQ(Initialize(), QXINIT_OK);
  // DevCall 3 switches the TV on and 4 switches it off. The second number is the TV mode, 0 being
  // PAL overscan.
  EXPECT_EQ(EventsOf("DevCall"), (Lines{"DevCall 0", "DevCall 3 0"}));
  EXPECT_EQ(EventsOf("Escape"), (Lines{"Escape VEXA_INQUIRE", "Escape VEXA_TV_OVER_RES 704x576",
                                       "Escape VEXA_DRIVER_STATUS"}));
  EXPECT_EQ(EventsOf("deskfit"), (Lines{"deskfit started", "deskfit 1134"}));
  EXPECT_TRUE(Traced("[qxinit.dll] - VEXA_TV_ON(PAL_OverScan) returned 0"));
  EXPECT_TRUE(Traced("[qxinit.dll] - TV-Resolution==704x576"));
  auto& state = orv::outside::TheGraphicsBoard().state();
  EXPECT_TRUE(state.tv_on);
  EXPECT_EQ(ScreenWidth(), 704);
  EXPECT_EQ(ScreenHeight(), 576);

  // Confines the cursor to a 100 by 100 corner. If Terminate left the clip in place, the later
  // move to 300, 200 could not arrive there.
  RECT clip{0, 0, 100, 100};
  ClipCursor(&clip);
  ClearEvents();
  EXPECT_EQ(Terminate(), QXINIT_OK);
  EXPECT_EQ(EventsOf("DevCall"), (Lines{"DevCall 4 0"}));
  EXPECT_EQ(EventsOf("deskfit"), (Lines{"deskfit 1138", "deskfit WM_CLOSE"}));
  EXPECT_FALSE(state.tv_on);
  EXPECT_EQ(ScreenWidth(), 640);
  EXPECT_EQ(ScreenHeight(), 480);
  EXPECT_EQ(GetModuleHandle("TIER1"), HMODULE());
  // The cursor may go anywhere again.
  MoveMouse(300, 200);
  PumpUntilIdle();
  POINT at;
  GetCursorPos(&at);
  EXPECT_EQ(at.x, 300);
  EXPECT_EQ(at.y, 200);
}

// One TV choice with its expected effects: resolution goes into the escape, tv_on is the second
// number of DevCall 3, trace is the mode name in the trace, and code is what deskfit receives. The
// struct of the same name in the GXR tests does not clash, as both are in unnamed namespaces.
struct TvModeCase {
  const char* name;
  WORD tv_out;
  int tvscan, ntscnorm;  // -1: no item
  const char* resolution;
  const char* tv_on;
  const char* trace;
  const char* code;
};

void PrintTo(const TvModeCase& c, std::ostream* out) { *out << c.name; }

class Tier1ModeTest : public Tier1PathTest, public ::testing::WithParamInterface<TvModeCase> {};

TEST_P(Tier1ModeTest, TheModeDecidesTheResolutionTheTvCallAndTheDesktop) {
  const TvModeCase& c = GetParam();
  SetWord(kTalk, 2);
  Configure(1299, c.tv_out);
  if (c.tvscan >= 0) SetWord(kTvScan, static_cast<WORD>(c.tvscan));
  if (c.ntscnorm >= 0) SetWord(kNtscNorm, static_cast<WORD>(c.ntscnorm));
  Load();
  EXPECT_EQ(Initialize(), QXINIT_OK);
  // Index 1 skips the opening call of each list, VEXA_INQUIRE here and DevCall 0 below. The
  // deskfit code is taken from the back because "deskfit started" precedes it.
  EXPECT_EQ(EventsOf("Escape")[1], std::string("Escape VEXA_TV_OVER_RES ") + c.resolution);
  EXPECT_EQ(EventsOf("DevCall")[1], std::string("DevCall 3 ") + c.tv_on);
  EXPECT_TRUE(Traced(std::string("[qxinit.dll] - VEXA_TV_ON(") + c.trace + ") returned 0"));
  EXPECT_EQ(EventsOf("deskfit").back(), std::string("deskfit ") + c.code);
  Terminate();
}

// Both NTSC sizes use TV mode 1, so only the resolution and the desktop code differ. PAL has a
// mode for each size: 0 for 704x576 and 256 for 640x480. With both items absent the result is
// 640x480.
INSTANTIATE_TEST_SUITE_P(
    Modes, Tier1ModeTest,
    ::testing::Values(TvModeCase{"PAL overscan", 1, 1, -1, "704x576", "0", "PAL_OverScan", "1134"},
                      TvModeCase{"PAL underscan", 1, -1, -1, "640x480", "256", "PAL_UnderScan",
                                 "1138"},
                      TvModeCase{"NTSC 704", 2, 1, 1, "704x480", "1", "NTSC", "1135"},
                      TvModeCase{"NTSC 640", 2, -1, -1, "640x480", "1", "NTSC", "1138"}),
    CaseName<TvModeCase>);

// What the tackboard item asks for and what must follow. Values 0 and -1 leave the program alone,
// 2 starts it again only if it was closed, and 3 has it running at the end in any case. The field
// restarted is also true where 3 starts a program that was not running before.
struct TackboardCase {
  const char* name;
  int tackboard;  // -1: no item
  bool running, closes;
  bool asked_to_close;
  int display_changes;  // WM_COMMAND 55 it receives
  bool restarted;
};

void PrintTo(const TackboardCase& c, std::ostream* out) { *out << c.name; }

class TackboardTest : public Tier1PathTest, public ::testing::WithParamInterface<TackboardCase> {};

TEST_P(TackboardTest, IsClosedAndStartedAgainAsTheSwitchSays) {
  const TackboardCase& c = GetParam();
  SetWord(kTalk, 1);
  Configure(1299, 1);
  if (c.tackboard >= 0) SetWord(kTackboard, static_cast<WORD>(c.tackboard));
  // Decides whether the program obeys WM_CLOSE, which separates being asked to close from being
  // closed.
  orv::outside::TheGraphicsBoard().setup().tackboard_closes = c.closes;
  if (c.running) StartTackboard();
  ClearEvents();
  Load();
  Initialize();
  EXPECT_EQ(CountOf("tackboard WM_CLOSE"), c.asked_to_close ? 1 : 0);
  // The trace must appear when the item is missing and must not appear otherwise, so the
  // comparison checks both directions.
  EXPECT_EQ(Traced("[qxinit.dll] - Could not read the tackboard-switch from orvcfg.dat"),
            c.tackboard < 0);
  Terminate();
  EXPECT_EQ(CountOf("tackboard 55"), c.display_changes);
  EXPECT_EQ(CountOf("tackboard started"), c.restarted ? 1 : 0);
  // It runs at the end if it was started again, or if it ran before and was not closed. For
  // "refusing to close", asked_to_close is true but closes is false, so the program is still there
  // without a restart.
  EXPECT_EQ(static_cast<bool>(Tackboard()),
            c.restarted || (c.running && !(c.asked_to_close && c.closes)));
  // The second shutdown call finds it as it was left.
  ClearEvents();
  Terminate();
  EXPECT_TRUE(EventsOf("tackboard").empty());
}

// A program that stays open through both calls gets two notices. One that was closed or was not
// running gets none, even if Terminate starts it. With value 3 a program that refused to close is
// not started a second time.
INSTANTIATE_TEST_SUITE_P(
    Switches, TackboardTest,
    ::testing::Values(TackboardCase{"left alone", 0, true, true, false, 2, false},
                      TackboardCase{"no switch item", -1, true, true, false, 2, false},
                      TackboardCase{"closed and started again", 2, true, true, true, 0, true},
                      TackboardCase{"refusing to close", 2, true, false, true, 2, false},
                      TackboardCase{"not running", 2, false, true, false, 0, false},
                      TackboardCase{"always started", 3, false, true, false, 0, true},
                      TackboardCase{"closed and always started", 3, true, true, true, 0, true},
                      TackboardCase{"refusing and always started", 3, true, false, true, 2, false}),
    CaseName<TackboardCase>);

// One combination of Windows version, board ability and vtiming item. The two lists hold the
// expected DevCalls of Initialize, without its first one, and of Terminate.
struct TimingCase {
  const char* name;
  const char* version;
  bool capable;
  int vtiming;  // -1: no item
  bool already_on;
  Lines at_start, at_end;
};

void PrintTo(const TimingCase& c, std::ostream* out) { *out << c.name; }

class VideoTimingTest : public Tier1PathTest, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(VideoTimingTest, IsSwitchedWithoutTvOutWhenTheBoardCan) {
  const TimingCase& c = GetParam();
  SetWord(kTalk, 1);
  home_.WriteFile("WINDOWS\\WIN.INI", std::string("[orvanta]\r\nVersion=") + c.version + "\r\n");
  // TV output 0 keeps the TV out of this, so the DevCalls after the first concern the video timing
  // alone.
  Configure(1299, 0);
  if (c.vtiming >= 0) SetWord(kVideoTiming, static_cast<WORD>(c.vtiming));
  auto& board = orv::outside::TheGraphicsBoard();
  board.setup().video_timing = c.capable;
  board.state().video_timing_on = c.already_on;
  StartTackboard();
  ClearEvents();
  Load();
  EXPECT_EQ(Initialize(), QXINIT_OK);
  auto calls = EventsOf("DevCall");
  calls.erase(calls.begin());  // the information record
  EXPECT_EQ(calls, c.at_start);
  // Two calls mean that the first, 102 3, was followed by a real switch. With the timing already
  // on, only 102 3 is made, so the list has one entry, no notice goes to the tackboard and
  // Terminate has nothing to undo.
  bool switched = c.at_start.size() == 2;
  EXPECT_EQ(Traced("[qxinit.dll](ChangeToIdealVideoRes) - VEXA_VIDEO_MON returned 0"), switched);
  EXPECT_EQ(CountOf("tackboard 55"), switched ? 1 : 0);
  EXPECT_TRUE(EventsOf("deskfit").empty());
  ClearEvents();
  EXPECT_EQ(Terminate(), QXINIT_OK);
  EXPECT_EQ(EventsOf("DevCall"), c.at_end);
  // The timing must end as it began: off again after a switch, but still on where it was on
  // beforehand.
  EXPECT_EQ(board.state().video_timing_on, c.already_on);
  ClearEvents();
  EXPECT_EQ(Terminate(), QXINIT_OK);  // still initialised, nothing left to undo
  EXPECT_TRUE(EventsOf("DevCall").empty());
}

// Version 3.95 leads to calls marked version 4, and 3.10 to calls marked version 3. A board that
// is not capable, or an item that is 0 or missing, leads to no 102 call at all.
INSTANTIATE_TEST_SUITE_P(
    Boards, VideoTimingTest,
    ::testing::Values(TimingCase{"Windows 95",
                                 "3.95",
                                 true,
                                 1,
                                 false,
                                 {"DevCall 102 3", "DevCall 102 1 (version 4)"},
                                 {"DevCall 102 3", "DevCall 102 0 (version 4)"}},
                      TimingCase{"Windows 3.1",
                                 "3.10",
                                 true,
                                 1,
                                 false,
                                 {"DevCall 102 3", "DevCall 102 1 (version 3)"},
                                 {"DevCall 102 3", "DevCall 102 0 (version 3)"}},
                      TimingCase{"not capable", "3.95", false, 1, false, {}, {}},
                      TimingCase{"not wanted", "3.95", true, 0, false, {}, {}},
                      TimingCase{"no item", "3.95", true, -1, false, {}, {}},
                      TimingCase{"already on", "3.95", true, 1, true, {"DevCall 102 3"}, {}}),
    CaseName<TimingCase>);

// The information call comes first and shows that the board has no TV output, so the path stops
// before DevCall 3. It must leave no library loaded and no deskfit running, and Terminate must
// still succeed afterwards.
TEST_F(Tier1PathTest, ADriverThatCannotSwitchEndsThePath) {
  Configure(1299, 1);
  orv::outside::TheGraphicsBoard().setup().tv_out = false;
  Load();
  EXPECT_EQ(Initialize(), QXINIT_WRONG_CARD);
  EXPECT_EQ(Log(), Warning("Changing to tv-out or setting videotiming is not supported."));
  EXPECT_EQ(GetModuleHandle("TIER1"), HMODULE());
  EXPECT_EQ(EventsOf("DevCall"), (Lines{"DevCall 0"}));
  EXPECT_TRUE(EventsOf("deskfit").empty());
  EXPECT_EQ(Terminate(), QXINIT_OK);
}

// Here the board itself could switch, but the display driver does not support the escape.
// Initialize must then report the wrong card and leave the TV off.
TEST_F(Tier1PathTest, AScreenDriverWithoutTheEscapeCannotSwitchEither) {
  Configure(1299, 2);
  orv::outside::TheGraphicsBoard().setup().display_driver = false;
  Load();
  EXPECT_EQ(Initialize(), QXINIT_WRONG_CARD);
  EXPECT_FALSE(orv::outside::TheGraphicsBoard().state().tv_on);
  Terminate();
}

}  // namespace
