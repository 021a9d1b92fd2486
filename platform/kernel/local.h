// Local memory: LocalAlloc and its family. Each block is a global block of the calling task
// under a local handle (HLOCAL is HGLOBAL here), so the rules of global.h hold, within the
// 64 KB of a local heap.
#pragma once

#include "platform/kernel/global.h"

enum : UINT {
  LMEM_FIXED = 0x0000, LMEM_MOVEABLE = 0x0002, LMEM_NOCOMPACT = 0x0010, LMEM_NODISCARD = 0x0020,
  LMEM_ZEROINIT = 0x0040, LMEM_MODIFY = 0x0080, LMEM_DISCARDABLE = 0x0F00,
  LHND = LMEM_MOVEABLE | LMEM_ZEROINIT, LPTR = LMEM_FIXED | LMEM_ZEROINIT,
  NONZEROLHND = LMEM_MOVEABLE, NONZEROLPTR = LMEM_FIXED,
};
// LocalFlags: the lock count in the low byte.
enum : UINT { LMEM_DISCARDED = 0x4000, LMEM_LOCKCOUNT = 0x00FF };

ORV_API HLOCAL WINAPI LocalAlloc(UINT flags, UINT size);
ORV_API HLOCAL WINAPI LocalReAlloc(HLOCAL memory, UINT size, UINT flags);
ORV_API HLOCAL WINAPI LocalFree(HLOCAL memory);
ORV_API LPVOID WINAPI LocalLock(HLOCAL memory);
ORV_API BOOL WINAPI LocalUnlock(HLOCAL memory);
ORV_API UINT WINAPI LocalSize(HLOCAL memory);
ORV_API UINT WINAPI LocalFlags(HLOCAL memory);
// The handle of a block from the pointer LocalLock answered.
ORV_API HLOCAL WINAPI LocalHandle(const void* bytes);
