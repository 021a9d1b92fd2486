// Procedure instances: Win16 made a thunk that loaded the instance's data segment before calling
// a callback. Every module here reaches its own data, so the instance is the procedure itself.
#pragma once

#include "platform/kernel/wintypes.h"

ORV_API FARPROC WINAPI MakeProcInstance(FARPROC proc, HINSTANCE instance);
ORV_API void WINAPI FreeProcInstance(FARPROC proc);
