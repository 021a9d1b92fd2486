// The telephony layer with a provider of the test's own: variable records, request ids and
// their replies, callbacks through the message loop (nested, shutting down inside one, dead
// handles), hook switches, and address translation by the current location.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/tapi/canonical.h"
#include "platform/tapi/provider.h"
#include "platform/tapi/tapi.h"
#include "platform/testing/headless_session.h"

namespace {

using namespace orv::tapi;

// One call of the callback, fields in the order of its arguments. The meaning of the params
// depends on message: for LINE_REPLY, param1 is the request id and param2 the result.
struct Seen {
  DWORD device;
  DWORD message;
  DWORD instance;
  DWORD param1;
  DWORD param2;
  DWORD param3;
};

// Global because the callback is a plain function with no way to reach the fixture. SetUp empties
// it, so a test counts only its own messages.
std::vector<Seen> g_seen;
std::function<void(const Seen&)> g_on_message;

// Serves lines and phones alike. The message is stored before the hook runs, so g_seen keeps
// arrival order even when the hook pumps further messages.
void CALLBACK Record(DWORD device, DWORD message, DWORD instance, DWORD p1, DWORD p2, DWORD p3) {
  const Seen seen{device, message, instance, p1, p2, p3};
  g_seen.push_back(seen);
  if (g_on_message) {
    // A copy is run because the hook may assign g_on_message, which would otherwise destroy the
    // function and its captures while it is still executing.
    auto run = g_on_message;
    run(seen);
  }
}

// One request as the provider got it. Tests hand request to CompleteRequest and call to
// ReportCallState to play the provider's later reports.
struct Made {
  DWORD call;
  DWORD request;
  std::string dialable;
};

// Only notes what it is asked and returns at once. Nothing completes until the test calls
// CompleteRequest, so the test chooses when replies come and in which order.
class ScriptProvider : public LineProvider {
public:
  LONG MakeCall(DWORD, DWORD call, DWORD request, const std::string& dialable) override {
    // Noted before the answer, so a refused call also adds an entry here.
    made.push_back({call, request, dialable});
    return refusal;
  }
  LONG Answer(DWORD call, DWORD request) override {
    made.push_back({call, request, "answer"});
    return 0;
  }
  LONG Drop(DWORD call, DWORD request) override {
    made.push_back({call, request, "drop"});
    return 0;
  }
  std::vector<Made> made;
  // What MakeCall returns: 0 accepts, an error code refuses. Answer and Drop accept regardless of
  // it.
  LONG refusal = 0;
};

class TapiTest : public orv::testing::HeadlessSessionTest {
protected:
  void SetUp() override {
    HeadlessSessionTest::SetUp();
    g_seen.clear();
    g_on_message = nullptr;
    LineDevice voice;
    voice.name = "Voice line";
    // Bit 0x10 is not among these modes; OpenRulesAndHookSwitches asks for it to have an open
    // refused.
    voice.media_modes = 0x0C;
    line_ = RegisterLine(&provider_, voice);
    phone_ = RegisterPhone(PhoneDevice{"Speakerphone"});
  }
  void TearDown() override {
    // Hooks capture locals of the test body by reference, and those are gone by now. The hook is
    // removed first so that no late message can run it.
    g_on_message = nullptr;
    // The registration holds a pointer to provider_, so it is cleared while the fixture is still
    // alive.
    ResetProviders();
    HeadlessSessionTest::TearDown();
  }

  // Initialises an application and opens the voice line as owner; app receives the handle the test
  // later shuts down. The checks are EXPECT because gtest's ASSERT forms cannot be used in a
  // function that returns a value.
  HLINE OpenLine(HLINEAPP& app) {
    DWORD count = 0;
    EXPECT_EQ(lineInitialize(&app, nullptr, Record, "test", &count), 0);
    EXPECT_EQ(count, 1u);
    HLINE line = 0;
    // The 77 is the callback instance; it comes back in the instance field of messages for this
    // line.
    EXPECT_EQ(lineOpen(app, line_, &line, TAPI_VERSION_1_4, 0, 77, LINECALLPRIVILEGE_OWNER,
                       LINEMEDIAMODE_INTERACTIVEVOICE, nullptr),
              0);
    // TAPI reports states such as ringing only to a line that asked for them, so the tests built
    // on LINE_LINEDEVSTATE need this call.
    EXPECT_EQ(lineSetStatusMessages(line, LINEDEVSTATE_ALL, 0), 0);
    return line;
  }

  std::vector<DWORD> Messages() const {
    std::vector<DWORD> messages;
    for (const Seen& seen : g_seen) messages.push_back(seen.message);
    return messages;
  }

  ScriptProvider provider_;
  DWORD line_ = 0;
  DWORD phone_ = 0;
};

// The usual two calls for a variable record: the first, with room for the fixed part only, tells
// dwNeededSize, and the second passes a buffer of that size.
TEST_F(TapiTest, RecordsGrowByTheNeededSize) {
  HLINEAPP app = 0;
  OpenLine(app);
  std::vector<unsigned char> buffer(sizeof(LINEDEVCAPS));
  auto* caps = reinterpret_cast<LINEDEVCAPS*>(buffer.data());
  // No byte is left for strings, so the call still succeeds and fills the numbers, but the name's
  // size stays 0.
  caps->dwTotalSize = sizeof(LINEDEVCAPS);
  ASSERT_EQ(lineGetDevCaps(app, line_, TAPI_VERSION_1_4, 0, caps), 0);
  EXPECT_EQ(caps->dwMediaModes, 0x0Cu);
  EXPECT_GT(caps->dwNeededSize, caps->dwTotalSize);
  EXPECT_EQ(caps->dwLineNameSize, 0u);
  // Kept as a value because assign may move the buffer and leave caps dangling; caps is taken anew
  // below for the same reason.
  const DWORD needed = caps->dwNeededSize;
  buffer.assign(needed, 0);
  caps = reinterpret_cast<LINEDEVCAPS*>(buffer.data());
  caps->dwTotalSize = needed;
  ASSERT_EQ(lineGetDevCaps(app, line_, TAPI_VERSION_1_4, 0, caps), 0);
  EXPECT_EQ(caps->dwUsedSize, needed);
  EXPECT_STREQ(reinterpret_cast<const char*>(buffer.data() + caps->dwLineNameOffset), "Voice line");

  // Too small for even the fixed part is an error, not a partial fill. One byte less is enough to
  // cause it.
  caps->dwTotalSize = sizeof(LINEDEVCAPS) - 1;
  EXPECT_EQ(lineGetDevCaps(app, line_, TAPI_VERSION_1_4, 0, caps), static_cast<LONG>(LINEERR_STRUCTURETOOSMALL));

  home_.WriteFile("WINDOWS\\TELEPHON.INI",
                  "[Locations]\r\nCurrentLocation=1,1\r\nLocation1=1,\"Office\",\"9\",\"8\",\"30\",49,0,0,0,\"\",0,\"\"\r\n");
  LINETRANSLATECAPS small{};
  small.dwTotalSize = sizeof small;
  ASSERT_EQ(lineGetTranslateCaps(app, TAPI_VERSION_1_4, &small), 0);
  EXPECT_EQ(small.dwCurrentLocationID, 1u);
  EXPECT_EQ(small.dwLocationListSize, 0u);
  ASSERT_GT(small.dwNeededSize, sizeof small);
  buffer.assign(small.dwNeededSize, 0);
  auto* translate = reinterpret_cast<LINETRANSLATECAPS*>(buffer.data());
  translate->dwTotalSize = small.dwNeededSize;
  ASSERT_EQ(lineGetTranslateCaps(app, TAPI_VERSION_1_4, translate), 0);
  // Copied out instead of cast in place, so the entry's alignment inside the byte buffer does not
  // matter.
  LINELOCATIONENTRY entry{};
  std::memcpy(&entry, buffer.data() + translate->dwLocationListOffset, sizeof entry);
  EXPECT_EQ(entry.dwCountryCode, 49u);
  // The entry's offsets count from the start of the whole record, not from the entry.
  EXPECT_STREQ(reinterpret_cast<const char*>(buffer.data() + entry.dwLocationNameOffset), "Office");
  EXPECT_STREQ(reinterpret_cast<const char*>(buffer.data() + entry.dwCityCodeOffset), "30");
}

TEST_F(TapiTest, CanonicalNumbersDialByTheCurrentLocation) {
  home_.WriteFile("WINDOWS\\TELEPHON.INI",
                  "[Locations]\r\nCurrentLocation=1,1\r\nLocation1=1,\"Office\",\"9\",\"8\",\"30\",49,0,0,0,\"\",0,\"\"\r\n");
  HLINEAPP app = 0;
  OpenLine(app);
  struct Case {
    const char* number;
    const char* dialable;
    DWORD country;
  };
  // At home in area 30 of country 49, with 9 for local and 8 for long-distance calls, the same
  // area dials 9 and the subscriber. Another area dials 8, 0, 89, 55501, losing the hyphen. A
  // number without an area counts as local. Abroad dials 8, 00, 44, 20 and the subscriber. Text
  // passed through unchanged reports the home country.
  const Case cases[] = {
      {"+49 (30) 1234567", "91234567", 49},
      {"+49 (89) 555-01", "808955501", 49},
      {"+49 4711", "94711", 49},
      {"+44 (20) 79460018", "800442079460018", 44},
      {"0301234567", "0301234567", 49},   // not canonical: as it stands
      {"+49 (30 1234", "+49 (30 1234", 49},  // broken: as it stands
      {"*31#", "*31#", 49},
  };
  for (const Case& c : cases) {
    std::vector<unsigned char> buffer(1040);
    auto* output = reinterpret_cast<LINETRANSLATEOUTPUT*>(buffer.data());
    output->dwTotalSize = 1040;
    ASSERT_EQ(lineTranslateAddress(app, line_, TAPI_VERSION_1_4, c.number, 0, 0, output), 0) << c.number;
    EXPECT_STREQ(reinterpret_cast<const char*>(buffer.data() + output->dwDialableStringOffset), c.dialable)
        << c.number;
    EXPECT_EQ(output->dwDestCountry, c.country) << c.number;
  }
  CanonicalAddress address;
  // Each breaks one rule: country 0, an empty area, no subscriber, a letter in the subscriber.
  EXPECT_FALSE(ParseCanonicalAddress("+0 (30) 1", address));
  EXPECT_FALSE(ParseCanonicalAddress("+49 () 1", address));
  EXPECT_FALSE(ParseCanonicalAddress("+49 (30) ", address));
  EXPECT_FALSE(ParseCanonicalAddress("+49 (30) 12a", address));
}

TEST_F(TapiTest, RequestsAnswerIdsAndTheirRepliesArriveThroughTheLoop) {
  HLINEAPP app = 0;
  const HLINE line = OpenLine(app);
  HCALL first = 0;
  HCALL second = 0;
  // A positive answer is the id of a request still under way; its result comes later as a
  // LINE_REPLY carrying that id.
  const LONG id1 = lineMakeCall(line, &first, "123", 0, nullptr);
  const LONG id2 = lineMakeCall(line, &second, "456", 0, nullptr);
  EXPECT_GT(id1, 0);
  EXPECT_GT(id2, id1);
  EXPECT_NE(first, second);
  ASSERT_EQ(provider_.made.size(), 2u);
  // Completed in reverse, to show that replies follow the order of the reports and not that of the
  // requests.
  CompleteRequest(provider_.made[1].request, 0);
  CompleteRequest(provider_.made[0].request, static_cast<LONG>(LINEERR_OPERATIONFAILED));
  EXPECT_TRUE(g_seen.empty());  // nothing inside the reports themselves
  PumpUntilIdle();
  ASSERT_EQ(g_seen.size(), 2u);
  EXPECT_EQ(g_seen[0].message, LINE_REPLY);
  EXPECT_EQ(g_seen[0].param1, static_cast<DWORD>(id2));
  EXPECT_EQ(g_seen[1].param1, static_cast<DWORD>(id1));
  EXPECT_EQ(g_seen[1].param2, LINEERR_OPERATIONFAILED);

  // A refused request answers the provider's error and leaves no call.
  provider_.refusal = static_cast<LONG>(LINEERR_RESOURCEUNAVAIL);
  HCALL refused = 0;
  EXPECT_EQ(lineMakeCall(line, &refused, "789", 0, nullptr), static_cast<LONG>(LINEERR_RESOURCEUNAVAIL));
  EXPECT_EQ(refused, 0u);
  // Still the two earlier calls: the refused one is not counted, while the first stays although
  // its request failed.
  EXPECT_EQ(TakeCensus().calls, 2);

  // An incoming call: offered to the owner with its privilege once, answered, dropped.
  const DWORD call = NewIncomingCall(line_);
  ReportCallState(call, LINECALLSTATE_OFFERING);
  ReportLineDevState(line_, LINEDEVSTATE_RINGING);
  ReportCallState(call, LINECALLSTATE_CONNECTED);
  // Only the two replies already delivered are forgotten. The three reports above are still queued
  // and arrive in the pump below.
  g_seen.clear();
  PumpUntilIdle();
  ASSERT_EQ(g_seen.size(), 3u);
  EXPECT_EQ(g_seen[0].param1, LINECALLSTATE_OFFERING);
  EXPECT_EQ(g_seen[0].param3, LINECALLPRIVILEGE_OWNER);
  EXPECT_EQ(g_seen[0].instance, 77u);
  EXPECT_EQ(g_seen[1].message, LINE_LINEDEVSTATE);
  EXPECT_EQ(g_seen[1].param1, LINEDEVSTATE_RINGING);
  EXPECT_EQ(g_seen[2].param3, 0u);
  // The application learns an incoming call's handle from the message, since no lineMakeCall gave
  // it one.
  EXPECT_GT(lineDrop(g_seen[0].device, nullptr, 0), 0);
  // The call is past offering, so answering fails at once with an error instead of a request id.
  EXPECT_EQ(lineAnswer(g_seen[0].device, nullptr, 0), static_cast<LONG>(LINEERR_INVALCALLSTATE));
  EXPECT_EQ(lineShutdown(app), 0);
  EXPECT_EQ(TakeCensus().applications, 0);
  // Shutting down also releases the calls; the test deallocated none itself.
  EXPECT_EQ(TakeCensus().calls, 0);
}

TEST_F(TapiTest, ACallbackMayShutDownAndInitialiseAgain) {
  HLINEAPP app = 0;
  const HLINE line = OpenLine(app);
  HLINEAPP again = 0;
  HLINE line_again = 0;
  g_on_message = [&](const Seen& seen) {
    // A non-zero again means the restart is done, so later messages pass without a second one.
    if (seen.message != LINE_LINEDEVSTATE || again != 0) return;
    EXPECT_EQ(lineShutdown(app), 0);
    DWORD count = 0;
    EXPECT_EQ(lineInitialize(&again, nullptr, Record, "again", &count), 0);
    EXPECT_EQ(lineOpen(again, line_, &line_again, TAPI_VERSION_1_4, 0, 5, LINECALLPRIVILEGE_OWNER,
                       LINEMEDIAMODE_INTERACTIVEVOICE, nullptr),
              0);
    EXPECT_EQ(lineSetStatusMessages(line_again, LINEDEVSTATE_ALL, 0), 0);
  };
  ReportLineDevState(line_, LINEDEVSTATE_REINIT);
  ReportLineDevState(line_, LINEDEVSTATE_RINGING);  // for the old handle: dropped with it
  PumpUntilIdle();
  // The ringing report was queued for the old line, which died inside the first callback, so just
  // one message arrives.
  EXPECT_EQ(Messages(), std::vector<DWORD>{LINE_LINEDEVSTATE});
  EXPECT_NE(again, app);
  // Handles are not reused straight away, so an old one cannot be mistaken for the new line.
  EXPECT_NE(line_again, line);
  ReportLineDevState(line_, LINEDEVSTATE_RINGING);
  PumpUntilIdle();
  ASSERT_EQ(g_seen.size(), 2u);
  EXPECT_EQ(g_seen[1].device, line_again);
  EXPECT_EQ(g_seen[1].instance, 5u);
  EXPECT_EQ(lineShutdown(again), 0);
}

TEST_F(TapiTest, DeadHandlesLoseTheirMessagesAndLineCloseStillArrives) {
  HLINEAPP app = 0;
  HLINE line = OpenLine(app);
  // Queued while the handle is alive, but the line closes before the pump, and the message is
  // dropped.
  ReportLineDevState(line_, LINEDEVSTATE_RINGING);
  EXPECT_EQ(lineClose(line), 0);
  PumpUntilIdle();
  EXPECT_TRUE(g_seen.empty());
  EXPECT_EQ(lineClose(line), static_cast<LONG>(LINEERR_INVALLINEHANDLE));

  EXPECT_EQ(lineOpen(app, line_, &line, TAPI_VERSION_1_4, 0, 9, LINECALLPRIVILEGE_OWNER,
                     LINEMEDIAMODE_INTERACTIVEVOICE, nullptr),
            0);
  ReportLineClose(line_);
  PumpUntilIdle();
  ASSERT_EQ(g_seen.size(), 1u);
  EXPECT_EQ(g_seen[0].message, LINE_CLOSE);
  // The message names the handle of a line that no longer counts as open, so delivery of
  // LINE_CLOSE cannot depend on a live handle.
  EXPECT_EQ(g_seen[0].device, line);
  EXPECT_EQ(TakeCensus().lines, 0);
  EXPECT_EQ(lineShutdown(app), 0);
}

TEST_F(TapiTest, NestedLoopsDeliverInsideACallback) {
  HLINEAPP app = 0;
  const HLINE line = OpenLine(app);
  HCALL call = 0;
  const LONG request = lineMakeCall(line, &call, "1", 0, nullptr);
  ASSERT_GT(request, 0);
  std::vector<DWORD> inside;
  g_on_message = [&](const Seen& seen) {
    if (seen.message != LINE_CALLSTATE) {
      inside.push_back(seen.message);
      return;
    }
    // Replaces itself before looping, so messages delivered by the inner loop are only noted.
    g_on_message = [&](const Seen& nested) { inside.push_back(nested.message); };
    // This queues the reply and delivers nothing yet; the loop below has to fetch it.
    CompleteRequest(provider_.made[0].request, 0);
    bool replied = false;
    MSG msg;
    // GetMessage blocks, so the test would hang here if replies were held back until the outer
    // callback returned.
    while (!replied && GetMessage(&msg, nullptr, 0, 0)) {
      DispatchMessage(&msg);
      // Record has stored the reply by the time DispatchMessage returns, so g_seen tells when to
      // stop.
      for (const Seen& s : g_seen) replied |= s.message == LINE_REPLY;
    }
  };
  ReportCallState(provider_.made[0].call, LINECALLSTATE_PROCEEDING);
  PumpUntilIdle();
  EXPECT_EQ(Messages(), (std::vector<DWORD>{LINE_CALLSTATE, LINE_REPLY}));
  EXPECT_EQ(inside, std::vector<DWORD>{LINE_REPLY});
  lineShutdown(app);
}

TEST_F(TapiTest, OpenRulesAndHookSwitches) {
  HLINEAPP app = 0;
  DWORD count = 0;
  ASSERT_EQ(lineInitialize(&app, nullptr, Record, "test", &count), 0);
  HLINE line = 0;
  // The line offers 0x0C, which has no bit in common with 0x10.
  EXPECT_EQ(lineOpen(app, line_, &line, TAPI_VERSION_1_4, 0, 0, LINECALLPRIVILEGE_OWNER, 0x10, nullptr),
            static_cast<LONG>(LINEERR_INVALMEDIAMODE));
  DWORD version = 0;
  EXPECT_EQ(lineNegotiateAPIVersion(app, line_, 0x00010000, 0x00010004, &version, nullptr), 0);
  // The answer is the highest version both sides share. The next range starts above it and so has
  // none.
  EXPECT_EQ(version, TAPI_VERSION_1_4);
  EXPECT_EQ(lineNegotiateAPIVersion(app, line_, 0x00020000, 0x00020001, &version, nullptr),
            static_cast<LONG>(LINEERR_INCOMPATIBLEAPIVERSION));
  EXPECT_EQ(lineNegotiateAPIVersion(app, 5, 0x00010000, 0x00010004, &version, nullptr),
            static_cast<LONG>(LINEERR_BADDEVICEID));
  lineShutdown(app);

  HPHONEAPP phones = 0;
  ASSERT_EQ(phoneInitialize(&phones, nullptr, Record, "test", &count), 0);
  EXPECT_EQ(count, 1u);
  HPHONE owner = 0;
  HPHONE second = 0;
  ASSERT_EQ(phoneOpen(phones, phone_, &owner, TAPI_VERSION_1_4, 0, 3, PHONEPRIVILEGE_OWNER), 0);
  // A phone has one owner at a time, and the first open still holds it.
  EXPECT_EQ(phoneOpen(phones, phone_, &second, TAPI_VERSION_1_4, 0, 3, PHONEPRIVILEGE_OWNER),
            static_cast<LONG>(PHONEERR_INVALPRIVILEGE));
  // Only handset changes are asked for. The speaker's change below therefore brings no
  // PHONE_STATE.
  EXPECT_EQ(phoneSetStatusMessages(owner, PHONESTATE_HANDSETHOOKSWITCH, 0, 0), 0);
  ReportHookSwitch(phone_, PHONEHOOKSWITCHDEV_HANDSET, PHONEHOOKSWITCHMODE_MICSPEAKER);
  // Unchanged modes and states not asked for are not told; replies are.
  EXPECT_GT(phoneSetHookSwitch(owner, PHONEHOOKSWITCHDEV_HANDSET, PHONEHOOKSWITCHMODE_MICSPEAKER), 0);
  EXPECT_GT(phoneSetHookSwitch(owner, PHONEHOOKSWITCHDEV_SPEAKER, PHONEHOOKSWITCHMODE_MICSPEAKER), 0);
  // Refused at once, so no PHONE_REPLY follows; that leaves two replies for the three requests.
  EXPECT_EQ(phoneSetHookSwitch(owner, PHONEHOOKSWITCHDEV_HEADSET, PHONEHOOKSWITCHMODE_ONHOOK),
            static_cast<LONG>(PHONEERR_INVALHOOKSWITCHDEV));
  PumpUntilIdle();
  EXPECT_EQ(Messages(), (std::vector<DWORD>{PHONE_STATE, PHONE_REPLY, PHONE_REPLY}));
  EXPECT_EQ(g_seen[0].param1, PHONESTATE_HANDSETHOOKSWITCH);
  EXPECT_EQ(g_seen[0].param2, PHONEHOOKSWITCHMODE_MICSPEAKER);
  DWORD off_hook = 0;
  EXPECT_EQ(phoneGetHookSwitch(owner, &off_hook), 0);
  // The speaker is off the hook too, although its change was not told.
  EXPECT_EQ(off_hook, PHONEHOOKSWITCHDEV_HANDSET | PHONEHOOKSWITCHDEV_SPEAKER);
  PHONESTATUS status{};
  status.dwTotalSize = sizeof status;
  EXPECT_EQ(phoneGetStatus(owner, &status), 0);
  EXPECT_EQ(status.dwHandsetHookSwitchMode, PHONEHOOKSWITCHMODE_MICSPEAKER);
  EXPECT_EQ(status.dwNumOwners, 1u);
  EXPECT_GT(phoneSetVolume(owner, PHONEHOOKSWITCHDEV_SPEAKER, 0x1234), 0);
  DWORD volume = 0;
  // The new volume can be read before the reply has been pumped.
  EXPECT_EQ(phoneGetVolume(owner, PHONEHOOKSWITCHDEV_SPEAKER, &volume), 0);
  EXPECT_EQ(volume, 0x1234u);
  EXPECT_EQ(phoneShutdown(phones), 0);
  // phoneShutdown closed the phone along with its application, so the handle is already dead.
  EXPECT_EQ(phoneClose(owner), static_cast<LONG>(PHONEERR_INVALPHONEHANDLE));
}

}  // namespace
