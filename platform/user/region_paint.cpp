// Update regions given as regions: InvalidateRgn, ValidateRgn, GetUpdateRgn.
#include "platform/gdi/objects.h"
#include "platform/user/window_manager.h"

using namespace orv::user;

namespace {

orv::gdi::RegionObject* FindRegion(HRGN region) {
  return orv::gdi::FindObject<orv::gdi::RegionObject>(region);
}

}  // namespace

// A null region means the whole client area. A region handle that FindRegion cannot resolve, or an
// unknown window, leaves everything as it was.
void WINAPI InvalidateRgn(HWND hwnd, HRGN region, BOOL erase) {
  if (!region) {
    InvalidateRect(hwnd, nullptr, erase);
    return;
  }
  const orv::gdi::RegionObject* object = FindRegion(region);
  if (object == nullptr) return;
  if (!hwnd) {
    // The desktop's client coordinates are the screen's.
    ExposeScreen(object->region, nullptr);
    return;
  }
  Window* window = FindWindowObject(hwnd);
  if (window == nullptr) return;
  InvalidateWindow(window, object->region, erase != 0, true);
}

void WINAPI ValidateRgn(HWND hwnd, HRGN region) {
  if (!region) {
    ValidateRect(hwnd, nullptr);
    return;
  }
  Window* window = FindWindowObject(hwnd);
  const orv::gdi::RegionObject* object = FindRegion(region);
  if (window == nullptr || object == nullptr) return;
  // Only the overlap is taken away, so what lies outside the given region still waits to be
  // painted. The paint count is brought up to date after the region has changed.
  window->update = window->update.Subtract(object->region);
  UpdatePaintCount(window);
}

int WINAPI GetUpdateRgn(HWND hwnd, HRGN region, BOOL erase) {
  Window* window = FindWindowObject(hwnd);
  orv::gdi::RegionObject* object = FindRegion(region);
  if (window == nullptr || object == nullptr) return ERROR;
  // Copied before the erase, so that the caller gets the region as it stood even if the
  // WM_ERASEBKGND handler changes window->update. The return code is taken from this copy.
  object->region = window->update;
  if (erase && window->erase_pending && !window->update.empty()) {
    HDC dc = GetDC(hwnd);
    // A zero answer means the procedure did not erase, so the erase stays pending.
    window->erase_pending = CallProc(window, WM_ERASEBKGND, dc.value(), 0) == 0;
    ReleaseDC(hwnd, dc);
  }
  if (object->region.empty()) return NULLREGION;
  return object->region.IsRect() ? SIMPLEREGION : COMPLEXREGION;
}
