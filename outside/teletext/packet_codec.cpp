/*
 * Turns addresses, page headers and rows into 42-byte packets, and addresses and headers back
 * again. Numbers travel as Hamming 8/4 bytes, which allow one wrong bit to be corrected;
 * characters carry odd parity, which only detects one. EncodeHeader and DecodeHeader mirror each
 * other's nibble order, so a change to the layout must be made in both. Decoding looks bytes up in
 * a table that is filled from HammingEncode on first use.
 */
#include "outside/teletext/packet_codec.h"

#include <bit>

namespace orv::teletext {
namespace {

// Every byte's nearest code word, found once by distance; a byte two bits from several code
// words has none.
struct DecodeTable {
  std::array<HammingWord, 256> words;
  DecodeTable() {
    for (int byte = 0; byte < 256; ++byte) {
      int best = 9;
      int ties = 0;
      BYTE value = 0;
      for (BYTE nibble = 0; nibble < 16; ++nibble) {
        const int distance = std::popcount(static_cast<unsigned>(byte ^ HammingEncode(nibble)));
        if (distance < best) {
          best = distance;
          ties = 1;
          value = nibble;
        } else if (distance == best) {
          ++ties;
        }
      }
      // Code words lie at least four bits apart, so a byte one bit off has a single nearest word.
      // The other bytes keep an empty HammingWord, which the decoders take as a double error.
      if (best <= 1 && ties == 1) words[static_cast<std::size_t>(byte)] = HammingWord{value, best};
    }
  }
};

const DecodeTable& Table() {
  static const DecodeTable table;
  return table;
}

}  // namespace

BYTE HammingEncode(BYTE nibble) {
  // Worked for 0: p1, p2 and p3 are 1 and p4 is 0, which gives 0x15.
  const int d1 = nibble & 1, d2 = (nibble >> 1) & 1, d3 = (nibble >> 2) & 1, d4 = (nibble >> 3) & 1;
  const int p1 = 1 ^ d1 ^ d3 ^ d4;
  const int p2 = 1 ^ d1 ^ d2 ^ d4;
  const int p3 = 1 ^ d1 ^ d2 ^ d3;
  const int p4 = 1 ^ p1 ^ d1 ^ p2 ^ d2 ^ p3 ^ d3 ^ d4;
  // Sent least significant bit first: P1 D1 P2 D2 P3 D3 P4 D4.
  return static_cast<BYTE>(p1 | d1 << 1 | p2 << 2 | d2 << 3 | p3 << 4 | d3 << 5 | p4 << 6 | d4 << 7);
}

HammingWord HammingDecode(BYTE byte) { return Table().words[byte]; }

BYTE WithOddParity(BYTE c) {
  c &= 0x7F;
  // 0x41 has two ones and becomes 0xC1; 0x43 has three and stays.
  return std::popcount(static_cast<unsigned>(c)) % 2 == 0 ? static_cast<BYTE>(c | 0x80) : c;
}

bool HasOddParity(BYTE byte) { return std::popcount(static_cast<unsigned>(byte)) % 2 == 1; }

namespace {

// The row is split over both bytes: 25 puts 1 in bit 3 of the first nibble and 12 in the second.
// Magazine 8 goes out as 0.
void PutAddress(Packet& packet, int magazine, int row) {
  packet[0] = HammingEncode(static_cast<BYTE>((magazine & 7) | (row & 1) << 3));
  packet[1] = HammingEncode(static_cast<BYTE>((row >> 1) & 15));
}

}  // namespace

Packet EncodeHeader(const PageHeader& header, const BYTE (&text)[32]) {
  Packet packet{};
  PutAddress(packet, header.magazine, 0);
  const WORD s = header.subcode;
  const WORD c = header.control;
  // Subcode digits that need fewer than four bits lend the rest to control bits: C4 sits above S2,
  // C5 and C6 above S4.
  const BYTE nibbles[8] = {
      static_cast<BYTE>(header.page & 15),
      static_cast<BYTE>(header.page >> 4),
      static_cast<BYTE>(s & 15),
      static_cast<BYTE>(((s >> 4) & 7) | ((c >> 4) & 1) << 3),
      static_cast<BYTE>((s >> 8) & 15),
      static_cast<BYTE>(((s >> 12) & 3) | ((c >> 5) & 3) << 2),
      static_cast<BYTE>((c >> 7) & 15),
      static_cast<BYTE>((c >> 11) & 15),
  };
  for (int i = 0; i < 8; ++i) packet[static_cast<std::size_t>(2 + i)] = HammingEncode(nibbles[i]);
  for (int i = 0; i < 32; ++i) packet[static_cast<std::size_t>(10 + i)] = WithOddParity(text[i]);
  return packet;
}

Packet EncodeRow(int magazine, int row, const BYTE (&text)[40]) {
  Packet packet{};
  PutAddress(packet, magazine, row);
  for (int i = 0; i < 40; ++i) packet[static_cast<std::size_t>(2 + i)] = WithOddParity(text[i]);
  return packet;
}

std::optional<PacketAddress> DecodeAddress(const Packet& packet, int& corrected) {
  const HammingWord low = HammingDecode(packet[0]);
  const HammingWord high = HammingDecode(packet[1]);
  if (!low.value || !high.value) return std::nullopt;
  corrected += low.corrected + high.corrected;
  const int magazine = *low.value & 7;
  return PacketAddress{magazine == 0 ? 8 : magazine, (*low.value >> 3) | (*high.value << 1)};
}

// `corrected` grows only when all eight bytes decode, so a dropped header adds nothing to it.
std::optional<PageHeader> DecodeHeader(const Packet& packet, int magazine, int& corrected) {
  BYTE n[8];
  int fixed = 0;
  for (int i = 0; i < 8; ++i) {
    const HammingWord word = HammingDecode(packet[static_cast<std::size_t>(2 + i)]);
    if (!word.value) return std::nullopt;
    n[i] = *word.value;
    fixed += word.corrected;
  }
  corrected += fixed;
  PageHeader header;
  header.magazine = magazine;
  header.page = static_cast<BYTE>(n[0] | n[1] << 4);
  header.subcode = static_cast<WORD>(n[2] | (n[3] & 7) << 4 | n[4] << 8 | (n[5] & 3) << 12);
  header.control = static_cast<WORD>((n[3] >> 3) << 4 | (n[5] >> 2) << 5 | n[6] << 7 | n[7] << 11);
  return header;
}

}  // namespace orv::teletext
