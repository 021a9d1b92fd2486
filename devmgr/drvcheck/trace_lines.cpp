/*
 * Formats trace text and sends it to OutputDebugString, with the talk flag and tag that SetTrace
 * stores shared by both trace functions.
 */
#include "devmgr/drvcheck/trace_lines.h"

#include <cstdarg>
#include <cstdio>

#include "devmgr/drvcheck/drvcheck.h"
#include "platform/kernel/trace.h"

namespace orv::drvcheck {
namespace {

WORD g_talk = 0;
std::string g_tag = "TV / Video CD / Enumerator";

}  // namespace

void SetTrace(WORD talk, const char* tag) {
  g_talk = talk;
  if (tag != nullptr) g_tag = tag;
}

bool Talking() { return g_talk != 0; }

void TraceEntry(const char* function) {
  if (!Talking()) return;
  OutputDebugString((g_tag + ": " + function + ":  \n").c_str());
}

void TraceDetail(const char* function, const std::string& message) {
  if (!Talking()) return;
  OutputDebugString(("\t" + g_tag + ": " + function + ": " + message + "\n").c_str());
}

std::string Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  // The measuring pass uses up args, so the writing pass needs its own copy. A zero or negative
  // length skips that second pass and gives an empty string.
  va_list again;
  va_copy(again, args);
  const int length = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string text(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
  if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, again);
  va_end(again);
  return text;
}

}  // namespace orv::drvcheck
