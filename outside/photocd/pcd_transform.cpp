// Turning and mirroring a packed DIB into a new one.
#include <cstring>

#include "outside/photocd/pcd_library.h"
#include "platform/kernel/global.h"

namespace orv::photocd {

// Works backwards: for each pixel of the result it finds the source pixel that belongs there, so
// no place is left unfilled. The source is only read, and the caller gets a new block to free.
WORD WINAPI PCDTRANSFORM(HGLOBAL bitmap, WORD code, WORD, DWORD, DWORD, DWORD, DWORD, HGLOBAL* result) {
  if (result == nullptr || code > (PCD_TURN_MASK | PCD_MIRROR)) return PCD_ERR_ARGUMENT;
  *result = HGLOBAL();
  const DWORD size = GlobalSize(bitmap);
  const auto* header = static_cast<const BITMAPINFOHEADER*>(GlobalLock(bitmap));
  if (header == nullptr) return PCD_ERR_HANDLE;
  const int bit_count = header->biBitCount;
  const int width = header->biWidth;
  const int height = header->biHeight;
  const DWORD colours = ColourCount(*header);
  // The row product is taken in 64 bits so that a large height cannot wrap round and pass the size
  // test. `colours` is bounded before it enters the sum.
  const bool usable = size >= sizeof *header && header->biSize == sizeof *header && header->biCompression == BI_RGB &&
                      (bit_count == 8 || bit_count == 24 || bit_count == 32) && width > 0 && height > 0 &&
                      colours <= 256 &&
                      sizeof *header + colours * 4 + static_cast<std::uint64_t>(RowBytes(width, bit_count)) * height <= size;
  if (!usable) {
    GlobalUnlock(bitmap);
    return PCD_ERR_FORMAT;
  }
  const int turns = code & PCD_TURN_MASK;
  // An odd number of quarter turns swaps the sides: 3 x 2 becomes 2 x 3.
  const int out_width = turns % 2 == 1 ? height : width;
  const int out_height = turns % 2 == 1 ? width : height;
  const auto* table = reinterpret_cast<const RGBQUAD*>(header + 1);
  const HGLOBAL copy = NewDib(out_width, out_height, bit_count, table, static_cast<int>(colours));
  auto* out = copy ? static_cast<BITMAPINFOHEADER*>(GlobalLock(copy)) : nullptr;
  if (out == nullptr) {
    GlobalUnlock(bitmap);
    return PCD_ERR_MEMORY;
  }
  // A source that leaves its colour count to the standard rule gets a result that does so too;
  // `colours` still tells where the bits begin.
  if (header->biClrUsed == 0) out->biClrUsed = 0;
  const BYTE* in_bits = reinterpret_cast<const BYTE*>(table + colours);
  BYTE* out_bits = reinterpret_cast<BYTE*>(out + 1) + colours * sizeof(RGBQUAD);
  const DWORD in_row = RowBytes(width, bit_count), out_row = RowBytes(out_width, bit_count);
  const int pixel = bit_count / 8;
  // (x, y) of the result, top row first, taken from the turned-clockwise source, then mirrored.
  for (int y = 0; y < out_height; ++y) {
    // Rows are stored bottom-up, so y = 0 is the last row in memory.
    BYTE* row = out_bits + static_cast<std::size_t>(out_height - 1 - y) * out_row;
    for (int x = 0; x < out_width; ++x) {
      // Flipping the result's column before the turn is looked up makes the mirror act on the
      // turned picture.
      const int mx = (code & PCD_MIRROR) != 0 ? out_width - 1 - x : x;
      int sx = mx, sy = y;
      switch (turns) {
        // For a 3 x 2 source with rows 1 2 3 and 4 5 6, the result's (0, 0) reads sx = 0, sy = 1,
        // the 4, and (1, 0) reads the 1: its top row is 4 1.
        case 1: sx = y; sy = height - 1 - mx; break;
        case 2: sx = width - 1 - mx; sy = height - 1 - y; break;
        case 3: sx = width - 1 - y; sy = mx; break;
        default: break;
      }
      std::memcpy(row + x * pixel, in_bits + static_cast<std::size_t>(height - 1 - sy) * in_row + sx * pixel,
                  static_cast<std::size_t>(pixel));
    }
  }
  GlobalUnlock(copy);
  GlobalUnlock(bitmap);
  *result = copy;
  return PCD_OK;
}

}  // namespace orv::photocd
