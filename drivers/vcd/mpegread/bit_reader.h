// Bits of a reader, most significant first, and the start-code search. The state lives in the
// reader, so any number of bit readers may be made on one reader.
#pragma once

#include <cstdint>

#include "drivers/vcd/mpegread/mpeg_reader.h"

class BitReader {
public:
  explicit BitReader(MpegReader& reader) : reader_(reader) {}

  // Up to 32 bits; -1 when the stream ends first.
  std::int64_t Read(int count);
  std::int64_t Peek(int count);
  void GiveBack(int count);
  // Drops the bits of a started byte, reads until 00 00 01 has passed and answers the byte that
  // follows (the reader then stands behind the start code); -1 at the end of the stream.
  int NextStartCode();
  // The position of the next whole byte.
  LONG BytePosition();
  // Reads one byte, dropping the bits of a started one; -1 at the end.
  int ReadByte();

private:
  MpegReader& reader_;
};
