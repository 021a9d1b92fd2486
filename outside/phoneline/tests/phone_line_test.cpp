// The simulated line through the telephony calls, on virtual time: a party answering after its
// rings and hanging up after its text, a busy one, an incoming call ringing every 5 s.
#include "outside/phoneline/phone_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "outside/phoneline/call_sound.h"
#include "platform/mmsystem/sound_engine.h"
#include "platform/mmsystem/tests/wave_fixture.h"
#include "platform/testing/headless_session.h"

namespace {

using orv::outside::PhoneLine;

// Record stores these from a telephony callback. For LINE_CALLSTATE, device is the call's handle,
// param1 the new state and param3 the privilege held on the call.
struct Seen {
  DWORD device;
  DWORD message;
  DWORD param1;
  DWORD param3;
};
// Global because the telephony callback is a plain function and is given no fixture pointer here.
// SetUp and Took both empty it, so nothing carries over from one test to the next.
std::vector<Seen> g_seen;

void CALLBACK Record(DWORD device, DWORD message, DWORD, DWORD p1, DWORD, DWORD p3) {
  g_seen.push_back({device, message, p1, p3});
}

class PhoneLineTest : public orv::testing::HeadlessSessionTest {
protected:
  // The line is installed before lineInitialize, so the application registers against this line
  // and not against another. The list of sounds is cleared as well, because the tests count
  // CallSoundsPlayed from zero.
  void SetUp() override {
    HeadlessSessionTest::SetUp();
    g_seen.clear();
    orv::outside::ClearCallSounds();
    line_ = std::make_unique<PhoneLine>(
        orv::outside::ParsePhoneWorld("Party1=5550123,answer,2,Hello, this is Anna.\n"
                                      "Party2=5550177,busy,0,\nCall1=60,5550123,It is me.\n"),
        false);
    line_->Install();
    DWORD count = 0;
    ASSERT_EQ(lineInitialize(&app_, nullptr, Record, "test", &count), 0);
    ASSERT_EQ(lineOpen(app_, line_->line_device(), &hline_, TAPI_VERSION_1_4, 0, 0, LINECALLPRIVILEGE_OWNER,
                       LINEMEDIAMODE_INTERACTIVEVOICE, nullptr),
              0);
    // Device-state messages are sent only to applications that ask for them. Without this call the
    // tests would see no "dev:" entries for ringing and connecting.
    lineSetStatusMessages(hline_, LINEDEVSTATE_ALL, 0);
  }
  // The line object goes last, so it outlives both the application's shutdown and the session that
  // may still be delivering its messages.
  void TearDown() override {
    lineShutdown(app_);
    HeadlessSessionTest::TearDown();
    line_.reset();
  }

  // "state:0x100" or "dev:0x4" per message since the last call.
  std::vector<std::string> Took() {
    // Pumping first brings queued callbacks into g_seen. The list is emptied at the end, so two
    // calls in a row never report the same message twice.
    PumpUntilIdle();
    std::vector<std::string> took;
    for (const Seen& seen : g_seen) {
      char text[32];
      if (seen.message == LINE_CALLSTATE) {
        std::snprintf(text, sizeof text, "state:0x%x", static_cast<unsigned>(seen.param1));
      } else if (seen.message == LINE_LINEDEVSTATE) {
        std::snprintf(text, sizeof text, "dev:0x%x", static_cast<unsigned>(seen.param1));
      } else {
        std::snprintf(text, sizeof text, "msg:%u", static_cast<unsigned>(seen.message));
      }
      took.push_back(text);
    }
    g_seen.clear();
    return took;
  }

  std::unique_ptr<PhoneLine> line_;
  HLINEAPP app_ = 0;
  HLINE hline_ = 0;
};

TEST_F(PhoneLineTest, APartyAnswersAfterItsRingsAndHangsUpAfterItsText) {
  HCALL call = 0;
  // A positive result is only a request number. The outcome comes later as LINE_REPLY, which
  // prints as "msg:12", followed here by the proceeding state, 0x200.
  ASSERT_GT(lineMakeCall(hline_, &call, "5550123", 0, nullptr), 0);
  EXPECT_EQ(Took(), (std::vector<std::string>{"msg:12", "state:0x200"}));
  // The session's timers run on 55 ms ticks.
  Advance(9900);
  EXPECT_TRUE(Took().empty());
  // Two rings of 5 s put the answer at 10,000 ms. That is no multiple of 55, so the timer fires on
  // a later tick, and stopping at 9,900 and then 10,100 ms leaves room on both sides. State 0x100
  // is connected, and dev 0x4 reports the same for the device.
  Advance(200);
  EXPECT_EQ(Took(), (std::vector<std::string>{"state:0x100", "dev:0x4"}));
  ASSERT_EQ(orv::outside::CallSoundsPlayed().size(), 1u);
  // With the generated voice the text has 15 letters of 70 ms and 5 pauses of 90 ms, 1500 ms in
  // all. The test takes the length from the sound itself, so the hang-up is expected just after
  // it.
  const DWORD spoken = orv::outside::DurationMs(orv::outside::CallSoundsPlayed()[0]);
  EXPECT_GT(spoken, 1000u);
  Advance(spoken + 100);
  EXPECT_EQ(Took(), (std::vector<std::string>{"state:0x4000"}));
  // The far end hanging up only moves the call to disconnected, 0x4000. The application must still
  // drop it to bring it to idle, 0x1, and the count of active calls to zero.
  ASSERT_GT(lineDrop(call, nullptr, 0), 0);
  EXPECT_EQ(Took(), (std::vector<std::string>{"msg:12", "state:0x1"}));
  EXPECT_EQ(line_->active_calls(), 0u);

  ASSERT_GT(lineMakeCall(hline_, &call, "5550177", 0, nullptr), 0);
  // Nothing is pumped between dialling and the delay, so the reply, proceeding and busy (0x40)
  // come out together, in order.
  Advance(orv::outside::kBusyDelayMs + 100);
  EXPECT_EQ(Took(), (std::vector<std::string>{"msg:12", "state:0x200", "state:0x40"}));
  // An unlisted number rings on.
  ASSERT_GT(lineMakeCall(hline_, &call, "999", 0, nullptr), 0);
  // Thirty seconds is six ring periods, well past the point at which a listed party would have
  // answered.
  Advance(30000);
  EXPECT_EQ(Took(), (std::vector<std::string>{"msg:12", "state:0x200"}));
}

TEST_F(PhoneLineTest, TheConnectedPartyIsHeardOnTheWaveOutput) {
  // The engine is stopped before the output changes, so the call's sound starts it afresh with the
  // file output at 8000 Hz.
  orv::mm::SoundEngine::Shutdown();
  orv::mm::SetAudioSettings({orv::mm::AudioOutput::File, 8000});
  HCALL call = 0;
  ASSERT_GT(lineMakeCall(hline_, &call, "5550123", 0, nullptr), 0);
  Advance(2 * orv::outside::kRingPeriodMs + 100);
  ASSERT_EQ(orv::outside::CallSoundsPlayed().size(), 1u);
  // The extra 200 ms lets the end of the text reach the output before the engine stops. That stop
  // comes before the read, so the recording is complete when it is examined.
  Advance(orv::outside::DurationMs(orv::outside::CallSoundsPlayed()[0]) + 200);
  orv::mm::SoundEngine::Shutdown();
  const auto recorded = orv::mm::testing::ReadRecorded(orv::mm::RecorderWavePath());
  // The settings are shared by the whole process, so the defaults go back before the checks,
  // whether or not they pass.
  orv::mm::SetAudioSettings({});
  int loudest = 0;
  // Widening to int before abs matters for -32768, whose magnitude does not fit in 16 bits.
  for (std::int16_t sample : recorded) loudest = std::max(loudest, std::abs(static_cast<int>(sample)));
  EXPECT_GT(loudest, 1000);
}

TEST_F(PhoneLineTest, TheWorldFileGivesTheLineItsParties) {
  home_.WriteFile("ORV\\DEMO\\WORLD.INI",
                  "[World]\r\nVersion=1\r\n\r\n[TV1]\r\nFrequency=175250000\r\n\r\n[Phone]\r\n"
                  "Number=+49 (30) 5550100\r\nParty1=+49 (30) 5550123,answer,2,Hello.\r\nCall1=90,5550123,Hi.\r\n"
                  "Party2=1,2\r\n");
  // The [TV1] section must be passed over without an error. The single error expected below comes
  // from Party2, which has only two fields.
  const auto world = orv::outside::ReadPhoneWorld();
  EXPECT_EQ(world.number, "+49 (30) 5550100");
  ASSERT_EQ(world.parties.size(), 1u);
  EXPECT_EQ(world.parties[0].text, "Hello.");
  ASSERT_EQ(world.calls.size(), 1u);
  EXPECT_EQ(world.calls[0].seconds, 90u);
  EXPECT_EQ(world.errors.size(), 1u);
  // The second write replaces the file with one that has no [Phone] section, which must read as an
  // empty world.
  home_.WriteFile("ORV\\DEMO\\WORLD.INI", "[World]\r\nVersion=1\r\n");
  EXPECT_TRUE(orv::outside::ReadPhoneWorld().parties.empty());
}

TEST_F(PhoneLineTest, AnIncomingCallRingsEveryFiveSecondsUntilAnswered) {
  Advance(59900);
  EXPECT_TRUE(Took().empty());
  Advance(200);
  // This pumps directly instead of calling Took, which would discard the device and privilege
  // fields read below. The earlier Took left the list empty, so index 0 is the offering message.
  PumpUntilIdle();
  ASSERT_EQ(g_seen.size(), 2u);
  EXPECT_EQ(g_seen[0].param1, LINECALLSTATE_OFFERING);
  EXPECT_EQ(g_seen[0].param3, LINECALLPRIVILEGE_OWNER);
  const HCALL call = g_seen[0].device;
  EXPECT_EQ(Took(), (std::vector<std::string>{"state:0x2", "dev:0x2"}));
  // A repeated ring is only a device message, because the call stays in the offering state.
  Advance(orv::outside::kRingPeriodMs);
  EXPECT_EQ(Took(), (std::vector<std::string>{"dev:0x2"}));
  ASSERT_GT(lineAnswer(call, nullptr, 0), 0);
  EXPECT_EQ(Took(), (std::vector<std::string>{"msg:12", "state:0x100", "dev:0x4"}));
  Advance(orv::outside::kRingPeriodMs);
  // Other messages are allowed here, since the caller may finish the text and hang up within this
  // period.
  for (const std::string& took : Took()) EXPECT_NE(took, "dev:0x2");  // no more rings
}

}  // namespace
