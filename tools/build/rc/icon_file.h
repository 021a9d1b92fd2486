// Icon (.ico) and cursor (.cur) files, and the group directories that list their images.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace orv::rc {

struct IconImage {
  std::vector<std::byte> dib;  // BITMAPINFOHEADER of twice the height, colours, XOR and AND bits
  int width = 0;
  int height = 0;       // of the picture, not of both masks
  int color_count = 0;  // 0 for 256 colours and more, as the file directory keeps it
  int bit_count = 0;
  int hotspot_x = 0;  // cursors only
  int hotspot_y = 0;
};

// Reads every image of an .ico file (`cursor` false) or a .cur file; throws FormatError.
std::vector<IconImage> ReadIconFile(std::span<const std::byte> file, bool cursor);
// The facts of an image whose DIB the compiler made itself.
IconImage DescribeImage(std::vector<std::byte> dib);

// RT_GROUP_ICON or RT_GROUP_CURSOR data for images stored under the ids `first_id` onwards.
std::vector<std::byte> GroupDirectory(const std::vector<IconImage>& images, bool cursor,
                                      std::uint16_t first_id);
// RT_ICON or RT_CURSOR data of one image: a cursor's DIB follows its hot spot.
std::vector<std::byte> ImageResource(const IconImage& image, bool cursor);

}  // namespace orv::rc
