// dprintf: the library's trace, at the level WIN.INI [vexaDebug] vexaTTI.DLL= sets.
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "drivers/vtext/vexatti/vexatti_state.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/trace.h"

namespace vexatti {
namespace {

// Writes trace lines to the debugger if their level is within the configured one. The value -1
// means the setting has not been read yet; the first call fetches it, and the default of 0
// silences level 1 and up.
std::atomic<int> nDebug{-1};

}  // namespace

void dprintf(int nLevel, const char* szFormat, ...) {
  if (nDebug < 0) nDebug = static_cast<int>(GetProfileInt("vexaDebug", "vexaTTI.DLL", 0));
  if (nLevel > nDebug) return;
  char line[128];
  const char* prefix = nLevel <= 1 ? "vexaTTI: " : "\t";
  const std::size_t start = std::strlen(prefix);
  std::memcpy(line, prefix, start);
  va_list args;
  va_start(args, szFormat);
  // Leaves room for the line end: with the 9-character prefix, 116 characters of text, 2 of line
  // end and the terminator fill the 128 bytes.
  std::vsnprintf(line + start, sizeof line - start - 2, szFormat, args);
  va_end(args);
  std::strcat(line, "\r\n");
  OutputDebugString(line);
}

}  // namespace vexatti
