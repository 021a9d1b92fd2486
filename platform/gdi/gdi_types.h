// The GDI's records and constants, with Win16 values and layouts.
#pragma once

#include <cstdint>

#include "platform/user/wintypes_user.h"

#pragma pack(push, 1)
// Defines the records and constants that GDI calls and their callers exchange, with two small
// colour helpers as the only functions. The bitmap and palette records at the start are packed to
// one byte, so their fields lie exactly as they do in bitmap files; the later ones use natural
// alignment, so their size can vary with the width of a pointer. Static asserts pin the sizes that
// must not drift. Several records end in a one-element array that stands for a longer run, so
// sizeof does not give their full length.
struct RGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
};
struct RGBTRIPLE {
  BYTE rgbtBlue;
  BYTE rgbtGreen;
  BYTE rgbtRed;
};
struct BITMAPFILEHEADER {
  WORD bfType;
  // Sits at offset 2, directly after the WORD. Without the packing it would move to offset 4 and
  // every later field would be read from the wrong bytes.
  DWORD bfSize;
  WORD bfReserved1;
  WORD bfReserved2;
  DWORD bfOffBits;
};
struct BITMAPINFOHEADER {
  // Both info headers begin with their own size, 40 here and 12 for BITMAPCOREHEADER, so the first
  // DWORD tells which layout follows.
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
};
struct BITMAPCOREHEADER {
  DWORD bcSize;
  WORD bcWidth;
  WORD bcHeight;
  WORD bcPlanes;
  WORD bcBitCount;
};
struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  // First entry of the colour table. A table of 256 colours needs 40 + 256 * 4 = 1064 bytes,
  // allocated by the caller.
  RGBQUAD bmiColors[1];
};
struct PALETTEENTRY {
  // Red comes first here but blue comes first in RGBQUAD. Both are four bytes, so a plain memory
  // copy between them would swap red and blue.
  BYTE peRed;
  BYTE peGreen;
  BYTE peBlue;
  BYTE peFlags;
};
struct LOGPALETTE {
  WORD palVersion;
  WORD palNumEntries;
  // First of palNumEntries entries: a 16-colour palette takes 4 + 16 * 4 = 68 bytes.
  PALETTEENTRY palPalEntry[1];
};
#pragma pack(pop)

// Glyph outlines (GetGlyphOutline): 16.16 fixed-point numbers, the transformation, the glyph's
// box, and the records of the native format, a polygon header per contour followed by its
// curves.
struct FIXED {
  // The number is value + fract / 65536, so -0.5 is value -1 with fract 0x8000. With the fraction
  // first, a little-endian machine can read the pair as one 32-bit 16.16 number.
  WORD fract;
  std::int16_t value;
};
struct MAT2 {
  FIXED eM11;
  FIXED eM12;
  FIXED eM21;
  FIXED eM22;
};
struct POINTFX {
  FIXED x;
  FIXED y;
};
struct GLYPHMETRICS {
  UINT gmBlackBoxX;
  UINT gmBlackBoxY;
  std::int16_t gmptGlyphOriginX;  // the black box's upper left corner
  std::int16_t gmptGlyphOriginY;
  std::int16_t gmCellIncX;
  std::int16_t gmCellIncY;
};
struct TTPOLYGONHEADER {
  DWORD cb;  // bytes of the header and its curves
  DWORD dwType;
  POINTFX pfxStart;
};
struct TTPOLYCURVE {
  WORD wType;
  // Number of points in apfx. The record takes 4 + 8 * cpfx bytes, so three points make 28, and
  // the next curve starts there.
  WORD cpfx;
  POINTFX apfx[1];
};
// These records are outside the packed section but are written into a byte buffer, so padding
// would break the walk from one contour to the next.
static_assert(sizeof(TTPOLYGONHEADER) == 16 && sizeof(POINTFX) == 8);
enum : UINT { GGO_METRICS = 0, GGO_BITMAP = 1, GGO_NATIVE = 2 };
enum : WORD { TT_POLYGON_TYPE = 24, TT_PRIM_LINE = 1, TT_PRIM_QSPLINE = 2, TT_PRIM_CSPLINE = 3 };
// Kept apart from 0, which is a valid answer for a blank glyph.
inline constexpr DWORD GDI_ERROR = 0xFFFFFFFF;
static_assert(sizeof(BITMAPFILEHEADER) == 14 && sizeof(BITMAPINFOHEADER) == 40 && sizeof(BITMAPCOREHEADER) == 12);
using LPBITMAPINFO = BITMAPINFO*;
using LPBITMAPINFOHEADER = BITMAPINFOHEADER*;
using LPLOGPALETTE = LOGPALETTE*;

// Records with pointers or 16-bit ints keep the Win16 field order with native widths.
struct BITMAP {
  std::int16_t bmType;
  std::int16_t bmWidth;
  std::int16_t bmHeight;
  std::int16_t bmWidthBytes;
  BYTE bmPlanes;
  BYTE bmBitsPixel;
  void* bmBits;
};
struct LOGPEN {
  UINT lopnStyle;
  POINT lopnWidth;
  COLORREF lopnColor;
};
struct LOGBRUSH {
  UINT lbStyle;
  COLORREF lbColor;
  // Only 16 bits wide, so a native pointer does not fit here.
  std::int16_t lbHatch;
};
inline constexpr int LF_FACESIZE = 32;
struct LOGFONT {
  // By GDI convention a positive height is that of the cell and a negative one that of the
  // characters, without internal leading.
  std::int16_t lfHeight;
  std::int16_t lfWidth;
  std::int16_t lfEscapement;
  std::int16_t lfOrientation;
  std::int16_t lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  // Holds 31 characters and the NUL. EnumFonts relies on this: it copies at most LF_FACESIZE - 1
  // bytes into a zeroed record, so the last byte stays NUL.
  char lfFaceName[LF_FACESIZE];
};
using LPLOGFONT = LOGFONT*;
// Declared ahead because FONTENUMPROC names it before its definition.
struct TEXTMETRIC;
enum : int { RASTER_FONTTYPE = 0x0001, DEVICE_FONTTYPE = 0x0002, TRUETYPE_FONTTYPE = 0x0004 };
using FONTENUMPROC = int(CALLBACK*)(const LOGFONT* logfont, const TEXTMETRIC* metrics, int type, LPARAM data);
struct TEXTMETRIC {
  std::int16_t tmHeight;
  std::int16_t tmAscent;
  std::int16_t tmDescent;
  std::int16_t tmInternalLeading;
  std::int16_t tmExternalLeading;
  std::int16_t tmAveCharWidth;
  std::int16_t tmMaxCharWidth;
  std::int16_t tmWeight;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmFirstChar;
  BYTE tmLastChar;
  BYTE tmDefaultChar;
  BYTE tmBreakChar;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
  std::int16_t tmOverhang;
  std::int16_t tmDigitizedAspectX;
  std::int16_t tmDigitizedAspectY;
};
using LPTEXTMETRIC = TEXTMETRIC*;

// Colour references: palette index (0x01000000 | i) and palette-relative (0x02000000 | rgb).
constexpr COLORREF PALETTEINDEX(WORD index) { return 0x01000000u | index; }
// The top byte marks the kind of colour and RGB leaves it zero, so the OR loses nothing:
// PALETTERGB(255, 0, 0) is 0x020000FF.
constexpr COLORREF PALETTERGB(int r, int g, int b) { return 0x02000000u | RGB(r, g, b); }

// Raster operations (ternary) and binary ones.
enum : DWORD {
  // Bits 16 to 23 are the truth table, worked out from pattern 0xF0, source 0xCC and destination
  // 0xAA: SRCAND is 0xCC & 0xAA = 0x88, PATINVERT is 0xF0 ^ 0xAA = 0x5A.
  SRCCOPY = 0x00CC0020, SRCPAINT = 0x00EE0086, SRCAND = 0x008800C6, SRCINVERT = 0x00660046,
  SRCERASE = 0x00440328, NOTSRCCOPY = 0x00330008, NOTSRCERASE = 0x001100A6, MERGECOPY = 0x00C000CA,
  MERGEPAINT = 0x00BB0226, PATCOPY = 0x00F00021, PATPAINT = 0x00FB0A09, PATINVERT = 0x005A0049,
  DSTINVERT = 0x00550009, BLACKNESS = 0x00000042, WHITENESS = 0x00FF0062,
};
enum : int {
  // The value less one is a four-bit truth table over pen 1100 and destination 1010: R2_XORPEN is
  // 7, and 6 is 0110.
  R2_BLACK = 1, R2_NOTMERGEPEN = 2, R2_MASKNOTPEN = 3, R2_NOTCOPYPEN = 4, R2_MASKPENNOT = 5, R2_NOT = 6,
  R2_XORPEN = 7, R2_NOTMASKPEN = 8, R2_MASKPEN = 9, R2_NOTXORPEN = 10, R2_NOP = 11, R2_MERGENOTPEN = 12,
  R2_COPYPEN = 13, R2_MERGEPENNOT = 14, R2_MERGEPEN = 15, R2_WHITE = 16,
};

// Stretch and fill modes.
enum : int { BLACKONWHITE = 1, WHITEONBLACK = 2, COLORONCOLOR = 3, HALFTONE = 4 };
enum : int { ALTERNATE = 1, WINDING = 2 };

// Pens, brushes, hatches.
enum : int { PS_SOLID = 0, PS_DASH = 1, PS_DOT = 2, PS_DASHDOT = 3, PS_DASHDOTDOT = 4, PS_NULL = 5, PS_INSIDEFRAME = 6 };
enum : int { BS_SOLID = 0, BS_NULL = 1, BS_HOLLOW = 1, BS_HATCHED = 2, BS_PATTERN = 3, BS_DIBPATTERN = 5 };
enum : int { HS_HORIZONTAL = 0, HS_VERTICAL = 1, HS_FDIAGONAL = 2, HS_BDIAGONAL = 3, HS_CROSS = 4, HS_DIAGCROSS = 5 };

// Regions.
enum : int { ERROR = 0, NULLREGION = 1, SIMPLEREGION = 2, COMPLEXREGION = 3 };
enum : int { RGN_AND = 1, RGN_OR = 2, RGN_XOR = 3, RGN_DIFF = 4, RGN_COPY = 5 };

// DIBs.
enum : UINT { DIB_RGB_COLORS = 0, DIB_PAL_COLORS = 1 };
enum : DWORD { BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2 };
inline constexpr DWORD CBM_INIT = 4;

// Palettes.
enum : BYTE { PC_RESERVED = 0x01, PC_EXPLICIT = 0x02, PC_NOCOLLAPSE = 0x04 };
// Fits between SYSPAL_ERROR (0) and SYSPAL_NOSTATIC (2), which gdi.h declares.
inline constexpr UINT SYSPAL_STATIC = 1;

// Fonts.
enum : int {
  FW_DONTCARE = 0, FW_THIN = 100, FW_LIGHT = 300, FW_NORMAL = 400, FW_MEDIUM = 500, FW_SEMIBOLD = 600,
  FW_BOLD = 700, FW_HEAVY = 900,
};
enum : BYTE { ANSI_CHARSET = 0, DEFAULT_CHARSET = 1, SYMBOL_CHARSET = 2, OEM_CHARSET = 255 };
enum : BYTE { OUT_DEFAULT_PRECIS = 0, OUT_STRING_PRECIS = 1, OUT_CHARACTER_PRECIS = 2, OUT_STROKE_PRECIS = 3,
              OUT_TT_PRECIS = 4, OUT_DEVICE_PRECIS = 5, OUT_RASTER_PRECIS = 6, OUT_TT_ONLY_PRECIS = 7 };
enum : BYTE { CLIP_DEFAULT_PRECIS = 0, CLIP_CHARACTER_PRECIS = 1, CLIP_STROKE_PRECIS = 2, CLIP_TT_ALWAYS = 0x20 };
enum : BYTE { DEFAULT_QUALITY = 0, DRAFT_QUALITY = 1, PROOF_QUALITY = 2 };
enum : BYTE { DEFAULT_PITCH = 0, FIXED_PITCH = 1, VARIABLE_PITCH = 2,
              // The family fills the high four bits and the pitch the low ones, so they combine
              // with OR: FIXED_PITCH | FF_MODERN is 0x31.
              FF_DONTCARE = 0x00, FF_ROMAN = 0x10, FF_SWISS = 0x20, FF_MODERN = 0x30, FF_SCRIPT = 0x40,
              FF_DECORATIVE = 0x50 };

// Text alignment and ExtTextOut.
enum : UINT {
  // TA_CENTER contains the TA_RIGHT bit and TA_BASELINE the TA_BOTTOM bit, so mask the whole group
  // and compare; testing the TA_RIGHT bit alone also matches centred text.
  TA_NOUPDATECP = 0, TA_UPDATECP = 1, TA_LEFT = 0, TA_RIGHT = 2, TA_CENTER = 6, TA_TOP = 0, TA_BOTTOM = 8,
  TA_BASELINE = 24,
};
enum : UINT { ETO_GRAYED = 1, ETO_OPAQUE = 2, ETO_CLIPPED = 4 };

// DrawText (a USER call).
enum : UINT {
  // Up to DT_NOPREFIX the values equal the engine's draw_text flags and must stay equal if passed
  // through unchanged. DT_TOP and DT_LEFT are zero, so they can only be recognised by the absence
  // of the other alignments.
  DT_TOP = 0x0000, DT_LEFT = 0x0000, DT_CENTER = 0x0001, DT_RIGHT = 0x0002, DT_VCENTER = 0x0004,
  DT_BOTTOM = 0x0008, DT_WORDBREAK = 0x0010, DT_SINGLELINE = 0x0020, DT_EXPANDTABS = 0x0040,
  DT_TABSTOP = 0x0080, DT_NOCLIP = 0x0100, DT_EXTERNALLEADING = 0x0200, DT_CALCRECT = 0x0400,
  DT_NOPREFIX = 0x0800, DT_INTERNAL = 0x1000,
};

// Escapes and device capabilities.
enum : int { QUERYESCSUPPORT = 8, GETTECHNOLOGY = 20 };
enum : int {
  DRIVERVERSION = 0, TECHNOLOGY = 2, HORZSIZE = 4, VERTSIZE = 6, HORZRES = 8, VERTRES = 10, BITSPIXEL = 12,
  PLANES = 14, NUMBRUSHES = 16, NUMPENS = 18, NUMFONTS = 22, NUMCOLORS = 24, ASPECTX = 40, ASPECTY = 42,
  LOGPIXELSX = 88, LOGPIXELSY = 90, RASTERCAPS = 38, SIZEPALETTE = 104, NUMRESERVED = 106, COLORRES = 108,
};
inline constexpr int RC_PALETTE = 0x0100;

// Icons.
inline LPCSTR const IDI_APPLICATION = MAKEINTRESOURCE(32512);
// A number carried in a pointer, not the address of a string, so it must not be dereferenced.
inline LPCSTR const IDI_HAND = MAKEINTRESOURCE(32513);
inline LPCSTR const IDI_QUESTION = MAKEINTRESOURCE(32514);
inline LPCSTR const IDI_EXCLAMATION = MAKEINTRESOURCE(32515);
inline LPCSTR const IDI_ASTERISK = MAKEINTRESOURCE(32516);
