// The screen-saver library: the program entry of a saver, its full-screen window and the
// default saver procedure. A saver links it and supplies the three functions below, exported as
// its ordinals 1 and 2 (the hook needs no export):
//
//   ORV_PROGRAM(NAME, ScreenSaverWinMain,
//               ORV_EXPORT(1, "SCREENSAVERPROC", ScreenSaverProc),
//               ORV_EXPORT(2, "SCREENSAVERCONFIGUREDIALOG", ScreenSaverConfigureDialog));
//
// Command line "/s" or "-s" runs the saver; "/c", "-c" or nothing opens dialog 2003.
// The saver's resource string 1007 is the application name, its window's title.
#pragma once

#include "platform/user/user.h"

// The saver's own.
LRESULT WINAPI ScreenSaverProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
BOOL WINAPI ScreenSaverConfigureDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Registers window classes the configuration dialog uses; FALSE stops the dialog.
BOOL WINAPI RegisterDialogClasses(HINSTANCE instance);

// The library's. hMainInstance is the saver's instance once the entry ran.
extern HINSTANCE hMainInstance;
int ScreenSaverWinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show);
LRESULT WINAPI DefScreenSaverProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

inline constexpr const char* kScreenSaverClass = "WindowsScreenSaverClass";
inline constexpr int DLG_SCRNSAVECONFIGURE = 2003;
inline constexpr UINT idsAppName = 1007;
// The mouse may drift this far (in pixels, either way) before it ends the saver.
inline constexpr int kMouseThreshold = 4;
