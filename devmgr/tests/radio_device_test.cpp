// CDevRadio through the fake driver: the scan (stations once per frequency, progress reports
// passed on but never kept, no video inputs), tuning with the sound muted, the radio events and
// the sound mixer.
#include "devmgr/device/radio_device.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "devmgr/dev_obj/record_memory.h"
#include "devmgr/tests/tuner_fixture.h"
#include "platform/kernel/trace.h"

namespace {

using orv::testkit::Bytes;
using orv::testkit::DevMgrTest;
using orv::testkit::FakeCall;
using orv::testkit::FakeDescriptor;
using orv::testkit::FakeEvent;
using orv::testkit::FakeModule;
using orv::testkit::FakeScan;
using orv::testkit::HasLine;
using orv::testkit::RadioStationRecord;
using orv::testkit::ScanModule;
using orv::testkit::ScanReport;
using orv::testkit::ScriptScan;
using orv::testkit::StationNames;
using orv::testkit::StoredNames;
using Names = std::vector<std::string>;
using Reports = std::vector<ScanReport>;

const std::string kChannels = "\\users\\default\\orv\\radio\\channels";
const std::string kRecordingStatus = "\\users\\default\\orv\\recording\\status";

class RadioDeviceTest : public DevMgrTest {
protected:
  // The device keys and the radio's descriptor go in before CreateManager, so that they are there
  // when the devices are built. With soundMixer a sound device is filed beside the radio, which
  // changes where selecting and recording go.
  CDevRadio& MakeRadio(bool soundMixer = false) {
    if (soundMixer) WriteDeviceKey("sound");
    WriteDeviceKey("radio");
    Driver().SetDescriptor("radio",
                           FakeDescriptor().WithClass(QXDEV_RADIO_ANALOG).WithDeviceSize(20));
    CreateManager();
    return Filed<CDevRadio>("radio");
  }
};

// Six records go in and three stations come out. Flags 0 marks a progress report, which the module
// sees with key -1 and the list does not take. The others are added unless their frequency is
// there already, so the second 8810 leaves neither a station nor a report.
TEST_F(RadioDeviceTest, ScanKeepsStationsOncePassesProgressOnAndCountsNoInputs) {
  CDevRadio& radio = MakeRadio();
  ScanModule module;
  ASSERT_EQ(radio.Open(&module), QX_OK);
  CStationLst list(kChannels.c_str());
  // A count of 2 is set beforehand so that the 0 checked after the scan shows a reset and not just
  // an untouched start value.
  list.SETSOURCENUMBER(2);

  ScriptScan(Driver(), "radio",
             {sizeof(QXRADIOSTATION),
              {
                  // A progress report first: the frequency the scan has reached.
                  RadioStationRecord(0, 8750, "87.50"),
                  RadioStationRecord(QX_STATION_NAME, 8810, "FMX 2"),
                  // A station named only by a frequency text; the driver marks it with 2.
                  RadioStationRecord(QX_STATION_SOURCE, 1000, ""),
                  RadioStationRecord(0, 9000, "90.00"),
                  RadioStationRecord(QX_STATION_NAME, 8810, "FMX 2 again"),
                  RadioStationRecord(QX_STATION_NAME, 9920, ""),
              }});
  orv::TraceCapture trace;
  EXPECT_EQ(radio.SCAN(&list), QX_OK);
  // The number in a report is the new station's key, or -1 for progress. The empty name at 1000 is
  // filled in from the frequency, with the last digit as the decimal: 1000 gives 100.0 MHz. The
  // empty name at 9920 carries QX_STATION_NAME instead and reads as Empty.
  EXPECT_EQ(module.reports,
            (Reports{{-1, "87.50"}, {0, "FMX 2"}, {1, "100.0 MHz"}, {-1, "90.00"}, {2, "Empty"}}));
  EXPECT_EQ(StationNames(list), (Names{"FMX 2", "100.0 MHz", "Empty"}));
  // The marking is taken off: no radio station is a video input.
  EXPECT_FALSE(list.GetStationAt(1)->ISSOURCE());
  EXPECT_EQ(list.GetStationAt(1)->GETSTATION()->wFlags, 0);
  EXPECT_EQ(list.GETSOURCENUMBER(), 0);
  // The scan ends when a further step answers QX_ERROR_FAILED. That answer is traced but counts as
  // the ordinary end once the first step has succeeded, so SCAN still answers QX_OK.
  for (const char* line :
       {"Dev-Mgr: StartScan-Radio", "Dev-Mgr: DevRadio: ScanFirst : ",
        "Dev-Mgr: DevRadio: ScanNext: 100.0 MHz", "Dev-Mgr: DevRadio: ScanNext : 90.00",
        " EndScan-Radio Scan QX_ERROR_FAILED", "Dev-Mgr: EndScan-Radio 0"}) {
    EXPECT_TRUE(HasLine(trace.lines(), line)) << line << "\n" << trace.text();
  }
  // The list is still alive and the test has not flushed it, so these names can only have been
  // stored by SCAN itself.
  EXPECT_EQ(StoredNames(kChannels), (Names{"FMX 2", "100.0 MHz", "Empty"}));

  // A second scan of the same band adds nothing.
  module.reports.clear();
  // The source record at 1000 is matched by frequency alone: the stored station has lost its flag
  // and has a name by now, yet it counts as the same one.
  ScriptScan(Driver(), "radio",
             {sizeof(QXRADIOSTATION),
              {RadioStationRecord(QX_STATION_NAME, 8810, "FMX 2"),
               RadioStationRecord(QX_STATION_SOURCE, 1000, "")}});
  EXPECT_EQ(radio.SCAN(&list), QX_OK);
  EXPECT_TRUE(module.reports.empty());
  EXPECT_EQ(list.GetSize(), 3);
}

TEST_F(RadioDeviceTest, AnAbortedScanIsStoredAndAnswers0) {
  CDevRadio& radio = MakeRadio();
  ScanModule module;
  ASSERT_EQ(radio.Open(&module), QX_OK);
  CStationLst list(kChannels.c_str());
  // The progress report has key -1 and lets the scan run on. The first station kept has key 0 and
  // stops the idle processing, so the abort falls between FMX 2, which is already in the list, and
  // FMX 1, which is not reached.
  module.on_report = [](const ScanReport& report) {
    if (report.key >= 0) CDevMgr::StopIdle(1);
  };
  FakeScan script{sizeof(QXRADIOSTATION),
                  {RadioStationRecord(0, 8750, "87.50"),
                   RadioStationRecord(QX_STATION_NAME, 8810, "FMX 2"),
                   RadioStationRecord(QX_STATION_NAME, 9920, "FMX 1")}};
  script.poll_idle = true;
  ScriptScan(Driver(), "radio", script);
  EXPECT_EQ(radio.SCAN(&list), QX_OK);
  EXPECT_EQ(StationNames(list), (Names{"FMX 2"}));
  EXPECT_EQ(StoredNames(kChannels), (Names{"FMX 2"}));
}

TEST_F(RadioDeviceTest, AFailingFirstStepAnswersTheDriversResult) {
  // The size is the driver's answer for how large a station record is, and first_answer its answer
  // to the first step. Two rows use a result code as the size: expecting QX_ERROR_FAILED there
  // shows that such a value is neither used as a size nor passed on as the result.
  struct Case {
    const char* what;
    WORD size;
    WORD first_answer;
    WORD expected;
  } cases[] = {
      // A size that does not hold a station is refused: no driver answer to pass on.
      {"size 0", 0, QX_OK, QX_ERROR_FAILED},
      {"size 3", QX_ERROR_ILLEGALPARAM, QX_OK, QX_ERROR_FAILED},
      {"size 9", QX_IDLE_ABORT, QX_OK, QX_ERROR_FAILED},
      {"first record refused", sizeof(QXRADIOSTATION), QX_ERROR_ILLEGALPARAM,
       QX_ERROR_ILLEGALPARAM},
      {"aborted at once", sizeof(QXRADIOSTATION), QX_IDLE_ABORT, QX_IDLE_ABORT},
  };
  CDevRadio& radio = MakeRadio();
  ScanModule module;
  ASSERT_EQ(radio.Open(&module), QX_OK);
  CStationLst list(kChannels.c_str());
  ScriptScan(Driver(), "radio",
             {sizeof(QXRADIOSTATION), {RadioStationRecord(QX_STATION_NAME, 8810, "FMX 2")}});
  ASSERT_EQ(radio.SCAN(&list), QX_OK);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    module.reports.clear();
    FakeScan script{c.size, {RadioStationRecord(QX_STATION_NAME, 9920, "FMX 1")}};
    script.first_answer = c.first_answer;
    ScriptScan(Driver(), "radio", script);
    EXPECT_EQ(radio.SCAN(&list), c.expected);
    EXPECT_TRUE(module.reports.empty());
    EXPECT_EQ(StoredNames(kChannels), (Names{"FMX 2"}));
  }
}

TEST_F(RadioDeviceTest, StationNamesAreReadWithinTheScanRecord) {
  CDevRadio& radio = MakeRadio();
  ScanModule module;
  ASSERT_EQ(radio.Open(&module), QX_OK);
  CStationLst list(kChannels.c_str());
  // A name that fills its field to the record's end without a NUL, and one whose offset
  // points behind the record.
  Bytes full = RadioStationRecord(QX_STATION_NAME, 8810, "");
  // The field starts 14 bytes into a 46 byte record, so the fill writes 32 letters up to the last
  // byte. The reader has to stop at the record's end, giving exactly 32 letters.
  std::fill(full.begin() + offsetof(QXRADIOSTATION, sStationName), full.end(), BYTE{'N'});
  Bytes outside = RadioStationRecord(QX_STATION_NAME, 9920, "FMX 1");
  reinterpret_cast<QXSTATION*>(outside.data())->oStationName = sizeof(QXRADIOSTATION);
  ScriptScan(Driver(), "radio", {sizeof(QXRADIOSTATION), {full, outside}});
  EXPECT_EQ(radio.SCAN(&list), QX_OK);
  EXPECT_EQ(StationNames(list), (Names{std::string(32, 'N'), "Invalid"}));
}

TEST_F(RadioDeviceTest, TuneMutesAroundTheDriverAndRestoresTheVolume) {
  CDevRadio& radio = MakeRadio();
  FakeModule module;
  ASSERT_EQ(radio.Open(&module), QX_OK);
  CStation station(AllocRecordAs<QXSTATION>(sizeof(QXRADIOSTATION)), sizeof(QXRADIOSTATION));

  // The volume as the driver keeps it, and what it was while the tuner moved.
  DWORD volume = 0x80008000;
  std::vector<DWORD> set;
  std::optional<DWORD> during;
  // The old volume is written out before the new one is taken, so a call that passes both pointers
  // still reads what was set before it.
  Driver().SetEscapeHandler("radio", QX_ESC_SETVOLUME, [&](const FakeCall& call) -> WORD {
    if (auto* out = call.Arg<DWORD*>(3)) *out = volume;
    if (auto* in = call.Arg<const DWORD*>(2)) {
      volume = *in;
      set.push_back(*in);
    }
    return QX_OK;
  });
  // 4 is an arbitrary answer. TUNE must hand it on unchanged although it makes another driver
  // call, restoring the volume, after the tuner's.
  Driver().SetHandler("radio", QX_FN_TUNE, [&](const FakeCall& call) -> WORD {
    EXPECT_EQ(call.Arg<QXSTATION*>(1), station.GETSTATION());
    during = volume;
    return 4;
  });
  EXPECT_EQ(radio.TUNE(&station), 4);
  EXPECT_EQ(during, DWORD{0});
  EXPECT_EQ(set, (std::vector<DWORD>{0, 0x80008000}));

  // A volume that cannot be read is neither muted nor "restored".
  set.clear();
  // If the volume were set to 0 without knowing the old value, there would be nothing to restore.
  // The tune itself goes ahead and gives the driver's answer.
  Driver().SetEscapeAcknowledged("radio", QX_ESC_SETVOLUME, false);
  EXPECT_EQ(radio.TUNE(&station), 4);
  EXPECT_TRUE(set.empty());
}

TEST_F(RadioDeviceTest, MissingFunctionsAnswer1) {
  Driver().SetFunctions("radio", {QX_FN_OPEN, QX_FN_CLOSE, QX_FN_ESCAPE});
  CDevRadio& radio = MakeRadio();
  ScanModule module;
  ASSERT_EQ(radio.Open(&module), QX_OK);
  CStation station(AllocRecordAs<QXSTATION>(sizeof(QXRADIOSTATION)), sizeof(QXRADIOSTATION));
  // The escape function is present, so a mute would show up among the calls. Clearing them after
  // Open leaves only what TUNE does.
  Driver().ClearCalls();
  EXPECT_EQ(radio.TUNE(&station), QX_ERROR_NOTSUPPORTED);
  // Nothing is muted for a tune that cannot happen.
  EXPECT_TRUE(Driver().Calls("radio").empty());
  // Without function 9 nothing is scanned; the list is stored as it is.
  CStationLst list(kChannels.c_str());
  EXPECT_EQ(radio.SCAN(&list), QX_OK);
  EXPECT_TRUE(module.reports.empty());
  EXPECT_EQ(radio.Record("C:\\ORV\\REC\\000001.WAV"), QX_ERROR_NOTSUPPORTED);
}

TEST_F(RadioDeviceTest, RadioEventsBecomeModuleCodes) {
  struct Case {
    const char* what;
    WORD flags;
    std::vector<WORD> codes;
    std::vector<std::string> texts;
  } cases[] = {
      {"programme name", QX_RADIO_PROGRAMNAME, {QX_EVN_RADIO_PROGINFO}, {"FMX 2"}},
      {"radio text", QX_RADIO_TEXT, {QX_EVN_RADIO_RDSTEXT}, {"Traffic"}},
      {"both",
       QX_RADIO_PROGRAMNAME | QX_RADIO_TEXT,
       {QX_EVN_RADIO_PROGINFO, QX_EVN_RADIO_RDSTEXT},
       {"FMX 2", "Traffic"}},
      {"neither", 0, {}, {}},
  };
  CDevRadio& radio = MakeRadio();
  FakeModule module;
  ASSERT_EQ(radio.Open(&module), QX_OK);
  // Each flag gives a callback of its own, the programme name before the text. An event with
  // neither flag is still a valid radio event and answers QX_OK.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    module.calls.clear();
    std::vector<std::string> texts;
    // lParam is a pointer to the text, which is copied within the callback. The handler refers to
    // the texts of this pass, so it has to be replaced before the next event is sent; the loop and
    // the block after it both do that.
    module.on_callback = [&](const orv::testkit::DeviceCallback& call) -> DWORD {
      texts.emplace_back(reinterpret_cast<const char*>(call.lParam));
      return 0;
    };
    FakeEvent event = orv::testkit::RadioEvent(c.flags, "FMX 2", "Traffic");
    EXPECT_EQ(Driver().Send("radio", event), QX_OK);
    EXPECT_EQ(module.Codes(), c.codes);
    EXPECT_EQ(texts, c.texts);
  }

  // A text offset outside the record gives an empty text; other codes go to the base.
  std::vector<std::string> texts;
  module.on_callback = [&](const orv::testkit::DeviceCallback& call) -> DWORD {
    if (call.code == QX_EVN_RADIO_PROGINFO) {
      texts.emplace_back(reinterpret_cast<const char*>(call.lParam));
    }
    return 0;
  };
  FakeEvent bad = orv::testkit::RadioEvent(QX_RADIO_PROGRAMNAME, "FMX 2", "Traffic");
  bad.As<QXRADIOEVENT>()->oProgramName = 0x7FFF;
  EXPECT_EQ(Driver().Send("radio", bad), QX_OK);
  EXPECT_EQ(texts, std::vector<std::string>{""});
  FakeEvent tv = orv::testkit::TvEvent(QX_TV_VALUE, 1);
  EXPECT_EQ(Driver().Send("radio", tv), QX_ERROR_ILLEGALPARAM);
}

TEST_F(RadioDeviceTest, TheSoundMixerTakesTheRadioAndRecordsIt) {
  CDevRadio& radio = MakeRadio(true);
  Driver().ClearCalls();
  FakeModule module;
  FakeModule other;
  ASSERT_EQ(radio.Open(&module), QX_OK);
  ASSERT_EQ(radio.Open(&other), QX_OK);
  ASSERT_EQ(Driver().CallIds("sound"), std::vector<WORD>{QX_FN_SELECTDEVICE});
  EXPECT_EQ(Driver().Calls("sound")[0].Arg<QXDEVICE*>(1), radio.GetDeviceRecord());

  // With a mixer, Record goes to the sound device and not to the radio. It puts the status word
  // back to 0, so the 1 written here is what makes the change visible.
  WriteWord(kRecordingStatus, 1);
  Driver().ClearCalls();
  EXPECT_TRUE(radio.ISRECORDING());
  EXPECT_EQ(radio.Record("C:\\ORV\\REC\\000002.WAV"), QX_OK);
  EXPECT_EQ(ReadWord(kRecordingStatus), WORD{0});
  EXPECT_EQ(Driver().CallIds("sound"), std::vector<WORD>{QX_FN_RECORD});
  EXPECT_TRUE(Driver().Calls("radio").empty());

  // Muting the radio does nothing.
  Driver().ClearCalls();
  radio.Mute();
  radio.HideVideo();
  EXPECT_TRUE(Driver().AllCalls().empty());

  orv::TraceCapture trace;
  // One Close undoes both opens: the mixer lets go of the radio and the radio's driver is closed
  // at once.
  EXPECT_EQ(radio.Close(), QX_OK);
  EXPECT_TRUE(HasLine(trace.lines(), "Close Radio 1")) << trace.text();
  EXPECT_EQ(Driver().CallIds("sound"), std::vector<WORD>{QX_FN_UNSELECTDEVICE});
  EXPECT_EQ(Driver().CallIds("radio"), std::vector<WORD>{QX_FN_CLOSE});

  // Closing again: the base's answer, the mixer untouched.
  Driver().ClearCalls();
  EXPECT_EQ(radio.Close(), QX_ERROR_FAILED);
  EXPECT_TRUE(Driver().Calls("sound").empty());
}

}  // namespace
