#include "platform/testing/xvfb.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include <X11/Xlib.h>

namespace orv::testing {

bool DisplayInUse(int number) {
  const std::string n = std::to_string(number);
  return std::filesystem::exists("/tmp/.X" + n + "-lock") ||
         std::filesystem::exists("/tmp/.X11-unix/X" + n);
}

bool WaitFor(const std::function<bool()>& done, int seconds) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

Xvfb& Xvfb::Get() {
  static Xvfb server;
  return server;
}

Xvfb::~Xvfb() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
}

Xvfb::Xvfb() {
  for (int number = 91; number < 131 && pid_ <= 0; ++number) {
    if (DisplayInUse(number)) continue;
    if (!TryStart(number)) return;
  }
  if (pid_ <= 0 && why_not_.empty()) why_not_ = "Xvfb found no free display from :91 to :130";
}

bool Xvfb::TryStart(int number) {
  const std::string display = ":" + std::to_string(number);
  const pid_t pid = fork();
  if (pid < 0) {
    why_not_ = std::string("fork failed: ") + std::strerror(errno);
    return false;
  }
  if (pid == 0) {
    // The server goes with the test program, even when the program crashes.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    // -noreset: a server resets when its last client leaves, and refuses connections for a
    // moment while it does; the probe below is such a last client.
    execlp("Xvfb", "Xvfb", display.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
           "-noreset", static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  bool exited = false;
  const bool up = WaitFor([&] {
    if (waitpid(pid, &status, WNOHANG) == pid) return exited = true;
    // Another test program may have started a server on the same number a moment earlier.
    if (LockHolder(number) != pid) return false;
    Display* probe = XOpenDisplay(display.c_str());
    if (probe == nullptr) return false;
    XCloseDisplay(probe);
    return true;
  });
  if (exited && WIFEXITED(status) && WEXITSTATUS(status) == 127) {
    why_not_ = "Xvfb cannot be run; install the xvfb package";
    return false;
  }
  if (exited) return true;  // the number was taken after all: try the next one
  if (!up) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    why_not_ = "Xvfb on " + display + " did not accept connections";
    return false;
  }
  pid_ = pid;
  name_ = display;
  return true;
}

pid_t Xvfb::LockHolder(int number) {
  std::ifstream lock("/tmp/.X" + std::to_string(number) + "-lock");
  long pid = 0;
  return lock >> pid ? static_cast<pid_t>(pid) : -1;
}

}  // namespace orv::testing
