// CDevPhone through the fake driver: the sound mixer (selected once), the call operations, the
// phone events as module codes, recording with the microphone client, and the answering
// machine's message list. Also the microphone client CDevDummy itself.
#include "devmgr/device/phone_device.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "devmgr/devmgr/devmgr.h"
#include "devmgr/testkit/devmgr_fixture.h"
#include "devmgr/testkit/fake_records.h"
#include "devmgr/testkit/fake_scan.h"
#include "platform/kernel/trace.h"

namespace {

using orv::testkit::ClientNames;
using orv::testkit::CountLines;
using orv::testkit::DeviceCallback;
using orv::testkit::DevMgrTest;
using orv::testkit::EnumRecord;
using orv::testkit::FakeCall;
using orv::testkit::FakeDescriptor;
using orv::testkit::FakeEvent;
using orv::testkit::FakeModule;
using orv::testkit::FakeScan;
using orv::testkit::HasLine;
using orv::testkit::History;
using orv::testkit::LinesStartingWith;
using orv::testkit::MixerCall;
using orv::testkit::PhoneEvent;
using orv::testkit::ScriptScan;
using Entry = orv::testkit::HistoryEntry;
using Lines = std::vector<std::string>;

// The recording tests set this item to 1 beforehand, so that the 0 found during or after RECORD
// can only have been written by RECORD itself.
const std::string kRecordingStatus = "\\users\\default\\orv\\recording\\status";
// The same id that SetUp gives the phone's own descriptor. Passing an id other than 0 is what
// makes RECORD work through a microphone client; with 0 the sound device records without one.
constexpr DWORD kMicrophoneId = 0x9400;

// Fixture for a phone whose driver and mixers are faked. A test first sets descriptors or function
// lists that differ from the defaults, then calls Build, then scripts answers and handlers and
// opens the phone.
class PhoneDeviceTest : public DevMgrTest {
protected:
  void SetUp() override {
    DevMgrTest::SetUp();
    // Set here so that both descriptors are in place before Build creates the manager; the scan
    // tests set another one for the phone, also ahead of Build.
    Driver().SetDescriptor(
        "phone",
        FakeDescriptor().WithClass(QXDEV_PHONE_ANALOG).WithHardwareId(0x9400).WithDeviceSize(16));
    Driver().SetDescriptor("sound", FakeDescriptor().WithClass(QXDEV_AUDIOMIXER));
  }

  // The phone device of a new manager over the keys given (the phone's always among them).
  CDevPhone& Build(std::initializer_list<const char*> keys = {"sound", "video"}) {
    // The keys written decide which devices the manager has, so they must exist before
    // CreateManager. Build({}) leaves the phone without either mixer, Build({"video"}) without the
    // sound mixer only. A test that needs another device, such as the TV, writes its key before
    // calling Build.
    for (const char* key : keys) WriteDeviceKey(key);
    WriteDeviceKey("phone");
    CreateManager();
    return Filed<CDevPhone>("phone");
  }

  // Every mixer call of the driver, told while it happens ("select mic"): a microphone client's
  // records are gone by the time the test reads the log. The manager's devices are named by
  // their records as they are now, the microphone client by its descriptor.
  void LogMixerCalls(const char* mixer, Lines& log) {
    ClientNames names;
    for (const char* name : {"phone", "tv"}) {
      // Most tests have no TV key; a device the manager does not know is simply left out of the
      // names.
      if (CDevice* device = manager()->GETDEVINFO(name)) {
        names.emplace_back(device->GetDeviceRecord(), name);
      }
    }
    // Counts through the ids, which relies on select, unselect, activate and deactivate lying
    // between these two bounds. A function moved out of that range would silently vanish from the
    // logs.
    for (WORD id = QX_FN_SELECTDEVICE; id <= QX_FN_DEACTIVATEDEVICE; ++id) {
      // The log is held by reference and must live as long as the handler can be called; the names
      // are copied because the local list ends with this function.
      Driver().SetHandler(mixer, id, [&log, names](const FakeCall& call) -> WORD {
        log.push_back(MixerCall(call, names));
        return QX_OK;
      });
    }
  }

  // The module that opens the phone in nearly every test; it records the codes it hears, and a
  // test may give it a callback of its own.
  FakeModule module_;
  // The mixer call logs outlive the manager, whose destruction still unselects.
  Lines sound_;
  Lines video_;
};

// ---- the sound mixer

TEST_F(PhoneDeviceTest, OpenSelectsIntoTheSoundMixerOnceAndOnlyDestructionLeavesIt) {
  CDevPhone& phone = Build();
  Lines& sound = sound_;
  // Installed before the first Open, or the selection made there would be missing from the log.
  LogMixerCalls("sound", sound);
  FakeModule other;

  ASSERT_EQ(phone.Open(&module_), QX_OK);
  EXPECT_EQ(sound, Lines{"select phone"});
  // A second module, a close and a new open: still the one selection.
  ASSERT_EQ(phone.Open(&other), QX_OK);
  ASSERT_EQ(phone.Close(), QX_OK);
  ASSERT_EQ(phone.Open(&module_), QX_OK);
  ASSERT_EQ(phone.Close(), QX_OK);
  EXPECT_EQ(sound, Lines{"select phone"});

  // Destroying the manager destroys the phone, and the phone's unselect must still reach the sound
  // driver. The order of destruction therefore matters: the mixer has to be callable until the
  // phone has left it.
  DeleteManager();
  EXPECT_EQ(sound, (Lines{"select phone", "unselect phone"}));
}

// The phone remembers a selection only when the mixer accepted it. A refusal does not fail the
// Open; it just leaves the selection to be asked for at the next one.
TEST_F(PhoneDeviceTest, ARefusedSelectionIsTriedAgainAtTheNextOpen) {
  CDevPhone& phone = Build();
  Driver().SetAnswer("sound", QX_FN_SELECTDEVICE, 0xFFFF);  // the mixer's client table is full
  ASSERT_EQ(phone.Open(&module_), QX_OK);
  ASSERT_EQ(phone.Close(), QX_OK);
  Driver().SetAnswer("sound", QX_FN_SELECTDEVICE, QX_OK);
  ASSERT_EQ(phone.Open(&module_), QX_OK);
  ASSERT_EQ(phone.Open(&module_), QX_OK);

  // The first Open asks and is refused, the second asks again and is accepted, the third finds the
  // selection made and does not ask: two calls for three opens.
  EXPECT_EQ(Driver().CountCalls("sound", QX_FN_SELECTDEVICE), 2);
  // Only the selection that was made is undone.
  DeleteManager();
  EXPECT_EQ(Driver().CountCalls("sound", QX_FN_UNSELECTDEVICE), 1);
}

TEST_F(PhoneDeviceTest, WithoutASoundDeviceThePhoneOpensAlone) {
  // An empty list is not the default argument: neither the sound nor the video key is written.
  CDevPhone& phone = Build({});
  EXPECT_EQ(phone.Open(&module_), QX_OK);
  EXPECT_TRUE(phone.IsOpen());
  EXPECT_EQ(phone.Close(), QX_OK);
}

// ---- calls

TEST_F(PhoneDeviceTest, MakeCallDialsTheEntrysNumberInACallRecord) {
  CDevPhone& phone = Build();
  ASSERT_EQ(phone.Open(&module_), QX_OK);
  // Optional, so that a handler that was never called is told apart from an empty number.
  std::optional<std::string> dialled;
  Driver().SetHandler("phone", QX_FN_MAKECALL, [&](const FakeCall& call) -> WORD {
    EXPECT_EQ(call.Arg<QXDEVICE*>(0), phone.GetDeviceRecord());
    const auto* record = call.Arg<const QXCALL*>(1);
    // Compared with a plain number rather than a sizeof, so that a change in the size announced to
    // the driver shows up here.
    EXPECT_EQ(record->nSize, 70);
    EXPECT_EQ(record->nExtraSize, 0);
    EXPECT_EQ(record->wReserved, 0);
    // Copied into a string during the call, because the test reads the number after MAKECALL has
    // returned.
    dialled = record->szNumber;
    return 6;  // the driver's answer is passed on
  });

  CPhoneNumber entry("Office", "0301234567");
  EXPECT_EQ(phone.MAKECALL(&entry), 6);
  EXPECT_EQ(dialled, "0301234567");

  // The longest number the record holds goes through whole.
  const std::string longest(QX_CALL_MAXNUMBER, '7');
  // Exactly QX_CALL_MAXNUMBER digits is the upper bound that is still dialled; the next test
  // refuses one digit more.
  CPhoneNumber full("Long", longest.c_str());
  EXPECT_EQ(phone.MAKECALL(&full), 6);
  EXPECT_EQ(dialled, longest);
}

TEST_F(PhoneDeviceTest, MakeCallRefusesWhatItCannotDialWithoutCallingTheDriver) {
  CDevPhone& phone = Build();
  ASSERT_EQ(phone.Open(&module_), QX_OK);
  // Drops the calls made by Open, so that an empty log at the end proves that neither refused
  // number reached the driver.
  Driver().ClearCalls();
  // One digit over the limit. The number is refused as a whole, not cut to the length that fits,
  // since a shortened number would ring somebody else.
  const std::string tooLong(QX_CALL_MAXNUMBER + 1, '7');
  CPhoneNumber entry("Long", tooLong.c_str());
  EXPECT_EQ(phone.MAKECALL(&entry), QX_ERROR_ILLEGALPARAM);
  EXPECT_EQ(phone.MAKECALL(nullptr), QX_ERROR_ILLEGALPARAM);
  EXPECT_TRUE(Driver().Calls("phone").empty());
}

TEST_F(PhoneDeviceTest, TheCallOperationsCallTheirFunctions) {
  CDevPhone& phone = Build();
  ASSERT_EQ(phone.Open(&module_), QX_OK);
  // Three different answers, so that each operation's result shows both that the driver's answer
  // is passed on and that the right function was called.
  Driver().SetAnswer("phone", QX_FN_ANSWERCALL, 4);
  Driver().SetAnswer("phone", QX_FN_CANCELCALL, 5);
  Driver().SetAnswer("phone", QX_FN_TAMANSWERCALL, 7);
  Driver().ClearCalls();
  orv::TraceCapture trace;

  EXPECT_EQ(phone.ANSWERCALL(), 4);
  EXPECT_EQ(phone.CANCELCALL(), 5);
  EXPECT_EQ(phone.TamAnswering(), 7);
  EXPECT_TRUE(HasLine(trace.lines(), "TamAnswering"));

  const std::vector<FakeCall> calls = Driver().Calls("phone");
  // Must hold before the calls are indexed below; it also shows that each operation made one
  // driver call and no more.
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].id, QX_FN_ANSWERCALL);
  EXPECT_EQ(calls[1].id, QX_FN_CANCELCALL);
  EXPECT_EQ(calls[1].Arg<void*>(1), nullptr);
  EXPECT_EQ(calls[2].id, QX_FN_TAMANSWERCALL);
  for (const FakeCall& call : calls) EXPECT_EQ(call.Arg<QXDEVICE*>(0), phone.GetDeviceRecord());
}

TEST_F(PhoneDeviceTest, MissingCallFunctionsAnswerOne) {
  // A telephony driver: no answering machine, no message list.
  Driver().SetFunctions("phone", {QX_FN_OPEN, QX_FN_CLOSE, QX_FN_ESCAPE, QX_FN_RECORD});
  CDevPhone& phone = Build();
  ASSERT_EQ(phone.Open(&module_), QX_OK);
  orv::TraceCapture trace;
  CPhoneNumber entry("Office", "030");
  // The entry is a valid one, so the answer comes from the missing function and not from the check
  // of the number.
  EXPECT_EQ(phone.MAKECALL(&entry), QX_ERROR_NOTSUPPORTED);
  EXPECT_EQ(phone.ANSWERCALL(), QX_ERROR_NOTSUPPORTED);
  EXPECT_EQ(phone.CANCELCALL(), QX_ERROR_NOTSUPPORTED);
  EXPECT_EQ(phone.TamAnswering(), QX_ERROR_NOTSUPPORTED);
  // The operation is traced before the function is looked for, so the plain line appears in the
  // unsupported case too, together with the error line.
  EXPECT_TRUE(HasLine(trace.lines(), "TamAnswering"));
  EXPECT_TRUE(HasLine(trace.lines(), "@@@ ERR: TamAnswering not Supported"));
}

// ---- events

// A callback as the table below writes it; the text is read while the event still lives.
// lParam 0, told apart from an empty text.
constexpr char kNoText[] = "(lParam 0)";

// One code as the module hears it. Missing members keep their defaults, so {QX_MC_RING} stands for
// wParam 0 and lParam 0. The memberwise comparison lets a whole vector be compared, which checks
// the number and order of the codes as well as their contents.
struct Code {
  WORD code;
  WORD wParam = 0;
  std::string text = kNoText;  // lParam as a text
  bool operator==(const Code&) const = default;
};

// Lets gtest print the codes readably when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Code& code) {
  return out << "{" << code.code << ", " << code.wParam << ", \"" << code.text << "\"}";
}

// One event sent by the driver and the complete list of codes it must produce. The flags, not the
// other fields, say what the event carries: "ring without caller" holds a text but no
// QX_PHONE_TEXT, and the module gets lParam 0.
struct PhoneEventCase {
  const char* name;
  WORD event;
  WORD flags;
  const char* text;
  WORD value;
  std::vector<Code> codes;
};

// A text is passed on for ring, connected and busy only; a call end with a text still gives lParam
// 0. With a value, one event gives two codes: ring with "030" and 2 becomes QX_MC_RING with the
// text, then QX_MC_PHONEVALUE with 2. An event number that is not known adds no code of its own,
// but its value is still delivered.
const PhoneEventCase kPhoneEvents[] = {
    {"on-hook", QXEVNT_PH_ONHOOK, 0, nullptr, 0, {{QX_MC_ONHOOK}}},
    {"off-hook", QXEVNT_PH_OFFHOOK, 0, nullptr, 0, {{QX_MC_OFFHOOK}}},
    {"ring with caller",
     QXEVNT_PH_RING,
     QX_PHONE_TEXT,
     "0301234567",
     0,
     {{QX_MC_RING, 0, "0301234567"}}},
    {"ring without caller", QXEVNT_PH_RING, 0, "0301234567", 0, {{QX_MC_RING}}},
    {"reached", QXEVNT_PH_CONNECTED, QX_PHONE_TEXT, "Office", 0, {{QX_MC_CONNECTED, 0, "Office"}}},
    {"busy", QXEVNT_PH_BUSY, QX_PHONE_TEXT, "030", 0, {{QX_MC_BUSY, 0, "030"}}},
    {"failed: a text is not passed", QXEVNT_PH_CALLEND, QX_PHONE_TEXT, "x", 0, {{QX_MC_CALLEND}}},
    {"error", QXEVNT_PH_ERROR, 0, nullptr, 0, {{QX_MC_PHONEERROR}}},
    {"line closed", QXEVNT_PH_CLOSE, 0, nullptr, 0, {{QX_MC_PHONECLOSE}}},
    {"new message", QXEVNT_PH_NEWMESSAGE, 0, nullptr, 0, {{QX_MC_NEWMESSAGE}}},
    {"answering machine took the call",
     QXEVNT_PH_TAMANSWERING,
     0,
     nullptr,
     0,
     {{QX_MC_TAMANSWERING}}},
    // The value follows the code of a call event and goes before an answering machine's.
    {"on-hook with value",
     QXEVNT_PH_ONHOOK,
     QX_PHONE_VALUE,
     nullptr,
     5,
     {{QX_MC_ONHOOK}, {QX_MC_PHONEVALUE, 5}}},
    {"ring with caller and value",
     QXEVNT_PH_RING,
     QX_PHONE_TEXT | QX_PHONE_VALUE,
     "030",
     2,
     {{QX_MC_RING, 0, "030"}, {QX_MC_PHONEVALUE, 2}}},
    {"new message with value",
     QXEVNT_PH_NEWMESSAGE,
     QX_PHONE_VALUE,
     nullptr,
     3,
     {{QX_MC_PHONEVALUE, 3}, {QX_MC_NEWMESSAGE}}},
    {"answering machine with value",
     QXEVNT_PH_TAMANSWERING,
     QX_PHONE_VALUE,
     nullptr,
     1,
     {{QX_MC_PHONEVALUE, 1}, {QX_MC_TAMANSWERING}}},
    {"unknown event: nothing", 3, 0, nullptr, 0, {}},
    {"unknown event with value: the value alone",
     12,
     QX_PHONE_VALUE,
     nullptr,
     9,
     {{QX_MC_PHONEVALUE, 9}}},
};

TEST_F(PhoneDeviceTest, PhoneEventsBecomeModuleCodes) {
  CDevPhone& phone = Build();
  ASSERT_EQ(phone.Open(&module_), QX_OK);
  std::vector<Code> received;
  module_.on_callback = [&](const DeviceCallback& call) -> DWORD {
    EXPECT_EQ(call.sender, &phone);
    Code code{call.code, call.wParam};
    if (call.lParam != 0) code.text = reinterpret_cast<const char*>(call.lParam);
    received.push_back(code);
    return 77;  // the module's answer is not the device's
  };
  for (const PhoneEventCase& item : kPhoneEvents) {
    SCOPED_TRACE(item.name);
    // The vector is shared by all the cases; without this the codes of the previous event would
    // count against the next.
    received.clear();
    FakeEvent event = PhoneEvent(item.event, item.flags, item.text, item.value);
    EXPECT_EQ(Driver().Send("phone", event), QX_OK);
    EXPECT_EQ(received, item.codes);
  }
}

TEST_F(PhoneDeviceTest, ACallersTextOutsideTheEventRecordArrivesEmpty) {
  CDevPhone& phone = Build();
  ASSERT_EQ(phone.Open(&module_), QX_OK);
  std::vector<std::string> texts;
  module_.on_callback = [&](const DeviceCallback& call) -> DWORD {
    // "(none)" keeps lParam 0 apart from a pointer to an empty text, which is the point of this
    // test.
    texts.push_back(call.lParam != 0 ? reinterpret_cast<const char*>(call.lParam) : "(none)");
    return 0;
  };

  // The offset points past the record's end.
  FakeEvent beyond = PhoneEvent(QXEVNT_PH_RING, QX_PHONE_TEXT, "0301234567");
  // Moves only the offset; the text itself stays in the record. The offset must be checked against
  // the record's size before anything is read through it.
  beyond.As<QXPHONEEVENT>()->oText = static_cast<WORD>(beyond.size() + 40);
  EXPECT_EQ(Driver().Send("phone", beyond), QX_OK);
  // The record ends before the text's NUL.
  FakeEvent cut = PhoneEvent(QXEVNT_PH_RING, QX_PHONE_TEXT, "0301234567");
  // One byte less leaves all ten digits inside the record but not their terminator. The text is
  // then given up altogether instead of being passed on as ten digits, because reading it would
  // run past the end.
  cut.head()->nExtraSize = static_cast<WORD>(cut.head()->nExtraSize - 1);
  EXPECT_EQ(Driver().Send("phone", cut), QX_OK);
  // Both rings still reach the module, with a valid pointer to an empty text: a bad text spoils
  // only the text, not the event.
  EXPECT_EQ(texts, (std::vector<std::string>{"", ""}));

  // A record too short to hold the event's number and flags is refused.
  FakeEvent shorter = PhoneEvent(QXEVNT_PH_RING, 0);
  // The announced size stops right before wFlags. Unlike a bad text this refuses the whole event,
  // so the module hears nothing and the count below stays at 2.
  shorter.head()->nSize = static_cast<WORD>(offsetof(QXPHONEEVENT, wFlags));
  EXPECT_EQ(Driver().Send("phone", shorter), QX_ERROR_ILLEGALPARAM);
  EXPECT_EQ(texts.size(), 2u);
}

TEST_F(PhoneDeviceTest, EveryEventIsTracedAndOtherCodesGoToTheBase) {
  CDevPhone& phone = Build();
  ASSERT_EQ(phone.Open(&module_), QX_OK);
  orv::TraceCapture trace;
  FakeEvent ring = PhoneEvent(QXEVNT_PH_RING, 0);
  EXPECT_EQ(Driver().Send("phone", ring), QX_OK);
  FakeEvent offHook = PhoneEvent(QXEVNT_PH_OFFHOOK, 0);
  EXPECT_EQ(Driver().Send("phone", offHook), QX_OK);
  // Called directly and without an event record: a code other than the phone's must be passed to
  // the base without reading the event. The module still hears it, as the list of codes below
  // shows.
  EXPECT_EQ(phone.EventProc(QX_MC_RELEASE, nullptr), 0u);
  FakeEvent state = orv::testkit::StateEvent(QX_STATE_ENDED, 0, 1);
  EXPECT_EQ(Driver().Send("phone", state), QX_ERROR_ILLEGALPARAM);

  // Four events went in: ring, off-hook, release and the state event. The last is refused, yet it
  // counts here, while the module's list below holds only three codes.
  EXPECT_EQ(CountLines(trace.lines(), "Device-Phone: Event Proc"), 4);
  EXPECT_EQ(CountLines(trace.lines(), "Device-Phone: Event Proc Signal"), 1);
  EXPECT_EQ(module_.Codes(), (std::vector<WORD>{QX_MC_RING, QX_MC_OFFHOOK, QX_MC_RELEASE}));
}

// ---- recording

TEST_F(PhoneDeviceTest, RecordingWithTheMicrophoneHandsBothMixersBackAfterwards) {
  // Written ahead of Build, which creates the manager over the keys that exist by then.
  WriteDeviceKey("tv");
  CDevPhone& phone = Build();
  CDevMgr& manager = *this->manager();
  CDevice& tv = *manager.GETDEVINFO("tv");
  FakeModule tvModule;
  ASSERT_EQ(tv.Open(&tvModule), QX_OK);
  ASSERT_EQ(phone.Open(&module_), QX_OK);
  // ACTIVATE takes the video priority first and the sound priority second, whereas a history entry
  // lists sound first. After the next line the phone's claim (0, 1) therefore reads {1, 0,
  // &phone}; the phone owns the sound and the TV keeps the video.
  ASSERT_EQ(manager.ACTIVATE(&tv, 1, 1), QX_OK);
  ASSERT_EQ(manager.ACTIVATE(&phone, 0, 1), QX_OK);
  Lines& sound = sound_;
  Lines& video = video_;
  // Logged only from here on, so the logs hold what the recording does and not the claims that set
  // the scene.
  LogMixerCalls("sound", sound);
  LogMixerCalls("video", video);
  module_.calls.clear();
  tvModule.calls.clear();
  WriteWord(kRecordingStatus, 1);

  int recordings = 0;
  // Runs in the middle of RECORD, the only moment at which the microphone client can be looked at:
  // it is made for the recording and gone when RECORD returns.
  Driver().SetHandler("sound", QX_FN_RECORD, [&](const FakeCall& call) -> WORD {
    ++recordings;
    CDevDummy* microphone = phone.GetMicrophone();
    EXPECT_NE(microphone, nullptr);
    // While it records the microphone client owns both mixers, at the head of the history.
    EXPECT_EQ(call.Arg<QXDEVICE*>(0), manager.GETSOUNDDEV()->GetDeviceRecord());
    EXPECT_STREQ(call.Arg<const char*>(1), "C:\\ORV\\REC\\000007.TMP");
    EXPECT_EQ(manager.GetSoundOwner(), microphone);
    EXPECT_EQ(manager.GetVideoOwner(), microphone);
    // The client claims both mixers with priority 3 and stands before the phone's and the TV's
    // entries, which remain in the history and are what the mixers go back to.
    EXPECT_EQ(History(manager).front(), (Entry{3, 3, microphone}));
    EXPECT_EQ(ReadWord(kRecordingStatus), WORD{0});
    return QX_OK;
  });

  EXPECT_EQ(phone.RECORD("C:\\ORV\\REC\\000007.TMP", kMicrophoneId), QX_OK);
  EXPECT_EQ(recordings, 1);
  EXPECT_EQ(phone.GetMicrophone(), nullptr);
  // The client selects itself before it is activated and unselects only after its claim has ended
  // and the phone has the sound again. The video mixer below sees the activations alone, with no
  // selection.
  EXPECT_EQ(sound, (Lines{"select mic", "deactivate phone", "activate mic", "deactivate mic",
                          "activate phone", "unselect mic"}));
  EXPECT_EQ(video, (Lines{"deactivate tv", "activate mic", "deactivate mic", "activate tv"}));
  EXPECT_EQ(manager.GetSoundOwner(), &phone);
  EXPECT_EQ(manager.GetVideoOwner(), &tv);
  EXPECT_EQ(History(manager), (std::vector<Entry>{{1, 0, &phone}, {1, 1, &tv}}));
  // Each former owner is told once about the mixer it gets back. The TV also has a sound priority,
  // but the phone's claim is the more recent one, so the TV hears about the picture only.
  EXPECT_EQ(module_.Codes(), std::vector<WORD>{QX_MC_SOUNDGIVEN});
  EXPECT_EQ(tvModule.Codes(), std::vector<WORD>{QX_MC_VIDEOGIVEN});

  // Deactivating another device later finds no microphone client anywhere.
  ASSERT_EQ(manager.DEACTIVATE(&tv), QX_OK);
  EXPECT_EQ(manager.GetSoundOwner(), &phone);
  EXPECT_EQ(History(manager), (std::vector<Entry>{{1, 0, &phone}}));
}

TEST_F(PhoneDeviceTest, TheMicrophoneClientCarriesItsOwnDescriptor) {
  CDevPhone& phone = Build();
  ASSERT_EQ(phone.Open(&module_), QX_OK);
  // Both are copies by value: the record and its descriptor belong to the microphone client and
  // are gone once RECORD returns, so keeping the pointers would not do.
  std::optional<QXDESC> seen;
  std::optional<QXDEVICE> record;
  Driver().SetHandler("sound", QX_FN_SELECTDEVICE, [&](const FakeCall& call) -> WORD {
    const QXDEVICE* client = call.Arg<const QXDEVICE*>(1);
    if (client == phone.GetDeviceRecord()) return QX_OK;
    record = *client;
    seen = *client->lpDesc;
    return QX_OK;
  });
  // The id needs more than 16 bits on purpose: cut to a WORD, 0x12345 would arrive as 0x2345.
  ASSERT_EQ(phone.RECORD("C:\\ORV\\REC\\000001.TMP", 0x12345), QX_OK);

  // Checked before either optional is read; the handler fills the two together, so one check
  // covers both.
  ASSERT_TRUE(seen.has_value());
  EXPECT_EQ(seen->nSize, sizeof(QXDESC));
  EXPECT_EQ(seen->nExtraSize, 0);
  EXPECT_EQ(seen->dwHardwareID, 0x12345u);
  EXPECT_EQ(seen->wDevClass, 0);
  EXPECT_EQ(seen->wVersion, 1);
  EXPECT_STREQ(seen->szDevName, "mic");
  EXPECT_STREQ(seen->szManufactur, "Vexa AG");
  EXPECT_EQ(seen->wUnit, 0);
  EXPECT_EQ(seen->nDevSize, QX_DEVICE_FIXEDSIZE);
  // The client has no driver behind it, so its descriptor offers no functions and both tables are
  // null.
  EXPECT_EQ(seen->nFunctions, 0);
  EXPECT_EQ(seen->lpFunctionIds, nullptr);
  EXPECT_EQ(seen->lpFunctions, nullptr);
  EXPECT_EQ(record->nSize, QX_DEVICE_FIXEDSIZE);
  EXPECT_EQ(record->nExtraSize, 0);
}

TEST_F(PhoneDeviceTest, RepeatedRecordingsKeepOneMicrophoneClientAtATime) {
  CDevPhone& phone = Build();
  ASSERT_EQ(phone.Open(&module_), QX_OK);
  Lines& sound = sound_;
  LogMixerCalls("sound", sound);
  orv::TraceCapture trace;
  // Three rounds, each of which must remove its client before the next begins; the equal counts of
  // select and unselect show that none stays in the mixer.
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(phone.RECORD("C:\\ORV\\REC\\000001.TMP", kMicrophoneId), QX_OK);
  }
  EXPECT_EQ(CountLines(sound, "select mic"), 3);
  EXPECT_EQ(CountLines(sound, "unselect mic"), 3);
  // This line and the next differ in case only and are two separate trace lines, each written once
  // per recording.
  EXPECT_EQ(CountLines(trace.lines(), "OPEN dummy device"), 3);
  EXPECT_EQ(CountLines(trace.lines(), "Open DUMMY Device"), 3);
  EXPECT_EQ(CountLines(trace.lines(), "Close DUMMY Device 0"), 3);
  // Nobody had claimed the sound before, so it ends without an owner rather than staying with a
  // client that is gone.
  EXPECT_EQ(manager()->GetSoundOwner(), nullptr);
  EXPECT_TRUE(History(*manager()).empty());
}

TEST_F(PhoneDeviceTest, AFailedRecordingGivesTheMixersBackAsWell) {
  CDevPhone& phone = Build();
  ASSERT_EQ(phone.Open(&module_), QX_OK);
  // Sound priority 2, so that the entry {2, 0, &phone} at the end is recognisably this claim, kept
  // with its own priority.
  ASSERT_EQ(manager()->ACTIVATE(&phone, 0, 2), QX_OK);
  Driver().SetAnswer("sound", QX_FN_RECORD, QX_ERROR_FAILED);
  // The driver's failure is passed on, but only after the microphone client has been taken down
  // just as after a success.
  EXPECT_EQ(phone.RECORD("C:\\ORV\\REC\\000001.TMP", kMicrophoneId), QX_ERROR_FAILED);
  EXPECT_EQ(phone.GetMicrophone(), nullptr);
  EXPECT_EQ(manager()->GetSoundOwner(), &phone);
  EXPECT_EQ(History(*manager()), (std::vector<Entry>{{2, 0, &phone}}));
}

TEST_F(PhoneDeviceTest, ASecondRecordingWithTheMicrophoneWhileOneRunsIsRefused) {
  CDevPhone& phone = Build();
  ASSERT_EQ(phone.Open(&module_), QX_OK);
  std::optional<WORD> nested;
  Driver().SetHandler("sound", QX_FN_RECORD, [&](const FakeCall&) -> WORD {
    // A module started another recording from a message handled during the wait.
    if (!nested) nested = phone.RECORD("C:\\ORV\\REC\\000002.TMP", kMicrophoneId);
    return QX_OK;
  });
  // The outer recording is not disturbed by the refused one: it still answers QX_OK and takes down
  // its own client.
  EXPECT_EQ(phone.RECORD("C:\\ORV\\REC\\000001.TMP", kMicrophoneId), QX_OK);
  EXPECT_EQ(nested, WORD{QX_ERROR_FAILED});
  // A count of one shows that the nested attempt was turned away before it reached the sound
  // driver.
  EXPECT_EQ(Driver().CountCalls("sound", QX_FN_RECORD), 1);
  EXPECT_EQ(phone.GetMicrophone(), nullptr);
}

TEST_F(PhoneDeviceTest, WithoutAHardwareIdTheSoundDeviceRecordsAlone) {
  CDevPhone& phone = Build();
  ASSERT_EQ(phone.Open(&module_), QX_OK);
  Driver().ClearCalls();
  Driver().SetAnswer("sound", QX_FN_RECORD, 4);
  orv::TraceCapture trace;
  EXPECT_EQ(phone.RECORD("C:\\ORV\\REC\\000003.TMP", 0), 4);
  EXPECT_EQ(trace.text().find("dummy"), std::string::npos) << trace.text();
  // The one call is the recording itself: without a client there is nothing to select or activate,
  // so the mixers' owners do not change.
  EXPECT_EQ(Driver().CallIds("sound"), std::vector<WORD>{QX_FN_RECORD});
  EXPECT_TRUE(Driver().Calls("phone").empty());
}

TEST_F(PhoneDeviceTest, WithoutASoundDeviceThePhoneRecordsItself) {
  CDevPhone& phone = Build({"video"});
  ASSERT_EQ(phone.Open(&module_), QX_OK);
  WriteWord(kRecordingStatus, 1);
  Driver().ClearCalls();
  // Kept to compare with null afterwards; the client itself is gone by then and must not be
  // reached through this pointer.
  CDevDummy* duringRecording = nullptr;
  Driver().SetHandler("phone", QX_FN_RECORD, [&](const FakeCall& call) -> WORD {
    EXPECT_STREQ(call.Arg<const char*>(1), "C:\\ORV\\REC\\000004.TMP");
    duringRecording = phone.GetMicrophone();
    // No sound mixer: the microphone client has the video mixer only.
    EXPECT_EQ(manager()->GetVideoOwner(), duringRecording);
    return QX_OK;
  });
  EXPECT_EQ(phone.RECORD("C:\\ORV\\REC\\000004.TMP", kMicrophoneId), QX_OK);
  EXPECT_NE(duringRecording, nullptr);
  // The status is cleared on this path too, not only when the sound device does the recording.
  EXPECT_EQ(ReadWord(kRecordingStatus), WORD{0});
  EXPECT_EQ(manager()->GetVideoOwner(), nullptr);
  EXPECT_TRUE(History(*manager()).empty());
}

TEST_F(PhoneDeviceTest, IsRecordingIsTheSoundDevicesAnswer) {
  // The list has the mixer's functions but leaves out QX_FN_RECORD.
  Driver().SetFunctions(
      "sound", {QX_FN_OPEN, QX_FN_CLOSE, QX_FN_ESCAPE, QX_FN_SELECTDEVICE, QX_FN_UNSELECTDEVICE,
                QX_FN_ACTIVATEDEVICE, QX_FN_DEACTIVATEDEVICE});
  CDevPhone& phone = Build();
  // The phone's driver lists function 19, the mixer does not.
  EXPECT_FALSE(phone.ISRECORDING());
}

TEST_F(PhoneDeviceTest, WithoutASoundDeviceIsRecordingIsThePhonesOwnAnswer) {
  CDevPhone& phone = Build({});
  // True although nothing has been recorded and the phone is not even open: the answer says
  // whether the driver offers recording, not whether a recording is under way.
  EXPECT_TRUE(phone.ISRECORDING());
}

// ---- the answering machine's messages

TEST_F(PhoneDeviceTest, ScanListsTheMessagesOfTheDirectory) {
  // Stands in for the phone descriptor from SetUp, this time with a driver that is given the
  // directory when it scans; it has to be set before Build.
  FakeDescriptor scanning;
  scanning.device_class = QXDEV_PHONE_ANALOG;
  scanning.scan_takes_path = true;
  Driver().SetDescriptor("phone", scanning);
  CDevPhone& phone = Build();
  ASSERT_EQ(phone.Open(&module_), QX_OK);
  // The driver's messages, in the directory it is given.
  ScriptScan(Driver(), "phone",
             {.size = sizeof(QXENUM),
              .records = {EnumRecord("MSG001", "C:\\ORV\\TAM\\MSG001.WAV", "wave"),
                          EnumRecord("MSG002", "C:\\ORV\\TAM\\MSG002.WAV", "wave")},
              .path = true,
              .before_first = [](const FakeCall& call, const BYTE*) {
                EXPECT_STREQ(call.Arg<const char*>(1), "C:\\ORV\\TAM");
              }});

  orv::TraceCapture trace;
  CFileList list;
  char path[] = "C:\\ORV\\TAM";
  // Must succeed, with both entries present, before the list is indexed below.
  ASSERT_EQ(phone.Scan(&list, path), QX_OK);
  ASSERT_EQ(list.GetSize(), 2);
  EXPECT_STREQ(list.GetFileAt(0)->GETENUM()->szPath, "C:\\ORV\\TAM\\MSG001.WAV");
  EXPECT_STREQ(list.GetFileAt(1)->GETENUM()->szName, "MSG002");
  // The current file is found by its full path, and the answer is the key of the matching entry,
  // here the second one at index 1.
  EXPECT_EQ(list.SETCURRFILE("C:\\ORV\\TAM\\MSG002.WAV"), list.GETKEY(1));

  // ScanFirst brings the first message and one ScanNext the second; the next ScanNext finds no
  // more, which gives two start lines and one end line. The 308 is the size the script answers,
  // sizeof(QXENUM), so changing that record changes this line.
  const Lines expected = {
      "Dev-Mgr: CDevPhone::Scan():Start",
      "Dev-Mgr: CDevPhone::ScanFirst():Size 308",
      "Dev-Mgr: CDevPhone::ScanFirst():Start",
      "Dev-Mgr: CDevPhone::ScanFirst():End",
      // One more step finds the end: the end line comes once, after the loop.
      "Dev-Mgr: CDevPhone::ScanNext():Start",
      "Dev-Mgr: CDevPhone::ScanNext():Start",
      "Dev-Mgr: CDevPhone::ScanNext():End",
  };
  EXPECT_EQ(LinesStartingWith(trace.lines(), "Dev-Mgr: CDevPhone::"), expected);
}

TEST_F(PhoneDeviceTest, ScanWithoutAListOrAFirstMessageAnswersTwo) {
  FakeDescriptor scanning;
  scanning.device_class = QXDEV_PHONE_ANALOG;
  scanning.scan_takes_path = true;
  Driver().SetDescriptor("phone", scanning);
  CDevPhone& phone = Build();
  ASSERT_EQ(phone.Open(&module_), QX_OK);
  char path[] = "C:\\ORV\\TAM";

  orv::TraceCapture trace;
  // A missing list is refused with the same answer as an empty directory; only the error line in
  // the trace tells the two apart.
  EXPECT_EQ(phone.Scan(nullptr, path), QX_ERROR_FAILED);
  EXPECT_TRUE(HasLine(trace.lines(), "@@@ ERR: Dev-Mgr: CDevPhone::Scan(): lpLst == NULL"));

  // No messages: the size comes, the first record does not.
  ScriptScan(Driver(), "phone",
             {.size = sizeof(QXENUM),
              .records = {},
              .first_answer = QX_ERROR_FAILED,
              .path = true});
  CFileList list;
  EXPECT_EQ(phone.Scan(&list, path), QX_ERROR_FAILED);
  // The failed scan leaves no half-made entry in the list.
  EXPECT_EQ(list.GetSize(), 0);
}

// ---- the microphone client

TEST_F(PhoneDeviceTest, TheMicrophoneClientOpensAndClosesWithoutADriver) {
  CDevMgr& manager = CreateManager();
  CDevDummy microphone(&manager);
  orv::TraceCapture trace;
  ASSERT_EQ(microphone.OPEN(0x9400), QX_OK);
  EXPECT_TRUE(HasLine(trace.lines(), "Open DUMMY Device"));
  // OPEN builds the descriptor and the record but attaches no module, so the client does not count
  // as open even while it is in use.
  EXPECT_FALSE(microphone.IsOpen());
  ASSERT_NE(microphone.GetDescriptor(), nullptr);
  ASSERT_NE(microphone.GetDeviceRecord(), nullptr);
  // The mixer driver reaches the descriptor through the record, so this link must be in place
  // before the client is selected.
  EXPECT_EQ(microphone.GetDeviceRecord()->lpDesc, microphone.GetDescriptor());
  EXPECT_EQ(microphone.GetDescriptor()->dwHardwareID, 0x9400u);

  // It is no driver's device: its events answer as the base does, and it opens for no module.
  EXPECT_EQ(microphone.EventProc(QXEVNT_PHONE, nullptr), QX_ERROR_ILLEGALPARAM);
  // Follows from the descriptor, which lists no functions and so no recording either.
  EXPECT_FALSE(microphone.ISRECORDING());

  EXPECT_EQ(microphone.CLOSE(), QX_OK);
  EXPECT_TRUE(HasLine(trace.lines(), "Close DUMMY Device 0"));
  // CLOSE drops the descriptor as well as the record; pointers fetched from the client earlier
  // must not be used after it.
  EXPECT_EQ(microphone.GetDescriptor(), nullptr);
  EXPECT_EQ(microphone.GetDeviceRecord(), nullptr);
  // The close slot is the microphone's own.
  ASSERT_EQ(microphone.OPEN(1), QX_OK);
  // Called through the base type, as code that only knows a CDevice would do it, and it must
  // release the record all the same. The OPEN before it also shows that a closed client can be
  // opened again.
  EXPECT_EQ(static_cast<CDevice&>(microphone).Close(), QX_OK);
  EXPECT_EQ(microphone.GetDeviceRecord(), nullptr);
}

}  // namespace
