// Message queues: posting, sending within and across tasks, retrieving and dispatching.
#include <algorithm>

#include "platform/kernel/atom.h"
#include "platform/kernel/session.h"
#include "platform/present/vkeys.h"
#include "platform/user/screen_saver_idle.h"
#include "platform/user/window_manager.h"

namespace orv::user {

namespace {

// Moves messages between tasks and window procedures. Posted messages wait in the queue of the
// window's task; Retrieve looks there first, then for a quit request, a window to paint and a due
// timer, and otherwise waits if asked to. A message sent to another task's window goes into a
// separate list, which that task works through when it retrieves or waits on a send of its own,
// while the sender waits for the reply. The scheduler's state mutex guards both lists and is
// released while window procedures run, since they may post, send or retrieve in turn.
Scheduler& TheScheduler() { return Session::Get().scheduler(); }
DWORD Now() { return Session::Get().clock().Now(); }

// A first and last of 0 mean no filter; otherwise both ends belong to the range.
bool InRange(UINT message, UINT first, UINT last) {
  if (first == 0 && last == 0) return true;
  return message >= first && message <= last;
}

bool IsFor(HWND target, HWND filter) {
  if (!filter) return true;
  if (target == filter) return true;
  // A filter window takes the messages of its children too.
  for (Window* w = FindWindowObject(target); w != nullptr && w->parent != nullptr; w = w->parent) {
    if (w->parent->handle == filter) return true;
  }
  return false;
}

// The signed difference stays right when the 32-bit clock wraps: due 0xFFFFFFF0 and now 0x10 give
// 32, so the timer is due, where a plain comparison would say it is not.
bool TimerDue(const Timer& timer, DWORD now) { return static_cast<LONG>(now - timer.due) >= 0; }

// Under the state mutex: what the task could retrieve now.
bool HasWork(Task* task, const TaskQueue& queue, UINT first, UINT last) {
  WindowManager& wm = WM();
  // Sent messages, a quit request and raw input count whatever the range, because Retrieve deals
  // with them without looking at it.
  if (!queue.sent.empty() || queue.quit || !wm.raw_input.empty()) return true;
  for (const MSG& msg : queue.posted) {
    if (InRange(msg.message, first, last)) return true;
  }
  if (queue.paints > 0 && InRange(WM_PAINT, first, last)) return true;
  if (InRange(WM_TIMER, first, last)) {
    DWORD now = Now();
    for (const Timer& timer : wm.timers) {
      if (timer.task == task && TimerDue(timer, now)) return true;
    }
  }
  return false;
}

// The caller holds the state mutex. Timers are compared by their distance from now, so an overdue
// one comes first: at 1000, a due time of 990 counts as -10 and beats 1200. No value means the
// task has no timer.
std::optional<DWORD> NextTimerOf(Task* task) {
  std::optional<DWORD> next;
  DWORD now = Now();
  for (const Timer& timer : WM().timers) {
    if (timer.task != task) continue;
    if (!next || static_cast<LONG>(timer.due - now) < static_cast<LONG>(*next - now)) next = timer.due;
  }
  return next;
}

void HandleSent(TaskQueue& queue, SentMessage* sent) {
  // The handling list is a stack, since the procedure may itself retrieve or wait and take in
  // another sent message; InSendMessage and ReplyMessage look at it.
  queue.handling.push_back(sent);
  Window* window = FindWindowObject(sent->hwnd);
  LRESULT result = window != nullptr ? CallProc(window, sent->message, sent->wParam, sent->lParam) : 0;
  std::lock_guard lock(TheScheduler().state_mutex());
  queue.handling.pop_back();
  if (!sent->replied) {
    sent->result = result;
    sent->replied = true;
  }
  TheScheduler().WakeLocked();
}

// Handles the messages other tasks sent to this one; true when there were any.
bool HandleSentMessages(TaskQueue& queue) {
  bool any = false;
  for (;;) {
    SentMessage* sent = nullptr;
    {
      // The lock covers just taking a message out; held during the procedure, it would block
      // posting and sending from there.
      std::lock_guard lock(TheScheduler().state_mutex());
      if (queue.sent.empty()) return any;
      sent = queue.sent.front();
      queue.sent.pop_front();
    }
    HandleSent(queue, sent);
    any = true;
  }
}

// Tests a child before its descendants, so a parent is painted before what lies in it; the
// starting window itself is not considered. Other tasks' windows are not returned but still
// searched, as their children may belong to this task. A hidden or dead window takes its whole
// subtree with it.
Window* WindowToPaint(Window* window, Task* task, HWND filter) {
  for (Window* child : window->children) {
    if (child->dead || !IsShown(child)) continue;
    if (child->task == task && (child->update.empty() == false || child->frame_pending) && IsFor(child->handle, filter)) {
      return child;
    }
    if (Window* inner = WindowToPaint(child, task, filter)) return inner;
  }
  return nullptr;
}

// Bit 0x80 means down and bit 0x01 toggled. Retrieve calls this for removed messages, so the state
// follows what the program has taken from its queue.
void NoteKeyState(const MSG& msg) {
  WindowManager& wm = WM();
  BYTE* keys = wm.key_state;
  switch (msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      BYTE& key = keys[msg.wParam & 0xFF];
      // Auto-repeat brings more presses without a release; testing the down bit first keeps them
      // from flipping the toggle. From 0, press and release leave 0x81 and 0x01, the next pair
      // 0x80 and 0.
      if ((key & 0x80) == 0) key ^= 0x01;  // toggled on each press
      key |= 0x80;
      break;
    }
    case WM_KEYUP:
    case WM_SYSKEYUP:
      keys[msg.wParam & 0xFF] &= static_cast<BYTE>(~0x80);
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: keys[VK_LBUTTON] |= 0x80; break;
    case WM_LBUTTONUP: keys[VK_LBUTTON] &= static_cast<BYTE>(~0x80); break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK: keys[VK_RBUTTON] |= 0x80; break;
    case WM_RBUTTONUP: keys[VK_RBUTTON] &= static_cast<BYTE>(~0x80); break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK: keys[VK_MBUTTON] |= 0x80; break;
    case WM_MBUTTONUP: keys[VK_MBUTTON] &= static_cast<BYTE>(~0x80); break;
    default: break;
  }
}

// Takes the next message for the calling task; false when there is none and `wait` is false.
bool Retrieve(MSG* msg, HWND filter, UINT first, UINT last, bool remove, bool wait, bool yield) {
  Task* task = Scheduler::Current();
  if (task == nullptr) return false;
  TaskQueue& queue = QueueOf(task);
  WindowManager& wm = WM();
  for (;;) {
    // Done again in each round, because a wait or a yield may have let in new input or sent
    // messages.
    ProcessRawInput();
    CheckScreenSaverIdle();
    HandleSentMessages(queue);
    {
      std::unique_lock lock(TheScheduler().state_mutex());
      auto found = std::find_if(queue.posted.begin(), queue.posted.end(), [&](const MSG& m) {
        return InRange(m.message, first, last) && IsFor(m.hwnd, filter);
      });
      if (found != queue.posted.end()) {
        *msg = *found;
        if (remove) queue.posted.erase(found);
        queue.message_time = msg->time;
        queue.message_pos = msg->pt;
        lock.unlock();
        if (remove) NoteKeyState(*msg);
        return true;
      }
      // The quit request is a flag, not a queued message, so matching posted messages come out
      // first, and neither the range nor the window filter holds it back.
      if (queue.quit) {
        *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(queue.quit_code), 0, Now(), queue.message_pos};
        if (remove) queue.quit = false;
        return true;
      }
    }
    // WM_PAINT is made up on the spot from the window's state, so removing it changes nothing; it
    // comes again until the window no longer needs painting.
    if (InRange(WM_PAINT, first, last)) {
      if (Window* window = WindowToPaint(wm.desktop(), task, filter)) {
        // An icon paints itself with WM_PAINTICON.
        UINT message = window->minimized ? static_cast<UINT>(WM_PAINTICON) : static_cast<UINT>(WM_PAINT);
        *msg = MSG{window->handle, message, 0, 0, Now(), queue.message_pos};
        return true;
      }
    }
    if (InRange(WM_TIMER, first, last)) {
      std::lock_guard lock(TheScheduler().state_mutex());
      DWORD now = Now();
      Timer* due = nullptr;
      for (Timer& timer : wm.timers) {
        if (timer.task != task || !TimerDue(timer, now) || !IsFor(timer.hwnd, filter)) continue;
        if (due == nullptr || static_cast<LONG>(timer.due - due->due) < 0) due = &timer;
      }
      if (due != nullptr) {
        *msg = MSG{due->hwnd, WM_TIMER, static_cast<WPARAM>(due->id), reinterpret_cast<LPARAM>(due->proc), now,
                   queue.message_pos};
        // Ticks that were missed are not made up: the next one is an interval from now.
        if (remove) due->due = TimerDueAfter(now, due->interval);
        return true;
      }
    }
    if (!wait) {
      if (yield) {
        TheScheduler().Yield();
        yield = false;  // look once more after the others had their turn
        continue;
      }
      return false;
    }
    std::optional<DWORD> deadline = ScreenSaverDue();
    {
      std::lock_guard lock(TheScheduler().state_mutex());
      // The wait ends at whichever comes first, the screen saver's time or the task's next timer;
      // with neither, it takes new work to end it.
      const std::optional<DWORD> timer = NextTimerOf(task);
      const DWORD now = Now();
      if (timer && (!deadline || static_cast<LONG>(*timer - now) < static_cast<LONG>(*deadline - now)))
        deadline = timer;
    }
    TheScheduler().Wait([task, &queue, first, last] { return HasWork(task, queue, first, last); }, deadline);
  }
}

// The caller must hold the state mutex, which guards the queue and which WakeLocked counts on.
void Post(Task* task, const MSG& msg) {
  QueueOf(task).posted.push_back(msg);
  TheScheduler().WakeLocked();
}

}  // namespace

bool HandleSentMessagesOfCurrentTask() {
  Task* task = Scheduler::Current();
  return task != nullptr && HandleSentMessages(QueueOf(task));
}

// The character a key gives on a US keyboard, or 0.
char CharacterOf(WORD vk, bool shift, bool caps) {
  // Shift and Caps Lock cancel each other out. Lower case lies 32 above the key code: 65 for A
  // gives 97 for a.
  if (vk >= 'A' && vk <= 'Z') return static_cast<char>((shift != caps) ? vk : vk + 32);
  if (vk >= '0' && vk <= '9') return shift ? ")!@#$%^&*("[vk - '0'] : static_cast<char>(vk);
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return static_cast<char>('0' + vk - VK_NUMPAD0);
  switch (vk) {
    case VK_SPACE: return ' ';
    case VK_RETURN: return '\r';
    case VK_BACK: return '\b';
    case VK_TAB: return '\t';
    case VK_ESCAPE: return 0x1B;
    case VK_MULTIPLY: return '*';
    case VK_ADD: return '+';
    case VK_SUBTRACT: return '-';
    case VK_DECIMAL: return '.';
    case VK_DIVIDE: return '/';
    case VK_OEM_1: return shift ? ':' : ';';
    case VK_OEM_PLUS: return shift ? '+' : '=';
    case VK_OEM_COMMA: return shift ? '<' : ',';
    case VK_OEM_MINUS: return shift ? '_' : '-';
    case VK_OEM_PERIOD: return shift ? '>' : '.';
    case VK_OEM_2: return shift ? '?' : '/';
    case VK_OEM_3: return shift ? '~' : '`';
    case VK_OEM_4: return shift ? '{' : '[';
    case VK_OEM_5: return shift ? '|' : '\\';
    case VK_OEM_6: return shift ? '}' : ']';
    case VK_OEM_7: return shift ? '"' : '\'';
    default: return 0;
  }
}

// Goes by the table of window tasks and drops the message silently when the window has no task
// there.
void PostToWindow(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, POINT pt) {
  WindowManager& wm = WM();
  auto found = wm.window_tasks.find(hwnd.value());
  if (found == wm.window_tasks.end() || found->second == nullptr) return;
  Post(found->second, MSG{hwnd, message, wParam, lParam, Now(), pt});
}

}  // namespace orv::user

using namespace orv::user;
using orv::Scheduler;
using orv::Session;
using orv::Task;

BOOL WINAPI GetMessage(LPMSG msg, HWND hwnd, UINT first, UINT last) {
  MSG local;
  if (msg == nullptr) msg = &local;
  if (!Retrieve(msg, hwnd, first, last, true, true, false)) return FALSE;
  // WM_QUIT is stored in msg as well, so the caller can read the exit code from wParam. FALSE also
  // comes back when there is no current task.
  return msg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL WINAPI PeekMessage(LPMSG msg, HWND hwnd, UINT first, UINT last, UINT remove) {
  MSG local;
  if (msg == nullptr) msg = &local;
  return Retrieve(msg, hwnd, first, last, (remove & PM_REMOVE) != 0, false, (remove & PM_NOYIELD) == 0) ? TRUE : FALSE;
}

void WINAPI WaitMessage() {
  Task* task = Scheduler::Current();
  if (task == nullptr) return;
  TaskQueue& queue = QueueOf(task);
  ProcessRawInput();
  std::optional<DWORD> deadline;
  {
    std::lock_guard lock(Session::Get().scheduler().state_mutex());
    // Work that is already there ends the call at once. Nothing is taken out; the next retrieval
    // does that.
    if (HasWork(task, queue, 0, 0)) return;
    deadline = NextTimerOf(task);
  }
  Session::Get().scheduler().Wait([task, &queue] { return HasWork(task, queue, 0, 0); }, deadline);
}

BOOL WINAPI TranslateMessage(const MSG* msg) {
  if (msg == nullptr || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
  WindowManager& wm = WM();
  // Reads the state NoteKeyState recorded from removed messages, not the keyboard itself, so it
  // fits the order in which the program sees its keys.
  bool shift = (wm.key_state[VK_SHIFT] & 0x80) != 0;
  bool caps = (wm.key_state[VK_CAPITAL] & 0x01) != 0;
  bool control = (wm.key_state[VK_CONTROL] & 0x80) != 0;
  char c = CharacterOf(msg->wParam, shift, caps);
  // Control with a letter gives its place in the alphabet, whatever Shift and Caps Lock say: C is
  // 67 - 65 + 1 = 3.
  if (control && msg->wParam >= 'A' && msg->wParam <= 'Z') c = static_cast<char>(msg->wParam - 'A' + 1);
  if (c == 0) return FALSE;
  std::lock_guard lock(Session::Get().scheduler().state_mutex());
  UINT message = msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
  // The character comes right after its key, before anything posted later.
  Task* task = Scheduler::Current();
  if (task != nullptr) {
    QueueOf(task).posted.push_front(MSG{msg->hwnd, message, static_cast<WPARAM>(static_cast<BYTE>(c)), msg->lParam,
                                        msg->time, msg->pt});
  }
  return TRUE;
}

LRESULT WINAPI DispatchMessage(const MSG* msg) {
  if (msg == nullptr) return 0;
  // Retrieve puts a timer's callback in lParam. It is called directly, without needing the window
  // to exist.
  if (msg->message == WM_TIMER && msg->lParam != 0) {
    auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
    proc(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
    return 0;
  }
  Window* window = FindWindowObject(msg->hwnd);
  if (window == nullptr) return 0;
  LRESULT result = CallProc(window, msg->message, msg->wParam, msg->lParam);
  // A window that does not paint when asked is taken as painted, or it would be asked forever.
  if (msg->message == WM_PAINT || msg->message == WM_PAINTICON) {
    // The procedure may have destroyed the window, so it is looked up again before its state is
    // touched.
    window = FindWindowObject(msg->hwnd);
    if (window != nullptr && (!window->update.empty() || window->frame_pending)) {
      window->update = {};
      window->frame_pending = false;
      window->erase_pending = false;
      UpdatePaintCount(window);
    }
  }
  return result;
}

BOOL WINAPI PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Scheduler& scheduler = Session::Get().scheduler();
  WindowManager& wm = WM();
  std::lock_guard lock(scheduler.state_mutex());
  POINT pt{static_cast<std::int16_t>(wm.cursor_pos.x), static_cast<std::int16_t>(wm.cursor_pos.y)};
  if (!hwnd) {
    Task* task = Scheduler::Current();
    if (task == nullptr) return FALSE;
    QueueOf(task).posted.push_back(MSG{hwnd, message, wParam, lParam, Session::Get().clock().Now(), pt});
    scheduler.WakeLocked();
    return TRUE;
  }
  if (hwnd == HWND_BROADCAST) {
    for (const auto& [value, task] : wm.window_tasks) {
      Window* window = wm.Find(HWND(value));
      // A broadcast goes to top-level windows, the desktop's direct children, and reports TRUE
      // even if there are none.
      if (window != nullptr && window->parent == wm.desktop()) PostToWindow(HWND(value), message, wParam, lParam, pt);
    }
    return TRUE;
  }
  if (wm.window_tasks.find(hwnd.value()) == wm.window_tasks.end()) return FALSE;
  PostToWindow(hwnd, message, wParam, lParam, pt);
  return TRUE;
}

BOOL WINAPI PostAppMessage(HTASK handle, UINT message, WPARAM wParam, LPARAM lParam) {
  Scheduler& scheduler = Session::Get().scheduler();
  Task* task = scheduler.Find(handle);
  if (task == nullptr) return FALSE;
  std::lock_guard lock(scheduler.state_mutex());
  QueueOf(task).posted.push_back(MSG{nullptr, message, wParam, lParam, Session::Get().clock().Now(), {}});
  scheduler.WakeLocked();
  return TRUE;
}

LRESULT WINAPI SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  WindowManager& wm = WM();
  if (hwnd == HWND_BROADCAST) {
    std::vector<HWND> targets;
    // Handles are copied first, because a procedure may create or destroy windows during the
    // broadcast. One that has gone by its turn is not found by the inner call, which then returns
    // 0.
    for (Window* window : wm.desktop()->children) targets.push_back(window->handle);
    for (HWND target : targets) SendMessage(target, message, wParam, lParam);
    return 1;
  }
  Window* window = FindWindowObject(hwnd);
  if (window == nullptr) return 0;
  Task* current = Scheduler::Current();
  // Within a task the procedure is called directly, as waiting for the own task would never end. A
  // window whose task has ended is called the same way, since that task can no longer answer.
  if (window->task == nullptr || window->task == current || window->task->ended()) {
    return CallProc(window, message, wParam, lParam);
  }
  if (current == nullptr) return 0;  // only tasks may wait for another task

  // Another task's window: its task handles the message while this one waits, handling what is
  // sent to it meanwhile.
  Scheduler& scheduler = Session::Get().scheduler();
  SentMessage sent{hwnd, message, wParam, lParam, 0, false, current};
  TaskQueue& target = QueueOf(window->task);
  TaskQueue& own = QueueOf(current);
  Task* target_task = window->task;
  {
    std::lock_guard lock(scheduler.state_mutex());
    target.sent.push_back(&sent);
    scheduler.WakeLocked();
  }
  for (;;) {
    // Incoming messages end the wait as well. If the target's handler sends back to this task,
    // both would otherwise wait for each other.
    scheduler.Wait([&] { return sent.replied || !own.sent.empty() || target_task->ended(); });
    HandleSentMessages(own);
    std::lock_guard lock(scheduler.state_mutex());
    // Tested before the task's end, so an answer given just before it ended still counts.
    if (sent.replied) return sent.result;
    if (target_task->ended()) {
      // The list holds a pointer to this call's local message, so it has to come out before
      // returning.
      std::erase(target.sent, &sent);
      return 0;
    }
  }
}

// True while a message from another task is being handled. Sends within a task do not enter the
// handling list and so do not count.
BOOL WINAPI InSendMessage() {
  Task* task = Scheduler::Current();
  if (task == nullptr) return FALSE;
  std::lock_guard lock(Session::Get().scheduler().state_mutex());
  return QueueOf(task).handling.empty() ? FALSE : TRUE;
}

void WINAPI ReplyMessage(LRESULT result) {
  Task* task = Scheduler::Current();
  if (task == nullptr) return;
  Scheduler& scheduler = Session::Get().scheduler();
  std::lock_guard lock(scheduler.state_mutex());
  TaskQueue& queue = QueueOf(task);
  if (queue.handling.empty() || queue.handling.back()->replied) return;
  queue.handling.back()->result = result;
  queue.handling.back()->replied = true;
  scheduler.WakeLocked();
}

// Sets a flag that Retrieve turns into WM_QUIT when no matching posted message is left. A second
// call before that replaces the exit code, and one WM_QUIT comes out.
void WINAPI PostQuitMessage(int exitCode) {
  Task* task = Scheduler::Current();
  if (task == nullptr) return;
  Scheduler& scheduler = Session::Get().scheduler();
  std::lock_guard lock(scheduler.state_mutex());
  TaskQueue& queue = QueueOf(task);
  queue.quit = true;
  queue.quit_code = exitCode;
  scheduler.WakeLocked();
}

DWORD WINAPI GetMessageTime() {
  Task* task = Scheduler::Current();
  return task != nullptr ? QueueOf(task).message_time : 0;
}

DWORD WINAPI GetMessagePos() {
  Task* task = Scheduler::Current();
  if (task == nullptr) return 0;
  POINT pt = QueueOf(task).message_pos;
  // Packs x into the low word and y into the high one: x 5 and y 2 give 0x00020005, and a
  // coordinate of -1 becomes 0xFFFF.
  return MAKELONG(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y));
}

BOOL WINAPI GetInputState() {
  Task* task = Scheduler::Current();
  if (task == nullptr) return FALSE;
  std::lock_guard lock(Session::Get().scheduler().state_mutex());
  if (!WM().raw_input.empty()) return TRUE;
  for (const MSG& msg : QueueOf(task).posted) {
    if ((msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) ||
        (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST)) {
      return TRUE;
    }
  }
  return FALSE;
}

DWORD WINAPI GetQueueStatus(UINT) {
  Task* task = Scheduler::Current();
  if (task == nullptr) return 0;
  std::lock_guard lock(Session::Get().scheduler().state_mutex());
  return QueueOf(task).posted.empty() ? 0 : 1;
}

LRESULT WINAPI CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (proc == nullptr) return 0;
  Window* window = FindWindowObject(hwnd);
  if (window == nullptr) return proc(hwnd, message, wParam, lParam);
  // Counts the calls running in the window, so that one destroyed meanwhile is released by the
  // outermost call to leave. With two nested calls the inner brings the count to 1 and the outer
  // to 0.
  ++window->calls;
  LRESULT result = proc(hwnd, message, wParam, lParam);
  if (--window->calls == 0 && window->dead) WM().Release(window);
  return result;
}

UINT WINAPI RegisterWindowMessage(LPCSTR name) { return orv::RegisterName(name); }
