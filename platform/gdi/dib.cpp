// Device-independent bitmaps: reading and writing a bitmap's bits as DIB scans, and drawing DIBs
// on a DC. Every size read from callers follows from the header they pass.
#include <cstdlib>
#include <cstring>
#include <span>

#include "platform/gdi/dc.h"
#include "platform/gdi/engine/pixel_format.h"

namespace orv::gdi {

namespace {

// What a BITMAPINFO (or its older BITMAPCOREINFO form) says, with its colour table resolved.
struct DibInfo {
  int width = 0;
  int height = 0;  // negative: top-down
  int bit_count = 0;
  // Stays empty above 8 bits per pixel, where the pixels carry their own colours.
  std::vector<gfx::RgbQuad> colors;

  gfx::DibFormat Format() const { return {width, height, bit_count, colors}; }
  int Rows() const { return std::abs(height); }
  std::size_t RowBytes() const { return gfx::DibRowBytes(width, bit_count).value_or(0); }
};

// Turns palette indexes into colours through the DC's palette, or through what PaletteOf gives for
// a null handle. An index past the end takes entry 0: with 20 entries, index 25 becomes 0.
std::vector<gfx::RgbQuad> PaletteColors(const DeviceContext* dc, const WORD* indexes, std::size_t count) {
  const std::vector<PaletteEntry>& entries = PaletteOf(dc != nullptr ? dc->state.palette : HPALETTE()).entries;
  std::vector<gfx::RgbQuad> colors;
  colors.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    std::size_t index = indexes[i] < entries.size() ? indexes[i] : 0;
    const PaletteEntry& entry = entries[index];
    colors.push_back({entry.blue, entry.green, entry.red, 0});
  }
  return colors;
}

// Reduces both header forms to one description, or to nothing when the header is null, too short,
// compressed or rejected by the engine. The caller's memory must hold the whole colour table the
// header implies.
std::optional<DibInfo> ParseInfo(const BITMAPINFO* info, UINT usage, const DeviceContext* dc) {
  if (info == nullptr) return std::nullopt;
  DibInfo dib;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(info);
  const std::uint8_t* table = nullptr;
  std::size_t count = 0;
  bool core = info->bmiHeader.biSize == sizeof(BITMAPCOREHEADER);
  if (core) {
    BITMAPCOREHEADER header;
    std::memcpy(&header, bytes, sizeof header);
    dib.width = header.bcWidth;
    dib.height = header.bcHeight;
    dib.bit_count = header.bcBitCount;
    table = bytes + sizeof header;
    if (dib.bit_count <= 8) count = std::size_t{1} << dib.bit_count;
  } else {
    const BITMAPINFOHEADER& header = info->bmiHeader;
    if (header.biSize < sizeof(BITMAPINFOHEADER) || header.biCompression != BI_RGB) return std::nullopt;
    dib.width = header.biWidth;
    dib.height = header.biHeight;
    dib.bit_count = header.biBitCount;
    // The table starts after the size the header states, not after sizeof(BITMAPINFOHEADER), so
    // that longer header versions are stepped over.
    table = bytes + header.biSize;
    if (dib.bit_count <= 8) {
      std::size_t full = std::size_t{1} << dib.bit_count;
      // Zero means a full table, and a count at or above the full size is cut to it. At 4 bits, 10
      // gives 10 entries, while 0 and 300 both give 16.
      count = header.biClrUsed != 0 && header.biClrUsed < full ? header.biClrUsed : full;
    }
  }
  if (dib.bit_count > 32) return std::nullopt;
  // Here the table holds 16-bit palette indexes instead of colours. They are copied out first, so
  // the code does not depend on the alignment of the caller's memory.
  if (usage == DIB_PAL_COLORS) {
    std::vector<WORD> indexes(count);
    if (count > 0) std::memcpy(indexes.data(), table, count * sizeof(WORD));
    dib.colors = PaletteColors(dc, indexes.data(), count);
  } else {
    std::size_t step = core ? sizeof(RGBTRIPLE) : sizeof(RGBQUAD);
    for (std::size_t i = 0; i < count; ++i) {
      const std::uint8_t* entry = table + i * step;
      dib.colors.push_back({entry[0], entry[1], entry[2], 0});
    }
  }
  if (!gfx::IsValidDibFormat(dib.Format())) return std::nullopt;
  return dib;
}

// Scans [start, start + lines) cut at the DIB's height.
int ScanCount(const DibInfo& dib, UINT start, UINT lines) {
  // With 10 rows, start 8 and 5 lines give 2 scans. A start of 10 gives 0, on which the callers
  // return early.
  if (static_cast<int>(start) >= dib.Rows()) return 0;
  return std::min<int>(lines, dib.Rows() - static_cast<int>(start));
}

// The colour table GetDIBits answers with for a depth: 8 bits take the DC's own palette when it
// has one, else the system palette.
std::vector<gfx::RgbQuad> TableFor(int bit_count, const DeviceContext* dc) {
  if (bit_count == 8 && dc != nullptr && dc->state.palette) {
    const Palette& palette = PaletteOf(dc->state.palette);
    if (!palette.stock) {
      std::vector<gfx::RgbQuad> table(256);
      for (std::size_t i = 0; i < palette.entries.size() && i < table.size(); ++i) {
        const PaletteEntry& entry = palette.entries[i];
        table[i] = {entry.blue, entry.green, entry.red, 0};
      }
      return table;
    }
  }
  return DeviceColorTable(bit_count);
}

// Writes right behind the header, at the offset biSize gives, so the caller's block must have room
// for table.size() entries: for 256 colours, 1024 bytes as RGBQUADs or 512 as indexes.
void WriteTable(BITMAPINFO* info, const std::vector<gfx::RgbQuad>& table, UINT usage) {
  auto* out = reinterpret_cast<std::uint8_t*>(info) + info->bmiHeader.biSize;
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (usage == DIB_PAL_COLORS) {
      WORD index = static_cast<WORD>(i);
      std::memcpy(out + i * sizeof(WORD), &index, sizeof index);
    } else {
      RGBQUAD quad{table[i].blue, table[i].green, table[i].red, 0};
      std::memcpy(out + i * sizeof(RGBQUAD), &quad, sizeof quad);
    }
  }
}

// The DIB decoded in the format of the DC's surface, so that a mono destination takes the nearer
// of black and white for each colour of the table, not the DC's background colour rule.
std::optional<gfx::Surface> Decode(const DibInfo& dib, const void* bits, UINT start, int scans, gfx::Format format) {
  // The surface has the DIB's full size even when fewer scans are given, so source coordinates
  // need no shift. Rows without scans keep the fill value 0, and SetDIBitsToDevice leaves them
  // undrawn.
  gfx::Surface surface(dib.width, dib.Rows(), format, 0);
  std::span<const std::uint8_t> data(static_cast<const std::uint8_t*>(bits), dib.RowBytes() * static_cast<std::size_t>(scans));
  if (!gfx::ReadDibScans(dib.Format(), data, static_cast<int>(start), scans, surface)) return std::nullopt;
  return surface;
}

// Where a DIB's source point lies in its top-down surface: DIB coordinates of a bottom-up DIB
// start at its bottom-left corner.
int SurfaceTop(const DibInfo& dib, int src_y, int height) {
  // For 100 bottom-up rows, src_y 10 and height 20 give 100 - 10 - 20 = 70, so the block covers
  // surface rows 70 to 89. A top-down DIB keeps src_y as it is.
  return dib.height > 0 ? dib.Rows() - src_y - height : src_y;
}

}  // namespace

}  // namespace orv::gdi

using namespace orv;
using namespace orv::gdi;

// Two headers play different parts: `header` sets just the new bitmap's size, while `info`
// describes the layout of `bits`. The DC goes to MakeCompatibleBitmap, and a non-null handle that
// names no DC fails first.
HBITMAP WINAPI CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                              const BITMAPINFO* info, UINT usage) {
  if (header == nullptr) return nullptr;
  int width = 0;
  int height = 0;
  if (header->biSize == sizeof(BITMAPCOREHEADER)) {
    BITMAPCOREHEADER core;
    std::memcpy(&core, header, sizeof core);
    width = core.bcWidth;
    height = core.bcHeight;
  } else {
    width = header->biWidth;
    height = std::abs(header->biHeight);
  }
  if (dc && FindDC(dc) == nullptr) return nullptr;
  HBITMAP bitmap = MakeCompatibleBitmap(dc, width, height);
  if (bitmap && (init & CBM_INIT) != 0 && bits != nullptr && info != nullptr) {
    SetDIBits(dc, bitmap, 0, static_cast<UINT>(height), bits, info, usage);
  }
  return bitmap;
}

int WINAPI GetDIBits(HDC handle, HBITMAP handle_bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info,
                     UINT usage) {
  const Bitmap* bitmap = FindObject<Bitmap>(handle_bitmap);
  const DeviceContext* dc = FindDC(handle);
  if (bitmap == nullptr || info == nullptr || info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER)) return 0;
  BITMAPINFOHEADER& header = info->bmiHeader;
  if (bits == nullptr) {
    // Only the header (biBitCount 0), or the header and colour table for the depth asked for.
    bool with_table = header.biBitCount != 0;
    header.biWidth = bitmap->surface.width();
    header.biHeight = bitmap->surface.height();
    header.biPlanes = 1;
    // with_table was set before this line, so a caller who left the depth at 0 gets the bitmap's
    // own depth but no colour table, for which the block may have no room.
    if (header.biBitCount == 0) header.biBitCount = static_cast<WORD>(bitmap->bits_pixel);
    header.biCompression = BI_RGB;
    header.biClrUsed = 0;
    header.biClrImportant = 0;
    std::optional<std::size_t> row = gfx::DibRowBytes(header.biWidth, header.biBitCount);
    if (!row) return 0;
    header.biSizeImage = static_cast<DWORD>(*row * static_cast<std::size_t>(bitmap->surface.height()));
    if (with_table && header.biBitCount <= 8) WriteTable(info, TableFor(header.biBitCount, dc), usage);
    return bitmap->surface.height();
  }
  if (header.biCompression != BI_RGB || header.biBitCount == 0 || header.biBitCount > 32) return 0;
  std::vector<gfx::RgbQuad> table;
  // The caller's colour table is not read. The DC's or the device's table is used to encode the
  // pixels and is written back at the end, so that the indexes match it.
  if (header.biBitCount <= 8) table = TableFor(header.biBitCount, dc);
  gfx::DibFormat format{header.biWidth, header.biHeight, header.biBitCount, table};
  std::optional<std::size_t> row = gfx::DibRowBytes(format.width, format.bit_count);
  if (!row || !gfx::IsValidDibFormat(format)) return 0;
  DibInfo dib{format.width, format.height, format.bit_count, table};
  int scans = ScanCount(dib, start, lines);
  if (scans == 0) return 0;
  std::span<std::uint8_t> out(static_cast<std::uint8_t*>(bits), *row * static_cast<std::size_t>(scans));
  std::optional<int> done = gfx::WriteDibScans(bitmap->surface, format, static_cast<int>(start), scans, out);
  if (!done) return 0;
  // This is the size of the whole image, not just of the scans copied now. When bits are given,
  // header and table change only after the pixels are written, so a failed call leaves them as
  // they were.
  header.biSizeImage = static_cast<DWORD>(*row * static_cast<std::size_t>(dib.Rows()));
  header.biClrUsed = 0;
  if (!table.empty()) WriteTable(info, table, usage);
  return *done;
}

int WINAPI SetDIBits(HDC handle, HBITMAP handle_bitmap, UINT start, UINT lines, const void* bits,
                     const BITMAPINFO* info, UINT usage) {
  Bitmap* bitmap = FindObject<Bitmap>(handle_bitmap);
  if (bitmap == nullptr || bitmap->stock || bits == nullptr) return 0;
  // FindDC may give null here without failing the call: the DC serves just to look up
  // DIB_PAL_COLORS indexes, and the pixels go straight into the bitmap's surface.
  std::optional<DibInfo> dib = ParseInfo(info, usage, FindDC(handle));
  if (!dib) return 0;
  int scans = ScanCount(*dib, start, lines);
  if (scans == 0) return 0;
  std::span<const std::uint8_t> data(static_cast<const std::uint8_t*>(bits), dib->RowBytes() * static_cast<std::size_t>(scans));
  return gfx::ReadDibScans(dib->Format(), data, static_cast<int>(start), scans, bitmap->surface).value_or(0);
}

int WINAPI SetDIBitsToDevice(HDC handle, int x, int y, int width, int height, int srcX, int srcY, UINT start,
                             UINT lines, const void* bits, const BITMAPINFO* info, UINT usage) {
  DeviceContext* dc = FindDC(handle);
  if (dc == nullptr || dc->surface == nullptr || bits == nullptr) return 0;
  std::optional<DibInfo> dib = ParseInfo(info, usage, dc);
  if (!dib) return 0;
  int scans = ScanCount(*dib, start, lines);
  if (scans == 0) return 0;
  std::optional<gfx::Surface> image = Decode(*dib, bits, start, scans, dc->surface->format());
  if (!image) return 0;
  if (width <= 0 || height <= 0) return scans;
  // Only the rows the given scans hold are drawn.
  int first_row = dib->height > 0 ? dib->Rows() - static_cast<int>(start) - scans : static_cast<int>(start);
  // In a bottom-up DIB, scan 0 is the lowest row. With 100 rows, start 10 and 20 scans, first_row
  // is 100 - 10 - 20 = 70, and rows 70 to 89 hold pixels.
  gfx::Rect rows{0, first_row, dib->width, first_row + scans};
  int top = SurfaceTop(*dib, srcY, height);
  gfx::Rect from = gfx::Rect::FromSize(srcX, top, width, height).Intersect(rows);
  if (from.empty()) return scans;
  gfx::Point at = dc->ToDevice(x, y);
  // Whatever the intersection cut from the source's left and top moves the destination by the same
  // amount: with 70 rows cut from the top, drawing starts 70 rows below y.
  gfx::Rect to = gfx::Rect::FromSize(at.x + dc->origin.x + (from.left - srcX), at.y + dc->origin.y + (from.top - top),
                                     from.width(), from.height());
  gfx::Region clip = dc->DrawableRegion();
  gfx::Blit(*dc->surface, to, &*image, {from.left, from.top}, nullptr, {}, gfx::rop::kSrcCopy, BlitColorsOf(*dc), &clip);
  Drawn(*dc, clip.Intersect(to).bounds());
  return scans;
}

int WINAPI StretchDIBits(HDC handle, int x, int y, int width, int height, int srcX, int srcY, int srcWidth,
                         int srcHeight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop) {
  DeviceContext* dc = FindDC(handle);
  if (dc == nullptr || dc->surface == nullptr) return 0;
  std::optional<DibInfo> dib = ParseInfo(info, usage, dc);
  if (!dib) return 0;
  std::uint8_t index = gfx::RopIndex(rop);
  std::optional<gfx::Surface> image;
  // Bits are required and decoded just when the operation reads a source; PATCOPY, for one, works
  // with null bits. The header is parsed in either case because its row count is the return value.
  if (gfx::RopUsesSource(index)) {
    if (bits == nullptr) return 0;
    image = Decode(*dib, bits, 0, dib->Rows(), dc->surface->format());
    if (!image) return 0;
  }
  // An empty extent is no error and reports all rows. Negative extents pass on, since StretchBlit
  // mirrors where the signs of source and destination differ.
  if (width == 0 || height == 0 || srcWidth == 0 || srcHeight == 0) return dib->Rows();
  std::optional<gfx::Pattern> pattern;
  if (gfx::RopUsesPattern(index)) {
    pattern = BrushPattern(*dc, dc->state.brush);
    if (!pattern) return dib->Rows();
  }
  gfx::Point at = dc->ToDevice(x, y);
  gfx::Rect to = gfx::Rect::FromSize(at.x + dc->origin.x, at.y + dc->origin.y, width, height);
  gfx::Rect from = gfx::Rect::FromSize(srcX, SurfaceTop(*dib, srcY, srcHeight), srcWidth, srcHeight);
  gfx::Region clip = dc->DrawableRegion();
  auto mode = static_cast<gfx::StretchMode>(dc->state.stretch_mode);
  if (!gfx::StretchBlit(*dc->surface, to, image ? &*image : nullptr, from, pattern ? &*pattern : nullptr,
                        BrushOrigin(*dc), rop, BlitColorsOf(*dc), mode, &clip)) {
    return 0;
  }
  // A negative width leaves right below left, so the edges are put in order before the drawn area
  // is reported: x 50 with width -20 becomes 30 to 50.
  gfx::Rect area = to;
  if (area.width() < 0) area = {area.right, area.top, area.left, area.bottom};
  if (area.height() < 0) area = {area.left, area.bottom, area.right, area.top};
  Drawn(*dc, clip.Intersect(area).bounds());
  return dib->Rows();
}
