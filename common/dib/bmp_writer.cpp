/*
 * Builds the file header for a DIB with 4-byte table entries: a 40-byte header and 256 colours put
 * the bits at 14 + 40 + 1024 = 1078.
 */
#include <cstring>

#include "common/dib/bmp_file.h"

namespace orv::dib {

std::array<BYTE, sizeof(BITMAPFILEHEADER)> BmpFileHeader(DWORD header_size, DWORD colors,
                                                         DWORD image_size) {
  BITMAPFILEHEADER header{};
  header.bfType = 0x4D42;
  header.bfOffBits = static_cast<DWORD>(sizeof header) + header_size + colors * 4;
  header.bfSize = header.bfOffBits + image_size;
  std::array<BYTE, sizeof header> bytes{};
  std::memcpy(bytes.data(), &header, sizeof header);
  return bytes;
}

}  // namespace orv::dib
