// QXAVIGEN.DLL: wrappers over the video library for drawing DIBs, writing an AVI file from DIBs,
// reading single frames and the size of an AVI file, playing one in an MCI window, putting a DIB
// on the clipboard and a glyph test. The library keeps one writer, one player window and one main
// window; it is not reentrant.
//
// The DrawDib entries, DLL_FONT_TEST, DLL_AVI_READ_FILE, DLL_AVI_PLAY_FILE, DLL_AVI_PLAY_OPTIONS
// and DLL_SET_MAIN_HWND take every argument as a 32-bit value: handles, coordinates and flags in
// its low word, pointers whole (pointer-sized).
#pragma once

#include "platform/kernel/wintypes.h"
#include "platform/vfw/vfw.h"

// Results of the frame reader (DLL_AVI_GET_DIB) and the size query.
enum : LONG {
  AVIGEN_NULL_BITS = -1001,
  AVIGEN_NULL_HEADER = -1002,
  AVIGEN_CANNOT_OPEN = -1003,
  AVIGEN_NO_VIDEO = -1004,
  AVIGEN_BUFFER_TOO_SMALL = -1005,
  AVIGEN_CANNOT_DECOMPRESS = -1006,
  AVIGEN_NO_FRAME_READER = -1007,
};

// DLL_AVI_PLAY_OPTIONS: bits 14-15 of the request, and the option ids.
enum : DWORD {
  AVIGEN_OPTION_GET = 1,
  AVIGEN_OPTION_SET = 2,
  AVIGEN_OPTION_REPEAT = 212,
  AVIGEN_OPTION_SPEED = 215,
  AVIGEN_OPTION_ZOOM = 216,
};

// The message the main window answers with its palette, for the clipboard.
inline constexpr UINT AVIGEN_WM_GETPALETTE = WM_USER + 126;

using DLL_AVI_BEGIN_PROC = LONG(WINAPI*)(LPCSTR, const BITMAPINFOHEADER*, DWORD, const AVICOMPRESSOPTIONS*, WORD);
using DLL_AVI_APPEND_DIB_PROC = LONG(WINAPI*)(const BITMAPINFOHEADER*, const void*);
using DLL_AVI_END_PROC = LONG(WINAPI*)();
using DLL_DRAW_DIB_OPEN_PROC = LONG(WINAPI*)();
using DLL_DRAW_DIB_BEGIN_PROC = LONG(WINAPI*)(DWORD, DWORD, DWORD, DWORD, DWORD_PTR, DWORD, DWORD, DWORD);
using DLL_DRAW_DIB_DRAW_PROC = LONG(WINAPI*)(DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD_PTR, DWORD_PTR, DWORD,
                                             DWORD, DWORD, DWORD, DWORD);
using DLL_DRAW_DIB_END_PROC = LONG(WINAPI*)(DWORD);
using DLL_DRAW_DIB_CLOSE_PROC = LONG(WINAPI*)(DWORD);
using DLL_DRAW_DIB_SET_PALETTE_PROC = LONG(WINAPI*)(DWORD, DWORD);
using DLL_FONT_TEST_PROC = LONG(WINAPI*)(DWORD, DWORD_PTR);
using DLL_AVI_READ_OPEN_PROC = LONG(WINAPI*)();
using DLL_AVI_READ_CLOSE_PROC = LONG(WINAPI*)();
using DLL_AVI_READ_FILE_PROC = LONG(WINAPI*)(DWORD, DWORD);
using DLL_AVI_PLAY_FILE_PROC = LONG(WINAPI*)(DWORD);
using DLL_AVI_PLAY_OPTIONS_PROC = LONG(WINAPI*)(DWORD, DWORD, DWORD);
using DLL_AVI_GET_DIB_PROC = LONG(WINAPI*)(LPCSTR, DWORD, BITMAPINFOHEADER*, DWORD, void*);
using DLL_DIB_TO_CLIPBOARD_PROC = LONG(WINAPI*)(const BITMAPINFOHEADER*, const void*, DWORD);
using DLL_SET_MAIN_HWND_PROC = LONG(WINAPI*)(DWORD);
using DLL_AVI_GET_INFO_PROC = LONG(WINAPI*)(LPCSTR, BITMAPINFOHEADER*);

enum : WORD {
  ORD_DLL_AVI_BEGIN = 2,
  ORD_DLL_AVI_APPEND_DIB = 3,
  ORD_DLL_AVI_END = 4,
  ORD_DLL_DRAW_DIB_OPEN = 5,
  ORD_DLL_DRAW_DIB_BEGIN = 6,
  ORD_DLL_DRAW_DIB_DRAW = 7,
  ORD_DLL_DRAW_DIB_END = 8,
  ORD_DLL_DRAW_DIB_CLOSE = 9,
  ORD_DLL_FONT_TEST = 10,
  ORD_DLL_AVI_READ_OPEN = 11,
  ORD_DLL_AVI_READ_CLOSE = 12,
  ORD_DLL_AVI_READ_FILE = 13,
  ORD_DLL_AVI_PLAY_FILE = 14,
  ORD_DLL_AVI_PLAY_OPTIONS = 15,
  ORD_DLL_AVI_GET_DIB = 16,
  ORD_DLL_DIB_TO_CLIPBOARD = 17,
  ORD_DLL_SET_MAIN_HWND = 18,
  ORD_DLL_AVI_GET_INFO = 19,
  ORD_DLL_DRAW_DIB_SET_PALETTE = 20,
};
