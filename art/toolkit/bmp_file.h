// Writing canvases as BMP files: 8 bits per pixel, bottom-up, with the canvas's palette as the
// colour table (every entry, in order).
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "art/toolkit/canvas.h"

namespace orv::art {

std::vector<std::uint8_t> EncodeBmp(const Canvas& canvas);

// Replaces the file only when its contents differ (or `always`), so that what depends on it is
// not rebuilt for nothing; the new file goes through a temporary one.
enum class Written { kUnchanged, kWritten, kFailed };
Written WriteFileIfChanged(const std::filesystem::path& path,
                           const std::vector<std::uint8_t>& bytes, bool always = false);

}  // namespace orv::art
