// BMP files: the picture of a bitmap resource, and the pictures icons and cursors are made from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

namespace orv::rc {

// A fault in an input file; the compiler adds the file's name and the script line.
class FormatError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// A packed DIB: a 40-byte BITMAPINFOHEADER, the bit-field masks if any, the colour table as
// RGBQUADs and the bits, bottom-up. Core and V4/V5 headers are rewritten to that header.
struct Dib {
  std::vector<std::byte> bytes;
  std::int32_t width = 0;
  std::int32_t height = 0;
  int bit_count = 0;
  std::uint32_t compression = 0;
  std::size_t colors = 0;        // colour table entries
  std::size_t table_offset = 0;  // where they start in bytes
  std::size_t bits_offset = 0;
};

// Throws FormatError.
Dib ReadBmp(std::span<const std::byte> file);

// The image of an icon or cursor (a DIB of twice the height: the XOR picture, then the AND mask)
// drawn from a picture: pixels of the colour `transparent` (0xRRGGBB) show the screen. A
// monochrome image turns every other pixel black or white by its brightness; otherwise the
// picture keeps its colours. Throws FormatError for a compressed or 16-bit picture.
std::vector<std::byte> MaskedImage(const Dib& picture, std::uint32_t transparent, bool monochrome);

}  // namespace orv::rc
