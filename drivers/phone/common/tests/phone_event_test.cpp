// The phone drivers' send routine: nothing without its three pointers, one record per send.
#include "drivers/phone/common/phone_event.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using orv::phone::PhoneEventTarget;
using orv::phone::SendPhoneEvent;

// The values are copied out of the event, because the sender's record is gone once the send
// returns.
struct Received {
  WORD notify_code;
  WORD event;
  WORD flags;
  WORD size;
  QXDEVICE* device;
};

std::vector<Received> g_received;
PhoneEventTarget g_target;
// Makes the next Notify call send one more event from inside itself.
bool g_nest = false;

DWORD Notify(WORD code, QXEVENT* event) {
  const auto* phone = reinterpret_cast<const QXPHONEEVENT*>(event);
  if (g_nest) {
    // Cleared before the nested send; otherwise the inner Notify would nest again without end.
    g_nest = false;
    SendPhoneEvent(g_target, QXEVNT_PH_CALLEND);  // an event raised while this one is handled
  }
  // Logged after the nested send, so the inner event comes first and the outer one shows what its
  // record holds afterwards.
  g_received.push_back({code, phone->wEvent, phone->wFlags, event->nSize, event->lpDevice});
  // An arbitrary answer that the test expects to get back from SendPhoneEvent unchanged.
  return 42;
}

TEST(PhoneEventTest, SendsOneFreshRecordPerEventAndNothingWithoutItsPointers) {
  QXDESC desc{};
  QXDEVICE device{};
  g_received.clear();
  const PhoneEventTarget missing[] = {{nullptr, &device, Notify}, {&desc, nullptr, Notify}, {&desc, &device, nullptr}};
  for (const PhoneEventTarget& target : missing) EXPECT_EQ(SendPhoneEvent(target, QXEVNT_PH_RING), 3u);
  EXPECT_TRUE(g_received.empty());

  g_target = {&desc, &device, Notify};
  EXPECT_EQ(SendPhoneEvent(g_target, QXEVNT_PH_RING), 42u);
  g_nest = true;
  EXPECT_EQ(SendPhoneEvent(g_target, QXEVNT_PH_BUSY), 42u);
  // One record for the ring and two for the nested pair: the inner call end at index 1, the outer
  // busy at index 2.
  ASSERT_EQ(g_received.size(), 3u);
  EXPECT_EQ(g_received[0].notify_code, QXEVNT_PHONE);
  EXPECT_EQ(g_received[0].event, QXEVNT_PH_RING);
  EXPECT_EQ(g_received[0].flags, 0);
  EXPECT_EQ(g_received[0].size, sizeof(QXPHONEEVENT));
  EXPECT_EQ(g_received[0].device, &device);
  EXPECT_EQ(g_received[1].event, QXEVNT_PH_CALLEND);
  EXPECT_EQ(g_received[2].event, QXEVNT_PH_BUSY);  // the outer record kept its code
}

}  // namespace
