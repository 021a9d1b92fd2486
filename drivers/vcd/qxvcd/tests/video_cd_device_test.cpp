// The driver under the device manager: the CD device over the generic CD driver opens the video
// CD device for a Video CD, whose scan fills a track list; a recording stopped by
// CDevMgr::StopIdle after a second still copies that second.
#include "devmgr/device/cd_device.h"
#include "devmgr/device/video_cd_device.h"
#include "devmgr/dev_obj/track_list.h"
#include "devmgr/testkit/devmgr_fixture.h"
#include "drivers/vcd/qxvcd/tests/fake_copy.h"
#include "drivers/vcd/qxvcd/tests/vcd_fixture.h"

namespace {

using orv::testkit::FakeModule;

// Runs the video CD driver through the device manager instead of calling it alone. SetUp puts the
// drivers, the settings, the board and the disc in place before it creates the manager. OpenVideo
// then opens the CD device, lets a second pass and has it open the device that suits the disc. The
// tests scan through that device into a track list, play the list, and in one case record from it.
class VideoCdDeviceTest : public orv::testkit::DevMgrTest {
protected:
  void SetUp() override {
    DevMgrTest::SetUp();
    for (const char* module : {"QXVCD.DRV", "QXGCD.DRV", "QXLOG.DLL"}) home_.InstallModule(module);
    home_.WriteFile("WINDOWS\\ORVCFG.INI", "[Misc]\r\nORVPath=C:\\ORV\r\n");
    const auto copy = home_.OnC("ORV\\QXMPGCOPY.DLL");
    // Nothing has been installed under this name in this fixture, so the link needs no removal
    // first.
    std::filesystem::create_symlink(orv::testing::BuiltTestModuleDirectory() / "FAKECOPY.DLL", copy);
    WriteDword("\\hardware\\devices\\cd\\id", 0x6001);
    WriteDword("\\hardware\\devices\\cd_video\\id", 1299);
    orv::outside::InstallMpegBoard(1299);
    const std::vector<BYTE> stream = mpeg_testing::ReadStream("vcd.mpg");
    // Five starts: the file-system track and the four MPEG tracks.
    ASSERT_EQ(vcdtest::WriteDisc(home_, "VCD4", stream, {300, 450, 375, 1200}, false).size(), 5u);
    vcdtest::InsertDisc(home_, "VCD4");
    WriteDeviceKey("cd", "cd", "QXGCD.DRV");
    WriteDeviceKey("cd_video", "video", "QXVCD.DRV");
    CreateManager();
  }
  // The manager goes first, while the board it drives is still there.
  void TearDown() override {
    DeleteManager();
    orv::outside::RemoveMpegBoard();
    DevMgrTest::TearDown();
  }
  void WriteDword(const char* path, DWORD value) { CONFIGWRITEITEM(path, CONFIG_DWORD, &value, sizeof value); }

  // The CD device open, and the device of the disc's kind it opened.
  CDevVideoCD& OpenVideo() {
    CDevCD& cd = Filed<CDevCD>("cd");
    EXPECT_EQ(cd.Open(&module_), QX_OK);
    Advance(1000);
    EXPECT_EQ(cd.OPENCD(&module_), QX_OK);
    // The CD device hands out the opened device by its general type; the cast shows that the Video
    // CD led to the video kind and not another.
    auto* video = dynamic_cast<CDevVideoCD*>(cd.GetOpenDevice());
    EXPECT_NE(video, nullptr);
    return *video;
  }

  FakeModule module_;
};

TEST_F(VideoCdDeviceTest, TheScanOfTheVideoCdFillsTheTrackList) {
  CDevVideoCD& video = OpenVideo();
  CTrackList tracks;
  ASSERT_EQ(video.SCAN(&tracks), QX_OK);
  ASSERT_EQ(tracks.GETLIST()->nTracks, 4);
  // This board counts tracks from 0 through its disc device, while the names count from 1.
  for (WORD i = 0; i < 4; ++i) {
    const auto* track = reinterpret_cast<const QXVIDEOTRACK*>(tracks.GETTRACK(i));
    EXPECT_EQ(track->track.bTrack, i);
    EXPECT_EQ(std::string(track->szTrackName), "Track " + std::to_string(i + 1));
    EXPECT_EQ(track->nVideoType, VEXA_ORV_VIDEOTYPE_VIDEOCD);
  }
  EXPECT_EQ(video.PLAY(&tracks), QX_OK);
}

TEST_F(VideoCdDeviceTest, StopIdleAfterOneSecondStillCopiesThatSecond) {
  CDevVideoCD& video = OpenVideo();
  CTrackList tracks;
  ASSERT_EQ(video.SCAN(&tracks), QX_OK);
  // Counts from 1: track 4 has 1200 sectors, or 16 seconds, so neither its end nor the 10 seconds
  // asked for can end the recording early.
  tracks.SETSTARTTRACK(4);
  ASSERT_EQ(video.PLAY(&tracks), QX_OK);
  const HINSTANCE copy = LoadLibrary("QXMPGCOPY.DLL");
  FakeCopyLog& log =
      *reinterpret_cast<FAKECOPYLOGPROC>(GetProcAddress(copy, MAKEINTRESOURCE(kFakeCopyLogOrdinal)))();
  // Clears whatever the module logged before, so that the count of 1 belongs to this recording.
  log = FakeCopyLog{};
  WriteWord("\\hardware\\devices\\cd_video\\recording\\duration", 100);
  // With no window, Windows picks the timer's id, and that returned value is what KillTimer needs.
  // The timer fires during the recording's wait and stops the idle loop after 1000 ms.
  const UINT timer = SetTimer(HWND(), 0, 1000, [](HWND, UINT, UINT, DWORD) { CDevMgr::StopIdle(1); });
  const DWORD before = GetTickCount();
  EXPECT_EQ(QxRecord(video.GetDescriptor(), video.GetDeviceRecord(), "C:\\CLIP"), QX_OK);
  KillTimer(HWND(), timer);
  // Message timers are not exact, so the test allows 200 ms on the clock and 2 frames around the
  // 25 of one second.
  EXPECT_LT(GetTickCount() - before, 1200u);
  ASSERT_EQ(log.count, 1);
  EXPECT_NEAR(static_cast<double>(log.requests[0].last - log.requests[0].first), 25.0, 2.0);
  EXPECT_STREQ(log.requests[0].destination, "C:\\CLIP.MPG");
  // The log belongs to the module, so it is released after the last check.
  FreeLibrary(copy);
}

}  // namespace
