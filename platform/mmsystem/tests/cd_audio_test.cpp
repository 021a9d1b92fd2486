// The MCI cdaudio device over a drive of audio tracks on virtual time: the time formats, the
// status items, play with its notification (successful at the end, superseded, aborted),
// pause, seek, and one open alone or many shareable.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/dos/cdrom.h"
#include "platform/mmsystem/mmsystem.h"
#include "platform/mmsystem/tests/tracks_drive.h"
#include "platform/testing/headless_session.h"

namespace {

// Global because a window procedure carries no fixture pointer. SetUp empties it so that no test
// sees another's notices.
std::vector<WPARAM> g_notices;

// Keeps the notification code from wParam and drops the device id in lParam, so the tests compare
// the kind and order of notices but not their sender.
LRESULT CALLBACK NoticeProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == MM_MCINOTIFY) {
    g_notices.push_back(wParam);
    return 0;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

// Gives each test a drive E and a hidden window for notifications. The helpers wrap
// mciSendCommand, so the tests go through the same entry point as a program would.
class CdAudioTest : public orv::testing::HeadlessSessionTest {
protected:
  void SetUp() override {
    HeadlessSessionTest::SetUp();
    g_notices.clear();
    WNDCLASS wc{};
    wc.lpfnWndProc = &NoticeProc;
    wc.lpszClassName = "CdAudioTestNotices";
    RegisterClass(&wc);
    window_ = CreateWindow("CdAudioTestNotices", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    // Track lengths in seconds. Counted from the start of track 1, track 2 begins at 4 s, track 3
    // at 69 s and the disc ends at 79 s; the numbers expected in the tests follow from these.
    drive_ = std::make_shared<orv::mm::testing::TracksDrive>(std::vector<DWORD>{4, 65, 10});
    orv::dos::AddCdRomDrive('E', drive_);
  }
  void TearDown() override {
    // The drive goes before the session is torn down. One test has already removed it by then, so
    // removing an absent letter has to be harmless.
    orv::dos::RemoveCdRomDrive('E');
    HeadlessSessionTest::TearDown();
  }

  // The id is handed out even when the open fails, so callers check the returned error before
  // using it.
  MCIERROR Open(DWORD flags, MCIDEVICEID* id) {
    MCI_OPEN_PARMS open{};
    open.lpstrDeviceType = "cdaudio";
    const MCIERROR error = mciSendCommand(0, MCI_OPEN, MCI_OPEN_TYPE | flags, reinterpret_cast<DWORD_PTR>(&open));
    *id = open.wDeviceID;
    return error;
  }
  MCIERROR Format(MCIDEVICEID id, DWORD format) {
    MCI_SET_PARMS set{0, format, 0};
    return mciSendCommand(id, MCI_SET, MCI_SET_TIME_FORMAT, reinterpret_cast<DWORD_PTR>(&set));
  }
  // Track 0 asks about the whole disc and leaves MCI_TRACK out. A failing command is recorded as a
  // test failure here, so queries meant to fail must call mciSendCommand themselves.
  DWORD Status(MCIDEVICEID id, DWORD item, DWORD track = 0) {
    MCI_STATUS_PARMS status{0, 0, item, track};
    EXPECT_EQ(mciSendCommand(id, MCI_STATUS, MCI_STATUS_ITEM | (track != 0 ? MCI_TRACK : 0),
                             reinterpret_cast<DWORD_PTR>(&status)),
              0u);
    return status.dwReturn;
  }
  // The positions count only when flags holds MCI_FROM or MCI_TO, and the window is told of the
  // end only with MCI_NOTIFY.
  MCIERROR Play(MCIDEVICEID id, DWORD flags, DWORD from = 0, DWORD to = 0) {
    MCI_PLAY_PARMS play{window_.value(), from, to};
    return mciSendCommand(id, MCI_PLAY, flags, reinterpret_cast<DWORD_PTR>(&play));
  }

  HWND window_;
  std::shared_ptr<orv::mm::testing::TracksDrive> drive_;
};

TEST_F(CdAudioTest, StatusInEveryTimeFormat) {
  MCIDEVICEID id = 0;
  ASSERT_EQ(Open(0, &id), 0u);
  EXPECT_EQ(Status(id, MCI_STATUS_NUMBER_OF_TRACKS), 3u);
  EXPECT_EQ(Status(id, MCI_STATUS_MODE), MCI_MODE_STOP);
  EXPECT_EQ(Status(id, MCI_STATUS_TIME_FORMAT), MCI_FORMAT_MSF);
  EXPECT_EQ(Status(id, MCI_STATUS_LENGTH, 2), MCI_MAKE_MSF(1, 5, 0));
  // 4 + 65 + 10 = 79 seconds, which is 1:19. The two seconds before the first track are not part
  // of the length.
  EXPECT_EQ(Status(id, MCI_STATUS_LENGTH), MCI_MAKE_MSF(1, 19, 0));
  EXPECT_EQ(Status(id, MCI_STATUS_POSITION, 2), MCI_MAKE_MSF(0, 6, 0));  // disc addresses start at 00:02:00
  ASSERT_EQ(Format(id, MCI_FORMAT_TMSF), 0u);
  // In TMSF a position is relative to its track, so the start of track 3 is simply track 3 at
  // zero.
  EXPECT_EQ(Status(id, MCI_STATUS_POSITION, 3), MCI_MAKE_TMSF(3, 0, 0, 0));
  // A length belongs to no track, so it stays in MSF even while TMSF is set.
  EXPECT_EQ(Status(id, MCI_STATUS_LENGTH, 2), MCI_MAKE_MSF(1, 5, 0));
  ASSERT_EQ(Format(id, MCI_FORMAT_MILLISECONDS), 0u);
  EXPECT_EQ(Status(id, MCI_STATUS_LENGTH), 79000u);
  // Milliseconds count from the start of track 1, so track 2 is at 4000 here although its MSF
  // address is 6 seconds.
  EXPECT_EQ(Status(id, MCI_STATUS_POSITION, 2), 4000u);
  EXPECT_EQ(Format(id, MCI_FORMAT_SAMPLES), MCIERR_BAD_TIME_FORMAT);
  // Track 4 is one past the last.
  MCI_STATUS_PARMS status{0, 0, MCI_STATUS_LENGTH, 4};
  EXPECT_EQ(mciSendCommand(id, MCI_STATUS, MCI_STATUS_ITEM | MCI_TRACK, reinterpret_cast<DWORD_PTR>(&status)),
            MCIERR_OUTOFRANGE);
  // An open door: no disc to tell of.
  drive_->door_open = true;
  EXPECT_EQ(Status(id, MCI_STATUS_MEDIA_PRESENT), FALSE);
  EXPECT_EQ(Status(id, MCI_STATUS_MODE), MCI_MODE_OPEN);
  EXPECT_EQ(Play(id, 0), MCIERR_DEVICE_NOT_READY);
  mciSendCommand(id, MCI_CLOSE, 0, 0);
}

TEST_F(CdAudioTest, PlayRunsOnTheSessionClockAndNotifiesAtItsEnd) {
  MCIDEVICEID id = 0;
  ASSERT_EQ(Open(0, &id), 0u);
  ASSERT_EQ(Format(id, MCI_FORMAT_TMSF), 0u);
  // The stretch is the remaining 3 seconds of track 1 plus 2 seconds of track 2.
  ASSERT_EQ(Play(id, MCI_NOTIFY | MCI_FROM | MCI_TO, MCI_MAKE_TMSF(1, 0, 1, 0), MCI_MAKE_TMSF(2, 0, 2, 0)), 0u);
  Advance(2500);
  EXPECT_EQ(Status(id, MCI_STATUS_MODE), MCI_MODE_PLAY);
  // Starting at 1 s and playing for 2.5 s gives 3.5 s, still inside the 4-second first track.
  EXPECT_EQ(MCI_TMSF_SECOND(Status(id, MCI_STATUS_POSITION)), 3);
  EXPECT_EQ(Status(id, MCI_STATUS_CURRENT_TRACK), 1u);
  EXPECT_TRUE(g_notices.empty());
  Advance(3000);  // 1 s of track 1 to 2 s of track 2: 5 s
  EXPECT_EQ(g_notices, (std::vector<WPARAM>{MCI_NOTIFY_SUCCESSFUL}));
  EXPECT_EQ(Status(id, MCI_STATUS_MODE), MCI_MODE_STOP);
  // After a finished play the position rests at the requested end and does not return to the
  // start.
  EXPECT_EQ(Status(id, MCI_STATUS_POSITION), MCI_MAKE_TMSF(2, 0, 2, 0));

  // A new play supersedes the running one's notification, a stop aborts it.
  g_notices.clear();
  ASSERT_EQ(Play(id, MCI_NOTIFY | MCI_FROM, MCI_MAKE_TMSF(1, 0, 0, 0)), 0u);
  ASSERT_EQ(Play(id, MCI_NOTIFY | MCI_FROM, MCI_MAKE_TMSF(3, 0, 0, 0)), 0u);
  Advance(1000);
  ASSERT_EQ(mciSendCommand(id, MCI_STOP, 0, 0), 0u);
  // Lets the posted notices reach NoticeProc before they are compared.
  Advance(100);
  EXPECT_EQ(g_notices, (std::vector<WPARAM>{MCI_NOTIFY_SUPERSEDED, MCI_NOTIFY_ABORTED}));
  mciSendCommand(id, MCI_CLOSE, 0, 0);
}

TEST_F(CdAudioTest, PauseHoldsAndSeekMovesThePosition) {
  MCIDEVICEID id = 0;
  ASSERT_EQ(Open(0, &id), 0u);
  ASSERT_EQ(Format(id, MCI_FORMAT_MILLISECONDS), 0u);
  ASSERT_EQ(Play(id, MCI_FROM, 1000), 0u);
  Advance(2000);
  ASSERT_EQ(mciSendCommand(id, MCI_PAUSE, 0, 0), 0u);
  const DWORD paused = Status(id, MCI_STATUS_POSITION);
  // 1000 ms plus 2 s of play is about 3000. The tolerance covers rounding of the position; the
  // later comparison with the held value is exact.
  EXPECT_NEAR(static_cast<double>(paused), 3000.0, 60.0);
  Advance(5000);
  EXPECT_EQ(Status(id, MCI_STATUS_POSITION), paused);
  EXPECT_EQ(Status(id, MCI_STATUS_MODE), MCI_MODE_PAUSE);
  // 70000 ms is 1 second into track 3, which spans 69000 to 79000. The 80000 tried next lies
  // beyond the end of the disc.
  MCI_SEEK_PARMS seek{0, 70000};
  ASSERT_EQ(mciSendCommand(id, MCI_SEEK, MCI_TO, reinterpret_cast<DWORD_PTR>(&seek)), 0u);
  EXPECT_EQ(Status(id, MCI_STATUS_CURRENT_TRACK), 3u);
  seek.dwTo = 80000;
  EXPECT_EQ(mciSendCommand(id, MCI_SEEK, MCI_TO, reinterpret_cast<DWORD_PTR>(&seek)), MCIERR_OUTOFRANGE);
  ASSERT_EQ(mciSendCommand(id, MCI_SEEK, MCI_SEEK_TO_START, 0), 0u);
  EXPECT_EQ(Status(id, MCI_STATUS_POSITION), 0u);
  mciSendCommand(id, MCI_CLOSE, 0, 0);
}

TEST_F(CdAudioTest, OneOpensAloneOrAnyNumberShareable) {
  MCIDEVICEID alone = 0, other = 0, shared = 0, second = 0;
  ASSERT_EQ(Open(0, &alone), 0u);
  // The error depends on what the newcomer asks for: a second exclusive open finds the device
  // open, while a shareable one is told that the first open did not share.
  EXPECT_EQ(Open(0, &other), MCIERR_DEVICE_OPEN);
  EXPECT_EQ(Open(MCI_OPEN_SHAREABLE, &other), MCIERR_MUST_USE_SHAREABLE);
  mciSendCommand(alone, MCI_CLOSE, 0, 0);
  ASSERT_EQ(Open(MCI_OPEN_SHAREABLE, &shared), 0u);
  ASSERT_EQ(Open(MCI_OPEN_SHAREABLE, &second), 0u);
  EXPECT_EQ(Open(0, &other), MCIERR_DEVICE_OPEN);
  // Both shares are closed first, so that the last open fails for want of a drive and not because
  // the device is in use.
  mciSendCommand(shared, MCI_CLOSE, 0, 0);
  mciSendCommand(second, MCI_CLOSE, 0, 0);
  // Without a CD-ROM drive there is nothing to open.
  orv::dos::RemoveCdRomDrive('E');
  EXPECT_EQ(Open(0, &other), MCIERR_HARDWARE);
}

}  // namespace
