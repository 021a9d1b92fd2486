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
  dc->brush = HBRUSH(GetStockObject(WHITE_BRUSH));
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

Brush* FindBrush(HBRUSH brush) { return Session::Get().handles().Get<Brush>(brush.value(), HandleType::Brush); }

gfx::Pixel ToPixel(COLORREF color) { return gfx::Rgb(GetRValue(color), GetGValue(color), GetBValue(color)); }

COLORREF ToColorRef(gfx::Pixel pixel) { return RGB(gfx::Red(pixel), gfx::Green(pixel), gfx::Blue(pixel)); }

void SetScreenObserver(void (*observer)(const gfx::Rect&)) { g_screen_observer = observer; }

void ScreenDrawn(const gfx::Rect& area) {
  if (g_screen_observer != nullptr && !area.empty()) g_screen_observer(area);
}

void FillDC(DeviceContext& dc, const gfx::Rect& rect, gfx::Pixel color) {
  if (dc.surface == nullptr) return;
  gfx::Rect target = rect.Offset(dc.origin.x, dc.origin.y).Intersect(dc.surface->bounds());
  if (target.empty()) return;
  gfx::Region area = dc.visible.Intersect(target);
  for (const gfx::Rect& part : area.rects()) dc.surface->Fill(part, color);
  if (dc.is_screen) ScreenDrawn(area.bounds());
}

}  // namespace orv::gdi

using orv::gdi::DeviceContext;
using orv::gdi::FindDC;

COLORREF WINAPI SetBkColor(HDC handle, COLORREF color) {
  DeviceContext* dc = FindDC(handle);
  if (dc == nullptr) return 0x80000000;
  COLORREF old = dc->background_color;
  dc->background_color = color;
  return old;
}

COLORREF WINAPI GetBkColor(HDC handle) {
  DeviceContext* dc = FindDC(handle);
  return dc != nullptr ? dc->background_color : 0;
}

COLORREF WINAPI SetTextColor(HDC handle, COLORREF color) {
  DeviceContext* dc = FindDC(handle);
  if (dc == nullptr) return 0x80000000;
  COLORREF old = dc->text_color;
  dc->text_color = color;
  return old;
}

COLORREF WINAPI GetTextColor(HDC handle) {
  DeviceContext* dc = FindDC(handle);
  return dc != nullptr ? dc->text_color : 0;
}

int WINAPI SetBkMode(HDC handle, int mode) {
  DeviceContext* dc = FindDC(handle);
  if (dc == nullptr || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
  int old = dc->background_mode;
  dc->background_mode = mode;
  return old;
}

int WINAPI GetBkMode(HDC handle) {
  DeviceContext* dc = FindDC(handle);
  return dc != nullptr ? dc->background_mode : 0;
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

int WINAPI FillRect(HDC handle, LPCRECT rect, HBRUSH brush) {
  DeviceContext* dc = FindDC(handle);
  orv::gdi::Brush* fill = orv::gdi::FindBrush(brush);
  if (dc == nullptr || rect == nullptr || fill == nullptr) return 0;
  if (!fill->hollow) {
    orv::gdi::FillDC(*dc, {rect->left, rect->top, rect->right, rect->bottom}, orv::gdi::ToPixel(fill->color));
  }
  return 1;
}
