// The sound drivers' formatted trace lines, handed to the driver's trace output.
#pragma once

#include <cstdarg>

void TraceFormatted(void (*trace)(const char* text), const char* format, va_list args);
