// LoadBitmap: a module's RT_BITMAP resource, a packed DIB, as a GDI bitmap.
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/gdi/dc.h"
#include "platform/gdi/engine/pixel_format.h"
#include "platform/gdi/objects.h"
#include "platform/kernel/resource.h"
#include "platform/user/user.h"

namespace {

constexpr DWORD kBitFields = 3;  // BI_BITFIELDS

// The standard masks of 32-bit BI_BITFIELDS DIBs, which are laid out as BI_RGB ones.
bool StandardMasks(std::span<const std::byte> masks) {
  const DWORD expected[] = {0x00FF0000, 0x0000FF00, 0x000000FF};
  for (int i = 0; i < 3; ++i) {
    DWORD mask;
    std::memcpy(&mask, masks.data() + i * sizeof mask, sizeof mask);
    if (mask != expected[i]) return false;
  }
  return true;
}

// The packed DIB's picture: 1-bit DIBs become mono surfaces, the others colour ones.
std::optional<orv::gfx::Surface> ReadPackedDib(std::span<const std::byte> bytes) {
  BITMAPINFOHEADER header;
  if (bytes.size() < sizeof header) return std::nullopt;
  std::memcpy(&header, bytes.data(), sizeof header);
  if (header.biSize < sizeof header || header.biSize > bytes.size()) return std::nullopt;
  std::size_t at = header.biSize;
  if (header.biCompression == kBitFields) {
    if (header.biBitCount != 32 || bytes.size() - at < 12 || !StandardMasks(bytes.subspan(at, 12)))
      return std::nullopt;
    at += 12;
  } else if (header.biCompression != BI_RGB) {
    return std::nullopt;
  }
  int bit_count = header.biBitCount;
  std::size_t colors = 0;
  if (bit_count <= 8)
    colors = header.biClrUsed != 0 ? header.biClrUsed : std::size_t{1} << bit_count;
  if (colors > 256 || bytes.size() - at < colors * sizeof(orv::gfx::RgbQuad)) return std::nullopt;
  std::vector<orv::gfx::RgbQuad> table(colors);
  if (colors > 0) std::memcpy(table.data(), bytes.data() + at, colors * sizeof(orv::gfx::RgbQuad));
  at += colors * sizeof(orv::gfx::RgbQuad);

  orv::gfx::DibFormat format{header.biWidth, header.biHeight, bit_count, table};
  std::optional<std::size_t> size = orv::gfx::DibImageBytes(format);
  if (!size || bytes.size() - at < *size) return std::nullopt;
  std::span<const std::uint8_t> bits{reinterpret_cast<const std::uint8_t*>(bytes.data() + at),
                                     *size};
  return orv::gfx::DibToSurface(format, bits,
                                bit_count == 1 ? orv::gfx::Format::Mono : orv::gfx::Format::Rgb32);
}

}  // namespace

// The system's OBM_ bitmaps (instance null) are not drawn here: LoadBitmap answers null for them.
HBITMAP WINAPI LoadBitmap(HINSTANCE instance, LPCSTR name) {
  if (!instance || name == nullptr) return nullptr;
  std::optional<orv::gfx::Surface> surface =
      ReadPackedDib(orv::ResourceBytes(instance, name, RT_BITMAP));
  if (!surface) return nullptr;
  auto bitmap = std::make_unique<orv::gdi::Bitmap>();
  bool mono = surface->format() == orv::gfx::Format::Mono;
  bitmap->surface = std::move(*surface);
  // Colour bitmaps are the screen's kind, as Windows makes them compatible with the display.
  bitmap->bits_pixel = mono ? 1 : orv::gdi::ScreenBitsPerPixel();
  return HBITMAP(orv::gdi::AddObject(std::move(bitmap)));
}
