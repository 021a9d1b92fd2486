// The configuration program's pictures: the logo in the sheet's corner (its light grey shows
// the sheet) and the slider's thumb, an image and its mask with six 8 x 20 states side by side;
// the slider copies the state at x = 32 while it has the focus and the one at x = 40 otherwise.
#pragma once

#include <span>

#include "art/toolkit/canvas.h"

namespace orv::art::ucfg {

struct Picture {
  int id;
  int width;
  int height;
};

inline constexpr int kLogo = 300;
inline constexpr int kThumbImage = 301;
inline constexpr int kThumbMask = 302;
inline constexpr int kThumbWidth = 8;
inline constexpr int kThumbHeight = 20;

std::span<const Picture> Pictures();
// Throws std::logic_error for an id that is not in the list.
Canvas Draw(const Picture& picture);

}  // namespace orv::art::ucfg
