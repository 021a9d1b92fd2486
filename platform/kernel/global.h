// Global memory: GlobalAlloc and its family. Every block sits behind an HGLOBAL from the
// session's handle space and belongs to the task that made it (freed when that task ends) unless
// it was made shared. Locked pointers stay valid until the block is unlocked and moved or freed.
#pragma once

#include "platform/kernel/wintypes.h"

enum : UINT {
  GMEM_FIXED = 0x0000, GMEM_MOVEABLE = 0x0002, GMEM_NOCOMPACT = 0x0010, GMEM_NODISCARD = 0x0020,
  GMEM_ZEROINIT = 0x0040, GMEM_MODIFY = 0x0080, GMEM_DISCARDABLE = 0x0100, GMEM_NOT_BANKED = 0x1000,
  GMEM_SHARE = 0x2000, GMEM_DDESHARE = 0x2000, GMEM_NOTIFY = 0x4000, GMEM_LOWER = GMEM_NOT_BANKED,
  GHND = GMEM_MOVEABLE | GMEM_ZEROINIT, GPTR = GMEM_FIXED | GMEM_ZEROINIT,
};
// GlobalFlags: the lock count in the low byte.
enum : UINT { GMEM_DISCARDED = 0x4000, GMEM_LOCKCOUNT = 0x00FF };

// Sizes are rounded up to whole 32-byte granules; a moveable block of size 0 is made discarded
// (it has a handle but no memory until GlobalReAlloc gives it some).
ORV_API HGLOBAL WINAPI GlobalAlloc(UINT flags, DWORD size);
// A locked block is never moved: growing it past its granules fails. GMEM_MODIFY changes only
// the flags (GMEM_DISCARDABLE and GMEM_SHARE; GMEM_MOVEABLE makes a fixed block moveable).
ORV_API HGLOBAL WINAPI GlobalReAlloc(HGLOBAL memory, DWORD size, UINT flags);
// Null when freed, else the handle, as Win16 answers.
ORV_API HGLOBAL WINAPI GlobalFree(HGLOBAL memory);
// Also answers the bytes of a resource handle from LoadResource (read-only).
ORV_API LPVOID WINAPI GlobalLock(HGLOBAL memory);
// Nonzero while the block stays locked.
ORV_API BOOL WINAPI GlobalUnlock(HGLOBAL memory);
ORV_API DWORD WINAPI GlobalSize(HGLOBAL memory);
ORV_API UINT WINAPI GlobalFlags(HGLOBAL memory);
// The bytes the global heap could still hand out: the 16 MB of the machine less what the
// blocks hold. `flags` (GMEM_NOT_BANKED) makes no difference here.
ORV_API DWORD WINAPI GetFreeSpace(UINT flags);

namespace orv {

// The session takes a block over: it no longer goes with its task (the clipboard keeps its
// data this way).
ORV_API void AdoptGlobal(HGLOBAL memory);
// The block whose bytes start at `bytes` (what GlobalLock answered), or null.
ORV_API HGLOBAL GlobalOfPointer(const void* bytes);

}  // namespace orv
