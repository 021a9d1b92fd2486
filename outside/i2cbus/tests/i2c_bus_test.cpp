// The bus driven edge by edge as a driver drives it: writes with acknowledges, a device that is
// not there, reads acknowledged by the driver, clock stretching and the board's status bits.
#include "outside/i2cbus/i2c_bus.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <vector>

namespace {

using orv::outside::i2c::Bus;
using orv::outside::i2c::Device;

// A scripted device: it plays back the bytes in sends, acknowledges as many writes as accept
// allows, and keeps what the bus asked of it for the tests to compare.
class Memory : public Device {
public:
  explicit Memory(BYTE address) : address_(address) {}
  // The direction bit is masked off, so a device made with 0xC8 answers both 0xC8 and 0xC9. The
  // address given must be even to match at all.
  bool Answers(BYTE address) const override { return (address & 0xFE) == address_; }
  void Begin(BYTE address) override { begun.push_back(address); }
  bool Write(BYTE byte) override {
    written.push_back(byte);
    // The byte is stored before the count is compared, so a refused byte is kept as well: with
    // accept at 1, the second byte is in written but answered false.
    return written.size() <= accept;
  }
  BYTE Read() override {
    // An empty queue gives 0xFF, which leaves the data line high for all eight bits. The call
    // still counts in reads.
    const BYTE next = sends.empty() ? 0xFF : sends.front();
    if (!sends.empty()) sends.pop_front();
    ++reads;
    return next;
  }
  void End() override { ++ended; }

  std::vector<BYTE> begun;
  std::vector<BYTE> written;
  std::deque<BYTE> sends;
  std::size_t accept = 100;
  int reads = 0;
  int ended = 0;

private:
  BYTE address_;
};

// The driver's side: the port bit by bit.
class Master {
public:
  explicit Master(Bus& bus) : bus_(bus) {}
  void Out(BYTE value) { bus_.Out(0, value); }
  BYTE In() { return bus_.In(0); }
  // Both lines go high first, then data falls under the high clock. The first step matters for a
  // repeated start, where the clock is still low from the byte before.
  void Start() { Out(3), Out(1); }
  // Out(1) sets data low before raising the clock, so that raising data afterwards is the edge the
  // bus takes as a stop.
  void Stop() { Out(1), Out(3); }
  // Answers how many reads the clock was held low.
  int Address(BYTE address) {
    // Each port read counts the stretch down, so the polling loop below both waits for the clock
    // and measures the wait.
    int held = 0;
    for (int bit = 7; bit >= 0; --bit) {
      const BYTE b = (address >> bit) & 1;
      Out(b * 2);
      Out(b * 2 + 1);
      while ((In() & 0x10) == 0) ++held;
      Out(b * 2);
    }
    return held;
  }
  void Data(BYTE byte) {
    for (int bit = 7; bit >= 0; --bit) {
      const BYTE b = (byte >> bit) & 1;
      Out(b * 2), Out(b * 2 + 1), Out(b * 2);
    }
  }
  bool Acknowledged() {
    // Data is released with the clock low, so only the device can hold it down. Up to 32 reads
    // wait for that, then up to 400 for the clock to rise, and one last read under the high clock
    // decides.
    Out(2);
    BYTE seen = In();
    for (int i = 0; i < 31 && (seen & 0x02); ++i) seen = In();
    Out(3);
    for (int i = 0; i < 399 && !(seen & 0x10); ++i) seen = In();
    seen = In();
    Out(2);
    return (seen & 0x02) == 0;
  }
  BYTE ReadByte() {
    BYTE byte = 0;
    for (int bit = 7; bit >= 0; --bit) {
      Out(3);
      const BYTE seen = In();
      // Bit 1 of the port is the data line. It is read while the clock is high, because the device
      // moves to its next bit when the clock falls.
      byte = static_cast<BYTE>(byte << 1 | ((seen >> 1) & 1));
      Out(2);
    }
    return byte;
  }
  void Acknowledge(bool ack) {
    const BYTE a = ack ? 0 : 1;
    // A low bit acknowledges. The last write releases data while the clock is low, which makes no
    // stop and leaves the line to the device for its next byte.
    Out(a * 2), Out(a * 2 + 1), In(), Out(a * 2), Out(2);
  }

private:
  Bus& bus_;
};

TEST(I2cBusTest, AWriteReachesTheDeviceAcknowledgedAndIsLogged) {
  Bus bus;
  auto tuner = std::make_shared<Memory>(0xC8);
  bus.Attach(tuner);
  Master master(bus);
  master.Start();
  master.Address(0xC8);
  ASSERT_TRUE(master.Acknowledged());
  for (BYTE byte : {0x0C, 0x07, 0xAC}) {
    master.Data(byte);
    EXPECT_TRUE(master.Acknowledged());
  }
  master.Stop();
  EXPECT_EQ(tuner->written, (std::vector<BYTE>{0x0C, 0x07, 0xAC}));
  EXPECT_EQ(tuner->begun, std::vector<BYTE>{0xC8});
  EXPECT_EQ(tuner->ended, 1);
  const auto log = bus.Log();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].address, 0xC8);
  EXPECT_TRUE(log[0].acknowledged);
  EXPECT_EQ(log[0].written, tuner->written);
  EXPECT_TRUE(log[0].stopped);
  EXPECT_EQ(master.In() & 0x12, 0x12);  // both lines released
}

TEST(I2cBusTest, AMissingDeviceOrARefusedByteIsNotAcknowledgedAndANewStartFollowsWithoutAStop) {
  Bus bus;
  auto tuner = std::make_shared<Memory>(0xC8);
  // The device takes one byte and refuses the second.
  tuner->accept = 1;
  bus.Attach(tuner);
  Master master(bus);
  master.Start();
  master.Address(0x70);
  EXPECT_FALSE(master.Acknowledged());
  master.Start();  // repeated: no stop after a missing acknowledge
  master.Address(0xC8);
  EXPECT_TRUE(master.Acknowledged());
  master.Data(4);
  EXPECT_TRUE(master.Acknowledged());
  master.Data(5);
  EXPECT_FALSE(master.Acknowledged());
  master.Data(6);  // the device no longer listens
  master.Stop();
  // The 5 was refused and still appears, while the 6 never reaches Write, since the bus ignores
  // everything after a refusal until a start or stop.
  EXPECT_EQ(tuner->written, (std::vector<BYTE>{4, 5}));
  const auto log = bus.Log();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].address, 0x70);
  EXPECT_FALSE(log[0].acknowledged);
  EXPECT_FALSE(log[0].stopped);
  EXPECT_TRUE(log[1].stopped);
  EXPECT_EQ(log[1].written, (std::vector<BYTE>{4, 5}));
}

TEST(I2cBusTest, AReadSendsByteAfterByteWhileTheDriverAcknowledges) {
  Bus bus;
  auto decoder = std::make_shared<Memory>(0x20);
  decoder->sends = {0x10, 0xA5, 0x3C, 0x08, 0x99};
  bus.Attach(decoder);
  Master master(bus);
  master.Start();
  // 0x21 is the device at 0x20 with the direction bit set for reading.
  master.Address(0x21);
  ASSERT_TRUE(master.Acknowledged());
  std::vector<BYTE> got;
  for (int i = 0; i < 4; ++i) {
    got.push_back(master.ReadByte());
    // Three bytes are acknowledged and the fourth is not, so 0x99 stays in the queue.
    master.Acknowledge(i < 3);
  }
  master.Stop();
  EXPECT_EQ(got, (std::vector<BYTE>{0x10, 0xA5, 0x3C, 0x08}));
  EXPECT_EQ(decoder->reads, 4);  // nothing more asked after the driver's not-acknowledge
  EXPECT_EQ(decoder->begun, std::vector<BYTE>{0x21});
  const auto log = bus.Log();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].read, got);
  EXPECT_TRUE(log[0].stopped);
}

TEST(I2cBusTest, TheClockIsHeldLowOnAddressBitsAndTheBoardsStatusShowsInItsBits) {
  Bus bus;
  auto tuner = std::make_shared<Memory>(0xC8);
  bus.Attach(tuner);
  bus.SetAddressStretch(3);
  bus.SetStatus([] { return BYTE{0xFF}; });
  Master master(bus);
  master.Start();
  // A stretch of 3 gives two low reads for each of the eight bits, 16 in all.
  EXPECT_EQ(master.Address(0xC8), 8 * 2);  // two reads low, the third sees it high
  EXPECT_TRUE(master.Acknowledged());
  master.Data(0x0C);
  EXPECT_TRUE(master.Acknowledged());
  master.Stop();
  EXPECT_EQ(tuner->written, std::vector<BYTE>{0x0C});
  // The status 0xFF is masked with 0x0D; adding 0x10 for the clock and 0x02 for data gives 0x1F.
  EXPECT_EQ(master.In(), 0x1F);  // status in bits 0, 2, 3; the lines in 1 and 4
}

}  // namespace
