// Device contexts as the GDI keeps them. A DC draws into a surface (the screen or a bitmap) at an
// origin, clipped by the region its window may show and by the DC's own clipping.
#pragma once

#include <memory>

#include "platform/gdi/engine/region.h"
#include "platform/gdi/engine/surface.h"
#include "platform/gdi/gdi.h"

namespace orv::gdi {

struct Brush {
  COLORREF color = 0;
  bool hollow = false;
  bool stock = false;
};

struct DeviceContext {
  HDC handle;
  gfx::Surface* surface = nullptr;
  gfx::Point origin;        // where the DC's (0, 0) lies on the surface
  gfx::Region visible;      // in surface coordinates: what the DC may touch
  HWND window;              // the window of a window DC
  bool is_screen = false;   // draws on the screen: the presenter must be told
  HBRUSH brush;
  COLORREF text_color = RGB(0, 0, 0);
  COLORREF background_color = RGB(255, 255, 255);
  int background_mode = OPAQUE;
};

// A DC on the screen (or any surface) for the window manager: visible is in surface
// coordinates.
ORV_API HDC CreateSurfaceDC(gfx::Surface* surface, gfx::Point origin, const gfx::Region& visible,
                            HWND window, bool is_screen);
ORV_API void DeleteSurfaceDC(HDC dc);
ORV_API DeviceContext* FindDC(HDC dc);
ORV_API Brush* FindBrush(HBRUSH brush);

ORV_API gfx::Pixel ToPixel(COLORREF color);
ORV_API COLORREF ToColorRef(gfx::Pixel pixel);

// The screen tells whoever shows it what was drawn.
ORV_API void SetScreenObserver(void (*observer)(const gfx::Rect&));
ORV_API void ScreenDrawn(const gfx::Rect& area);

// Fills `rect` (DC coordinates) of the DC with a colour, clipped to what it may touch.
ORV_API void FillDC(DeviceContext& dc, const gfx::Rect& rect, gfx::Pixel color);

}  // namespace orv::gdi
