// Small BMP, ICO and CUR files made in memory for the resource compiler's tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace orv::rc::testing {

inline void Put(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

struct BmpSpec {
  int width = 2;
  int height = 2;
  int bit_count = 24;
  std::uint32_t header_size = 40;  // 12 for a core header, 124 for V5
  bool top_down = false;
  std::vector<std::uint32_t> palette;  // 0xRRGGBB
  std::size_t gap = 0;                 // bytes between the colour table and the bits
  std::uint32_t pixels_per_metre = 2835;
  // Rows bottom-up as stored, each padded by the caller to a multiple of 4 bytes.
  std::string bits;
};

inline BmpSpec Picture(int width, int height, int bit_count) {
  BmpSpec layout;
  layout.width = width;
  layout.height = height;
  layout.bit_count = bit_count;
  return layout;
}

// The BITMAPINFOHEADER (or core/V5 header) alone, without the file header.
inline std::string BmpInfo(const BmpSpec& layout) {
  std::string out;
  Put(out, layout.header_size, 4);
  if (layout.header_size == 12) {
    Put(out, layout.width, 2);
    Put(out, layout.height, 2);
    Put(out, 1, 2);
    Put(out, layout.bit_count, 2);
  } else {
    Put(out, layout.width, 4);
    Put(out, static_cast<std::uint32_t>(layout.top_down ? -layout.height : layout.height), 4);
    Put(out, 1, 2);
    Put(out, layout.bit_count, 2);
    Put(out, 0, 4);  // BI_RGB
    Put(out, static_cast<std::uint32_t>(layout.bits.size()), 4);
    Put(out, layout.pixels_per_metre, 4);
    Put(out, layout.pixels_per_metre, 4);
    bool full = layout.bit_count <= 8 && layout.palette.size() == (1u << layout.bit_count);
    Put(out, full ? 0 : static_cast<std::uint32_t>(layout.palette.size()), 4);
    Put(out, 0, 4);
    out.resize(layout.header_size, '\0');
  }
  return out;
}

inline std::string Palette(const std::vector<std::uint32_t>& palette, bool core) {
  std::string out;
  for (std::uint32_t colour : palette) Put(out, colour, core ? 3 : 4);  // B G R (0)
  return out;
}

inline std::string Bmp(const BmpSpec& layout) {
  std::string info = BmpInfo(layout);
  std::string table = Palette(layout.palette, layout.header_size == 12);
  std::size_t bits_at = 14 + info.size() + table.size() + layout.gap;
  std::string out = "BM";
  Put(out, static_cast<std::uint32_t>(bits_at + layout.bits.size()), 4);
  Put(out, 0, 4);
  Put(out, static_cast<std::uint32_t>(bits_at), 4);
  return out + info + table + std::string(layout.gap, '\x55') + layout.bits;
}

// An .ico (cursor false) or .cur file holding the given images (DIBs of both masks); a cursor's
// hot spots go in the directory.
struct IconFileImage {
  std::string dib;
  int width;
  int height;
  int hotspot_x = 0;
  int hotspot_y = 0;
};

inline std::string IconFile(const std::vector<IconFileImage>& images, bool cursor) {
  std::string out;
  Put(out, 0, 2);
  Put(out, cursor ? 2 : 1, 2);
  Put(out, static_cast<std::uint32_t>(images.size()), 2);
  std::size_t offset = 6 + 16 * images.size();
  for (const IconFileImage& image : images) {
    Put(out, image.width, 1);
    Put(out, image.height, 1);
    Put(out, 0, 1);
    Put(out, 0, 1);
    Put(out, cursor ? image.hotspot_x : 1, 2);
    Put(out, cursor ? image.hotspot_y : 0, 2);
    Put(out, static_cast<std::uint32_t>(image.dib.size()), 4);
    Put(out, static_cast<std::uint32_t>(offset), 4);
    offset += image.dib.size();
  }
  for (const IconFileImage& image : images) out += image.dib;
  return out;
}

// A 1-bit DIB of both masks, as an icon file holds it.
inline std::string MonoIconDib(int width, int height) {
  BmpSpec layout = Picture(width, height * 2, 1);
  std::size_t stride = (static_cast<std::size_t>(width) + 31) / 32 * 4;
  layout.bits = std::string(stride * height, '\xF0') + std::string(stride * height, '\x0F');
  layout.palette = {0x000000, 0xFFFFFF};
  return BmpInfo(layout) + Palette(layout.palette, false) + layout.bits;
}

}  // namespace orv::rc::testing
