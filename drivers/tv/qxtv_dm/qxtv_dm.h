// The TV demo library: the pictures the TV driver shows when no TV board is configured.
#pragma once

#include "platform/kernel/wintypes.h"

// Draws demo picture n mod 7 stretched over (0, 0, cx, cy) of the DC; 0.
using TVDEMOPAINTPROC = WORD (*)(HDC hdc, WORD cx, WORD cy, DWORD n);
// The number of demo pictures.
using TVDEMOCOUNTPROC = WORD (*)();

enum : WORD { TVDEMO_ORDINAL_PAINT = 100, TVDEMO_ORDINAL_COUNT = 101 };

inline constexpr char kTvDemoLibrary[] = "qxtv_dm.dll";
