// CDevTv through the fake driver: the scan into the station list (once per channel and input,
// stopped from the module, stored), the picture kept within the board's largest size, the video
// parameters, the shared station list, the status events and the mixers.
#include "devmgr/device/tv_device.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "devmgr/tests/tuner_fixture.h"
#include "platform/kernel/trace.h"

namespace {

using orv::testkit::ClassOf;
using orv::testkit::DevMgrTest;
using orv::testkit::FakeCall;
using orv::testkit::FakeDescriptor;
using orv::testkit::FakeEvent;
using orv::testkit::FakeModule;
using orv::testkit::FakeScan;
using orv::testkit::HasLine;
using orv::testkit::NewTvStation;
using orv::testkit::ScanModule;
using orv::testkit::ScanReport;
using orv::testkit::ScriptScan;
using orv::testkit::StationNames;
using orv::testkit::StoredNames;
using orv::testkit::TvStationRecord;
using Names = std::vector<std::string>;
using Reports = std::vector<ScanReport>;

// Drives CDevTv against a scripted driver and checks three sides: the answers, the calls the
// driver received, and what reached the module or the store. A test first sets up keys, descriptor
// and driver functions, then makes the manager, opens the device with a module and acts on it. In
// a scan the driver's records go into the station list, new ones are reported to the module, and
// the list is stored under its key. The stored state outlives the manager, so tests can delete it
// and read the key again.
const std::string kChannels = "\\users\\default\\orv\\tv\\channels";
const std::string kMaxWidth = "\\hardware\\devices\\tv\\max_w";
const std::string kMaxHeight = "\\hardware\\devices\\tv\\max_h";
const std::string kRecordingStatus = "\\users\\default\\orv\\recording\\status";

// A station of the list: the record a tuner driver fills, in a block of its size.
CStation* NewStation(DWORD frequency, const char* name) {
  // The size is that of the full TV record, not of the QXSTATION head it begins with.
  return new CStation(NewTvStation(frequency, name), sizeof(QXTVSTATION));
}

// Keys and descriptor are written before CreateManager, because the manager makes its devices from
// them. The rectangle handler captures the fixture, so the received rectangles live in a member
// and not in a test's local variable.
class TvDeviceTest : public DevMgrTest {
protected:
  // The TV device of a new manager; with mixers, the sound and video mixers are configured too.
  CDevTv& MakeTv(bool mixers = false) {
    if (mixers) {
      WriteDeviceKey("sound");
      WriteDeviceKey("video");
    }
    WriteDeviceKey("tv");
    Driver().SetDescriptor("tv", FakeDescriptor().WithClass(QXDEV_TV_ANALOG).WithDeviceSize(20));
    CreateManager();
    return Filed<CDevTv>("tv");
  }

  // The rectangles function 7 received.
  std::vector<QXVIDEORECT>& WatchVideoRects() {
    Driver().SetHandler("tv", QX_FN_SETVIDEORECT, [this](const FakeCall& call) -> WORD {
      // The rectangle is copied during the call; the driver gets only a pointer to it.
      rects_.push_back(*call.Arg<QXVIDEORECT*>(1));
      return QX_OK;
    });
    // The reference lets a test clear the rectangles between cases and see just those of its next
    // call.
    return rects_;
  }

private:
  std::vector<QXVIDEORECT> rects_;
};

TEST_F(TvDeviceTest, DeviceKeysMakeTheTunerClasses) {
  for (const char* key : {"tv", "radio", "vtext"}) WriteDeviceKey(key);
  CDevMgr& manager = CreateManager();
  EXPECT_EQ(ClassOf(manager.GETDEVINFO("tv")), "CDevTv");
  EXPECT_EQ(ClassOf(manager.GETDEVINFO("radio")), "CDevRadio");
  EXPECT_EQ(ClassOf(manager.GETDEVINFO("vtext")), "CDevvt");
}

TEST_F(TvDeviceTest, ScanAddsEachChannelAndInputOnceAndStoresTheList) {
  CDevTv& tv = MakeTv();
  ScanModule module;
  ASSERT_EQ(tv.Open(&module), QX_OK);
  CStationLst* list = tv.MAKESTATIONLST(kChannels.c_str());
  ASSERT_NE(list, nullptr);

  // The list gives keys in order of arrival: ONE gets 0, SVHS 1 and the nameless channel 2. The
  // fourth record has ONE's frequency, so it gets no key and no report.
  FakeScan script{sizeof(QXTVSTATION), {
      TvStationRecord(QX_STATION_NAME, 503250000, "ONE"),
      TvStationRecord(QX_STATION_SOURCE, 0, "SVHS"),
      TvStationRecord(0, 1000, ""),
      // The same channel under another name: matched by frequency.
      TvStationRecord(QX_STATION_NAME, 503250000, "ONE 2"),
  }};
  ScriptScan(Driver(), "tv", script);
  orv::TraceCapture trace;
  EXPECT_EQ(tv.SCAN(list), QX_OK);
  // Video inputs are reported with their key negated; a channel without a name gets its
  // frequency as name.
  EXPECT_EQ(module.reports, (Reports{{0, "ONE"}, {-1, "SVHS"}, {2, "100.0 MHz"}}));
  // The name made for the third record counts the frequency in tenths of a MHz: 1000 becomes
  // "100.0 MHz".
  EXPECT_EQ(StationNames(*list), (Names{"ONE", "SVHS", "100.0 MHz"}));
  EXPECT_EQ(list->GETSOURCENUMBER(), 1);
  EXPECT_TRUE(HasLine(trace.lines(), "Dev-Mgr: StartScan-Radio")) << trace.text();
  EXPECT_TRUE(HasLine(trace.lines(), "Dev-Mgr: DevTv: ScanNext: 100.0 MHz")) << trace.text();
  EXPECT_TRUE(HasLine(trace.lines(), "Dev-Mgr: EndScan-Tv")) << trace.text();
  // The list is still alive here, so it was the scan that stored it and not the list's end.
  EXPECT_EQ(StoredNames(kChannels), (Names{"ONE", "SVHS", "100.0 MHz"}));

  // Scanning again adds only what is new: the input is matched by its name, a channel on the
  // input's frequency is dropped.
  module.reports.clear();
  // SVHS is stored with frequency 0, so a channel on 0 matches it and is taken for a known one.
  script.records.push_back(TvStationRecord(QX_STATION_NAME, 0, "On the input's frequency"));
  script.records.push_back(TvStationRecord(QX_STATION_NAME, 175250000, "TWO"));
  ScriptScan(Driver(), "tv", script);
  EXPECT_EQ(tv.SCAN(list), QX_OK);
  // The four old records and the one on frequency 0 are all dropped without using up a key, so TWO
  // gets the next one, 3.
  EXPECT_EQ(module.reports, (Reports{{3, "TWO"}}));
  EXPECT_EQ(StationNames(*list), (Names{"ONE", "SVHS", "100.0 MHz", "TWO"}));
  EXPECT_EQ(list->GETSOURCENUMBER(), 1);
  EXPECT_EQ(StoredNames(kChannels), StationNames(*list));
}

TEST_F(TvDeviceTest, StopIdleEndsTheScanAtTheDriversNextIdlePoll) {
  CDevTv& tv = MakeTv();
  ScanModule module;
  ASSERT_EQ(tv.Open(&module), QX_OK);
  CStationLst* list = tv.MAKESTATIONLST(kChannels.c_str());
  // The user stops the scan as the first station shows up in the panel.
  module.on_report = [](const ScanReport&) { CDevMgr::StopIdle(1); };
  FakeScan script{sizeof(QXTVSTATION),
                  {TvStationRecord(QX_STATION_NAME, 503250000, "ONE"),
                   TvStationRecord(QX_STATION_NAME, 175250000, "TWO"),
                   TvStationRecord(QX_STATION_NAME, 210250000, "SIX")}};
  // The stop request is noticed only when the driver polls idle, so the script has to poll for the
  // scan to end after ONE.
  script.poll_idle = true;
  ScriptScan(Driver(), "tv", script);

  orv::TraceCapture trace;
  // A stopped scan still answers QX_OK, and the stations found until then are stored.
  EXPECT_EQ(tv.SCAN(list), QX_OK);
  EXPECT_TRUE(HasLine(trace.lines(), "Dev-Mgr: EventProc: IDLE-MSG: ABORT")) << trace.text();
  EXPECT_EQ(module.reports, (Reports{{0, "ONE"}}));
  EXPECT_EQ(StoredNames(kChannels), (Names{"ONE"}));
  // The request was used up by the scan.
  EXPECT_EQ(Driver().Idle("tv"), QX_OK);
}

TEST_F(TvDeviceTest, AFailingFirstStepAnswers2AndKeepsTheStoredList) {
  struct Case {
    const char* what;
    // When false, QX_FN_SCANFIRST is left out of the driver's functions. SCAN then answers QX_OK,
    // since having nothing to scan is no failure.
    bool function9;
    // The record size the script gives. It has to cover at least the QXSTATION head, so
    // sizeof(QXSTATION) - 1 is the largest size that is refused.
    WORD size;
    WORD first_answer;
    WORD expected;
  } cases[] = {
      {"no function 9: nothing to scan", false, sizeof(QXTVSTATION), QX_OK, QX_OK},
      {"size 0", true, 0, QX_OK, QX_ERROR_FAILED},
      {"size below the station head", true, sizeof(QXSTATION) - 1, QX_OK, QX_ERROR_FAILED},
      {"first record refused", true, sizeof(QXTVSTATION), QX_ERROR_ILLEGALPARAM, QX_ERROR_FAILED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The device of the previous case stores its list when it goes, so it must be gone before the
    // stored list is set up anew.
    DeleteManager();
    {
      // This list stores itself at the end of the block, which must come before the device loads
      // the same key. It is emptied first, as the previous case left its ONE there.
      CStationLst stored(kChannels.c_str());
      while (stored.GetSize() > 0) stored.DELETEITEM(stored.GETKEY(0));
      stored.ADDITEM(NewStation(503250000, "ONE"));
    }
    std::vector<WORD> functions = {QX_FN_OPEN, QX_FN_CLOSE, QX_FN_ESCAPE, QX_FN_SCANNEXT};
    if (c.function9) functions.push_back(QX_FN_SCANFIRST);
    Driver().SetFunctions("tv", functions);
    CDevTv& tv = MakeTv();
    ScanModule module;
    ASSERT_EQ(tv.Open(&module), QX_OK);
    CStationLst* list = tv.MAKESTATIONLST(kChannels.c_str());
    // TWO is not in the stored list, so it would show up in the reports and names if a failed
    // first step let anything through.
    FakeScan script{c.size, {TvStationRecord(QX_STATION_NAME, 175250000, "TWO")}};
    script.first_answer = c.first_answer;
    ScriptScan(Driver(), "tv", script);

    EXPECT_EQ(tv.SCAN(list), c.expected);
    EXPECT_TRUE(module.reports.empty());
    EXPECT_EQ(StationNames(*list), (Names{"ONE"}));
    // The scan removed the stored entries first; they are stored again.
    EXPECT_EQ(StoredNames(kChannels), (Names{"ONE"}));
  }
}

// The expected edges follow the order of the driver's record, x1, x2, y1, y2, while CRect takes
// left, top, right, bottom.
struct RectCase {
  const char* what;
  std::optional<CRect> rect;
  WORD x1, x2, y1, y2, show;
};

// Each direction is limited by itself, and half of the excess is cut from either side. With 1024 x
// 768 the excess is 256 and 192, giving 128 to 896 and 96 to 672. With 100 to 900 the width is
// 800, 32 too many, giving 116 to 884, while the height of 400 stays; the proportions are not
// kept.
TEST_F(TvDeviceTest, ThePictureIsCentredWithinTheLargestSize) {
  WriteWord(kMaxWidth, 768);
  WriteWord(kMaxHeight, 576);
  CDevTv& tv = MakeTv();
  std::vector<QXVIDEORECT>& rects = WatchVideoRects();
  FakeModule module;
  ASSERT_EQ(tv.Open(&module), QX_OK);
  EXPECT_EQ(CDevTv::GetMaxVideoWidth(), 768);
  EXPECT_EQ(CDevTv::GetMaxVideoHeight(), 576);

  const RectCase cases[] = {
      {"larger than the maximum", CRect(0, 0, 1024, 768), 128, 896, 96, 672, 1},
      {"smaller: unchanged", CRect(10, 20, 330, 260), 10, 330, 20, 260, 1},
      {"only wider", CRect(100, 0, 900, 400), 116, 884, 0, 400, 1},
      {"no rectangle: hidden", std::nullopt, 0, 0, 0, 0, 0},
  };
  for (const RectCase& c : cases) {
    SCOPED_TRACE(c.what);
    rects.clear();
    // The local copy gives SetVideoRect something to point to; without a rectangle it gets null,
    // which hides the picture.
    CRect rect = c.rect.value_or(CRect());
    EXPECT_EQ(tv.SetVideoRect(c.rect ? &rect : nullptr, HWND(5), HWND(6)), QX_OK);
    ASSERT_EQ(rects.size(), 1u);
    const QXVIDEORECT& sent = rects[0];
    EXPECT_EQ(sent.nSize, sizeof(QXVIDEORECT));
    EXPECT_EQ((std::vector<WORD>{sent.x1, sent.x2, sent.y1, sent.y2, sent.bShow}),
              (std::vector<WORD>{c.x1, c.x2, c.y1, c.y2, c.show}));
    EXPECT_EQ(sent.hParentWindow, HWND(5));
    EXPECT_EQ(sent.hPlacementOrder, HWND(6));
  }

  // Hiding the video takes the picture off with the windows of the last placement.
  CRect small(0, 0, 100, 100);
  tv.SetVideoRect(&small, HWND(7), HWND(8));
  rects.clear();
  // HideVideo takes no windows, so the device must remember 7 and 8 from the call before.
  tv.HideVideo();
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_EQ(rects[0].bShow, 0);
  EXPECT_EQ(rects[0].x2, 0);
  EXPECT_EQ(rects[0].hParentWindow, HWND(7));
  EXPECT_EQ(rects[0].hPlacementOrder, HWND(8));
}

TEST_F(TvDeviceTest, TheLargestSizeIsReadAtEveryOpenAndZeroMeansTheScreen) {
  WriteWord(kMaxWidth, 768);
  WriteWord(kMaxHeight, 576);
  CDevTv& tv = MakeTv();
  std::vector<QXVIDEORECT>& rects = WatchVideoRects();
  FakeModule module;
  ASSERT_EQ(tv.Open(&module), QX_OK);
  // The size is read when the device opens, so the changed key counts only after closing and
  // opening again.
  ASSERT_EQ(tv.Close(), QX_OK);

  // Either value 0: both are the screen's (the session's 640 x 480).
  WriteWord(kMaxHeight, 0);
  // The stored width is still 768; the height of 0 alone makes both values fall back to the
  // screen.
  ASSERT_EQ(tv.Open(&module), QX_OK);
  EXPECT_EQ(CDevTv::GetMaxVideoWidth(), 640);
  EXPECT_EQ(CDevTv::GetMaxVideoHeight(), 480);
  CRect rect(0, 0, 1024, 768);
  tv.SetVideoRect(&rect, HWND(1), HWND(0));
  ASSERT_EQ(rects.size(), 1u);
  // Centring in 640 x 480 cuts (1024 - 640) / 2 = 192 and (768 - 480) / 2 = 144 from each side.
  EXPECT_EQ((std::vector<WORD>{rects[0].x1, rects[0].x2, rects[0].y1, rects[0].y2}),
            (std::vector<WORD>{192, 832, 144, 624}));
}

TEST_F(TvDeviceTest, VideoParametersAreValidOnlyWithFlags1) {
  struct Case {
    const char* what;
    bool fill;
    // The flags are compared as a whole and not as a bit: 3 contains bit 1 and still makes the
    // value invalid.
    WORD flags, value, answer;
    int expected;
  } cases[] = {
      {"valid", true, 1, 7, QX_OK, 7},
      {"flags 3 are not 1", true, 3, 7, QX_OK, 0},
      {"nothing filled", false, 0, 0, QX_OK, 0},
      {"driver failed", true, 1, 7, QX_ERROR_FAILED, 0},
  };
  CDevTv& tv = MakeTv();
  FakeModule module;
  ASSERT_EQ(tv.Open(&module), QX_OK);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::optional<QXVIDEOPARMS> received;
    Driver().SetHandler("tv", QX_FN_QUERYVIDEOPARMS, [&](const FakeCall& call) -> WORD {
      auto* parms = call.Arg<QXVIDEOPARMS*>(1);
      // The copy is taken before the record is filled, so it shows what the device sent.
      received = *parms;
      if (c.fill) {
        parms->wFlags = c.flags;
        parms->wValue = c.value;
      }
      return c.answer;
    });
    // A failing driver gives 0 even if it filled in a valid value, so callers cannot tell a
    // failure from a value of 0.
    EXPECT_EQ(tv.GETVIDEOPARMS(), c.expected);
    ASSERT_TRUE(received);
    // The record starts zeroed, with its size.
    EXPECT_EQ(received->nSize, sizeof(QXVIDEOPARMS));
    EXPECT_EQ(received->wFlags, 0);
    EXPECT_EQ(received->wValue, 0);
  }
}

TEST_F(TvDeviceTest, MissingFunctionsAnswer1) {
  Driver().SetFunctions("tv", {QX_FN_OPEN, QX_FN_CLOSE, QX_FN_ESCAPE});
  CDevTv& tv = MakeTv();
  FakeModule module;
  ASSERT_EQ(tv.Open(&module), QX_OK);
  // This station has no record, yet TUNE answers QX_ERROR_NOTSUPPORTED: the missing function is
  // found before the station is checked. With the function present, such a station gives
  // QX_ERROR_ILLEGALPARAM.
  CStation station(nullptr);
  CRect rect(0, 0, 10, 10);
  EXPECT_EQ(tv.TUNE(&station), QX_ERROR_NOTSUPPORTED);
  EXPECT_EQ(tv.SetVideoRect(&rect, HWND(1), HWND(0)), QX_ERROR_NOTSUPPORTED);
  // Here the error code itself comes back as the value, unlike a driver's failure, which gives 0.
  EXPECT_EQ(tv.GETVIDEOPARMS(), QX_ERROR_NOTSUPPORTED);
  EXPECT_FALSE(tv.ISRECORDING());
  EXPECT_EQ(tv.Record("C:\\ORV\\REC\\000001.AVI"), QX_ERROR_NOTSUPPORTED);
}

TEST_F(TvDeviceTest, TuneHandsTheStationsRecordToTheDriver) {
  CDevTv& tv = MakeTv();
  FakeModule module;
  ASSERT_EQ(tv.Open(&module), QX_OK);
  std::unique_ptr<CStation> station(NewStation(503250000, "ONE"));
  // An answer other than QX_OK shows that TUNE passes the driver's answer on unchanged.
  Driver().SetAnswer("tv", QX_FN_TUNE, 4);
  // Drops the calls made by opening, so that the tune is the only one left to count.
  Driver().ClearCalls();
  EXPECT_EQ(tv.TUNE(station.get()), 4);
  const std::vector<FakeCall> calls = Driver().Calls("tv");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].id, QX_FN_TUNE);
  EXPECT_EQ(calls[0].Arg<QXSTATION*>(1), station->GETSTATION());
  // A station without a record is refused before the driver.
  CStation empty;
  EXPECT_EQ(tv.TUNE(&empty), QX_ERROR_ILLEGALPARAM);
  EXPECT_EQ(tv.TUNE(nullptr), QX_ERROR_ILLEGALPARAM);
}

TEST_F(TvDeviceTest, TheStationListIsMadeOnceAndStoredWhenTheDeviceGoes) {
  CDevTv& tv = MakeTv();
  EXPECT_EQ(tv.GETSTATIONLST(), nullptr);
  CStationLst* list = tv.MAKESTATIONLST(kChannels.c_str());
  ASSERT_NE(list, nullptr);
  // The first key wins: a later call with another key returns the existing list and leaves its key
  // alone.
  EXPECT_EQ(tv.MAKESTATIONLST("\\users\\default\\orv\\vtext\\channels"), list);
  EXPECT_STREQ(list->GetKey(), kChannels.c_str());
  EXPECT_EQ(tv.GETSTATIONLST(), list);

  list->ADDITEM(NewStation(503250000, "ONE"));
  // Adding an item changes only the list in memory; nothing is stored yet.
  EXPECT_TRUE(StoredNames(kChannels).empty());
  // The device goes with the manager and its list with the device, so tv and list must not be used
  // after this; the check reads the key instead.
  DeleteManager();
  EXPECT_EQ(StoredNames(kChannels), (Names{"ONE"}));
}

struct EventCase {
  const char* what;
  WORD flags;
  // The module codes, with the value (code 1) or the text (codes 2 and 3).
  std::vector<WORD> codes;
  // One text for each of codes 2 and 3, in the order of the calls; code 1 adds none.
  std::vector<std::string> texts;
};

TEST_F(TvDeviceTest, StatusEventsBecomeModuleCodes) {
  const EventCase cases[] = {
      {"value", QX_TV_VALUE, {1}, {}},
      {"text", QX_TV_TEXT, {2}, {"ONE"}},
      {"second text", QX_TV_TEXT2, {3}, {"Stereo"}},
      {"all three", QX_TV_VALUE | QX_TV_TEXT | QX_TV_TEXT2, {1, 2, 3}, {"ONE", "Stereo"}},
      {"no flags", 0, {}, {}},
  };
  CDevTv& tv = MakeTv();
  FakeModule module;
  ASSERT_EQ(tv.Open(&module), QX_OK);
  for (const EventCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> texts;
    module.calls.clear();
    module.on_callback = [&](const orv::testkit::DeviceCallback& call) -> DWORD {
      // With code 1 lParam is a number, so it must not be read as a pointer to text. The other
      // texts are copied while the call lasts.
      if (call.code != 1) texts.emplace_back(reinterpret_cast<const char*>(call.lParam));
      return 0;
    };
    // The value 0xFFFE is -2 as a signed 16-bit number.
    FakeEvent event = orv::testkit::TvEvent(c.flags, 0xFFFE, "ONE", "Stereo");
    EXPECT_EQ(Driver().Send("tv", event), QX_OK);
    EXPECT_EQ(module.Codes(), c.codes);
    EXPECT_EQ(texts, c.texts);
    // The value is sign-extended.
    if (!module.calls.empty() && module.calls[0].code == 1) {
      // The sign is extended to 32 bits only: -2 arrives as 0xFFFFFFFE, and the upper half of a
      // 64-bit lParam stays zero.
      EXPECT_EQ(module.calls[0].lParam, DWORD_PTR{0xFFFFFFFE});
    }
  }
}

TEST_F(TvDeviceTest, EventTextsOutsideTheRecordArePassedEmpty) {
  CDevTv& tv = MakeTv();
  FakeModule module;
  ASSERT_EQ(tv.Open(&module), QX_OK);
  std::vector<std::string> texts;
  module.on_callback = [&](const orv::testkit::DeviceCallback& call) -> DWORD {
    texts.emplace_back(reinterpret_cast<const char*>(call.lParam));
    return 0;
  };

  FakeEvent outside = orv::testkit::TvEvent(QX_TV_TEXT | QX_TV_TEXT2, 0, "ONE", "Stereo");
  // An offset equal to the record's size is the first one outside it, and 0xFFFF lies far beyond.
  outside.As<QXTVEVENT>()->oText = static_cast<WORD>(outside.size());
  outside.As<QXTVEVENT>()->oText2 = 0xFFFF;
  EXPECT_EQ(Driver().Send("tv", outside), QX_OK);
  // Both codes are still sent, with an empty string and not null, so a module can read the text
  // without a check.
  EXPECT_EQ(texts, (std::vector<std::string>{"", ""}));

  // The second text's NUL lies behind the end the record gives.
  texts.clear();
  FakeEvent unterminated = orv::testkit::TvEvent(QX_TV_TEXT | QX_TV_TEXT2, 0, "ONE", "Stereo");
  // One byte less cuts off just the NUL that ends "Stereo". "ONE" ends earlier and is still passed
  // whole, so each text is checked by itself.
  unterminated.head()->nExtraSize -= 1;
  EXPECT_EQ(Driver().Send("tv", unterminated), QX_OK);
  EXPECT_EQ(texts, (std::vector<std::string>{"ONE", ""}));

  // A record too short to hold its flags passes nothing on.
  texts.clear();
  FakeEvent cut = orv::testkit::TvEvent(QX_TV_TEXT, 0, "ONE");
  // The record now ends with the QXEVENT head, before the TV fields, so the flags may not be read
  // and the event is refused.
  cut.head()->nSize = sizeof(QXEVENT);
  cut.head()->nExtraSize = 0;
  EXPECT_EQ(Driver().Send("tv", cut), QX_ERROR_ILLEGALPARAM);
  EXPECT_TRUE(texts.empty());
}

TEST_F(TvDeviceTest, OtherEventsGoToTheBase) {
  CDevTv& tv = MakeTv();
  FakeModule module;
  ASSERT_EQ(tv.Open(&module), QX_OK);
  FakeEvent release(QX_MC_RELEASE, sizeof(QXEVENT));
  EXPECT_EQ(Driver().Send("tv", release), QX_OK);
  EXPECT_EQ(module.Codes(), std::vector<WORD>{QX_MC_RELEASE});
  FakeEvent state = orv::testkit::StateEvent(QX_STATE_VALUE, 1);
  EXPECT_EQ(Driver().Send("tv", state), QX_ERROR_ILLEGALPARAM);
  // The codes add up over both events, so the unchanged list shows that the refused state event
  // never reached the module.
  EXPECT_EQ(module.Codes(), std::vector<WORD>{QX_MC_RELEASE});
}

TEST_F(TvDeviceTest, OpenSelectsIntoBothMixersOnceAndCloseLeavesThem) {
  // The TV driver is given no QX_FN_RECORD, so a recording that works further down can only have
  // gone through the video mixer.
  Driver().SetFunctions("tv", {QX_FN_OPEN, QX_FN_CLOSE, QX_FN_ESCAPE, QX_FN_SETVIDEORECT});
  CDevTv& tv = MakeTv(true);
  Driver().ClearCalls();
  FakeModule first;
  FakeModule second;
  ASSERT_EQ(tv.Open(&first), QX_OK);
  ASSERT_EQ(tv.Open(&second), QX_OK);
  for (const char* mixer : {"sound", "video"}) {
    SCOPED_TRACE(mixer);
    const std::vector<FakeCall> calls = Driver().Calls(mixer);
    // Two opens lead to a single call for each mixer: the second open does not select the device
    // again.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].id, QX_FN_SELECTDEVICE);
    EXPECT_EQ(calls[0].Arg<QXDEVICE*>(1), tv.GetDeviceRecord());
  }

  // Recording goes through the video mixer, whose driver can record though the TV's cannot.
  WriteWord(kRecordingStatus, 1);
  Driver().ClearCalls();
  EXPECT_TRUE(tv.ISRECORDING());
  EXPECT_EQ(tv.Record("C:\\ORV\\REC\\000001.AVI"), QX_OK);
  EXPECT_EQ(ReadWord(kRecordingStatus), WORD{0});
  // The calls were cleared before ISRECORDING, so this also shows that asking for the recording
  // status does not reach the mixer's driver.
  ASSERT_EQ(Driver().CallIds("video"), std::vector<WORD>{QX_FN_RECORD});
  EXPECT_STREQ(Driver().Calls("video")[0].Arg<const char*>(1), "C:\\ORV\\REC\\000001.AVI");

  // Muting sets the volume 0.
  std::optional<DWORD> volume;
  Driver().SetEscapeHandler("tv", QX_ESC_SETVOLUME, [&](const FakeCall& call) -> WORD {
    // The optional keeps a volume set to 0 apart from one that was never set.
    if (call.Arg<const DWORD*>(2) != nullptr) volume = *call.Arg<const DWORD*>(2);
    return QX_OK;
  });
  tv.Mute();
  EXPECT_EQ(volume, DWORD{0});

  Driver().ClearCalls();
  // Opens are not counted: one Close after two opens leaves both mixers and closes the driver.
  EXPECT_EQ(tv.Close(), QX_OK);
  EXPECT_EQ(Driver().CallIds("sound"), std::vector<WORD>{QX_FN_UNSELECTDEVICE});
  EXPECT_EQ(Driver().CallIds("video"), std::vector<WORD>{QX_FN_UNSELECTDEVICE});
  EXPECT_EQ(Driver().CallIds("tv"), std::vector<WORD>{QX_FN_CLOSE});

  // An open device the manager deletes leaves the mixers as well.
  ASSERT_EQ(tv.Open(&first), QX_OK);
  Driver().ClearCalls();
  DeleteManager();
  const std::vector<WORD> sound = Driver().CallIds("sound");
  // Guards front(), which needs a call to look at. Only the first call is compared, as more may
  // follow while the manager takes down the mixer itself.
  ASSERT_FALSE(sound.empty());
  EXPECT_EQ(sound.front(), QX_FN_UNSELECTDEVICE);
}

}  // namespace
