// PCDLIB's inside: the open images and the packed-DIB helpers its entries share.
#pragma once

#include <cstdint>
#include <vector>

#include "outside/photocd/image_pack.h"
#include "outside/photocd/pcdlib.h"

namespace orv::photocd {

struct OpenImage {
  std::vector<std::uint8_t> file;
  WORD orientation = 0;  // quarter turns counter-clockwise
  WORD resolution = PCD_BASE;
  WORD format = PCD_RGB;
  HPALETTE palette{};
  std::vector<BYTE> lumaTable;  // empty: the standard one
};

// The open image behind a handle, or null.
OpenImage* FindImage(HPCDIMAGE image);

// The oriented size of the image at its resolution.
void ImageSize(const OpenImage& image, int& width, int& height);

// A packed DIB of the given size and depth with `colours` colours (biClrUsed), zeroed bits;
// null when it cannot be had.
HGLOBAL NewDib(int width, int height, int bitCount, const RGBQUAD* colours, int count);
// The bytes of one DIB row, padded to four bytes.
DWORD RowBytes(int width, int bitCount);
// The colours a packed DIB's header declares by the standard rule: biClrUsed, else 2 to the
// depth up to 8 bits, none above.
DWORD ColourCount(const BITMAPINFOHEADER& header);

WORD WINAPI PCDLOAD(HPCDIMAGE image, const RECT* part, HGLOBAL* bitmap);
WORD WINAPI PCDGETSIZE(HPCDIMAGE image, RECT* rect);
WORD WINAPI PCDTRANSFORM(HGLOBAL bitmap, WORD code, WORD reserved, DWORD r1, DWORD r2, DWORD r3, DWORD r4,
                         HGLOBAL* result);
WORD WINAPI PCDCREATEPALETTE(const BYTE* table, DWORD fromTable, WORD kind, WORD entries, WORD reserved,
                             WORD redBits, WORD greenBits, WORD blueBits, WORD flags1, WORD flags2, WORD flags3,
                             HPALETTE* palette);
WORD WINAPI PCDFREEPALETTE(HPALETTE palette);

}  // namespace orv::photocd
