// Hand-made BMP files for the tests: every byte laid down explicitly, little-endian.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/kernel/wintypes.h"

namespace orv::testing {

struct BmpShape {
  DWORD header_size = 40;  // 12 for a core header
  std::int32_t width = 4;
  std::int32_t height = 2;  // negative: top-down
  WORD bit_count = 8;
  DWORD compression = 0;
  DWORD image_size = 0;     // written as is
  DWORD colors_used = 0;
  std::vector<BYTE> table;  // entries of 3 or 4 bytes, as the header asks
  std::vector<BYTE> bits;   // rows in file order, or RLE codes
  bool zero_bits_offset = false;
};

class Bytes {
public:
  void U8(BYTE v) { data.push_back(v); }
  void U16(WORD v) { U8(static_cast<BYTE>(v)); U8(static_cast<BYTE>(v >> 8)); }
  void U32(DWORD v) { U16(static_cast<WORD>(v)); U16(static_cast<WORD>(v >> 16)); }
  void Append(const std::vector<BYTE>& more) { data.insert(data.end(), more.begin(), more.end()); }
  std::vector<BYTE> data;
};

inline std::vector<BYTE> MakeBmp(const BmpShape& shape) {
  Bytes info;
  info.U32(shape.header_size);
  if (shape.header_size == 12) {
    info.U16(static_cast<WORD>(shape.width));
    info.U16(static_cast<WORD>(shape.height));
    info.U16(1);
    info.U16(shape.bit_count);
  } else {
    info.U32(static_cast<DWORD>(shape.width));
    info.U32(static_cast<DWORD>(shape.height));
    info.U16(1);
    info.U16(shape.bit_count);
    info.U32(shape.compression);
    info.U32(shape.image_size);
    info.U32(2835);
    info.U32(2835);
    info.U32(shape.colors_used);
    info.U32(0);
    while (info.data.size() < shape.header_size) info.U8(0);
  }
  DWORD offset = static_cast<DWORD>(14 + info.data.size() + shape.table.size());
  Bytes file;
  file.U8('B');
  file.U8('M');
  file.U32(static_cast<DWORD>(offset + shape.bits.size()));
  file.U16(0);
  file.U16(0);
  file.U32(shape.zero_bits_offset ? 0 : offset);
  file.Append(info.data);
  file.Append(shape.table);
  file.Append(shape.bits);
  return file.data;
}

// A table of n grey levels i * step, in entries of `entry` bytes.
inline std::vector<BYTE> GreyTable(int n, int entry, int step = 1) {
  std::vector<BYTE> table;
  for (int i = 0; i < n; ++i) {
    for (int c = 0; c < 3; ++c) table.push_back(static_cast<BYTE>(i * step));
    if (entry == 4) table.push_back(0);
  }
  return table;
}

}  // namespace orv::testing
