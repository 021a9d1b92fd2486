// Fonts as GDI objects (text.cpp).
#pragma once

#include <string>

#include "platform/gdi/objects.h"

namespace orv::gdi {

struct DeviceContext;

// The stock font GetStockObject answers for SYSTEM_FONT, ANSI_VAR_FONT and the other font ids:
// made once per session by the stock objects (they free it).
ORV_API HFONT CreateStockFont(int which);
// The font a DC draws with: its selected font, else the system font.
ORV_API Font& FontOf(HDC dc);

// The engine font that draws a font object.
ORV_API const gfx::Font& EngineFont(Font& font);
// `count` bytes of `text` (-1: up to its NUL) as the font draws them: the OEM bytes of an OEM
// font (Terminal) become their ANSI equivalents.
ORV_API std::string DrawableText(const Font& font, const char* text, int count);
// A COLORREF as a pixel of the DC's surface: on a mono surface the nearer of black (0) and
// white (1).
ORV_API gfx::Pixel SurfacePixel(const DeviceContext& dc, COLORREF color);
// DeviceContext::DrawableRegion for the window manager's text and icon drawing, outside the
// library (the member is not exported).
ORV_API gfx::Region DrawableRegionOf(const DeviceContext& dc);
// How the DC paints text: its text colour, and its background colour in OPAQUE mode.
ORV_API gfx::TextPaint TextPaintOf(const DeviceContext& dc);

}  // namespace orv::gdi
