// QXRADIO through CDevRadio and its own entries over the simulated card: the enable cases, the
// descriptor and escapes, the search over the world, the tuner's steps and the traces.
#include <functional>

#include "drivers/radio/qxradio/tests/radio_fixture.h"
#include "platform/kernel/module.h"

namespace qxradio_test {
namespace {

using orv::testkit::HasLine;

// Answers the controller's probe, then stays busy: the version command goes unanswered.
class ProbeOnlyChip : public orv::ports::Chip {
public:
  // The first three reads of offset 2 give 0 and the later ones 1. Reads of other offsets give 0
  // and are not counted, because the && stops before the increment.
  BYTE In(WORD offset) override { return offset == 2 && ++statusReads_ > 3 ? 1 : 0; }
  void Out(WORD, BYTE) override {}

private:
  int statusReads_ = 0;
};

// Adds access to the driver's exported entries by ordinal, for calls that bypass the device
// manager.
class QxRadioTest : public RadioTest {
protected:
  // The caller names the procedure type and must match it to the ordinal, as the cast checks
  // nothing. library_ has to be loaded first.
  template <class Proc>
  Proc Entry(WORD ordinal) {
    return reinterpret_cast<Proc>(GetProcAddress(library_, MAKEINTRESOURCE(ordinal)));
  }
  HINSTANCE library_{};
  QXENABLEPROC Enable() { return Entry<QXENABLEPROC>(QX_ORDINAL_ENABLE); }

  // The name of a search result.
  static std::string Name(const QXRADIOSTATION& station) { return station.sStationName; }
};

// Each case starts a card and lets the manager enable the driver, then calls the driver's entries
// directly to compare their answers with the manager's result.
TEST_F(QxRadioTest, EnableAsATable) {
  struct Case {
    const char* what;
    std::function<void(CardSetup&)> setup;
    std::function<void()> before;  // after the card is installed, before the driver enables
    WORD enabled;                  // what the driver answered the device manager's enable
  };
  // Only the first case enables. The others change one thing each, the hardware id or the
  // controller port, and the last puts a chip at 0x354 in place of the card's own controller.
  const std::vector<Case> cases = {
      {"the sound card", [](CardSetup&) {}, {}, QX_OK},
      {"an unknown id", [](CardSetup& setup) { setup.id = 0x8006; }, {}, QX_ERROR_FAILED},
      {"the DSP card without its software", [](CardSetup& setup) { setup.id = 0x9010; }, {}, QX_ERROR_FAILED},
      {"no controller port", [](CardSetup& setup) { setup.port.clear(); }, {}, QX_ERROR_FAILED},
      {"a controller that does not tell its version",
       [](CardSetup& setup) { setup.port.clear(); },
       [] { orv::ports::Attach(0x354, 3, std::make_shared<ProbeOnlyChip>()); }, QX_ERROR_FAILED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh setup for each case keeps one case's id or port from leaking into the next.
    CardSetup setup;
    c.setup(setup);
    setup.beforeManager = c.before;
    Start(setup);
    // The manager's device keeps the library of a driver that enabled; a failed one was freed
    // and loads afresh, disabled.
    library_ = LoadLibrary("QXRADIO.DRV");
    // LoadLibrary reports an error as a value below 32, so this must hold before an entry is
    // looked up.
    ASSERT_GE(library_.value(), 32);
    // The size asked with a null descriptor, whatever the name.
    EXPECT_EQ(Enable()("radio", 0, nullptr), QxDescriptorSize(6));
    EXPECT_EQ(Enable()("tv", 0, nullptr), QxDescriptorSize(6));
    EXPECT_EQ(Enable()(nullptr, 0, nullptr), QxDescriptorSize(6));
    // A second enable answers as the first did and fills its descriptor all the same.
    std::vector<unsigned char> storage(QxDescriptorSize(6), 0xCC);
    // The storage is filled with 0xCC, so a field the driver leaves alone cannot pass the checks
    // below as a lucky zero.
    auto* desc = reinterpret_cast<QXDESC*>(storage.data());
    EXPECT_EQ(Enable()("radio", 0, desc), c.enabled);
    EXPECT_EQ(desc->wDevClass, QXDEV_RADIO_ANALOG);
    EXPECT_EQ(desc->nFunctions, 6);
    // The id is the card's own even when the driver rejects it, as with 0x8006.
    EXPECT_EQ(desc->dwHardwareID, setup.id);
    // A driver that failed stays disabled: open answers 2.
    QXDEVICE device{};
    auto open = Entry<QXOPENPROC>(103);
    EXPECT_EQ(open(desc, &device, [](WORD, QXEVENT*) -> DWORD { return 0; }), c.enabled == QX_OK ? QX_OK : QX_ERROR_FAILED);
    // Close is called only after an open that succeeded.
    if (c.enabled == QX_OK) {
      EXPECT_EQ(Entry<QXDEVPROC>(104)(&device), QX_OK);
    }
    // This gives back the reference taken by LoadLibrary above. The manager, the ports and the
    // auxiliary devices go too, so that the next case meets only its own card.
    FreeLibrary(library_);
    DeleteManager();
    orv::ports::DetachAll();
    orv::mm::ClearAuxDevices();
  }
}

TEST_F(QxRadioTest, TheDescriptorRecordsAndEscapes) {
  Start();
  Open();
  QXDESC* desc = Desc();
  EXPECT_EQ(desc->dwHardwareID, 0x8005u);
  EXPECT_EQ(desc->wVersion, 0x0101);
  EXPECT_STREQ(desc->szDevName, "radio");
  EXPECT_EQ(desc->nDevSize, sizeof(QXDEVICE));
  const WORD ids[] = {0, 1, 2, 8, 9, 10};
  ASSERT_EQ(desc->nFunctions, 6);
  // The ids have gaps, so the list is compared entry by entry and not just by its length of six.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(desc->lpFunctionIds[i], ids[i]);
  EXPECT_EQ(Device()->bOpened, 1);
  EXPECT_EQ(Device()->nExtraSize, sizeof(QXDEVICE) - QX_DEVICE_FIXEDSIZE);

  struct Case {
    WORD code;
    WORD in;
    WORD answer;
  };
  // The command query answers 0 for 1 and 22 but 1 for 10 and 100. The user and stop escapes
  // answer 1 whatever the input word, here 0.
  for (const Case& c : std::vector<Case>{{QX_ESC_QUERYCOMMAND, 1, 0}, {QX_ESC_QUERYCOMMAND, 22, 0},
                                         {QX_ESC_QUERYCOMMAND, 10, 1}, {QX_ESC_QUERYCOMMAND, 100, 1},
                                         {QX_ESC_USER, 0, 1}, {QX_ESC_STOP, 0, 1}}) {
    WORD in = c.in;
    EXPECT_EQ(QxEscape(desc, Device(), c.code, &in, nullptr), c.answer) << c.code << " " << c.in;
  }
  // The third field, the flags, is 0. The update therefore takes the path that traces the missing
  // name flag, yet still answers QX_OK and leaves the record as it was.
  QXRADIOSTATION station{{sizeof(QXSTATION), 32, 0, 14, 9810, 0}, "Nord"};
  const QXRADIOSTATION before = station;
  EXPECT_EQ(QxEscape(desc, Device(), QX_ESC_UPDATESTATION, &station, nullptr), QX_OK);
  EXPECT_EQ(std::memcmp(&station, &before, sizeof station), 0);
  EXPECT_TRUE(Traced("Analog Radio: DevEscape(): ERROR: QX_STATION_NAME flag not set--->invalid offset to extra buffer"));
  WORD in = 1;
  // Command 1 was answered above, so the null device alone causes this error, and the null input
  // alone causes the next.
  EXPECT_EQ(QxEscape(desc, nullptr, QX_ESC_QUERYCOMMAND, &in, nullptr), QX_ERROR_ILLEGALPARAM);
  EXPECT_EQ(QxEscape(desc, Device(), QX_ESC_QUERYCOMMAND, nullptr, nullptr), QX_ERROR_ILLEGALPARAM);
  // Without a notify procedure the user escape fails.
  QXNOTIFYPROC notify = Device()->lpNtyProc;
  Device()->lpNtyProc = nullptr;
  EXPECT_EQ(QxEscape(desc, Device(), QX_ESC_USER, &in, nullptr), QX_ERROR_FAILED);
  // The procedure is put back because the device stays open and is still used by the teardown.
  Device()->lpNtyProc = notify;
}

TEST_F(QxRadioTest, ASearchOverTheWorldFindsEveryStationByItsFrequency) {
  Start();
  Open();
  CStationLst list("\\users\\default\\orv\\radio\\channels");
  ASSERT_EQ(radio_->SCAN(&list), QX_OK);
  // A name takes longer to arrive than a step waits: every station is named by its frequency.
  const std::vector<std::pair<DWORD, std::string>> expected = {
      {8830, " 88.30 MHz"}, {9810, " 98.10 MHz"}, {10005, "100.05 MHz"}, {10440, "104.40 MHz"}};
  // The count is asserted, not just expected, because the loop below indexes the list up to the
  // expected size.
  ASSERT_EQ(list.GetSize(), static_cast<int>(expected.size()));
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(list.GetStationAt(static_cast<int>(i))->GETFREQUENCY(), expected[i].first);
    EXPECT_EQ(std::string(list.GetStationAt(static_cast<int>(i))->GETNAME()), expected[i].second);
  }
}

TEST_F(QxRadioTest, ScanStepsReportProgressStationsAndTheBandsEnd) {
  Start();
  Open();
  QXRADIOSTATION station{};
  EXPECT_EQ(QxScanNext(Desc(), Device(), &station), QX_ERROR_FAILED);  // no scan first since the open
  // A null record only asks for the size and puts the search back to its start. It does not count
  // as a first step, so the next call with a record is still needed before a scan next.
  EXPECT_EQ(QxScanFirst(Desc(), Device(), nullptr), sizeof(QXRADIOSTATION));
  ASSERT_EQ(QxScanFirst(Desc(), Device(), &station), QX_OK);
  // No station is on 87.50 MHz, so the flags stay 0 and the name field carries the frequency
  // reached.
  EXPECT_EQ(station.station.wFlags, 0);
  EXPECT_EQ(Name(station), " 87.50 MHz");
  EXPECT_EQ(station.station.oStationName, 14);
  EXPECT_EQ(station.station.nExtraSize, 32);

  std::vector<std::pair<WORD, std::string>> found;
  std::string last;
  int steps = 0;
  const DWORD started = GetTickCount();
  // The loop ends at the first answer other than QX_OK. The trace checked after it shows that the
  // band's end was the cause, not an abort or a bad device.
  while (QxScanNext(Desc(), Device(), &station) == QX_OK) {
    ++steps;
    // The name is kept because it holds the frequency on every successful step here, while
    // dFrequency is not written on a step without a station.
    last = Name(station);
    if (station.station.wFlags != 0) found.emplace_back(station.station.wFlags, Name(station));
  }
  // 50 kHz steps from 87.55 MHz to 107.95 MHz; 108.00 MHz is never reported.
  EXPECT_EQ(steps, 409);
  // From 8755 to 10795 in steps of 5 is 2040 / 5 = 408 intervals, hence 409 reports.
  EXPECT_EQ(last, "107.95 MHz");
  // Each step waits for the tuner to settle, so 409 steps at 40 ms or more take at least 16360 ms.
  EXPECT_GE(GetTickCount() - started, 409u * 40u);
  // Flag 2 marks a station whose RDS name was still empty when the step read the status, so its
  // frequency text stands in.
  const std::vector<std::pair<WORD, std::string>> stations = {
      {2, " 88.30 MHz"}, {2, " 98.10 MHz"}, {2, "100.05 MHz"}, {2, "104.40 MHz"}};
  EXPECT_EQ(found, stations);
  EXPECT_TRUE(Traced("Analog Radio: DevScanNext(): MESSAGE: End of FM band"));

  // A decoder that holds a name ready names the station at once.
  Tuner()->WithDecoder([](orv::outside::SerialRdsDecoder& decoder) { decoder.HoldName("HELD"); });
  // The search stands at the band's end after the loop, so it is put back to the start before the
  // first step.
  ASSERT_EQ(QxScanFirst(Desc(), Device(), nullptr), sizeof(QXRADIOSTATION));
  ASSERT_EQ(QxScanFirst(Desc(), Device(), &station), QX_OK);
  while (station.station.wFlags == 0) ASSERT_EQ(QxScanNext(Desc(), Device(), &station), QX_OK);
  EXPECT_EQ(station.station.wFlags, QX_STATION_NAME);
  // An RDS name is eight characters wide, so the four letters arrive with four trailing spaces.
  EXPECT_EQ(Name(station), "HELD    ");
  EXPECT_EQ(station.station.dFrequency, 8830u);
}

TEST_F(QxRadioTest, AnIdleAnswerOfNineOrATuneAnswerOfSixEndsTheStep) {
  Start();
  Open();
  QXRADIOSTATION station{};
  ASSERT_EQ(QxScanFirst(Desc(), Device(), nullptr), sizeof(QXRADIOSTATION));
  ASSERT_EQ(QxScanFirst(Desc(), Device(), &station), QX_OK);
  // The steps so far are 87.50 and 87.55 MHz, which makes 87.60 MHz the one that is aborted next.
  ASSERT_EQ(QxScanNext(Desc(), Device(), &station), QX_OK);
  // The next idle event is answered with an abort. The step has already set its frequency by then,
  // so the cancel has a tuner position to restore.
  CDevMgr::StopIdle(1);
  EXPECT_EQ(QxScanNext(Desc(), Device(), &station), QX_ERROR_FAILED);
  EXPECT_TRUE(Traced("Analog Radio: DevScanNext(): MESSAGE DevScanNext aborted by user"));
  // The cancel tunes the step's start again.
  EXPECT_TRUE(Traced("BOLT: CancelScan: 8760"));
  EXPECT_EQ(Tuner()->frequency(), 8760);

  // The answer 6 is one of the two that count as a bad device, and it ends the step before the
  // wait and the idle event.
  Tuner()->ScriptTuneAnswer(6);
  EXPECT_EQ(QxScanNext(Desc(), Device(), &station), QX_ERROR_FAILED);
  EXPECT_TRUE(Traced("Analog Radio: DevScanNext(): ERROR: Bad driver or bad device ID"));
  // The scripted answer holds until it is withdrawn, so a first step fails on it as well.
  EXPECT_EQ(QxScanFirst(Desc(), Device(), &station), QX_ERROR_FAILED);
  Tuner()->ScriptTuneAnswer(std::nullopt);
  EXPECT_EQ(QxScanFirst(Desc(), Device(), &station), QX_OK);
}

TEST_F(QxRadioTest, TheControllersVersionAndTheCountryCodeSetTheSteps) {
  struct Case {
    int version;
    std::optional<BYTE> country;
    WORD tuned;      // the station tuned
    DWORD sent;      // the tune value the tuner gets
    std::string next;  // the first scan step after 87.50 MHz
  };
  // Version 6 gets the frequency whole, while version 5 gets a tenth of it with the last digit
  // dropped: 10105 / 10 = 1010. The step is 50 kHz for version 6 and 100 kHz for version 5, but
  // country code 1 makes it 200 kHz for both. Code 2 acts on version 6 as no code does.
  for (const Case& c : std::vector<Case>{{6, std::nullopt, 10105, 10105, " 87.55 MHz"},
                                         {5, std::nullopt, 10100, 1010, " 87.60 MHz"},
                                         {5, std::nullopt, 10105, 1010, " 87.60 MHz"},
                                         {6, BYTE{1}, 10105, 10105, " 87.70 MHz"},
                                         {5, BYTE{1}, 10100, 1010, " 87.70 MHz"},
                                         {6, BYTE{2}, 10105, 10105, " 87.55 MHz"}}) {
    // The 0 only labels a case without a country code in the failure message.
    SCOPED_TRACE(std::to_string(c.version) + " " + std::to_string(c.country.value_or(0)));
    CardSetup setup;
    setup.version = c.version;
    setup.countryCode = c.country;
    Start(setup);
    Open();
    ASSERT_EQ(Tune(c.tuned), QX_OK);
    // The last value sent is read before the scan, which would add tune values of its own.
    EXPECT_EQ(Tuner()->tuneValues().back(), c.sent);
    QXRADIOSTATION station{};
    ASSERT_EQ(QxScanFirst(Desc(), Device(), nullptr), sizeof(QXRADIOSTATION));
    ASSERT_EQ(QxScanFirst(Desc(), Device(), &station), QX_OK);
    ASSERT_EQ(QxScanNext(Desc(), Device(), &station), QX_OK);
    EXPECT_EQ(Name(station), c.next);
    radio_->Close();
    DeleteManager();
    // The card is taken off the ports so that the next case's controller version is the one found.
    orv::ports::DetachAll();
    orv::mm::ClearAuxDevices();
  }
}

TEST_F(QxRadioTest, ALoneAuxiliaryDeviceIsUsedUnasked) {
  // Shared with the device, which the driver's close still reaches after the test.
  auto messages = std::make_shared<std::vector<std::tuple<UINT, DWORD, DWORD>>>();
  CardSetup setup;
  // This runs after the card is installed, so it removes the card's auxiliary devices and leaves
  // one with other ids, 1 and 2. The driver has to use it although they do not match the tuner's.
  setup.beforeManager = [messages] {
    orv::mm::ClearAuxDevices();
    orv::mm::AuxDeviceInfo other;
    other.caps.wMid = 1;
    other.caps.wPid = 2;
    other.message = [messages](UINT message, DWORD param1, DWORD param2) -> DWORD {
      messages->emplace_back(message, param1, param2);
      return 0;
    };
    orv::mm::RegisterAuxDevice(std::move(other));
  };
  Start(setup);
  Open();
  // The tuner's start: decoder, stereo, mute.
  ASSERT_GE(messages->size(), 3u);
  // The tuples hold the message and its two parameters. The first parameter selects the tuner
  // function: 2 is stereo, 1 is mute and 3, below, carries the frequency.
  EXPECT_EQ((*messages)[0], std::make_tuple(0x4403u, 0u, 0u));
  EXPECT_EQ((*messages)[1], std::make_tuple(0x4403u, 2u, 1u));
  EXPECT_EQ((*messages)[2], std::make_tuple(0x4403u, 1u, 1u));
  ASSERT_EQ(Tune(10105), QX_OK);
  // The tune is searched for anywhere in the list, since its position among the other messages is
  // not what is tested.
  EXPECT_TRUE(std::find(messages->begin(), messages->end(), std::make_tuple(0x4403u, 3u, 10105u)) != messages->end());
}

TEST_F(QxRadioTest, TheCardsAuxiliaryDevicesHaveTheTunerAtMasterPlusFourAndSevenBands) {
  Start();
  ASSERT_EQ(auxGetNumDevs(), 12u);
  const char* names[] = {"vexa Master",    "vexa Line",      "vexa CD",        "vexa Synth",
                         "vexa FM Radio",  "vexa EQ Band 1", "vexa EQ Band 2", "vexa EQ Band 3",
                         "vexa EQ Band 4", "vexa EQ Band 5", "vexa EQ Band 6", "vexa EQ Band 7"};
  for (UINT device = 0; device < 12; ++device) {
    AUXCAPS caps{};
    ASSERT_EQ(auxGetDevCaps(device, &caps, sizeof caps), MMSYSERR_NOERROR);
    EXPECT_STREQ(caps.szPname, names[device]);
    EXPECT_EQ(caps.wMid, 66);
    // Product id 16 must appear on device 4 and on no other, because both sides of the comparison
    // have to agree for each device.
    EXPECT_EQ(caps.wPid == 16, device == 4) << device;
    DWORD volume = 0;
    EXPECT_EQ(auxGetVolume(device, &volume), MMSYSERR_NOERROR);
  }
  // Only the tuner takes the private messages.
  EXPECT_EQ(auxOutMessage(0, 0x4403, 6, 0), MMSYSERR_NOTSUPPORTED);
  EXPECT_EQ(auxOutMessage(4, 0x4403, 6, 0), 0x80u);  // nothing tuned: no station
}

TEST_F(QxRadioTest, TracesNameTheDriverAndTheHandlerOnlyWhileTalking) {
  Start();
  Open();
  // The lines are copied here, so later traces cannot satisfy the checks on loading and start.
  const std::vector<std::string> lines = trace_.lines();
  for (const char* line : {"Analog Radio: qxEnable(): Trying to load BOLT radio handler ",
                           "BOLT: Init(): found ACI port 0x344", "BOLT: Init(): Attempt to determine the ACI type",
                           "BOLT: Init(): New Version of the ACI, use 50 KHz stepping"}) {
    EXPECT_TRUE(HasLine(lines, line)) << line;
  }
  // No station is on 95.00 MHz, so the tune takes its not-tuned branch. That text begins with a
  // space, hence the two spaces after the colon.
  ASSERT_EQ(Tune(9500), QX_OK);
  EXPECT_TRUE(Traced("Analog Radio: DevTune():  Station is not tuned "));
  DeleteManager();
  EXPECT_TRUE(Traced("BOLT: Destructor for Radio: "));

  // The talking half's lines have to go first, or the checks for silence at the end would find
  // them.
  trace_.Clear();
  CardSetup quiet;
  quiet.talk = false;
  // The first card leaves the ports and the auxiliary devices before the quiet one is installed in
  // its place.
  orv::ports::DetachAll();
  orv::mm::ClearAuxDevices();
  Start(quiet);
  Open();
  // This tune finds a station, so the branch that would trace its name and text is the one that
  // must stay silent.
  ASSERT_EQ(Tune(8830), QX_OK);
  EXPECT_TRUE(orv::testkit::LinesStartingWith(trace_.lines(), "BOLT:").empty());
  EXPECT_TRUE(orv::testkit::LinesStartingWith(trace_.lines(), "Analog Radio:").empty());
}

}  // namespace
}  // namespace qxradio_test
