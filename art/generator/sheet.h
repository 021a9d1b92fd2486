// The review sheet: every bitmap of a catalogue tiled on one picture over a checked backdrop
// (where it shows, the bitmap is transparent), each with its id under it, grouped by element;
// the full sheet starts with a few panels put together from them.
#pragma once

#include <functional>

#include "art/actor/catalogue.h"
#include "art/toolkit/canvas.h"

namespace orv::art {

// The bitmaps for which `wanted` answers true, on the actor palette, in rows that wrap at
// `width` pixels (or the widest bitmap), after the sample panels when `panels` is set.
Canvas DrawSheet(const std::function<bool(int id)>& wanted, int width = 2400, bool panels = true);

}  // namespace orv::art
