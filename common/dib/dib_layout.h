// The arithmetic of packed DIBs (header, colour table, bits, no file header) and the check that
// a block from elsewhere really is one before anything indexes into it.
#pragma once

#include <cstddef>
#include <optional>

#include "platform/gdi/gdi_types.h"

namespace orv::dib {

// Colours of a table from the bit count alone (the header's colours-used field is not asked).
ORV_API DWORD ColorsForBits(DWORD bits);
// Bits per pixel of a two-, 16- or 256-colour table; 0 for any other count.
ORV_API WORD BitsForColors(DWORD colors);
// Bytes of one row, padded to four; nullopt when it does not fit 32 bits.
ORV_API std::optional<DWORD> RowBytes(DWORD width, DWORD bits);

// More pixel bytes than this in one DIB are refused wherever they come from.
inline constexpr DWORD kMaxImageBytes = 64u << 20;

struct PackedLayout {
  DWORD header_size = 0;  // 12 (core), 40, or a longer Windows header read as 40
  bool core = false;
  WORD width = 0;
  WORD height = 0;
  WORD bit_count = 0;
  DWORD compression = BI_RGB;
  DWORD colors = 0;
  DWORD entry_size = 4;   // RGBTRIPLE (3) after a core header, else RGBQUAD
  DWORD image_size = 0;   // rows x row bytes, or the header's size for compressed bits
  DWORD bits_offset = 0;  // header + table
  DWORD total = 0;        // everything the block must hold
};

// Measures the packed DIB at `bytes`, of which `available` may be read. nullopt when the header
// is not one of ours, its sizes are out of range (bottom-up images of 1 to 65535 pixels each
// way), or the block is shorter than what the header says.
ORV_API std::optional<PackedLayout> MeasurePackedDib(const void* bytes, std::size_t available);

}  // namespace orv::dib
