// Moving what a window or a DC shows: the bits move on the surface, and what they leave behind
// is to be painted again.
#include "platform/gdi/dc.h"
#include "platform/user/window_manager.h"

using namespace orv::user;
namespace gfx = orv::gfx;

void WINAPI ScrollWindow(HWND hwnd, int dx, int dy, LPCRECT scroll, LPCRECT clip) {
  Window* window = FindWindowObject(hwnd);
  if (window == nullptr || window == WM().desktop() || (dx == 0 && dy == 0)) return;
  gfx::Rect bounds{0, 0, window->client.width(), window->client.height()};
  gfx::Rect area = scroll != nullptr ? ToRect(*scroll).Intersect(bounds) : bounds;
  gfx::Rect limit = clip != nullptr ? ToRect(*clip).Intersect(bounds) : bounds;
  gfx::Point origin{window->client.left, window->client.top};
  gfx::Rect screen_area = area.Offset(origin.x, origin.y);
  gfx::Rect screen_limit = limit.Offset(origin.x, origin.y);

  // The whole client area moves its children with it; a part of it leaves them where they are.
  gfx::Region visible =
      scroll != nullptr ? VisibleRegion(window, true) : ShownArea(window).Intersect(window->client);
  gfx::Region target =
      visible.Intersect(screen_area).Offset(dx, dy).Intersect(visible).Intersect(screen_limit);
  gfx::Region uncovered = visible.Intersect(screen_area).Intersect(screen_limit).Subtract(target);
  HideCaretForPaint(hwnd);
  DropSavedBitsOver(target.Union(uncovered), window);
  CopyScreenBits(target, dx, dy);

  // What waited to be painted moves with the bits.
  if (!window->update.empty()) {
    gfx::Region moving = window->update.Intersect(area);
    window->update = window->update.Subtract(area).Union(moving.Offset(dx, dy).Intersect(limit));
    UpdatePaintCount(window);
  }
  if (scroll == nullptr) {
    std::vector<HWND> children;
    for (Window* child : window->children) children.push_back(child->handle);
    for (HWND child : children) {
      RECT rect;
      GetWindowRect(child, &rect);
      POINT corner{rect.left, rect.top};
      ScreenToClient(hwnd, &corner);
      SetWindowPos(child, nullptr, corner.x + dx, corner.y + dy, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    }
  }
  if (IsWindow(hwnd)) InvalidateTree(uncovered, window);
  ShowCaretAfterPaint(hwnd);
}

BOOL WINAPI ScrollDC(HDC hdc, int dx, int dy, LPCRECT scroll, LPCRECT clip, HRGN update,
                     LPRECT updateRect) {
  orv::gdi::DeviceContext* dc = orv::gdi::FindDC(hdc);
  if (dc == nullptr || dc->surface == nullptr) return FALSE;
  gfx::Region drawable = dc->DrawableRegion();
  // Rectangles are logical; the work is done on the surface.
  auto on_surface = [dc](const RECT& rect) {
    return orv::gdi::ToDeviceRect(*dc, rect).Offset(dc->origin.x, dc->origin.y);
  };
  gfx::Rect area = scroll != nullptr ? on_surface(*scroll) : drawable.bounds();
  gfx::Rect limit = clip != nullptr ? on_surface(*clip) : area;
  gfx::Region target = drawable.Intersect(area).Offset(dx, dy).Intersect(drawable).Intersect(limit);
  gfx::Region uncovered = drawable.Intersect(area).Intersect(limit).Subtract(target);
  MoveBits(*dc->surface, target, dx, dy);
  if (!target.empty()) orv::gdi::Drawn(*dc, target.bounds());

  // Back to logical coordinates.
  gfx::Point logical = dc->ToDevice(0, 0);
  gfx::Region answer = uncovered.Offset(-dc->origin.x - logical.x, -dc->origin.y - logical.y);
  if (update) {
    auto* region = orv::gdi::FindObject<orv::gdi::RegionObject>(update);
    if (region != nullptr) region->region = answer;
  }
  if (updateRect != nullptr) *updateRect = ToRECT(answer.bounds());
  return TRUE;
}
