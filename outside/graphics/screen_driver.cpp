// SCREEN.DRV, the display driver SYSTEM.INI [boot] display.drv names: the board's escapes come
// from it, and its palette exports read and write the board's DAC.
#include "outside/graphics/board.h"
#include "outside/graphics/display_power.h"
#include "platform/kernel/module_definition.h"

namespace {

int WINAPI ScreenLibMain(HINSTANCE, WORD, WORD, LPSTR) {
  orv::outside::TheGraphicsBoard();
  return 1;
}

WORD WINAPI GetPalette(WORD first, WORD count, PALETTEENTRY* entries) {
  if (entries == nullptr) return 0;
  orv::outside::TheDisplayPower().GetDac(first, count, entries);
  return count;
}

WORD WINAPI SetPalette(WORD first, WORD count, const PALETTEENTRY* entries) {
  if (entries == nullptr) return 0;
  orv::outside::TheDisplayPower().SetDac(first, count, entries);
  return count;
}

}  // namespace

ORV_LIBRARY(SCREEN, ScreenLibMain, nullptr,
            ORV_EXPORT(1, "GETPALETTE", GetPalette),
            ORV_EXPORT(2, "SETPALETTE", SetPalette));
