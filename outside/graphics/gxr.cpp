// gxr.dll of the board's software: the core of its GXR interface. The interface libraries that
// GXR.INI lists do the work; this file being present and loadable is what its users check.
#include "outside/graphics/board.h"
#include "platform/kernel/module_definition.h"

namespace {

int LibMain(HINSTANCE, WORD, WORD, LPSTR) {
  orv::outside::TheGraphicsBoard();
  return 1;
}

}  // namespace

ORV_LIBRARY(GXR, LibMain, nullptr);
