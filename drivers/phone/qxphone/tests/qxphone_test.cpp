// QXPHONE.DRV loaded by name, through the device manager, over the simulated MCI telephone
// devices on virtual time: its entries, the requests it sends, the module codes of rings, calls,
// the handset and the ring delay, and the error box of a failed open.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/orvcfg.h"
#include "devmgr/device/phone_device.h"
#include "devmgr/qxdrv.h"
#include "drivers/phone/common/tests/phone_driver_fixture.h"
#include "outside/phoneline/mci_phone_line.h"
#include "platform/kernel/module.h"
#include "platform/kernel/profile.h"
#include "platform/user/message_box.h"
#include "support/qxlog/qxlog.h"

namespace {

using orv::testkit::PostRun;
using Codes = std::vector<WORD>;
using Log = std::vector<std::string>;

// The simulated module is known by this file name: the fixture installs it under the name and the
// first test loads it again by the same one.
constexpr const char* kDriverFile = "QXPHONE.DRV";
using orv::testkit::kPhoneIdPath;
using orv::testkit::kTamAvailablePath;
// Word 0 here makes the driver dial by pulse. With the item left as the fixture leaves it, the
// dial goes out by tone.
constexpr const char* kDialMode = "\\hardware\\devices\\phone\\dialmode";
// Milliseconds of virtual time. The tests step to 7900 and then to 8100 after a ring, so they see
// both sides of the limit.
constexpr DWORD kRingDelay = 8000;
// Two parties are known to the line: 5550123 answers and 5550177 is busy. The tests also dial
// 5550199, which is not listed, where only the request itself matters.
constexpr const char* kWorld =
    "Party1=5550123,answer,2,Hello, this is Anna.\n"
    "Party2=5550177,busy,0,\n";

// Joins the common driver fixture with a simulated line. Tests read two records: line_->log()
// holds the requests sent to the telephone devices, and module_ holds the codes that came back up.
// Most tests clear one or both between steps, so an expected list covers just the last step.
class QxPhoneTest : public orv::testkit::PhoneDriverTest {
protected:
  // The base fixture comes first because InstallPhoneDriver builds on it. The line is installed
  // last, but before any test opens the phone, so the driver's first request already meets the
  // simulated devices.
  void SetUp() override {
    PhoneDriverTest::SetUp();
    InstallPhoneDriver(kDriverFile, 0x9000);
    line_ = std::make_unique<orv::outside::MciPhoneLine>(orv::outside::ParsePhoneWorld(kWorld), false);
    line_->Install();
  }
  // The reverse of SetUp matters here: the base class tears down while the line still exists, so
  // requests sent during that teardown have a device to go to.
  void TearDown() override {
    PhoneDriverTest::TearDown();
    line_.reset();
  }

  // Opened, with the open's own requests and its handset report forgotten.
  void Opened() {
    // A failed ASSERT returns from this helper only. The calling test goes on and would then fail
    // in its own checks.
    ASSERT_EQ(OpenPhone(), QX_OK);
    PumpUntilIdle();
    line_->ClearLog();
    module_.calls.clear();
  }

  // A null input pointer is passed on as it is, which lets a test try an escape without a value.
  // The output word is thrown away.
  WORD Escape(WORD code, WORD* in) {
    WORD out = 0;
    return QxEscape(phone_->GetDescriptor(), phone_->GetDeviceRecord(), code, in, &out);
  }

  // The errors the log holds.
  static WORD LoggedErrors() {
    HINSTANCE log = LoadLibrary("QXLOG.DLL");
    auto query = reinterpret_cast<LOGQUERYPROC>(GetProcAddress(log, MAKEINTRESOURCE(ORD_LOG_QUERYERRORS)));
    const WORD count = query != nullptr ? query() : WORD{0};
    FreeLibrary(log);
    return count;
  }

  // Counts whole log lines that are equal to the request. "Mwavetpl set 5 = 5" does not match
  // "Mwavetps set 5 = 5", so the two devices are kept apart.
  int Count(const std::string& request) const {
    return static_cast<int>(std::count(line_->log().begin(), line_->log().end(), request));
  }

  std::unique_ptr<orv::outside::MciPhoneLine> line_;
};

// ---- the entries

TEST_F(QxPhoneTest, EnableServesTheCardsThreeIdsAndNeverAnAnsweringMachine) {
  HINSTANCE library = LoadLibrary(kDriverFile);
  // LoadLibrary of 16-bit Windows returns an error code below 32 on failure, so a null check alone
  // would not notice one.
  ASSERT_GE(library.value(), 32);
  auto enable = reinterpret_cast<QXENABLEPROC>(GetProcAddress(library, MAKEINTRESOURCE(QX_ORDINAL_ENABLE)));
  auto disable = reinterpret_cast<QXDISABLEPROC>(GetProcAddress(library, MAKEINTRESOURCE(QX_ORDINAL_DISABLE)));
  auto query = reinterpret_cast<QXQUERYPROC>(GetProcAddress(library, MAKEINTRESOURCE(QX_ORDINAL_QUERY)));
  ASSERT_NE(enable, nullptr);
  EXPECT_NE(GetProcAddress(library, "EVENTPROC"), nullptr);
  // A null descriptor only asks for the size to allocate. The name "phone" needs room for six
  // functions, while an unknown name gets the bare descriptor without a function table.
  EXPECT_EQ(enable("phone", 0, nullptr), QxDescriptorSize(6));
  EXPECT_EQ(enable("radio", 0, nullptr), sizeof(QXDESC));
  // An id of nullopt means that the configuration item is deleted, which is a different case from
  // an id that is present but unsupported.
  struct Case {
    std::optional<DWORD> id;
    const char* name;
    WORD result;
  };
  // Three ids enable the driver. The refusals cover an unsupported id, no id at all, and a good id
  // under the wrong device name, so both id and name must fit.
  const Case cases[] = {
      {0x9000, "phone", QX_OK},           {0x9001, "phone", QX_OK},           {0x9200, "phone", QX_OK},
      {0x9400, "phone", QX_ERROR_FAILED}, {std::nullopt, "phone", QX_ERROR_FAILED}, {0x9000, "radio", QX_ERROR_FAILED},
  };
  for (const Case& c : cases) {
    const std::string what = std::to_string(c.id.value_or(0)) + " " + c.name;
    if (c.id) {
      WriteDword(kPhoneIdPath, *c.id);
    } else {
      CONFIGWRITEITEM(kPhoneIdPath, CONFIG_DELETE, nullptr, 0);
    }
    // Set to 1 before the call so that the driver's own write can be seen: a successful enable
    // leaves 0, a refused one leaves the 1 untouched.
    WriteWord(kTamAvailablePath, 1);
    // The 64-bit elements give the descriptor an aligned buffer, and the extra element covers the
    // remainder of the division. A size of 100 bytes gives 13 elements, or 104 bytes. The storage
    // is new and zeroed for each case.
    std::vector<std::uint64_t> storage(QxDescriptorSize(6) / 8 + 1);
    auto* desc = reinterpret_cast<QXDESC*>(storage.data());
    EXPECT_EQ(enable(c.name, 3, desc), c.result) << what;
    // A refused enable still writes the descriptor: it carries the UNKNOWN name, with id, unit and
    // function count 0, even though unit 3 was asked for.
    if (c.result != QX_OK) {
      EXPECT_STREQ(desc->szDevName, "Vexa UNKNOWN device driver") << what;
      EXPECT_EQ(desc->dwHardwareID, 0u) << what;
      EXPECT_EQ(desc->wUnit, 0) << what;
      EXPECT_EQ(desc->nFunctions, 0) << what;
      EXPECT_EQ(ReadWord(kTamAvailablePath), WORD{1}) << what;
      continue;
    }
    EXPECT_STREQ(desc->szDevName, "Vexa phone device driver");
    EXPECT_EQ(desc->dwHardwareID, *c.id);
    EXPECT_EQ(desc->wDevClass, QXDEV_PHONE_ANALOG);
    EXPECT_EQ(desc->wUnit, 3);
    EXPECT_EQ(ReadWord(kTamAvailablePath), WORD{0});
    ASSERT_EQ(desc->nFunctions, 6);
    // The ids are compared by position, because the function table beside them is read by the same
    // index.
    const WORD ids[] = {0, 1, 2, 14, 15, 16};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(desc->lpFunctionIds[i], ids[i]);
    // A descriptor that is already filled is refused until disable sets its function count back to
    // 0.
    EXPECT_EQ(enable("phone", 3, desc), QX_ERROR_FAILED) << "enabled already";
    EXPECT_EQ(disable(desc), QX_OK);
    EXPECT_EQ(desc->nFunctions, 0);
  }
  EXPECT_EQ(disable(nullptr), QX_ERROR_ILLEGALPARAM);
  EXPECT_EQ(query(nullptr, 0), QX_ERROR_ILLEGALPARAM);
  // The query takes a writable char pointer, hence the cast on the literal. Only a null name is
  // refused in this pair of checks.
  EXPECT_EQ(query(const_cast<char*>("phone"), 0), QX_OK);
  FreeLibrary(library);
}

TEST_F(QxPhoneTest, OpenSendsItsRequestsInOrderAndReportsTheHandset) {
  ASSERT_EQ(OpenPhone(), QX_OK);
  PumpUntilIdle();
  Log log = line_->log();
  // The event window's handle is not known to the test: the item-9 lines are checked apart.
  ASSERT_GE(log.size(), 4u);
  // rfind with start 0 can match only at the beginning, so this is a "starts with" test. The rest
  // of the line is the window handle, which changes between runs.
  EXPECT_EQ(log[1].rfind("Mwavetpl set 9 = ", 0), 0u);
  EXPECT_EQ(log[3].rfind("Mwavetps set 9 = ", 0), 0u);
  // A 0 would mean that the device was given no window to send its events to.
  EXPECT_NE(log[1], "Mwavetpl set 9 = 0");
  // With the handles replaced by a fixed word, the complete log can be compared in one step, order
  // included.
  log[1] = "Mwavetpl set 9 = window";
  log[3] = "Mwavetps set 9 = window";
  // Both devices are opened and given their window before any setting is sent. Item 2 is the one
  // the volume escape also writes, so an open sets a volume too. The closing status 13 asks for
  // the handset, and its answer becomes the on-hook code checked below.
  EXPECT_EQ(log, (Log{"Mwavetpl open", "Mwavetpl set 9 = window", "Mwavetps open", "Mwavetps set 9 = window",
                      "Mwavetpl info", "Mwavetpl set 4 = 1", "Mwavetpl set 14 = 0", "Mwavetpl set 32 = 0",
                      "Mwavetpl set 2 = 36864", "Mwavetpl stop", "Mwavetps set 5 = 0", "Mwavetpl set 5 = 6",
                      "Mwavetpl status 13"}));
  EXPECT_EQ(module_.Codes(), Codes{QX_MC_ONHOOK});

  // Opened again: the settings and the handset once more, no device opened twice.
  line_->ClearLog();
  // Lifted before the second open, so that its handset report differs from the first one and
  // cannot be a leftover. Lifting causes codes and requests of its own, which is why both records
  // are cleared once more afterwards.
  line_->LiftHandset();
  PumpUntilIdle();
  module_.calls.clear();
  line_->ClearLog();
  // Goes straight to the driver's open function with the same descriptor and record, while the
  // phone is still open.
  ASSERT_EQ(QxOpen(phone_->GetDescriptor(), phone_->GetDeviceRecord(), &CDevMgr::EventProc), QX_OK);
  EXPECT_EQ(line_->log(), (Log{"Mwavetpl set 4 = 1", "Mwavetpl set 14 = 0", "Mwavetpl set 32 = 0",
                               "Mwavetpl set 2 = 36864", "Mwavetpl status 13"}));
  EXPECT_EQ(module_.Codes(), Codes{QX_MC_OFFHOOK});

  line_->ClearLog();
  phone_->Close();
  EXPECT_EQ(line_->log(), (Log{"Mwavetpl close", "Mwavetps close"}));
  // Beyond the two close requests in the log, this checks that the simulated system holds no open
  // device.
  EXPECT_TRUE(orv::mm::OpenMciDevices().empty());
}

// ---- rings and calls

TEST_F(QxPhoneTest, ARingThenTheRingDelaysSilenceEndsTheCall) {
  Opened();
  // The first argument picks the device: false is the line device, true the second one.
  line_->SendEvent(false, orv::mwave::PHONE_EVENT_RING, 1);
  PumpUntilIdle();
  // At 7900 ms only the ring may have been reported. The next step of 200 ms passes the 8000 ms
  // limit, and the call end must then be there.
  Advance(kRingDelay - 100);
  EXPECT_EQ(module_.Codes(), Codes{QX_MC_RING});
  Advance(200);
  EXPECT_EQ(module_.Codes(), (Codes{QX_MC_RING, QX_MC_CALLEND}));
  // Another 8100 ms would bring a second call end if the timer repeated.
  Advance(kRingDelay + 100);
  EXPECT_EQ(module_.Codes(), (Codes{QX_MC_RING, QX_MC_CALLEND}));  // the timer ran once

  // The line's own caller rings every period, each ring restarting the delay.
  module_.calls.clear();
  // Unlike the single event above, this starts a caller who keeps ringing until he gives up.
  line_->Ring("5550123", "Hello");
  PumpUntilIdle();
  EXPECT_EQ(module_.Codes(), Codes{QX_MC_RING});
  Advance(kRingDelay - 100);  // the next ring restarts the delay
  EXPECT_EQ(module_.Codes(), (Codes{QX_MC_RING, QX_MC_RING}));
  line_->ClearLog();
  // The caller gives up after the last ring: the delay runs out once.
  Advance(orv::outside::kIncomingRings * orv::outside::kRingPeriodMs + kRingDelay);
  const Codes codes = module_.Codes();
  // Guards the back() below, which must not be called on an empty list.
  ASSERT_GE(codes.size(), 2u);
  EXPECT_EQ(codes.back(), QX_MC_CALLEND);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), QX_MC_CALLEND), 1);
  // Exactly one entry is the call end, so the others must be rings: four codes would mean three
  // rings and one end. Together with the check of back(), this shows that no end slipped in
  // between two rings.
  EXPECT_EQ(std::count(codes.begin(), codes.end(), QX_MC_RING), static_cast<long>(codes.size()) - 1);
  EXPECT_GE(Count("Mwavetpl set 12 = 0"), 1);  // the line released
}

// Answers while the ring timer is still running, so both its stopping and the taking of the line
// show up in the requests.
TEST_F(QxPhoneTest, AnsweringStopsTheRingTimerAndTakesTheLine) {
  Opened();
  line_->Ring("5550123", "Hello");
  PumpUntilIdle();
  EXPECT_EQ(phone_->ANSWERCALL(), QX_OK);
  // Stopping the ring timer releases the line; a line that only rings stays ringing.
  EXPECT_EQ(line_->log(),
            (Log{"Mwavetps set 5 = 0", "Mwavetpl set 5 = 5", "Mwavetpl set 12 = 0", "Mwavetpl set 12 = 1"}));
  EXPECT_TRUE(line_->line_taken());
  module_.calls.clear();
  // Had the ring timer survived the answer, it would report a call end within these 8100 ms.
  Advance(kRingDelay + 100);
  EXPECT_TRUE(module_.Codes().empty());  // no call end of the ring timer; the caller's hang-up is no dial's end
}

// The driver remembers the current path and skips a request that would not change it. After the
// open the path is 6, the first answer moves it to 5, the second sends nothing, and the cancel
// moves it back to 6.
TEST_F(QxPhoneTest, TheSameAudioPathTwiceIsSentOnce) {
  Opened();
  ASSERT_EQ(phone_->ANSWERCALL(), QX_OK);
  ASSERT_EQ(phone_->ANSWERCALL(), QX_OK);
  EXPECT_EQ(Count("Mwavetpl set 5 = 5"), 1);
  EXPECT_EQ(Count("Mwavetps set 5 = 0"), 1);
  EXPECT_EQ(phone_->CANCELCALL(), QX_OK);
  EXPECT_EQ(Count("Mwavetpl set 5 = 6"), 1);
}

TEST_F(QxPhoneTest, EventsOfTheSecondDeviceReachNobody) {
  Opened();
  // The same three events go to both devices, so the silence of the second one cannot come from
  // events that would be ignored anyway.
  const std::pair<WORD, DWORD> events[] = {{orv::mwave::PHONE_EVENT_RING, 1},
                                           {orv::mwave::PHONE_EVENT_HANDSET, 1},
                                           {orv::mwave::PHONE_EVENT_CALL_PROGRESS, orv::mwave::CALL_PROGRESS_BUSY}};
  for (const auto& [type, param] : events) line_->SendEvent(true, type, param);
  PumpUntilIdle();
  EXPECT_TRUE(module_.Codes().empty());
  // The same from the line device: each reaches the module.
  for (const auto& [type, param] : events) line_->SendEvent(false, type, param);
  PumpUntilIdle();
  EXPECT_EQ(module_.Codes(), (Codes{QX_MC_RING, QX_MC_OFFHOOK, QX_MC_BUSY}));
}

TEST_F(QxPhoneTest, ACallDialledByToneOrPulseEndsWithTheLinesNormalTermination) {
  Opened();
  EXPECT_EQ(Dial("030 5550123"), QX_OK);
  // The number reaches the device as dialled, with its space. The path is switched before the dial
  // request goes out.
  EXPECT_EQ(line_->log(), (Log{"Mwavetps set 5 = 0", "Mwavetpl set 5 = 5", "Mwavetpl dial tone 030 5550123"}));
  // Past two ring periods the call is still running, and the module has had no code for its
  // progress.
  Advance(2 * orv::outside::kRingPeriodMs + 100);
  EXPECT_TRUE(module_.Codes().empty());
  // Enough virtual time for the call to run to its end. The normal termination is reported because
  // a dial was under way.
  Advance(30000);
  EXPECT_EQ(module_.Codes(), Codes{QX_MC_CALLEND});

  // Changed while the phone stays open: the next dial follows the new mode without another open.
  WriteWord(kDialMode, 0);
  line_->ClearLog();
  EXPECT_EQ(Dial("5550199"), QX_OK);
  EXPECT_EQ(line_->log().back(), "Mwavetpl dial pulse 5550199");
}

TEST_F(QxPhoneTest, ACompletionNoticeEndsTheDialSoTheHangUpOnlyReleases) {
  Opened();
  EXPECT_EQ(Dial("5550123"), QX_OK);
  HWND window = FindWindow("MwavePhoneApp", nullptr);
  // Posts the notice by hand as MCI would, with the device id in lParam. The driver then takes the
  // dial as finished, so the later termination finds no dial to end. Without this message the same
  // call gives QX_MC_CALLEND, as the test before shows.
  PostMessage(window, MM_MCINOTIFY, MCI_NOTIFY_SUCCESSFUL, static_cast<LPARAM>(line_->line_device()));
  Advance(30000);
  EXPECT_TRUE(module_.Codes().empty());
  EXPECT_EQ(line_->log().back(), "Mwavetpl set 12 = 0");
}

TEST_F(QxPhoneTest, ABusyPartyReleasesTheLineBeforeTheModuleHearsOfIt) {
  Opened();
  Log at_busy;
  // Copies the request log at the moment the module is called. Read after the fact, the log could
  // not tell whether the release came before or after the report.
  module_.on_callback = [&](const orv::testkit::DeviceCallback&) -> DWORD {
    at_busy = line_->log();
    return 0;
  };
  EXPECT_EQ(Dial("5550177"), QX_OK);
  Advance(orv::outside::kBusyDelayMs + 100);
  EXPECT_EQ(module_.Codes(), Codes{QX_MC_BUSY});
  // The range below steps back three entries from the end, so the snapshot must hold at least
  // three.
  ASSERT_GE(at_busy.size(), 3u);
  EXPECT_EQ(Log(at_busy.end() - 3, at_busy.end()),
            (Log{"Mwavetpl set 12 = 0", "Mwavetps set 5 = 0", "Mwavetpl set 5 = 6"}));
}

TEST_F(QxPhoneTest, ARefusedDialEndsTheCallWithTheMciError) {
  Opened();
  const WORD errors = LoggedErrors();
  // Makes the device refuse the dial request. The same MCI code has to come back from Dial
  // unchanged, not turned into a general failure.
  line_->Refuse(orv::mwave::kLineType, orv::mwave::MCI_PHONE_DIAL, MCIERR_DEVICE_NOT_READY);
  EXPECT_EQ(Dial("5550123"), MCIERR_DEVICE_NOT_READY);
  EXPECT_EQ(module_.Codes(), Codes{QX_MC_CALLEND});
  // Asks only for some increase, since the number of log entries for one refusal is not the point
  // here.
  EXPECT_GT(LoggedErrors(), errors);
  // The line's own refusal of a second call while one rings in.
  module_.calls.clear();
  // Here the refusal comes from the line's state, not from Refuse: an incoming ring occupies it.
  // The module hears the ring first and then the end of the failed dial.
  line_->Ring("5550123", "Hello");
  PumpUntilIdle();
  EXPECT_EQ(Dial("5550123"), MCIERR_DEVICE_NOT_READY);
  EXPECT_EQ(module_.Codes(), (Codes{QX_MC_RING, QX_MC_CALLEND}));
}

TEST_F(QxPhoneTest, TheHandsetIsReportedAndLiftingItReleasesTheLine) {
  Opened();
  line_->LiftHandset();
  PumpUntilIdle();
  EXPECT_EQ(module_.Codes(), Codes{QX_MC_OFFHOOK});
  EXPECT_EQ(line_->log(), (Log{"Mwavetpl set 12 = 0"}));  // the path is 6 already
  line_->PutDownHandset();
  PumpUntilIdle();
  EXPECT_EQ(module_.Codes(), (Codes{QX_MC_OFFHOOK, QX_MC_ONHOOK}));
  // A normal termination without a dial only releases.
  module_.calls.clear();
  line_->ClearLog();
  // The same event ends a dialled call with QX_MC_CALLEND. With no dial under way it leads to the
  // release request alone.
  line_->SendEvent(false, orv::mwave::PHONE_EVENT_CALL_TERMINATED, orv::mwave::TERMINATION_NORMAL);
  PumpUntilIdle();
  EXPECT_TRUE(module_.Codes().empty());
  EXPECT_EQ(line_->log(), (Log{"Mwavetpl set 12 = 0"}));
}

// The full range of the input word is mapped to 0 to 47867. The middle value fits rounding to the
// nearest: 0x8000 is 32768, and 32768 * 47867 / 65535 is about 23933.9, which gives 23934.
TEST_F(QxPhoneTest, EscapeTenScalesTheVolume) {
  Opened();
  // A missing input is sent as a null pointer, which is not the same as the value 0: volume 0 is
  // valid and is sent, null is refused.
  struct Case {
    WORD code;
    std::optional<WORD> in;
    WORD result;
    const char* request;  // none: nothing sent
  };
  const Case cases[] = {
      {QX_ESC_SETVOLUME, 0xFFFF, QX_OK, "Mwavetpl set 2 = 47867"},
      {QX_ESC_SETVOLUME, 0, QX_OK, "Mwavetpl set 2 = 0"},
      {QX_ESC_SETVOLUME, 0x8000, QX_OK, "Mwavetpl set 2 = 23934"},
      {QX_ESC_SETVOLUME, std::nullopt, QX_ERROR_FAILED, nullptr},
      {QX_ESC_QUERYCOMMAND, QX_ESC_SETVOLUME, QX_OK, nullptr},
      {QX_ESC_QUERYCOMMAND, QX_ESC_STEREO, QX_ERROR_NOTSUPPORTED, nullptr},
      {QX_ESC_QUERYCOMMAND, std::nullopt, QX_ERROR_FAILED, nullptr},
      {QX_ESC_STEREO, 1, QX_ERROR_NOTSUPPORTED, nullptr},
  };
  for (const Case& c : cases) {
    line_->ClearLog();
    WORD in = c.in.value_or(0);
    // The value printed on a failure is 0 for a null input as well, so the code printed with it
    // does not tell the two cases apart.
    EXPECT_EQ(Escape(c.code, c.in ? &in : nullptr), c.result) << c.code << " " << in;
    EXPECT_EQ(line_->log(), c.request ? Log{c.request} : Log{}) << c.code << " " << in;
  }
}

// ---- the event window

TEST_F(QxPhoneTest, ClosingTheEventWindowEndsNoMessageLoop) {
  Opened();
  HWND window = FindWindow("MwavePhoneApp", "MwavePhoneApp");
  ASSERT_TRUE(IsWindow(window));
  EXPECT_FALSE(IsWindowVisible(window));
  // A ring starts the delay, so the window is closed while the ring timer is running.
  line_->Ring("5550123", "Hello");
  PumpUntilIdle();
  // SendMessage returns after the window procedure has run, so the window must be gone by the next
  // line without pumping.
  SendMessage(window, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(window));
  MSG msg;
  // The filter takes only WM_QUIT. A quit posted by the closing window would end the message loop
  // of the application that uses the driver.
  EXPECT_FALSE(PeekMessage(&msg, HWND{}, WM_QUIT, WM_QUIT, PM_REMOVE | PM_NOYIELD));
  module_.calls.clear();
  Advance(kRingDelay + 100);
  EXPECT_EQ(std::count(module_.Codes().begin(), module_.Codes().end(), WORD{QX_MC_CALLEND}), 0);
}

// ---- a failed open

TEST_F(QxPhoneTest, AFailedOpenShowsTheErrorBoxAndClosesWhatDidOpen) {
  // The caption comes from the language section and the box text from MCIPhoneErrors, where the
  // key is the error code as 0x and eight hex digits. MCIERR_DEVICE_NOT_READY is 276, or
  // 0x00000114.
  WritePrivateProfileString("English", "PhoneNotify", "Telephone", "ORVCFG.INI");
  WritePrivateProfileString("MCIPhoneErrors", "0x00000114", "The telephone of the sound card does not answer.",
                            "ORVCFG.INI");
  // Refusing the second device is the harder case: the line device has opened by then, and the
  // driver has to close it again.
  line_->Refuse(orv::mwave::kSecondType, MCI_OPEN, MCIERR_DEVICE_NOT_READY);
  std::string shown;
  PictureBoxes("mci-phone-error.png", shown, "ORV_MCIPHONE_SHOT");
  const WORD errors = LoggedErrors();
  EXPECT_EQ(OpenPhone(), QX_ERROR_FAILED);
  // Exactly one more entry: a second would mean that the failure was logged again on its way up.
  EXPECT_EQ(LoggedErrors(), errors + 1);  // the refused open, once
  Advance(100);
  const auto boxes = orv::user::MessageBoxLog();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "The telephone of the sound card does not answer.\n(0x00000114)");
  EXPECT_EQ(boxes[0].caption, "Telephone");
  EXPECT_TRUE(orv::mm::OpenMciDevices().empty());
  // The event window is created for the devices and has to go with them when the open fails.
  EXPECT_FALSE(IsWindow(FindWindow("MwavePhoneApp", nullptr)));
  ASSERT_FALSE(shown.empty());

  // Without a text of its own the default text stands.
  orv::user::SetMessageBoxPolicy(nullptr);
  orv::user::ClearMessageBoxLog();
  phone_ = nullptr;
  // Now the first device is refused. MCIERR_HARDWARE is 262, or 0x00000106, for which no text was
  // written, so the default heading appears with the code.
  line_->Refuse(orv::mwave::kLineType, MCI_OPEN, MCIERR_HARDWARE);
  EXPECT_EQ(OpenPhone(), QX_ERROR_FAILED);
  ASSERT_EQ(orv::user::MessageBoxLog().size(), 1u);
  EXPECT_EQ(orv::user::MessageBoxLog()[0].text, "Telephon MCI Error:\n(0x00000106)");
  // The refused open is the last request, so the second device was not tried and nothing was sent
  // to close a device that did not open.
  EXPECT_EQ(line_->log().back(), "Mwavetpl open");
}

}  // namespace
