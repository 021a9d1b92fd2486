// PCDLIB.DLL, the photo CD access library: opens image packs, decodes them at a chosen
// resolution, orientation and output format into packed DIBs in movable global memory, turns
// and mirrors such DIBs, and makes the palettes for palette-based output. Callers bind its
// entries by ordinal. Every entry answers PCD_OK (0) or an error code.
//
// Loaded bitmaps are standard packed DIBs: a BITMAPINFOHEADER, biClrUsed colours (none for
// 24 bits), the rows bottom-up, each padded to four bytes.
#pragma once

#include "platform/gdi/gdi_types.h"
#include "platform/kernel/wintypes.h"

using HPCDIMAGE = WORD;  // an open image; 0 is none

enum : WORD {
  PCD_OK = 0,
  PCD_ERR_ARGUMENT = 1,    // a null pointer or a value out of range
  PCD_ERR_OPEN = 2,        // the file cannot be opened or read
  PCD_ERR_FORMAT = 3,      // not an image pack, or it lacks the resolution asked for
  PCD_ERR_MEMORY = 4,      // the bitmap cannot be allocated
  PCD_ERR_HANDLE = 5,      // not an open image, bitmap or palette of the library
};

// Resolutions (ordinal 28). 4Base and above are Base enlarged.
enum : WORD {
  PCD_BASE_OVER_64 = 0,  // the smallest: Base/16 halved
  PCD_BASE_OVER_16 = 1,
  PCD_BASE_OVER_4 = 2,
  PCD_BASE = 3,
  PCD_4BASE = 4,
  PCD_16BASE = 5,
  PCD_64BASE = 6,
};

// Output formats (ordinal 30).
enum : WORD {
  PCD_SINGLE = 0,   // 8-bit grey, 256 grey colours
  PCD_RGB = 2,      // 24-bit
  PCD_PALETTE = 3,  // 8-bit, the colours of the palette set with ordinal 9, each pixel its nearest entry
};

// Transform codes (ordinal 8): bits 0-1 quarter turns clockwise, bit 2 then mirrors left-right.
enum : WORD { PCD_TURN_MASK = 3, PCD_MIRROR = 4 };

// Ordinal 21: a palette. Without a table, `entries` colours of a cube with the given bits per
// channel (red, green, blue; the red bits highest in the index). With a table, `entries`
// (Y, C1, C2) byte triples made RGB. The other words are kept for the callers' layout.
using PCDCREATEPALETTE_PROC = WORD(WINAPI*)(const BYTE* table, DWORD fromTable, WORD kind, WORD entries,
                                            WORD reserved, WORD redBits, WORD greenBits, WORD blueBits, WORD flags1,
                                            WORD flags2, WORD flags3, HPALETTE* palette);
using PCDOPEN_PROC = WORD(WINAPI*)(LPCSTR fileName, HPCDIMAGE* image);
using PCDCLOSE_PROC = WORD(WINAPI*)(HPCDIMAGE image);
// The stored rotation: quarter turns counter-clockwise that show the picture upright.
using PCDGETROTATION_PROC = WORD(WINAPI*)(HPCDIMAGE image, WORD* rotation);
// The quarter turns counter-clockwise applied to later loads (0 to 3).
using PCDSETORIENTATION_PROC = WORD(WINAPI*)(HPCDIMAGE image, WORD orientation);
using PCDSETRESOLUTION_PROC = WORD(WINAPI*)(HPCDIMAGE image, WORD resolution);
using PCDSETFORMAT_PROC = WORD(WINAPI*)(HPCDIMAGE image, WORD format);
using PCDSETPALETTE_PROC = WORD(WINAPI*)(HPCDIMAGE image, HPALETTE palette);
// The image's rectangle at the current resolution and orientation: 0, 0, width, height.
using PCDGETSIZE_PROC = WORD(WINAPI*)(HPCDIMAGE image, RECT* rect);
// The whole image, or the part of it inside `part`, as a packed DIB.
using PCDLOAD_PROC = WORD(WINAPI*)(HPCDIMAGE image, const RECT* part, HGLOBAL* bitmap);
using PCDTRANSFORM_PROC = WORD(WINAPI*)(HGLOBAL bitmap, WORD code, WORD reserved, DWORD r1, DWORD r2, DWORD r3,
                                        DWORD r4, HGLOBAL* result);
using PCDFREEBITMAP_PROC = WORD(WINAPI*)(HGLOBAL bitmap);
using PCDFREEPALETTE_PROC = WORD(WINAPI*)(HPALETTE palette);
// A luma table for later loads: the luma y becomes table[y x count / 256]; null and 0 go back to
// the standard one.
using PCDSETLUMATABLE_PROC = WORD(WINAPI*)(HPCDIMAGE image, HGLOBAL table, WORD count);
using PCDRELEASE_PROC = WORD(WINAPI*)(WORD handle);

enum : WORD {
  ORD_PCD_LOAD = 3,
  ORD_PCD_OPEN = 5,
  ORD_PCD_CLOSE = 6,
  ORD_PCD_SET_ORIENTATION = 7,
  ORD_PCD_TRANSFORM = 8,
  ORD_PCD_SET_PALETTE = 9,
  ORD_PCD_GET_SIZE = 16,
  ORD_PCD_CREATE_PALETTE = 21,
  ORD_PCD_SET_RESOLUTION = 28,
  ORD_PCD_SET_FORMAT = 30,
  ORD_PCD_RELEASE = 42,
  ORD_PCD_FREE_BITMAP = 61,
  ORD_PCD_FREE_PALETTE = 63,
  ORD_PCD_GET_ROTATION = 79,
  ORD_PCD_SET_LUMA_TABLE = 114,
};
