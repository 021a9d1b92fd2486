// The GDI calls: device contexts and drawing objects over the drawing engine.
#pragma once

#include "platform/user/wintypes_user.h"

// Stock objects.
enum : int {
  WHITE_BRUSH = 0, LTGRAY_BRUSH = 1, GRAY_BRUSH = 2, DKGRAY_BRUSH = 3, BLACK_BRUSH = 4,
  NULL_BRUSH = 5, HOLLOW_BRUSH = 5, WHITE_PEN = 6, BLACK_PEN = 7, NULL_PEN = 8,
  OEM_FIXED_FONT = 10, ANSI_FIXED_FONT = 11, ANSI_VAR_FONT = 12, SYSTEM_FONT = 13,
  DEVICE_DEFAULT_FONT = 14, DEFAULT_PALETTE = 15, SYSTEM_FIXED_FONT = 16,
};

// Background modes.
enum : int { TRANSPARENT = 1, OPAQUE = 2 };

ORV_API HGDIOBJ WINAPI GetStockObject(int object);
ORV_API HBRUSH WINAPI CreateSolidBrush(COLORREF color);
ORV_API BOOL WINAPI DeleteObject(HGDIOBJ object);
ORV_API HGDIOBJ WINAPI SelectObject(HDC dc, HGDIOBJ object);

ORV_API COLORREF WINAPI SetBkColor(HDC dc, COLORREF color);
ORV_API COLORREF WINAPI GetBkColor(HDC dc);
ORV_API COLORREF WINAPI SetTextColor(HDC dc, COLORREF color);
ORV_API COLORREF WINAPI GetTextColor(HDC dc);
ORV_API int WINAPI SetBkMode(HDC dc, int mode);
ORV_API int WINAPI GetBkMode(HDC dc);

ORV_API COLORREF WINAPI GetPixel(HDC dc, int x, int y);
ORV_API COLORREF WINAPI SetPixel(HDC dc, int x, int y, COLORREF color);
