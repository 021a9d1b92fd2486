/*
 * Keeps the started byte and its count of unread bits in the reader, and fetches a new byte only
 * when that count is zero. Whole-byte calls drop the unread bits first, so they continue at a byte
 * boundary.
 */
#include "drivers/vcd/mpegread/bit_reader.h"

std::int64_t BitReader::Read(int count) {
  if (count <= 0) return 0;
  std::uint64_t value = 0;
  int wanted = count > 32 ? 32 : count;
  while (wanted > 0) {
    if (reader_.bits_left == 0) {
      const int next = reader_.NextByte();
      if (next < 0) return -1;
      reader_.last_byte = static_cast<BYTE>(next);
      reader_.bits_left = 8;
    }
    const int take = wanted < reader_.bits_left ? wanted : reader_.bits_left;
    // With 4 bits left of 0xA7 and 3 wanted, shift is 1 and the mask 7, which gives 3.
    const int shift = reader_.bits_left - take;
    const unsigned bits = (reader_.last_byte >> shift) & ((1u << take) - 1);
    value = (value << take) | bits;
    reader_.bits_left -= take;
    wanted -= take;
  }
  return static_cast<std::int64_t>(value);
}

std::int64_t BitReader::Peek(int count) {
  const std::int64_t value = Read(count);
  if (value >= 0) GiveBack(count);
  return value;
}

LONG BitReader::BytePosition() { return reader_.Tell(); }

void BitReader::GiveBack(int count) {
  const long long here = static_cast<long long>(reader_.Tell()) * 8 - reader_.bits_left;
  long long target = here - count;
  if (target < 0) target = 0;
  const LONG byte = static_cast<LONG>(target / 8);
  const int into = static_cast<int>(target % 8);
  reader_.Seek(byte - reader_.Tell(), MPEG_SEEK_CUR);
  // A target inside a byte needs that byte read again, as its low 8 - into bits are still to come.
  if (into != 0) {
    BYTE current = 0;
    if (reader_.Read(&current, 1) == 1) {
      reader_.last_byte = current;
      reader_.bits_left = 8 - into;
    }
  }
}

int BitReader::ReadByte() {
  reader_.bits_left = 0;
  return reader_.NextByte();
}

int BitReader::NextStartCode() {
  reader_.bits_left = 0;
  // Starting with ones means three real bytes must be read before the prefix can match.
  unsigned window = 0xFFFFFF;  // the last three bytes read
  for (;;) {
    const int next = reader_.NextByte();
    if (next < 0) return -1;
    if ((window & 0xFFFFFF) == 0x000001) return next;
    window = (window << 8) | static_cast<unsigned>(next);
  }
}
