// The overlay's source: the window a video device shows its picture in, its key colour and the
// current frame. Devices set them from any thread. The overlay's rectangle is the window's client
// area inside its parents, taken again whenever the session draws on the screen and whenever the
// composed screen is read, so the picture follows the window as it moves, hides and shows.
#include <atomic>

#include "platform/gdi/dc.h"
#include "platform/user/display.h"
#include "platform/user/window_manager.h"

namespace orv::user {
namespace {

std::atomic<WORD> g_output{0};

gfx::Rect PlaceOf(WindowManager& wm, HWND output) {
  Window* window = output ? wm.Find(output) : nullptr;
  if (window == nullptr || window->dead || !IsShown(window)) return {};
  gfx::Rect place = window->client;
  for (Window* parent = window->parent; parent != nullptr && parent != wm.desktop(); parent = parent->parent)
    place = place.Intersect(parent->client);
  return place.Intersect(wm.screen().surface.bounds());
}

}  // namespace

void UpdateOverlayPlace() {
  WindowManager* wm = StartedWindowManager();
  if (wm == nullptr) return;
  const HWND output(g_output.load());
  present::Screen& screen = wm->screen();
  gfx::Rect before;
  gfx::Rect after;
  {
    std::lock_guard lock(screen.mutex);
    if (!output && !screen.overlay.enabled) return;
    after = PlaceOf(*wm, output);
    const bool enabled = !after.empty();  // black until a frame comes
    if (enabled == screen.overlay.enabled && (!enabled || after == screen.overlay.rect)) return;
    before = screen.overlay.enabled ? screen.overlay.rect : gfx::Rect{};
    screen.overlay.enabled = enabled;
    screen.overlay.rect = enabled ? after : gfx::Rect{};
    if (!enabled) after = {};
  }
  wm->presenter()->Invalidate(before);
  wm->presenter()->Invalidate(after);
}

void SetOverlay(HWND output, COLORREF key, std::shared_ptr<const gfx::Surface> frame) {
  WindowManager* wm = StartedWindowManager();
  if (wm == nullptr) return;
  g_output = output.value();
  {
    std::lock_guard lock(wm->screen().mutex);
    wm->screen().overlay.key = gdi::ToPixel(key);
    wm->screen().overlay.frame = std::move(frame);
  }
  // Window places may be read only by the task that runs; another thread's change shows at the
  // next present.
  if (Scheduler::Current() != nullptr) UpdateOverlayPlace();
  SetOverlayFrame(nullptr, false);
}

void SetOverlayFrame(std::shared_ptr<const gfx::Surface> frame, bool replace) {
  WindowManager* wm = StartedWindowManager();
  if (wm == nullptr) return;
  gfx::Rect area;
  {
    std::lock_guard lock(wm->screen().mutex);
    if (replace) wm->screen().overlay.frame = std::move(frame);
    if (wm->screen().overlay.enabled) area = wm->screen().overlay.rect;
  }
  wm->presenter()->Invalidate(area);
}

void ClearOverlay() { SetOverlay(HWND(), 0, nullptr); }

}  // namespace orv::user
