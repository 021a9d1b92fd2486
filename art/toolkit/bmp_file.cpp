/*
 * Turns a canvas into a complete BMP file in memory by appending the file header, info header,
 * colour table and pixel rows in the order the format requires.
 */
#include "art/toolkit/bmp_file.h"

#include "common/dib/bmp_file.h"
#include "common/dib/dib_layout.h"

namespace orv::art {

std::vector<std::uint8_t> EncodeBmp(const Canvas& canvas) {
  const auto width = static_cast<DWORD>(canvas.width());
  const auto height = static_cast<DWORD>(canvas.height());
  const auto colours = static_cast<DWORD>(canvas.palette().size());
  // Rows are padded to four bytes: a width of 3 gives a stride of 4. A 3 by 2 canvas with 4
  // colours thus takes 14 + 40 + 16 + 8 = 78 bytes.
  const DWORD stride = *dib::RowBytes(width, 8);  // always fits: a canvas is at most INT_MAX wide
  BITMAPINFOHEADER info{};
  info.biSize = sizeof info;
  info.biWidth = static_cast<LONG>(width);
  info.biHeight = static_cast<LONG>(height);  // positive: bottom-up
  info.biPlanes = 1;
  info.biBitCount = 8;
  info.biCompression = BI_RGB;
  info.biSizeImage = stride * height;
  info.biXPelsPerMeter = 2835;  // 72 dots per inch
  info.biYPelsPerMeter = 2835;
  info.biClrUsed = colours;
  const auto file_header = dib::BmpFileHeader(sizeof info, colours, info.biSizeImage);

  std::vector<std::uint8_t> out(file_header.begin(), file_header.end());
  out.reserve(file_header.size() + sizeof info + colours * sizeof(RGBQUAD) + info.biSizeImage);
  auto append = [&out](const void* data, std::size_t size) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out.insert(out.end(), bytes, bytes + size);
  };
  append(&info, sizeof info);
  for (const Rgb& c : canvas.palette().entries()) {
    // The file stores blue first, and the fourth byte is reserved as zero.
    const RGBQUAD quad{static_cast<BYTE>(c.b), static_cast<BYTE>(c.g), static_cast<BYTE>(c.r), 0};
    append(&quad, sizeof quad);
  }
  // The positive height promises the bottom row first, while the canvas keeps its top row first.
  for (int y = canvas.height() - 1; y >= 0; --y) {
    append(canvas.pixels().data() + static_cast<std::size_t>(y) * width, width);
    out.resize(out.size() + (stride - width), 0);
  }
  return out;
}

}  // namespace orv::art
