/*
 * Formats a trace line into a 256-byte local buffer and passes it on.
 */
#include "drivers/sound/core/sound_trace.h"

#include "platform/kernel/lstr.h"

void TraceFormatted(void (*trace)(const char* text), const char* format, va_list args) {
  char text[256];
  orv::FormatBoundedV(text, sizeof text, format, args);
  trace(text);
}
