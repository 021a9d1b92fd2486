// The resource arbiter: which devices may be open at the same time.
#pragma once

#include "devmgr/qxdesc.h"

// Results of REGISTERDEVICE.
inline constexpr WORD QXREG_GRANTED = 0;
inline constexpr WORD QXREG_REFUSED = 2;
// The holder's name fits this many bytes with its NUL.
inline constexpr int QXREG_HOLDER_SIZE = 40;

extern "C" {
// 0 granted; 2 refused, and the holder's name (at most 39 characters and a NUL) is copied into
// `holder`, which holds at least 40 bytes.
ORV_API WORD WINAPI REGISTERDEVICE(const QXDESC* descriptor, char* holder);
// Releases the class's resource; always 0.
ORV_API WORD WINAPI DEREGISTERDEVICE(const QXDESC* descriptor);
}

using REGISTERDEVICEPROC = WORD(WINAPI*)(const QXDESC*, char*);
using DEREGISTERDEVICEPROC = WORD(WINAPI*)(const QXDESC*);
inline constexpr WORD ORD_REGISTERDEVICE = 100;
inline constexpr WORD ORD_DEREGISTERDEVICE = 101;
