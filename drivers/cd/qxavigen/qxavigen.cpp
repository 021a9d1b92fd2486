// The library's exports, the DrawDib wrappers and the main window.
#include "drivers/cd/qxavigen/entries.h"
#include "platform/kernel/module_definition.h"

namespace {

// One window for the whole library, set through DLL_SET_MAIN_HWND and reached from the other files
// by MainWindow.
HWND g_main;

// Handles are 16-bit values here, so whatever a caller leaves in the high word is dropped:
// 0xABCD0012 becomes handle 0x0012.
HDRAWDIB DrawDibOf(DWORD value) { return HDRAWDIB(LOWORD(value)); }
HDC DcOf(DWORD value) { return HDC(LOWORD(value)); }
// The low word is sign-extended, so 0xFFFF becomes -1 and 0x0014 stays 20. Without the signed cast
// a caller's -1 would arrive as 65535.
int CoordinateOf(DWORD value) { return static_cast<std::int16_t>(LOWORD(value)); }

}  // namespace

// Returns a reference, so a caller sees the current window and could also replace it.
HWND& MainWindow() { return g_main; }

LONG WINAPI DLL_DRAW_DIB_OPEN() { return DrawDibOpen().value(); }

LONG WINAPI DLL_DRAW_DIB_BEGIN(DWORD drawdib, DWORD dc, DWORD dest_width, DWORD dest_height, DWORD_PTR header,
                               DWORD source_width, DWORD source_height, DWORD flags) {
  // Sizes go through the signed conversion, while the flags stay an unsigned word; the header
  // pointer is passed whole.
  return DrawDibBegin(DrawDibOf(drawdib), DcOf(dc), CoordinateOf(dest_width), CoordinateOf(dest_height),
                      reinterpret_cast<const BITMAPINFOHEADER*>(header), CoordinateOf(source_width),
                      CoordinateOf(source_height), LOWORD(flags));
}

LONG WINAPI DLL_DRAW_DIB_DRAW(DWORD drawdib, DWORD dc, DWORD x, DWORD y, DWORD width, DWORD height, DWORD_PTR header,
                              DWORD_PTR bits, DWORD source_x, DWORD source_y, DWORD source_width, DWORD source_height,
                              DWORD flags) {
  // Position, size and source rectangle are all signed words, which lets a width and height of -1
  // through to DrawDibDraw.
  return DrawDibDraw(DrawDibOf(drawdib), DcOf(dc), CoordinateOf(x), CoordinateOf(y), CoordinateOf(width),
                     CoordinateOf(height), reinterpret_cast<const BITMAPINFOHEADER*>(header),
                     reinterpret_cast<const void*>(bits), CoordinateOf(source_x), CoordinateOf(source_y),
                     CoordinateOf(source_width), CoordinateOf(source_height), LOWORD(flags));
}

LONG WINAPI DLL_DRAW_DIB_END(DWORD drawdib) { return DrawDibEnd(DrawDibOf(drawdib)); }
LONG WINAPI DLL_DRAW_DIB_CLOSE(DWORD drawdib) { return DrawDibClose(DrawDibOf(drawdib)); }
LONG WINAPI DLL_DRAW_DIB_SET_PALETTE(DWORD drawdib, DWORD palette) {
  return DrawDibSetPalette(DrawDibOf(drawdib), HPALETTE(LOWORD(palette)));
}

LONG WINAPI DLL_SET_MAIN_HWND(DWORD window) {
  // A zero low word leaves the window as it is, so passing 0 is a query. The result is the window
  // in force after the call, which also means that this entry cannot clear it.
  if (LOWORD(window) != 0) g_main = HWND(LOWORD(window));
  return g_main.value();
}

// Callers may bind by ordinal alone, so each number here has to agree with its ORD_ constant in
// qxavigen.h. The ordinals start at 2 and follow no grouping by file, so a new entry should take a
// fresh number rather than shift the existing ones.
ORV_LIBRARY(QXAVIGEN, nullptr, nullptr,
            ORV_EXPORT(2, "DLL_AVI_BEGIN", DLL_AVI_BEGIN),
            ORV_EXPORT(3, "DLL_AVI_APPEND_DIB", DLL_AVI_APPEND_DIB),
            ORV_EXPORT(4, "DLL_AVI_END", DLL_AVI_END),
            ORV_EXPORT(5, "DLL_DRAW_DIB_OPEN", DLL_DRAW_DIB_OPEN),
            ORV_EXPORT(6, "DLL_DRAW_DIB_BEGIN", DLL_DRAW_DIB_BEGIN),
            ORV_EXPORT(7, "DLL_DRAW_DIB_DRAW", DLL_DRAW_DIB_DRAW),
            ORV_EXPORT(8, "DLL_DRAW_DIB_END", DLL_DRAW_DIB_END),
            ORV_EXPORT(9, "DLL_DRAW_DIB_CLOSE", DLL_DRAW_DIB_CLOSE),
            ORV_EXPORT(10, "DLL_FONT_TEST", DLL_FONT_TEST),
            ORV_EXPORT(11, "DLL_AVI_READ_OPEN", DLL_AVI_READ_OPEN),
            ORV_EXPORT(12, "DLL_AVI_READ_CLOSE", DLL_AVI_READ_CLOSE),
            ORV_EXPORT(13, "DLL_AVI_READ_FILE", DLL_AVI_READ_FILE),
            ORV_EXPORT(14, "DLL_AVI_PLAY_FILE", DLL_AVI_PLAY_FILE),
            ORV_EXPORT(15, "DLL_AVI_PLAY_OPTIONS", DLL_AVI_PLAY_OPTIONS),
            ORV_EXPORT(16, "DLL_AVI_GET_DIB", DLL_AVI_GET_DIB),
            ORV_EXPORT(17, "DLL_DIB_TO_CLIPBOARD", DLL_DIB_TO_CLIPBOARD),
            ORV_EXPORT(18, "DLL_SET_MAIN_HWND", DLL_SET_MAIN_HWND),
            ORV_EXPORT(19, "DLL_AVI_GET_INFO", DLL_AVI_GET_INFO),
            ORV_EXPORT(20, "DLL_DRAW_DIB_SET_PALETTE", DLL_DRAW_DIB_SET_PALETTE));
