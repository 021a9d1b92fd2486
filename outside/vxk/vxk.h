// The maker's device interface library VXK.DLL: the entries its clients bind by name.
#pragma once

#include "platform/kernel/wintypes.h"

// Device bits of VXK_GetJadeDevices.
inline constexpr WORD VXK_DEVICE_VIDEOTEXT = 0x10;
inline constexpr WORD VXK_GRAB_VIDEOTEXT = 32;

using VXKOPENMODULEPROC = WORD (*)();
using VXKCLOSEMODULEPROC = WORD (*)();
using VXKOPENHWPROC = WORD (*)();
using VXKCLOSEHWPROC = WORD (*)(WORD hw);
using VXKGRABHWPROC = WORD (*)(WORD hw, WORD what);
using VXKRELEASEHWPROC = WORD (*)(WORD hw);
using VXKGETJADEDEVICESPROC = WORD (*)(WORD* devices);
using VXKVIDEOTEXTWRITEPROC = WORD (*)(WORD hw, const BYTE* stream, WORD count);
using VXKVIDEOTEXTREADPROC = WORD (*)(WORD hw, BYTE subAddress, BYTE* buffer, WORD count);
