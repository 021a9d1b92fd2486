// The remote control's outside side: the serial handler behind REMOTE.DLL and the Windows 95
// virtual device 0x4D52. Both hand the port's key bytes on as posted messages.
#pragma once

#include "platform/kernel/wintypes.h"

namespace orv::outside {

// SerialRemoteProc: function 1 makes the window the port's listener (a newer install takes over;
// a check word that does not match the window answers 0), 2 removes it.
ORV_API WORD SerialRemote(WORD function, WORD message, WORD check, HWND window);

// Loads the virtual device when HARDWARE.INI [Remote] says Vxd=1, with its VxdVersion.
ORV_API void InstallRemoteDevice();

}  // namespace orv::outside
