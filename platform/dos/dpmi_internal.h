// Between the interrupt-call service and the DPMI host.
#pragma once

#include "platform/dos/dos.h"

namespace orv::dos {

// INT 31h 0300h: BL the interrupt, CX the stack words to copy (none are kept), ptr the call
// record. The carry is set for a record outside memory.
void SimulateRealModeInterrupt(REGS& regs, SREGS& segments);

}  // namespace orv::dos
