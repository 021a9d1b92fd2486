// The calls of the DSP card's manager and connection interface, as the sound drivers bind them by
// name. Results are 0 for success, else an error number.
#pragma once

#include "platform/kernel/wintypes.h"

// What the manager tells about itself: 43 bytes.
#pragma pack(push, 1)
struct DSP_MANAGER_INFO {
  WORD wVersionMajor;
  WORD wVersionMinor;  // in hundredths: 2.85 is 2 and 85
  WORD nDsps;
  DWORD hDsp[4];  // the first nDsps are the installed DSPs
  char szName[21];
};
#pragma pack(pop)
static_assert(sizeof(DSP_MANAGER_INFO) == 43);

// Ports of the DSP's connection interface.
inline constexpr DWORD DSP_PORT_TV = 0x1013;
inline constexpr DWORD DSP_PORT_RADIO = 0x1014;
inline constexpr DWORD DSP_PORT_MIX = 0x2008;
// Connect modes: join the port to the target, separate it, or leave it as it is.
inline constexpr DWORD DSP_CONNECT_JOIN = 1;
inline constexpr DWORD DSP_CONNECT_SEPARATE = 2;
inline constexpr DWORD DSP_CONNECT_KEEP = 3;
inline constexpr DWORD DSP_QUERY_JOINED = 11;

inline constexpr DWORD DSP_ERROR_PARAM = 1;
inline constexpr DWORD DSP_ERROR_HANDLE = 2;

// MWAVE.DLL
// With a null buffer: the size of the information in *size; else fills *size bytes of it.
using DSPQUERYMANAGERINFO = DWORD (*)(DWORD* size, void* info);  // ordinal 30
using DSPINIT = DWORD (*)(DWORD dsp);                             // ordinal 17
// MEIOWAPI.DLL
using DSPMEIOOPEN = DWORD (*)(DWORD dsp, DWORD* meio);  // ordinal 2
using DSPMEIOCLOSE = DWORD (*)(DWORD meio);             // ordinal 3
// A connection handle for (port, target); the mode decides what happens to the routing.
using DSPMEIOCONNECT = DWORD (*)(DWORD meio, DWORD* connection, DWORD port, DWORD target, DWORD mode);  // 4
// Releases the handle; the routing stays.
using DSPMEIODISCONNECT = DWORD (*)(DWORD meio, DWORD connection);  // ordinal 5
using DSPMEIOQUERYCONNECTION = DWORD (*)(DWORD meio, DWORD connection, DWORD code, DWORD* state);  // 7
