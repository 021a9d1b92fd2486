// The Windows version the session reports, as the installation sets it.
#pragma once

#include "platform/kernel/wintypes.h"

// Low byte the major version, next byte the minor one, high word the DOS version (6.22). The
// version is [orvanta] Version= of WIN.INI: 3.10, 3.11 or 3.95 (what Windows 95 told 16-bit
// programs); anything else is 3.10.
ORV_API DWORD WINAPI GetVersion();
