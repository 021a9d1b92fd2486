/*
 * Checks the teletext packet codec in both directions: what the encoders build must come back from
 * the decoders with the same fields. The tests go from single bytes, Hamming coded or with parity,
 * up to packets. A header is decoded in two steps, since DecodeHeader is given the magazine that
 * DecodeAddress has found.
 */
#include <gtest/gtest.h>

#include <bit>

#include "outside/teletext/packet_codec.h"

namespace {

using orv::teletext::DecodeAddress;
using orv::teletext::DecodeHeader;
using orv::teletext::EncodeHeader;
using orv::teletext::EncodeRow;
using orv::teletext::HammingDecode;
using orv::teletext::HammingEncode;
using orv::teletext::HasOddParity;
using orv::teletext::PageHeader;
using orv::teletext::WithOddParity;

TEST(PacketCodecTest, HammingWordsWithNoneOneAndTwoWrongBits) {
  // The sixteen Hamming 8/4 code words, in the order of the nibble each carries.
  const BYTE words[16] = {0x15, 0x02, 0x49, 0x5E, 0x64, 0x73, 0x38, 0x2F,
                          0xD0, 0xC7, 0x8C, 0x9B, 0xA1, 0xB6, 0xFD, 0xEA};
  for (BYTE nibble = 0; nibble < 16; ++nibble) {
    SCOPED_TRACE(nibble);
    EXPECT_EQ(HammingEncode(nibble), words[nibble]);
    EXPECT_EQ(HammingDecode(words[nibble]).value, nibble);
    EXPECT_EQ(HammingDecode(words[nibble]).corrected, 0);
    for (int bit = 0; bit < 8; ++bit) {
      const auto one = HammingDecode(static_cast<BYTE>(words[nibble] ^ (1 << bit)));
      EXPECT_EQ(one.value, nibble) << "bit " << bit;
      EXPECT_EQ(one.corrected, 1);
      // Starting at bit + 1 takes each pair of bits once, 28 for a word. Two wrong bits can be
      // detected but not corrected, so value has to be empty instead of holding a wrong nibble.
      for (int other = bit + 1; other < 8; ++other)
        EXPECT_FALSE(HammingDecode(static_cast<BYTE>(words[nibble] ^ (1 << bit) ^ (1 << other))).value)
            << "bits " << bit << " " << other;
    }
  }
}

TEST(PacketCodecTest, CharactersCarryOddParity) {
  for (int c = 0; c < 128; ++c) {
    // 'A' is 0x41 with two bits set, so it has to go out as 0xC1 with three.
    const BYTE sent = WithOddParity(static_cast<BYTE>(c));
    EXPECT_EQ(sent & 0x7F, c);
    EXPECT_EQ(std::popcount(static_cast<unsigned>(sent)) % 2, 1);
    EXPECT_TRUE(HasOddParity(sent));
    EXPECT_FALSE(HasOddParity(static_cast<BYTE>(sent ^ 0x01)));
  }
}

TEST(PacketCodecTest, HeadersAndRowsComeBackWithTheirFields) {
  BYTE text[32];
  for (int i = 0; i < 32; ++i) text[i] = static_cast<BYTE>('A' + i % 26);
  // In teletext magazine 8 travels as 0 in a three-bit field, so the second case shows that it
  // comes back as 8.
  const struct {
    int magazine;
    BYTE page;
    WORD subcode;
    WORD control;
  } cases[] = {{1, 0x00, 0x0000, 0}, {8, 0x99, 0x3F7F, 0x7FF0}, {4, 0x70, 0x0004, 0x0810}, {2, 0xFF, 0x1234, 0x2100}};
  for (const auto& c : cases) {
    PageHeader header{c.magazine, c.page, c.subcode, c.control};
    const auto packet = EncodeHeader(header, text);
    int corrected = 0;
    const auto address = DecodeAddress(packet, corrected);
    ASSERT_TRUE(address);
    EXPECT_EQ(address->magazine, c.magazine);
    EXPECT_EQ(address->row, 0);
    const auto back = DecodeHeader(packet, address->magazine, corrected);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->page, c.page);
    EXPECT_EQ(back->subcode, c.subcode);
    EXPECT_EQ(back->control, c.control);
    EXPECT_EQ(corrected, 0);
    // The text follows two address bytes and eight bytes of page, subcode and control bits, hence
    // the 10. The mask takes off the parity bit.
    for (int i = 0; i < 32; ++i) EXPECT_EQ(packet[static_cast<std::size_t>(10 + i)] & 0x7F, text[i]);
  }
  BYTE row[40] = {};
  for (int r : {1, 23, 24, 31}) {
    const auto packet = EncodeRow(3, r, row);
    int corrected = 0;
    const auto address = DecodeAddress(packet, corrected);
    ASSERT_TRUE(address);
    EXPECT_EQ(address->row, r);
    EXPECT_EQ(address->magazine, 3);
  }
}

TEST(PacketCodecTest, AnAddressWithTwoWrongBitsIsNoAddress) {
  BYTE row[40] = {};
  auto packet = EncodeRow(1, 5, row);
  int corrected = 0;
  // 0x03 turns over two bits of one byte, too many to correct. The 0x02 below turns one of them
  // back, which leaves a single wrong bit.
  packet[1] ^= 0x03;
  EXPECT_FALSE(DecodeAddress(packet, corrected));
  packet[1] ^= 0x02;
  ASSERT_TRUE(DecodeAddress(packet, corrected));
  EXPECT_EQ(corrected, 1);
}

}  // namespace
