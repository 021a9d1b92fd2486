// The GDI calls, with their Win16 names and signatures. Which file implements a group is noted.
#pragma once

#include "platform/gdi/gdi_types.h"

// Stock objects.
enum : int {
  WHITE_BRUSH = 0, LTGRAY_BRUSH = 1, GRAY_BRUSH = 2, DKGRAY_BRUSH = 3, BLACK_BRUSH = 4,
  NULL_BRUSH = 5, HOLLOW_BRUSH = 5, WHITE_PEN = 6, BLACK_PEN = 7, NULL_PEN = 8,
  OEM_FIXED_FONT = 10, ANSI_FIXED_FONT = 11, ANSI_VAR_FONT = 12, SYSTEM_FONT = 13,
  DEVICE_DEFAULT_FONT = 14, DEFAULT_PALETTE = 15, SYSTEM_FIXED_FONT = 16,
};

// Background modes.
enum : int { TRANSPARENT = 1, OPAQUE = 2 };

// Objects (objects.cpp).
ORV_API HGDIOBJ WINAPI GetStockObject(int object);
ORV_API BOOL WINAPI DeleteObject(HGDIOBJ object);
ORV_API HGDIOBJ WINAPI SelectObject(HDC dc, HGDIOBJ object);
ORV_API int WINAPI GetObject(HGDIOBJ object, int size, LPVOID buffer);
ORV_API BOOL WINAPI UnrealizeObject(HGDIOBJ object);

// DCs (dc.cpp).
inline constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;
enum : int { MM_TEXT = 1 };
enum : int { DT_RASDISPLAY = 1, DT_RASPRINTER = 2, ASPECTXY = 44 };
enum : int {
  RC_BITBLT = 0x0001, RC_BANDING = 0x0002, RC_SCALING = 0x0004, RC_BITMAP64 = 0x0008, RC_GDI20_OUTPUT = 0x0010,
  RC_DI_BITMAP = 0x0080, RC_DIBTODEV = 0x0200, RC_BIGFONT = 0x0400, RC_STRETCHBLT = 0x0800,
  RC_FLOODFILL = 0x1000, RC_STRETCHDIB = 0x2000,
};
ORV_API HDC WINAPI CreateCompatibleDC(HDC dc);
ORV_API HDC WINAPI CreateDC(LPCSTR driver, LPCSTR device, LPCSTR output, const void* init);
ORV_API BOOL WINAPI DeleteDC(HDC dc);
ORV_API int WINAPI SaveDC(HDC dc);
ORV_API BOOL WINAPI RestoreDC(HDC dc, int saved);
ORV_API int WINAPI GetDeviceCaps(HDC dc, int index);
ORV_API COLORREF WINAPI SetBkColor(HDC dc, COLORREF color);
ORV_API COLORREF WINAPI GetBkColor(HDC dc);
ORV_API COLORREF WINAPI SetTextColor(HDC dc, COLORREF color);
ORV_API COLORREF WINAPI GetTextColor(HDC dc);
ORV_API int WINAPI SetBkMode(HDC dc, int mode);
ORV_API int WINAPI GetBkMode(HDC dc);
ORV_API int WINAPI SetMapMode(HDC dc, int mode);  // MM_TEXT (1) only
ORV_API int WINAPI GetMapMode(HDC dc);
ORV_API DWORD WINAPI SetWindowOrg(HDC dc, int x, int y);
ORV_API DWORD WINAPI GetWindowOrg(HDC dc);
ORV_API DWORD WINAPI SetViewportOrg(HDC dc, int x, int y);
ORV_API DWORD WINAPI GetViewportOrg(HDC dc);
ORV_API DWORD WINAPI OffsetViewportOrg(HDC dc, int x, int y);
ORV_API DWORD WINAPI OffsetWindowOrg(HDC dc, int x, int y);
ORV_API BOOL WINAPI DPtoLP(HDC dc, LPPOINT points, int count);
ORV_API BOOL WINAPI LPtoDP(HDC dc, LPPOINT points, int count);
ORV_API DWORD WINAPI SetBrushOrg(HDC dc, int x, int y);
ORV_API DWORD WINAPI GetBrushOrg(HDC dc);
ORV_API int WINAPI SelectClipRgn(HDC dc, HRGN region);
ORV_API int WINAPI IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
ORV_API int WINAPI ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);
ORV_API int WINAPI OffsetClipRgn(HDC dc, int x, int y);
ORV_API int WINAPI GetClipBox(HDC dc, LPRECT rect);
ORV_API BOOL WINAPI PtVisible(HDC dc, int x, int y);
ORV_API BOOL WINAPI RectVisible(HDC dc, LPCRECT rect);
ORV_API COLORREF WINAPI GetPixel(HDC dc, int x, int y);
ORV_API COLORREF WINAPI SetPixel(HDC dc, int x, int y, COLORREF color);
ORV_API COLORREF WINAPI GetNearestColor(HDC dc, COLORREF color);
// The screen DC's escapes go to a hook that the display stand-ins answer; 0 when none does.
ORV_API int WINAPI Escape(HDC dc, int escape, int inputSize, LPCSTR input, LPVOID output);

// Bitmaps and blits (bitmap.cpp, blit.cpp).
ORV_API HBITMAP WINAPI CreateBitmap(int width, int height, UINT planes, UINT bitsPixel, const void* bits);
ORV_API HBITMAP WINAPI CreateBitmapIndirect(const BITMAP* bitmap);
ORV_API HBITMAP WINAPI CreateCompatibleBitmap(HDC dc, int width, int height);
ORV_API HBITMAP WINAPI CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                                      const BITMAPINFO* info, UINT usage);
ORV_API int WINAPI GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT usage);
ORV_API int WINAPI SetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* info,
                             UINT usage);
ORV_API int WINAPI SetDIBitsToDevice(HDC dc, int x, int y, int width, int height, int srcX, int srcY, UINT start,
                                     UINT lines, const void* bits, const BITMAPINFO* info, UINT usage);
ORV_API int WINAPI StretchDIBits(HDC dc, int x, int y, int width, int height, int srcX, int srcY, int srcWidth,
                                 int srcHeight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop);
ORV_API LONG WINAPI GetBitmapBits(HBITMAP bitmap, LONG size, void* bits);
ORV_API LONG WINAPI SetBitmapBits(HBITMAP bitmap, DWORD size, const void* bits);
ORV_API BOOL WINAPI BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int srcX, int srcY, DWORD rop);
ORV_API BOOL WINAPI StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int srcX, int srcY,
                               int srcWidth, int srcHeight, DWORD rop);
ORV_API BOOL WINAPI PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);
ORV_API int WINAPI SetStretchBltMode(HDC dc, int mode);
ORV_API int WINAPI GetStretchBltMode(HDC dc);

// Palettes (palette.cpp).
enum : UINT { SYSPAL_ERROR = 0, SYSPAL_NOSTATIC = 2 };
ORV_API HPALETTE WINAPI CreatePalette(const LOGPALETTE* palette);
ORV_API HPALETTE WINAPI SelectPalette(HDC dc, HPALETTE palette, BOOL background);
ORV_API UINT WINAPI RealizePalette(HDC dc);
ORV_API UINT WINAPI GetNearestPaletteIndex(HPALETTE palette, COLORREF color);
ORV_API UINT WINAPI GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries);
ORV_API UINT WINAPI SetPaletteEntries(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries);
ORV_API void WINAPI AnimatePalette(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries);
ORV_API UINT WINAPI GetSystemPaletteEntries(HDC dc, UINT start, UINT count, PALETTEENTRY* entries);
ORV_API UINT WINAPI GetSystemPaletteUse(HDC dc);
ORV_API UINT WINAPI SetSystemPaletteUse(HDC dc, UINT use);

// Pens, brushes, lines and shapes (shapes.cpp, pens.cpp).
ORV_API HPEN WINAPI CreatePen(int style, int width, COLORREF color);
ORV_API HPEN WINAPI CreatePenIndirect(const LOGPEN* pen);
ORV_API HBRUSH WINAPI CreateSolidBrush(COLORREF color);
ORV_API HBRUSH WINAPI CreateHatchBrush(int style, COLORREF color);
ORV_API HBRUSH WINAPI CreatePatternBrush(HBITMAP bitmap);
ORV_API HBRUSH WINAPI CreateBrushIndirect(const LOGBRUSH* brush);
ORV_API int WINAPI SetROP2(HDC dc, int mode);
ORV_API int WINAPI GetROP2(HDC dc);
ORV_API int WINAPI SetPolyFillMode(HDC dc, int mode);
ORV_API int WINAPI GetPolyFillMode(HDC dc);
ORV_API DWORD WINAPI MoveTo(HDC dc, int x, int y);
ORV_API DWORD WINAPI GetCurrentPosition(HDC dc);
ORV_API BOOL WINAPI LineTo(HDC dc, int x, int y);
ORV_API BOOL WINAPI Polyline(HDC dc, const POINT* points, int count);
ORV_API BOOL WINAPI Polygon(HDC dc, const POINT* points, int count);
ORV_API BOOL WINAPI PolyPolygon(HDC dc, const POINT* points, const int* counts, int polygons);
ORV_API BOOL WINAPI Rectangle(HDC dc, int left, int top, int right, int bottom);
ORV_API BOOL WINAPI RoundRect(HDC dc, int left, int top, int right, int bottom, int width, int height);
ORV_API BOOL WINAPI Ellipse(HDC dc, int left, int top, int right, int bottom);
ORV_API BOOL WINAPI Arc(HDC dc, int left, int top, int right, int bottom, int x1, int y1, int x2, int y2);
ORV_API BOOL WINAPI Pie(HDC dc, int left, int top, int right, int bottom, int x1, int y1, int x2, int y2);
ORV_API BOOL WINAPI Chord(HDC dc, int left, int top, int right, int bottom, int x1, int y1, int x2, int y2);
ORV_API BOOL WINAPI FloodFill(HDC dc, int x, int y, COLORREF border);
ORV_API BOOL WINAPI ExtFloodFill(HDC dc, int x, int y, COLORREF color, UINT type);

// Regions (regions.cpp).
ORV_API HRGN WINAPI CreateRectRgn(int left, int top, int right, int bottom);
ORV_API HRGN WINAPI CreateRectRgnIndirect(LPCRECT rect);
ORV_API HRGN WINAPI CreateEllipticRgn(int left, int top, int right, int bottom);
ORV_API HRGN WINAPI CreateEllipticRgnIndirect(LPCRECT rect);
ORV_API HRGN WINAPI CreateRoundRectRgn(int left, int top, int right, int bottom, int width, int height);
ORV_API HRGN WINAPI CreatePolygonRgn(const POINT* points, int count, int fillMode);
ORV_API HRGN WINAPI CreatePolyPolygonRgn(const POINT* points, const int* counts, int polygons, int fillMode);
ORV_API int WINAPI CombineRgn(HRGN dest, HRGN a, HRGN b, int mode);
ORV_API void WINAPI SetRectRgn(HRGN region, int left, int top, int right, int bottom);
ORV_API BOOL WINAPI EqualRgn(HRGN a, HRGN b);
ORV_API int WINAPI OffsetRgn(HRGN region, int x, int y);
ORV_API int WINAPI GetRgnBox(HRGN region, LPRECT rect);
ORV_API BOOL WINAPI PtInRegion(HRGN region, int x, int y);
ORV_API BOOL WINAPI RectInRegion(HRGN region, LPCRECT rect);
ORV_API BOOL WINAPI FillRgn(HDC dc, HRGN region, HBRUSH brush);
ORV_API BOOL WINAPI FrameRgn(HDC dc, HRGN region, HBRUSH brush, int width, int height);
ORV_API BOOL WINAPI InvertRgn(HDC dc, HRGN region);
ORV_API BOOL WINAPI PaintRgn(HDC dc, HRGN region);

// Font resources (font_resources.cpp). A font resource file (.fot) names a TrueType file; adding
// it, or the TrueType file itself, makes the file's face one of the session's fonts. Adds of the
// same file are counted and undone by as many removals; the session's end removes what is left.
ORV_API BOOL WINAPI CreateScalableFontResource(UINT hidden, LPCSTR resourceFile, LPCSTR fontFile, LPCSTR path);
// The number of faces added (1), or 0.
ORV_API int WINAPI AddFontResource(LPCSTR file);
ORV_API BOOL WINAPI RemoveFontResource(LPCSTR file);
// The session's added faces and the TrueType core faces, each once in its regular style; `face`
// picks one. The callback's 0 ends the enumeration; the answer is its last value (1 when none).
ORV_API int WINAPI EnumFonts(HDC dc, LPCSTR face, FONTENUMPROC proc, LPARAM data);

// Printing (printing.cpp). A printer DC draws onto a page of the spooler's size, white at each
// StartPage; EndPage hands the page to the spooler. Failures answer SP_ERROR.
struct DOCINFO {
  short cbSize;
  LPCSTR lpszDocName;
  LPCSTR lpszOutput;
};
inline constexpr int SP_ERROR = -1;
ORV_API int WINAPI StartDoc(HDC dc, const DOCINFO* info);
ORV_API int WINAPI StartPage(HDC dc);
ORV_API int WINAPI EndPage(HDC dc);
ORV_API int WINAPI EndDoc(HDC dc);
ORV_API int WINAPI AbortDoc(HDC dc);

// Text (text.cpp).
ORV_API HFONT WINAPI CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                                BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outputPrecision,
                                BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily, LPCSTR face);
ORV_API HFONT WINAPI CreateFontIndirect(const LOGFONT* font);
ORV_API BOOL WINAPI TextOut(HDC dc, int x, int y, LPCSTR text, int count);
ORV_API BOOL WINAPI ExtTextOut(HDC dc, int x, int y, UINT options, LPCRECT rect, LPCSTR text, UINT count,
                               const int* dx);
ORV_API DWORD WINAPI GetTextExtent(HDC dc, LPCSTR text, int count);
ORV_API BOOL WINAPI GetTextExtentPoint(HDC dc, LPCSTR text, int count, SIZE* size);
ORV_API BOOL WINAPI GetTextMetrics(HDC dc, LPTEXTMETRIC metrics);
ORV_API int WINAPI GetTextFace(HDC dc, int size, LPSTR face);
ORV_API UINT WINAPI SetTextAlign(HDC dc, UINT align);
ORV_API UINT WINAPI GetTextAlign(HDC dc);
ORV_API int WINAPI SetTextCharacterExtra(HDC dc, int extra);
ORV_API int WINAPI GetTextCharacterExtra(HDC dc);
// The outline of a character of the selected font. GGO_NATIVE with the identity matrix only;
// without a buffer (or with size 0) the bytes it needs; else the bytes written, or GDI_ERROR
// when they do not fit in `size`. A blank has no contours: 0 bytes.
ORV_API DWORD WINAPI GetGlyphOutline(HDC dc, UINT ch, UINT format, GLYPHMETRICS* metrics, DWORD size, LPVOID buffer,
                                     const MAT2* matrix);
ORV_API BOOL WINAPI GetCharWidth(HDC dc, UINT first, UINT last, int* widths);
