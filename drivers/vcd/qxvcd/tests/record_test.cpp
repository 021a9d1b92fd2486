// Recording what plays: the wait on the session clock with its idle polls and abort, the range
// handed to the copy library relative to the track, the CD-i source name, failures, and a copy
// written by the real library that ffprobe reads.
#include <cstdio>
#include <memory>

#include "drivers/vcd/qxvcd/tests/fake_copy.h"
#include "drivers/vcd/qxvcd/tests/vcd_fixture.h"
#include "platform/mmsystem/mmtimer.h"

namespace {

using vcdtest::Events;
using vcdtest::VcdDiscTest;

// Plays a track from a simulated disc, records it, and checks how long the session clock ran,
// which frames the copy library was asked for and what the driver answered. FakeCopy has to run
// before the first Record, because it swaps the library file that the driver loads by name; a test
// that skips it works with the real library put there by the base fixture. PlayTrack comes after
// OpenWithDisc, as it builds its list from a scan of the disc. Durations are in tenths of a second
// and recorded ranges in frames, 25 a second.
class RecordTest : public VcdDiscTest {
protected:
  // The stand-in copy library in the copy library's place; its log.
  FakeCopyLog& FakeCopy(WORD answer = QX_OK) {
    const auto target = home_.OnC("ORV\\QXMPGCOPY.DLL");
    // The base fixture has already put the real library under this name, and create_symlink fails
    // on a path that exists.
    std::filesystem::remove(target);
    std::filesystem::create_symlink(orv::testing::BuiltTestModuleDirectory() / "FAKECOPY.DLL", target);
    copy_ = LoadLibrary("QXMPGCOPY.DLL");
    EXPECT_GE(copy_.value(), 32);
    auto log = reinterpret_cast<FAKECOPYLOGPROC>(GetProcAddress(copy_, MAKEINTRESOURCE(kFakeCopyLogOrdinal)));
    FakeCopyLog& kept = *log();
    // A module that stays loaded keeps its log, so the counts are cleared here before the answer
    // for this test is set.
    kept = FakeCopyLog{};
    kept.answer = answer;
    return kept;
  }
  void TearDown() override {
    // Values below 32 are LoadLibrary error codes, not modules. Tests that never call FakeCopy, or
    // that have released the library themselves, must not free it here.
    if (copy_.value() >= 32) FreeLibrary(copy_);
    VcdDiscTest::TearDown();
  }

  // The disc's tracks scanned and track `index` playing from its start.
  void PlayTrack(std::size_t index) {
    // The ASSERTs here leave only this helper: a test goes on after a failed scan or play.
    tracks_ = ScanAll();
    ASSERT_GT(tracks_.size(), index);
    pointers_.clear();
    // The list holds addresses of elements of tracks_, so the vector must not grow or be refilled
    // while the list is in use.
    for (auto& track : tracks_) pointers_.push_back(&track.track);
    // The start track counts from 1, so index 3 is passed as track 4.
    list_ = QXTRCKLST{sizeof(QXTRCKLST), QX_TL_PLAYNORMAL, static_cast<WORD>(tracks_.size()),
                      static_cast<WORD>(index + 1), pointers_.data()};
    ASSERT_EQ(QxPlay(Desc(), &device_.device, &list_), QX_OK);
  }
  void Duration(WORD tenths) { WriteWord("\\hardware\\devices\\cd_video\\recording\\duration", tenths); }
  WORD Record(const char* name) { return QxRecord(Desc(), &device_.device, name); }

  HINSTANCE copy_;
};

// Two seconds of play put the start at 2 * 25 = 50, and 100 tenths add 250 frames, which gives
// 300. The track's 1200 sectors last 16 seconds at 75 a second, so its end does not cut the range.
TEST_F(RecordTest, DurationOfTenSecondsPassesTheRangeRelativeToTheTrack) {
  FakeCopyLog& log = FakeCopy();
  OpenWithDisc(1299, {300, 450, 375, 1200});
  PlayTrack(3);
  Advance(2000);
  Duration(100);
  const DWORD before = timeGetTime();
  ASSERT_EQ(Record("C:\\REC\\CLIP"), QX_OK);
  EXPECT_EQ(timeGetTime() - before, 10000u);
  EXPECT_GE(Events().idlePolls, 100);  // the interface is polled all along
  ASSERT_EQ(log.count, 1);
  const FakeCopyRequest& request = log.requests[0];
  EXPECT_STREQ(request.source, "E:\\MPEGAV\\AVSEQ04.DAT");
  EXPECT_STREQ(request.destination, "C:\\REC\\CLIP.MPG");
  EXPECT_EQ(request.type, VEXA_ORV_VIDEOTYPE_VIDEOCD);
  EXPECT_EQ(request.first, 50u);
  EXPECT_EQ(request.last, 300u);
}

TEST_F(RecordTest, WithoutNotifyProcedureTheWaitSpendsTheSessionsTime) {
  FakeCopyLog& log = FakeCopy();
  OpenWithDisc(26, {300, 450, 375, 600});
  PlayTrack(3);
  // Without a procedure there is nobody to poll, yet the clock must still move on during the wait.
  // The duration is left unset, so the default gives 5 * 25 = 125 frames.
  device_.device.lpNtyProc = nullptr;
  const DWORD before = timeGetTime();
  ASSERT_EQ(Record("C:\\CLIP"), QX_OK);
  EXPECT_EQ(timeGetTime() - before, 5000u);  // the default of 50 tenths
  EXPECT_TRUE(Traced("Video CD: DEVRECORD: Error reading \\hardware\\devices\\cd_video\\recording\\duration in the "
                     "config manager. wRecordDSEC is set to 50."));
  ASSERT_EQ(log.count, 1);
  EXPECT_EQ(log.requests[0].last - log.requests[0].first, 125u);
  EXPECT_EQ(Events().idlePolls, 0);
}

TEST_F(RecordTest, AnAbortAfterOneSecondStillCopiesThatSecond) {
  FakeCopyLog& log = FakeCopy();
  OpenWithDisc(1299, {300, 450, 375, 600});
  PlayTrack(0);
  Duration(100);
  // The idle hook is a plain function pointer, so the lambda cannot capture; a static lets it see
  // the start time.
  static DWORD start;
  start = timeGetTime();
  Events().idle = [](int) -> DWORD { return timeGetTime() - start >= 1000 ? QX_IDLE_ABORT : 0; };
  // An abort only shortens the range: 1000 ms give frames 0 to 25 instead of the 250 asked for,
  // and the answer is still QX_OK.
  ASSERT_EQ(Record("C:\\CLIP"), QX_OK);
  EXPECT_EQ(timeGetTime() - start, 1000u);
  EXPECT_TRUE(Traced("Video CD: DEVRECORD: Recording video cd was aborted by the user."));
  ASSERT_EQ(log.count, 1);
  EXPECT_EQ(log.requests[0].first, 0u);
  EXPECT_EQ(log.requests[0].last, 25u);
}

// The MPEG files on this disc are named MOVIE1.RTF and MOVIE2.RTF, but the scan reports AVSEQ
// names. The copy request carries the scanned name, and recording leaves the track record as it
// was.
TEST_F(RecordTest, CdiRecordingKeepsTheTracksFileName) {
  FakeCopyLog& log = FakeCopy();
  OpenWithDisc(26, {300, 300}, true);
  PlayTrack(0);
  Duration(10);
  ASSERT_EQ(Record("C:\\CLIP"), QX_OK);
  ASSERT_EQ(log.count, 1);
  EXPECT_EQ(log.requests[0].type, VEXA_ORV_VIDEOTYPE_CDI);
  EXPECT_STREQ(log.requests[0].source, "E:\\MPEGAV\\AVSEQ01.DAT");
  EXPECT_STREQ(tracks_[0].szFileName, "E:\\MPEGAV\\AVSEQ01.DAT");
}

// The cases run in the order of a recording's steps: nothing playing, no usable destination, a
// failing copy, no library, a closed device. The log count shows that just the failing copy
// reached the library.
TEST_F(RecordTest, FailuresAnswerTwo) {
  FakeCopyLog& log = FakeCopy(QX_ERROR_FAILED);
  OpenWithDisc(26, {300, 450, 375, 600});
  Duration(1);
  EXPECT_EQ(Record("C:\\CLIP"), QX_ERROR_FAILED);  // nothing plays
  EXPECT_TRUE(Traced("Video CD: DEVRECORD: There is no file selected to record. Recording is aborted."));
  PlayTrack(0);
  EXPECT_EQ(Record(nullptr), QX_ERROR_FAILED);
  // A destination that does not fit is refused before anything is waited for or copied.
  const std::string tooLong(300, 'A');
  EXPECT_EQ(Record(tooLong.c_str()), QX_ERROR_FAILED);
  EXPECT_EQ(log.count, 0);
  EXPECT_EQ(Record("C:\\CLIP"), QX_ERROR_FAILED);  // the copy failed
  EXPECT_EQ(log.count, 1);
  EXPECT_TRUE(Traced("Video CD: DEVRECORD: An error occured while recording. (QX_ERROR_FAILED)"));
  // Both the loaded module and its file have to go, since LoadLibrary finds a loaded module by
  // name. Clearing copy_ keeps TearDown from freeing it twice, and the log must not be read after
  // this point.
  FreeLibrary(copy_);
  copy_ = HINSTANCE();
  std::filesystem::remove(home_.OnC("ORV\\QXMPGCOPY.DLL"));
  EXPECT_EQ(Record("C:\\CLIP"), QX_ERROR_FAILED);
  EXPECT_TRUE(Traced("Video CD: DEVRECORD: Could not load library qxmpgcopy.dll."));
  Close();
  EXPECT_EQ(Record("C:\\CLIP"), QX_ERROR_FAILED);
}

// FakeCopy is not called, so the installed library does the copy: 2 seconds, starting 1 second
// into an 8 second track.
TEST_F(RecordTest, TheCopyLibraryWritesAStreamFfprobeReads) {
  OpenWithDisc(0xA006, {600});
  PlayTrack(0);
  Advance(1000);
  Duration(20);
  ASSERT_EQ(Record("C:\\CLIP"), QX_OK);
  const auto written = home_.OnC("CLIP.MPG");
  ASSERT_TRUE(std::filesystem::exists(written));
  // ffprobe prints one codec name for each stream, so both the video and the audio name must turn
  // up in the output.
  const std::string command = "ffprobe -v error -show_entries stream=codec_name -of csv=p=0 '" + written.string() + "'";
  std::unique_ptr<FILE, int (*)(FILE*)> probe(popen(command.c_str(), "r"), pclose);
  ASSERT_TRUE(probe);
  std::string output;
  char buffer[128];
  while (std::fgets(buffer, sizeof buffer, probe.get()) != nullptr) output += buffer;
  EXPECT_NE(output.find("mpeg1video"), std::string::npos) << output;
  EXPECT_NE(output.find("mp2"), std::string::npos) << output;
}

}  // namespace
