/*
 * Writes and reads the image pack, with LayoutOf as the one source of sizes and offsets for both
 * directions. EncodePack checks the picture, turns a portrait one into landscape and averages it
 * down to each of the three levels in turn. ReadPlanes does the reverse for a single level,
 * splitting the interleaved row pairs into separate planes. It leaves the pixels as stored, so a
 * reader has to apply StoredRotation itself.
 */
#include "outside/photocd/image_pack.h"

#include <algorithm>
#include <cstring>

#include "outside/photocd/ycc.h"

namespace orv::photocd {

namespace {

constexpr std::size_t kSector = 2048;
constexpr char kSignature[] = "PCD_IPI";
constexpr int kBaseWidth = 768;
constexpr int kBaseHeight = 512;

// Two chroma planes at a quarter of the pixels each add half the luma size, so Base takes 768 *
// 512 * 3 / 2 = 589824 bytes.
std::size_t LevelBytes(const LevelLayout& layout) {
  return static_cast<std::size_t>(layout.width) * layout.height * 3 / 2;
}

// The stored picture: a portrait one turned a quarter clockwise.
RgbPicture Stored(const RgbPicture& picture, int& rotation) {
  rotation = 0;
  // Width alone decides here, because EncodePack has already refused all but the two accepted
  // sizes.
  if (picture.width == kBaseWidth) return picture;
  rotation = 1;
  RgbPicture stored{kBaseWidth, kBaseHeight, std::vector<std::uint8_t>(picture.rgb.size())};
  for (int sy = 0; sy < kBaseHeight; ++sy) {
    for (int sx = 0; sx < kBaseWidth; ++sx) {
      // The stored top-left pixel comes from the picture's bottom-left, (0, 767), and the stored
      // top row runs up the picture's left edge. Rotation 1 tells readers to turn it back.
      const int x = sy;
      const int y = picture.height - 1 - sx;
      std::memcpy(&stored.rgb[(static_cast<std::size_t>(sy) * kBaseWidth + sx) * 3],
                  &picture.rgb[(static_cast<std::size_t>(y) * picture.width + x) * 3], 3);
    }
  }
  return stored;
}

// The mean colour of the factor x factor block whose top-left pixel is (x, y).
Rgb Mean(const RgbPicture& picture, int x, int y, int factor) {
  unsigned sum[3] = {};
  for (int dy = 0; dy < factor; ++dy) {
    for (int dx = 0; dx < factor; ++dx) {
      const std::uint8_t* p = &picture.rgb[(static_cast<std::size_t>(y + dy) * picture.width + x + dx) * 3];
      for (int c = 0; c < 3; ++c) sum[c] += p[c];
    }
  }
  // Adding half the count rounds to nearest instead of down: a sum of 7 over 4 pixels gives 2, not
  // 1.
  const unsigned count = static_cast<unsigned>(factor * factor);
  return {static_cast<std::uint8_t>((sum[0] + count / 2) / count), static_cast<std::uint8_t>((sum[1] + count / 2) / count),
          static_cast<std::uint8_t>((sum[2] + count / 2) / count)};
}

void EncodeLevel(const RgbPicture& stored, Level level, std::vector<std::uint8_t>& out) {
  const LevelLayout layout = LayoutOf(level);
  // The reduction from Base: 4 for Base16, 2 for Base4 and 1 for Base itself.
  const int factor = kBaseWidth / layout.width;
  std::uint8_t* row = &out[layout.offset];
  for (int pair = 0; pair < layout.height / 2; ++pair) {
    for (int line = 0; line < 2; ++line) {
      for (int x = 0; x < layout.width; ++x) {
        *row++ = RgbToYcc(Mean(stored, x * factor, (pair * 2 + line) * factor, factor)).y;
      }
    }
    // Both chroma rows together are as long as one luma row, so a single step of the full width
    // passes them.
    std::uint8_t* c1 = row;
    std::uint8_t* c2 = row + layout.width / 2;
    for (int x = 0; x < layout.width / 2; ++x) {
      // Chroma is averaged over the whole area of the 2 x 2 luma pixels that share it, an 8 x 8
      // block of the stored picture for Base16.
      const Ycc ycc = RgbToYcc(Mean(stored, x * 2 * factor, pair * 2 * factor, 2 * factor));
      c1[x] = ycc.c1;
      c2[x] = ycc.c2;
    }
    row += layout.width;
  }
}

}  // namespace

// The levels must not overlap. Base16 fills 18 sectors from 4, Base4 fills 72 from 23 and Base
// starts at 96, leaving one sector free before each of the later two.
LevelLayout LayoutOf(Level level) {
  switch (level) {
    case Level::Base16: return {192, 128, 4 * kSector};
    case Level::Base4: return {384, 256, 23 * kSector};
    case Level::Base: break;
  }
  return {kBaseWidth, kBaseHeight, 96 * kSector};
}

// Base lies last, so its end is the end of the file: 384 sectors, or 786432 bytes.
std::size_t PackSize() {
  const LevelLayout base = LayoutOf(Level::Base);
  return base.offset + LevelBytes(base);
}

bool IsImagePack(std::span<const std::uint8_t> file) {
  const std::size_t length = sizeof kSignature - 1;
  // The attribute byte lies beyond the signature, so this one size check covers both reads. The
  // length leaves out the terminating zero.
  return file.size() > kAttributeOffset && std::memcmp(&file[kSignatureOffset], kSignature, length) == 0;
}

int StoredRotation(std::span<const std::uint8_t> file) {
  return file.size() > kAttributeOffset ? file[kAttributeOffset] & 3 : 0;
}

bool ReadPlanes(std::span<const std::uint8_t> file, Level level, Planes& planes) {
  const LevelLayout layout = LayoutOf(level);
  // Checked before anything is changed, so a failed read leaves the planes as they were. A file
  // cut short can still give its smaller levels, which lie first.
  if (file.size() < layout.offset + LevelBytes(layout)) return false;
  planes.width = layout.width;
  planes.height = layout.height;
  const std::size_t half = static_cast<std::size_t>(layout.width / 2);
  planes.luma.resize(static_cast<std::size_t>(layout.width) * layout.height);
  planes.c1.resize(half * (layout.height / 2));
  planes.c2.resize(half * (layout.height / 2));
  const std::uint8_t* row = &file[layout.offset];
  for (int pair = 0; pair < layout.height / 2; ++pair) {
    std::memcpy(&planes.luma[static_cast<std::size_t>(pair) * 2 * layout.width], row, 2 * static_cast<std::size_t>(layout.width));
    row += 2 * layout.width;
    std::memcpy(&planes.c1[pair * half], row, half);
    std::memcpy(&planes.c2[pair * half], row + half, half);
    row += layout.width;
  }
  return true;
}

std::vector<std::uint8_t> EncodePack(const RgbPicture& picture) {
  const bool landscape = picture.width == kBaseWidth && picture.height == kBaseHeight;
  const bool portrait = picture.width == kBaseHeight && picture.height == kBaseWidth;
  // The later steps index the pixels without checks, so the buffer's length must match the
  // dimensions exactly.
  if ((!landscape && !portrait) || picture.rgb.size() != static_cast<std::size_t>(picture.width) * picture.height * 3) {
    return {};
  }
  int rotation = 0;
  const RgbPicture stored = Stored(picture, rotation);
  // The bytes start at zero, so the sectors between the levels and the rest of the header area
  // have a fixed content.
  std::vector<std::uint8_t> out(PackSize());
  std::memcpy(&out[kSignatureOffset], kSignature, sizeof kSignature - 1);
  out[kAttributeOffset] = static_cast<std::uint8_t>(rotation);
  for (Level level : {Level::Base16, Level::Base4, Level::Base}) EncodeLevel(stored, level, out);
  return out;
}

}  // namespace orv::photocd
