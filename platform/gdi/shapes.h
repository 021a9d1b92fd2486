// Painting into a DC with brushes, pens and raster operations: what the shape calls, the region
// calls and the window manager's rectangle calls share. Areas are in device coordinates; each
// call clips to what the DC may touch and tells the presenter what changed.
#pragma once

#include "platform/gdi/dc.h"
#include "platform/gdi/engine/region.h"

namespace orv::gdi {

// Mixes the brush into `area` with the binary raster operation `rop2` (R2_), using the DC's
// brush origin, colours and background mode. False when `brush` is no brush.
ORV_API bool PaintWithBrush(DeviceContext& dc, const gfx::Region& area, HBRUSH brush, int rop2);
// Mixes one colour into `area`.
ORV_API void PaintWithColor(DeviceContext& dc, const gfx::Region& area, COLORREF color, int rop2);

}  // namespace orv::gdi
