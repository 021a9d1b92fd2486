// What the GDI learns from the display once it starts: its screen, who may realize a palette in
// the foreground, and where WM_PALETTECHANGED goes.
#pragma once

#include "platform/gdi/engine/surface.h"

namespace orv::user {

void ConnectGdiToDisplay(gfx::Surface* screen);

}  // namespace orv::user
