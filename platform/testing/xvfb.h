// A private Xvfb server for the tests that need an X display: one per test program, on the
// first free display from :91, gone with the program.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

namespace orv::testing {

// Waits for something another thread, process or the X server does; false if it never
// happens within that many seconds.
bool WaitFor(const std::function<bool()>& done, int seconds = 10);

// Whether an X server has (or had) display `number`.
bool DisplayInUse(int number);

class Xvfb {
public:
  static Xvfb& Get();
  bool running() const { return pid_ > 0; }
  // ":91"
  const std::string& name() const { return name_; }
  // Why there is no server, when there is none.
  const std::string& why_not() const { return why_not_; }

  ~Xvfb();

private:
  Xvfb();
  // False when there is no point in trying another display number.
  bool TryStart(int number);
  // The process that holds the lock of display `number`, from the lock file.
  static pid_t LockHolder(int number);

  pid_t pid_ = -1;
  std::string name_;
  std::string why_not_;
};

}  // namespace orv::testing
