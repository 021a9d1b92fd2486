// How the compiler reports a fault in a script or in a file it names: "file:line: error: text".
#pragma once

#include <stdexcept>
#include <string>

namespace orv::rc {

class CompileError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// A place in a script.
struct Location {
  std::string file;
  int line = 0;
};

[[noreturn]] inline void Fail(const Location& at, const std::string& message) {
  throw CompileError(at.file + ":" + std::to_string(at.line) + ": error: " + message);
}

}  // namespace orv::rc
