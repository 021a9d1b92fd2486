// The yardstick of the drawing benchmarks: one copy of the whole screen (SRCCOPY into a memory
// DC of the screen's size) per iteration.
#pragma once

#include <benchmark/benchmark.h>

#include "platform/gdi/gdi.h"
#include "platform/user/user.h"

inline void CopyFullScreen(benchmark::State& state, int width, int height) {
  HDC screen = GetDC(HWND());
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  HGDIOBJ previous = SelectObject(memory, bitmap);
  for (auto _ : state) BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY);
  SelectObject(memory, previous);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(HWND(), screen);
}
