// The window manager's drawing calls: rectangles painted with brushes.
#include "platform/gdi/dc.h"
#include "platform/user/window_manager.h"

int WINAPI FillRect(HDC handle, LPCRECT rect, HBRUSH brush) {
  orv::gdi::DeviceContext* dc = orv::gdi::FindDC(handle);
  if (dc == nullptr || rect == nullptr) return 0;
  orv::gfx::Rect area = orv::gdi::ToDeviceRect(*dc, *rect);
  if (brush.value() > 0 && brush.value() <= COLOR_ENDCOLORS + 1 && orv::gdi::FindBrush(brush) == nullptr) {
    orv::gdi::FillDC(*dc, area, orv::gdi::ToPixel(GetSysColor(brush.value() - 1)));
    return 1;
  }
  return orv::gdi::FillWithBrush(*dc, area, brush) ? 1 : 0;
}
