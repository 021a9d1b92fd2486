// The simulated line as the DSP card's MCI telephone devices, on virtual time: its events to the
// window of item 9, the call's sound only on audio path 5, the handset's status, notices only
// when asked.
#include "outside/phoneline/mci_phone_line.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "outside/phoneline/call_sound.h"
#include "platform/testing/headless_session.h"

namespace {

using namespace orv::mwave;

// Drives the simulated line through mciSendCommand as a program would and checks what comes back.
// The fixture installs a line with one party, opens the device and names a window for its events;
// Listener copies the events into g_events, which the tests compare in order. Time moves when a
// test calls Advance, so rings and hang-ups fall at known moments. The tests play the outside
// world through Ring and LiftHandset on the line object itself.
struct Event {
  WORD type;
  WORD device;
  DWORD param;
  bool operator==(const Event&) const = default;
};
// Global because a window procedure gets no pointer to the fixture; SetUp empties it so that one
// test's events do not reach the next.
std::vector<Event> g_events;
UINT g_event_message = 0;

LRESULT CALLBACK Listener(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == g_event_message) {
    // The record lives only while the message is being handled, so its fields are copied out here
    // and the pointer is not kept.
    const auto* record = reinterpret_cast<const MCI_PHONE_EVENT*>(lParam);
    g_events.push_back({static_cast<WORD>(wParam), record->wDeviceID, record->dwParam});
    return 0;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

class MciPhoneLineTest : public orv::testing::HeadlessSessionTest {
protected:
  void SetUp() override {
    HeadlessSessionTest::SetUp();
    g_events.clear();
    orv::outside::ClearCallSounds();
    // The party answers after one ring, which is 5000 ms, and the real voice is off.
    line_ = std::make_unique<orv::outside::MciPhoneLine>(
        orv::outside::ParsePhoneWorld("Party1=5550123,answer,1,Hello, this is Anna.\n"), false);
    // The device type must be registered before MCI_OPEN below can find it.
    line_->Install();
    g_event_message = RegisterWindowMessage(kEventMessage);
    WNDCLASS listener{};
    listener.lpfnWndProc = Listener;
    listener.lpszClassName = "MciPhoneListener";
    RegisterClass(&listener);
    window_ = CreateWindow("MciPhoneListener", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    MCI_OPEN_PARMS open{};
    open.lpstrDeviceType = kLineType;
    ASSERT_EQ(mciSendCommand(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&open)), 0u);
    device_ = open.wDeviceID;
    // This request is the log's second entry, which is why the first test finds its own requests
    // from index 2 on.
    ASSERT_EQ(Set(kItemEventWindow, window_.value()), 0u);
  }
  void TearDown() override {
    // The line goes while the session is still up, since its going takes the device types away
    // again.
    line_.reset();
    HeadlessSessionTest::TearDown();
  }

  MCIERROR Set(DWORD item, DWORD value) {
    // The item number travels multiplied by kItemShift, and the flag tells the device that an item
    // is given.
    MCI_DEVICE_PARMS set{0, value, item * kItemShift};
    return mciSendCommand(device_, MCI_SET, MCI_PHONE_SET_ITEM, reinterpret_cast<DWORD_PTR>(&set));
  }
  MCIERROR Dial(const char* number, DWORD flags = MCI_PHONE_DIAL_FLAGS) {
    // Here the second field holds the kind of dialling and the third a pointer to the number. The
    // window in the first field is for the completion notice, which is sent when the flags include
    // MCI_NOTIFY.
    MCI_DEVICE_PARMS dial{window_.value(), kDialTone * kItemShift, reinterpret_cast<DWORD_PTR>(number)};
    return mciSendCommand(device_, MCI_PHONE_DIAL, flags, reinterpret_cast<DWORD_PTR>(&dial));
  }

  std::unique_ptr<orv::outside::MciPhoneLine> line_;
  HWND window_;
  MCIDEVICEID device_ = 0;
};

TEST_F(MciPhoneLineTest, ACallOnPathFiveIsHeardAndEndsNormally) {
  ASSERT_EQ(Set(kItemAudioPath, kAudioPathCall), 0u);
  // The leading 030 is not part of the party's number, so the call must be matched by its last
  // digits.
  ASSERT_EQ(Dial("030 5550123"), 0u);
  PumpUntilIdle();
  EXPECT_EQ(g_events, (std::vector<Event>{{PHONE_EVENT_LINE, static_cast<WORD>(device_), 1},
                                          {PHONE_EVENT_CALL_PROGRESS, static_cast<WORD>(device_), CALL_PROGRESS_REMOTE_RINGING}}));
  // One ring takes 5000 ms; the extra 100 ms puts the check just after the answer.
  Advance(orv::outside::kRingPeriodMs + 100);
  EXPECT_EQ(orv::outside::CallSoundsPlayed().size(), 1u);
  Advance(30000);
  // Stops the test here if events are missing, as the lines below index into the vector.
  ASSERT_GE(g_events.size(), 4u);
  EXPECT_EQ(g_events[2], (Event{PHONE_EVENT_CALL_TERMINATED, static_cast<WORD>(device_), TERMINATION_NORMAL}));
  EXPECT_EQ(g_events[3], (Event{PHONE_EVENT_LINE, static_cast<WORD>(device_), 0}));
  // Every request is logged, item by item.
  EXPECT_EQ(line_->log()[0], "Mwavetpl open");
  EXPECT_EQ(line_->log()[2], "Mwavetpl set 5 = 5");
  EXPECT_EQ(line_->log()[3], "Mwavetpl dial tone 030 5550123");
}

TEST_F(MciPhoneLineTest, WithoutPathFiveTheCallIsSilent) {
  ASSERT_EQ(Set(kItemAudioPath, kAudioPathIdle), 0u);
  ASSERT_EQ(Dial("5550123"), 0u);
  // The same wait as in the test with path 5, where the sound has been played by now, so an empty
  // list is due to the path and not to looking too early.
  Advance(orv::outside::kRingPeriodMs + 100);
  EXPECT_TRUE(orv::outside::CallSoundsPlayed().empty());
}

TEST_F(MciPhoneLineTest, AnIncomingCallIsTakenWithItemTwelve) {
  line_->Ring("5550123", "It is me.");
  PumpUntilIdle();
  EXPECT_EQ(g_events, (std::vector<Event>{{PHONE_EVENT_RING, static_cast<WORD>(device_), 1}}));
  // The ring lasts 1000 ms and the next one starts at 5000 ms, so at 1100 ms the last event is the
  // end of the first ring.
  Advance(orv::outside::kMciRingLengthMs + 100);
  EXPECT_EQ(g_events.back(), (Event{PHONE_EVENT_RING, static_cast<WORD>(device_), 0}));
  EXPECT_EQ(Set(kItemLine, 0), 0u);  // freeing a line nobody took leaves the call ringing
  // A call that is still ringing occupies the line, so dialling out is refused.
  EXPECT_EQ(Dial("5550123"), MCIERR_DEVICE_NOT_READY);
  EXPECT_EQ(Set(kItemLine, 1), 0u);
  EXPECT_TRUE(line_->line_taken());
  EXPECT_EQ(Set(kItemLine, 0), 0u);
  EXPECT_FALSE(line_->line_taken());
}

TEST_F(MciPhoneLineTest, TheHandsetIsItsStatusAndNoticesComeOnlyWhenAsked) {
  // The value starts at 7, so reading 0 afterwards shows that the device wrote it.
  MCI_DEVICE_PARMS status{0, 7, kItemHandset * kItemShift};
  ASSERT_EQ(mciSendCommand(device_, MCI_STATUS, MCI_STATUS_ITEM | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&status)), 0u);
  EXPECT_EQ(status.dwValue, 0u);
  line_->LiftHandset();
  ASSERT_EQ(mciSendCommand(device_, MCI_STATUS, MCI_STATUS_ITEM | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&status)), 0u);
  EXPECT_EQ(status.dwValue, 1u);
  MCI_DEVICE_PARMS other{0, 0, kItemVolume * kItemShift};
  EXPECT_EQ(mciSendCommand(device_, MCI_STATUS, MCI_STATUS_ITEM | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&other)),
            MCIERR_UNSUPPORTED_FUNCTION);

  MSG msg;
  ASSERT_EQ(Dial("5550123"), 0u);
  // Dial did pass a window for the notice, so its absence comes from the missing MCI_NOTIFY flag.
  EXPECT_FALSE(PeekMessage(&msg, window_, MM_MCINOTIFY, MM_MCINOTIFY, PM_REMOVE | PM_NOYIELD));
  // Frees the line from the first call so that the second dial is not refused.
  ASSERT_EQ(Set(kItemLine, 0), 0u);
  ASSERT_EQ(Dial("5550123", MCI_PHONE_DIAL_FLAGS | MCI_NOTIFY), 0u);
  ASSERT_TRUE(PeekMessage(&msg, window_, MM_MCINOTIFY, MM_MCINOTIFY, PM_REMOVE | PM_NOYIELD));
  EXPECT_EQ(msg.wParam, MCI_NOTIFY_SUCCESSFUL);
  // A number without a digit, and a set without the item flag, are refused.
  ASSERT_EQ(Set(kItemLine, 0), 0u);
  EXPECT_EQ(Dial("#*"), MCIERR_MISSING_STRING_ARGUMENT);
  // The fields are filled in as for a normal set; the zero flags in the call are what gets it
  // refused.
  MCI_DEVICE_PARMS set{0, 1, kItemLine * kItemShift};
  EXPECT_EQ(mciSendCommand(device_, MCI_SET, 0, reinterpret_cast<DWORD_PTR>(&set)), MCIERR_MISSING_PARAMETER);
}

}  // namespace
