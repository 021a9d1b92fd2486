// Local memory blocks, kept as global blocks of the calling task.
#include "platform/kernel/local.h"

namespace {

// What a local heap of 64 KB can hold in one block, in whole granules.
constexpr UINT kLargestLocal = 0xFFE0;

// The local flags as global ones; only moveable, zeroed, modify and discardable carry over.
UINT GlobalFlagsOf(UINT local) {
  UINT flags = local & (LMEM_MOVEABLE | LMEM_ZEROINIT | LMEM_MODIFY | LMEM_NOCOMPACT | LMEM_NODISCARD);
  if ((local & LMEM_DISCARDABLE) != 0) flags |= GMEM_DISCARDABLE;
  return flags;
}

}  // namespace

HLOCAL WINAPI LocalAlloc(UINT flags, UINT size) {
  if (size > kLargestLocal) return nullptr;
  return GlobalAlloc(GlobalFlagsOf(flags), size);
}

HLOCAL WINAPI LocalReAlloc(HLOCAL memory, UINT size, UINT flags) {
  if (size > kLargestLocal) return nullptr;
  return GlobalReAlloc(memory, size, GlobalFlagsOf(flags));
}

HLOCAL WINAPI LocalFree(HLOCAL memory) { return GlobalFree(memory); }
LPVOID WINAPI LocalLock(HLOCAL memory) { return GlobalLock(memory); }
BOOL WINAPI LocalUnlock(HLOCAL memory) { return GlobalUnlock(memory); }
UINT WINAPI LocalSize(HLOCAL memory) { return static_cast<UINT>(GlobalSize(memory)); }

UINT WINAPI LocalFlags(HLOCAL memory) {
  UINT global = GlobalFlags(memory);
  UINT flags = global & (GMEM_LOCKCOUNT | GMEM_DISCARDED);
  if ((global & GMEM_DISCARDABLE) != 0) flags |= LMEM_DISCARDABLE;
  return flags;
}

HLOCAL WINAPI LocalHandle(const void* bytes) { return orv::GlobalOfPointer(bytes); }
