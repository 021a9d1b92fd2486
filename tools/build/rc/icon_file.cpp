/*
 * Reads the images of an icon or cursor file and writes them back as resources. ReadIconFile walks
 * the file's directory and passes a copy of each image to DescribeImage, which takes size and
 * depth from the bitmap header and not from the directory entry. GroupDirectory and ImageResource
 * then produce the two kinds of resource data, and must be given the same `cursor` value for the
 * same images.
 */
#include "tools/build/rc/icon_file.h"

#include <algorithm>
#include <string>
#include <utility>

#include "tools/build/rc/bmp.h"
#include "tools/build/rc/byte_writer.h"

namespace orv::rc {

namespace {

constexpr std::size_t kDirectoryHeader = 6;
constexpr std::size_t kDirectoryEntry = 16;

}  // namespace

IconImage DescribeImage(std::vector<std::byte> dib) {
  static const std::byte kPng[] = {std::byte{0x89}, std::byte{'P'}, std::byte{'N'}, std::byte{'G'}};
  if (dib.size() >= 4 && std::equal(std::begin(kPng), std::end(kPng), dib.begin())) {
    throw FormatError("PNG images in icons and cursors are not supported");
  }
  // The first test keeps the header reads below, up to offset 35, inside the data. The second
  // turns away the older 12-byte bitmap header, whose fields lie elsewhere.
  if (dib.size() < 40 || GetU32(dib, 0) < 40)
    throw FormatError("icon image without a BITMAPINFOHEADER");
  IconImage image;
  image.width = static_cast<int>(GetU32(dib, 4));
  std::int32_t both = static_cast<std::int32_t>(GetU32(dib, 8));
  image.bit_count = static_cast<int>(GetU16(dib, 14));
  // The stored height covers the colour rows and the mask rows together, so it must be even: 64
  // means a picture 32 high. The limit of 512 therefore allows 256, the same as the width.
  if (image.width <= 0 || image.width > 256 || both <= 0 || both % 2 != 0 || both > 512) {
    throw FormatError("icon image of " + std::to_string(image.width) + " x " +
                      std::to_string(both) + " pixels");
  }
  image.height = both / 2;
  std::uint32_t colors = GetU32(dib, 32);
  // Zero colours in the header means the full palette of the depth, so 4 bits give 16. At 8 bits
  // and above it stays 0, which is also how 256 or more is kept.
  if (colors == 0 && image.bit_count < 8) colors = 1u << image.bit_count;
  image.color_count = colors < 256 ? static_cast<int>(colors) : 0;
  image.dib = std::move(dib);
  return image;
}

std::vector<IconImage> ReadIconFile(std::span<const std::byte> file, bool cursor) {
  const char* what = cursor ? "cursor" : "icon";
  if (file.size() < kDirectoryHeader || GetU16(file, 0) != 0 ||
      GetU16(file, 2) != (cursor ? 2u : 1u)) {
    throw FormatError(std::string("not an ") + (cursor ? ".cur" : ".ico") + " file");
  }
  std::size_t count = GetU16(file, 4);
  if (count == 0) throw FormatError(std::string(what) + " file without images");
  if (file.size() < kDirectoryHeader + count * kDirectoryEntry)
    throw FormatError(std::string("truncated ") + what + " directory");
  std::vector<IconImage> images;
  for (std::size_t i = 0; i < count; ++i) {
    std::size_t entry = kDirectoryHeader + i * kDirectoryEntry;
    std::size_t size = GetU32(file, entry + 8);
    std::size_t offset = GetU32(file, entry + 12);
    // Comparing with the bytes left after `offset` avoids a sum that could wrap. In a file of 100
    // bytes, offset 90 with size 20 fails because only 10 remain.
    if (offset > file.size() || size > file.size() - offset) {
      throw FormatError(std::string(what) + " image " + std::to_string(i + 1) +
                        " lies outside the file");
    }
    auto bytes = file.subspan(offset, size);
    IconImage image = DescribeImage(std::vector<std::byte>(bytes.begin(), bytes.end()));
    if (cursor) {
      // A cursor's entry holds the hot spot in these two fields.
      image.hotspot_x = static_cast<int>(GetU16(file, entry + 4));
      image.hotspot_y = static_cast<int>(GetU16(file, entry + 6));
    }
    images.push_back(std::move(image));
  }
  return images;
}

std::vector<std::byte> GroupDirectory(const std::vector<IconImage>& images, bool cursor,
                                      std::uint16_t first_id) {
  ByteWriter out;
  out.U16(0);
  out.U16(cursor ? 2 : 1);
  out.U16(static_cast<std::uint32_t>(images.size()));
  for (std::size_t i = 0; i < images.size(); ++i) {
    const IconImage& image = images[i];
    if (cursor) {
      out.U16(image.width);
      out.U16(image.height);
    } else {
      out.U8(image.width == 256 ? 0 : image.width);
      out.U8(image.height == 256 ? 0 : image.height);
      out.U8(image.color_count);
      out.U8(0);
    }
    out.U16(1);
    out.U16(image.bit_count);
    // The size is that of the resource as stored, so a cursor's includes the 4 bytes of its hot
    // spot.
    out.U32(static_cast<std::uint32_t>(ImageResource(image, cursor).size()));
    // The id stands where the file has an offset. Images must be stored in this same order: with
    // first_id 5, the third is 7.
    out.U16(static_cast<std::uint32_t>(first_id + i));
  }
  return out.Take();
}

std::vector<std::byte> ImageResource(const IconImage& image, bool cursor) {
  ByteWriter out;
  if (cursor) {
    out.U16(image.hotspot_x);
    out.U16(image.hotspot_y);
  }
  out.Bytes(image.dib);
  return out.Take();
}

}  // namespace orv::rc
