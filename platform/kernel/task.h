// Programs run as tasks of the session.
#pragma once

#include "platform/kernel/scheduler.h"
#include "platform/kernel/wintypes.h"

inline constexpr UINT SW_HIDE = 0;
inline constexpr UINT SW_SHOWNORMAL = 1;
inline constexpr UINT SW_NORMAL = 1;
inline constexpr UINT SW_SHOWMINIMIZED = 2;
inline constexpr UINT SW_SHOWMAXIMIZED = 3;
inline constexpr UINT SW_MAXIMIZE = 3;
inline constexpr UINT SW_SHOWNOACTIVATE = 4;
inline constexpr UINT SW_SHOW = 5;
inline constexpr UINT SW_MINIMIZE = 6;
inline constexpr UINT SW_SHOWMINNOACTIVE = 7;
inline constexpr UINT SW_SHOWNA = 8;
inline constexpr UINT SW_RESTORE = 9;

// LoadModule's parameter block: lpszCmdLine is a length byte and the text; lpShow two WORDs,
// 2 and the show command.
struct LOADPARMS {
  WORD segEnv;
  LPSTR lpszCmdLine;
  UINT* lpShow;
  UINT reserved;
};

// Start a program module ("ORVSHELL.EXE", or without extension) as a new task; an instance
// handle of 32 or more, else a Win16 load error. The new task runs until it first waits before
// the call returns.
ORV_API HINSTANCE WINAPI WinExec(LPCSTR commandLine, UINT show);
ORV_API HINSTANCE WINAPI LoadModule(LPCSTR moduleName, LPVOID parameterBlock);
ORV_API HINSTANCE LoadProgram(LPCSTR program, LPCSTR arguments, UINT show);
