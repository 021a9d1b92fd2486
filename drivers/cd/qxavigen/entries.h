// The library's entries, one file per group, and the state they share.
#pragma once

#include "drivers/cd/qxavigen/qxavigen.h"

// The main window, whose palette goes to the clipboard with a DIB.
HWND& MainWindow();

// avi_writer.cpp
LONG WINAPI DLL_AVI_BEGIN(LPCSTR name, const BITMAPINFOHEADER* header, DWORD rate, const AVICOMPRESSOPTIONS* options,
                          WORD show_errors);
LONG WINAPI DLL_AVI_APPEND_DIB(const BITMAPINFOHEADER* header, const void* bits);
LONG WINAPI DLL_AVI_END();

// frame_reader.cpp
LONG WINAPI DLL_AVI_GET_DIB(LPCSTR name, DWORD frame, BITMAPINFOHEADER* header, DWORD size, void* bits);
LONG WINAPI DLL_AVI_GET_INFO(LPCSTR name, BITMAPINFOHEADER* header);

// player.cpp
LONG WINAPI DLL_AVI_READ_OPEN();
LONG WINAPI DLL_AVI_READ_CLOSE();
LONG WINAPI DLL_AVI_READ_FILE(DWORD parent, DWORD instance);
LONG WINAPI DLL_AVI_PLAY_FILE(DWORD flags);
LONG WINAPI DLL_AVI_PLAY_OPTIONS(DWORD request, DWORD option, DWORD value);

// dib_clipboard.cpp
LONG WINAPI DLL_DIB_TO_CLIPBOARD(const BITMAPINFOHEADER* header, const void* bits, DWORD stride);

// font_test.cpp
LONG WINAPI DLL_FONT_TEST(DWORD dc, DWORD_PTR text);
