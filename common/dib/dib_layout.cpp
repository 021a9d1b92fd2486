/*
 * Works out the sizes of a packed DIB and decides whether a block of bytes can be one.
 * MeasurePackedDib reads the header size, takes the core or the Windows branch, and brings both to
 * the same width, height and depth. From these ColorsForBits gives the table and RowBytes the row
 * length, and the sum is held against the bytes available. The functions share no state and answer
 * nullopt or 0 for what they do not accept.
 */
#include "common/dib/dib_layout.h"

#include <cstring>
#include <limits>

namespace orv::dib {

// 0 means that the pixels hold colours themselves and no table follows the header.
DWORD ColorsForBits(DWORD bits) {
  switch (bits) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
  }
}

WORD BitsForColors(DWORD colors) {
  switch (colors) {
    case 2: return 1;
    case 16: return 4;
    case 256: return 8;
    default: return 0;
  }
}

std::optional<DWORD> RowBytes(DWORD width, DWORD bits) {
  // The product is formed in 64 bits, where two DWORD factors cannot overflow. Five pixels at 24
  // bits are 120 bits, which round up to 4 DWORDs or 16 bytes.
  std::uint64_t row = (std::uint64_t{width} * bits + 31) / 32 * 4;
  if (row > std::numeric_limits<DWORD>::max()) return std::nullopt;
  return static_cast<DWORD>(row);
}

namespace {

bool IsWindowsHeaderSize(DWORD size) {
  // 40 and the later forms that begin with it (52, 56, OS/2 2.x 64, 108, 124).
  return size == 40 || size == 52 || size == 56 || size == 64 || size == 108 || size == 124;
}

}  // namespace

std::optional<PackedLayout> MeasurePackedDib(const void* bytes, std::size_t available) {
  if (bytes == nullptr || available < sizeof(DWORD)) return std::nullopt;
  PackedLayout layout;
  // Copied out because the bytes need not be aligned for a DWORD.
  std::memcpy(&layout.header_size, bytes, sizeof(DWORD));
  std::uint64_t rows = 0;
  std::uint64_t width = 0;
  WORD planes = 0;
  DWORD header_image = 0;
  if (layout.header_size == sizeof(BITMAPCOREHEADER)) {
    if (available < sizeof(BITMAPCOREHEADER)) return std::nullopt;
    BITMAPCOREHEADER header;
    std::memcpy(&header, bytes, sizeof header);
    layout.core = true;
    layout.entry_size = sizeof(RGBTRIPLE);
    width = header.bcWidth;
    rows = header.bcHeight;
    planes = header.bcPlanes;
    layout.bit_count = header.bcBitCount;
    if (layout.bit_count != 1 && layout.bit_count != 4 && layout.bit_count != 8 &&
        layout.bit_count != 24)
      return std::nullopt;
  } else if (IsWindowsHeaderSize(layout.header_size)) {
    // Each accepted size is at least 40, so this check also covers the copy of a BITMAPINFOHEADER
    // below.
    if (available < layout.header_size) return std::nullopt;
    BITMAPINFOHEADER header;
    std::memcpy(&header, bytes, sizeof header);
    // A negative height marks a top-down image, which is refused along with empty ones.
    if (header.biWidth <= 0 || header.biHeight <= 0) return std::nullopt;
    width = static_cast<std::uint64_t>(header.biWidth);
    rows = static_cast<std::uint64_t>(header.biHeight);
    planes = header.biPlanes;
    layout.bit_count = header.biBitCount;
    layout.compression = header.biCompression;
    header_image = header.biSizeImage;
    switch (layout.bit_count) {
      case 1: case 4: case 8: case 16: case 24: case 32: break;
      default: return std::nullopt;
    }
    bool compression_fits = layout.compression == BI_RGB ||
                            (layout.compression == BI_RLE8 && layout.bit_count == 8) ||
                            (layout.compression == BI_RLE4 && layout.bit_count == 4);
    if (!compression_fits) return std::nullopt;
  } else {
    return std::nullopt;
  }
  // The limit of 0xFFFF keeps the casts to WORD below from losing bits.
  if (planes != 1 || width == 0 || rows == 0 || width > 0xFFFF || rows > 0xFFFF)
    return std::nullopt;
  layout.width = static_cast<WORD>(width);
  layout.height = static_cast<WORD>(rows);
  layout.colors = ColorsForBits(layout.bit_count);
  std::optional<DWORD> row = RowBytes(layout.width, layout.bit_count);
  if (!row) return std::nullopt;
  // Compressed bits are decoded into rows wherever a CDib takes them, so the rows count too.
  std::uint64_t rows_image = std::uint64_t{*row} * rows;
  // The length of compressed bits cannot be computed from the dimensions, so the header's own
  // figure is taken.
  std::uint64_t image = layout.compression == BI_RGB ? rows_image : header_image;
  if (image > kMaxImageBytes || rows_image > kMaxImageBytes) return std::nullopt;
  layout.image_size = static_cast<DWORD>(image);
  layout.bits_offset = layout.header_size + layout.colors * layout.entry_size;
  // An 8-bit picture of 10 by 5 pixels after a 40-byte header has rows of 12 bytes, bits at 40 +
  // 1024 = 1064 and a total of 1124.
  std::uint64_t total = std::uint64_t{layout.bits_offset} + layout.image_size;
  if (total > available) return std::nullopt;
  layout.total = static_cast<DWORD>(total);
  return layout;
}

}  // namespace orv::dib
