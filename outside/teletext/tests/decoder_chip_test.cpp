// The decoder chip on fed packets, through its I2C side: error counting per field, page memory
// and requests, update and acknowledge, cycle and navigation status, the rolling header, the VPS
// register pair, busy and no-data status, failing transfers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "outside/teletext/decoder_chip.h"
#include "platform/testing/headless_session.h"

namespace {

using orv::teletext::EncodeHeader;
using orv::teletext::EncodeRow;
using orv::teletext::Packet;
using orv::teletext::TeletextChip;
using Bytes = std::vector<BYTE>;

// Columns 8-39 are padded with spaces, so a clock in `text` begins at index 24. The magazine comes
// from the page's top digit.
Packet Header(WORD page, WORD subcode = 0, const char* text = "") {
  BYTE line[32];
  std::memset(line, ' ', sizeof line);
  std::memcpy(line, text, std::min<std::size_t>(std::strlen(text), 32));
  const int magazine = page >> 8;
  return EncodeHeader({magazine, static_cast<BYTE>(page & 0xFF), subcode, 0}, line);
}

// A row names only its magazine, so it joins whichever page of that magazine is open; the last two
// digits of `page` have no effect.
Packet Row(WORD page, int row, const char* text) {
  BYTE line[40];
  std::memset(line, ' ', sizeof line);
  std::memcpy(line, text, std::min<std::size_t>(std::strlen(text), 40));
  return EncodeRow(page >> 8, row, line);
}

// Tests the chip through an object of its own, not the shared TheTeletextChip, with reception
// coming from Feed and not from the clock. A page is stored only when a later header ends it,
// which is why several fields below finish with the header of another page.
class DecoderChipTest : public orv::testing::HeadlessSessionTest {
protected:
  void SetUp() override {
    HeadlessSessionTest::SetUp();
    home_.WriteFile("ORV\\DEMO\\HARDWARE.INI", "[TV]\r\nPresent=1\r\nTeletextDecoder=1\r\n");
    // Install reads the file just written, so it has to come after it.
    chip_.Install();
  }

  // A command, then its answer of `count` bytes (none: the status alone).
  Bytes Ask(Bytes command, UINT count) {
    EXPECT_EQ(chip_.Write(command.data(), static_cast<UINT>(command.size())), 0);
    Bytes answer(count);
    // A refused read turns into an empty vector, which the tests take as no data.
    if (count > 0 && chip_.Read(0x7C, answer.data(), count) != 0) return {};
    return answer;
  }
  BYTE Status() {
    BYTE status = 0;
    EXPECT_EQ(chip_.Read(0x7D, &status, 1), 0);
    return status;
  }
  Bytes Info(WORD page) { return Ask({0x7B, 0x14, static_cast<BYTE>(page >> 8), static_cast<BYTE>(page)}, 4); }
  void Request(WORD page, BYTE quantity) {
    Ask({0x7B, 0x0C, static_cast<BYTE>(page >> 8), static_cast<BYTE>(page), 0xFF, 0xFF, 0, quantity, 0, 0}, 3);
  }
  // The page as memory holds it.
  Bytes Memory(WORD page) {
    const Bytes info = Info(page);
    // The mask drops the update and kept bits from the high address byte. Of the 961 bytes asked
    // for, the first is not memory and is erased.
    const WORD address = static_cast<WORD>((info[1] << 8) & 0xFC00);
    Bytes data = Ask({0x7A, static_cast<BYTE>(info[0] & 0x1F), static_cast<BYTE>(address >> 8), 0}, 961);
    if (!data.empty()) data.erase(data.begin());
    return data;
  }

  TeletextChip chip_;
};

TEST_F(DecoderChipTest, ErrorsAreCorrectedDroppedOrBlankedAndCountedPerField) {
  chip_.Feed({Header(0x100), Row(0x100, 1, "Hello")});
  Request(0x100, 1);
  Packet single = Row(0x100, 2, "One bit off");
  single[0] ^= 0x04;  // corrected
  Packet twice = Row(0x100, 3, "Two bits off");
  twice[1] ^= 0x03;   // dropped
  Packet parity = Row(0x100, 4, "Bad parity");
  parity[2] ^= 0x01;  // 'B' stored as a space
  Packet header = Header(0x101);
  // The address is intact, so the packet fails only in DecodeHeader. Page 0x100 therefore stays
  // open until the header of 0x102.
  header[5] ^= 0x81;  // a header field with two bits off: dropped
  chip_.Feed({Header(0x100), Row(0x100, 1, "Hello"), single, twice, parity, header, Header(0x102)});
  const orv::teletext::FieldQuality quality = chip_.LastField();
  // Two good headers and rows 1, 2 and 4 make 5; the dropped row and the dropped header make the 2
  // Hamming errors.
  EXPECT_EQ(quality.rows, 5);
  EXPECT_EQ(quality.soft, 1);
  EXPECT_EQ(quality.hamming, 2);
  EXPECT_EQ(quality.parity, 1);
  EXPECT_EQ(Ask({0x7B, 0x10}, 4), (Bytes{5, 2, 1, 1}));
  const Bytes page = Memory(0x100);
  ASSERT_EQ(page.size(), 960u);
  EXPECT_EQ(std::string(page.begin() + 40, page.begin() + 45), "Hello");
  EXPECT_EQ(std::string(page.begin() + 80, page.begin() + 91), "One bit off");
  EXPECT_EQ(page[120], 0);  // row 3 never arrived
  EXPECT_EQ(std::string(page.begin() + 160, page.begin() + 170), " ad parity");
  EXPECT_EQ(page[32], 0x17);  // rows 0, 1, 2, 4
  EXPECT_EQ(chip_.PageTable(), (std::vector<WORD>{0x100, 0x102}));
}

TEST_F(DecoderChipTest, RequestsTakePagesUpwardOrDownwardAndTheOldestMakeRoom) {
  std::vector<Packet> field;
  for (WORD page : {0x100, 0x101, 0x105, 0x110, 0x200}) field.push_back(Header(page));
  chip_.Feed(field);
  // Takes 101, 105 and 110, leaving 61 of the 64 slots.
  EXPECT_EQ(Ask({0x7B, 0x0C, 0x01, 0x01, 0xFF, 0xFF, 0, 3, 0, 0}, 3), (Bytes{3, 61, 0}));
  for (WORD page : {0x101, 0x105, 0x110}) EXPECT_NE(Info(page)[1] | (Info(page)[0] & 0x1F), 0xFF);
  EXPECT_EQ(Info(0x200), (Bytes{0x80, 0, 0, 0}));  // listed, not requested
  EXPECT_EQ(Ask({0x7B, 0x0C, 0x41, 0x10, 0xFF, 0xFF, 0, 3, 0, 0}, 3), (Bytes{0, 61, 0}));  // 110, 105, 101 held
  EXPECT_EQ(Ask({0x7B, 0x0C, 0x42, 0x00, 0xFF, 0xFF, 0, 2, 0, 0}, 3), (Bytes{1, 60, 0}));  // 200 and 110
  // Sixty more requests fill the free slots exactly, so the next one has to evict. None of these
  // pages is listed; a request does not need that.
  for (WORD page = 0x300; page < 0x300 + 60; ++page) Request(page, 1);
  EXPECT_EQ(Ask({0x7B, 0x0C, 0x04, 0x00, 0xFF, 0xFF, 0, 1, 0, 0}, 3), (Bytes{1, 0, 1}));
  EXPECT_EQ(Info(0x101)[0] & 0x40, 0);  // the oldest request gave way
  // Losing the slot leaves the page in the page table, hence 0x80.
  EXPECT_EQ(Info(0x101), (Bytes{0x80, 0, 0, 0}));
  // Memory reads stop at the end of the bank.
  EXPECT_TRUE(Ask({0x7A, 0x03, 0x3F, 0xF0}, 18).empty());
  // From 0x3FF0 the bank has 16 bytes left, which with the leading byte makes 17; asking for 18
  // fails as a whole.
  EXPECT_EQ(Ask({0x7A, 0x03, 0x3F, 0xF0}, 17).size(), 17u);
}

TEST_F(DecoderChipTest, AChangedPageIsMarkedUntilAcknowledged) {
  chip_.Feed({Header(0x100)});
  Request(0x100, 1);
  // This is the first arrival since the request, so the page becomes held but is not marked as
  // updated.
  chip_.Feed({Header(0x100, 1), Row(0x100, 1, "first"), Header(0x101)});
  Bytes info = Info(0x100);
  EXPECT_EQ(info[0] & 0xC0, 0xC0);
  EXPECT_EQ(info[1] & 0x02, 0);
  EXPECT_EQ(info[2], 1);
  // The same page again, only its clock (columns 32-39) on: no change.
  chip_.Feed({Header(0x100, 1, "                        12:00:01"), Row(0x100, 1, "first"), Header(0x101)});
  EXPECT_EQ(Info(0x100)[1] & 0x02, 0);
  // Subcode 2 is new, so the count of subcodes rises to 2 along with the mark.
  chip_.Feed({Header(0x100, 2), Row(0x100, 1, "second"), Header(0x101)});
  info = Info(0x100);
  EXPECT_EQ(info[1] & 0x02, 0x02);
  EXPECT_EQ(info[2], 2);
  // Puts bits 7-5 of byte 0 and bit 0 of byte 1 into one byte, as the acknowledge expects.
  Ask({0x7B, 0x16, 0x01, 0x00, static_cast<BYTE>((info[1] & 1) | (info[0] & 0xE0))}, 0);
  EXPECT_EQ(Info(0x100)[1] & 0x02, 0);
  const Bytes memory = Memory(0x100);
  ASSERT_EQ(memory.size(), 960u);
  EXPECT_EQ(std::string(memory.begin() + 40, memory.begin() + 46), "second");
  // Row 0: the subpage code, the header's text of columns 8-31.
  const Bytes row0 = Ask({0x7B, 0x15, 0x01, 0x00, 0xFF, 0xFF, 0x00, 0x00}, 40);
  ASSERT_EQ(row0.size(), 40u);
  EXPECT_EQ(row0[5], 2);
  EXPECT_EQ(Ask({0x7B, 0x15, 0x01, 0x01, 0xFF, 0xFF, 0x00, 0x00}, 40), Bytes{});  // not held
  EXPECT_EQ(Status() & 0x20, 0x20);
}

TEST_F(DecoderChipTest, CycleNavigationRollingHeaderAndStatus) {
  EXPECT_TRUE(Ask({0x7B, 0x1D}, 9).empty());  // nothing received yet
  EXPECT_EQ(Status(), 0x20);
  EXPECT_TRUE(Ask({0x7B, 0x13}, 24).empty());
  chip_.Feed({Header(0x100, 0, "100 Kanal Nord          12:34:56"), Header(0x101)});
  Bytes cycle = Ask({0x7B, 0x1D}, 9);
  EXPECT_EQ(cycle[0] & 0x08, 0);
  EXPECT_EQ(Ask({0x7B, 0x28}, 2), (Bytes{0, 0}));
  // Page 0x100 was the first one seen, so its return completes the cycle.
  chip_.Feed({Header(0x100, 0, "100 Kanal Nord          12:34:57")});
  cycle = Ask({0x7B, 0x1D}, 9);
  EXPECT_EQ(cycle[0] & 0x08, 0x08);
  EXPECT_EQ(Ask({0x7B, 0x28}, 2), (Bytes{0x10, 0}));
  const Bytes header = Ask({0x7B, 0x13}, 24);
  EXPECT_EQ(std::string(header.begin(), header.begin() + 14), "100 Kanal Nord");
  const Bytes time = Ask({0x7B, 0x1F}, 8);
  EXPECT_EQ(std::string(time.begin(), time.end()), "12:34:57");
  // A page table reset starts the cycle again.
  Ask({0x7B, 0x1B}, 0);
  // Nine bytes still come back, because headers have been seen, and the cycle bit in them is
  // clear.
  EXPECT_EQ(Ask({0x7B, 0x1D}, 9)[0] & 0x08, 0);
  EXPECT_TRUE(chip_.PageTable().empty());
}

TEST_F(DecoderChipTest, VpsOnlyInVpsModeAndBusyAndFailingTransfers) {
  std::array<BYTE, 15> vps{};
  vps[13] = 0x42;
  chip_.FeedVps(vps);
  // The bytes are fed, but the register has not been set to 0x38 yet.
  EXPECT_TRUE(Ask({0x7B, 0x0F}, 15).empty());
  Ask({0x78, 0x02, 0x9F, 0x38}, 0);
  EXPECT_EQ(Ask({0x7B, 0x0F}, 15)[13], 0x42);
  Ask({0x78, 0x02, 0x9F, 0x18}, 0);
  EXPECT_TRUE(Ask({0x7B, 0x0F}, 15).empty());
  chip_.HoldBusy(2);
  EXPECT_EQ(Status() & 0x80, 0x80);
  EXPECT_EQ(Status() & 0x80, 0x80);
  EXPECT_EQ(Status() & 0x80, 0);
  chip_.FailWrites(1);
  const BYTE reset[] = {0x7B, 0x01};
  EXPECT_NE(chip_.Write(reset, sizeof reset), 0);
  EXPECT_EQ(chip_.Write(reset, sizeof reset), 0);
  // The failure is spent on a status read, so the second one works.
  chip_.FailReads(1);
  BYTE status;
  EXPECT_NE(chip_.Read(0x7D, &status, 1), 0);
  EXPECT_EQ(chip_.Read(0x7D, &status, 1), 0);
  // Without the decoder nothing answers.
  home_.WriteFile("ORV\\DEMO\\HARDWARE.INI", "[TV]\r\nPresent=1\r\n");
  // A new Install picks up the missing setting; from then on transfers are refused.
  chip_.Install();
  EXPECT_FALSE(chip_.present());
  EXPECT_NE(chip_.Write(reset, sizeof reset), 0);
}

}  // namespace
