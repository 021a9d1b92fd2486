// The idle watch, on the session clock.
#include "platform/user/screen_saver_idle.h"

#include <atomic>
#include <string>

#include "platform/kernel/profile.h"
#include "platform/kernel/session.h"
#include "platform/kernel/task.h"
#include "platform/user/menu.h"
#include "platform/user/user.h"

namespace orv::user {

namespace {

struct IdleWatch {
  // A session clock reading in milliseconds, to which ScreenSaverDue adds the timeout.
  std::atomic<DWORD> last_input{0};
  std::atomic<bool> started{false};  // for this idle spell
  bool hooked = false;
};

IdleWatch& Watch() {
  static IdleWatch watch;
  if (!watch.hooked) {
    watch.hooked = true;
    watch.last_input = Session::Get().clock().Now();
    Session::Get().OnEnd([] {
      Watch().hooked = false;
      Watch().started = false;
    });
  }
  return watch;
}

}  // namespace

void NoteUserInput() {
  IdleWatch& watch = Watch();
  watch.last_input = Session::Get().clock().Now();
  watch.started = false;
}

std::optional<DWORD> ScreenSaverDue() {
  IdleWatch& watch = Watch();
  if (watch.started) return std::nullopt;
  BOOL active = FALSE;
  SystemParametersInfo(SPI_GETSCREENSAVEACTIVE, 0, &active, 0);
  if (!active) return std::nullopt;
  INT timeout = 0;
  SystemParametersInfo(SPI_GETSCREENSAVETIMEOUT, 0, &timeout, 0);
  if (timeout <= 0) return std::nullopt;
  // The timeout is in seconds and the clock in milliseconds: input at 5000 with a timeout of 120
  // gives 125000. The sum may wrap around.
  return watch.last_input + static_cast<DWORD>(timeout) * 1000;
}

void CheckScreenSaverIdle() {
  const std::optional<DWORD> due = ScreenSaverDue();
  // The signed difference keeps the order right across a wrap of the clock: due 0x10 and now
  // 0xFFFFFFF0 give -32, so the saver is not due yet, although now is the larger number.
  if (!due || static_cast<LONG>(Session::Get().clock().Now() - *due) < 0) return;
  // Set before anything is posted or started, so that later checks do nothing until NoteUserInput
  // clears it.
  Watch().started = true;
  HWND active = GetActiveWindow();
  if (active) {
    PostMessage(active, WM_SYSCOMMAND, SC_SCREENSAVE, 0);
  } else {
    StartScreenSaver();
  }
}

void StartScreenSaver() {
  char saver[144] = "";
  GetPrivateProfileString("boot", "SCRNSAVE.EXE", "", saver, sizeof saver, "system.ini");
  // Without an entry the default leaves the string empty, and nothing is started.
  if (saver[0] == '\0') return;
  // Not while a saver runs already.
  if (FindWindow("WindowsScreenSaverClass", nullptr)) return;
  WinExec((std::string(saver) + " /s").c_str(), SW_SHOWNORMAL);
}

}  // namespace orv::user
