// The photo CD image pack: one file of 2048-byte sectors holding the picture at its three base
// resolutions, uncompressed. Sector 1 begins with "PCD_IPI"; the attribute byte at 0x0E02 holds
// the stored rotation in bits 0-1 (quarter turns counter-clockwise that show the picture upright).
// Each resolution is a run of row pairs: two luma rows of `width` bytes, then one row each of the
// two chroma channels at half width (chroma is shared by a 2 x 2 block of pixels).
//
// Higher resolutions (4Base and up) are not stored here: readers enlarge Base.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace orv::photocd {

enum class Level { Base16, Base4, Base };

struct LevelLayout {
  int width, height;     // as stored (landscape)
  std::size_t offset;    // of the first row pair in the file
};

// The stored geometry of each base resolution.
LevelLayout LayoutOf(Level level);
// The size of a complete image pack.
std::size_t PackSize();

inline constexpr std::size_t kSignatureOffset = 0x800;
inline constexpr std::size_t kAttributeOffset = 0x0E02;

// One decoded resolution as stored: luma at full size, chroma at half size in both directions.
struct Planes {
  int width = 0, height = 0;
  std::vector<std::uint8_t> luma, c1, c2;
  std::uint8_t Y(int x, int y) const { return luma[static_cast<std::size_t>(y) * width + x]; }
  std::uint8_t C1(int x, int y) const { return c1[static_cast<std::size_t>(y / 2) * (width / 2) + x / 2]; }
  std::uint8_t C2(int x, int y) const { return c2[static_cast<std::size_t>(y / 2) * (width / 2) + x / 2]; }
};

// True when the bytes begin like an image pack (signature present).
bool IsImagePack(std::span<const std::uint8_t> file);
// The stored rotation, 0 to 3.
int StoredRotation(std::span<const std::uint8_t> file);
// The planes of one resolution; false when the file is too short for it.
bool ReadPlanes(std::span<const std::uint8_t> file, Level level, Planes& planes);

// A picture to encode: 8-bit RGB, row-major, top row first.
struct RgbPicture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;  // width x height x 3, R G B
};

// Encodes a picture of 768 x 512 (landscape) or 512 x 768 (portrait, stored turned with its
// rotation attribute) into a complete image pack. Other sizes are refused (empty result).
std::vector<std::uint8_t> EncodePack(const RgbPicture& picture);

}  // namespace orv::photocd
