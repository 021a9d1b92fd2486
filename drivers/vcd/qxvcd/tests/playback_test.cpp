// QXVCD.DRV on the board's MCI devices: fast search across tracks, single stepping, the status
// the position events carry, disc tracks and the drive, the picture's paint and size per board,
// the Windows versions, and what a failing board does to play.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "drivers/vcd/qxvcd/tests/qxvcd_fixture.h"
#include "platform/dos/cdrom.h"
#include "platform/vfw/tests/grey_clip.h"
#include "platform/vfw/vfw.h"

namespace {

using namespace qxvcd_test;
using orv::outside::MpegBoardLog;

// A drive the CD-ROM extensions report; the driver only asks for its letter.
class IdleDrive : public orv::dos::CdRomDrive {
public:
  // An answer of 0 is success, so the drive looks present and idle with no status bits set.
  WORD Status(DWORD& bits) override {
    bits = 0;
    return 0;
  }
  WORD VolumeSize(DWORD& sectors) override {
    sectors = 0;
    return 0;
  }
  WORD DiscInfo(BYTE& first, BYTE& last, DWORD& lead_out) override {
    // One track, numbered 1, with a lead-out at 0: just enough for a valid answer.
    first = last = 1;
    lead_out = 0;
    return 0;
  }
  WORD TrackInfo(BYTE, orv::dos::CdTrack& track) override {
    track = {};
    return 0;
  }
  // Each read fails, so no test can come to depend on disc contents from this drive.
  WORD ReadSector(DWORD, bool, BYTE*) override { return orv::dos::kCdErrorSectorNotFound; }
  WORD Eject() override { return 0; }
  WORD CloseTray() override { return 0; }
};

class QxVcdPlayTest : public QxVcdWindowTest {
protected:
  void TearDown() override {
    // The base fixture is torn down first, and the drive is removed before the extensions that
    // report it. Both removals also run for tests that never added a drive.
    QxVcdWindowTest::TearDown();
    orv::dos::RemoveCdRomDrive('D');
    orv::dos::RemoveCdRomExtensions();
  }
  void OpenOn(DWORD id, const char* version = "3.10") {
    // The version goes into WIN.INI before the board is opened, so each OpenOn in a loop can run
    // the driver under a different one.
    home_.WriteFile("WINDOWS\\WIN.INI", std::string("[orvanta]\r\nVersion=") + version + "\r\n");
    OpenBoard(id);
    // The driver's timer procedures are fetched by ordinal so that tests can call them directly
    // and decide exactly how many ticks happen.
    tick_ = reinterpret_cast<TIMERPROC>(GetProcAddress(driver_, MAKEINTRESOURCE(1)));
    position_ = reinterpret_cast<TIMERPROC>(GetProcAddress(driver_, MAKEINTRESOURCE(110)));
    ASSERT_NE(tick_, nullptr);
    ASSERT_NE(position_, nullptr);
  }
  void AddDrive() {
    orv::dos::InstallCdRomExtensions();
    orv::dos::AddCdRomDrive('D', std::make_shared<IdleDrive>());
  }
  // Disc tracks starting at the frames, each up to the next one.
  QXTRCKLST* Disc(const std::vector<DWORD>& starts, DWORD length, WORD start = 1) {
    QXTRCKLST* list = List(static_cast<WORD>(starts.size()), start, QX_TL_PLAYNORMAL);
    for (size_t i = 0; i < starts.size(); ++i) {
      QXVIDEOTRACK& track = tracks_[i];
      track.nVideoType = VEXA_ORV_VIDEOTYPE_VIDEOCD;
      track.track.bTrack = static_cast<BYTE>(i + 1);
      track.dwStartFrame = starts[i];
      // Each track ends one frame before the next starts, the last one at the disc's end: starts
      // 0, 1000 and 2000 with length 3000 end at 999, 1999 and 2999.
      track.dwEndFrame = (i + 1 < starts.size() ? starts[i + 1] : length) - 1;
      track.track.bSeconds = 30;
    }
    // The board gets the same layout as the list, so positions and ranges agree on both sides.
    orv::outside::SetMpegBoardMedia(length, starts);
    return list;
  }
  // Ticks of the fast search's timer.
  void Tick(int count = 1) {
    for (int i = 0; i < count; ++i) tick_(HWND(), WM_TIMER, 0, 0);
  }
  // The frames the search has stood on: the seeks' and the plays' starts since the log was cleared.
  std::vector<std::string> Seeks() { return Records(MCI_SEEK); }
  void Seek(DWORD frame) {
    MCI_SEEK_PARMS seek{0, frame};
    // This goes straight to the board and past the driver, which learns the new position when it
    // next asks for it.
    ASSERT_EQ(mciSendCommand(device_.device.wDeviceID, MCI_SEEK, MCI_TO, reinterpret_cast<DWORD_PTR>(&seek)), 0u);
  }
  std::string Opened() {
    const std::vector<std::string> opens = Records(MCI_OPEN);
    // The newest open in the log, or an empty text when nothing was opened since the log was
    // cleared.
    return opens.empty() ? "" : opens.back();
  }

  TIMERPROC tick_ = nullptr;
  TIMERPROC position_ = nullptr;
};

TEST_F(QxVcdPlayTest, FastSearchGrowsItsStepAndCrossesTracksBothWays) {
  OpenOn(0xA005);
  ASSERT_EQ(QxPlay(Desc(), &device_.device, Files(2, 10000)), QX_OK);
  orv::outside::ClearMpegBoardLog();
  WORD forward = 1;
  ASSERT_EQ(Escape(20, &forward, nullptr), QX_OK);
  // Eleven ticks give ten seeks: 8400 + 2700 = 11100 lies past the 10000 frames, so the last tick
  // opens the next file instead.
  Tick(11);
  // 300 a tick, 900 from the fifth, 2700 from the tenth; past the end the next file goes on.
  EXPECT_EQ(Seeks(), (std::vector<std::string>{"to=300", "to=600", "to=900", "to=1200", "to=2100", "to=3000",
                                               "to=3900", "to=4800", "to=5700", "to=8400"}));
  EXPECT_EQ(Opened(), "type=MPEGVideo element=C:\\ORV\\CLIP2.MPG");
  Tick(2);
  // The step starts over in the new file: two ticks of 300 reach 600.
  EXPECT_EQ(Seeks().back(), "to=600");

  // Backwards past the file's start: the previous file from 98 % of its end.
  ASSERT_EQ(Escape(21, nullptr, nullptr), QX_OK);
  WORD backward = 0;
  ASSERT_EQ(Escape(20, &backward, nullptr), QX_OK);
  orv::outside::ClearMpegBoardLog();
  Tick(3);
  EXPECT_EQ(Opened(), "type=MPEGVideo element=C:\\ORV\\CLIP1.MPG");
  // From 600 the search goes back to 300 and 0. The third tick would fall below 0, so it opens the
  // previous file at 9800 of its 10000 frames.
  EXPECT_EQ(Seeks(), (std::vector<std::string>{"to=300", "to=0", "to=9800"}));
  Tick();
  EXPECT_EQ(Seeks().back(), "to=9500");

  // Stopping plays on from where the search stands.
  orv::outside::ClearMpegBoardLog();
  ASSERT_EQ(Escape(21, nullptr, nullptr), QX_OK);
  EXPECT_EQ(Seeks(), std::vector<std::string>{"to=9500"});
  // The timer procedure may still be called after the search has ended; it must not move the
  // picture any more.
  Tick();
  EXPECT_EQ(Seeks().size(), 1u);
  EXPECT_FALSE(Positions().empty());
}

TEST_F(QxVcdPlayTest, FastSearchSeeksAndPlaysAsEachBoardDoes) {
  struct Case {
    DWORD id;
    std::vector<std::string> log;  // after the tick
  };
  // The flags are MCI's: 1 asks for a notification, 4 gives a start and 8 an end or target, so D
  // is all three. Three boards seek and then play, two play a range from the new frame, and 0xA004
  // just seeks.
  const std::vector<Case> cases = {
      {26, {"0807 8 to=300", "0806 1"}},
      {538, {"0807 8 to=300", "0806 1"}},
      {0xA005, {"0807 8 to=300", "0806 1"}},
      {1299, {"0806 D from=300 to=10000"}},
      {0xA006, {"0806 D from=300 to=10000"}},
      {0xA004, {"0807 8 to=300"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    OpenOn(c.id);
    ASSERT_EQ(QxPlay(Desc(), &device_.device, Files(1, 10000)), QX_OK);
    WORD forward = 1;
    ASSERT_EQ(Escape(20, &forward, nullptr), QX_OK);
    // Cleared after the search has started, so the log holds what one tick does.
    orv::outside::ClearMpegBoardLog();
    Tick();
    std::vector<std::string> log;
    for (const std::string& line : Log()) {
      if (line.rfind("0807", 0) == 0 || line.rfind("0806", 0) == 0) log.push_back(line);
    }
    EXPECT_EQ(log, c.log);
    ASSERT_EQ(Escape(21, nullptr, nullptr), QX_OK);
    // Each case needs the driver unloaded before the next OpenOn loads it for another board.
    Unload();
  }
}

TEST_F(QxVcdPlayTest, PauseResumeAndStopPerBoard) {
  struct Case {
    DWORD id;
    const char* resume;
  };
  // Boards 0xA006 and 0xA007 go on with a plain play (0806), the others with MCI_RESUME (0855).
  // The play has no range, so it goes on from the paused position.
  for (const Case& c : {Case{26, "0855 0"}, Case{1299, "0855 0"}, Case{0xA004, "0855 0"}, Case{0xA005, "0855 0"},
                        Case{0xA006, "0806 0"}, Case{0xA007, "0806 0"}}) {
    SCOPED_TRACE(c.id);
    OpenOn(c.id);
    ASSERT_EQ(QxPlay(Desc(), &device_.device, Files(1, 1000)), QX_OK);
    orv::outside::ClearMpegBoardLog();
    ASSERT_EQ(Escape(24, nullptr, nullptr), QX_OK);
    ASSERT_EQ(Escape(25, nullptr, nullptr), QX_OK);
    ASSERT_EQ(Escape(23, nullptr, nullptr), QX_OK);
    // The stop asks the mode first and stops only what plays.
    EXPECT_EQ(Log(), (std::vector<std::string>{"0809 0", c.resume, "0814 100 item=4", "0808 0"}));
    EXPECT_EQ(device_.bStopped, 1);
    Unload();
  }
}

TEST_F(QxVcdPlayTest, FastSearchNeedsATrackAndADirection) {
  OpenOn(0xA005);
  WORD forward = 1;
  // Nothing has been played yet, so there is no track to search in.
  EXPECT_EQ(Escape(20, &forward, nullptr), QX_ERROR_FAILED);
  ASSERT_EQ(QxPlay(Desc(), &device_.device, Files(2, 10000)), QX_OK);
  // The direction is read through the input pointer, and a null one is refused rather than taken
  // as backward.
  EXPECT_EQ(Escape(20, nullptr, nullptr), QX_ERROR_FAILED);
  // The refused search leaves the next track change alone.
  orv::outside::ClearMpegBoardLog();
  WORD track = 0;
  EXPECT_EQ(Escape(18, nullptr, &track), QX_OK);
  EXPECT_EQ(track, 2);
  // A seek here would mean that the refused call had left the search switched on.
  EXPECT_TRUE(Seeks().empty());
}

TEST_F(QxVcdPlayTest, FastSearchEndsWithTheList) {
  OpenOn(0xA005);
  ASSERT_EQ(QxPlay(Desc(), &device_.device, Files(1, 1000)), QX_OK);
  WORD forward = 1;
  ASSERT_EQ(Escape(20, &forward, nullptr), QX_OK);
  // The steps reach 300, 600 and 900; the fourth would be 1200 of 1000 frames. With no further
  // file the play ends and one state event is sent.
  Tick(4);
  EXPECT_EQ(States().size(), 1u);
  orv::outside::ClearMpegBoardLog();
  Tick(3);
  EXPECT_TRUE(Seeks().empty());
}

TEST_F(QxVcdPlayTest, SingleSteppingIgnoresPlayNotificationsAndPlaysOnToTheEnd) {
  OpenOn(0xA005);
  ASSERT_EQ(QxPlay(Desc(), &device_.device, Files(2, 1000)), QX_OK);
  WORD width = 4;
  // Code 50 sets the step width, 51 starts stepping, 52 makes one step and 53 plays on.
  ASSERT_EQ(Escape(50, &width, nullptr), QX_OK);
  ASSERT_EQ(Escape(51, nullptr, nullptr), QX_OK);
  orv::outside::ClearMpegBoardLog();
  ASSERT_EQ(Escape(52, nullptr, nullptr), QX_OK);
  ASSERT_EQ(Escape(52, nullptr, nullptr), QX_OK);
  EXPECT_EQ(Records(MCI_STEP), (std::vector<std::string>{"frames=4", "frames=4"}));
  // The end of the file's play changes nothing while stepping.
  orv::mm::FinishMciNotify(device_.device.wDeviceID, MCI_NOTIFY_SUCCESSFUL);
  PumpUntilIdle();
  EXPECT_TRUE(Records(MCI_OPEN).empty());
  ASSERT_EQ(Escape(53, nullptr, nullptr), QX_OK);
  // Two steps of 4 frames stand on frame 8, so play goes on from there to the file's end. It asks
  // for a notification again, and that one does open the next file.
  EXPECT_EQ(Log().back(), "0806 D from=8 to=1000");
  orv::mm::FinishMciNotify(device_.device.wDeviceID, MCI_NOTIFY_SUCCESSFUL);
  PumpUntilIdle();
  EXPECT_EQ(Opened(), "type=MPEGVideo element=C:\\ORV\\CLIP2.MPG");
}

TEST_F(QxVcdPlayTest, PositionEventsCountSecondsAtTheBoardsFrameRate) {
  // Without the millisecond position the frames give the time: 600 frames are 20 s at 29.97
  // frames a second (30), 24 s at 25.
  for (auto [id, expected] : {std::pair<DWORD, const char*>{0xA005, "1 0:00:20"}, {0xA006, "1 0:00:24"}}) {
    SCOPED_TRACE(id);
    OpenOn(id);
    ASSERT_EQ(QxPlay(Desc(), &device_.device, Files(1, 1500)), QX_OK);
    Seek(600);
    // Failing the millisecond query forces the driver to work the time out from frames.
    orv::outside::FailMpegBoardPosition(MCI_FORMAT_MILLISECONDS, MCIERR_UNSUPPORTED_FUNCTION);
    Positions().clear();
    position_(HWND(), WM_TIMER, 0, 0);
    EXPECT_EQ(Positions(), std::vector<std::string>{expected});
    orv::outside::FailMpegBoardPosition(MCI_FORMAT_MILLISECONDS, 0);
    Positions().clear();
    position_(HWND(), WM_TIMER, 0, 0);
    // With the query working again one event is still sent; its time is not compared here.
    EXPECT_EQ(Positions().size(), 1u);
    Unload();
  }
}

TEST_F(QxVcdPlayTest, PositionBeyondATrackWithoutFramesStaysAtItsLength) {
  OpenOn(0xA005);
  QXTRCKLST* list = Files(1, 0);
  // The track has a length in seconds but no frames, so the seconds are the one limit left for the
  // position.
  tracks_[0].track.bSeconds = 10;
  orv::outside::SetMpegBoardMedia(0, {0});
  ASSERT_EQ(QxPlay(Desc(), &device_.device, list), QX_OK);
  Seek(30000);
  Positions().clear();
  position_(HWND(), WM_TIMER, 0, 0);
  EXPECT_EQ(Positions(), std::vector<std::string>{"1 0:00:10"});
}

TEST_F(QxVcdPlayTest, DiscTracksAreNumberedFromOneOnEveryBoard) {
  AddDrive();
  for (DWORD id : {26u, 0xA004u, 0xA005u}) {
    SCOPED_TRACE(id);
    OpenOn(id);
    ASSERT_EQ(QxPlay(Desc(), &device_.device, Disc({0, 1000, 2000}, 3000, 2)), QX_OK);
    EXPECT_EQ(Opened(), "type=CDIVideo");
    // The start value 2 picks the second track, whose range is 1000 to 1999. The event then reads
    // 0:00:00 because time counts from the track's start, not the disc's.
    EXPECT_EQ(Records(MCI_PLAY).back(), "from=1000 to=1999");
    ASSERT_FALSE(Positions().empty());
    EXPECT_EQ(Positions().back(), "2 0:00:00");
    Unload();
  }
}

TEST_F(QxVcdPlayTest, TheSharedBoardsDiscDeviceNamesTheDrive) {
  AddDrive();
  OpenOn(1299);
  ASSERT_EQ(QxPlay(Desc(), &device_.device, Disc({0, 1000}, 2000)), QX_OK);
  // The element is the bare drive letter without a colon. The boards in the test above open the
  // disc device with no element at all.
  EXPECT_EQ(Opened(), "type=CDIVideo element=D");
}

TEST_F(QxVcdPlayTest, DiscTracksWithoutACdDriveAreLogged) {
  OpenOn(26);
  // No drive was added, so the play fails, sends one state event and writes the reason to the log.
  EXPECT_EQ(QxPlay(Desc(), &device_.device, Disc({0, 1000}, 2000)), QX_ERROR_FAILED);
  EXPECT_EQ(States().size(), 1u);
  EXPECT_NE(home_.ReadFile("ORV\\orvshell.log").find("Could not find a CD Rom drive."), std::string::npos);
}

TEST_F(QxVcdPlayTest, FreezeFollowsTheWindowsVersionOnTheSharedBoard) {
  struct Case {
    DWORD id;
    const char* version;
    const char* freeze;  // how the new window's picture is hidden after the open
  };
  // It takes both board 1299 and version 3.11 to switch the output off. Either one alone still
  // freezes the picture with MCI_FREEZE (0844).
  for (const Case& c : {Case{1299, "3.10", "0844 2"}, Case{1299, "3.11", "080D 876 output off"},
                        Case{0xA005, "3.11", "0844 2"}}) {
    SCOPED_TRACE(std::to_string(c.id) + " " + c.version);
    OpenOn(c.id, c.version);
    ASSERT_EQ(QxPlay(Desc(), &device_.device, Files(1, 1000)), QX_OK);
    const std::vector<std::string> log = Log();
    // The third entry is read next, so a shorter log must end the test here.
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[2], c.freeze);
    Unload();
  }
}

TEST_F(QxVcdPlayTest, ShowingThePictureOnTheSharedBoardKeepsThePlaysNotification) {
  OpenOn(1299, "3.11");
  ASSERT_EQ(QxPlay(Desc(), &device_.device, Files(2, 1000)), QX_OK);
  orv::outside::ClearMpegBoardLog();
  ASSERT_EQ(Place(10, 20, 362, 260), QX_OK);
  EXPECT_EQ(Records(MCI_SET).back(), "output on");
  // True means the play's notification was still pending: switching the output on did not replace
  // it. Without it the list would not move on to the second file.
  EXPECT_TRUE(orv::mm::FinishMciNotify(device_.device.wDeviceID, MCI_NOTIFY_SUCCESSFUL));
  PumpUntilIdle();
  EXPECT_EQ(Opened(), "type=MPEGVideo element=C:\\ORV\\CLIP2.MPG");
}

TEST_F(QxVcdPlayTest, TheSeekSkipSettingIsTheSearchsStep) {
  // A setting of 999 is used as it is. From 1000 on these cases get a third of it in whole frames:
  // 1000 / 3 = 333 and 3000 / 3 = 1000.
  for (auto [skip, step] : {std::pair<WORD, const char*>{999, "to=999"}, {1000, "to=333"}, {3000, "to=1000"}}) {
    SCOPED_TRACE(skip);
    // Stored before OpenOn, so that the driver started there finds it.
    write_("\\hardware\\devices\\cd_video\\seekskip", CONFIG_WORD, &skip, sizeof skip);
    OpenOn(0xA005);
    ASSERT_EQ(QxPlay(Desc(), &device_.device, Files(1, 10000)), QX_OK);
    WORD forward = 1;
    ASSERT_EQ(Escape(20, &forward, nullptr), QX_OK);
    orv::outside::ClearMpegBoardLog();
    Tick();
    EXPECT_EQ(Seeks(), std::vector<std::string>{step});
    Unload();
  }
}

TEST_F(QxVcdPlayTest, OneFailureIsIgnoredASecondEndsPlay) {
  OpenOn(0xA005);
  ASSERT_EQ(QxPlay(Desc(), &device_.device, Files(2, 1000)), QX_OK);
  const WORD id = device_.device.wDeviceID;
  // The message is sent to the notify window directly, with the device's id as MCI passes it, so
  // each failure is handled before the next line.
  SendMessage(FindWindow("NotifyWindow", nullptr), MM_MCINOTIFY, MCI_NOTIFY_FAILURE, id);
  EXPECT_TRUE(States().empty());
  SendMessage(FindWindow("NotifyWindow", nullptr), MM_MCINOTIFY, MCI_NOTIFY_FAILURE, id);
  EXPECT_EQ(States().size(), 1u);
  // A track change counts failures from the start again.
  WORD track = 0;
  ASSERT_EQ(Escape(18, nullptr, &track), QX_OK);
  SendMessage(FindWindow("NotifyWindow", nullptr), MM_MCINOTIFY, MCI_NOTIFY_FAILURE, id);
  // The count is still 1: after the track change this failure is again the first, which is
  // ignored.
  EXPECT_EQ(States().size(), 1u);
}

TEST_F(QxVcdPlayTest, AFailedResumeIsAnsweredAndLeavesThePause) {
  OpenOn(0xA005);
  ASSERT_EQ(QxPlay(Desc(), &device_.device, Files(1, 1000)), QX_OK);
  ASSERT_EQ(Escape(24, nullptr, nullptr), QX_OK);
  orv::outside::FailMpegBoardCommand(MCI_RESUME, MCIERR_HARDWARE);
  EXPECT_EQ(Escape(25, nullptr, nullptr), QX_ERROR_FAILED);
  // The pause flag stays set because the board did not resume, so the same call can be tried again
  // and succeeds below.
  EXPECT_EQ(device_.bPaused, 1);
  orv::outside::FailMpegBoardCommand(MCI_RESUME, 0);
  EXPECT_EQ(Escape(25, nullptr, nullptr), QX_OK);
  EXPECT_EQ(device_.bPaused, 0);
}

TEST_F(QxVcdPlayTest, ThePictureIsScaledToTheWindowOrCentredAtItsOwnSize) {
  for (DWORD id : {0xA005u, 26u}) {
    SCOPED_TRACE(id);
    OpenOn(id);
    ASSERT_EQ(QxPlay(Desc(), &device_.device, Files(1, 1000)), QX_OK);
    orv::outside::ClearMpegBoardLog();
    ASSERT_EQ(Place(10, 20, 410, 320), QX_OK);
    // Place takes left, top, right, bottom, so the window asked for is 400 x 300. Both boards are
    // first given that size.
    EXPECT_EQ(Records(MCI_PUT).front(), "width=400 height=300");
    const RECT rect = Rect();
    if (id == 26) {
      // This board cannot scale: the picture's 352 x 240 in the middle of the screen.
      EXPECT_EQ(Records(MCI_WHERE).back(), "destination");
      // Centred on a 640 x 480 screen: (640 - 352) / 2 = 144 and (480 - 240) / 2 = 120. The
      // position asked for is ignored.
      EXPECT_EQ(rect.left, 144);
      EXPECT_EQ(rect.top, 120);
      EXPECT_EQ(rect.right - rect.left, 352);
      EXPECT_EQ(rect.bottom - rect.top, 240);
    } else {
      EXPECT_EQ(rect.left, 10);
      EXPECT_EQ(rect.right - rect.left, 400);
    }
    Unload();
  }
}

TEST_F(QxVcdPlayTest, PaintShowsTheKeyColourOrUpdatesThePicture) {
  struct Case {
    DWORD id;
    bool key;  // the key colour painted, else the board's own update
  };
  for (const Case& c : {Case{1299, true}, Case{0xA004, true}, Case{0xA005, false}}) {
    SCOPED_TRACE(c.id);
    OpenOn(c.id);
    ASSERT_EQ(QxPlay(Desc(), &device_.device, Files(1, 1000)), QX_OK);
    orv::outside::ClearMpegBoardLog();
    ASSERT_EQ(Place(10, 20, 362, 260), QX_OK);
    PumpUntilIdle();
    if (c.key) {
      EXPECT_EQ(PixelAt(100, 100), orv::outside::kMpegBoardKeyColour);
      // The right and bottom edges, 362 and 260, are exclusive, so this is the last pixel inside
      // and shows that the colour fills the whole window.
      EXPECT_EQ(PixelAt(361, 259), orv::outside::kMpegBoardKeyColour);
    } else {
      ASSERT_FALSE(Records(MCI_UPDATE).empty());
      // On this board the paint passes its device context to the driver's MCI device, which draws
      // the picture itself.
      EXPECT_EQ(Records(MCI_UPDATE).back(), "hdc");
    }
    Unload();
  }
}

TEST_F(QxVcdPlayTest, AMinimisedWindowStaysMinimisedAcrossTheNextFile) {
  OpenOn(0xA005);
  ASSERT_EQ(QxPlay(Desc(), &device_.device, Files(2, 1000)), QX_OK);
  ASSERT_EQ(Place(10, 20, 362, 260), QX_OK);
  ShowWindow(Video(), SW_MINIMIZE);
  ASSERT_TRUE(IsIconic(Video()));
  WORD track = 0;
  ASSERT_EQ(Escape(18, nullptr, &track), QX_OK);
  EXPECT_EQ(track, 2);
  // The window is looked up again after the track change, so the check holds whether the next file
  // keeps the old window or gets a new one.
  ASSERT_TRUE(Video());
  EXPECT_TRUE(IsIconic(Video()));
}

// An AVI file of ten 4 x 4 frames.
std::string AviClip() {
  const std::vector<std::uint8_t> bytes = orv::vfw::testing::GreyClip();
  // Built from the byte range, so zero bytes inside the file do not cut the text short.
  return std::string(bytes.begin(), bytes.end());
}

TEST_F(QxVcdPlayTest, AnAviTrackHasItsOwnSoundAndNoBoardControls) {
  home_.WriteFile("ORV\\CLIP.AVI", AviClip());
  for (DWORD id : {1299u, 0xA004u, 0xA005u}) {
    SCOPED_TRACE(id);
    OpenOn(id);
    QXTRCKLST* list = List(1, 1, QX_TL_PLAYNORMAL);
    tracks_[0].nVideoType = VEXA_ORV_VIDEOTYPE_AVI_FILE;
    std::snprintf(tracks_[0].szFileName, sizeof tracks_[0].szFileName, "C:\\ORV\\CLIP.AVI");
    tracks_[0].dwEndFrame = 10;
    tracks_[0].track.bSeconds = 1;
    ASSERT_EQ(QxPlay(Desc(), &device_.device, list), QX_OK);
    // The clip plays without a single command to the MPEG board, which is why the board's controls
    // have nothing to act on.
    EXPECT_TRUE(MpegBoardLog().empty());
    // Preset to a value that differs from the expected 1, so the check proves that the call wrote
    // its answer.
    WORD out = 0xFFFF;
    EXPECT_EQ(Escape(29, nullptr, &out), QX_OK);
    EXPECT_EQ(out, 1);
    QXVIDEOPARMS parms{};
    EXPECT_EQ(QxQueryVideoParms(Desc(), &device_.device, &parms), QX_OK);
    EXPECT_EQ(parms.wValue, 0);
    // Code 1 asks whether another code is supported, and its answer for 10 and 13 agrees with what
    // the calls themselves return below.
    for (WORD code : {10, 13, 14, 17}) EXPECT_EQ(Escape(1, &code, nullptr), QX_ERROR_NOTSUPPORTED) << code;
    WORD level = 65535;
    EXPECT_EQ(Escape(10, &level, nullptr), QX_ERROR_NOTSUPPORTED);
    EXPECT_EQ(Escape(13, &level, nullptr), QX_ERROR_NOTSUPPORTED);
    Unload();
  }
}

}  // namespace
