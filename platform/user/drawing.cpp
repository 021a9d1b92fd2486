// The window manager's drawing calls: rectangles painted with brushes, inverted and dotted.
#include "platform/gdi/dc.h"
#include "platform/gdi/engine/scan.h"
#include "platform/gdi/shapes.h"
#include "platform/user/window_manager.h"

int WINAPI FillRect(HDC handle, LPCRECT rect, HBRUSH brush) {
  orv::gdi::DeviceContext* dc = orv::gdi::FindDC(handle);
  if (dc == nullptr || rect == nullptr) return 0;
  orv::gfx::Rect area = orv::gdi::ToDeviceRect(*dc, *rect);
  if (brush.value() > 0 && brush.value() <= COLOR_ENDCOLORS + 1 &&
      orv::gdi::FindBrush(brush) == nullptr) {
    orv::gdi::FillDC(*dc, area, orv::gdi::ToPixel(GetSysColor(brush.value() - 1)));
    return 1;
  }
  return orv::gdi::FillWithBrush(*dc, area, brush) ? 1 : 0;
}

namespace {

namespace gfx = orv::gfx;

// Paints `area` (device coordinates) with a brush or, for COLOR_xxx + 1, that system colour.
int PaintArea(orv::gdi::DeviceContext& dc, const gfx::Region& area, HBRUSH brush) {
  if (brush.value() > 0 && brush.value() <= COLOR_ENDCOLORS + 1 &&
      orv::gdi::FindBrush(brush) == nullptr) {
    orv::gdi::PaintWithColor(dc, area, GetSysColor(brush.value() - 1), R2_COPYPEN);
    return 1;
  }
  return orv::gdi::PaintWithBrush(dc, area, brush, R2_COPYPEN) ? 1 : 0;
}

gfx::Region FrameOf(const gfx::Rect& rect) {
  return gfx::Region(rect).Subtract(
      gfx::Rect{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1});
}

}  // namespace

int WINAPI FrameRect(HDC handle, LPCRECT rect, HBRUSH brush) {
  orv::gdi::DeviceContext* dc = orv::gdi::FindDC(handle);
  if (dc == nullptr || rect == nullptr) return 0;
  return PaintArea(*dc, FrameOf(orv::gdi::ToDeviceRect(*dc, *rect)), brush);
}

void WINAPI InvertRect(HDC handle, LPCRECT rect) {
  orv::gdi::DeviceContext* dc = orv::gdi::FindDC(handle);
  if (dc == nullptr || rect == nullptr) return;
  orv::gdi::PaintWithColor(*dc, gfx::Region(orv::gdi::ToDeviceRect(*dc, *rect)), RGB(0, 0, 0),
                           R2_NOT);
}

void WINAPI DrawFocusRect(HDC handle, LPCRECT rect) {
  orv::gdi::DeviceContext* dc = orv::gdi::FindDC(handle);
  if (dc == nullptr || rect == nullptr) return;
  // Every other pixel of the frame, in a checkerboard fixed to the screen as the grey brush of
  // the original was, inverted: drawing it again takes it away.
  const gfx::Region frame = FrameOf(orv::gdi::ToDeviceRect(*dc, *rect));
  gfx::SpanRows dots;
  for (const gfx::Rect& part : frame.rects()) {
    for (int y = part.top; y < part.bottom; ++y) {
      for (int x = part.left; x < part.right; ++x) {
        if (((x + dc->origin.x + y + dc->origin.y) & 1) == 0) dots.Add(y, x, x + 1);
      }
    }
  }
  orv::gdi::PaintWithColor(*dc, dots.ToRegion(), RGB(0, 0, 0), R2_NOT);
}
