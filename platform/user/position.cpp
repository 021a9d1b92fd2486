// Where windows stand: positions, sizes, z-order, showing and hiding, coordinates.
#include <algorithm>

#include "platform/user/window_manager.h"

namespace orv::user {

namespace {

// Places, sizes, stacks, shows and hides windows, and converts points and rectangles between
// coordinate systems. SetWindowPos carries most of it: it offers the request to the window,
// measures what shows, applies the change, then compares the areas before and after to choose
// which pixels to copy, restore or repaint. Those first measurements must precede any change to
// z-order, rectangles or style. Window rectangles are kept in screen coordinates, and a parent's
// list of children runs from top to bottom, which both stacking and hit testing depend on.
bool IsTopmost(const Window* window) { return (window->ex_style & WS_EX_TOPMOST) != 0; }

// Descendants hold screen coordinates too, so they must shift along with the window.
void OffsetTree(Window* window, int dx, int dy) {
  window->rect = window->rect.Offset(dx, dy);
  window->client = window->client.Offset(dx, dy);
  for (Window* child : window->children) OffsetTree(child, dx, dy);
}

// Puts a window in its parent's z-order: at the top of its band, at the bottom, or below
// `after`. Top-level windows keep the topmost band above the others.
void PlaceInZOrder(Window* window, HWND after) {
  auto& siblings = window->parent->children;
  bool top_level = window->parent == WM().desktop();
  if (top_level && after == HWND_TOPMOST) window->ex_style |= WS_EX_TOPMOST;
  if (top_level && after == HWND_NOTOPMOST) window->ex_style &= ~WS_EX_TOPMOST;
  // Taken out first, so the band limits below are worked out without it; a window placed after
  // itself is not found and goes to the top of its band.
  std::erase(siblings, window);
  auto band_start = siblings.begin();
  auto band_end = siblings.end();
  if (top_level) {
    // Topmost windows form one run at the front of the list, so the first normal one marks the
    // border between the bands.
    auto first_normal = std::find_if(siblings.begin(), siblings.end(), [](Window* w) { return !IsTopmost(w); });
    if (IsTopmost(window)) {
      band_end = first_normal;
    } else {
      band_start = first_normal;
    }
  }
  auto position = band_start;
  if (after == HWND_BOTTOM) {
    position = band_end;
  } else if (after != HWND_TOP && after != HWND_TOPMOST && after != HWND_NOTOPMOST) {
    auto found = std::find_if(siblings.begin(), siblings.end(), [after](Window* w) { return w->handle == after; });
    // Clamped to the band: in T1, T2, A, B, a normal window placed after T1 would land at index 1,
    // but its band starts at 2, so it goes right above A.
    if (found != siblings.end()) position = std::clamp(found + 1, band_start, band_end);
  }
  siblings.insert(position, window);
}

// Owned windows stay above their owner.
void RaiseOwned(Window* owner) {
  std::vector<Window*> owned;
  for (Window* w : owner->parent->children) {
    if (w->owner == owner) owned.push_back(w);
  }
  // Taken from the lowest up, each to the top of its band, which keeps their order: for P above Q,
  // Q is raised first and P then lands above it.
  for (auto it = owned.rbegin(); it != owned.rend(); ++it) PlaceInZOrder(*it, HWND_TOP);
}

// The window must have a parent; SetWindowPos turns the desktop away before calling this.
gfx::Rect ParentClient(const Window* window) { return window->parent->client; }

// Must run before the window draws, while the screen still holds what it is about to cover. A
// window wholly off the screen saves nothing.
void SaveBitsUnder(Window* window) {
  gfx::Surface& screen = WM().screen().surface;
  gfx::Rect area = window->rect.Intersect(screen.bounds());
  window->saved_bits.reset();
  if (area.empty()) return;
  window->saved_bits = std::make_unique<gfx::Surface>(area.width(), area.height());
  window->saved_bits->CopyFrom(screen, area, 0, 0);
  window->saved_rect = area;
}

// Puts back what a CS_SAVEBITS window covered; answers what it could not restore.
gfx::Region RestoreBits(Window* window, const gfx::Region& exposed) {
  // The saved bits fit only the place they were taken from. If the window has moved or changed
  // size since, they are dropped and all of `exposed` is left to be repainted.
  if (!window->saved_bits || window->saved_rect != window->rect.Intersect(WM().screen().surface.bounds())) {
    window->saved_bits.reset();
    return exposed;
  }
  gfx::Surface& screen = WM().screen().surface;
  // Only what the window really showed is put back, so windows lying above it are not overwritten.
  gfx::Region restorable = exposed.Intersect(window->saved_rect);
  for (const gfx::Rect& part : restorable.rects()) {
    // From screen to the saved surface: with saved_rect at (100,50), a part at (120,60) is read
    // from (20,10).
    screen.CopyFrom(*window->saved_bits, part.Offset(-window->saved_rect.left, -window->saved_rect.top), part.left,
                    part.top);
  }
  if (WM().presenter() != nullptr) WM().presenter()->Invalidate(restorable.bounds());
  window->saved_bits.reset();
  return exposed.Subtract(restorable);
}

}  // namespace

}  // namespace orv::user

using namespace orv::user;
namespace gfx = orv::gfx;

BOOL WINAPI SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  Window* window = FindWindowObject(hwnd);
  WindowManager& wm = WM();
  if (window == nullptr || window == wm.desktop()) return FALSE;
  // Showing a visible window or hiding a hidden one is dropped, so the flags that remain stand for
  // a real change.
  if ((window->style & WS_VISIBLE) != 0) flags &= ~SWP_SHOWWINDOW;
  if ((window->style & WS_VISIBLE) == 0) flags &= ~SWP_HIDEWINDOW;

  gfx::Rect parent_client = ParentClient(window);
  WINDOWPOS position{hwnd, insertAfter, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                     static_cast<std::int16_t>(cx), static_cast<std::int16_t>(cy), flags};
  // The fields are filled with the current place and size, so the window sees true numbers in
  // WM_WINDOWPOSCHANGING and, if it leaves them alone, nothing counts as moved or sized.
  if ((flags & SWP_NOMOVE) != 0) {
    position.x = static_cast<std::int16_t>(window->rect.left - parent_client.left);
    position.y = static_cast<std::int16_t>(window->rect.top - parent_client.top);
  }
  if ((flags & SWP_NOSIZE) != 0) {
    position.cx = static_cast<std::int16_t>(window->rect.width());
    position.cy = static_cast<std::int16_t>(window->rect.height());
  }
  // The procedure may rewrite the position and flags, or destroy the window, so both are read
  // again afterwards.
  CallProc(window, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&position));
  if (window->dead) return FALSE;
  flags = position.flags;

  bool was_shown = IsShown(window);
  gfx::Region old_area = was_shown ? ShownArea(window) : gfx::Region();
  gfx::Rect old_rect = window->rect;

  // Owned windows stay above their owner: what they show anew is theirs to repaint.
  std::vector<std::pair<Window*, gfx::Region>> owned;
  if ((flags & SWP_NOZORDER) == 0) {
    if (window->parent == wm.desktop() && position.hwndInsertAfter != HWND_BOTTOM) {
      for (Window* w : window->parent->children) {
        // Measured before the restacking, so that only what each owned window newly shows is
        // repainted below.
        if (w->owner == window) owned.emplace_back(w, IsShown(w) ? ShownArea(w) : gfx::Region());
      }
    }
    PlaceInZOrder(window, position.hwndInsertAfter);
    if (!owned.empty()) RaiseOwned(window);
  }
  // Parent-relative becomes screen coordinates here; a negative size counts as 0.
  gfx::Rect new_rect = gfx::Rect::FromSize(parent_client.left + position.x, parent_client.top + position.y,
                                           std::max<int>(position.cx, 0), std::max<int>(position.cy, 0));
  bool moved = new_rect.left != old_rect.left || new_rect.top != old_rect.top;
  bool sized = new_rect.width() != old_rect.width() || new_rect.height() != old_rect.height();
  int dx = new_rect.left - old_rect.left;
  int dy = new_rect.top - old_rect.top;
  // Carries the children along; a new size then replaces the window's own rectangle and its client
  // area is worked out anew.
  if (moved) OffsetTree(window, dx, dy);
  if (sized || (flags & SWP_FRAMECHANGED) != 0) {
    window->rect = new_rect;
    RecomputeClient(window);
  }
  if ((flags & SWP_SHOWWINDOW) != 0) {
    window->style |= WS_VISIBLE;
    // The style bit is set first because IsShown depends on it; the save comes before any painting
    // below.
    if ((window->window_class->style & CS_SAVEBITS) != 0 && IsShown(window)) SaveBitsUnder(window);
  }
  if ((flags & SWP_HIDEWINDOW) != 0) window->style &= ~WS_VISIBLE;

  bool shown = IsShown(window);
  bool changed = moved || sized || (flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW | SWP_FRAMECHANGED)) != 0 ||
                 (flags & SWP_NOZORDER) == 0;
  if (changed && (flags & SWP_NOREDRAW) == 0) {
    gfx::Region new_area = shown ? ShownArea(window) : gfx::Region();
    // What the window showed and still shows, at its new place: the bits travel with it; only
    // what it did not show before is painted. A new size or frame repaints it whole.
    gfx::Region kept;
    // A fully visible window from (10,10) to (50,50) moved right by 5 keeps everything, so it
    // needs no repaint; only the strip from x 10 to 15 is exposed. Parts that were covered before
    // are not in old_area, so they are painted afresh.
    if (!sized && (flags & (SWP_NOCOPYBITS | SWP_FRAMECHANGED)) == 0) kept = old_area.Offset(dx, dy).Intersect(new_area);
    if (moved || sized || (flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW)) != 0) {
      gfx::Region touched;
      if (was_shown) touched = gfx::Region(old_rect);
      if (shown) touched = touched.Union(window->rect);
      // Covers the old and the new place, since saved bits of other windows are stale under both.
      // Passing this window spares its own bits, which RestoreBits may need.
      DropSavedBitsOver(touched, window);
    }
    // Copied before anything is painted, while the old pixels are still intact.
    CopyScreenBits(kept, dx, dy);
    gfx::Region exposed = old_area.Subtract(new_area);
    if (!shown && (flags & SWP_HIDEWINDOW) != 0 && (window->window_class->style & CS_SAVEBITS) != 0) {
      exposed = RestoreBits(window, exposed);
    }
    // This window is left out because its own new parts are invalidated just below.
    if (!exposed.empty()) ExposeScreen(exposed, window);
    if (shown) {
      InvalidateTree(new_area.Subtract(kept), window);
      if ((flags & SWP_FRAMECHANGED) != 0) InvalidateFrame(window);
    }
    for (auto& [w, before] : owned) {
      if (!w->dead && IsShown(w)) InvalidateTree(ShownArea(w).Subtract(before), w);
    }
    // The frame and background appear at once; the contents wait for WM_PAINT.
    if (shown && (flags & SWP_SHOWWINDOW) != 0) PaintNowWithoutContents(window);
    // The procedures called while painting may have destroyed the window.
    if (window->dead) return FALSE;
  }
  if (window->minimized || !window->icon_title.empty()) UpdateIconTitle(window);
  if ((flags & SWP_HIDEWINDOW) != 0) {
    // Activation passes on only once the window is hidden.
    if (wm.active == window) ActivateNext(window);
    FocusLost(window);
  }
  if ((flags & SWP_NOACTIVATE) == 0 && shown && window->parent == wm.desktop()) ActivateWindow(window, false);
  if (window->dead) return FALSE;

  // Reports the rectangle as it now stands, not as requested: the size may have been raised to 0,
  // and procedures called above may have changed it.
  position.x = static_cast<std::int16_t>(window->rect.left - parent_client.left);
  position.y = static_cast<std::int16_t>(window->rect.top - parent_client.top);
  position.cx = static_cast<std::int16_t>(window->rect.width());
  position.cy = static_cast<std::int16_t>(window->rect.height());
  // The flags tell the window what really changed: a call that gives the same place but a new size
  // arrives with SWP_NOMOVE added.
  if (!moved) position.flags |= SWP_NOMOVE;
  if (!sized) position.flags |= SWP_NOSIZE;
  // An overlapped window learns its size and place when it is first shown.
  if (window->needs_size && shown) {
    window->needs_size = false;
    position.flags &= ~(SWP_NOMOVE | SWP_NOSIZE);
  }
  CallProc(window, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&position));
  return TRUE;
}

// Keeps z-order and activation as they are. Without `repaint`, SWP_NOREDRAW skips all screen work,
// the copying of bits included.
BOOL WINAPI MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  return SetWindowPos(hwnd, nullptr, x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0u : static_cast<UINT>(SWP_NOREDRAW)));
}

// SWP_NOACTIVATE is not given, so a shown top-level window is activated too.
BOOL WINAPI BringWindowToTop(HWND hwnd) { return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

void WINAPI GetWindowRect(HWND hwnd, LPRECT rect) {
  Window* window = FindWindowObject(hwnd);
  if (window == nullptr || rect == nullptr) return;
  *rect = ToRECT(window->rect);
}

// The client area measured from its own corner, so left and top are zero. An unknown handle leaves
// `rect` as it was.
void WINAPI GetClientRect(HWND hwnd, LPRECT rect) {
  Window* window = FindWindowObject(hwnd);
  if (window == nullptr || rect == nullptr) return;
  *rect = ToRECT({0, 0, window->client.width(), window->client.height()});
}

// Results are cut to 16 bits, the width of a POINT's fields here.
void WINAPI ClientToScreen(HWND hwnd, LPPOINT point) {
  Window* window = FindWindowObject(hwnd);
  if (window == nullptr || point == nullptr) return;
  point->x = static_cast<std::int16_t>(point->x + window->client.left);
  point->y = static_cast<std::int16_t>(point->y + window->client.top);
}

void WINAPI ScreenToClient(HWND hwnd, LPPOINT point) {
  Window* window = FindWindowObject(hwnd);
  if (window == nullptr || point == nullptr) return;
  point->x = static_cast<std::int16_t>(point->x - window->client.left);
  point->y = static_cast<std::int16_t>(point->y - window->client.top);
}

void WINAPI MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
  Window* source = from ? FindWindowObject(from) : WM().desktop();
  Window* target = to ? FindWindowObject(to) : WM().desktop();
  if (source == nullptr || target == nullptr || points == nullptr) return;
  // The difference of the two client corners: from (100,50) to (30,20) gives 70 and 30, so point
  // (5,5) becomes (75,35). A null handle stands for the desktop.
  int dx = source->client.left - target->client.left;
  int dy = source->client.top - target->client.top;
  for (UINT i = 0; i < count; ++i) {
    points[i].x = static_cast<std::int16_t>(points[i].x + dx);
    points[i].y = static_cast<std::int16_t>(points[i].y + dy);
  }
}

namespace {
Window* DeepestAt(Window* window, int x, int y) {
  // Top to bottom, so the first visible child under the point wins and those below it are not
  // tried.
  for (Window* child : window->children) {
    if (child->dead || (child->style & WS_VISIBLE) == 0 || !child->rect.Contains(x, y)) continue;
    // A child is hit only inside its parent's client area, as it shows nowhere else.
    if (!window->client.Contains(x, y) && window != WM().desktop()) continue;
    // A disabled child lets the hit fall to its parent; a disabled top-level window is answered
    // itself, not the desktop.
    if ((child->style & WS_DISABLED) != 0) return window == WM().desktop() ? child : window;
    return DeepestAt(child, x, y);
  }
  return window;
}
}  // namespace

HWND WINAPI WindowFromPoint(POINT point) {
  Window* found = DeepestAt(WM().desktop(), point.x, point.y);
  return found != WM().desktop() ? found->handle : HWND();
}

// Looks at direct children only, hidden and disabled ones included, unlike WindowFromPoint.
HWND WINAPI ChildWindowFromPoint(HWND parent, POINT point) {
  Window* window = FindWindowObject(parent);
  if (window == nullptr) return nullptr;
  int x = point.x + window->client.left;
  int y = point.y + window->client.top;
  for (Window* child : window->children) {
    if (!child->dead && child->rect.Contains(x, y)) return child->handle;
  }
  // Tests the whole window, so a point on the parent's frame, which may have negative coordinates,
  // still answers the parent.
  return window->rect.Contains(x, y) ? parent : HWND();
}

void WINAPI SetRect(LPRECT rect, int left, int top, int right, int bottom) {
  if (rect != nullptr) *rect = ToRECT({left, top, right, bottom});
}

void WINAPI SetRectEmpty(LPRECT rect) {
  if (rect != nullptr) *rect = RECT{};
}

// A null rectangle counts as empty.
BOOL WINAPI IsRectEmpty(LPCRECT rect) { return rect == nullptr || ToRect(*rect).empty() ? TRUE : FALSE; }

BOOL WINAPI PtInRect(LPCRECT rect, POINT point) {
  return rect != nullptr && ToRect(*rect).Contains(point.x, point.y) ? TRUE : FALSE;
}

BOOL WINAPI IntersectRect(LPRECT out, LPCRECT a, LPCRECT b) {
  if (out == nullptr || a == nullptr || b == nullptr) return FALSE;
  // Worked out before `out` is written, so `out` may be the same rectangle as `a` or `b`. It is
  // written even when the answer is FALSE.
  orv::gfx::Rect result = ToRect(*a).Intersect(ToRect(*b));
  *out = ToRECT(result);
  return result.empty() ? FALSE : TRUE;
}

BOOL WINAPI UnionRect(LPRECT out, LPCRECT a, LPCRECT b) {
  if (out == nullptr || a == nullptr || b == nullptr) return FALSE;
  orv::gfx::Rect result = ToRect(*a).Union(ToRect(*b));
  *out = ToRECT(result);
  return result.empty() ? FALSE : TRUE;
}

void WINAPI OffsetRect(LPRECT rect, int dx, int dy) {
  if (rect != nullptr) *rect = ToRECT(ToRect(*rect).Offset(dx, dy));
}

// Each side moves, so the width grows by twice dx; negative values shrink: 10 to 20 with dx -2
// becomes 12 to 18.
void WINAPI InflateRect(LPRECT rect, int dx, int dy) {
  if (rect == nullptr) return;
  *rect = ToRECT({rect->left - dx, rect->top - dy, rect->right + dx, rect->bottom + dy});
}

// Two null pointers do not count as equal.
BOOL WINAPI EqualRect(LPCRECT a, LPCRECT b) {
  return a != nullptr && b != nullptr && ToRect(*a) == ToRect(*b) ? TRUE : FALSE;
}

void WINAPI CopyRect(LPRECT out, LPCRECT from) {
  if (out != nullptr && from != nullptr) *out = *from;
}
