// BMP files: the 14-byte file header, then a packed DIB. Reading turns whatever a file holds
// (Windows 3.x headers and their longer successors, PM 1.x core headers, top-down rows, short
// colour tables, RLE4 and RLE8 bits) into one plain form: a 40-byte header, a full RGBQUAD
// table, uncompressed bottom-up rows.
#pragma once

#include <array>
#include <span>
#include <vector>

#include "common/dib/dib_layout.h"

namespace orv::dib {

// The traces of a refused file.
inline constexpr const char kNotBitmapFile[] = "Not a Windows 3.x or OS/2 1.x bitmap file";
inline constexpr const char kBadHeader[] = "Not a Windows 3.x or PM 1.x bitmap file";
inline constexpr const char kBadColorTable[] = "Could not read color table";
inline constexpr const char kBadPlanes[] = "Invalid number of planes in PM 1.X bitmap";

struct BmpReadResult {
  std::vector<BYTE> dib;         // the packed DIB; empty when refused
  const char* error = nullptr;   // one of the traces above when refused
};

// `file` is the file from its 'BM' on; nothing in it is trusted.
ORV_API BmpReadResult ReadBmpFile(std::span<const BYTE> file);

// A packed DIB that MeasurePackedDib accepted, with RLE4 or RLE8 bits decoded into plain rows
// (compression BI_RGB, the image size of the rows); anything else comes back as it is. Every
// CDib operation walks rows, so no compressed block is ever kept.
ORV_API std::vector<BYTE> DecompressPackedDib(std::span<const BYTE> packed,
                                              const PackedLayout& layout);

// The file header in front of a packed DIB of this shape.
ORV_API std::array<BYTE, sizeof(BITMAPFILEHEADER)> BmpFileHeader(DWORD header_size, DWORD colors,
                                                                 DWORD image_size);

}  // namespace orv::dib
