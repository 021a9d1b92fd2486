// The fast search: repeated seeks by a growing step on a 100 ms timer, on across tracks.
#pragma once

#include "drivers/vcd/qxvcd/qxvcd.h"

namespace qxvcd {

// Escape 20 (`in` a WORD, 1 forwards) and escape 21.
WORD StartFastSearch(QXVCDDEVICE* device, const void* in);
WORD StopFastSearch(QXVCDDEVICE* device);
// After a track change during a fast search (backwards: from near the end of the new track).
void ContinueFastSearch(QXVCDDEVICE* device, bool backward);
void StopIncrementor();
// A play command started a track: the incrementor only counts down the time it may still run.
void DeactivateIncrementor();

}  // namespace qxvcd
