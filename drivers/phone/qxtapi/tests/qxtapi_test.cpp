// QXTAPI.DRV loaded by name: its entries, the choice of line, calls over the simulated line with
// their module codes, the handset, reply waits nested and released, and the error report.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "devmgr/qxdrv.h"
#include "drivers/phone/qxtapi/tests/qxtapi_fixture.h"
#include "outside/phoneline/call_sound.h"
#include "platform/kernel/module.h"
#include "platform/kernel/profile.h"
#include "platform/user/message_box.h"

namespace {

using orv::testkit::kPhoneIdPath;
using orv::testkit::kTamAvailablePath;
using orv::testkit::PostRun;
using orv::testkit::QxTapiTest;
using orv::testkit::ScriptedLine;
using Codes = std::vector<WORD>;

// These tests load the driver by name and drive it through the device manager, comparing the codes
// the module receives, the message boxes and the census of open telephony objects. Calls run
// either over the simulated line, where Advance moves virtual time, or over a ScriptedLine that
// holds requests until the test completes them. Steps that must happen while the driver is waiting
// are queued with PostRun from inside the request. A callback set on the module can act on a code
// at the moment it arrives, as a real module would.
constexpr const char* kWorld =
    "Party1=5550123,answer,2,Hello, this is Anna.\n"
    "Party2=5550177,busy,0,\n";

// ---- the entries

TEST_F(QxTapiTest, EnableServesOnlyTheInstalledPhoneAndNeverAnAnsweringMachine) {
  HINSTANCE library = LoadLibrary(orv::testkit::kTapiDriverFile);
  ASSERT_GE(library.value(), 32);
  auto enable = reinterpret_cast<QXENABLEPROC>(GetProcAddress(library, MAKEINTRESOURCE(QX_ORDINAL_ENABLE)));
  auto disable = reinterpret_cast<QXDISABLEPROC>(GetProcAddress(library, MAKEINTRESOURCE(QX_ORDINAL_DISABLE)));
  auto query = reinterpret_cast<QXQUERYPROC>(GetProcAddress(library, MAKEINTRESOURCE(QX_ORDINAL_QUERY)));
  ASSERT_NE(enable, nullptr);
  // Enabling succeeds only when the stored hardware id and the class name both match; a missing
  // id, another id, another name and a null name each fail. An empty `id` means the configuration
  // item is deleted before the call.
  struct Case {
    std::optional<DWORD> id;
    const char* name;
    WORD result;
    const char* device_name;
  };
  const Case cases[] = {
      {0x9400, "phone", QX_OK, "phone"},
      {0x9401, "phone", QX_ERROR_FAILED, "Vexa UNKNOWN device driver"},
      {std::nullopt, "phone", QX_ERROR_FAILED, "Vexa UNKNOWN device driver"},
      {0x9400, "radio", QX_ERROR_FAILED, "Vexa UNKNOWN device driver"},
      {0x9400, nullptr, QX_ERROR_FAILED, "Vexa UNKNOWN device driver"},
  };
  for (const Case& c : cases) {
    const std::string what = std::to_string(c.id.value_or(0)) + " " + (c.name ? c.name : "(null)");
    if (c.id) {
      WriteDword(kPhoneIdPath, *c.id);
    } else {
      CONFIGWRITEITEM(kPhoneIdPath, CONFIG_DELETE, nullptr, 0);
    }
    // The item starts at 1 in each pass, so the 0 read afterwards must have been written by the
    // enable call, on the failing passes too.
    WriteWord(kTamAvailablePath, 1);
    // The storage is made of 64-bit units to align the descriptor, and the extra unit makes up for
    // the division rounding down: 60 bytes would give 7 + 1 units, or 64 bytes.
    std::vector<std::uint64_t> storage(QxDescriptorSize(7) / 8 + 1);
    auto* desc = reinterpret_cast<QXDESC*>(storage.data());
    EXPECT_EQ(enable(c.name, 3, desc), c.result) << what;
    EXPECT_STREQ(desc->szDevName, c.device_name) << what;
    EXPECT_EQ(ReadWord(kTamAvailablePath), WORD{0}) << what;
    if (c.result == QX_OK) {
      EXPECT_EQ(desc->wDevClass, QXDEV_PHONE_ANALOG);
      EXPECT_EQ(desc->dwHardwareID, 0x9400u);
      EXPECT_EQ(desc->wVersion, 0x100);
      EXPECT_EQ(desc->wUnit, 3);
      EXPECT_EQ(desc->nDevSize, sizeof(QXDEVICE));
      ASSERT_EQ(desc->nFunctions, 7);
      const WORD ids[] = {0, 1, 2, 14, 15, 16, 19};
      for (int i = 0; i < 7; ++i) EXPECT_EQ(desc->lpFunctionIds[i], ids[i]);
      EXPECT_EQ(disable(desc), QX_OK);
      EXPECT_EQ(desc->nFunctions, 0);
    } else {
      EXPECT_EQ(desc->wDevClass, 0);
      EXPECT_EQ(desc->dwHardwareID, 0u);
      EXPECT_EQ(desc->nFunctions, 0);
    }
  }
  // With no descriptor, enable returns the size the caller must provide: room for seven functions
  // for the phone, and the bare descriptor for a class the driver does not serve.
  EXPECT_EQ(enable("phone", 0, nullptr), QxDescriptorSize(7));
  EXPECT_EQ(enable("tv", 0, nullptr), sizeof(QXDESC));
  EXPECT_EQ(disable(nullptr), QX_ERROR_ILLEGALPARAM);
  EXPECT_EQ(query(nullptr, 0), QX_ERROR_ILLEGALPARAM);
  char name[QX_NAME_BUFFER] = "phone";
  EXPECT_EQ(query(name, 0), QX_OK);
  // The answering machine entry is exported by name, yet it only has to report failure.
  auto tam = reinterpret_cast<WORD (*)(QXDEVICE*)>(GetProcAddress(library, "QX_TAPI_DEV_TAM_ANSWER_CALL"));
  ASSERT_NE(tam, nullptr);
  EXPECT_EQ(tam(nullptr), QX_ERROR_FAILED);
  FreeLibrary(library);
}

// ---- the line chosen

struct LineCase {
  std::vector<DWORD> media_modes;
  // When set, the line refuses the owner privilege but can still be opened as a monitor.
  bool monitor_only;
  WORD open_result;
  int chosen;  // the line opened, -1 for none
  // The code expected in the message box, or null when the open succeeds and no box may appear.
  const char* reported;
};

TEST_F(QxTapiTest, TheVoiceLineClosestToVoiceIsChosen) {
  const LineCase cases[] = {
      {{0x0C, 0x04}, false, QX_OK, 1, nullptr},
      {{0x04, 0x04}, false, QX_OK, 1, nullptr},
      {{0x04, 0x0C}, false, QX_OK, 0, nullptr},
      {{0x10, 0x0C}, false, QX_OK, 1, nullptr},
      {{0x08, 0x10}, false, QX_ERROR_FAILED, -1, "(0x80000042)"},
      {{0x04}, true, QX_ERROR_FAILED, 0, "(0x90000016)"},
  };
  for (const LineCase& c : cases) {
    // Each pass registers its own lines, and `chosen` counts from 0, so the lines of the pass
    // before must be gone.
    orv::tapi::ResetProviders();
    orv::user::ClearMessageBoxLog();
    ScriptedLine line;
    for (DWORD modes : c.media_modes) {
      orv::tapi::LineDevice device;
      device.media_modes = modes;
      if (c.monitor_only) device.refused_privileges = LINECALLPRIVILEGE_OWNER;
      orv::tapi::RegisterLine(&line, device);
    }
    orv::tapi::RegisterPhone({"phone"});
    const std::string what = std::to_string(c.media_modes.size()) + " lines, first 0x" + std::to_string(c.media_modes[0]);
    EXPECT_EQ(OpenPhone(), c.open_result) << what;
    if (c.chosen >= 0) {
      ASSERT_FALSE(line.opened.empty()) << what;
      // The last opening is compared, which in the monitor case is the second attempt, after the
      // owner was refused.
      EXPECT_EQ(line.opened.back(), static_cast<DWORD>(c.chosen)) << what;
    } else {
      EXPECT_TRUE(line.opened.empty()) << what;
    }
    const auto boxes = orv::user::MessageBoxLog();
    if (c.reported != nullptr) {
      ASSERT_EQ(boxes.size(), 1u) << what;
      EXPECT_NE(boxes[0].text.find(c.reported), std::string::npos) << boxes[0].text;
      EXPECT_EQ(boxes[0].type, 0x2030u);
      // A failed open leaves telephony shut down.
      EXPECT_EQ(orv::tapi::TakeCensus().applications, 0) << what;
    } else {
      EXPECT_TRUE(boxes.empty()) << what;
      EXPECT_EQ(orv::tapi::TakeCensus().lines, 1) << what;
    }
    // The manager goes while `line` still exists, because the driver may hold that line open.
    DeleteManager();
  }
}

TEST_F(QxTapiTest, VolumeSpeakerphoneAndRecord) {
  orv::outside::PhoneLine& line = SimulatedLine(kWorld);
  HINSTANCE library = LoadLibrary(orv::testkit::kTapiDriverFile);
  auto speakerphone = reinterpret_cast<WORD (*)(WORD)>(GetProcAddress(library, MAKEINTRESOURCE(7)));
  ASSERT_NE(speakerphone, nullptr);
  // The driver's library is loaded, but the device is not open yet, so the entry has no phone to
  // act on.
  EXPECT_EQ(speakerphone(8), QX_ERROR_FAILED);  // no phone open
  ASSERT_EQ(OpenPhone(), QX_OK);
  // A second application watches the phone as the driver sets it.
  HPHONEAPP watcher = 0;
  DWORD count = 0;
  // The watcher reads the phone through a handle of its own, so the checks below see what reached
  // the device and not what the driver remembers. It asks for monitor rights because the driver
  // already owns the phone.
  ASSERT_EQ(phoneInitialize(&watcher, nullptr, [](DWORD, DWORD, DWORD, DWORD, DWORD, DWORD) {}, "watch", &count), 0);
  HPHONE watched = 0;
  ASSERT_EQ(phoneOpen(watcher, line.phone_device(), &watched, TAPI_VERSION_1_4, 0, 0, PHONEPRIVILEGE_MONITOR), 0);
  PHONESTATUS status{};
  status.dwTotalSize = sizeof status;
  EXPECT_EQ(speakerphone(PHONEHOOKSWITCHMODE_MICSPEAKER), QX_OK);
  ASSERT_EQ(phoneGetStatus(watched, &status), 0);
  EXPECT_EQ(status.dwSpeakerHookSwitchMode, PHONEHOOKSWITCHMODE_MICSPEAKER);
  EXPECT_EQ(speakerphone(0), QX_OK);  // nothing set
  // The value must arrive at the speaker unchanged, with no scaling on the way.
  DWORD volume = 0x1234;
  EXPECT_EQ(phone_->SetVolume(&volume), QX_OK);
  DWORD speaker = 0;
  ASSERT_EQ(phoneGetVolume(watched, PHONEHOOKSWITCHDEV_SPEAKER, &speaker), 0);
  EXPECT_EQ(speaker, 0x1234u);
  WORD other = QX_ESC_STOP;
  EXPECT_EQ(phone_->ESCAPE(QX_ESC_STOP, &other, nullptr), QX_ERROR_NOTSUPPORTED);
  // The driver records nothing and says so.
  EXPECT_EQ(phone_->CDevice::Record("C:\\ORV\\RECORD\\CALL.WAV"), QX_ERROR_NOTSUPPORTED);
  phoneShutdown(watcher);
  FreeLibrary(library);
}

// ---- calls over the simulated line

TEST_F(QxTapiTest, APartyReachedConnectsAndItsHangUpEndsTheCallAfterTheReopen) {
  orv::outside::PhoneLine& line = SimulatedLine(kWorld);
  ASSERT_EQ(OpenPhone(), QX_OK);
  orv::outside::ClearCallSounds();
  // The count is taken after the first open, so one re-open must give exactly `opened` + 1. The -1
  // values below show up in the checks if the end of the call is never reported.
  const int opened = line.times_opened();
  int lines_at_end = -1;
  int opened_at_end = -1;
  // The line is examined inside the callback because the order matters: a module that dials again
  // as soon as it hears of the end needs a line that is already open.
  module_.on_callback = [&](const orv::testkit::DeviceCallback& call) -> DWORD {
    if (call.code == QX_MC_CALLEND) {
      lines_at_end = orv::tapi::TakeCensus().lines;
      opened_at_end = line.times_opened();
    }
    return 0;
  };
  ASSERT_EQ(Dial("5550123"), QX_OK);
  // Pumping handles what is queued without letting the rings pass, so no code may have come yet.
  PumpUntilIdle();
  EXPECT_TRUE(module_.Codes().empty());
  // The first party answers after 2 rings; the extra 100 ms step past the exact moment.
  Advance(2 * orv::outside::kRingPeriodMs + 100);
  EXPECT_EQ(module_.Codes(), Codes{QX_MC_CONNECTED});
  ASSERT_EQ(orv::outside::CallSoundsPlayed().size(), 1u);  // Anna speaks
  // The party hangs up when its speech is over, so the wait is measured from the sound that was
  // played.
  Advance(orv::outside::DurationMs(orv::outside::CallSoundsPlayed()[0]) + 100);
  EXPECT_EQ(module_.Codes(), (Codes{QX_MC_CONNECTED, QX_MC_CALLEND}));
  // The line was closed and opened again before the module heard of the end.
  EXPECT_EQ(opened_at_end, opened + 1);
  EXPECT_EQ(lines_at_end, 1);
  EXPECT_EQ(line.active_calls(), 0u);
  EXPECT_TRUE(orv::user::MessageBoxLog().empty());

  // A busy party: the module hangs up, as the phone module does.
  module_.calls.clear();
  module_.on_callback = [&](const orv::testkit::DeviceCallback& call) -> DWORD {
    // The hang-up is made from inside the busy notification, so the driver must bear being entered
    // again while it is reporting a code.
    if (call.code == QX_MC_BUSY) phone_->CANCELCALL();
    return 0;
  };
  ASSERT_EQ(Dial("5550177"), QX_OK);
  Advance(orv::outside::kBusyDelayMs + 100);
  EXPECT_EQ(module_.Codes(), (Codes{QX_MC_BUSY, QX_MC_CALLEND}));
  // Hanging up without a call sends nothing.
  module_.calls.clear();
  EXPECT_EQ(phone_->CANCELCALL(), QX_OK);
  PumpUntilIdle();
  EXPECT_TRUE(module_.Codes().empty());
  EXPECT_EQ(phone_->Close(), QX_OK);
  EXPECT_EQ(orv::tapi::TakeCensus().applications, 0);
}

TEST_F(QxTapiTest, AnIncomingCallRingsPerRingAndIsAnswered) {
  orv::outside::PhoneLine& line = SimulatedLine(kWorld);
  ASSERT_EQ(OpenPhone(), QX_OK);
  line.Ring("5550123", "It is me.");
  PumpUntilIdle();
  EXPECT_EQ(module_.Codes(), Codes{QX_MC_RING});
  // The first ring comes with the call itself and the second one period later, so each ring gives
  // its own code.
  Advance(orv::outside::kRingPeriodMs + 100);
  EXPECT_EQ(module_.Codes(), (Codes{QX_MC_RING, QX_MC_RING}));
  // Answering takes a reply from the line; the connected code appears once the queue has been
  // pumped.
  EXPECT_EQ(phone_->ANSWERCALL(), QX_OK);
  PumpUntilIdle();
  EXPECT_EQ(module_.Codes(), (Codes{QX_MC_RING, QX_MC_RING, QX_MC_CONNECTED}));
  Advance(orv::outside::kRingPeriodMs);
  // The caller said it and hung up; no ring came after the answer.
  EXPECT_EQ(module_.Codes(), (Codes{QX_MC_RING, QX_MC_RING, QX_MC_CONNECTED, QX_MC_CALLEND}));
}

TEST_F(QxTapiTest, TheLiftedHandsetRefusesCallsWithoutARequest) {
  orv::outside::PhoneLine& line = SimulatedLine(kWorld);
  ASSERT_EQ(OpenPhone(), QX_OK);
  line.LiftHandset();
  PumpUntilIdle();
  EXPECT_EQ(module_.Codes(), Codes{QX_MC_OFFHOOK});
  EXPECT_EQ(Dial("5550123"), QX_ERROR_FAILED);
  EXPECT_EQ(phone_->ANSWERCALL(), QX_ERROR_FAILED);
  // The refusal must come before any request: neither the simulated line nor telephony may hold a
  // call.
  EXPECT_EQ(line.active_calls(), 0u);
  EXPECT_EQ(orv::tapi::TakeCensus().calls, 0);
  line.PutDownHandset();
  PumpUntilIdle();
  EXPECT_EQ(module_.Codes(), (Codes{QX_MC_OFFHOOK, QX_MC_ONHOOK}));
  EXPECT_EQ(Dial("5550123"), QX_OK);  // put down, it dials again
  EXPECT_EQ(line.active_calls(), 1u);
}

TEST_F(QxTapiTest, ReinitialiseAndCloseOfTheLine) {
  orv::outside::PhoneLine& line = SimulatedLine(kWorld);
  ASSERT_EQ(OpenPhone(), QX_OK);
  line.Reinitialize();
  PumpUntilIdle();
  // A reinitialised line is closed and opened again without a word to the module: one line is open
  // and no code was sent.
  EXPECT_EQ(orv::tapi::TakeCensus().lines, 1);  // opened again
  EXPECT_TRUE(module_.Codes().empty());
  module_.on_callback = [&](const orv::testkit::DeviceCallback& call) -> DWORD {
    // Close runs inside the notification, so the driver has to finish its handling of the message
    // with its device already closed.
    if (call.code == QX_MC_PHONECLOSE) phone_->Close();  // as the module's full switch-off does
    return 0;
  };
  line.CloseLine();
  PumpUntilIdle();
  EXPECT_EQ(module_.Codes(), Codes{QX_MC_PHONECLOSE});
  EXPECT_EQ(orv::tapi::TakeCensus().applications, 0);
  const auto boxes = orv::user::MessageBoxLog();
  ASSERT_EQ(boxes.size(), 1u);
  // The code 3 is the driver's own for a closed line. It is the only box, so the reinitialisation
  // before it reported nothing.
  EXPECT_NE(boxes[0].text.find("(0x00000003)"), std::string::npos);
}

// ---- reply waits

class ScriptedTapiTest : public QxTapiTest {
protected:
  // The line and phone are registered first, because the driver chooses among them while it opens.
  void Build() {
    line_device_ = orv::tapi::RegisterLine(&line_script_, orv::tapi::LineDevice{});
    orv::tapi::RegisterPhone({"phone"});
    ASSERT_EQ(OpenPhone(), QX_OK);
  }
  // An incoming call offered to the driver.
  void Offer() {
    // Each call makes a new incoming call and pumps until the driver has seen it, so ANSWERCALL
    // has something to answer. The device must be open by then.
    call_ = orv::tapi::NewIncomingCall(line_device_);
    orv::tapi::ReportCallState(call_, LINECALLSTATE_OFFERING);
    PumpUntilIdle();
  }
  ScriptedLine line_script_;
  DWORD line_device_ = 0;
  DWORD call_ = 0;
};

TEST_F(ScriptedTapiTest, ReplyWaitsNestAndEachGetsItsOwnReply) {
  Build();
  Offer();
  DWORD answer_request = 0;
  // The first request is the answer and the second the drop made by the hang-up. Neither completes
  // by itself, so the driver is inside two waits, one within the other, when the replies are
  // posted.
  line_script_.on_request = [&](DWORD, DWORD request) -> LONG {
    if (answer_request == 0) {
      answer_request = request;
      // While the answer waits, the caller hangs up: the hang-up waits inside it.
      PostRun([&] { orv::tapi::ReportCallState(call_, LINECALLSTATE_DISCONNECTED); });
    } else {
      const DWORD drop_request = request;
      // The ids are copied because this step runs after the request handler has returned and its
      // locals are gone. The inner wait's reply is given first, then the outer one's, and each
      // must reach the wait with its own id.
      PostRun([=] {
        orv::tapi::CompleteRequest(drop_request, 0);
        orv::tapi::CompleteRequest(answer_request, 0);
      });
    }
    return 0;
  };
  EXPECT_EQ(phone_->ANSWERCALL(), QX_OK);
  EXPECT_EQ(line_script_.requests.size(), 2u);
  // The call was only offered and then disconnected, so neither a ring nor a connected code is
  // expected, and the end is reported once.
  EXPECT_EQ(module_.Codes(), Codes{QX_MC_CALLEND});
}

TEST_F(ScriptedTapiTest, AShutdownReleasesEveryWaitAndAQuitIsPassedOn) {
  Build();
  Offer();
  line_script_.on_request = [&](DWORD, DWORD) -> LONG {
    // Closing shuts telephony down while ANSWERCALL waits. ShutdownTapi then releases the waiter
    // with LINEERR_UNINITIALIZED; without that the call would never return. The answer still
    // counts as QX_OK.
    PostRun([&] { phone_->Close(); });  // no reply will come
    return 0;
  };
  EXPECT_EQ(phone_->ANSWERCALL(), QX_OK);
  EXPECT_FALSE(phone_->IsOpen());

  ASSERT_EQ(phone_->Open(&module_), QX_OK);
  Offer();
  line_script_.on_request = [&](DWORD, DWORD) -> LONG {
    // A quit also has to end the wait, since the request is never completed.
    PostRun([] { PostQuitMessage(5); });
    return 0;
  };
  EXPECT_EQ(phone_->ANSWERCALL(), QX_OK);
  MSG msg;
  // The quit must still be in the queue with its exit code 5, so that the application's own
  // message loop sees it and stops. Taking it out here keeps it away from the teardown.
  ASSERT_TRUE(PeekMessage(&msg, HWND{}, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 5);
}

// ---- the error report

TEST_F(QxTapiTest, TheErrorTextComesFromTheLanguageThenTapiErrorsThenTheDefault) {
  struct Case {
    const char* localised;
    const char* tapi_errors;
    const char* text;
  };
  // The first case fills both sections, so it shows that the language's text wins. A null value
  // deletes the key, which leaves the second case only the TapiErrors entry and the third only the
  // built-in text. The code follows on a line of its own in each case.
  const Case cases[] = {
      {"No line for calls.", "Keine Leitung.", "No line for calls.\n(0x80000042)"},
      {nullptr, "Keine Leitung.", "Keine Leitung.\n(0x80000042)"},
      {nullptr, nullptr, "Telephon TAPI Error:\n(0x80000042)"},
  };
  WritePrivateProfileString("English", "PhoneNotify", "Telephone", "ORVCFG.INI");
  for (const Case& c : cases) {
    WritePrivateProfileString("English", "0x80000042", c.localised, "ORVCFG.INI");
    WritePrivateProfileString("TapiErrors", "0x80000042", c.tapi_errors, "ORVCFG.INI");
    orv::tapi::ResetProviders();
    orv::user::ClearMessageBoxLog();
    ScriptedLine line;
    orv::tapi::LineDevice data_only;
    // 0x10 lacks the voice bit 0x04, so the open finds no line and reports LINEERR_NODEVICE, the
    // 0x80000042 used as the key above.
    data_only.media_modes = 0x10;
    orv::tapi::RegisterLine(&line, data_only);
    EXPECT_EQ(OpenPhone(), QX_ERROR_FAILED);
    const auto boxes = orv::user::MessageBoxLog();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, c.text);
    EXPECT_EQ(boxes[0].caption, "Telephone");
    EXPECT_EQ(boxes[0].type, 0x2030u);
    EXPECT_EQ(boxes[0].owner, HWND{});
    DeleteManager();
  }
}

TEST_F(QxTapiTest, TheErrorBoxOfAnOpenWithoutVoiceLine) {
  WritePrivateProfileString("English", "PhoneNotify", "Telephone", "ORVCFG.INI");
  ScriptedLine line;
  orv::tapi::LineDevice data_only;
  data_only.media_modes = 0x10;
  orv::tapi::RegisterLine(&line, data_only);
  std::string shown;
  // This comes before the open because the box appears while OpenPhone is still running. `shown`
  // stays empty if no box was caught.
  PictureBoxes("tapi-error.png", shown, "ORV_TAPI_SHOT");
  EXPECT_EQ(OpenPhone(), QX_ERROR_FAILED);
  Advance(100);
  ASSERT_FALSE(shown.empty());
}

}  // namespace
