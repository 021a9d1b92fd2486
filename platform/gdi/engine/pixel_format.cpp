/*
 * Converts pixels between surfaces and packed bitmap memory. For DIBs, ReadDibScans and
 * WriteDibScans have CheckScans validate the format and buffer, then go scan by scan: RowOfScan
 * finds the surface row, and DecodeRow or EncodeRow translates between packed bytes and a row of
 * 24-bit colours. DibToSurface and SurfaceToDib apply them to whole images. ExportBitmapBits and
 * ImportBitmapBits use a second layout, top row first and without a colour table, and work with a
 * short buffer as far as it goes.
 */
#include "platform/gdi/engine/pixel_format.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace orv::gfx {

namespace {

// Black at 0 and white at 1, so an index into this table is also the pixel value of a mono
// surface.
constexpr RgbQuad kMonoTable[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};

bool IsIndexed(int bit_count) { return bit_count <= 8; }

std::span<const RgbQuad> UsedTable(const DibFormat& format) {
  if (!IsIndexed(format.bit_count)) return {};
  // At most 2, 16 or 256 entries count, however many the caller gave. A shorter table stays short,
  // so an encoded index always names an existing entry.
  return format.colors.first(std::min<std::size_t>(format.colors.size(), 1u << format.bit_count));
}

// The format must have passed the height check of IsValidDibFormat, because negating the smallest
// int overflows.
int Rows(const DibFormat& format) { return format.height < 0 ? -format.height : format.height; }

// The surface row of a scan line.
int RowOfScan(const DibFormat& format, int scan) {
  // A positive height means the bottom row is stored first: with height 10, scan 0 is row 9 and
  // scan 9 is row 0. A negative height stores the top row first.
  return format.height < 0 ? scan : Rows(format) - 1 - scan;
}

// Repeats the top bits in the low ones so that the full range is reached: 31 becomes 248 | 7 =
// 255, and 16 becomes 128 | 4 = 132.
int Expand5(unsigned value) { return static_cast<int>((value << 3) | (value >> 2)); }

// Decodes `count` pixels of one row; the row holds at least that many.
void DecodeRow(const DibFormat& format, const std::vector<Pixel>& palette, const std::uint8_t* row,
               int count, Pixel* out) {
  switch (format.bit_count) {
    case 1:
      // The leftmost pixel is the highest bit of its byte: x = 10 reads byte 1, shifted right by
      // 5.
      for (int x = 0; x < count; ++x) out[x] = palette[(row[x >> 3] >> (7 - (x & 7))) & 1];
      return;
    case 4:
      // Even pixels sit in the high half of the byte, odd ones in the low half.
      for (int x = 0; x < count; ++x) out[x] = palette[(row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F];
      return;
    case 8:
      for (int x = 0; x < count; ++x) out[x] = palette[row[x]];
      return;
    case 16:
      for (int x = 0; x < count; ++x) {
        // Low byte first, five bits per channel; the top bit is ignored.
        const unsigned word = row[2 * x] | (row[2 * x + 1] << 8);
        out[x] = Rgb(Expand5((word >> 10) & 31), Expand5((word >> 5) & 31), Expand5(word & 31));
      }
      return;
    case 24:
      for (int x = 0; x < count; ++x) out[x] = Rgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
      return;
    case 32:
      // Bytes are in the order blue, green, red; the fourth is ignored.
      for (int x = 0; x < count; ++x) out[x] = Rgb(row[4 * x + 2], row[4 * x + 1], row[4 * x]);
      return;
  }
}

// Remembers recent answers of NearestColorIndex: images hold few colours, tables up to 256.
class NearestCache {
public:
  explicit NearestCache(std::span<const RgbQuad> table)
      : table_(table), keys_(kSize, kEmpty), values_(kSize, 0) {}
  int operator()(Pixel color) {
    // The multiplication spreads similar colours over the slots, and the shift keeps the top 12
    // bits of the 32-bit product, so the slot is within 0 to 4095. Colour 1 goes to slot 2531.
    const std::size_t slot = (color * 2654435761u) >> (32 - kBits);
    // The whole colour is compared, so two colours sharing a slot cost a new search but never give
    // a wrong index.
    if (keys_[slot] != color) {
      keys_[slot] = color;
      values_[slot] = NearestColorIndex(table_, color);
    }
    return values_[slot];
  }

private:
  static constexpr int kBits = 12;
  static constexpr std::size_t kSize = std::size_t{1} << kBits;
  static constexpr Pixel kEmpty = 0xFFFFFFFF;  // never a colour: those have 24 bits
  // The table is not copied; the caller's colours must outlive the cache.
  std::span<const RgbQuad> table_;
  std::vector<Pixel> keys_;
  std::vector<int> values_;
};

// Encodes `count` colours into a zeroed row of the format.
void EncodeRow(const DibFormat& format, NearestCache& nearest, const Pixel* pixels, int count,
               std::uint8_t* row) {
  for (int x = 0; x < count; ++x) {
    // Clearing the high byte also ensures that no colour equals kEmpty, which would match an
    // unfilled slot.
    const Pixel color = pixels[x] & 0x00FFFFFF;
    switch (format.bit_count) {
      case 1:
        // Several pixels share a byte and are merged with OR, hence the need for a zeroed row.
        row[x >> 3] |= static_cast<std::uint8_t>((nearest(color) & 1) << (7 - (x & 7)));
        break;
      case 4:
        row[x >> 1] |= static_cast<std::uint8_t>((nearest(color) & 0x0F) << ((x & 1) ? 0 : 4));
        break;
      case 8:
        row[x] = static_cast<std::uint8_t>(nearest(color));
        break;
      case 16: {
        // The low three bits of each channel are cut off, not rounded. Values made by Expand5
        // survive the round trip: 132 >> 3 is 16 again.
        const unsigned word = ((static_cast<unsigned>(Red(color)) >> 3) << 10) |
                              ((static_cast<unsigned>(Green(color)) >> 3) << 5) |
                              (static_cast<unsigned>(Blue(color)) >> 3);
        row[2 * x] = static_cast<std::uint8_t>(word);
        row[2 * x + 1] = static_cast<std::uint8_t>(word >> 8);
        break;
      }
      case 24:
      case 32: {
        // With a step of 4 the fourth byte keeps the zero it was cleared to.
        const int step = format.bit_count / 8;
        row[step * x] = static_cast<std::uint8_t>(Blue(color));
        row[step * x + 1] = static_cast<std::uint8_t>(Green(color));
        row[step * x + 2] = static_cast<std::uint8_t>(Red(color));
        break;
      }
    }
  }
}

// How many scans of [first_scan, first_scan + scan_count) exist, or nothing when the call is
// refused; `bytes` is what the caller gave for them.
std::optional<int> CheckScans(const DibFormat& format, std::size_t bytes, int first_scan,
                              int scan_count) {
  if (!IsValidDibFormat(format) || first_scan < 0 || scan_count < 0) return std::nullopt;
  // With 10 rows, first_scan 8 and scan_count 5 give 2. Starting past the end gives 0, which is a
  // success and not a refusal. Subtracting avoids the overflow that first_scan + scan_count could
  // have.
  const int count =
      first_scan >= Rows(format) ? 0 : std::min(scan_count, Rows(format) - first_scan);
  // Only scans that exist need memory, so a buffer too small for scan_count can still be accepted.
  // The row size has a value here because the format was validated above.
  const std::size_t needed =
      *DibRowBytes(format.width, format.bit_count) * static_cast<std::size_t>(count);
  if (bytes < needed) return std::nullopt;
  return count;
}

}  // namespace

std::optional<std::size_t> DibRowBytes(int width, int bit_count) {
  switch (bit_count) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
      break;
    default:
      return std::nullopt;
  }
  if (width <= 0 || width > kMaxDibSide) return std::nullopt;
  const std::size_t bits = static_cast<std::size_t>(width) * static_cast<std::size_t>(bit_count);
  // Rows are padded to whole groups of 32 bits: 3 pixels of 24 bits are 72 bits, which take 3
  // groups or 12 bytes.
  return (bits + 31) / 32 * 4;
}

bool IsValidDibFormat(const DibFormat& format) {
  if (!DibRowBytes(format.width, format.bit_count)) return false;
  // Must come before the call of Rows below, which negates the height.
  if (format.height == 0 || format.height < -kMaxDibSide || format.height > kMaxDibSide) {
    return false;
  }
  if (std::int64_t{format.width} * Rows(format) > kMaxDibPixels) return false;
  // Without a table entry NearestColorIndex would return -1, which is no index to encode.
  return !IsIndexed(format.bit_count) || !format.colors.empty();
}

std::optional<std::size_t> DibImageBytes(const DibFormat& format) {
  if (!IsValidDibFormat(format)) return std::nullopt;
  return *DibRowBytes(format.width, format.bit_count) * static_cast<std::size_t>(Rows(format));
}

int NearestColorIndex(std::span<const RgbQuad> table, Pixel color) {
  int best = -1;
  int best_distance = 0;
  for (std::size_t i = 0; i < table.size(); ++i) {
    const int dr = table[i].red - Red(color);
    const int dg = table[i].green - Green(color);
    const int db = table[i].blue - Blue(color);
    const int distance = dr * dr + dg * dg + db * db;
    // Strictly less, so the lowest index wins among equally near entries. An empty table leaves
    // -1.
    if (best < 0 || distance < best_distance) {
      best = static_cast<int>(i);
      best_distance = distance;
      if (distance == 0) break;
    }
  }
  return best;
}

std::optional<int> ReadDibScans(const DibFormat& format, std::span<const std::uint8_t> bits,
                                int first_scan, int scan_count, Surface& dest) {
  const std::optional<int> count = CheckScans(format, bits.size(), first_scan, scan_count);
  if (!count) return std::nullopt;
  // Always 256 entries, so any byte can index it; pixel values beyond the given table decode as
  // colour 0.
  std::vector<Pixel> palette(256, 0);
  const std::span<const RgbQuad> table = UsedTable(format);
  std::transform(table.begin(), table.end(), palette.begin(), QuadToPixel);

  const std::size_t row_bytes = *DibRowBytes(format.width, format.bit_count);
  const int width = std::min(format.width, dest.width());
  const bool mono = dest.format() == Format::Mono;
  std::vector<Pixel> decoded(static_cast<std::size_t>(std::max(width, 0)));
  for (int i = 0; i < *count; ++i) {
    const int y = RowOfScan(format, first_scan + i);
    // Scans below the surface's last row are skipped but still count in the result.
    if (y >= dest.height() || width <= 0) continue;
    DecodeRow(format, palette, bits.data() + row_bytes * static_cast<std::size_t>(i), width,
              decoded.data());
    Pixel* out = dest.row(y);
    for (int x = 0; x < width; ++x) {
      const Pixel color = decoded[static_cast<std::size_t>(x)];
      // Each pixel goes to the nearer of black and white, without dithering: grey 127 becomes 0
      // and grey 128 becomes 1.
      out[x] = mono ? static_cast<Pixel>(NearestColorIndex(kMonoTable, color)) : color;
    }
  }
  return count;
}

std::optional<int> WriteDibScans(const Surface& source, const DibFormat& format, int first_scan,
                                 int scan_count, std::span<std::uint8_t> bits) {
  const std::optional<int> count = CheckScans(format, bits.size(), first_scan, scan_count);
  if (!count) return std::nullopt;
  const std::size_t row_bytes = *DibRowBytes(format.width, format.bit_count);
  const int width = std::min(format.width, source.width());
  const bool mono = source.format() == Format::Mono;
  NearestCache nearest(UsedTable(format));
  std::vector<Pixel> colors(static_cast<std::size_t>(std::max(width, 0)));
  for (int i = 0; i < *count; ++i) {
    std::uint8_t* row = bits.data() + row_bytes * static_cast<std::size_t>(i);
    // Done before the skip below, so scans without a source row, pixels right of the source and
    // the padding all come out zero.
    std::memset(row, 0, row_bytes);
    const int y = RowOfScan(format, first_scan + i);
    if (y >= source.height() || width <= 0) continue;
    const Pixel* in = source.row(y);
    for (int x = 0; x < width; ++x) {
      colors[static_cast<std::size_t>(x)] = mono ? QuadToPixel(kMonoTable[in[x] & 1]) : in[x];
    }
    EncodeRow(format, nearest, colors.data(), width, row);
  }
  return count;
}

std::optional<Surface> DibToSurface(const DibFormat& format, std::span<const std::uint8_t> bits,
                                    Format target) {
  if (!IsValidDibFormat(format)) return std::nullopt;
  // The surface has its top row first whichever way the DIB is stored; RowOfScan does the turning.
  Surface surface(format.width, Rows(format), target);
  if (!ReadDibScans(format, bits, 0, Rows(format), surface)) return std::nullopt;
  return surface;
}

std::optional<std::vector<std::uint8_t>> SurfaceToDib(const Surface& source,
                                                      const DibFormat& format) {
  const std::optional<std::size_t> size = DibImageBytes(format);
  if (!size) return std::nullopt;
  std::vector<std::uint8_t> bits(*size);
  if (!WriteDibScans(source, format, 0, Rows(format), bits)) return std::nullopt;
  return bits;
}

std::size_t BitmapBitsRowBytes(int width, Format format) {
  if (width <= 0) return 0;
  const auto w = static_cast<std::size_t>(width);
  // Mono rows are padded to 16 bits here, not to 32 as in a DIB: width 17 takes 4 bytes.
  return format == Format::Mono ? (w + 15) / 16 * 2 : w * 4;
}

std::size_t BitmapBitsSize(const Surface& surface) {
  return BitmapBitsRowBytes(surface.width(), surface.format()) *
         static_cast<std::size_t>(surface.height());
}

std::size_t ExportBitmapBits(const Surface& surface, std::span<std::uint8_t> out) {
  const std::size_t row_bytes = BitmapBitsRowBytes(surface.width(), surface.format());
  const std::size_t total = std::min(out.size(), BitmapBitsSize(surface));
  std::vector<std::uint8_t> row(row_bytes);
  std::size_t done = 0;
  for (int y = 0; y < surface.height() && done < total; ++y) {
    std::fill(row.begin(), row.end(), std::uint8_t{0});
    const Pixel* in = surface.row(y);
    for (int x = 0; x < surface.width(); ++x) {
      const auto at = static_cast<std::size_t>(x);
      if (surface.format() == Format::Mono) {
        row[at / 8] |= static_cast<std::uint8_t>((in[x] & 1) << (7 - at % 8));
      } else {
        row[4 * at] = static_cast<std::uint8_t>(Blue(in[x]));
        row[4 * at + 1] = static_cast<std::uint8_t>(Green(in[x]));
        row[4 * at + 2] = static_cast<std::uint8_t>(Red(in[x]));
      }
    }
    // The last row may be cut short, which is why rows are built in a buffer of their own. With
    // 4-byte rows and room for 6 bytes, the second row copies only 2.
    const std::size_t n = std::min(row_bytes, total - done);
    std::memcpy(out.data() + done, row.data(), n);
    done += n;
  }
  return done;
}

std::size_t ImportBitmapBits(Surface& surface, std::span<const std::uint8_t> bits) {
  const std::size_t row_bytes = BitmapBitsRowBytes(surface.width(), surface.format());
  const std::size_t total = std::min(bits.size(), BitmapBitsSize(surface));
  std::size_t done = 0;
  for (int y = 0; y < surface.height() && done < total; ++y) {
    const std::size_t available = std::min(row_bytes, total - done);
    const std::uint8_t* in = bits.data() + done;
    Pixel* out = surface.row(y);
    for (int x = 0; x < surface.width(); ++x) {
      const auto at = static_cast<std::size_t>(x);
      if (surface.format() == Format::Mono) {
        // Pixels the data does not reach keep their old values.
        if (at / 8 >= available) break;
        out[x] = (in[at / 8] >> (7 - at % 8)) & 1;
      } else {
        // A pixel needs all four of its bytes. Given 6 bytes, a surface 4 pixels wide changes only
        // its first pixel, yet the result is 6, since leftover bytes count as used.
        if (4 * at + 4 > available) break;
        out[x] = Rgb(in[4 * at + 2], in[4 * at + 1], in[4 * at]);
      }
    }
    done += available;
  }
  return done;
}

}  // namespace orv::gfx
