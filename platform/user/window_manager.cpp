/*
 * Creates and tears down the session's one window manager, and keeps its windows and classes.
 * StartDisplay builds it, hooks its end into the session, then connects GDI and the presenter;
 * WM() does the same on first use. Windows are owned by one flat list, while the tree of children
 * holds plain pointers and the session's handle table maps handles back to them. Input flows from
 * the presenter through PostInput into a queue guarded by the scheduler's state mutex, and
 * ScreenObserver passes drawn areas the other way.
 */
#include "platform/user/window_manager.h"

#include <algorithm>
#include <utility>

#include "platform/gdi/dc.h"
#include "platform/kernel/ansi.h"
#include "platform/kernel/session.h"
#include "platform/user/controls.h"
#include "platform/user/display.h"
#include "platform/user/palette_messages.h"

namespace orv::user {

namespace {

std::unique_ptr<WindowManager> g_wm;

void ScreenObserver(const gfx::Rect& area) {
  if (!g_wm || g_wm->presenter() == nullptr) return;
  UpdateOverlayPlace();
  g_wm->presenter()->Invalidate(area);
}

// Appends each child ahead of its own descendants: children A (holding A1) and B come out as A,
// A1, B. The window it starts from is not added.
void Collect(Window* window, std::vector<Window*>& out) {
  for (Window* child : window->children) {
    out.push_back(child);
    Collect(child, out);
  }
}

}  // namespace

TaskQueue& QueueOf(Task* task) { return task->Extension<TaskQueue>(Task::kUserSlot); }

// The desktop gets a handle but stays outside windows_, so the destructor releases it separately.
// It has no frame, hence the same rectangle for window and client area.
WindowManager::WindowManager(int width, int height, std::unique_ptr<present::Presenter> presenter)
    : presenter_(std::move(presenter)) {
  screen_.surface = gfx::Surface(width, height, gfx::Format::Rgb32);
  desktop_ = std::make_unique<Window>();
  desktop_->handle = HWND(Session::Get().handles().Allocate(HandleType::Window, desktop_.get()));
  desktop_->style = WS_VISIBLE | WS_CLIPCHILDREN;
  desktop_->rect = desktop_->client = screen_.surface.bounds();
  desktop_->title = "";
  cursor_pos = {width / 2, height / 2};
  // From here on presenter() is not null, whatever the caller passed.
  if (!presenter_) presenter_ = present::CreateHeadlessPresenter();
}

WindowManager::~WindowManager() {
  // The presenter was started on screen_ and posts input, so it stops before the windows go.
  if (presenter_) presenter_->Stop();
  for (auto& window : windows_) {
    if (window->own_dc) gdi::DeleteSurfaceDC(window->own_dc);
    // A dead window still in the list gave its handle back in Remove.
    if (!window->dead) Session::Get().handles().Release(window->handle.value());
  }
  for (auto& entry : system_cursors) Session::Get().handles().Release(entry.second.value());
  Session::Get().handles().Release(desktop_->handle.value());
}

Window* WindowManager::Find(HWND hwnd) const {
  if (hwnd == desktop_->handle) return desktop_.get();
  return Session::Get().handles().Get<Window>(hwnd.value(), HandleType::Window);
}

// The window's task must be set beforehand, since it is copied into window_tasks here. When no
// handle is left the window is freed and null returned. The pointer returned stays valid as
// windows_ grows, because only the owning pointers move.
Window* WindowManager::Add(std::unique_ptr<Window> window) {
  WORD value = Session::Get().handles().Allocate(HandleType::Window, window.get());
  if (value == 0) return nullptr;
  window->handle = HWND(value);
  {
    std::lock_guard lock(Session::Get().scheduler().state_mutex());
    window_tasks[value] = window->task;
  }
  windows_.push_back(std::move(window));
  return windows_.back().get();
}

// With no call under way the window is freed before this returns, so the caller must not use the
// pointer afterwards. Otherwise it stays in windows_, marked dead, until Release is called.
void WindowManager::Remove(Window* window) {
  {
    std::lock_guard lock(Session::Get().scheduler().state_mutex());
    // The entry goes before the handle is released, so window_tasks never names a handle that is
    // already free.
    window_tasks.erase(window->handle.value());
  }
  Session::Get().handles().Release(window->handle.value());
  window->dead = true;
  if (window->calls == 0) Release(window);
}

void WindowManager::Release(Window* window) {
  if (window->own_dc) gdi::DeleteSurfaceDC(window->own_dc);
  std::erase_if(windows_, [window](const auto& owned) { return owned.get() == window; });
}

WindowClass* WindowManager::FindClass(const std::string& name, HINSTANCE instance) {
  // A module's own classes first, then the classes every module may use.
  WindowClass* any = nullptr;
  for (auto& window_class : classes_) {
    if (!ansi::EqualNoCase(window_class->name, name)) continue;
    if (window_class->instance == instance) return window_class.get();
    // Without an instance every class of that name qualifies. The search goes on for an exact
    // match, so among several candidates the one registered last wins.
    if (window_class->system || (window_class->style & CS_GLOBALCLASS) != 0 || !instance) any = window_class.get();
  }
  return any;
}

WindowClass* WindowManager::AddClass(std::unique_ptr<WindowClass> window_class) {
  window_class->atom = next_atom_++;
  classes_.push_back(std::move(window_class));
  return classes_.back().get();
}

bool WindowManager::RemoveClass(const std::string& name, HINSTANCE instance) {
  for (auto it = classes_.begin(); it != classes_.end(); ++it) {
    if (!ansi::EqualNoCase((*it)->name, name) || (*it)->instance != instance) continue;
    for (auto& window : windows_) {
      // A dead window whose calls are still under way counts too, as its window_class pointer
      // would otherwise dangle.
      if (window->window_class == it->get()) return false;  // still in use
    }
    classes_.erase(it);
    return true;
  }
  return false;
}

std::vector<Window*> WindowManager::AllWindows() {
  std::vector<Window*> all;
  Collect(desktop_.get(), all);
  return all;
}

WindowManager& WM() {
  // StartDisplay sets g_wm before it registers classes or paints, so a call to WM() from those
  // steps finds it and does not start again.
  if (!g_wm) StartDisplay(640, 480, nullptr);
  return *g_wm;
}

Window* FindWindowObject(HWND hwnd) {
  // Tested first, so that a null handle does not start a display.
  if (!hwnd) return nullptr;
  Window* window = WM().Find(hwnd);
  return window != nullptr && !window->dead ? window : nullptr;
}

gfx::Rect ToRect(const RECT& rect) { return {rect.left, rect.top, rect.right, rect.bottom}; }

// Coordinates must fit in 16 bits: 40000 would come out as -25536.
RECT ToRECT(const gfx::Rect& rect) {
  return {static_cast<std::int16_t>(rect.left), static_cast<std::int16_t>(rect.top),
          static_cast<std::int16_t>(rect.right), static_cast<std::int16_t>(rect.bottom)};
}

void StartDisplay(int width, int height, std::unique_ptr<present::Presenter> presenter) {
  Session& session = Session::Get();
  g_wm = std::make_unique<WindowManager>(width, height, std::move(presenter));
  ForgetLastClick();
  session.OnTaskExit([](Task& task) { DestroyTaskWindows(task); });
  session.OnQuitAll([] { EndSession(false); });
  // A task that waits for the others to end handles what they send it meanwhile.
  session.WhileEnding(
      [](Task& task) { return !QueueOf(&task).sent.empty(); },
      [] { HandleSentMessagesOfCurrentTask(); });
  // Windows still open when the tasks have ended (a test's own) are destroyed properly, while
  // the code of their procedures is still loaded.
  session.OnTasksEnded([] {
    // Windows of tasks that joined the session (a test's) hear of the end as well.
    EndSession(false);
    // The search restarts after each DestroyWindow, which can change the list it runs over.
    // Windows already being destroyed are passed over, or the loop could pick the same one
    // forever.
    for (;;) {
      auto& top = g_wm->desktop()->children;
      auto alive = std::find_if(top.begin(), top.end(), [](Window* w) { return !w->dead && !w->destroying; });
      if (alive == top.end()) break;
      DestroyWindow((*alive)->handle);
    }
  });
  session.OnEnd([] {
    ClearOverlay();
    // The observer is detached while the manager still exists, then the manager goes.
    gdi::SetScreenObserver(nullptr);
    g_wm.reset();
  });
  gdi::SetScreenObserver(ScreenObserver);
  ConnectGdiToDisplay(&g_wm->screen().surface);
  RegisterSystemClasses();
  PaintDesktop(gfx::Region(g_wm->desktop()->rect));
  // Input starts last, when the classes are registered and the desktop is painted.
  g_wm->presenter()->Start(g_wm->screen(), [](const present::InputEvent& event) { PostInput(event); });
}

present::Screen& TheScreen() { return WM().screen(); }

// Only queues the event and wakes the scheduler; WakeLocked is called with the state mutex held.
// Events that come without a window manager are dropped.
void PostInput(const present::InputEvent& event) {
  if (!g_wm) return;
  Scheduler& scheduler = Session::Get().scheduler();
  std::lock_guard lock(scheduler.state_mutex());
  g_wm->raw_input.push_back(event);
  scheduler.WakeLocked();
}

void ResizeScreen(int width, int height) {
  WindowManager& wm = WM();
  {
    std::lock_guard lock(wm.screen().mutex);
    wm.screen().surface.Resize(width, height);
  }
  wm.desktop()->rect = wm.desktop()->client = wm.screen().surface.bounds();
  wm.presenter()->Resized();
  PaintDesktop(gfx::Region(wm.desktop()->rect));
  for (Window* window : wm.desktop()->children) {
    // The client rectangle is in screen coordinates and the update area in client ones: (100, 50,
    // 300, 200) becomes (0, 0, 200, 150).
    if (IsShown(window)) InvalidateWindow(window, gfx::Region(window->client.Offset(-window->client.left, -window->client.top)), true, true);
  }
}

WindowManager* StartedWindowManager() { return g_wm.get(); }

gfx::Surface ComposedScreen() {
  WindowManager& wm = WM();
  UpdateOverlayPlace();
  std::lock_guard lock(wm.screen().mutex);
  gfx::Surface out;
  present::Compose(wm.screen().surface, wm.screen().overlay, out);
  // The output settings are applied to the composed copy, after the overlay is in it.
  present::ApplyOutput(wm.screen().output, out.bounds(), out);
  return out;
}

void SetDisplayOutput(present::DisplayOutput output) {
  WindowManager& wm = WM();
  gfx::Rect all;
  {
    std::lock_guard lock(wm.screen().mutex);
    // The caller's generation is overwritten with the previous one plus one, so 4 is followed by 5
    // and a change can be told from the settings before it.
    output.generation = wm.screen().output.generation + 1;
    wm.screen().output = std::move(output);
    all = wm.screen().surface.bounds();
  }
  // The area was copied under the lock, so the presenter is called without holding it.
  if (present::Presenter* presenter = wm.presenter()) presenter->Invalidate(all);
}

}  // namespace orv::user
