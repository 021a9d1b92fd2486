// Writing canvases as BMP files: 8 bits per pixel, bottom-up, with the canvas's palette as the
// colour table (every entry, in order).
#pragma once

#include <cstdint>
#include <vector>

#include "art/toolkit/canvas.h"

namespace orv::art {

std::vector<std::uint8_t> EncodeBmp(const Canvas& canvas);

}  // namespace orv::art
