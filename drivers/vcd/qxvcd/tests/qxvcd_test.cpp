// QXVCD.DRV loaded by name: enable and disable per board, the device's open and close, the
// escapes that need no board, the order of play of track lists and the screen size check.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "drivers/vcd/qxvcd/tests/qxvcd_fixture.h"

namespace {

using namespace qxvcd_test;

// With a null descriptor, enable returns the number of bytes needed, not a result code. "video"
// asks for room for 10 functions, while "Video" gets the bare record, so the name is compared with
// its case. No board id has been written, so the size does not depend on one.
TEST_F(QxVcdTest, SizeRequestServesOnlyLowerCaseVideo) {
  Load();
  EXPECT_EQ(enable_("video", 0, nullptr), QxDescriptorSize(10));
  EXPECT_EQ(enable_("Video", 0, nullptr), sizeof(QXDESC));
  char name[QX_NAME_BUFFER] = "video";
  EXPECT_EQ(query_(name, 0), QX_OK);
  EXPECT_EQ(query_(nullptr, 0), QX_ERROR_ILLEGALPARAM);
}

TEST_F(QxVcdTest, EnableFillsTheDescriptorForEveryKnownBoard) {
  // Installed for every board, so that the module check below shows which one really loads it.
  home_.InstallModule("AVWIN.DLL");
  for (DWORD id : {26u, 538u, 1299u, 0xA004u, 0xA005u, 0xA006u, 0xA007u}) {
    SCOPED_TRACE(id);
    WriteId(id);
    Load();
    ASSERT_EQ(Enable(), QX_OK);
    EXPECT_EQ(Desc()->dwHardwareID, id);
    EXPECT_EQ(Desc()->wDevClass, QXDEV_CD_VIDEO);
    EXPECT_EQ(Desc()->wVersion, 256);
    EXPECT_STREQ(Desc()->szDevName, "vexa MPEG device driver");
    EXPECT_EQ(Desc()->wUnit, 3);
    EXPECT_EQ(Desc()->nDevSize, sizeof(QXVCDDEVICE));
    ASSERT_EQ(Desc()->nFunctions, 10);
    const std::vector<WORD> ids(Desc()->lpFunctionIds, Desc()->lpFunctionIds + 10);
    // The order is part of the check: each id belongs to the function at the same index of the
    // descriptor.
    EXPECT_EQ(ids, (std::vector<WORD>{0, 1, 2, 12, 9, 10, 7, 18, 19, 20}));
    EXPECT_EQ(GetModuleHandle("AVWIN.DLL").value() != 0, id == 0xA004);
    EXPECT_EQ(disable_(Desc()), QX_OK);
    // Disable empties the function list and lets go of the vendor library.
    EXPECT_EQ(Desc()->nFunctions, 0);
    EXPECT_FALSE(GetModuleHandle("AVWIN.DLL"));
    // The driver is disabled and freed by hand here, so the flag and the handle are cleared to
    // keep TearDown from repeating it.
    enabled_ = false;
    FreeLibrary(driver_);
    driver_ = HINSTANCE();
  }
}

TEST_F(QxVcdTest, UnknownBoardsAndOtherNamesGetTheUnknownDescriptor) {
  struct Case {
    const char* name;
    std::optional<DWORD> id;
  };
  // The row without an id comes first because ids written by later rows stay in the configuration.
  // 0x1001A has 26, a known board, in its low word (0x1A), so it shows that the whole DWORD is
  // compared. The last two rows pair a known board with a name that is not "video".
  for (const Case& c : {Case{"video", std::nullopt}, Case{"video", 27}, Case{"video", 0x1001A},
                        Case{"Video", 26}, Case{"audio", 0xA005}}) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.id.value_or(0)));
    if (c.id) WriteId(*c.id);
    Load();
    // The buffer starts zeroed, so a nonzero count is planted to prove that the failing call
    // clears it.
    Desc()->nFunctions = 7;
    EXPECT_EQ(Enable(c.name), QX_ERROR_FAILED);
    EXPECT_STREQ(Desc()->szDevName, "vexa UNKNOWN device driver");
    EXPECT_EQ(Desc()->wDevClass, 0);
    EXPECT_EQ(Desc()->dwHardwareID, 0u);
    EXPECT_EQ(Desc()->nFunctions, 0);
    EXPECT_EQ(Desc()->lpFunctions, nullptr);
    FreeLibrary(driver_);
    driver_ = HINSTANCE();
  }
}

// The board found by the first enable must not carry over: after the disable, the wrong name fails
// although id 26 is still configured.
TEST_F(QxVcdTest, AnotherNameAfterAnEnableOfAKnownBoardStillFails) {
  WriteId(26);
  Load();
  ASSERT_EQ(Enable(), QX_OK);
  ASSERT_EQ(disable_(Desc()), QX_OK);
  enabled_ = false;
  EXPECT_EQ(Enable("Video"), QX_ERROR_FAILED);
  EXPECT_EQ(Desc()->nFunctions, 0);
}

TEST_F(QxVcdTest, SecondEnableChangesNothing) {
  WriteId(26);
  Load();
  ASSERT_EQ(Enable(), QX_OK);
  // The configured id becomes an unknown one, which would fail if the second call looked it up
  // again.
  WriteId(27);
  std::vector<BYTE> other(QxDescriptorSize(16));
  EXPECT_EQ(enable_("video", 0, reinterpret_cast<QXDESC*>(other.data())), QX_OK);
  // The call reports success but leaves the new descriptor as zeroed, and the first one keeps
  // board 26. A caller cannot use a second enable to get another filled descriptor.
  EXPECT_EQ(reinterpret_cast<QXDESC*>(other.data())->nFunctions, 0);
  EXPECT_EQ(Desc()->dwHardwareID, 26u);
}

// Two odd disables, each of which still has to free AVWIN.DLL: first with no descriptor, then with
// a descriptor of another class.
TEST_F(QxVcdTest, DisableOfAnotherClassOrNullStillDisablesAndFreesTheVendorLibrary) {
  home_.InstallModule("AVWIN.DLL");
  WriteId(0xA004);
  Load();
  ASSERT_EQ(Enable(), QX_OK);
  ASSERT_TRUE(GetModuleHandle("AVWIN.DLL"));
  // The error is reported, yet the driver counts as disabled from here on.
  EXPECT_EQ(disable_(nullptr), QX_ERROR_ILLEGALPARAM);
  EXPECT_FALSE(GetModuleHandle("AVWIN.DLL"));
  EXPECT_EQ(disable_(Desc()), QX_OK);  // already disabled
  // As the driver was already disabled, this call returned early with QX_OK and did not empty the
  // function list.
  EXPECT_EQ(Desc()->nFunctions, 10);
  enabled_ = false;

  ASSERT_EQ(Enable(), QX_OK);
  // With a foreign class the driver still shuts down, but it leaves the function ids in place, as
  // the first and last entries show.
  Desc()->wDevClass = QXDEV_CD_AUDIO;
  EXPECT_EQ(disable_(Desc()), QX_OK);
  EXPECT_EQ(Desc()->lpFunctionIds[0], QX_FN_OPEN);
  EXPECT_EQ(Desc()->lpFunctionIds[9], QX_FN_MAKETRACK);
  EXPECT_FALSE(GetModuleHandle("AVWIN.DLL"));
  enabled_ = false;
}

// AVWIN.DLL is not installed here. The second call matters: had the first failure left the driver
// marked as enabled, it would return QX_OK as in SecondEnableChangesNothing.
TEST_F(QxVcdTest, VendorBoardWithoutItsLibraryDoesNotEnable) {
  WriteId(0xA004);
  Load();
  EXPECT_EQ(Enable(), QX_ERROR_FAILED);
  EXPECT_EQ(Enable(), QX_ERROR_FAILED);  // still not enabled
}

TEST_F(QxVcdTest, OpenMakesTheHiddenWindowsAndCloseTakesThemAway) {
  Open(26);
  EXPECT_EQ(device_.device.bOpened, 1);
  // Opening makes the windows but no MCI device; the id stays 0 until a file track is played.
  EXPECT_EQ(device_.device.wDeviceID, 0);
  EXPECT_EQ(device_.device.dwHardwareID, 26u);
  EXPECT_NE(WindowTree().find("NotifyWindow"), std::string::npos);
  EXPECT_NE(WindowTree().find("vexa_video_WndClass"), std::string::npos);
  EXPECT_EQ(QxClose(Desc(), &device_.device), QX_OK);
  opened_ = false;
  EXPECT_EQ(device_.device.bOpened, 0);
  EXPECT_EQ(WindowTree().find("NotifyWindow"), std::string::npos);
  // Once closed, the device refuses even an escape that needs no track.
  EXPECT_EQ(QxEscape(Desc(), &device_.device, 23, nullptr, nullptr), QX_ERROR_ILLEGALPARAM);
}

// The driver is enabled but QxOpen was not called. A list that would otherwise play and a null
// list get the same error.
TEST_F(QxVcdTest, PlayOfAnUnopenedDeviceIsRefused) {
  WriteId(26);
  Load();
  ASSERT_EQ(Enable(), QX_OK);
  EXPECT_EQ(QxPlay(Desc(), &device_.device, List(3, 1, QX_TL_PLAYNORMAL)), QX_ERROR_ILLEGALPARAM);
  EXPECT_EQ(QxPlay(Desc(), &device_.device, nullptr), QX_ERROR_ILLEGALPARAM);
}

TEST_F(QxVcdTest, EscapesWithoutATrack) {
  Open(0xA005);
  // Preset so that the 0 below must have been written by the driver.
  WORD out = 0xFFFF;
  EXPECT_EQ(Escape(29, nullptr, &out), QX_OK);
  EXPECT_EQ(out, 0);
  EXPECT_EQ(Escape(29, nullptr, nullptr), QX_ERROR_ILLEGALPARAM);
  WORD width = 4;
  EXPECT_EQ(Escape(50, &width, &out), QX_OK);
  // A null argument gives QX_ERROR_FAILED for escape 50 but QX_ERROR_ILLEGALPARAM for escape 29.
  EXPECT_EQ(Escape(50, nullptr, nullptr), QX_ERROR_FAILED);
  EXPECT_EQ(Escape(100, nullptr, nullptr), QX_ERROR_NOTSUPPORTED);
  EXPECT_EQ(Escape(77, nullptr, nullptr), QX_ERROR_NOTSUPPORTED);
  WORD level = 65535;
  EXPECT_EQ(Escape(10, &level, nullptr), QX_ERROR_NOTSUPPORTED);  // nothing open
  // The record goes in zeroed, so the driver fills in the size itself.
  QXVIDEOPARMS parms{};
  EXPECT_EQ(QxQueryVideoParms(Desc(), &device_.device, &parms), QX_OK);
  EXPECT_EQ(parms.nSize, 6);
  EXPECT_EQ(parms.wFlags, 1);
  EXPECT_EQ(parms.wValue, 1);
  EXPECT_EQ(QxQueryVideoParms(Desc(), &device_.device, nullptr), QX_ERROR_FAILED);
}

// Escape 1 takes another escape's code and answers through its result whether that one can be used
// now. The second list includes codes that depend on what is playing: 10, 14 and 17 are supported
// on board 0xA004 once a track is open.
TEST_F(QxVcdTest, SupportQueryWithNothingOpen) {
  Open(1299);
  for (WORD code : {1, 18, 19, 20, 21, 23, 24, 25, 29}) {
    EXPECT_EQ(Escape(1, &code, nullptr), QX_OK) << code;
  }
  for (WORD code : {10, 12, 13, 14, 17, 50, 53, 100}) {
    EXPECT_EQ(Escape(1, &code, nullptr), QX_ERROR_NOTSUPPORTED) << code;
  }
}

TEST_F(QxVcdTest, NormalAndNonStopOrder) {
  Open(26);
  // Play starts at track 3, so the first step gives 4. These tracks open nothing, and play stays
  // at each until the next step.
  ASSERT_EQ(QxPlay(Desc(), &device_.device, List(5, 3, QX_TL_PLAYNORMAL)), QX_OK);
  EXPECT_EQ(Step(), 4);
  EXPECT_EQ(Step(), 5);
  // Moving between tracks sends no state event; just the end of the list does.
  EXPECT_TRUE(States().empty());
  EXPECT_EQ(Step(), 0);
  EXPECT_EQ(States().size(), 1u);

  ASSERT_EQ(QxPlay(Desc(), &device_.device, List(5, 3, QX_TL_PLAYNORMAL | QX_TL_PLAYNONSTOP)), QX_OK);
  EXPECT_EQ(Step(), 4);
  EXPECT_EQ(Step(), 5);
  // With the nonstop flag the step after track 5 wraps to 1 where it gave 0 before.
  EXPECT_EQ(Step(), 1);
}

// Start 3 in a list of 2 is not an error: QxPlay returns QX_OK and the end of play is reported at
// once.
TEST_F(QxVcdTest, StartBeyondTheListPlaysNothing) {
  Open(26);
  EXPECT_EQ(QxPlay(Desc(), &device_.device, List(2, 3, QX_TL_PLAYNORMAL)), QX_OK);
  EXPECT_EQ(States().size(), 1u);
}

TEST_F(QxVcdTest, BackFromTheFirstTrack) {
  Open(26);
  ASSERT_EQ(QxPlay(Desc(), &device_.device, List(4, 1, QX_TL_PLAYNORMAL | QX_TL_PLAYNONSTOP)), QX_OK);
  // Nonstop play wraps backwards as well, from 1 to 4. Without the flag, the same step below ends
  // play.
  EXPECT_EQ(Step(19), 4);
  EXPECT_EQ(Step(19), 3);
  ASSERT_EQ(QxPlay(Desc(), &device_.device, List(4, 1, QX_TL_PLAYNORMAL)), QX_OK);
  EXPECT_EQ(Step(19), 0);
  // One event in total, so replacing the nonstop list with a new one did not report an end.
  EXPECT_EQ(States().size(), 1u);
}

// Play starts at track 2, but that does not use the track up: the next five steps bring each of 1
// to 5 once, 2 included, and the sixth ends play.
TEST_F(QxVcdTest, RandomOrderPlaysEveryOtherTrackOnceThenStops) {
  Open(26);
  // A fixed seed makes the run repeatable; the checks do not depend on the order drawn.
  std::srand(7);
  ASSERT_EQ(QxPlay(Desc(), &device_.device, List(5, 2, QX_TL_PLAYRANDOM)), QX_OK);
  // Six slots let the track number serve as the index. Slot 0 would count an end of play that came
  // too early.
  std::vector<int> seen(6, 0);
  for (int i = 0; i < 5; ++i) ++seen[Step()];
  EXPECT_EQ(seen[0], 0);
  for (int track = 1; track <= 5; ++track) EXPECT_EQ(seen[track], 1) << track;
  EXPECT_EQ(Step(), 0);
  EXPECT_EQ(States().size(), 1u);
  for (const auto& track : tracks_) EXPECT_EQ(track.bPlayed, 1);
}

// Here the track has a real type but no board is installed, so it cannot be opened. Unlike a start
// beyond the list, QxPlay fails, though the end of play is still reported once.
TEST_F(QxVcdTest, AFileTrackWithoutItsBoardDeviceEndsPlay) {
  Open(0xA005);
  QXTRCKLST* list = List(1, 1, QX_TL_PLAYNORMAL);
  tracks_[0].nVideoType = VEXA_ORV_VIDEOTYPE_MPEG_FILE;
  EXPECT_EQ(QxPlay(Desc(), &device_.device, list), QX_ERROR_FAILED);
  EXPECT_EQ(States().size(), 1u);
  EXPECT_EQ(device_.device.wDeviceID, 0);
}


TEST_F(QxVcdLargeScreenTest, OpenIsRefusedAboveTheLargestScreen) {
  WriteId(26);
  Load();
  ASSERT_EQ(Enable(), QX_OK);
  EXPECT_EQ(QxOpen(Desc(), &device_.device, &Notify), QX_ERROR_FAILED);
  // Taken from the record, so that TearDown closes the device if the open did succeed.
  opened_ = device_.device.bOpened != 0;
  EXPECT_FALSE(opened_);
  EXPECT_EQ(WindowTree().find("vexa_video_WndClass"), std::string::npos);
  // The log keeps the text's lines.
  const std::string log = home_.ReadFile("ORV\\orvshell.log");
  // The parts are looked up one by one, so the line breaks between them do not matter.
  for (const char* line : {"You are currently running a resolution", "of 1280 x 1024 pixels.",
                           "MPEG-decoding is 1024 x 768 pixels."}) {
    EXPECT_NE(log.find(line), std::string::npos) << log;
  }
}

// Exactly the size named in the refusal text, which shows that the limit itself is still allowed.
class QxVcdLargestScreenTest : public QxVcdTest {
protected:
  void SetUp() override {
    screen_width_ = 1024;
    screen_height_ = 768;
    QxVcdTest::SetUp();
  }
};

TEST_F(QxVcdLargestScreenTest, OpensOnTheLargestScreen) {
  Open(26);
  EXPECT_EQ(device_.device.bOpened, 1);
}

// With the board's MCI devices: an MPEG file track played on each board.

TEST_F(QxVcdBoardTest, AFileTrackOpensMpegVideoAndPlaysWithNotification) {
  OpenBoard(0xA005);
  ASSERT_EQ(PlayFile(), QX_OK);
  EXPECT_NE(device_.device.wDeviceID, 0);
  std::vector<std::string> log = Log();
  // Checked before the resize, which would pad a shorter log with empty strings. Commands after
  // the seventh are not compared.
  ASSERT_GE(log.size(), 7u);
  log.resize(7);
  // Open, the picture scaled to the new window, hidden (picture frozen), drawn into the video
  // window, hidden again as it was, then the whole file played with notification.
  EXPECT_EQ(log, (std::vector<std::string>{"0803 2200 type=MPEGVideo element=C:\\ORV\\CLIP.MPG",
                                           "0842 50000 width=1 height=1", "0844 2", "0841 10000", "0844 2",
                                           "080D 400 format=3", "0806 1"}));
  WORD out = 0xFFFF;
  EXPECT_EQ(Escape(29, nullptr, &out), QX_OK);
  // The same escape gives 0 on this board while no track is open.
  EXPECT_EQ(out, 1);
  QXVIDEOPARMS parms{};
  EXPECT_EQ(QxQueryVideoParms(Desc(), &device_.device, &parms), QX_OK);
  EXPECT_EQ(parms.wValue, 1);
}

TEST_F(QxVcdBoardTest, OwnAudioPortPerBoard) {
  for (DWORD id : {26u, 1299u, 0xA004u, 0xA006u}) {
    SCOPED_TRACE(id);
    OpenBoard(id);
    ASSERT_EQ(PlayFile(), QX_OK);
    WORD out = 0xFFFF;
    EXPECT_EQ(Escape(29, nullptr, &out), QX_OK);
    // Boards 26 and 0xA006 answer 1, boards 1299 and 0xA004 answer 0.
    EXPECT_EQ(out, id == 1299 || id == 0xA004 ? 0 : 1);
    // The next row writes another id, which is taken up only by a driver that is enabled anew.
    Unload();
  }
}

TEST_F(QxVcdBoardTest, VolumeLevelsAndTheOldVolume) {
  OpenBoard(0xA004);
  ASSERT_EQ(PlayFile(), QX_OK);
  // The level rises by 10 for each full 655 of the word: 65535 / 655 is 100, giving 1000; 654
  // gives 0 and 655 gives 10.
  for (auto [word, level] : {std::pair<WORD, DWORD>{65535, 1000}, {654, 0}, {655, 10}}) {
    SCOPED_TRACE(word);
    DWORD old = 0;
    const DWORD before = orv::outside::MpegBoardAudio().level;
    EXPECT_EQ(Escape(10, &word, &old), QX_OK);
    EXPECT_EQ(orv::outside::MpegBoardAudio().level, level);
    // The old level is scaled back and put in both words. After the first row it is 1000, so the
    // second row expects 100 * 655 = 65500 in each half, not the 65535 that was set.
    const DWORD half = (before / 10) * 655;
    EXPECT_EQ(old, (half << 16) | half);
  }
  for (WORD code : {10, 14, 15, 16, 17}) EXPECT_EQ(Escape(1, &code, nullptr), QX_OK) << code;
}

// Board 1299 has no levels, just sound on or off, with the same threshold as above: 654 turns both
// channels off and 655 turns them on. The picture escapes 14 and 16 do not work here even with a
// track open.
TEST_F(QxVcdBoardTest, VolumeIsMuteOnlyOnTheSharedBoard) {
  OpenBoard(1299);
  ASSERT_EQ(PlayFile(), QX_OK);
  WORD word = 654;
  EXPECT_EQ(Escape(10, &word, nullptr), QX_OK);
  EXPECT_FALSE(orv::outside::MpegBoardAudio().left);
  EXPECT_FALSE(orv::outside::MpegBoardAudio().right);
  word = 655;
  EXPECT_EQ(Escape(10, &word, nullptr), QX_OK);
  EXPECT_TRUE(orv::outside::MpegBoardAudio().left);
  WORD code = 14;
  EXPECT_EQ(Escape(1, &code, nullptr), QX_ERROR_NOTSUPPORTED);
  EXPECT_EQ(Escape(16, &word, nullptr), QX_ERROR_FAILED);
}

TEST_F(QxVcdBoardTest, PictureThroughTheVendorLibrary) {
  OpenBoard(0xA004);
  ASSERT_EQ(PlayFile(), QX_OK);
  WORD brightness = 0x4000;
  WORD old = 0;
  EXPECT_EQ(Escape(16, &brightness, &old), QX_OK);
  // The starting brightness, 0x8000, is the middle of the WORD range. The second call then returns
  // what the first one set.
  EXPECT_EQ(old, 128 * 256);
  EXPECT_EQ(Escape(16, &brightness, &old), QX_OK);
  EXPECT_EQ(old, 0x4000);
  WORD saturation = 0xF800;
  EXPECT_EQ(Escape(14, &saturation, &old), QX_OK);
  // The first old saturation is not checked; repeating the call shows that 0xF800 was kept.
  EXPECT_EQ(Escape(14, &saturation, &old), QX_OK);
  EXPECT_EQ(old, 0xF800);
}

TEST_F(QxVcdBoardTest, BassAndTrebleFromTheDwordAtIn) {
  OpenBoard(0xA004);
  ASSERT_EQ(PlayFile(), QX_OK);
  // Drops the commands sent by PlayFile, leaving just the two from the escape.
  orv::outside::ClearMpegBoardLog();
  // The high word, 7, goes to item 16385 and is sent first; the low word, 9, goes to item 16384.
  DWORD value = (7u << 16) | 9u;
  EXPECT_EQ(Escape(12, &value, nullptr), QX_OK);
  const std::vector<std::string> log = Log();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0], "0873 1800000 item=16385 value=7");
  EXPECT_EQ(log[1], "0873 1800000 item=16384 value=9");
}

// The video window placed in a parent window covering the screen.

TEST_F(QxVcdWindowTest, FullScreenOnATvSetDoublesThePicture) {
  struct Case {
    WORD tvout;
    int x2, y2;
    RECT expected;
  };
  // Twice 352 x 240 is 704 x 480, and centring 704 on a 640 wide screen gives a left edge of (640
  // - 704) / 2 = -32 and a right edge of 672. Mode 1 also moves the picture down one line. A
  // rectangle one pixel short of full width, or mode 0, is used as given.
  for (const Case& c : {Case{1, 640, 480, {-32, 1, 672, 481}}, Case{3, 640, 480, {-32, 0, 672, 480}},
                        Case{1, 639, 480, {0, 0, 639, 480}}, Case{0, 640, 480, {0, 0, 640, 480}}}) {
    SCOPED_TRACE(c.tvout * 1000 + c.x2);
    WriteTvOut(c.tvout);
    // The driver is opened in the first row only, so the later rows show that a changed mode is
    // taken up while it stays open.
    if (!opened_) OpenBoard(0xA005);
    ASSERT_EQ(PlayFile(), QX_OK);
    ASSERT_EQ(Place(0, 0, c.x2, c.y2), QX_OK);
    ASSERT_TRUE(Video());
    const RECT rect = Rect();
    EXPECT_EQ(rect.left, c.expected.left);
    EXPECT_EQ(rect.top, c.expected.top);
    EXPECT_EQ(rect.right, c.expected.right);
    EXPECT_EQ(rect.bottom, c.expected.bottom);
    EXPECT_TRUE(IsWindowVisible(Video()));
  }
}

TEST_F(QxVcdWindowTest, HiddenButReparentedAndClicksReachTheParent) {
  OpenBoard(0xA005);
  ASSERT_EQ(PlayFile(), QX_OK);
  ASSERT_EQ(Place(10, 20, 362, 260, 0), QX_OK);
  // Found as a child of the parent, so even a hidden placement moves the window there.
  ASSERT_TRUE(Video());
  EXPECT_FALSE(IsWindowVisible(Video()));
  ASSERT_EQ(Place(10, 20, 362, 260), QX_OK);
  EXPECT_TRUE(IsWindowVisible(Video()));
  // The point lies inside the video window, which covers 10 to 362 across and 20 to 260 down, so
  // the parent gets the press only if the video window passes it on.
  Click(100, 100);
  PumpUntilIdle();
  EXPECT_EQ(ParentMessages(), std::vector<UINT>{WM_LBUTTONDOWN});
}

// The board is installed and plays files, but that is not enough for a disc track: play fails and
// its end is reported once.
TEST_F(QxVcdBoardTest, DiscTracksNeedTheDiscDevice) {
  OpenBoard(0xA006);
  QXTRCKLST* list = List(1, 1, QX_TL_PLAYNORMAL);
  tracks_[0].nVideoType = VEXA_ORV_VIDEOTYPE_VIDEOCD;
  EXPECT_EQ(QxPlay(Desc(), &device_.device, list), QX_ERROR_FAILED);
  EXPECT_EQ(States().size(), 1u);
}

}  // namespace
