// The audio, video, photo and data CD devices through the fake driver: play and show with the
// playing flag, the scans, the video window, the video parameters, and their mixers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "devmgr/dev_obj/record_memory.h"
#include "devmgr/tests/cd_fixture.h"
#include "devmgr/testkit/fake_records.h"
#include "devmgr/testkit/fake_scan.h"

namespace {

using orv::testkit::AudioTrack;
using orv::testkit::Bytes;
using orv::testkit::CdDeviceTest;
using orv::testkit::EnumRecord;
using orv::testkit::FakeCall;
using orv::testkit::FakeModule;
using orv::testkit::FakeScan;
using orv::testkit::HasLine;
using orv::testkit::LinesStartingWith;
using orv::testkit::ScriptScan;
using orv::testkit::StateEvent;
using orv::testkit::VideoTrack;

// ---- play and show

TEST_F(CdDeviceTest, AudioPlayIsPlayingUntilTheDriverFailsOrTheEndComes) {
  BuildAll();
  FakeModule module;
  ASSERT_EQ(Audio().Open(&module), QX_OK);
  CTrackList tracks;
  tracks.Add(static_cast<QXTRACK*>(AllocRecord(sizeof(QXAUDIOTRACK))));

  EXPECT_EQ(Audio().PLAY(&tracks), QX_OK);
  const std::vector<FakeCall> plays = Driver().Calls("cd_audio", QX_FN_PLAY);
  ASSERT_EQ(plays.size(), 1u);
  // The driver gets the list's own record by pointer as argument 1. Argument 0 is taken by the
  // device record, as the mixer tests further down check.
  EXPECT_EQ(plays[0].Arg<QXTRCKLST*>(1), tracks.GETLIST());
  EXPECT_TRUE(Audio().ISPLAYING());

  // The end of play clears the flag.
  auto end = StateEvent(QX_STATE_ENDED, 0, 1);
  // The third argument of StateEvent is the stop word, and it has to be nonzero here: an end event
  // with stop word 0 reaches the module but leaves the device playing.
  Driver().Send("cd_audio", end);
  EXPECT_FALSE(Audio().ISPLAYING());

  // A play the driver refuses leaves the device not playing.
  Driver().SetAnswer("cd_audio", QX_FN_PLAY, 5);
  // The driver's answer comes back unchanged, here 5. The flag is already up while function 12
  // runs, so a refused play has to take it down again.
  EXPECT_EQ(Audio().PLAY(&tracks), 5);
  EXPECT_FALSE(Audio().ISPLAYING());
}

// Pins the order of steps in PLAY: the flag goes up before the driver is called and is not touched
// again after a good answer. If PLAY set it after the call, an end reported from inside the call
// would be overwritten and the device would seem to play for good.
TEST_F(CdDeviceTest, AudioPlayThatEndsInsideTheDriverIsNotPlayingAfterwards) {
  BuildAll();
  FakeModule module;
  ASSERT_EQ(Audio().Open(&module), QX_OK);
  // The driver plays in a modal loop and reports the end before it returns.
  Driver().SetHandler("cd_audio", QX_FN_PLAY, [this](const FakeCall&) -> WORD {
    // Checked from inside the driver's function, so this sees the flag as it stands before PLAY
    // has any answer.
    EXPECT_TRUE(Audio().ISPLAYING());
    auto end = StateEvent(QX_STATE_ENDED, 0, 1);
    Driver().Send("cd_audio", end);
    return QX_OK;
  });
  CTrackList tracks;
  EXPECT_EQ(Audio().PLAY(&tracks), QX_OK);
  EXPECT_FALSE(Audio().ISPLAYING());
}

// The video CD device is stricter than the audio one: a state event that arrives during the
// driver's play call turns the driver's QX_OK into QX_ERROR_FAILED and leaves the device not
// playing.
TEST_F(CdDeviceTest, AStateEventDuringAVideoCdPlayEndsThePlay) {
  BuildAll();
  FakeModule module;
  ASSERT_EQ(Video().Open(&module), QX_OK);
  CTrackList tracks;
  // The driver sends a state event from inside function 12 and then answers 0.
  Driver().SetHandler("cd_video", QX_FN_PLAY, [this](const FakeCall&) -> WORD {
    // A plain state value without the ended flag. Between plays such an event leaves the playing
    // flag alone, so the failure below comes from its arrival during the call and not from its
    // content.
    auto state = StateEvent(QX_STATE_VALUE, 3);
    Driver().Send("cd_video", state);
    return QX_OK;
  });
  EXPECT_EQ(Video().PLAY(&tracks), QX_ERROR_FAILED);
  EXPECT_FALSE(Video().ISPLAYING());
  // The failed play does not swallow the event: the module still receives its state code.
  EXPECT_EQ(module.Codes(), std::vector<WORD>{QX_MC_STATE});

  // Without an event the play answers the driver and the device plays.
  Driver().SetHandler("cd_video", QX_FN_PLAY, nullptr);
  EXPECT_EQ(Video().PLAY(&tracks), QX_OK);
  EXPECT_TRUE(Video().ISPLAYING());
  // A state event between plays does not count against the next one.
  auto state = StateEvent(QX_STATE_VALUE, 3);
  Driver().Send("cd_video", state);
  // PLAY has to start with a clean record of state events. If the one sent just above were still
  // counted, this call would answer QX_ERROR_FAILED although the driver took the play.
  EXPECT_EQ(Video().PLAY(&tracks), QX_OK);
  EXPECT_TRUE(Video().ISPLAYING());

  Driver().SetAnswer("cd_video", QX_FN_PLAY, 5);
  // No event comes during this call, so the driver's own answer passes through. The flag was still
  // up from the play before and has to be cleared.
  EXPECT_EQ(Video().PLAY(&tracks), 5);
  EXPECT_FALSE(Video().ISPLAYING());
}

// CDevCD hands the play to the device of the disc's kind, so the rule about events during the call
// must hold on this path too, both for the answer and for the playing flag that CDevCD reports.
TEST_F(CdDeviceTest, VideoCdPlayReachedThroughTheGenericDeviceSeesTheStateEventToo) {
  FakeModule module;
  orv::testkit::Disc disc;
  disc.type = QX_CD_VIDEO;
  // OpenDisc builds the manager itself and opens the generic device and then the one for the disc,
  // so this test calls neither BuildAll nor Open. The disc type must be set before, because the
  // record is made from it there.
  OpenDisc(disc, module);
  Driver().SetHandler("cd_video", QX_FN_PLAY, [this](const FakeCall&) -> WORD {
    auto end = StateEvent(QX_STATE_ENDED, 0, 1);
    Driver().Send("cd_video", end);
    return QX_OK;
  });
  CTrackList tracks;
  EXPECT_EQ(Cd().PLAY(&tracks), QX_ERROR_FAILED);
  EXPECT_FALSE(Cd().ISPLAYING());
}

TEST_F(CdDeviceTest, PhotoShowIsPlayingUnlessTheDriverFails) {
  BuildAll();
  FakeModule module;
  ASSERT_EQ(Photo().Open(&module), QX_OK);
  QXTRACK track{};
  EXPECT_EQ(Photo().SHOW(&track), QX_OK);
  const std::vector<FakeCall> shows = Driver().Calls("cd_photo", QX_FN_SHOW);
  ASSERT_EQ(shows.size(), 1u);
  // Compares addresses: the driver sees the caller's track itself and not a copy.
  EXPECT_EQ(shows[0].Arg<QXTRACK*>(1), &track);
  EXPECT_TRUE(Photo().ISPLAYING());

  Driver().SetAnswer("cd_photo", QX_FN_SHOW, QX_ERROR_FAILED);
  // The show before succeeded and left the flag up, so this checks that a refused show clears it
  // and does not merely leave it unset.
  EXPECT_EQ(Photo().SHOW(&track), QX_ERROR_FAILED);
  EXPECT_FALSE(Photo().ISPLAYING());
}

TEST_F(CdDeviceTest, PlayAndShowWithoutTheirFunctionAnswer1) {
  // These shorter tables replace the ones SetUp scripted. They are set ahead of BuildAll, so the
  // manager is made over drivers that lack the play, show, scan and video functions.
  Driver().SetFunctions("cd_audio", {QX_FN_OPEN, QX_FN_CLOSE, QX_FN_ESCAPE});
  Driver().SetFunctions("cd_video", {QX_FN_OPEN, QX_FN_CLOSE, QX_FN_ESCAPE});
  Driver().SetFunctions("cd_photo", {QX_FN_OPEN, QX_FN_CLOSE, QX_FN_ESCAPE});
  BuildAll();
  CTrackList tracks;
  QXTRACK track{};
  EXPECT_EQ(Audio().PLAY(&tracks), QX_ERROR_NOTSUPPORTED);
  EXPECT_EQ(Video().PLAY(&tracks), QX_ERROR_NOTSUPPORTED);
  EXPECT_EQ(Photo().SHOW(&track), QX_ERROR_NOTSUPPORTED);
  EXPECT_EQ(Video().SetVideoRect(nullptr, HWND(), HWND()), QX_ERROR_NOTSUPPORTED);
  EXPECT_EQ(Video().GETVIDEOPARMS(), QX_ERROR_NOTSUPPORTED);
  // A scan differs from the other calls: without its function it answers QX_ERROR_FAILED and not
  // QX_ERROR_NOTSUPPORTED.
  EXPECT_EQ(Audio().SCAN(&tracks), QX_ERROR_FAILED);
  EXPECT_FALSE(Audio().ISPLAYING());
  EXPECT_FALSE(Photo().ISPLAYING());
}

// ---- scans

TEST_F(CdDeviceTest, AudioScanPutsTheDiscIdIntoTheFirstRecordAndScanningTwiceDoubles) {
  BuildAll();
  FakeModule module;
  ASSERT_EQ(Audio().Open(&module), QX_OK);
  // Has to come before SCAN, which copies the id into the first record before the driver fills
  // that record.
  Audio().SetDiscId(0xC0FFEE);
  const std::vector<Bytes> disc = {AudioTrack(1, "One"), AudioTrack(2, "Two"),
                                   AudioTrack(3, "Three")};
  // What the first record held when the driver was asked to fill it.
  DWORD idSeen = 0;
  FakeScan scan;
  scan.size = sizeof(QXAUDIOTRACK);
  scan.records = disc;
  // The hook runs before the fake fills the record, so it sees what the device itself put there;
  // afterwards the scripted track has been written over it. The scan calls function 9 twice, first
  // with a null record to learn the size, hence the null check.
  scan.before_first = [&idSeen](const FakeCall&, const BYTE* record) {
    if (record != nullptr) idSeen = reinterpret_cast<const QXTRACK*>(record)->dDiscId;
  };
  ScriptScan(Driver(), "cd_audio", scan);

  CTrackList tracks;
  ASSERT_EQ(Audio().SCAN(&tracks), QX_OK);
  EXPECT_EQ(idSeen, 0xC0FFEEu);
  ASSERT_EQ(tracks.GETMAXTRACKS(), 3);
  EXPECT_STREQ(reinterpret_cast<QXAUDIOTRACK*>(tracks.GETTRACK(0))->szTrackName, "One");
  EXPECT_STREQ(reinterpret_cast<QXAUDIOTRACK*>(tracks.GETTRACK(2))->szTrackName, "Three");

  // The list is not emptied: the second scan adds the disc again.
  ASSERT_EQ(Audio().SCAN(&tracks), QX_OK);
  // Three tracks from each scan make six, and index 3 is the first track of the second pass.
  ASSERT_EQ(tracks.GETMAXTRACKS(), 6);
  EXPECT_STREQ(reinterpret_cast<QXAUDIOTRACK*>(tracks.GETTRACK(3))->szTrackName, "One");
}

// One scripted scan of the video CD device. The scan's fields are given in order: the size the
// driver answers, its records, the answer to the first step and, in one case, the idle answer that
// aborts the scan.
struct ScanFailure {
  const char* what;
  FakeScan scan;
  WORD expected;
  WORD tracks;  // in the list afterwards, which held one
};

TEST_F(CdDeviceTest, TrackScanFailuresKeepWhatTheListHad) {
  // Each list starts with one track, so 1 means that nothing was added. A size one byte below
  // QXTRACK is refused, while exactly QXTRACK is accepted and gives 1 + 2 = 3. An abort counts as
  // success and keeps the track already read, so that case ends with 1 + 1 = 2.
  const ScanFailure cases[] = {
      {"size 0", {0, {VideoTrack(1, "a")}}, QX_ERROR_FAILED, 1},
      {"size below the track head", {sizeof(QXTRACK) - 1, {VideoTrack(1, "a")}}, QX_ERROR_FAILED,
       1},
      {"first step fails", {sizeof(QXVIDEOTRACK), {VideoTrack(1, "a")}, QX_ERROR_FAILED},
       QX_ERROR_FAILED, 1},
      {"aborted on the way", {sizeof(QXVIDEOTRACK), {VideoTrack(1, "a")}, QX_OK, QX_IDLE_ABORT},
       QX_OK, 2},
      {"the bare head is enough", {sizeof(QXTRACK), {VideoTrack(1, "a"), VideoTrack(2, "b")}},
       QX_OK, 3},
  };
  BuildAll();
  FakeModule module;
  ASSERT_EQ(Video().Open(&module), QX_OK);
  for (const ScanFailure& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh list for each case, since the expected counts start from the single track added
    // next.
    CTrackList tracks;
    tracks.Add(static_cast<QXTRACK*>(AllocRecord(sizeof(QXVIDEOTRACK))));
    ScriptScan(Driver(), "cd_video", c.scan);
    EXPECT_EQ(Video().SCAN(&tracks), c.expected);
    EXPECT_EQ(tracks.GETMAXTRACKS(), c.tracks);
  }
}

TEST_F(CdDeviceTest, ADriverWithoutScanNextDeliversOnlyTheFirstTrack) {
  Driver().SetFunctions("cd_video", {QX_FN_OPEN, QX_FN_CLOSE, QX_FN_ESCAPE, QX_FN_SCANFIRST});
  BuildAll();
  ScriptScan(Driver(), "cd_video",
             {sizeof(QXVIDEOTRACK), {VideoTrack(1, "a"), VideoTrack(2, "b")}});
  CTrackList tracks;
  // A missing next function ends the scan without failing it: the first of the two scripted tracks
  // is kept and the answer is QX_OK.
  EXPECT_EQ(Video().SCAN(&tracks), QX_OK);
  EXPECT_EQ(tracks.GETMAXTRACKS(), 1);
}

TEST_F(CdDeviceTest, PhotoScanWritesItsTraceLines) {
  BuildAll();
  ScriptScan(Driver(), "cd_photo",
             {sizeof(QXVIDEOTRACK), {VideoTrack(1, "IMG0001.PCD"), VideoTrack(2, "IMG0002.PCD")}});
  CTrackList tracks;
  // Drops what was traced while the manager was made, so the comparison below covers the scan
  // alone.
  trace_.Clear();
  ASSERT_EQ(Photo().SCAN(&tracks), QX_OK);
  EXPECT_EQ(tracks.GETMAXTRACKS(), 2);
  // The size line comes first because the size is asked for before the first record is read; 410
  // is the size scripted above. The last ScanNext has a start but no end: the driver had no third
  // record, and a step that fails leaves without writing its end line.
  EXPECT_EQ(LinesStartingWith(trace_.lines(), "Dev-Mgr: CDevPhotoCD::"),
            (std::vector<std::string>{
                "Dev-Mgr: CDevPhotoCD::Scan():Start", "Dev-Mgr: CDevPhotoCD::ScanFirst():Size 410",
                "Dev-Mgr: CDevPhotoCD::ScanFirst():Start", "Dev-Mgr: CDevPhotoCD::ScanFirst():End",
                "Dev-Mgr: CDevPhotoCD::ScanNext():Start", "Dev-Mgr: CDevPhotoCD::ScanNext():End",
                "Dev-Mgr: CDevPhotoCD::ScanNext():Start"}));
}

TEST_F(CdDeviceTest, DataScanWrapsEachFileOfTheDirectory) {
  BuildAll();
  ScriptScan(Driver(), "enumfile",
             {.size = sizeof(QXENUM),
              .records = {EnumRecord("A", "E:\\A.TXT"), EnumRecord("B", "E:\\B.TXT")},
              .path = true});
  CFileList files;
  char path[] = "E:\\";
  trace_.Clear();
  ASSERT_EQ(Data().Scan(&files, path), QX_OK);
  ASSERT_EQ(files.GetSize(), 2);
  EXPECT_STREQ(files.GetFileAt(0)->GETENUM()->szPath, "E:\\A.TXT");
  EXPECT_STREQ(files.GetFileAt(1)->GETENUM()->szPath, "E:\\B.TXT");
  EXPECT_EQ(files.GetFileAt(1)->GETKEY(), 1);
  // Function 9 in its directory form, the path each time.
  const std::vector<FakeCall> first = Driver().Calls("enumfile", QX_FN_SCANFIRST);
  // One call for the size with a null record, then one that fills the record. The enumerator's
  // scan takes the path as argument 1, which moves the record to argument 2.
  ASSERT_EQ(first.size(), 2u);
  EXPECT_STREQ(first[0].Arg<const char*>(1), "E:\\");
  EXPECT_EQ(first[0].Arg<void*>(2), nullptr);
  EXPECT_EQ(first[1].Arg<const char*>(1), path);
  // The same pattern as the photo scan: 308 is the scripted size of QXENUM, and the last ScanNext,
  // which finds no third file, writes no end line.
  EXPECT_EQ(LinesStartingWith(trace_.lines(), "Dev-Mgr: CDevDataCD::"),
            (std::vector<std::string>{
                "Dev-Mgr: CDevDataCD::Scan():Start", "Dev-Mgr: CDevDataCD::ScanFirst():Size 308",
                "Dev-Mgr: CDevDataCD::ScanFirst():Start", "Dev-Mgr: CDevDataCD::ScanFirst():End",
                "Dev-Mgr: CDevDataCD::ScanNext():Start", "Dev-Mgr: CDevDataCD::ScanNext():End",
                "Dev-Mgr: CDevDataCD::ScanNext():Start"}));

  // A second scan adds to the list.
  ScriptScan(Driver(), "enumfile",
             {.size = sizeof(QXENUM), .records = {EnumRecord("C", "E:\\C.TXT")}, .path = true});
  ASSERT_EQ(Data().Scan(&files, path), QX_OK);
  EXPECT_EQ(files.GetSize(), 3);
}

// The first record has to be allocated larger than the size the driver answered. With the 308
// bytes of QXENUM the driver below writes index 308, so a buffer of exactly 308 bytes would be
// overrun.
TEST_F(CdDeviceTest, DataScanGivesTheFirstRecordOneByteToSpare) {
  BuildAll();
  // The driver fills one byte more than the size it answered into the first record.
  Driver().SetHandler("enumfile", QX_FN_SCANFIRST, [](const FakeCall& call) -> WORD {
    auto* record = call.Arg<BYTE*>(2);
    // This handler serves both calls of the scan, so it must answer the size query itself before
    // it fills anything.
    if (record == nullptr) return sizeof(QXENUM);
    const Bytes file = EnumRecord("A", "E:\\A.TXT");
    std::copy(file.begin(), file.end(), record);
    record[sizeof(QXENUM)] = 0;
    return QX_OK;
  });
  // Ends the scan after the first file. A failing next step means there are no more files, so the
  // scan still answers QX_OK.
  Driver().SetAnswer("enumfile", QX_FN_SCANNEXT, QX_ERROR_FAILED);
  CFileList files;
  char path[] = "E:\\";
  EXPECT_EQ(Data().Scan(&files, path), QX_OK);
  EXPECT_EQ(files.GetSize(), 1);
}

TEST_F(CdDeviceTest, DataScanRefusesWhatCannotHoldAFileRecord) {
  BuildAll();
  char path[] = "E:\\";
  {
    SCOPED_TRACE("no list");
    trace_.Clear();
    EXPECT_EQ(Data().Scan(nullptr, path), QX_ERROR_FAILED);
    EXPECT_TRUE(HasLine(trace_.lines(), "@@@ ERR: Dev-Mgr: CDevDataCD::Scan(): lpLst == NULL"));
  }
  CFileList files;
  {
    SCOPED_TRACE("a size below the record");
    ScriptScan(Driver(), "enumfile",
               {.size = sizeof(QXENUM) - 1, .records = {EnumRecord("A", "E:\\A")}, .path = true});
    EXPECT_EQ(Data().Scan(&files, path), QX_ERROR_FAILED);
    // The one call is the size query. A size too small for QXENUM stops the scan there, before the
    // driver is asked to fill a record.
    EXPECT_TRUE(Driver().Calls("enumfile", QX_FN_SCANFIRST).size() == 1);
  }
  {
    SCOPED_TRACE("the first step fails");
    ScriptScan(Driver(), "enumfile",
               {.size = sizeof(QXENUM),
                .records = {EnumRecord("A", "E:\\A")},
                .first_answer = QX_ERROR_FAILED,
                .path = true});
    // Here the size is good and the failure comes when the first record is to be filled; that
    // record must not end up in the list.
    EXPECT_EQ(Data().Scan(&files, path), QX_ERROR_FAILED);
  }
  // The same list went through both refused scans above and is still empty.
  EXPECT_EQ(files.GetSize(), 0);
}

// ---- video window and parameters

// What the driver saw of the rectangle: corners, shown, windows.
struct SeenRect {
  // Both x values come before both y values, unlike the left, top, right, bottom of CRect.
  // CRect(10, 20, 330, 260) therefore reads {10, 330, 20, 260, 1} here.
  WORD x1, x2, y1, y2, bShow;
  bool operator==(const SeenRect&) const = default;
};

// Lets GoogleTest print the corners when a comparison fails, instead of the raw bytes of the
// struct.
std::ostream& operator<<(std::ostream& out, const SeenRect& rect) {
  return out << "{" << rect.x1 << ", " << rect.x2 << ", " << rect.y1 << ", " << rect.y2 << ", "
             << rect.bShow << "}";
}

TEST_F(CdDeviceTest, VideoRectanglesAndHidingVideo) {
  BuildAll();
  // The driver copies the rectangle during the call: the record is gone afterwards.
  std::vector<QXVIDEORECT> seen;
  for (const char* name : {"cd_video", "cd_photo"}) {
    Driver().SetHandler(name, QX_FN_SETVIDEORECT, [&seen](const FakeCall& call) -> WORD {
      seen.push_back(*call.Arg<QXVIDEORECT*>(1));
      return QX_OK;
    });
  }
  // Made-up handles: they are only passed through and compared, and no window stands behind them.
  const HWND parent(0x120);
  const HWND placement(0x130);
  CRect rect(10, 20, 330, 260);
  auto seenRect = [](const QXVIDEORECT& r) { return SeenRect{r.x1, r.x2, r.y1, r.y2, r.bShow}; };

  trace_.Clear();
  ASSERT_EQ(Video().SetVideoRect(&rect, parent, placement), QX_OK);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seenRect(seen[0]), (SeenRect{10, 330, 20, 260, 1}));
  EXPECT_EQ(seen[0].nSize, sizeof(QXVIDEORECT));
  EXPECT_EQ(seen[0].hParentWindow, parent);
  EXPECT_EQ(seen[0].hPlacementOrder, placement);
  EXPECT_EQ(trace_.lines(), (std::vector<std::string>{"**************************************",
                                                      "CDevCD::SetVideoRect:\t(10, 20, 330, 260"}));

  // Hiding video CD video: a 1x1 rectangle at the origin, still shown, to the same windows.
  trace_.Clear();
  Video().HideVideo();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seenRect(seen[1]), (SeenRect{0, 1, 0, 1, 1}));
  // HideVideo takes no arguments, so the device has to remember both windows from the last
  // SetVideoRect.
  EXPECT_EQ(seen[1].hParentWindow, parent);
  EXPECT_EQ(seen[1].hPlacementOrder, placement);
  EXPECT_EQ(trace_.lines(),
            (std::vector<std::string>{"**************************************",
                                      "Dev-Mgr: CDevVideoCD::SetVideoRect(Hide) IN:\t0, 0, 1, 1",
                                      "Dev-Mgr: CDevVideoCD::SetVideoRect(Hide) IN:\t0, 0, 1, 1"}));

  // Photo CD: the rectangle shown; hidden, an empty rectangle not shown.
  ASSERT_EQ(Photo().SetVideoRect(&rect, parent, placement), QX_OK);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seenRect(seen[2]), (SeenRect{10, 330, 20, 260, 1}));
  Photo().HideVideo();
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seenRect(seen[3]), (SeenRect{0, 0, 0, 0, 0}));
  EXPECT_EQ(seen[3].hParentWindow, parent);
  EXPECT_EQ(seen[3].hPlacementOrder, placement);

  // The data device places nothing; the audio device hides nothing.
  Driver().ClearCalls();
  // Answers QX_OK although nothing is placed, so a caller can place any CD device without asking
  // its kind first. The empty call list below shows that no driver was involved.
  EXPECT_EQ(Data().SetVideoRect(&rect, parent, placement), QX_OK);
  Data().HideVideo();
  Audio().HideVideo();
  EXPECT_TRUE(Driver().AllCalls().empty());
}

// One answer of the driver to the video parameter query: what it returns, the record it fills
// (size, flags, value) and what GETVIDEOPARMS makes of both.
struct ParmsCase {
  const char* what;
  WORD answer;
  QXVIDEOPARMS filled;
  int expected;
};

TEST_F(CdDeviceTest, VideoCdParametersStartZeroedAndCountOnlyWhenValid) {
  // The value counts when the driver answers QX_OK and bit 0 of the flags is set. Flags 3 are
  // binary 11, so the value 9 comes back; flags 2 are binary 10, so the result is 0. The last case
  // has a valid record, but the failing answer overrules it.
  const ParmsCase cases[] = {
      {"valid", QX_OK, {6, 1, 7}, 7},
      {"bit 0 among others", QX_OK, {6, 3, 9}, 9},
      {"not valid", QX_OK, {6, 2, 9}, 0},
      {"the driver fails", QX_ERROR_FAILED, {6, 1, 9}, 0},
  };
  BuildAll();
  for (const ParmsCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The record is checked before it is overwritten, because a driver may leave fields alone and
    // the device must then find zeros. The handler holds the case by reference, which works
    // because it is called within the same turn of the loop and replaced after it.
    Driver().SetHandler("cd_video", QX_FN_QUERYVIDEOPARMS, [&c](const FakeCall& call) -> WORD {
      auto* parms = call.Arg<QXVIDEOPARMS*>(1);
      EXPECT_EQ(parms->nSize, sizeof(QXVIDEOPARMS));
      EXPECT_EQ(parms->wFlags, 0);
      EXPECT_EQ(parms->wValue, 0);
      *parms = c.filled;
      return c.answer;
    });
    EXPECT_EQ(Video().GETVIDEOPARMS(), c.expected);
  }
  {
    SCOPED_TRACE("a driver that fills nothing");
    Driver().SetHandler("cd_video", QX_FN_QUERYVIDEOPARMS, nullptr);
    // The flags stay at the 0 the device wrote, so bit 0 is clear and the result is 0.
    EXPECT_EQ(Video().GETVIDEOPARMS(), 0);
  }
  // Photo and data devices answer 1 without asking.
  Driver().ClearCalls();
  // The scripted photo CD driver does have the query function, so this answer comes from the
  // device class itself and not from a gap in the function table.
  EXPECT_EQ(Photo().GETVIDEOPARMS(), QX_ERROR_NOTSUPPORTED);
  EXPECT_EQ(Data().GETVIDEOPARMS(), QX_ERROR_NOTSUPPORTED);
  EXPECT_TRUE(Driver().AllCalls().empty());
}

// ---- mixers and recording

class CdMixerTest : public CdDeviceTest {
public:
  // The fixture's own accessors are protected and each returns a different class. These public
  // ones share one signature, so the table below can hold them as member pointers of a single
  // type.
  CDevice& AudioDevice() { return Audio(); }
  CDevice& VideoDevice() { return Video(); }
  CDevice& PhotoDevice() { return Photo(); }
  CDevice& DataDevice() { return Data(); }
};

struct MixerCase {
  const char* device;  // its driver
  // A member pointer and not a device, because the table is built before any manager exists. The
  // test calls it after BuildAll.
  CDevice& (CdMixerTest::*get)();
  std::vector<const char*> selects;  // the mixers it is selected into
  const char* recorder;              // the driver that records for it, null for none
};

// Being selected into a mixer and recording through it are separate matters: the video CD device
// is in both mixers but records through the video mixer alone.
const MixerCase kMixerCases[] = {
    {"cd_audio", &CdMixerTest::AudioDevice, {"sound"}, "sound"},
    {"cd_video", &CdMixerTest::VideoDevice, {"sound", "video"}, "video"},
    {"cd_photo", &CdMixerTest::PhotoDevice, {"video"}, "video"},
    {"enumfile", &CdMixerTest::DataDevice, {}, nullptr},
};

TEST_F(CdMixerTest, EachDeviceIsInItsMixersWhileOpen) {
  BuildAll();
  for (const MixerCase& c : kMixerCases) {
    SCOPED_TRACE(c.device);
    CDevice& device = (this->*c.get)();
    // Both modules live for one turn of the loop, and the device is closed within that turn.
    FakeModule first;
    FakeModule second;
    Driver().ClearCalls();
    ASSERT_EQ(device.Open(&first), QX_OK);
    // A second module takes the open device over without a second selection.
    ASSERT_EQ(device.Open(&second), QX_OK);
    for (const char* mixer : {"sound", "video"}) {
      // Compares the text through std::string; comparing two const char pointers would compare
      // addresses.
      const bool in = std::find_if(c.selects.begin(), c.selects.end(), [&](const char* name) {
                        return std::string(name) == mixer;
                      }) != c.selects.end();
      const std::vector<FakeCall> selects = Driver().Calls(mixer, QX_FN_SELECTDEVICE);
      // The count covers both opens above, so one selection means that the second Open added none.
      ASSERT_EQ(selects.size(), in ? 1u : 0u) << mixer;
      if (in) {
        // The mixer's record is argument 0, since the mixer's driver is the one called; the device
        // being selected is argument 1.
        EXPECT_EQ(selects[0].Arg<QXDEVICE*>(0), Driver().DeviceRecord(mixer));
        EXPECT_EQ(selects[0].Arg<QXDEVICE*>(1), device.GetDeviceRecord());
      }
    }
    Driver().ClearCalls();
    // One Close is enough after two opens: the second module took the device over, and opens are
    // not counted.
    ASSERT_EQ(device.Close(), QX_OK);
    for (const char* mixer : c.selects) {
      const std::vector<FakeCall> unselects = Driver().Calls(mixer, QX_FN_UNSELECTDEVICE);
      ASSERT_EQ(unselects.size(), 1u) << mixer;
      EXPECT_EQ(unselects[0].Arg<QXDEVICE*>(1), device.GetDeviceRecord());
    }
    // Closed, it leaves no mixer again.
    Driver().ClearCalls();
    device.Close();
    EXPECT_TRUE(Driver().Calls("sound", QX_FN_UNSELECTDEVICE).empty());
  }
}

TEST_F(CdMixerTest, RecordingGoesThroughTheMixerWithStatus0) {
  const char* status = "\\users\\default\\orv\\recording\\status";
  BuildAll();
  for (const MixerCase& c : kMixerCases) {
    SCOPED_TRACE(c.device);
    CDevice& device = (this->*c.get)();
    // Starts from 1 in every turn, so a 0 afterwards proves that Record wrote it, and a 1 left for
    // the data device proves that it did not.
    WriteWord(status, 1);
    Driver().ClearCalls();
    // The data device answers QX_OK as well, although it records nothing; the checks below tell
    // the two apart.
    EXPECT_EQ(device.Record("C:\\ORV\\REC\\000007.WAV"), QX_OK);
    if (c.recorder == nullptr) {
      // The data device records nothing.
      EXPECT_TRUE(Driver().AllCalls().empty());
      EXPECT_EQ(ReadWord(status), WORD{1});
      EXPECT_FALSE(device.ISRECORDING());
      continue;
    }
    const std::vector<FakeCall> records = Driver().Calls(c.recorder, QX_FN_RECORD);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].Arg<QXDEVICE*>(0), Driver().DeviceRecord(c.recorder));
    EXPECT_STREQ(records[0].Arg<const char*>(1), "C:\\ORV\\REC\\000007.WAV");
    // This matters for the video and photo CD drivers, which have a record function of their own:
    // while there is a mixer, it must not be used.
    EXPECT_TRUE(Driver().Calls(c.device, QX_FN_RECORD).empty());
    EXPECT_EQ(ReadWord(status), WORD{0});
    EXPECT_TRUE(device.ISRECORDING());
  }
}

TEST_F(CdMixerTest, WithoutMixersTheDevicesRecordThemselves) {
  // The keys "sound" and "video" are left out, so the manager has no mixers and each device falls
  // back on its own driver's record function.
  Build({"cd_audio", "cd_video", "cd_photo", "enumfile", "cd"});
  // The audio CD driver cannot record; the video and photo CD drivers can.
  EXPECT_EQ(Audio().Record("a.wav"), QX_ERROR_NOTSUPPORTED);
  EXPECT_FALSE(Audio().ISRECORDING());
  EXPECT_EQ(Video().Record("v.mpg"), QX_OK);
  EXPECT_EQ(Driver().CountCalls("cd_video", QX_FN_RECORD), 1);
  EXPECT_TRUE(Video().ISRECORDING());
  EXPECT_EQ(Photo().Record("p.bmp"), QX_OK);
  EXPECT_EQ(Driver().CountCalls("cd_photo", QX_FN_RECORD), 1);
  // Opening selects into no mixer and does not fail for it.
  FakeModule module;
  EXPECT_EQ(Video().Open(&module), QX_OK);
}

TEST_F(CdMixerTest, MutingSetsVolume0WhereThereIsSound) {
  BuildAll();
  // A value that muting does not set. It is put back before the second device, so the 0 left by
  // the first cannot pass for the second.
  DWORD volumeSeen = 0xFFFF;
  for (const char* name : {"cd_audio", "cd_video", "cd_photo", "enumfile"}) {
    // The photo and data drivers get a handler too, though no call is expected from them; the
    // empty call list at the end is what checks that.
    Driver().SetEscapeHandler(name, QX_ESC_SETVOLUME, [&volumeSeen](const FakeCall& call) -> WORD {
      // The escape takes the new volume through the pointer in argument 2. Argument 3 is null, as
      // setting a volume asks for nothing back.
      volumeSeen = *call.Arg<DWORD*>(2);
      EXPECT_EQ(call.Arg<DWORD*>(3), nullptr);
      return QX_OK;
    });
  }
  Audio().Mute();
  EXPECT_EQ(volumeSeen, 0u);
  volumeSeen = 0xFFFF;
  Video().Mute();
  EXPECT_EQ(volumeSeen, 0u);
  Driver().ClearCalls();
  Photo().Mute();
  Data().Mute();
  EXPECT_TRUE(Driver().AllCalls().empty());
}

}  // namespace
