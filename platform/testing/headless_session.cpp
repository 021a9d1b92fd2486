/*
 * Runs a test inside a session with a virtual clock and a headless screen, and drives it as a user
 * would. SetUp starts the session, joins its scheduler and opens the display; the other helpers
 * need that done. Input helpers post events and then call PumpUntilIdle, so their effects can be
 * checked as soon as they return. Advance does the same for timers, moving the clock from one due
 * time to the next.
 */
#include "platform/testing/headless_session.h"

#include <sstream>

#include "platform/kernel/session.h"
#include "platform/present/presenter.h"
#include "platform/user/display.h"

namespace orv::testing {

void HeadlessSessionTest::SetUp() {
  SessionOptions options;
  options.home = home_.path();
  options.clock = SessionClock::Mode::Virtual;
  Session::Start(options);
  Session::Get().scheduler().Join("TEST");
  user::StartDisplay(screen_width_, screen_height_, present::CreateHeadlessPresenter());
  // The policy and the log are not part of the fixture, so whatever an earlier test left is
  // cleared.
  user::SetMessageBoxPolicy(nullptr);
  user::ClearMessageBoxLog();
}

void HeadlessSessionTest::TearDown() {
  user::SetMessageBoxPolicy(nullptr);
  // A test may have ended the session itself.
  if (Session::Running()) Session::End();
}

void HeadlessSessionTest::PumpUntilIdle() {
  Scheduler& scheduler = Session::Get().scheduler();
  for (;;) {
    MSG msg;
    bool any = false;
    // PM_NOYIELD keeps other tasks from running during the peek, so this queue is drained first.
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE | PM_NOYIELD)) {
      any = true;
      // Swallowed, so a quit does not end the pump and messages behind it are still delivered.
      if (msg.message == WM_QUIT) continue;
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
    // Dispatching may have posted more or woken other tasks, so idleness is judged only after a
    // pass that found nothing.
    if (any) continue;
    if (scheduler.OthersIdle()) return;
    // Let the others run until they are done or something arrives for this task.
    Task* self = Scheduler::Current();
    scheduler.Wait([&scheduler, self] { return scheduler.OthersIdleLocked(self); });
  }
}

void HeadlessSessionTest::Advance(DWORD milliseconds) {
  SessionClock& clock = Session::Get().clock();
  DWORD target = clock.Now() + milliseconds;
  for (;;) {
    std::optional<DWORD> next = user::NextTimerDue();
    DWORD now = clock.Now();
    // The signed difference stays right when the tick count wraps: with next 0xFFFFFFF0 and target
    // 0x10 it is -32, so the timer is due before the target.
    if (!next || static_cast<LONG>(*next - target) > 0) break;
    // Stops at each due time, so a 100 ms timer runs at +100 and +200 during Advance(250). An
    // overdue timer does not move the clock back.
    if (static_cast<LONG>(*next - now) > 0) clock.Advance(*next - now);
    Session::Get().scheduler().Wake();
    PumpUntilIdle();
    // A timer that did not fire (its window's task is busy elsewhere) must not stop the clock.
    std::optional<DWORD> after = user::NextTimerDue();
    if (after && *after == *next && clock.Now() == now) break;
  }
  DWORD now = clock.Now();
  // Covers what is left after the last timer, unless the pumping has already carried the clock to
  // the target.
  if (static_cast<LONG>(target - now) > 0) clock.Advance(target - now);
  Session::Get().scheduler().Wake();
  PumpUntilIdle();
}

namespace {
present::InputEvent Mouse(present::InputEvent::Kind kind, int x, int y, present::InputEvent::Button button) {
  present::InputEvent event;
  event.kind = kind;
  event.x = x;
  event.y = y;
  event.button = button;
  return event;
}

present::InputEvent KeyEvent(present::InputEvent::Kind kind, WORD virtual_key) {
  present::InputEvent event;
  event.kind = kind;
  event.virtual_key = virtual_key;
  return event;
}
}  // namespace

void HeadlessSessionTest::MoveMouse(int x, int y) {
  user::PostInput(Mouse(present::InputEvent::Kind::MouseMove, x, y, present::InputEvent::kNoButton));
  PumpUntilIdle();
}

void HeadlessSessionTest::Click(int x, int y) {
  MoveMouse(x, y);
  // Press and release are both queued before pumping, so code that waits for the release while
  // handling the press finds it there.
  user::PostInput(Mouse(present::InputEvent::Kind::ButtonDown, x, y, present::InputEvent::kLeft));
  user::PostInput(Mouse(present::InputEvent::Kind::ButtonUp, x, y, present::InputEvent::kLeft));
  PumpUntilIdle();
}

void HeadlessSessionTest::RightClick(int x, int y) {
  MoveMouse(x, y);
  user::PostInput(Mouse(present::InputEvent::Kind::ButtonDown, x, y, present::InputEvent::kRight));
  user::PostInput(Mouse(present::InputEvent::Kind::ButtonUp, x, y, present::InputEvent::kRight));
  PumpUntilIdle();
}

void HeadlessSessionTest::Drag(int from_x, int from_y, int to_x, int to_y) {
  MoveMouse(from_x, from_y);
  user::PostInput(Mouse(present::InputEvent::Kind::ButtonDown, from_x, from_y, present::InputEvent::kLeft));
  PumpUntilIdle();
  const int steps = 4;
  for (int i = 1; i <= steps; ++i) {
    // Multiplying before dividing keeps the steps even and ends exactly on the target: from 0 to
    // 10 gives 2, 5, 7, 10.
    int x = from_x + (to_x - from_x) * i / steps;
    int y = from_y + (to_y - from_y) * i / steps;
    user::PostInput(Mouse(present::InputEvent::Kind::MouseMove, x, y, present::InputEvent::kNoButton));
    PumpUntilIdle();
  }
  user::PostInput(Mouse(present::InputEvent::Kind::ButtonUp, to_x, to_y, present::InputEvent::kLeft));
  PumpUntilIdle();
}

void HeadlessSessionTest::KeyDown(WORD virtual_key) {
  user::PostInput(KeyEvent(present::InputEvent::Kind::KeyDown, virtual_key));
  PumpUntilIdle();
}

void HeadlessSessionTest::KeyUp(WORD virtual_key) {
  user::PostInput(KeyEvent(present::InputEvent::Kind::KeyUp, virtual_key));
  PumpUntilIdle();
}

void HeadlessSessionTest::PressKey(WORD virtual_key) {
  KeyDown(virtual_key);
  KeyUp(virtual_key);
}

// Reads the screen's surface directly, not the composed picture that Screen and Screenshot use.
gfx::Pixel HeadlessSessionTest::PixelAt(int x, int y) { return user::TheScreen().surface.at(x, y); }

gfx::Surface HeadlessSessionTest::Screen() { return user::ComposedScreen(); }

bool HeadlessSessionTest::Screenshot(const std::string& path) { return present::WritePng(Screen(), path); }

namespace {
// Lists the descendants of hwnd, not hwnd itself, each child followed by its own subtree, siblings
// from the top of the z-order down.
void Describe(HWND hwnd, int depth, std::ostringstream& out) {
  for (HWND child = GetWindow(hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    char name[64] = "";
    // Longer titles are cut to 127 characters, and a window without one prints as empty quotes.
    char title[128] = "";
    GetClassName(child, name, sizeof name);
    GetWindowText(child, title, sizeof title);
    RECT rect;
    GetWindowRect(child, &rect);
    // Two spaces per level, then class, title and screen corners, such as: Button "OK" 10,20-90,44
    // hidden.
    out << std::string(static_cast<std::size_t>(depth) * 2, ' ') << name << " \"" << title << "\" " << rect.left << ","
        << rect.top << "-" << rect.right << "," << rect.bottom << (IsWindowVisible(child) ? "" : " hidden") << "\n";
    Describe(child, depth + 1, out);
  }
}
}  // namespace

std::string HeadlessSessionTest::WindowTree() {
  std::ostringstream out;
  Describe(GetDesktopWindow(), 0, out);
  return out.str();
}

}  // namespace orv::testing
