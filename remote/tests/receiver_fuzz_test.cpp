// Random key bytes and timer ticks through the receiver window: no key code 0 is ever sent, and
// a repeat never outlives the next message.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "remote/tests/remote_fixture.h"

namespace orv::remotetest {
namespace {

class ReceiverFuzzTest : public RemoteTest {};

WORD TableCode(BYTE byte) {
  constexpr WORD kCodes[16] = {0, 0, 0, 0, 16, 32, 48, 64, 1, 2, 3, 4, 96, 80, 0, 0};
  return kCodes[byte & 0x0F];
}

TEST_F(ReceiverFuzzTest, RandomBytesAndTicksKeepTheRules) {
  SetSystem("3.10", 0);
  for (unsigned seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 random(seed);
    WriteRemoteSettings(0xB001, 2, static_cast<WORD>(random() % 120));
    CDevRemMouse& remote = Build();
    orv::testkit::FakeView view;
    ASSERT_EQ(remote.OPEN(&view), QX_OK);
    WORD repeating = 0;  // the code the last byte may repeat, 0 for none
    for (int step = 0; step < 400; ++step) {
      view.keys.clear();
      if (random() % 3 == 0) {
        // Mostly the remote's own bytes, sometimes anything.
        const BYTE byte = random() % 4 == 0 ? static_cast<BYTE>(random()) : static_cast<BYTE>(random() % 17);
        Byte(byte);
        std::set<WORD> allowed = {0x0100, 0x1100, 0x0060, 0x1060};
        const WORD table = byte == 12 || byte == 16 ? 0 : TableCode(byte);
        if (table != 0) allowed.insert(table);
        for (WORD code : view.Codes()) {
          EXPECT_NE(code, 0);
          EXPECT_TRUE(allowed.count(code)) << "byte " << int{byte} << " sent " << code;
        }
        repeating = table != 0 && table != 80 && table != 96 ? table : 0;
      } else {
        const int ticks = 1 + static_cast<int>(random() % 4);
        for (int tick = 0; tick < ticks; ++tick) Tick();
        for (WORD code : view.Codes()) {
          EXPECT_NE(code, 0);
          EXPECT_EQ(code, repeating) << "a repeat outlived the message that ended it";
        }
      }
    }
    EXPECT_EQ(remote.CLOSE(), QX_OK);
    DeleteManager();
  }
}

}  // namespace
}  // namespace orv::remotetest
