// The window manager's own structures: classes, windows, queues, timers, the screen. Windows and
// classes are touched only by the task that holds the session lock; queues, timers and raw input
// only under the scheduler's state mutex.
#pragma once

#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gdi/engine/region.h"
#include "platform/present/presenter.h"
#include "platform/user/user.h"

namespace orv::user {

// A value in the extra bytes of a class or window, at byte `index`; nothing where it does not fit.
template <class T>
std::optional<T> ReadExtra(const std::vector<BYTE>& extra, int index) {
  if (index < 0 || static_cast<std::size_t>(index) + sizeof(T) > extra.size()) return std::nullopt;
  T value;
  std::memcpy(&value, extra.data() + index, sizeof(T));
  return value;
}
template <class T>
void WriteExtra(std::vector<BYTE>& extra, int index, T value) {
  if (index < 0 || static_cast<std::size_t>(index) + sizeof(T) > extra.size()) return;
  std::memcpy(extra.data() + index, &value, sizeof(T));
}

struct WindowClass {
  std::string name;
  UINT style = 0;
  WNDPROC proc = nullptr;
  int class_extra = 0;
  int window_extra = 0;
  HINSTANCE instance;
  HICON icon;
  HCURSOR cursor;
  HBRUSH background;
  std::string menu_name;
  std::vector<BYTE> extra;
  bool system = false;  // registered by the platform, for every module
  ATOM atom = 0;
};

struct Window {
  HWND handle;
  WindowClass* window_class = nullptr;
  std::string title;
  DWORD style = 0;
  DWORD ex_style = 0;
  Window* parent = nullptr;            // the desktop for top-level windows
  Window* owner = nullptr;             // popups and overlapped windows may have one
  std::vector<Window*> children;       // z-order, topmost first
  gfx::Rect rect;                      // the window, in screen coordinates
  gfx::Rect client;                    // its client area, in screen coordinates
  WNDPROC proc = nullptr;
  HINSTANCE instance;
  WORD id = 0;                         // a child's id, else its menu
  Task* task = nullptr;
  std::map<std::string, HANDLE> properties;
  std::vector<BYTE> extra;
  gfx::Region update;                  // in client coordinates
  bool erase_pending = false;
  bool frame_pending = false;          // the non-client area needs painting
  bool counted_for_paint = false;      // counted in its task's queue as needing WM_PAINT
  bool destroying = false;            // WM_DESTROY has been sent
  bool dead = false;                  // destroyed: the handle is gone
  int calls = 0;                      // window procedure calls under way; freed when 0 and dead
  bool maximized = false;
  bool minimized = false;
  bool maximized_before_icon = false;  // restoring the icon maximises it again
  bool needs_size = false;             // an overlapped window: WM_SIZE and WM_MOVE come at its first show
  bool hidden_with_owner = false;      // hidden by ShowOwnedPopups (its owner became an icon)
  bool caption_active = false;         // the frame is drawn active (WM_NCACTIVATE)
  std::optional<gfx::Rect> normal_rect;  // where it stands when restored, while minimised or maximised
  std::optional<gfx::Point> icon_place;  // where its icon stood, kept for the next time
  gfx::Rect icon_title;                  // where its icon's title was drawn, on the desktop
  Window* last_active_popup = nullptr;   // of the popups it owns, the one active last
  HDC own_dc;                          // CS_OWNDC
  std::unique_ptr<gfx::Surface> saved_bits;  // CS_SAVEBITS: the screen under the window
  gfx::Rect saved_rect;
};

struct SentMessage {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  LRESULT result = 0;
  bool replied = false;
  Task* sender = nullptr;
};

struct Timer {
  Task* task;
  HWND hwnd;
  UINT id;
  UINT interval;
  DWORD due;
  TIMERPROC proc;
  bool posted = false;  // a WM_TIMER for it waits in the queue
};
// Window timers count system ticks of 55 ms: when a timer of `interval` set or fired at `now`
// falls due next.
DWORD TimerDueAfter(DWORD now, UINT interval);

// A task's message queue.
struct TaskQueue : TaskExtension {
  std::deque<MSG> posted;
  std::deque<SentMessage*> sent;      // messages other tasks wait on
  std::vector<SentMessage*> handling; // sent messages being handled now, innermost last
  bool quit = false;
  int quit_code = 0;
  int paints = 0;                     // windows of the task that need painting
  DWORD message_time = 0;
  POINT message_pos{};
};

TaskQueue& QueueOf(Task* task);

class WindowManager {
public:
  WindowManager(int width, int height, std::unique_ptr<present::Presenter> presenter);
  ~WindowManager();

  Window* desktop() { return desktop_.get(); }
  present::Screen& screen() { return screen_; }
  present::Presenter* presenter() { return presenter_.get(); }

  Window* Find(HWND hwnd) const;
  Window* Add(std::unique_ptr<Window> window);
  // Takes the handle away; the structure goes when no call of its procedure is under way.
  void Remove(Window* window);
  void Release(Window* window);

  WindowClass* FindClass(const std::string& name, HINSTANCE instance);
  WindowClass* AddClass(std::unique_ptr<WindowClass> window_class);
  bool RemoveClass(const std::string& name, HINSTANCE instance);

  // Every window in z-order from the top: depth first, a window before its children.
  std::vector<Window*> AllWindows();

  Window* active = nullptr;
  Window* focus = nullptr;
  Window* capture = nullptr;
  HCURSOR cursor;
  std::map<WORD, HCURSOR> system_cursors;  // by IDC_ id
  int cursor_count = 0;
  gfx::Point cursor_pos;
  std::optional<gfx::Rect> cursor_clip;
  BYTE key_state[256] = {};        // as of the last message retrieved
  BYTE async_key_state[256] = {};  // as of the latest input (under the state mutex)

  // Under the state mutex.
  std::deque<present::InputEvent> raw_input;
  std::vector<Timer> timers;
  std::map<WORD, Task*> window_tasks;  // for PostMessage from any thread
  UINT next_timer_id = 1;
  bool session_ending = false;  // WM_ENDSESSION was sent

private:
  std::unique_ptr<Window> desktop_;
  std::vector<std::unique_ptr<Window>> windows_;
  std::vector<std::unique_ptr<WindowClass>> classes_;
  present::Screen screen_;
  std::unique_ptr<present::Presenter> presenter_;
  ATOM next_atom_ = 0xC000;
};

// The session's window manager; made with a headless 640x480 screen when nobody started one.
WindowManager& WM();
// The window manager when a display was started, else null (never starts one).
WindowManager* StartedWindowManager();
// Takes the overlay's rectangle from its window again (by the running task).
void UpdateOverlayPlace();
Window* FindWindowObject(HWND hwnd);

// The widths of a window's frame for its styles.
struct Frame {
  int side = 0;
  int caption = 0;
};
Frame FrameOf(DWORD style, DWORD ex_style);

// Internals shared between the files of this library.
gfx::Region VisibleRegion(Window* window, bool client_only);
// What of the window and its children shows on the screen.
gfx::Region ShownArea(Window* window);
// Invalidates what of `area` (screen) the window and each window inside it shows.
void InvalidateTree(const gfx::Region& area, Window* root);
// Copies a surface's pixels into `target` from where they lie (dx, dy) away; on the screen, the
// presenter is told.
void MoveBits(gfx::Surface& surface, const gfx::Region& target, int dx, int dy);
void CopyScreenBits(const gfx::Region& target, int dx, int dy);
void DropSavedBitsOver(const gfx::Region& screen_area, const Window* painted);
// WM_NCPAINT and the background's erasing, at once, for the window and those inside it.
void PaintNowWithoutContents(Window* root);
// WM_ERASEBKGND, or WM_ICONERASEBKGND for an icon.
UINT EraseMessageOf(const Window* window);
bool IsShown(const Window* window);
// Whether `window` is `ancestor` or lies inside it.
bool IsWithin(const Window* window, const Window* ancestor);
void ExposeScreen(const gfx::Region& area, Window* except);
void InvalidateWindow(Window* window, const gfx::Region& client_area, bool erase, bool children);
void InvalidateFrame(Window* window);
// Paints the desktop's background and the titles of the icons on it, inside `area`.
void PaintDesktop(const gfx::Region& area);
// An icon's title leaves its place (the icon was moved, restored or hidden) or is drawn anew.
void UpdateIconTitle(Window* window);
void UpdatePaintCount(Window* window);
void ProcessRawInput();
// A new session's first click is never the second of a double click.
void ForgetLastClick();
void DestroyTaskWindows(Task& task);
void ActivateWindow(Window* window, bool by_mouse);
// The active window is going (hidden, minimised or destroyed): the next one is activated, or
// none, and the leaving one is told.
void ActivateNext(Window* leaving);
// The window is hidden or destroyed: a focus inside it goes to its parent, else to the window
// activated next.
void FocusLost(Window* window);
// Ends the session: WM_QUERYENDSESSION to every top-level window (a FALSE answer keeps the
// session when `may_refuse`), WM_ENDSESSION, then every task is asked to quit.
bool EndSession(bool may_refuse);
void QuitAllTasks();
// Handles the messages other tasks sent to the calling task (while it waits for them to end).
bool HandleSentMessagesOfCurrentTask();
void RecomputeClient(Window* window);
gfx::Rect ToRect(const RECT& rect);
RECT ToRECT(const gfx::Rect& rect);
LRESULT CallProc(Window* window, UINT message, WPARAM wParam, LPARAM lParam);
void DrawFrame(Window* window);
// The caret of a window is hidden while the window paints and shown again after (caret.cpp).
void HideCaretForPaint(HWND hwnd);
void ShowCaretAfterPaint(HWND hwnd);

}  // namespace orv::user
