// The Plug-and-Play Configuration Manager of Windows 95, as the virtual device 0x33 whose entry
// INT 2Fh AX=1684h gives. The caller puts a service number in AX and its argument block in `ptr`;
// the answer (a CONFIGRET) comes back in AX. Device nodes are the registry's instance keys under
// HKEY_LOCAL_MACHINE\Enum: "ISAPNP\VXA0B17_DEV0002\6401000" names
// Enum\ISAPNP\VXA0B17_DEV0002\6401000, and the node's allocated I/O ports are its "IOBase" values
// (double words: "IOBase", "IOBase1", ... in order).
#pragma once

#include <cstddef>

#include "platform/kernel/wintypes.h"

using CONFIGRET = WORD;
using DEVNODE = DWORD;

inline constexpr WORD kConfigManagerDevice = 0x33;

// Services.
inline constexpr WORD CM_LOCATE_DEVNODE = 2;
inline constexpr WORD CM_GET_ALLOC_CONFIG = 59;

inline constexpr CONFIGRET CR_SUCCESS = 0x00;
inline constexpr CONFIGRET CR_INVALID_POINTER = 0x03;
inline constexpr CONFIGRET CR_INVALID_FLAG = 0x04;
inline constexpr CONFIGRET CR_INVALID_DEVNODE = 0x05;
inline constexpr CONFIGRET CR_NO_SUCH_DEVNODE = 0x0D;
inline constexpr CONFIGRET CR_NO_MORE_LOG_CONF = 0x0E;
inline constexpr CONFIGRET CR_INVALID_API = 0x1F;

// Service 2: finds the node of `deviceId` and writes its handle to *devnode.
struct CM_LOCATE_DEVNODE_ARGS {
  DEVNODE* devnode;
  const char* deviceId;
  DWORD flags;  // 0
};

inline constexpr int kMaxMemWindows = 9;
inline constexpr int kMaxIoPorts = 20;
inline constexpr int kMaxIrqs = 7;
inline constexpr int kMaxDmaChannels = 7;

#pragma pack(push, 1)
// What a node was given.
struct CMCONFIG {
  WORD wNumMemWindows;
  DWORD dMemBase[kMaxMemWindows];
  DWORD dMemLength[kMaxMemWindows];
  WORD wMemAttrib[kMaxMemWindows];
  WORD wNumIOPorts;
  WORD wIOPortBase[kMaxIoPorts];
  WORD wIOPortLength[kMaxIoPorts];
  WORD wNumIRQs;
  BYTE bIRQRegisters[kMaxIrqs];
  BYTE bIRQAttrib[kMaxIrqs];
  WORD wNumDMAs;
  BYTE bDMALst[kMaxDmaChannels];
  WORD wDMAAttrib[kMaxDmaChannels];
  BYTE bReserved1[3];
};
#pragma pack(pop)
static_assert(offsetof(CMCONFIG, wIOPortBase) == 94, "drivers read the first I/O base at offset 94");

// Service 59: fills *config with the node's allocated configuration.
struct CM_GET_ALLOC_CONFIG_ARGS {
  CMCONFIG* config;
  DEVNODE devnode;
  DWORD flags;  // 0
};

namespace orv::dos {

// Loads the Configuration Manager into the session when it runs as Windows 95 (GetVersion 3.95);
// under Windows 3.1 there is none and its device entry is 0.
ORV_API void InstallConfigurationManager();

}  // namespace orv::dos
