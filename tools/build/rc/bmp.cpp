/*
 * Turns a BMP file into a packed DIB, and such a DIB into the two-plane image of an icon or
 * cursor. ReadBmp checks the headers, finds masks, colour table and bits, and writes them again
 * behind one 40-byte header with the rows bottom-up, noting in the Dib where table and bits begin.
 * MaskedImage relies on those offsets and that row order, so it needs a Dib as ReadBmp filled it.
 * Both write their header through InfoHeader and throw FormatError for a picture they cannot use.
 */
#include "tools/build/rc/bmp.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "tools/build/rc/byte_writer.h"

namespace orv::rc {

namespace {

constexpr std::uint32_t kRgb = 0;
constexpr std::uint32_t kRle8 = 1;
constexpr std::uint32_t kRle4 = 2;
constexpr std::uint32_t kBitFields = 3;
constexpr std::size_t kFileHeader = 14;
constexpr std::size_t kInfoHeader = 40;
// Keeps the later sums small: at 32 bits a row is at most 131068 bytes, and the doubled height of
// an icon still fits the signed header field.
constexpr std::int32_t kMaxSide = 32767;

std::int32_t GetI32(std::span<const std::byte> bytes, std::size_t at) {
  return static_cast<std::int32_t>(GetU32(bytes, at));
}

// Bytes in a row, padded to a multiple of four as DIB rows must be. Five pixels of 24 bits are 120
// bits; (120 + 31) / 32 is 4, so the row takes 16 bytes.
std::size_t Stride(std::int32_t width, int bit_count) {
  return (static_cast<std::size_t>(width) * bit_count + 31) / 32 * 4;
}

// The fields go out in header order, with the constant 1 as the plane count. A `colors` of 0 means
// the full table for the bit depth, or no table above 8 bits.
void InfoHeader(ByteWriter& out, std::int32_t width, std::int32_t height, int bit_count,
                std::uint32_t compression, std::size_t image_size, std::size_t colors,
                std::uint32_t x_ppm = 0, std::uint32_t y_ppm = 0, std::uint32_t important = 0) {
  out.U32(kInfoHeader);
  out.U32(static_cast<std::uint32_t>(width));
  out.U32(static_cast<std::uint32_t>(height));
  out.U16(1);
  out.U16(bit_count);
  out.U32(compression);
  out.U32(static_cast<std::uint32_t>(image_size));
  out.U32(x_ppm);
  out.U32(y_ppm);
  out.U32(static_cast<std::uint32_t>(colors));
  out.U32(important);
}

}  // namespace

Dib ReadBmp(std::span<const std::byte> file) {
  // 12 bytes is the smallest info header, so this size also covers the reads at offsets 10 and 14
  // below.
  if (file.size() < kFileHeader + 12 || file[0] != std::byte{'B'} || file[1] != std::byte{'M'}) {
    throw FormatError("not a BMP file");
  }
  std::size_t bits_at = GetU32(file, 10);
  std::size_t header_size = GetU32(file, 14);
  bool core = header_size == 12;
  if (!core && header_size != 40 && header_size != 52 && header_size != 56 && header_size != 108 &&
      header_size != 124) {
    throw FormatError("unknown BMP header size " + std::to_string(header_size));
  }
  if (file.size() < kFileHeader + header_size) throw FormatError("truncated BMP header");

  Dib dib;
  std::uint32_t planes, image_size = 0, used = 0, important = 0, x_ppm = 0, y_ppm = 0;
  // A core header has unsigned 16-bit sides and no compression field, so `compression` and the
  // optional values keep their zeros.
  if (core) {
    dib.width = static_cast<std::int32_t>(GetU16(file, 18));
    dib.height = static_cast<std::int32_t>(GetU16(file, 20));
    planes = GetU16(file, 22);
    dib.bit_count = static_cast<int>(GetU16(file, 24));
  } else {
    dib.width = GetI32(file, 18);
    dib.height = GetI32(file, 22);
    planes = GetU16(file, 26);
    dib.bit_count = static_cast<int>(GetU16(file, 28));
    dib.compression = GetU32(file, 30);
    image_size = GetU32(file, 34);
    x_ppm = GetU32(file, 38);
    y_ppm = GetU32(file, 42);
    used = GetU32(file, 46);
    important = GetU32(file, 50);
  }
  int bits = dib.bit_count;
  if (planes != 1) throw FormatError("BMP with " + std::to_string(planes) + " planes");
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) {
    throw FormatError("BMP with " + std::to_string(bits) + " bits per pixel");
  }
  bool valid_compression = dib.compression == kRgb || (dib.compression == kRle8 && bits == 8) ||
                           (dib.compression == kRle4 && bits == 4) ||
                           (dib.compression == kBitFields && (bits == 16 || bits == 32));
  if (!valid_compression) {
    throw FormatError("BMP compression " + std::to_string(dib.compression) + " with " +
                      std::to_string(bits) + " bits per pixel");
  }
  bool top_down = dib.height < 0;
  if (top_down && dib.compression != kRgb && dib.compression != kBitFields) {
    throw FormatError("compressed BMP stored top-down");
  }
  // A negative height marks rows stored top first. INT32_MIN has no positive counterpart, so it
  // becomes 0 and the size check below rejects it.
  if (top_down) dib.height = dib.height == INT32_MIN ? 0 : -dib.height;
  if (dib.width <= 0 || dib.height <= 0 || dib.width > kMaxSide || dib.height > kMaxSide) {
    throw FormatError("BMP of " + std::to_string(dib.width) + " x " + std::to_string(dib.height) +
                      " pixels");
  }

  std::size_t masks_at = 0;
  std::size_t table_at = kFileHeader + header_size;
  // Behind a 40-byte header the three masks push the colour table back by 12 bytes. The larger
  // headers hold the masks inside, at the same file offset 14 + 40 = 54, so there the table stays
  // right behind the header.
  if (dib.compression == kBitFields) {
    if (header_size == kInfoHeader) {
      masks_at = table_at;
      table_at += 12;
    } else {
      masks_at = kFileHeader + kInfoHeader;
    }
  }
  std::size_t max_colors = bits <= 8 ? std::size_t{1} << bits : 256;
  // A count of 0 means a full table up to 8 bits, such as 16 entries at 4 bits, and no table above
  // that. Deeper pictures may still carry up to 256 entries, which are copied too.
  dib.colors = used != 0 ? used : bits <= 8 ? max_colors : 0;
  if (dib.colors > max_colors)
    throw FormatError("BMP colour table of " + std::to_string(used) + " entries");
  std::size_t entry_size = core ? 3 : 4;
  std::size_t table_end = table_at + dib.colors * entry_size;
  if (table_end > file.size()) throw FormatError("truncated BMP colour table");

  std::size_t stride = Stride(dib.width, bits);
  bool compressed = dib.compression == kRle4 || dib.compression == kRle8;
  // The length of run-length data does not follow from the sides, so the header has to give it;
  // other pictures ignore the header's size.
  std::size_t bits_size = compressed ? image_size : stride * static_cast<std::size_t>(dib.height);
  if (compressed && bits_size == 0) throw FormatError("compressed BMP without its image size");
  // `bits_at` is compared with the file size before the subtraction, which would otherwise wrap
  // round.
  if (bits_at < table_end || bits_at > file.size() || bits_size > file.size() - bits_at) {
    throw FormatError("BMP bits lie outside the file");
  }

  ByteWriter out;
  // Passes `used`, not the resolved count, so a 0 for a full table stays 0.
  InfoHeader(out, dib.width, dib.height, bits, dib.compression, bits_size, used, x_ppm, y_ppm,
             important);
  if (masks_at != 0) out.Bytes(file.subspan(masks_at, 12));
  dib.table_offset = out.size();
  for (std::size_t i = 0; i < dib.colors; ++i) {
    std::size_t at = table_at + i * entry_size;
    // Entries are three bytes in a core file and four elsewhere. Copying three and adding a zero
    // makes both four bytes long.
    out.Bytes(file.subspan(at, 3));
    out.U8(0);
  }
  dib.bits_offset = out.size();
  auto source = file.subspan(bits_at, bits_size);
  // Rows are written from the last to the first: of three stored rows, 2, 1, 0. That gives the
  // bottom-up order a positive height stands for.
  if (top_down) {
    for (std::int32_t row = dib.height - 1; row >= 0; --row) {
      out.Bytes(source.subspan(static_cast<std::size_t>(row) * stride, stride));
    }
  } else {
    out.Bytes(source);
  }
  dib.bytes = out.Take();
  return dib;
}

// Builds the XOR plane as a copy of the picture, or from black when monochrome, then visits each
// pixel to set its AND bit or its monochrome bit. The planes have different strides: 33 pixels of
// 4 bits take 20 bytes, and their mask row 8.
std::vector<std::byte> MaskedImage(const Dib& picture, std::uint32_t transparent, bool monochrome) {
  int bits = picture.bit_count;
  if (picture.compression != kRgb || bits == 16) {
    throw FormatError(
        "icons and cursors are made from uncompressed BMPs of 1, 4, 8, 24 or 32 bits");
  }
  const std::int32_t width = picture.width;
  const std::int32_t height = picture.height;
  std::span<const std::byte> bytes = picture.bytes;
  auto table = bytes.subspan(picture.table_offset, picture.colors * 4);
  auto source = bytes.subspan(picture.bits_offset);
  std::size_t stride = Stride(width, bits);

  auto index_at = [&](std::int32_t x, std::int32_t y) -> std::size_t {
    auto row = source.subspan(static_cast<std::size_t>(y) * stride, stride);
    std::size_t bit = static_cast<std::size_t>(x) * bits;
    unsigned byte = static_cast<unsigned>(row[bit / 8]);
    // The leftmost pixel sits in the highest bits. At 4 bits, x = 3 starts at bit 12, so byte 1 is
    // shifted by 8 - 4 - 4 = 0 and its low half is the index.
    return (byte >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
  };
  // 0xRRGGBB of a pixel.
  auto colour_at = [&](std::int32_t x, std::int32_t y) -> std::uint32_t {
    if (bits <= 8) {
      std::size_t index = index_at(x, y);
      // The bits may name an entry beyond a short table; it counts as black instead of reading
      // outside the table.
      if (index >= picture.colors) return 0;
      return GetU32(table, index * 4) & 0xFFFFFF;
    }
    auto pixel = source.subspan(
        static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x) * (bits / 8), 3);
    // Pixels are stored blue, green, red, so the little-endian pair gives 0xGGBB and the third
    // byte goes on top. The fourth byte of a 32-bit pixel is ignored.
    return GetU16(pixel, 0) | static_cast<std::uint32_t>(pixel[2]) << 16;
  };

  int xor_bits = monochrome ? 1 : bits;
  std::size_t xor_stride = Stride(width, xor_bits);
  std::size_t and_stride = Stride(width, 1);
  std::vector<std::byte> xor_plane(xor_stride * height);
  std::vector<std::byte> and_plane(and_stride * height);
  std::vector<std::byte> colours;
  if (monochrome) {
    ByteWriter palette;
    palette.U32(0x000000);
    palette.U32(0xFFFFFF);
    colours = palette.Take();
  } else if (bits <= 8) {
    colours.assign(table.begin(), table.end());
    // Every pixel of a transparent entry is masked, so the entry itself becomes black: XOR with
    // black leaves the screen as it was.
    for (std::size_t i = 0; i < picture.colors; ++i) {
      if ((GetU32(table, i * 4) & 0xFFFFFF) == transparent) {
        std::fill_n(colours.begin() + static_cast<std::ptrdiff_t>(i * 4), 4, std::byte{0});
      }
    }
  }
  // Source and plane have the same stride and row order here, so the rows are copied in one piece
  // with their padding.
  if (!monochrome) std::copy_n(source.begin(), xor_plane.size(), xor_plane.begin());

  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) {
      std::uint32_t colour = colour_at(x, y);
      std::size_t row = static_cast<std::size_t>(y);
      auto bit = static_cast<std::byte>(0x80 >> (x % 8));
      if (colour == transparent) {
        and_plane[row * and_stride + x / 8] |= bit;
        // XOR must leave the screen unchanged under a set mask bit, so the pixel is cleared.
        // Pictures with a palette had their entry blackened above, and a monochrome plane is
        // already zero.
        if (!monochrome && bits > 8) {
          std::size_t at = row * xor_stride + static_cast<std::size_t>(x) * (bits / 8);
          std::fill_n(xor_plane.begin() + static_cast<std::ptrdiff_t>(at), bits / 8, std::byte{0});
        }
        continue;
      }
      if (monochrome) {
        std::uint32_t red = colour >> 16, green = (colour >> 8) & 0xFF, blue = colour & 0xFF;
        // The weights add up to 100, so the threshold is half brightness scaled by 100. Pure green
        // gives 255 * 59 = 15045 and turns white; pure red gives 7650 and stays black.
        if (red * 30 + green * 59 + blue * 11 >= 128 * 100)
          xor_plane[row * xor_stride + x / 8] |= bit;
      }
    }
  }

  ByteWriter out;
  std::size_t color_count = colours.size() / 4;
  // The height counts both planes. The colour count is written only for a table shorter than the
  // depth allows, so two monochrome colours are written as 0.
  InfoHeader(out, width, height * 2, xor_bits, kRgb, xor_plane.size() + and_plane.size(),
             xor_bits <= 8 && color_count != (std::size_t{1} << xor_bits) ? color_count : 0);
  out.Bytes(colours);
  out.Bytes(xor_plane);
  out.Bytes(and_plane);
  return out.Take();
}

}  // namespace orv::rc
