// The LZ expansion calls over plain files: the system writes no compressed files, so a source
// is copied as it is.
#pragma once

#include "platform/kernel/file.h"
#include "platform/kernel/wintypes.h"

// Failures of CopyLZFile (negative results), as the LZ library numbers them.
enum : LONG {
  LZERROR_BADINHANDLE = -1,
  LZERROR_BADOUTHANDLE = -2,
  LZERROR_READ = -3,
  LZERROR_WRITE = -4,
  LZERROR_GLOBALLOC = -5,
};

// Gets the copy buffers ready: nonzero, or LZERROR_GLOBALLOC.
ORV_API int WINAPI LZStart();
ORV_API void WINAPI LZDone();
// OpenFile's arguments and results.
ORV_API HFILE WINAPI LZOpenFile(LPCSTR fileName, LPOFSTRUCT reOpenBuff, WORD style);
ORV_API void WINAPI LZClose(HFILE file);
// Copies the rest of `source` to `destination`: the bytes written, or an LZERROR_* code.
ORV_API LONG WINAPI CopyLZFile(HFILE source, HFILE destination);
