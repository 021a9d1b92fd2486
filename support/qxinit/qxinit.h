// The display library: prepares the display for the media centre at start-up (TV out, desktop
// size, power saving, the board's desktop tool) and puts it back at shutdown.
#pragma once

#include "platform/kernel/wintypes.h"

// Results of DEVINITIALIZE and DEVTERMINATE.
inline constexpr WORD QXINIT_OK = 0;
inline constexpr WORD QXINIT_WRONG_CARD = 1;  // also: the board cannot switch to TV out
inline constexpr WORD QXINIT_FAILED = 2;  // already initialised / not initialised / tier-1 failure

// Results of DEVGETCARDID besides the card id.
inline constexpr DWORD QXINIT_NO_GXR_DLL = static_cast<DWORD>(-1);
inline constexpr DWORD QXINIT_NO_GXR_INTERFACE = static_cast<DWORD>(-2);
inline constexpr DWORD QXINIT_NO_HARDWARE_QUERY = static_cast<DWORD>(-3);
inline constexpr DWORD QXINIT_HARDWARE_QUERY_FAILED = static_cast<DWORD>(-4);

extern "C" {
ORV_API WORD WINAPI DEVINITIALIZE();
// Called twice at every shutdown; the second call finds nothing to undo.
ORV_API WORD WINAPI DEVTERMINATE();
// As GetSystemMetrics; the screen size comes from the board while it is switched.
ORV_API WORD WINAPI DEVGETMETRICS(WORD index);
ORV_API WORD WINAPI DEVGETMETRICS2(WORD index);
ORV_API DWORD WINAPI DEVGETCARDID();
}

using DEVINITIALIZEPROC = WORD(WINAPI*)();
using DEVTERMINATEPROC = WORD(WINAPI*)();
using DEVGETMETRICSPROC = WORD(WINAPI*)(WORD);
using DEVGETCARDIDPROC = DWORD(WINAPI*)();

inline constexpr WORD ORD_DEVGETMETRICS2 = 2;
inline constexpr WORD ORD_DEVINITIALIZE = 100;
inline constexpr WORD ORD_DEVTERMINATE = 101;
inline constexpr WORD ORD_DEVGETMETRICS = 102;
inline constexpr WORD ORD_DEVGETCARDID = 103;
