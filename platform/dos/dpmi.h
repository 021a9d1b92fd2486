// Conventional memory and the DPMI host's real-mode call: blocks below one megabyte that a
// real-mode service addresses by segment, and INT 31h function 0300h, which reflects an
// interrupt into real mode with the registers of a call record.
#pragma once

#include "platform/dos/dos.h"
#include "platform/kernel/wintypes.h"

// The real-mode call record of INT 31h 0300h (ES:DI, here `ptr`, points at it).
#pragma pack(push, 1)
struct REALMODECALL {
  DWORD edi, esi, ebp, reserved, ebx, edx, ecx, eax;
  WORD flags;  // bit 0: the carry on return
  WORD es, ds, fs, gs, ip, cs, sp, ss;
};
#pragma pack(pop)

// A block of `bytes` below one megabyte: the selector in the low word, the real-mode segment in
// the high word; 0 when conventional memory is exhausted. The block is cleared.
ORV_API DWORD WINAPI GlobalDOSAlloc(DWORD bytes);
// 0 when freed, else the selector.
ORV_API WORD WINAPI GlobalDOSFree(WORD selector);

namespace orv::dos {

inline constexpr WORD kDpmiSimulateRealModeInterrupt = 0x0300;

// The bytes of a block by its selector, null for none.
ORV_API BYTE* SelectorPointer(WORD selector);
// The `length` bytes at real-mode address segment:offset, or null unless all of them lie inside
// one conventional-memory block.
ORV_API BYTE* RealModePointer(WORD segment, WORD offset, DWORD length);
// A real-mode far pointer as a request stores it: offset in the low word, segment in the high.
inline BYTE* RealModePointer(DWORD far_address, DWORD length) {
  return RealModePointer(HIWORD(far_address), LOWORD(far_address), length);
}

namespace testing {
// Makes every allocation after the next `count` fail (a negative count: none fails).
ORV_API void FailDosAllocAfter(int count);
}  // namespace testing

}  // namespace orv::dos
