// The Windows version the session reports, as the installation sets it.
#pragma once

#include "platform/kernel/wintypes.h"

// Low byte the major version, next byte the minor one, high word the DOS version (6.22). The
// version is [orvanta] Version= of WIN.INI: 3.10, 3.11 or 3.95 (what Windows 95 told 16-bit
// programs); anything else is 3.10.
ORV_API DWORD WINAPI GetVersion();

enum : DWORD {
  WF_PMODE = 0x0001, WF_CPU286 = 0x0002, WF_CPU386 = 0x0004, WF_CPU486 = 0x0008,
  WF_STANDARD = 0x0010, WF_WIN286 = 0x0010, WF_ENHANCED = 0x0020, WF_WIN386 = 0x0020,
  WF_CPU086 = 0x0040, WF_CPU186 = 0x0080, WF_LARGEFRAME = 0x0100, WF_SMALLFRAME = 0x0200,
  WF_80x87 = 0x0400, WF_PAGING = 0x0800,
};
// The machine Windows runs on: enhanced mode with paging on a 486 with its coprocessor.
ORV_API DWORD WINAPI GetWinFlags();
