// The kernel's string calls.
#pragma once

#include <cstdarg>

#include "platform/kernel/wintypes.h"

ORV_API int WINAPI lstrlen(LPCSTR text);
ORV_API LPSTR WINAPI lstrcpy(LPSTR dest, LPCSTR src);
// Copies at most size - 1 characters and always terminates (size 0 copies nothing).
ORV_API LPSTR WINAPI lstrcpyn(LPSTR dest, LPCSTR src, int size);
ORV_API LPSTR WINAPI lstrcat(LPSTR dest, LPCSTR src);
// Collation of the Windows language driver: case and accents count less than letters.
ORV_API int WINAPI lstrcmp(LPCSTR a, LPCSTR b);
ORV_API int WINAPI lstrcmpi(LPCSTR a, LPCSTR b);

// Win16 formatting: %d %i %u %x %X %ld %li %lu %lx %lX %s %c %%, flags '-' '0' '#', width and
// precision. %d and %u take 16-bit values, %l forms 32-bit ones. Output is cut at 1024 characters,
// the Win16 limit, and always terminated; the return value is the number of characters written.
ORV_API int wsprintf(LPSTR out, LPCSTR format, ...);
ORV_API int WINAPI wvsprintf(LPSTR out, LPCSTR format, va_list args);

namespace orv {
// The same formatting into a buffer of a known size: never writes more than size bytes.
ORV_API int FormatBounded(LPSTR out, std::size_t size, LPCSTR format, ...);
ORV_API int FormatBoundedV(LPSTR out, std::size_t size, LPCSTR format, va_list args);
}  // namespace orv
