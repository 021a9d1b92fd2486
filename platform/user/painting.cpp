// Painting: what each window may show of itself on the shared screen, update regions, WM_PAINT
// and the DCs that draw into windows.
#include <algorithm>
#include <cstring>

#include "platform/gdi/dc.h"
#include "platform/kernel/session.h"
#include "platform/user/window_manager.h"

namespace orv::user {

namespace {

// Works out which pixels of a window may show, keeps the regions that need painting and hands out
// DCs clipped to them. Window rectangles are in screen coordinates but the update region is in
// client coordinates, so areas are offset each time they pass between the two. InvalidateWindow
// and InvalidateFrame record pending work; UpdateWindow, BeginPaint and PaintNowWithoutContents
// take it off again and call the window procedure. After a change to the update region or
// frame_pending, UpdatePaintCount must run, or the task's queue counts wrongly.
gfx::Rect ClientBounds(const Window* window) { return {0, 0, window->client.width(), window->client.height()}; }

bool NeedsPaint(const Window* window) { return !window->update.empty() || window->frame_pending; }

// `limit` is in screen coordinates, like the visible region it narrows; null means no further
// limit.
HDC MakeDC(Window* window, bool client_only, const gfx::Region* limit) {
  WindowManager& wm = WM();
  gfx::Region visible = VisibleRegion(window, client_only);
  if (limit != nullptr) visible = visible.Intersect(*limit);
  gfx::Rect area = client_only ? window->client : window->rect;
  gfx::Point origin{area.left, area.top};
  // A window's own DC is retargeted instead of created, so its other settings stay. Origin and
  // visible region are set on each call because both go stale when windows move. A DC for the
  // whole window is a new one even here.
  if (window->own_dc && client_only) {
    gdi::DeviceContext* dc = gdi::FindDC(window->own_dc);
    dc->origin = origin;
    dc->visible = visible;
    return window->own_dc;
  }
  return gdi::CreateSurfaceDC(&wm.screen().surface, origin, visible, window->handle, true);
}

// What of a window's area shows on the screen, clipped by its ancestors and the siblings above
// them; its own children too when it clips them and `clip_children` says so.
gfx::Region ClippedArea(Window* window, bool client_only, bool clip_children) {
  WindowManager& wm = WM();
  if (!IsShown(window)) return {};
  gfx::Rect area = client_only ? window->client : window->rect;
  gfx::Region region(area.Intersect(wm.screen().surface.bounds()));
  // Climbs to the desktop, because an ancestor's edge or a window above an ancestor hides this
  // window as well.
  for (Window* level = window; level->parent != nullptr; level = level->parent) {
    Window* parent = level->parent;
    if (parent != wm.desktop()) region = region.Intersect(parent->client);
    // The style is read at each level, so a child without WS_CLIPSIBLINGS may draw over its
    // siblings, yet is still cut by what lies above its parent. Top-level windows are clipped
    // whatever their style.
    bool clip_siblings = parent == wm.desktop() || (level->style & WS_CLIPSIBLINGS) != 0;
    if (!clip_siblings) continue;
    for (Window* sibling : parent->children) {
      // Children are listed from the top down, so only those before `level` cover it: with A, B, C
      // and `level` B, only A is subtracted.
      if (sibling == level) break;
      if (!sibling->dead && (sibling->style & WS_VISIBLE) != 0) region = region.Subtract(sibling->rect);
    }
  }
  if (clip_children && (window->style & WS_CLIPCHILDREN) != 0) {
    for (Window* child : window->children) {
      if (!child->dead && (child->style & WS_VISIBLE) != 0) region = region.Subtract(child->rect);
    }
  }
  return region;
}

// A parent comes before its children, so painting in this order puts its frame and background down
// before theirs.
void CollectTree(Window* window, std::vector<Window*>& out) {
  out.push_back(window);
  for (Window* child : window->children) CollectTree(child, out);
}

// Invalidates, in each of `windows`, what of `area` (screen) it shows: the frame where the area
// meets it, the client area with erasing.
void InvalidateShown(const gfx::Region& area, const std::vector<Window*>& windows) {
  for (Window* window : windows) {
    if (window->dead || !IsShown(window)) continue;
    gfx::Region part = VisibleRegion(window, false).Intersect(area);
    if (part.empty()) continue;
    // Anything left after taking out the client area lies on the frame.
    if (!part.Subtract(window->client).empty()) InvalidateFrame(window);
    // The update region wants client coordinates: with the client area at (100,80), a part from
    // (110,90) to (150,120) becomes (10,10) to (50,40). Children are not followed, since each
    // window in the list is tested against its own visible region.
    InvalidateWindow(window, part.Offset(-window->client.left, -window->client.top), true, false);
  }
}

}  // namespace

// A window counts as within itself; a null `window` is within nothing, so DropSavedBitsOver with
// no painted window spares no saved bits.
bool IsWithin(const Window* window, const Window* ancestor) {
  for (const Window* w = window; w != nullptr; w = w->parent) {
    if (w == ancestor) return true;
  }
  return false;
}

// Saved bits go stale when something under them needs painting; what a window paints of itself
// or inside itself does not touch what it covers.
void DropSavedBitsOver(const gfx::Region& screen_area, const Window* painted) {
  for (Window* window : WM().AllWindows()) {
    if (window->saved_bits && !IsWithin(painted, window) && screen_area.Intersects(window->saved_rect)) {
      window->saved_bits.reset();
    }
  }
}

// For drawing: children are cut out when the window has WS_CLIPCHILDREN.
gfx::Region VisibleRegion(Window* window, bool client_only) { return ClippedArea(window, client_only, true); }

// For moving and exposing: children stay in the area, as their pixels travel with the window's.
gfx::Region ShownArea(Window* window) { return ClippedArea(window, false, false); }

void InvalidateTree(const gfx::Region& area, Window* root) {
  if (area.empty()) return;
  std::vector<Window*> tree;
  CollectTree(root, tree);
  InvalidateShown(area, tree);
}

// `target` is where the pixels end up; each is read from (x - dx, y - dy).
void MoveBits(gfx::Surface& surface, const gfx::Region& target, int dx, int dy) {
  if (target.empty() || (dx == 0 && dy == 0)) return;
  gfx::Rect whole = target.bounds();
  // The quick path uses raw row pointers with no clipping, so both the target and its source must
  // lie wholly on the surface.
  if (target.IsRect() && surface.bounds().Contains(whole) && surface.bounds().Contains(whole.Offset(-dx, -dy))) {
    // One rectangle: row by row in place, taking rows before they are written over.
    auto width = static_cast<std::size_t>(whole.width());
    for (int i = 0; i < whole.height(); ++i) {
      // Moving down starts at the bottom row. With target rows 5 to 9 and dy 2, row 9 is read from
      // row 7 before row 7 is overwritten; from the top, row 7 would read a row 5 already
      // replaced. Overlap within a row is left to memmove.
      int y = dy > 0 ? whole.bottom - 1 - i : whole.top + i;
      std::memmove(surface.row(y) + whole.left, surface.row(y - dy) + whole.left - dx, width * sizeof(gfx::Pixel));
    }
    return;
  }
  // The source may overlap the target: it is taken aside first.
  gfx::Rect source = target.bounds().Offset(-dx, -dy).Intersect(surface.bounds());
  if (source.empty()) return;
  gfx::Surface taken(source.width(), source.height(), surface.format());
  taken.CopyFrom(surface, source, 0, 0);
  for (const gfx::Rect& part : target.rects()) {
    // From screen to the copy's own coordinates: a part at left 50 with dx 10 and source.left 20
    // is read from column 20.
    gfx::Rect from = part.Offset(-dx - source.left, -dy - source.top);
    surface.CopyFrom(taken, from, part.left, part.top);
  }
}

void CopyScreenBits(const gfx::Region& target, int dx, int dy) {
  if (target.empty() || (dx == 0 && dy == 0)) return;
  MoveBits(WM().screen().surface, target, dx, dy);
  gdi::ScreenDrawn(target.bounds());
}

void PaintNowWithoutContents(Window* root) {
  std::vector<Window*> tree;
  CollectTree(root, tree);
  // Window procedures called below may destroy any window of the tree, so handles are kept and
  // looked up again before each use.
  std::vector<HWND> handles;
  for (Window* window : tree) handles.push_back(window->handle);
  for (HWND hwnd : handles) {
    Window* window = FindWindowObject(hwnd);
    if (window == nullptr || !IsShown(window)) continue;
    if (window->frame_pending) {
      // Cleared before the call, so a frame invalidated by the procedure itself stays pending.
      window->frame_pending = false;
      UpdatePaintCount(window);
      CallProc(window, WM_NCPAINT, 1, 0);
      if (window->dead) continue;
    }
    if (window->erase_pending && !window->update.empty()) {
      gfx::Region update = window->update.Offset(window->client.left, window->client.top);
      HDC dc = MakeDC(window, true, &update);
      // A zero answer means the background was not erased, so the request stays for BeginPaint.
      // The update region is left alone either way: WM_PAINT must still draw the contents.
      window->erase_pending = CallProc(window, EraseMessageOf(window), dc.value(), 0) == 0;
      ReleaseDC(hwnd, dc);
    }
  }
}

void UpdatePaintCount(Window* window) {
  bool needs = NeedsPaint(window) && !window->dead;
  // A window adds at most one to its queue's count, however often it is invalidated: the first
  // call goes from false to true and adds 1, the next finds no change and returns. A dead window
  // counts as needing nothing, which takes its share off.
  if (needs == window->counted_for_paint || window->task == nullptr) return;
  window->counted_for_paint = needs;
  Scheduler& scheduler = Session::Get().scheduler();
  // The count and the wake-up happen under one lock, as WakeLocked expects it held.
  std::lock_guard lock(scheduler.state_mutex());
  QueueOf(window->task).paints += needs ? 1 : -1;
  scheduler.WakeLocked();
}

// `client_area` is in client coordinates and may reach beyond the client area; only the part
// inside is recorded.
void InvalidateWindow(Window* window, const gfx::Region& client_area, bool erase, bool children) {
  if (window == WM().desktop() || !IsShown(window)) return;
  gfx::Region area = client_area.Intersect(ClientBounds(window));
  if (!area.empty()) {
    window->update = window->update.Union(area);
    // Once erasing has been asked for, a later call without it does not cancel it.
    window->erase_pending = window->erase_pending || erase;
    DropSavedBitsOver(area.Offset(window->client.left, window->client.top), window);
    UpdatePaintCount(window);
  }
  // With WS_CLIPCHILDREN the parent's drawing leaves the children untouched, so they need no
  // repaint.
  if (!children || (window->style & WS_CLIPCHILDREN) != 0) return;
  gfx::Region on_screen = client_area.Offset(window->client.left, window->client.top);
  for (Window* child : window->children) {
    if (child->dead || !IsShown(child) || !on_screen.Intersects(child->rect)) continue;
    // What falls on the child but outside its client area touches its frame.
    if (!on_screen.Intersect(child->rect).Subtract(child->client).empty()) InvalidateFrame(child);
    InvalidateWindow(child, on_screen.Offset(-child->client.left, -child->client.top), erase, true);
  }
}

void InvalidateFrame(Window* window) {
  // Equal rectangles mean there is no frame to paint.
  if (window == WM().desktop() || window->rect == window->client) return;
  window->frame_pending = true;
  UpdatePaintCount(window);
}

namespace {

// An icon's title: one line under it, across its cell.
gfx::Rect IconTitleRect(const Window* window) {
  // Centred under the icon: an icon from 100 to 132 has its centre at 116, and a spacing of 76
  // gives a title from 78 to 154.
  int spacing = GetSystemMetrics(SM_CXICONSPACING);
  int center = (window->rect.left + window->rect.right) / 2;
  return {center - spacing / 2, window->rect.bottom + 2, center + spacing / 2,
          window->rect.bottom + GetSystemMetrics(SM_CYCAPTION)};
}

bool ShowsIconTitle(const Window* window) {
  return window->minimized && window->parent == WM().desktop() && IsShown(window);
}

// The titles of the icons on the desktop that lie in `area`: lit like a caption for the active.
void DrawIconTitles(const gfx::Region& area) {
  WindowManager& wm = WM();
  gfx::Region desktop = VisibleRegion(wm.desktop(), true).Intersect(area);
  for (Window* window : wm.desktop()->children) {
    if (window->dead || !ShowsIconTitle(window)) continue;
    gfx::Rect title = IconTitleRect(window);
    // Recorded even when the title is covered, since UpdateIconTitle compares against this place.
    window->icon_title = title;
    gfx::Region visible = desktop.Intersect(title);
    if (visible.empty()) continue;
    HDC dc = gdi::CreateSurfaceDC(&wm.screen().surface, {title.left, title.top}, visible, HWND(), true);
    bool active = window->caption_active;
    RECT text{0, 0, static_cast<std::int16_t>(title.width()), static_cast<std::int16_t>(title.height())};
    SelectObject(dc, GetStockObject(ANSI_VAR_FONT));
    if (active) {
      // Measured on a copy, because DT_CALCRECT overwrites the rectangle and the real drawing
      // needs the full cell.
      RECT lit = text;
      DrawText(dc, window->title.c_str(), -1, &lit, DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
      // Leaves two pixels either side of the text, never wider than the cell: width 76 and text 40
      // give a bar of 44 and a margin of 16.
      int margin = (title.width() - std::min<int>(lit.right + 4, title.width())) / 2;
      gdi::FillDC(*gdi::FindDC(dc), {margin, 0, title.width() - margin, title.height()},
                  gdi::ToPixel(GetSysColor(COLOR_ACTIVECAPTION)));
    }
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_WINDOWTEXT));
    DrawText(dc, window->title.c_str(), -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    gdi::DeleteSurfaceDC(dc);
  }
}

}  // namespace

void PaintDesktop(const gfx::Region& area) {
  WindowManager& wm = WM();
  gfx::Region visible = VisibleRegion(wm.desktop(), true).Intersect(area);
  gfx::Pixel color = gdi::ToPixel(GetSysColor(COLOR_BACKGROUND));
  for (const gfx::Rect& part : visible.rects()) wm.screen().surface.Fill(part, color);
  // Titles go on after the fill, which would otherwise wipe them out.
  DrawIconTitles(area);
  if (!visible.empty()) gdi::ScreenDrawn(visible.bounds());
}

void UpdateIconTitle(Window* window) {
  bool shows = ShowsIconTitle(window);
  if (!window->icon_title.empty() && (!shows || window->icon_title != IconTitleRect(window))) {
    gfx::Rect old = window->icon_title;
    // Cleared before painting; if the window still shows a title, DrawIconTitles records its
    // current place during this very call.
    window->icon_title = {};
    PaintDesktop(gfx::Region(old));
  }
  if (shows) PaintDesktop(gfx::Region(IconTitleRect(window)));
}

// Windows are only marked here and paint later, while the desktop is painted at once. `except` is
// left for the caller to repaint; null leaves out none.
void ExposeScreen(const gfx::Region& area, Window* except) {
  if (area.empty()) return;
  DropSavedBitsOver(area, except);
  std::vector<Window*> others = WM().AllWindows();
  std::erase(others, except);
  InvalidateShown(area, others);
  PaintDesktop(area);
}

UINT EraseMessageOf(const Window* window) {
  return window->minimized ? static_cast<UINT>(WM_ICONERASEBKGND) : static_cast<UINT>(WM_ERASEBKGND);
}

}  // namespace orv::user

using namespace orv::user;
namespace gfx = orv::gfx;

void WINAPI InvalidateRect(HWND hwnd, LPCRECT rect, BOOL erase) {
  if (!hwnd) {
    ExposeScreen(gfx::Region(WM().screen().surface.bounds()), nullptr);
    return;
  }
  Window* window = FindWindowObject(hwnd);
  if (window == nullptr) return;
  gfx::Rect area = rect != nullptr ? ToRect(*rect) : gfx::Rect{0, 0, window->client.width(), window->client.height()};
  InvalidateWindow(window, gfx::Region(area), erase != 0, true);
}

// Leaves frame_pending alone, so the window may still count as needing paint. With a rectangle, a
// pending erase stays for the rest of the region.
void WINAPI ValidateRect(HWND hwnd, LPCRECT rect) {
  Window* window = FindWindowObject(hwnd);
  if (window == nullptr) return;
  if (rect == nullptr) {
    window->update = {};
    window->erase_pending = false;
  } else {
    window->update = window->update.Subtract(ToRect(*rect));
  }
  UpdatePaintCount(window);
}

BOOL WINAPI GetUpdateRect(HWND hwnd, LPRECT rect, BOOL erase) {
  Window* window = FindWindowObject(hwnd);
  if (window == nullptr) return FALSE;
  if (rect != nullptr) *rect = ToRECT(window->update.bounds());
  // Erasing here clears the flag when the procedure answers nonzero, so BeginPaint does not ask
  // again. The update region itself is not emptied.
  if (erase && window->erase_pending && !window->update.empty()) {
    HDC dc = GetDC(hwnd);
    window->erase_pending = CallProc(window, WM_ERASEBKGND, dc.value(), 0) == 0;
    ReleaseDC(hwnd, dc);
  }
  return window->update.empty() ? FALSE : TRUE;
}

// Calls the procedure directly instead of waiting for the queue, parent first and then the
// children.
void WINAPI UpdateWindow(HWND hwnd) {
  Window* window = FindWindowObject(hwnd);
  if (window == nullptr) return;
  if (window->frame_pending) {
    window->frame_pending = false;
    UpdatePaintCount(window);
    CallProc(window, WM_NCPAINT, 1, 0);
  }
  if (!window->update.empty()) CallProc(window, WM_PAINT, 0, 0);
  // Handles, not pointers: painting one child may destroy another, and UpdateWindow ignores a
  // handle that no longer resolves.
  std::vector<HWND> children;
  for (Window* child : window->children) children.push_back(child->handle);
  for (HWND child : children) UpdateWindow(child);
}

BOOL WINAPI RedrawWindow(HWND hwnd, LPCRECT rect, HRGN, UINT flags) {
  Window* window = hwnd ? FindWindowObject(hwnd) : nullptr;
  if (hwnd && window == nullptr) return FALSE;
  if ((flags & RDW_INVALIDATE) != 0) {
    if (window == nullptr) {
      InvalidateRect(nullptr, rect, TRUE);
    } else {
      gfx::Rect area = rect != nullptr ? ToRect(*rect) : gfx::Rect{0, 0, window->client.width(), window->client.height()};
      InvalidateWindow(window, gfx::Region(area), (flags & RDW_ERASE) != 0,
                       (flags & RDW_ALLCHILDREN) != 0 || ((flags & RDW_NOCHILDREN) == 0 && (window->style & WS_CLIPCHILDREN) == 0));
      if ((flags & RDW_FRAME) != 0) InvalidateFrame(window);
    }
  }
  // The steps run in a fixed order, so a call that both invalidates and updates has painted by the
  // time it returns.
  if ((flags & RDW_VALIDATE) != 0 && window != nullptr) ValidateRect(hwnd, rect);
  if ((flags & RDW_UPDATENOW) != 0 && window != nullptr) UpdateWindow(hwnd);
  return TRUE;
}

HDC WINAPI BeginPaint(HWND hwnd, PAINTSTRUCT* paint) {
  Window* window = FindWindowObject(hwnd);
  if (window == nullptr || paint == nullptr) return nullptr;
  // The frame comes first, so whatever its handler invalidates still joins this paint.
  if (window->frame_pending) {
    window->frame_pending = false;
    CallProc(window, WM_NCPAINT, 1, 0);
  }
  HideCaretForPaint(hwnd);
  gfx::Region update = window->update.Offset(window->client.left, window->client.top);
  bool erase = window->erase_pending;
  // Emptied before the procedure draws, so anything invalidated while painting brings another
  // WM_PAINT, and this one is not repeated. The area lives on in `update`, already in screen
  // coordinates.
  window->update = {};
  window->erase_pending = false;
  UpdatePaintCount(window);
  HDC dc = MakeDC(window, true, &update);
  *paint = PAINTSTRUCT{};
  paint->hdc = dc;
  // The bounding box in client coordinates; the DC is clipped to the region itself, which may be
  // smaller.
  paint->rcPaint = ToRECT(update.bounds().Offset(-window->client.left, -window->client.top));
  // Still TRUE when the background was to be erased and nobody did.
  paint->fErase = erase && CallProc(window, EraseMessageOf(window), dc.value(), 0) == 0 ? TRUE : FALSE;
  return dc;
}

// Pairs with BeginPaint: the caret hidden there returns only after the DC is released.
void WINAPI EndPaint(HWND hwnd, const PAINTSTRUCT* paint) {
  if (paint != nullptr) ReleaseDC(hwnd, paint->hdc);
  ShowCaretAfterPaint(hwnd);
}

HDC WINAPI GetDC(HWND hwnd) {
  WindowManager& wm = WM();
  Window* window = hwnd ? FindWindowObject(hwnd) : wm.desktop();
  if (window == nullptr) return nullptr;
  if (window == wm.desktop()) {
    // The screen: everything.
    return orv::gdi::CreateSurfaceDC(&wm.screen().surface, {}, gfx::Region(wm.screen().surface.bounds()), hwnd, true);
  }
  return MakeDC(window, true, nullptr);
}

// The origin is the window's outer corner, so the frame can be drawn at coordinates from zero.
HDC WINAPI GetWindowDC(HWND hwnd) {
  Window* window = hwnd ? FindWindowObject(hwnd) : WM().desktop();
  if (window == nullptr) return nullptr;
  if (window == WM().desktop()) return GetDC(nullptr);
  return MakeDC(window, false, nullptr);
}

int WINAPI ReleaseDC(HWND hwnd, HDC dc) {
  Window* window = FindWindowObject(hwnd);
  // An own DC lives on with its window, so releasing it only reports success.
  if (window != nullptr && window->own_dc == dc) return 1;
  orv::gdi::DeviceContext* context = orv::gdi::FindDC(dc);
  // The handle must be the one the DC was made for: a DC from GetDC(nullptr) is released with a
  // null handle. A mismatch answers 0 and leaves the DC alive.
  if (context == nullptr || context->window != hwnd) return 0;
  orv::gdi::DeleteSurfaceDC(dc);
  return 1;
}

HWND WINAPI WindowFromDC(HDC dc) {
  orv::gdi::DeviceContext* context = orv::gdi::FindDC(dc);
  return context != nullptr ? context->window : HWND();
}
