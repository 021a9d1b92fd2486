// Device-dependent bitmaps: creation, and their bits in the layout of the depth they were made
// with (rows padded to 16 bits, top row first), whatever the surface holds inside.
#include <cstring>
#include <memory>
#include <span>

#include "platform/gdi/dc.h"
#include "platform/gdi/engine/pixel_format.h"

namespace orv::gdi {

namespace {

bool IsKnownDepth(int bits) { return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32; }

bool IsAcceptedSize(int width, int height) {
  // The product is formed in 64 bits, since two large sides could overflow an int.
  return width > 0 && height > 0 && width <= gfx::kMaxDibSide && height <= gfx::kMaxDibSide &&
         std::int64_t{width} * height <= gfx::kMaxDibPixels;
}

std::size_t DeviceRowBytes(int width, int bits) {
  // Rounds up to whole 16-bit words: 3 pixels at 24 bits are 72 bits, hence 5 words or 10 bytes,
  // where a DIB row takes 12.
  return static_cast<std::size_t>((width * bits + 15) / 16 * 2);
}

// The surface and the depth-1 and depth-32 layouts are the engine's own; other depths go through
// top-down DIB rows, whose padding differs.
bool NeedsRepacking(const Bitmap& bitmap) { return bitmap.bits_pixel != 1 && bitmap.bits_pixel != 32; }

gfx::DibFormat TopDownFormat(const Bitmap& bitmap, const std::vector<gfx::RgbQuad>& table) {
  // The negative height marks the rows as top-down, matching the top-first order of device bits.
  return {bitmap.surface.width(), -bitmap.surface.height(), bitmap.bits_pixel, table};
}

// Converts the whole surface to a DIB, then copies each row without the DIB's extra padding. A
// short buffer may cut a row: with 10-byte rows, 25 bytes receive 10, 10 and 5.
std::size_t ExportBits(const Bitmap& bitmap, std::span<std::uint8_t> out) {
  if (!NeedsRepacking(bitmap)) return gfx::ExportBitmapBits(bitmap.surface, out);
  std::vector<gfx::RgbQuad> table = DeviceColorTable(bitmap.bits_pixel);
  std::optional<std::vector<std::uint8_t>> dib = gfx::SurfaceToDib(bitmap.surface, TopDownFormat(bitmap, table));
  if (!dib) return 0;
  std::size_t dib_row = *gfx::DibRowBytes(bitmap.surface.width(), bitmap.bits_pixel);
  std::size_t row = DeviceRowBytes(bitmap.surface.width(), bitmap.bits_pixel);
  std::size_t copied = 0;
  for (int y = 0; y < bitmap.surface.height() && copied < out.size(); ++y) {
    std::size_t count = std::min(row, out.size() - copied);
    std::memcpy(out.data() + copied, dib->data() + static_cast<std::size_t>(y) * dib_row, count);
    copied += count;
  }
  return copied;
}

// Unlike ExportBits, takes whole rows only: 25 bytes at 10 a row set two rows and return 20. Rows
// beyond the bitmap's height are ignored.
std::size_t ImportBits(Bitmap& bitmap, std::span<const std::uint8_t> bits) {
  if (!NeedsRepacking(bitmap)) return gfx::ImportBitmapBits(bitmap.surface, bits);
  int width = bitmap.surface.width();
  std::size_t row = DeviceRowBytes(width, bitmap.bits_pixel);
  int rows = static_cast<int>(std::min<std::size_t>(bits.size() / row, static_cast<std::size_t>(bitmap.surface.height())));
  if (rows == 0) return 0;
  std::size_t dib_row = *gfx::DibRowBytes(width, bitmap.bits_pixel);
  // Zero-filled, so the padding that device rows lack is defined.
  std::vector<std::uint8_t> dib(dib_row * static_cast<std::size_t>(rows), 0);
  for (int y = 0; y < rows; ++y) {
    std::memcpy(dib.data() + static_cast<std::size_t>(y) * dib_row, bits.data() + static_cast<std::size_t>(y) * row, row);
  }
  std::vector<gfx::RgbQuad> table = DeviceColorTable(bitmap.bits_pixel);
  // The height is that of the rows supplied, not of the bitmap, so the format agrees with the size
  // of dib.
  gfx::DibFormat format{width, -rows, bitmap.bits_pixel, table};
  if (!gfx::ReadDibScans(format, dib, 0, rows, bitmap.surface)) return 0;
  return row * static_cast<std::size_t>(rows);
}

HBITMAP MakeBitmap(int width, int height, int bits, const void* data) {
  // A zero side gives a 1x1 mono bitmap whatever depth was asked for; this comes before the
  // checks, which would refuse it.
  if (width == 0 || height == 0) {
    width = height = 1;
    bits = 1;
  }
  if (!IsAcceptedSize(width, height) || !IsKnownDepth(bits)) return nullptr;
  auto bitmap = std::make_unique<Bitmap>();
  bitmap->bits_pixel = bits;
  // The surface is either mono or 32-bit. The requested depth survives only in bits_pixel, which
  // decides the layout of later exports and imports.
  bitmap->surface = gfx::Surface(width, height, bits == 1 ? gfx::Format::Mono : gfx::Format::Rgb32, 0);
  if (data != nullptr) {
    // The caller's buffer carries no length, so it must hold this many bytes. The import's result
    // is not consulted: the bitmap is created either way.
    std::size_t size = DeviceRowBytes(width, bits) * static_cast<std::size_t>(height);
    ImportBits(*bitmap, {static_cast<const std::uint8_t*>(data), size});
  }
  return HBITMAP(AddObject(std::move(bitmap)));
}

}  // namespace

int BitmapRowBytes(const Bitmap& bitmap) {
  return static_cast<int>(DeviceRowBytes(bitmap.surface.width(), bitmap.bits_pixel));
}

// A bitmap in the format of what the DC draws on: a memory DC's selected bitmap decides, so a
// fresh memory DC (holding its 1x1 mono bitmap) makes mono bitmaps; the screen's are of its
// depth.
HBITMAP MakeCompatibleBitmap(HDC handle, int width, int height) {
  const DeviceContext* dc = FindDC(handle);
  // The screen's depth also serves a handle that names no DC.
  int bits = ScreenBitsPerPixel();
  if (dc != nullptr && dc->is_memory) {
    const Bitmap* selected = FindObject<Bitmap>(dc->bitmap);
    if (selected == nullptr || selected->bits_pixel == 1) bits = 1;
  }
  return MakeBitmap(width, height, bits, nullptr);
}

}  // namespace orv::gdi

using namespace orv;
using namespace orv::gdi;

HBITMAP WINAPI CreateBitmap(int width, int height, UINT planes, UINT bitsPixel, const void* bits) {
  // The limits keep the product at 1024 or less. It is the product that counts as the depth: 4
  // planes of 1 bit ask for 4, while 3 planes of 1 bit are refused in MakeBitmap. Zero sides pass
  // on to become the 1x1 bitmap.
  if (width < 0 || height < 0 || planes == 0 || planes > 32 || bitsPixel == 0 || bitsPixel > 32) return nullptr;
  return MakeBitmap(width, height, static_cast<int>(planes * bitsPixel), bits);
}

HBITMAP WINAPI CreateBitmapIndirect(const BITMAP* bitmap) {
  if (bitmap == nullptr) return nullptr;
  // bmWidthBytes is not consulted; the rows at bmBits are taken as padded to 16 bits.
  return CreateBitmap(bitmap->bmWidth, bitmap->bmHeight, bitmap->bmPlanes, bitmap->bmBitsPixel, bitmap->bmBits);
}

HBITMAP WINAPI CreateCompatibleBitmap(HDC dc, int width, int height) {
  // An unknown DC is refused here, because MakeCompatibleBitmap would fall back to the screen's
  // depth.
  if (FindDC(dc) == nullptr || width < 0 || height < 0) return nullptr;
  return MakeCompatibleBitmap(dc, width, height);
}

// Returns the bytes written, which is less than size when the bitmap is smaller than the buffer.
LONG WINAPI GetBitmapBits(HBITMAP handle, LONG size, void* bits) {
  const Bitmap* bitmap = FindObject<Bitmap>(handle);
  if (bitmap == nullptr || bits == nullptr || size <= 0) return 0;
  return static_cast<LONG>(ExportBits(*bitmap, {static_cast<std::uint8_t*>(bits), static_cast<std::size_t>(size)}));
}

LONG WINAPI SetBitmapBits(HBITMAP handle, DWORD size, const void* bits) {
  Bitmap* bitmap = FindObject<Bitmap>(handle);
  // Stock bitmaps keep their contents; 0 tells the caller that nothing was set.
  if (bitmap == nullptr || bits == nullptr || bitmap->stock) return 0;
  return static_cast<LONG>(ImportBits(*bitmap, {static_cast<const std::uint8_t*>(bits), size}));
}
