/*
 * Formats trace lines for the debug output, behind one switch shared by all callers and off at the
 * start.
 */
#include "drivers/vcd/mpegread/mpeg_trace.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "platform/kernel/trace.h"

namespace orv::mpeg {

namespace {
bool g_tracing = false;
}  // namespace

void SetTrace(bool on) { g_tracing = on; }
bool Tracing() { return g_tracing; }

void TraceLine(const char* tag, const char* function, const char* format, ...) {
  if (!g_tracing) return;
  char text[512];
  va_list args;
  va_start(args, format);
  // Text longer than 511 characters is cut to fit, with its closing zero.
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  OutputDebugString((std::string(tag) + ": " + function + ": " + text + "\n").c_str());
}

}  // namespace orv::mpeg
