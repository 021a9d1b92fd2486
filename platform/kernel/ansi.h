// Character sets: texts are Windows-1252 (ANSI); OEM is code page 850.
#pragma once

#include <string>
#include <string_view>

#include "platform/kernel/wintypes.h"

// In-place conversions of a NUL-terminated text; return their argument, as Win16 does.
ORV_API LPSTR WINAPI AnsiLower(LPSTR text);
ORV_API LPSTR WINAPI AnsiUpper(LPSTR text);
ORV_API UINT WINAPI AnsiLowerBuff(LPSTR text, UINT length);
ORV_API UINT WINAPI AnsiUpperBuff(LPSTR text, UINT length);
ORV_API LPSTR WINAPI AnsiNext(LPCSTR current);
ORV_API LPSTR WINAPI AnsiPrev(LPCSTR start, LPCSTR current);
ORV_API BOOL WINAPI IsCharAlpha(char c);
ORV_API BOOL WINAPI IsCharAlphaNumeric(char c);
ORV_API BOOL WINAPI IsCharUpper(char c);
ORV_API BOOL WINAPI IsCharLower(char c);

// Source and destination may be the same buffer.
ORV_API void WINAPI AnsiToOem(LPCSTR ansi, LPSTR oem);
ORV_API void WINAPI OemToAnsi(LPCSTR oem, LPSTR ansi);
ORV_API void WINAPI AnsiToOemBuff(LPCSTR ansi, LPSTR oem, UINT length);
ORV_API void WINAPI OemToAnsiBuff(LPCSTR oem, LPSTR ansi, UINT length);

namespace orv::ansi {
// One character, Windows-1252.
ORV_API char ToLower(char c);
ORV_API char ToUpper(char c);
// Folded copies, for case-insensitive keys (profile sections, DOS path components, export names).
ORV_API std::string Lowered(std::string_view text);
ORV_API std::string Uppered(std::string_view text);
ORV_API bool EqualNoCase(std::string_view a, std::string_view b);
// Host file names are UTF-8; the system's names are Windows-1252. Characters that have no
// Windows-1252 form become '_'.
ORV_API std::string ToUtf8(std::string_view ansi);
ORV_API std::string FromUtf8(std::string_view utf8);
}  // namespace orv::ansi
