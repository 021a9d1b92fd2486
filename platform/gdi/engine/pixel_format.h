// Pixel layouts from outside: device-independent bitmap (DIB) rows of 1, 4, 8, 16 (5-5-5), 24 and
// 32 bits, and the device-dependent layout of GetBitmapBits/SetBitmapBits, to and from surfaces.
//
// DIB rows are padded to 4 bytes and stored bottom-up unless the height is negative. 1, 4 and 8
// bits index the colour table, leftmost pixel in the high bits; 16 bits are little-endian words
// of 5-bit red, green and blue (red highest); 24 bits are B,G,R; 32 bits B,G,R,unused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/gdi/engine/surface.h"

namespace orv::gfx {

// A colour table entry, as stored.
struct RgbQuad {
  std::uint8_t blue = 0;
  std::uint8_t green = 0;
  std::uint8_t red = 0;
  std::uint8_t reserved = 0;
  friend bool operator==(const RgbQuad&, const RgbQuad&) = default;
};
static_assert(sizeof(RgbQuad) == 4);

constexpr Pixel QuadToPixel(RgbQuad quad) { return Rgb(quad.red, quad.green, quad.blue); }
constexpr RgbQuad PixelToQuad(Pixel pixel) {
  return {static_cast<std::uint8_t>(Blue(pixel)), static_cast<std::uint8_t>(Green(pixel)),
          static_cast<std::uint8_t>(Red(pixel)), 0};
}

// Bounds on what we accept from outside: Win16 sizes are 16-bit, and no image may need more
// than 256 MB of pixels.
inline constexpr int kMaxDibSide = 32767;
inline constexpr std::int64_t kMaxDibPixels = std::int64_t{1} << 26;

// What a DIB's header says about its bits.
struct DibFormat {
  int width = 0;
  int height = 0;  // negative: rows stored top-down
  int bit_count = 0;
  // 1, 4 and 8 bits: may be shorter than 2^bit_count (pixels past its end are black); entries
  // past 2^bit_count are ignored.
  std::span<const RgbQuad> colors;
};

// False for sizes out of bounds, other bit counts, and indexed formats without a colour table.
ORV_API bool IsValidDibFormat(const DibFormat& format);
// Bytes of one row, padded; nothing when the width or bit count is not accepted.
ORV_API std::optional<std::size_t> DibRowBytes(int width, int bit_count);
ORV_API std::optional<std::size_t> DibImageBytes(const DibFormat& format);

// The entry nearest to `color` by squared RGB distance: the first exact match, else the first of
// the nearest. -1 for an empty table.
ORV_API int NearestColorIndex(std::span<const RgbQuad> table, Pixel color);

// Scan lines are numbered as stored: scan 0 is the bottom row of a bottom-up DIB and the top row
// of a top-down one. `bits` starts at scan `first_scan`. The DIB lies over the surface from its
// top-left corner; what falls outside either is skipped (and written as zeros). Both return the
// scans done (scan_count cut at the DIB's height), or nothing when the format is not valid,
// first_scan or scan_count is negative, or `bits` is smaller than those scans.
//
// A mono surface takes the nearer of black and white for each colour; read from a mono surface,
// 0 is black and 1 white, then matched to the table like any colour.
ORV_API std::optional<int> ReadDibScans(const DibFormat& format, std::span<const std::uint8_t> bits,
                                        int first_scan, int scan_count, Surface& dest);
ORV_API std::optional<int> WriteDibScans(const Surface& source, const DibFormat& format,
                                         int first_scan, int scan_count,
                                         std::span<std::uint8_t> bits);

// The whole image.
ORV_API std::optional<Surface> DibToSurface(const DibFormat& format,
                                            std::span<const std::uint8_t> bits,
                                            Format target = Format::Rgb32);
ORV_API std::optional<std::vector<std::uint8_t>> SurfaceToDib(const Surface& source,
                                                              const DibFormat& format);

// The device-dependent layout: mono rows padded to 16 bits, leftmost pixel in the high bit;
// colour rows of B,G,R,0.
ORV_API std::size_t BitmapBitsRowBytes(int width, Format format);
ORV_API std::size_t BitmapBitsSize(const Surface& surface);
// Copy up to out.size() bytes (a last row may be cut); return the bytes copied.
ORV_API std::size_t ExportBitmapBits(const Surface& surface, std::span<std::uint8_t> out);
// Set the pixels that `bits` covers completely; return the bytes used.
ORV_API std::size_t ImportBitmapBits(Surface& surface, std::span<const std::uint8_t> bits);

}  // namespace orv::gfx
