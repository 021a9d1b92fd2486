// The teletext packet codec: 42-byte packets as a decoder sees them on a video line. Bytes 0-1
// are the magazine and row address in Hamming 8/4; a header (row 0) follows with eight Hamming
// 8/4 bytes (page units and tens, the subcode with the control bits C4-C14) and 32 characters
// for columns 8-39; rows 1-24 carry 40 characters. Characters are 7 bits with odd parity.
#pragma once

#include <array>
#include <optional>

#include "platform/kernel/wintypes.h"

namespace orv::teletext {

inline constexpr int kPacketSize = 42;
using Packet = std::array<BYTE, kPacketSize>;

// The byte that carries `nibble` (0-15) in Hamming 8/4.
ORV_API BYTE HammingEncode(BYTE nibble);
// A Hamming 8/4 byte decoded: one wrong bit is corrected, two or more leave no value.
struct HammingWord {
  std::optional<BYTE> value;
  int corrected = 0;  // 1 when one bit was wrong
};
ORV_API HammingWord HammingDecode(BYTE byte);

// `c` (7 bits) with bit 7 set so that the byte has an odd number of ones.
ORV_API BYTE WithOddParity(BYTE c);
ORV_API bool HasOddParity(BYTE byte);

// Control bits of a header, as bits 4-14 of this word (C4 erase page ... C12-C14 national option).
inline constexpr WORD kC4ErasePage = 1u << 4;
inline constexpr WORD kC8Update = 1u << 8;
inline constexpr WORD kC11Serial = 1u << 11;
inline constexpr int kNationalShift = 12;

struct PageHeader {
  int magazine = 1;   // 1-8
  BYTE page = 0;      // tens and units, 0x00-0x99 (0xFF is a time filler)
  WORD subcode = 0;   // S4 S3 S2 S1 as the four hex digits (S4 two bits, S2 three)
  WORD control = 0;   // C4-C14 at bits 4-14
};

ORV_API Packet EncodeHeader(const PageHeader& header, const BYTE (&text)[32]);
ORV_API Packet EncodeRow(int magazine, int row, const BYTE (&text)[40]);

// The address of a packet; no value when a byte has two wrong bits.
struct PacketAddress {
  int magazine = 0;  // 1-8
  int row = 0;       // 0-31
};
ORV_API std::optional<PacketAddress> DecodeAddress(const Packet& packet, int& corrected);
// The header fields of a row 0 packet; no value when a byte has two wrong bits.
ORV_API std::optional<PageHeader> DecodeHeader(const Packet& packet, int magazine, int& corrected);

}  // namespace orv::teletext
