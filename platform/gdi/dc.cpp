#include "platform/gdi/dc.h"

#include "platform/kernel/session.h"

namespace orv::gdi {

namespace {
void (*g_screen_observer)(const gfx::Rect&) = nullptr;
}

HDC CreateSurfaceDC(gfx::Surface* surface, gfx::Point origin, const gfx::Region& visible, HWND window,
                    bool is_screen) {
  auto dc = std::make_unique<DeviceContext>();
  dc->surface = surface;
  dc->origin = origin;
  dc->visible = visible;
  dc->window = window;
  dc->is_screen = is_screen;
  dc->state.brush = HBRUSH(GetStockObject(WHITE_BRUSH));
  dc->state.pen = HPEN(GetStockObject(BLACK_PEN));
  WORD value = Session::Get().handles().Allocate(HandleType::Dc, dc.get());
  if (value == 0) return nullptr;
  dc->handle = HDC(value);
  return HDC(dc.release()->handle);
}

void DeleteSurfaceDC(HDC handle) {
  DeviceContext* dc = FindDC(handle);
  if (dc == nullptr) return;
  Session::Get().handles().Release(handle.value());
  delete dc;
}

DeviceContext* FindDC(HDC dc) { return Session::Get().handles().Get<DeviceContext>(dc.value(), HandleType::Dc); }

gfx::Pixel ToPixel(COLORREF color) { return gfx::Rgb(GetRValue(color), GetGValue(color), GetBValue(color)); }

gfx::Pixel ResolveColor(const DeviceContext&, COLORREF color) {
  // Palette-relative colours (0x02RRGGBB) are their RGB on a true-colour screen.
  return ToPixel(color & 0x00FFFFFF);
}

gfx::Rect ToDeviceRect(const DeviceContext& dc, const RECT& rect) {
  return dc.ToDevice(gfx::Rect{rect.left, rect.top, rect.right, rect.bottom});
}

COLORREF ToColorRef(gfx::Pixel pixel) { return RGB(gfx::Red(pixel), gfx::Green(pixel), gfx::Blue(pixel)); }

void SetScreenObserver(void (*observer)(const gfx::Rect&)) { g_screen_observer = observer; }

void ScreenDrawn(const gfx::Rect& area) {
  if (g_screen_observer != nullptr && !area.empty()) g_screen_observer(area);
}

gfx::Region DeviceContext::DrawableRegion() const {
  if (!state.clip) return visible;
  return visible.Intersect(state.clip->Offset(origin.x, origin.y));
}

void Drawn(const DeviceContext& dc, const gfx::Rect& area) {
  if (dc.is_screen) ScreenDrawn(area);
}

void FillDC(DeviceContext& dc, const gfx::Rect& rect, gfx::Pixel color) {
  if (dc.surface == nullptr) return;
  gfx::Rect target = rect.Offset(dc.origin.x, dc.origin.y).Intersect(dc.surface->bounds());
  if (target.empty()) return;
  gfx::Region area = dc.DrawableRegion().Intersect(target);
  for (const gfx::Rect& part : area.rects()) dc.surface->Fill(part, color);
  if (dc.is_screen) ScreenDrawn(area.bounds());
}

}  // namespace orv::gdi

using orv::gdi::DeviceContext;
using orv::gdi::FindDC;

COLORREF WINAPI SetBkColor(HDC handle, COLORREF color) {
  DeviceContext* dc = FindDC(handle);
  if (dc == nullptr) return 0x80000000;
  COLORREF old = dc->state.background_color;
  dc->state.background_color = color;
  return old;
}

COLORREF WINAPI GetBkColor(HDC handle) {
  DeviceContext* dc = FindDC(handle);
  return dc != nullptr ? dc->state.background_color : 0;
}

COLORREF WINAPI SetTextColor(HDC handle, COLORREF color) {
  DeviceContext* dc = FindDC(handle);
  if (dc == nullptr) return 0x80000000;
  COLORREF old = dc->state.text_color;
  dc->state.text_color = color;
  return old;
}

COLORREF WINAPI GetTextColor(HDC handle) {
  DeviceContext* dc = FindDC(handle);
  return dc != nullptr ? dc->state.text_color : 0;
}

int WINAPI SetBkMode(HDC handle, int mode) {
  DeviceContext* dc = FindDC(handle);
  if (dc == nullptr || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
  int old = dc->state.background_mode;
  dc->state.background_mode = mode;
  return old;
}

int WINAPI GetBkMode(HDC handle) {
  DeviceContext* dc = FindDC(handle);
  return dc != nullptr ? dc->state.background_mode : 0;
}

COLORREF WINAPI GetPixel(HDC handle, int x, int y) {
  DeviceContext* dc = FindDC(handle);
  if (dc == nullptr || dc->surface == nullptr) return 0xFFFFFFFF;
  int sx = x + dc->origin.x;
  int sy = y + dc->origin.y;
  if (!dc->surface->bounds().Contains(sx, sy) || !dc->visible.Contains(sx, sy)) return 0xFFFFFFFF;
  return orv::gdi::ToColorRef(dc->surface->at(sx, sy));
}

COLORREF WINAPI SetPixel(HDC handle, int x, int y, COLORREF color) {
  DeviceContext* dc = FindDC(handle);
  if (dc == nullptr || dc->surface == nullptr) return 0xFFFFFFFF;
  int sx = x + dc->origin.x;
  int sy = y + dc->origin.y;
  if (!dc->surface->bounds().Contains(sx, sy) || !dc->visible.Contains(sx, sy)) return 0xFFFFFFFF;
  dc->surface->set(sx, sy, orv::gdi::ToPixel(color));
  if (dc->is_screen) orv::gdi::ScreenDrawn(orv::gfx::Rect::FromSize(sx, sy, 1, 1));
  return color;
}

namespace orv::gdi {

bool FillWithBrush(DeviceContext& dc, const gfx::Rect& rect, HBRUSH handle) {
  Brush* brush = FindBrush(handle);
  if (brush == nullptr) return false;
  if (!brush->hollow()) FillDC(dc, rect, ResolveColor(dc, brush->color));
  return true;
}

}  // namespace orv::gdi
