// The session's interrupt-call service: int86/int86x dispatch to a handler per interrupt and
// function, as the DOS extender reflected a real-mode call.
#pragma once

#include <functional>

#include "platform/kernel/wintypes.h"

// The register record. A far pointer that an interrupt takes or gives in SI:DI (or ES:DI) is the
// one pointer-sized field `ptr`.
struct WORDREGS {
  WORD ax, bx, cx, dx;
  DWORD_PTR ptr;
  WORD cflag;  // the carry on return: nonzero for a failure
};
struct BYTEREGS {
  BYTE al, ah, bl, bh, cl, ch, dl, dh;
};
union REGS {
  WORDREGS x;
  BYTEREGS h;
};
struct SREGS {
  WORD es, cs, ss, ds;
};

// Calls interrupt `number` with *in; *out receives the registers on return (in and out may be
// the same record). Answers out's AX. An interrupt or function nobody serves returns with the
// carry set and the registers unchanged.
ORV_API int int86(int number, REGS* in, REGS* out);
ORV_API int int86x(int number, REGS* in, REGS* out, SREGS* segments);

namespace orv::dos {

// A handler gets the registers of the call and changes them into those of the return.
using InterruptHandler = std::function<void(REGS& regs, SREGS& segments)>;

// Serves interrupt `number` for the function in AX; a handler for AH alone (function 0xNN00
// registered with `ah_only`) serves every AL. Set for the running session; a null handler
// removes it.
ORV_API void SetInterruptHandler(BYTE number, WORD function, InterruptHandler handler,
                                 bool ah_only = false);

// A virtual device's API entry, found through INT 2Fh AX=1684h BX=id (the entry comes back in
// `ptr`, 0 when no such device is loaded). The caller puts the function number in AX; the device
// sets the carry for a failure.
using VXDENTRY = void (*)(REGS* regs);
ORV_API void LoadVirtualDevice(WORD id, VXDENTRY entry);
ORV_API void UnloadVirtualDevice(WORD id);

inline constexpr WORD kGetDeviceEntryPoint = 0x1684;

}  // namespace orv::dos
