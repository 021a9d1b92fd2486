// The state and position events of the CD drivers (and the position events of the wave player),
// as their device objects pass them on to the module that opened them. Fields the event record
// does not reach are not read.
#pragma once

#include "devmgr/qxdrv.h"

class CLink;
class CObject;

namespace orv::devmgr {

// QXEVNT_STATE: module code 1 with the state value (flag bit 0) and then code 2 with the stop
// value (flag 0x10), both sign-extended. A nonzero stop value clears *lpwPlaying (when given)
// before the module hears of it, so that a play the module starts from its callback stays
// marked. 0, or 3 for a record too short to hold the flags.
DWORD ForwardStateEvent(CObject* pSender, const CLink& link, const QXEVENT* lpEvent,
                        WORD* lpwPlaying);

// QXEVNT_POSITION and QXEVNT_VCDPOSITION: module code 3 with the first time (flag bit 0) and then
// code 4 with the second (flag bit 1), each packed with the track in the top byte. 0, or 3 for a
// record too short to hold the flags.
DWORD ForwardPositionEvent(CObject* pSender, const CLink& link, const QXEVENT* lpEvent);

}  // namespace orv::devmgr
