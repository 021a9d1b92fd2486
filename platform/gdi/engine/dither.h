// Ordered dithering of a colour over a small colour table, as displays of 16 colours drew solid
// brushes: an 8 x 8 tile mixing the two table colours whose blend comes nearest, spread by a
// Bayer matrix so that the mix reads evenly.
#pragma once

#include <span>

#include "platform/gdi/engine/pixel_format.h"
#include "platform/gdi/engine/surface.h"

namespace orv::gfx {

// The 8 x 8 tile for `color`; a colour of the table fills it whole.
ORV_API Surface DitherTile(std::span<const RgbQuad> table, Pixel color);

}  // namespace orv::gfx
