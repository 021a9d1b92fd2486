// The Win16 DDE messages. Their lParam carries two 16-bit halves: atoms, a status word or the
// handle of a GMEM_DDESHARE block, as each message says below. A DDE window is answered with the
// window's handle in wParam.
#pragma once

#include "platform/kernel/atom.h"
#include "platform/kernel/global.h"
#include "platform/user/user.h"

enum : UINT {
  WM_DDE_FIRST = 0x03E0,
  WM_DDE_INITIATE = WM_DDE_FIRST,  // sent to all: MAKELPARAM(aApplication, aTopic), 0 is any
  WM_DDE_TERMINATE,                // posted: 0
  WM_DDE_ADVISE,                   // posted: MAKELPARAM(hOptions, aItem)
  WM_DDE_UNADVISE,                 // posted: MAKELPARAM(0, aItem)
  WM_DDE_ACK,                      // to INITIATE sent: the atoms; else posted: MAKELPARAM(wStatus, aItem or hCommands)
  WM_DDE_DATA,                     // posted: MAKELPARAM(hData, aItem)
  WM_DDE_REQUEST,                  // posted: MAKELPARAM(cfFormat, aItem)
  WM_DDE_POKE,                     // posted: MAKELPARAM(hData, aItem)
  WM_DDE_EXECUTE,                  // posted: MAKELPARAM(0, hCommands)
  WM_DDE_LAST = WM_DDE_EXECUTE,
};

// The status word of a WM_DDE_ACK: bit 15 accepted, bit 14 busy, the low byte the server's own
// return code.
enum : WORD { DDE_FACK = 0x8000, DDE_FBUSY = 0x4000, DDE_FNOTPROCESSED = 0x0000 };

inline LPARAM DdeAtomsParam(ATOM application, ATOM topic) { return MAKELPARAM(application, topic); }
inline LPARAM DdeExecuteParam(HGLOBAL commands) { return MAKELPARAM(0, commands.value()); }
inline LPARAM DdeAckParam(WORD status, WORD itemOrCommands) { return MAKELPARAM(status, itemOrCommands); }
// The block of an EXECUTE or of its ACK.
inline HGLOBAL DdeCommandsOf(LPARAM lParam) { return HGLOBAL(HIWORD(lParam)); }
