// The remote-control port: key bytes, one listener at a time, delivery off the caller's thread.
#include "platform/ports/remote_port.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/testing/session_fixture.h"

namespace {

using orv::ports::RemoteKey;

class RemotePortTest : public orv::testing::SessionTest {};

TEST_F(RemotePortTest, KeysBecomeTheirBytesAndReachTheOneListener) {
  std::vector<BYTE> first;
  std::vector<BYTE> second;
  std::thread::id caller = std::this_thread::get_id();
  // Starts true and is ANDed on each byte, so a single delivery on the caller's thread makes it
  // false for good. It would stay true with no delivery at all, which the comparison of first
  // rules out. The plain variables need no lock because RemoteByte joins its thread before
  // returning.
  bool elsewhere = true;
  orv::ports::ListenToRemote("first", [&](BYTE byte) {
    first.push_back(byte);
    elsewhere = elsewhere && std::this_thread::get_id() != caller;
  });
  // Written out because the bytes do not run on evenly: they jump from 13 to 16.
  const std::pair<RemoteKey, BYTE> keys[] = {
      {RemoteKey::kVolumeUp, 4}, {RemoteKey::kVolumeDown, 5}, {RemoteKey::kProgrammeUp, 6},
      {RemoteKey::kProgrammeDown, 7}, {RemoteKey::kUp, 8}, {RemoteKey::kDown, 9},
      {RemoteKey::kLeft, 10}, {RemoteKey::kRight, 11}, {RemoteKey::kPower, 12},
      {RemoteKey::kMute, 13}, {RemoteKey::kOk, 16}};
  std::vector<BYTE> expected;
  for (auto [key, byte] : keys) {
    PressRemoteKey(key);
    expected.push_back(byte);
  }
  ReleaseRemoteKey();
  expected.push_back(0);
  EXPECT_EQ(first, expected);
  EXPECT_TRUE(elsewhere);

  // A newer listener takes over; the old one stopping then changes nothing.
  orv::ports::ListenToRemote("second", [&](BYTE byte) { second.push_back(byte); });
  orv::ports::StopListeningToRemote("first");
  // A byte that no key maps to, showing that the port passes on raw values.
  RemoteByte(0x18);
  // Still 12 bytes, 11 keys and the release.
  EXPECT_EQ(first.size(), expected.size());
  EXPECT_EQ(second, std::vector<BYTE>{0x18});
  EXPECT_EQ(orv::ports::RemoteListenerName(), "second");
  orv::ports::StopListeningToRemote("second");
  // Nobody listens now, so the byte is dropped.
  RemoteByte(4);
  EXPECT_EQ(second.size(), 1u);
  // The ignored stop of "first" leaves no line, and the take-over is logged before the new
  // listener.
  EXPECT_EQ(orv::ports::RemotePortLog(),
            (std::vector<std::string>{"listen first", "take over second from first",
                                      "listen second", "stop second"}));
}

}  // namespace
