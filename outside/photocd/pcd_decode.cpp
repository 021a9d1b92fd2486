// Loading an open image as a packed DIB: resolution, orientation, luma table and output format.
#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

#include "outside/photocd/pcd_library.h"
#include "outside/photocd/ycc.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/global.h"

namespace orv::photocd {

namespace {

// The stored plane a resolution samples, and the scale from it: sizes at resolution r are the
// plane's times 2^shift (negative: divided).
struct Source {
  // Where the pixels are read from. For twice the Base size the shift is 1, and for half of Base16
  // it is -1.
  Level level;
  int shift;
};

Source SourceOf(WORD resolution) {
  switch (resolution) {
    case PCD_BASE_OVER_64: return {Level::Base16, -1};
    case PCD_BASE_OVER_16: return {Level::Base16, 0};
    case PCD_BASE_OVER_4: return {Level::Base4, 0};
    case PCD_BASE: return {Level::Base, 0};
    default: break;
  }
  // Counts on the resolution constants above PCD_BASE rising by one for each doubling. Sizes
  // beyond Base have no plane of their own and enlarge it.
  return {Level::Base, resolution - PCD_BASE};
}

void StoredSize(WORD resolution, int& width, int& height) {
  const Source source = SourceOf(resolution);
  const LevelLayout layout = LayoutOf(source.level);
  // The smallest resolution becomes 192 >> 1 = 96 by 128 >> 1 = 64, and one step above Base 1536
  // by 1024. The sign is tested because shifting by a negative count is undefined.
  width = source.shift >= 0 ? layout.width << source.shift : layout.width >> -source.shift;
  height = source.shift >= 0 ? layout.height << source.shift : layout.height >> -source.shift;
}

// The stored pixel behind an oriented one, for `turns` quarter turns counter-clockwise.
void StoredPoint(int turns, int stored_width, int stored_height, int x, int y, int& sx, int& sy) {
  // With one turn, the oriented top-left pixel is the stored top-right one, and going down the
  // picture moves left in the stored row. This undoes the clockwise turn that EncodePack gives a
  // portrait picture.
  switch (turns) {
    case 1: sx = stored_width - 1 - y; sy = x; break;
    case 2: sx = stored_width - 1 - x; sy = stored_height - 1 - y; break;
    case 3: sx = y; sy = stored_height - 1 - x; break;
    default: sx = x; sy = y; break;
  }
}

// Each 5-5-5 colour's nearest palette entry.
class NearestEntry {
public:
  // Keeps a reference, so the entries must outlive this object. -1 marks a colour not yet
  // searched, which limits the work to one palette search per distinct 5-5-5 colour.
  explicit NearestEntry(const std::vector<PALETTEENTRY>& entries) : entries_(entries) { index_.fill(-1); }
  BYTE operator()(Rgb rgb) {
    const int key = (rgb.r >> 3) << 10 | (rgb.g >> 3) << 5 | rgb.b >> 3;
    // Searches for the middle of the 8-wide cell, not for the colour that happened to come first:
    // red 200 to 207 are all looked up as 204. The cached answer therefore does not depend on
    // pixel order.
    if (index_[key] < 0) index_[key] = Search((rgb.r & 0xF8) | 4, (rgb.g & 0xF8) | 4, (rgb.b & 0xF8) | 4);
    return static_cast<BYTE>(index_[key]);
  }

private:
  int Search(int r, int g, int b) const {
    int best = 0;
    int best_distance = std::numeric_limits<int>::max();
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      const int dr = entries_[i].peRed - r, dg = entries_[i].peGreen - g, db = entries_[i].peBlue - b;
      const int distance = dr * dr + dg * dg + db * db;
      // The strict comparison gives ties to the lowest index.
      if (distance < best_distance) {
        best_distance = distance;
        best = static_cast<int>(i);
      }
    }
    return best;
  }
  const std::vector<PALETTEENTRY>& entries_;
  std::array<int, 32768> index_;
};

}  // namespace

void ImageSize(const OpenImage& image, int& width, int& height) {
  StoredSize(image.resolution, width, height);
  // An odd number of quarter turns swaps the sides, so callers see the size as displayed.
  if (image.orientation % 2 == 1) std::swap(width, height);
}

// DIB rows are padded to 4 bytes: 5 pixels at 24 bits need 15 bytes and take 16. The 64-bit
// product keeps wide rows from overflowing.
DWORD RowBytes(int width, int bitCount) {
  return static_cast<DWORD>((static_cast<std::uint64_t>(width) * bitCount + 31) / 32 * 4);
}

DWORD ColourCount(const BITMAPINFOHEADER& header) {
  // A zero count in the header stands for the full table of the bit depth, 256 at 8 bits, and for
  // no table above 8 bits.
  if (header.biClrUsed != 0) return header.biClrUsed;
  return header.biBitCount <= 8 ? DWORD{1} << header.biBitCount : 0;
}

// Returns an unlocked block that the caller owns, or a null handle when the size passes 32 bits or
// memory runs out. The pixels start at zero.
HGLOBAL NewDib(int width, int height, int bitCount, const RGBQUAD* colours, int count) {
  const std::uint64_t image = static_cast<std::uint64_t>(RowBytes(width, bitCount)) * height;
  const std::uint64_t size = sizeof(BITMAPINFOHEADER) + sizeof(RGBQUAD) * static_cast<unsigned>(count) + image;
  if (size > std::numeric_limits<DWORD>::max()) return HGLOBAL();
  const HGLOBAL dib = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, static_cast<DWORD>(size));
  auto* header = static_cast<BITMAPINFOHEADER*>(GlobalLock(dib));
  // Locking a failed allocation also gives null, so this one test covers both failures, and the
  // block is freed only if there was one.
  if (header == nullptr) {
    if (dib) GlobalFree(dib);
    return HGLOBAL();
  }
  header->biSize = sizeof(BITMAPINFOHEADER);
  header->biWidth = width;
  // A positive height makes the DIB bottom-up, which is why PCDLOAD fills its rows from the last
  // one.
  header->biHeight = height;
  header->biPlanes = 1;
  header->biBitCount = static_cast<WORD>(bitCount);
  header->biCompression = BI_RGB;
  header->biSizeImage = static_cast<DWORD>(image);
  header->biClrUsed = static_cast<DWORD>(count);
  if (count > 0) std::memcpy(header + 1, colours, sizeof(RGBQUAD) * static_cast<unsigned>(count));
  GlobalUnlock(dib);
  return dib;
}

WORD WINAPI PCDGETSIZE(HPCDIMAGE image, RECT* rect) {
  const OpenImage* open = FindImage(image);
  if (open == nullptr) return PCD_ERR_HANDLE;
  if (rect == nullptr) return PCD_ERR_ARGUMENT;
  int width = 0, height = 0;
  ImageSize(*open, width, height);
  *rect = RECT{0, 0, static_cast<short>(width), static_cast<short>(height)};
  return PCD_OK;
}

// Works backwards from the output: for each wanted pixel it finds the stored pixel, then the plane
// sample behind that, and converts it. The caller's handle is set to null before the work starts,
// so later failures leave no stale value in it.
WORD WINAPI PCDLOAD(HPCDIMAGE image, const RECT* part, HGLOBAL* bitmap) {
  const OpenImage* open = FindImage(image);
  if (open == nullptr) return PCD_ERR_HANDLE;
  if (bitmap == nullptr) return PCD_ERR_ARGUMENT;
  *bitmap = HGLOBAL();
  int width = 0, height = 0;
  ImageSize(*open, width, height);
  int left = 0, top = 0, right = width, bottom = height;
  if (part != nullptr) {
    // The rectangle is in displayed coordinates, with right and bottom excluded. It is clipped to
    // the picture, and an error comes back only if nothing is left.
    left = std::max<int>(part->left, 0);
    top = std::max<int>(part->top, 0);
    right = std::min<int>(part->right, width);
    bottom = std::min<int>(part->bottom, height);
    if (right <= left || bottom <= top) return PCD_ERR_ARGUMENT;
  }
  const Source source = SourceOf(open->resolution);
  Planes planes;
  if (!ReadPlanes(open->file, source.level, planes)) return PCD_ERR_FORMAT;

  std::vector<RGBQUAD> colours;
  std::vector<PALETTEENTRY> entries;
  if (open->format == PCD_SINGLE) {
    // A straight grey ramp, so a pixel's index is its grey value.
    for (int i = 0; i < 256; ++i) colours.push_back({static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0});
  } else if (open->format == PCD_PALETTE) {
    // With no buffer GetPaletteEntries only reports how many entries there are. A missing palette
    // and an empty one end in the same error. At most 256 are fetched, so an index fits one byte.
    const UINT count = open->palette ? GetPaletteEntries(open->palette, 0, 256, nullptr) : 0;
    if (count == 0) return PCD_ERR_HANDLE;
    entries.resize(count);
    GetPaletteEntries(open->palette, 0, count, entries.data());
    // A palette entry starts with red but a DIB colour with blue, so the fields are reordered and
    // not copied as a block.
    for (const PALETTEENTRY& entry : entries) colours.push_back({entry.peBlue, entry.peGreen, entry.peRed, 0});
  }
  const int bit_count = open->format == PCD_RGB ? 24 : 8;
  const int out_width = right - left, out_height = bottom - top;
  const HGLOBAL dib = NewDib(out_width, out_height, bit_count, colours.data(), static_cast<int>(colours.size()));
  if (!dib) return PCD_ERR_MEMORY;
  auto* header = static_cast<BITMAPINFOHEADER*>(GlobalLock(dib));
  // The pixels follow the colour table directly, matching the layout NewDib allocated. The 24-bit
  // format has no table.
  BYTE* bits = reinterpret_cast<BYTE*>(header + 1) + sizeof(RGBQUAD) * colours.size();
  const DWORD row_bytes = RowBytes(out_width, bit_count);

  int stored_width = 0, stored_height = 0;
  StoredSize(open->resolution, stored_width, stored_height);
  const std::vector<BYTE>& table = open->lumaTable;
  NearestEntry nearest(entries);
  for (int y = top; y < bottom; ++y) {
    // The top row of the part goes to the end of the buffer. Starting each row from its own offset
    // skips the padding, which stays zero.
    BYTE* row = bits + static_cast<std::size_t>(bottom - 1 - y) * row_bytes;
    for (int x = left; x < right; ++x) {
      int sx = 0, sy = 0;
      StoredPoint(open->orientation, stored_width, stored_height, x, y, sx, sy);
      // Enlarging repeats samples: at shift 1, stored columns 4 and 5 both read plane column 2.
      // Reducing skips them: at shift -1, column 5 reads column 10.
      const int px = source.shift >= 0 ? sx >> source.shift : sx << -source.shift;
      const int py = source.shift >= 0 ? sy >> source.shift : sy << -source.shift;
      Ycc ycc{planes.Y(px, py), planes.C1(px, py), planes.C2(px, py)};
      // The table may have any length, and luma is scaled to it: with 128 entries, luma 200 reads
      // entry 100. The index always stays below the size. This happens before the formats part, so
      // it affects all of them.
      if (!table.empty()) ycc.y = table[ycc.y * table.size() / 256];
      if (open->format == PCD_SINGLE) {
        *row++ = LumaToGrey(ycc.y);
        continue;
      }
      const Rgb rgb = YccToRgb(ycc);
      if (open->format == PCD_PALETTE) {
        *row++ = nearest(rgb);
        continue;
      }
      *row++ = rgb.b;
      *row++ = rgb.g;
      *row++ = rgb.r;
    }
  }
  GlobalUnlock(dib);
  *bitmap = dib;
  return PCD_OK;
}

}  // namespace orv::photocd
