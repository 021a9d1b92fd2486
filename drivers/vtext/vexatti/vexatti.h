// VEXATTI.DLL, the teletext chip interface: opens the board's teletext decoder through the
// maker's device interface library, requests and copies pages, reads VPS data and the rolling
// header and clock, and tells windows by posted TTIM_NOTIFY messages that a page arrived, changed
// or timed out. One chip per machine: all state is shared by every client.
#pragma once

#include "platform/kernel/wintypes.h"

// Result codes.
inline constexpr WORD TTI_OK = 0;
inline constexpr WORD TTI_ERR_INUSE = 101;
inline constexpr WORD TTI_ERR_HWNOTDETECTED = 102;
inline constexpr WORD TTI_ERR_I2C = 103;
inline constexpr WORD TTI_ERR_NOTELETEXT = 104;
inline constexpr WORD TTI_ERR_BADSIGNAL = 105;
inline constexpr WORD TTI_ERR_NOTIMER = 106;
inline constexpr WORD TTI_ERR_NOTINUSE = 107;
inline constexpr WORD TTI_ERR_NODATA = 108;
inline constexpr WORD TTI_ERR_MEM = 109;
inline constexpr WORD TTI_ERR_INVALID_PARAM = 110;
inline constexpr WORD TTI_ERR_WATCHALREADYEXIST = 111;
inline constexpr WORD TTI_ERR_WATCHNOTINSTALLED = 112;
inline constexpr WORD TTI_ERR_PAGENOTAVAILABLE = 113;
inline constexpr WORD TTI_ERR_PAGENOTINMEMORY = 114;

// Watch types.
inline constexpr WORD TTIW_STATUS = 1;
inline constexpr WORD TTIW_CYCLE = 2;
inline constexpr WORD TTIW_TIME = 3;
inline constexpr WORD TTIW_TICK = 4;
inline constexpr WORD TTIW_HEADER = 5;
inline constexpr WORD TTIW_RESERVED = 6;
inline constexpr WORD TTIW_PAGE = 7;
inline constexpr WORD TTIW_FLASH = 8;

// Posted to a watch's window: wParam the watch type, lParam low word the page (TTIW_PAGE) or
// 0, high word one of the TTIN_* codes.
inline constexpr UINT TTIM_NOTIFY = 0x0400 + 42;
inline constexpr WORD TTIN_EVENT = 0;
inline constexpr WORD TTIN_PAGEARRIVED = 1;
inline constexpr WORD TTIN_PAGEUPDATED = 2;
inline constexpr WORD TTIN_CYCLE = 4;
inline constexpr WORD TTIN_TOP = 8;
inline constexpr WORD TTIN_TIMEOUT = 16;

// Rolling information (TTI_READROLLINGINFO): the clock (8 bytes), the header then the clock
// (24 + 8 bytes), the first 4 bytes of the header.
inline constexpr WORD TTI_ROLL_TIME = 3;
inline constexpr WORD TTI_ROLL_HEADER = 4;
inline constexpr WORD TTI_ROLL_SHORTHEADER = 5;

inline constexpr WORD TTI_PAGE_BYTES = 960;
inline constexpr WORD TTI_PAGE_DOWNWARD = 0x4000;
inline constexpr WORD TTI_PAGE_FORCED = 0x8000;

#pragma pack(push, 1)
struct TTI_PAGEINFO {
  BYTE bControl;        // control bits (management row byte 6)
  BYTE bLanguage;       // national option (byte 7)
  WORD wSubPageCode;    // byte 4 high, byte 5 low
  WORD wSubPageCount;   // subpages the chip holds
  WORD wGhostRowCount;  // extension rows held
  BYTE bRowFlags[4];    // bit r of byte k: row 8k + r received
};
#pragma pack(pop)
static_assert(sizeof(TTI_PAGEINFO) == 12);

ORV_API WORD TTI_INIT();
ORV_API WORD TTI_CLOSE();
ORV_API WORD TTI_RESET();
ORV_API WORD TTI_GETVPS(BYTE* lpVPS);
ORV_API WORD TTI_READPAGE(WORD wPage, WORD wSubpage, BYTE* lpData);
ORV_API WORD TTI_GETPAGEINFO(WORD wPage, TTI_PAGEINFO* lpPageInfo);
ORV_API WORD TTI_REQUESTPAGE(WORD wPage, WORD bPriority, short nQuantity, WORD wStartPage, BYTE* lpRemove);
ORV_API WORD TTI_ADDTELETEXTWATCH(HWND hWnd, WORD wType, WORD wPage, HWND* lphRetWnd);
ORV_API WORD TTI_DELTELETEXTWATCH(HWND hWnd, WORD wType, WORD wPage, HWND* lphRetWnd);
// The rolling information into lpRollInfo, which holds 8, 32 or 4 bytes for types 3, 4, 5.
ORV_API WORD TTI_READROLLINGINFO(BYTE* lpRollInfo, WORD wType);
// The 250 ms poll, in the multimedia timer callback's form.
ORV_API void CALLBACK TIMERCALLBACK(UINT id, UINT msg, DWORD_PTR user, DWORD dw1, DWORD dw2);

using TTIADDWATCHPROC = WORD (*)(HWND, WORD, WORD, HWND*);
using TTIREADPAGEPROC = WORD (*)(WORD, WORD, BYTE*);
using TTIGETPAGEINFOPROC = WORD (*)(WORD, TTI_PAGEINFO*);
using TTIREQUESTPAGEPROC = WORD (*)(WORD, WORD, short, WORD, BYTE*);
using TTIREADROLLINGINFOPROC = WORD (*)(BYTE*, WORD);
using TTINOARGPROC = WORD (*)();
using TTIGETVPSPROC = WORD (*)(BYTE*);
using TTITIMERPROC = void (*)(UINT, UINT, DWORD_PTR, DWORD, DWORD);
