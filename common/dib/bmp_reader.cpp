/*
 * Converts the bytes of a BMP file into a packed DIB with plain bottom-up rows, and expands the
 * RLE rows of a DIB already in memory. ReadBmpFile reads the header into FileHeader, checks shape,
 * compression and sizes, locates table and bits, and only then allocates and fills the result. The
 * order matters, because Le16 and Le32 check no bounds and rely on the size tests before them.
 * Both public functions share RleDecoder, which needs a zeroed target since it writes only the
 * pixels the codes name.
 */
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "common/dib/bmp_file.h"

namespace orv::dib {

namespace {

constexpr std::size_t kFileHeaderSize = sizeof(BITMAPFILEHEADER);

// Little-endian: the bytes 42 4D give 0x4D42, the 'BM' mark. The caller makes sure that at + 1 is
// inside the span.
WORD Le16(std::span<const BYTE> bytes, std::size_t at) {
  return static_cast<WORD>(bytes[at] | (bytes[at + 1] << 8));
}

DWORD Le32(std::span<const BYTE> bytes, std::size_t at) {
  return static_cast<DWORD>(bytes[at]) | (static_cast<DWORD>(bytes[at + 1]) << 8) |
         (static_cast<DWORD>(bytes[at + 2]) << 16) | (static_cast<DWORD>(bytes[at + 3]) << 24);
}

BmpReadResult Refuse(const char* error) { return {{}, error}; }

// What the file's header says, before it is checked.
struct FileHeader {
  bool core = false;
  std::int64_t width = 0;
  std::int64_t height = 0;  // negative: top-down rows
  WORD planes = 0;
  WORD bit_count = 0;
  DWORD compression = BI_RGB;
  DWORD image_size = 0;
  LONG x_resolution = 0;
  LONG y_resolution = 0;
  DWORD colors_used = 0;
  DWORD colors_important = 0;
};

bool IsWindowsHeaderSize(DWORD size) {
  // The smallest accepted size is 40, so the fields up to offset 36 can be read for each of them.
  return size == 40 || size == 52 || size == 56 || size == 64 || size == 108 || size == 124;
}

// Writes the pixels of RLE8 or RLE4 codes into bottom-up rows. Runs that leave a row are cut at
// its end, codes after the last row are ignored, and a stream that stops early leaves the rest 0.
class RleDecoder {
public:
  RleDecoder(std::span<BYTE> bits, DWORD width, DWORD rows, DWORD row_bytes, bool four_bit)
      : bits_(bits), width_(width), rows_(rows), row_bytes_(row_bytes), four_bit_(four_bit) {}

  void Decode(std::span<const BYTE> data) {
    std::size_t i = 0;
    while (i + 2 <= data.size() && y_ < rows_) {
      BYTE count = data[i];
      BYTE code = data[i + 1];
      i += 2;
      if (count > 0) {
        // In RLE4 the two nibbles alternate: count 3 with code 0x12 writes 1, 2, 1.
        for (int k = 0; k < count; ++k) Put(four_bit_ ? Nibble(code, k) : code);
        continue;
      }
      switch (code) {
        case 0:
          x_ = 0;
          ++y_;
          break;
        case 1:
          return;
        case 2:
          if (i + 2 > data.size()) return;
          // The move is relative to the current pixel and may leave the image; Put then drops what
          // falls outside, and the loop ends once y_ passes the last row.
          x_ += data[i];
          y_ += data[i + 1];
          i += 2;
          break;
        default: {
          // A literal run of code pixels, padded to an even byte count. Five RLE4 pixels take (5 +
          // 1) / 2 = 3 bytes, so i moves on by 4.
          std::size_t bytes = four_bit_ ? (code + 1u) / 2 : code;
          std::size_t padded = (bytes + 1) & ~std::size_t{1};
          for (int k = 0; k < code; ++k) {
            std::size_t at = i + (four_bit_ ? static_cast<std::size_t>(k) / 2 : k);
            if (at >= data.size()) return;
            Put(four_bit_ ? Nibble(data[at], k) : data[at]);
          }
          i += padded;
          break;
        }
      }
    }
  }

private:
  static BYTE Nibble(BYTE pair, int k) {
    return static_cast<BYTE>(k % 2 == 0 ? pair >> 4 : pair & 0x0F);
  }

  void Put(BYTE value) {
    if (x_ < width_ && y_ < rows_) {
      std::size_t row = static_cast<std::size_t>(y_) * row_bytes_;
      if (four_bit_) {
        BYTE& target = bits_[row + x_ / 2];
        // The left pixel of a pair is the high nibble. The other half of the byte is kept, since
        // its pixel may already be written.
        target = x_ % 2 == 0 ? static_cast<BYTE>((target & 0x0F) | (value << 4))
                             : static_cast<BYTE>((target & 0xF0) | value);
      } else {
        bits_[row + x_] = value;
      }
    }
    // Counts on past the row's end, so the rest of a long run is dropped and does not wrap into
    // the next row.
    ++x_;
  }

  std::span<BYTE> bits_;
  std::uint64_t width_;
  std::uint64_t rows_;
  std::size_t row_bytes_;
  bool four_bit_;
  std::uint64_t x_ = 0;
  std::uint64_t y_ = 0;
};

}  // namespace

BmpReadResult ReadBmpFile(std::span<const BYTE> file) {
  if (file.size() < kFileHeaderSize || Le16(file, 0) != 0x4D42) return Refuse(kNotBitmapFile);
  const DWORD bits_offset = Le32(file, 10);
  // The 4 bytes of the header's own size field must be there before it can be read.
  if (file.size() < kFileHeaderSize + 4) return Refuse(kBadHeader);
  const DWORD header_size = Le32(file, kFileHeaderSize);
  const bool core = header_size == sizeof(BITMAPCOREHEADER);
  if ((!core && !IsWindowsHeaderSize(header_size)) ||
      file.size() - kFileHeaderSize < header_size)
    return Refuse(kBadHeader);

  std::span<const BYTE> info = file.subspan(kFileHeaderSize, header_size);
  FileHeader h;
  h.core = core;
  if (core) {
    h.width = Le16(info, 4);
    h.height = Le16(info, 6);
    h.planes = Le16(info, 8);
    h.bit_count = Le16(info, 10);
    if (h.planes != 1) return Refuse(kBadPlanes);
  } else {
    h.width = static_cast<LONG>(Le32(info, 4));
    // Kept in 64 bits after the sign is restored, so negating the most negative LONG below cannot
    // overflow.
    h.height = static_cast<LONG>(Le32(info, 8));
    h.planes = Le16(info, 12);
    h.bit_count = Le16(info, 14);
    h.compression = Le32(info, 16);
    h.image_size = Le32(info, 20);
    h.x_resolution = static_cast<LONG>(Le32(info, 24));
    h.y_resolution = static_cast<LONG>(Le32(info, 28));
    h.colors_used = Le32(info, 32);
    h.colors_important = Le32(info, 36);
    if (h.planes != 1) return Refuse(kBadHeader);
  }

  const bool top_down = h.height < 0;
  const std::int64_t rows = top_down ? -h.height : h.height;
  if (h.width <= 0 || h.width > 0xFFFF || rows <= 0 || rows > 0xFFFF) return Refuse(kBadHeader);
  switch (h.bit_count) {
    case 1: case 4: case 8: case 24: break;
    case 16: case 32:
      if (core) return Refuse(kBadHeader);
      break;
    default: return Refuse(kBadHeader);
  }
  const bool rle = h.compression != BI_RGB;
  const bool compression_fits = h.compression == BI_RGB ||
                                (h.compression == BI_RLE8 && h.bit_count == 8) ||
                                (h.compression == BI_RLE4 && h.bit_count == 4);
  // An RLE stream addresses its rows from the bottom up, so it is refused together with a negative
  // height.
  if (!compression_fits || (rle && top_down)) return Refuse(kBadHeader);

  const auto width = static_cast<DWORD>(h.width);
  const DWORD row_bytes = *RowBytes(width, h.bit_count);  // at most 65535 x 32 bits
  // Multiplied in 64 bits, so the limit is tested on the true size before it is narrowed to a
  // DWORD.
  const std::uint64_t image = std::uint64_t{row_bytes} * static_cast<std::uint64_t>(rows);
  if (image > kMaxImageBytes) return Refuse(kBadHeader);

  // The table: as many entries as the bit count gives, of which the file may hold fewer (its
  // colours-used count, or what fits before the bits); the rest stay black.
  const DWORD colors = ColorsForBits(h.bit_count);
  const std::size_t entry = core ? sizeof(RGBTRIPLE) : sizeof(RGBQUAD);
  const std::size_t table_at = kFileHeaderSize + header_size;
  std::size_t file_entries = colors;
  if (!core && h.colors_used != 0 && h.colors_used < colors) file_entries = h.colors_used;
  if (bits_offset != 0) {
    if (bits_offset < table_at || bits_offset > file.size()) return Refuse(kBadHeader);
    // The space before the bits limits the table. With a 40-byte header it starts at 54, so bits
    // at 118 leave (118 - 54) / 4 = 16 entries, even for 8-bit pixels.
    file_entries = std::min(file_entries, (bits_offset - table_at) / entry);
  }
  if (file.size() - table_at < file_entries * entry) return Refuse(kBadColorTable);
  // An offset of 0 means the file names no place for the bits, so they are taken to follow the
  // table directly.
  const std::size_t bits_at = bits_offset != 0 ? bits_offset : table_at + file_entries * entry;
  std::span<const BYTE> data = file.subspan(bits_at);
  // Only plain rows have a length known in advance; a short RLE stream is accepted and leaves its
  // missing pixels 0.
  if (!rle && data.size() < image) return Refuse(kBadHeader);

  BITMAPINFOHEADER out{};
  out.biSize = sizeof out;
  out.biWidth = static_cast<LONG>(width);
  out.biHeight = static_cast<LONG>(rows);
  out.biPlanes = 1;
  out.biBitCount = h.bit_count;
  out.biCompression = BI_RGB;
  out.biSizeImage = static_cast<DWORD>(image);
  out.biXPelsPerMeter = h.x_resolution;
  out.biYPelsPerMeter = h.y_resolution;
  out.biClrUsed = colors;
  out.biClrImportant = h.colors_important <= colors ? h.colors_important : 0;

  BmpReadResult result;
  const std::size_t table_bytes = std::size_t{colors} * sizeof(RGBQUAD);
  // Zero filling gives the black table entries and the background that RleDecoder expects.
  result.dib.assign(sizeof out + table_bytes + image, 0);
  std::memcpy(result.dib.data(), &out, sizeof out);
  BYTE* table = result.dib.data() + sizeof out;
  for (std::size_t i = 0; i < file_entries; ++i) {
    const BYTE* in = file.data() + table_at + i * entry;
    // RGBTRIPLE and RGBQUAD both start with blue, green, red, so one copy serves both; the fourth
    // byte is set to 0.
    RGBQUAD quad{in[0], in[1], in[2], 0};
    std::memcpy(table + i * sizeof quad, &quad, sizeof quad);
  }
  std::span<BYTE> bits(result.dib.data() + sizeof out + table_bytes, image);
  if (rle) {
    // The header's image size is used only if it is set and fits the file; otherwise the stream
    // runs to the file's end.
    std::size_t size = h.image_size != 0 && h.image_size <= data.size() ? h.image_size : data.size();
    RleDecoder(bits, width, static_cast<DWORD>(rows), row_bytes, h.compression == BI_RLE4)
        .Decode(data.first(size));
  } else if (top_down) {
    for (std::int64_t r = 0; r < rows; ++r) {
      // Row r goes to rows - 1 - r: of three rows, the first in the file becomes row 2, the last
      // in memory.
      std::memcpy(bits.data() + static_cast<std::size_t>(rows - 1 - r) * row_bytes,
                  data.data() + static_cast<std::size_t>(r) * row_bytes, row_bytes);
    }
  } else {
    std::memcpy(bits.data(), data.data(), image);
  }
  return result;
}

std::vector<BYTE> DecompressPackedDib(std::span<const BYTE> packed, const PackedLayout& layout) {
  std::span<const BYTE> whole = packed.first(std::min<std::size_t>(packed.size(), layout.total));
  // A core header has no compression field, so its rows are plain already.
  if (layout.compression == BI_RGB || layout.core) return {whole.begin(), whole.end()};
  const DWORD row_bytes = *RowBytes(layout.width, layout.bit_count);
  const std::size_t image = std::size_t{row_bytes} * layout.height;
  std::vector<BYTE> plain(layout.bits_offset + image, 0);
  // Header and colour table keep their length, so bits_offset holds for the result too. The layout
  // must come from these same bytes, as the copy relies on it.
  std::memcpy(plain.data(), whole.data(), layout.bits_offset);
  // Only the first 40 bytes are patched; the further fields of a longer header stay as copied.
  BITMAPINFOHEADER header;
  std::memcpy(&header, plain.data(), sizeof header);
  header.biCompression = BI_RGB;
  header.biSizeImage = static_cast<DWORD>(image);
  std::memcpy(plain.data(), &header, sizeof header);
  std::span<BYTE> bits(plain.data() + layout.bits_offset, image);
  RleDecoder(bits, layout.width, layout.height, row_bytes, layout.compression == BI_RLE4)
      .Decode(whole.subspan(layout.bits_offset));
  return plain;
}

}  // namespace orv::dib
