// The C runtime's stream calls on DOS paths. A stream opened in text mode (the default, or "t")
// reads CR LF as LF and writes LF as CR LF; in binary mode ("b") bytes pass unchanged. Streams
// sit on the _l calls, so share modes, the read-only attribute and a full disk act on them as on
// any DOS handle.
#pragma once

#include <cstddef>

#include "platform/kernel/wintypes.h"

struct DOSFILE;

// Modes "r", "w", "a", "r+", "w+", "a+", each with an optional "t" or "b". Null when the file
// cannot be opened (DosLastError tells why).
ORV_API DOSFILE* dos_fopen(LPCSTR path, LPCSTR mode);
// 0, or -1 when buffered output could not be written; the stream is gone either way.
ORV_API int dos_fclose(DOSFILE* stream);
// Reads up to size - 1 characters, through the first line feed; null at the end of the file
// (with nothing read) or on an error.
ORV_API LPSTR dos_fgets(LPSTR buffer, int size, DOSFILE* stream);
// A non-negative number on success, -1 (EOF) on failure.
ORV_API int dos_fputs(LPCSTR text, DOSFILE* stream);
ORV_API std::size_t dos_fread(void* buffer, std::size_t size, std::size_t count, DOSFILE* stream);
ORV_API std::size_t dos_fwrite(const void* buffer, std::size_t size, std::size_t count, DOSFILE* stream);
// Offsets are the file's own bytes, also in text mode. 0 on success.
ORV_API int dos_fseek(DOSFILE* stream, long offset, int origin);
ORV_API long dos_ftell(DOSFILE* stream);
ORV_API int dos_feof(DOSFILE* stream);
ORV_API int dos_ferror(DOSFILE* stream);
