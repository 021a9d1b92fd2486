// Device contexts as the GDI keeps them. A DC draws into a surface (the screen or a bitmap) at an
// origin, clipped by the region its window may show and by the DC's own clipping.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/gdi/engine/blit.h"
#include "platform/gdi/engine/pattern.h"
#include "platform/gdi/engine/region.h"
#include "platform/gdi/engine/surface.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/objects.h"

namespace orv::gdi {

// What SaveDC keeps and RestoreDC puts back.
struct DcState {
  HBRUSH brush;
  HPEN pen;
  HFONT font;
  HPALETTE palette;
  COLORREF text_color = RGB(0, 0, 0);
  COLORREF background_color = RGB(255, 255, 255);
  int background_mode = OPAQUE;
  int rop2 = 13;                 // R2_COPYPEN
  int stretch_mode = 1;          // BLACKONWHITE
  int poly_fill_mode = 1;        // ALTERNATE
  UINT text_align = 0;           // TA_LEFT | TA_TOP | TA_NOUPDATECP
  int text_extra = 0;
  gfx::Point window_origin;      // SetWindowOrg: logical point shown at the viewport origin
  gfx::Point viewport_origin;    // SetViewportOrg
  gfx::Point brush_origin;
  gfx::Point position;           // MoveTo / LineTo
  std::optional<gfx::Region> clip;  // SelectClipRgn and friends, in device coordinates
};

struct DeviceContext {
  HDC handle;
  gfx::Surface* surface = nullptr;
  gfx::Point origin;        // where device (0, 0) lies on the surface
  gfx::Region visible;      // in surface coordinates: what the window may show
  HWND window;              // the window of a window DC
  bool is_screen = false;   // draws on the screen: the presenter must be told
  bool is_memory = false;   // a memory DC: draws into its selected bitmap
  HBITMAP bitmap;           // a memory DC's bitmap (a 1x1 mono one at first)
  bool deletable = false;
  bool palette_background = false;  // SelectPalette's last `background`   // made by CreateDC or CreateCompatibleDC: DeleteDC frees it
  DcState state;
  std::vector<DcState> saved;

  // Logical to device coordinates (MM_TEXT: a shift).
  gfx::Point ToDevice(int x, int y) const {
    return {x - state.window_origin.x + state.viewport_origin.x, y - state.window_origin.y + state.viewport_origin.y};
  }
  gfx::Rect ToDevice(const gfx::Rect& r) const {
    gfx::Point a = ToDevice(r.left, r.top);
    return {a.x, a.y, a.x + r.width(), a.y + r.height()};
  }
  // Where drawing may go, in surface coordinates: visible ∩ clip (moved to the surface).
  ORV_API gfx::Region DrawableRegion() const;
};

// A DC on the screen (or any surface) for the window manager: visible is in surface
// coordinates.
ORV_API HDC CreateSurfaceDC(gfx::Surface* surface, gfx::Point origin, const gfx::Region& visible,
                            HWND window, bool is_screen);
ORV_API void DeleteSurfaceDC(HDC dc);
ORV_API DeviceContext* FindDC(HDC dc);
ORV_API Brush* FindBrush(HBRUSH brush);

// COLORREF to pixel, resolving palette-relative (0x02......) and palette-index (0x01..iiii)
// colours against the DC's palette (none: the default palette).
ORV_API gfx::Pixel ToPixel(COLORREF color);
ORV_API gfx::Pixel ResolveColor(const DeviceContext& dc, COLORREF color);
// Whether the DC draws on a display of 16 colours: colours there take the nearest of them.
bool DrawsInVgaColors(const DeviceContext& dc);
// A solid brush's colour as a 16-colour display dithers it; nothing on other displays.
std::optional<gfx::Pattern> DitheredBrush(const DeviceContext& dc, COLORREF color);
ORV_API COLORREF ToColorRef(gfx::Pixel pixel);
ORV_API gfx::Rect ToDeviceRect(const DeviceContext& dc, const RECT& rect);

// The screen tells whoever shows it what was drawn.
ORV_API void SetScreenObserver(void (*observer)(const gfx::Rect&));
ORV_API void ScreenDrawn(const gfx::Rect& area);
// After drawing into `area` (surface coordinates) of a DC's surface.
ORV_API void Drawn(const DeviceContext& dc, const gfx::Rect& area);

// The screen surface for CreateDC("DISPLAY") and the device capabilities; null without a display.
ORV_API void SetDisplaySurface(gfx::Surface* surface);
ORV_API gfx::Surface* DisplaySurface();
// The colour depth the screen reports (4, 8, 16, 24 or 32 bits; 8, a 256-colour display, by
// default): GetDeviceCaps answers it and the screen's colour bitmaps are made at it, whatever
// the surfaces hold inside. False, and no change, for another depth.
ORV_API bool SetScreenBitsPerPixel(int bits);
ORV_API int ScreenBitsPerPixel();
// NULLREGION, SIMPLEREGION or COMPLEXREGION.
ORV_API int RegionType(const gfx::Region& region);
// The DC's text and background colours for blits and brushes.
ORV_API gfx::BlitColors BlitColorsOf(const DeviceContext& dc);
// A brush as an engine pattern in the DC's colours; nothing for a hollow brush or no brush.
ORV_API std::optional<gfx::Pattern> BrushPattern(const DeviceContext& dc, HBRUSH brush);

// Where the DC's brush pattern is anchored, in surface coordinates: the brush origin is in device
// units from the DC's own origin.
ORV_API gfx::Point BrushOrigin(const DeviceContext& dc);
// A new bitmap in the format of what the DC draws on: the classic rule makes a fresh memory DC,
// holding its 1x1 mono bitmap, give mono bitmaps. A null DC stands for the screen.
ORV_API HBITMAP MakeCompatibleBitmap(HDC dc, int width, int height);

// Fills `rect` (device coordinates) of the DC with a colour, clipped to what it may touch.
ORV_API void FillDC(DeviceContext& dc, const gfx::Rect& rect, gfx::Pixel color);
// The same with a brush; false when the brush is no brush.
ORV_API bool FillWithBrush(DeviceContext& dc, const gfx::Rect& rect, HBRUSH brush);

}  // namespace orv::gdi
