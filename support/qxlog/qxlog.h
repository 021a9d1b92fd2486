// The device log: errors and warnings of devices for the user, with localised texts, written to
// orvshell.log in the installation directory and counted.
#pragma once

#include "platform/kernel/wintypes.h"

extern "C" {
ORV_API int WINAPI LIBMAIN(HINSTANCE instance, WORD dataSegment, WORD heapSize, LPSTR commandLine);
// Appends an entry: the class name, a TAB, `level`, ":", the text for `key` (or the key itself).
ORV_API void WINAPI LOG_OUTPUT(WORD deviceClass, LPCSTR key, LPCSTR level);
// Counts, plays the error sound and waits for it, then logs with the level "Error".
ORV_API void WINAPI LOG_ERROR(WORD deviceClass, LPCSTR key);
ORV_API void WINAPI LOG_WARNING(WORD deviceClass, LPCSTR key);
ORV_API WORD WINAPI LOG_QUERYERRORS();
ORV_API WORD WINAPI LOG_QUERYWARNINGS();
// Empties the log file; the counts stay.
ORV_API void WINAPI LOG_FLUSH();
}

using LOGOUTPUTPROC = void(WINAPI*)(WORD, LPCSTR, LPCSTR);
using LOGERRORPROC = void(WINAPI*)(WORD, LPCSTR);
using LOGQUERYPROC = WORD(WINAPI*)();
using LOGFLUSHPROC = void(WINAPI*)();

inline constexpr WORD ORD_LIBMAIN = 2;
inline constexpr WORD ORD_LOG_OUTPUT = 4;
inline constexpr WORD ORD_LOG_ERROR = 12;
inline constexpr WORD ORD_LOG_WARNING = 13;
inline constexpr WORD ORD_LOG_QUERYERRORS = 14;
inline constexpr WORD ORD_LOG_QUERYWARNINGS = 15;
inline constexpr WORD ORD_LOG_FLUSH = 16;
