// Colour ramps for building palettes: evenly spaced steps along a line through given colours.
#pragma once

#include <vector>

#include "art/toolkit/colour.h"

namespace orv::art {

// `steps` colours from the first stop to the last, each stop reached in turn at equal spacing.
std::vector<Rgb> Ramp(const std::vector<Rgb>& stops, int steps);

// Appends the colours not yet in `table` and not equal to `except`, while it holds fewer than
// `limit` entries.
void AddColours(std::vector<Rgb>& table, const std::vector<Rgb>& colours, Rgb except,
                std::size_t limit);

}  // namespace orv::art
