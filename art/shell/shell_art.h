// The shell's pictures: the faces of the bar's large buttons, each an off and an on picture
// (the Off and launch-bar buttons, and every module's, which the modules load from the button
// library the shell hands them), and the two backgrounds. The faces go into orvicon.dll, the
// backgrounds into orvbckg.dll; the full-screen background's colour table is the shell's
// palette. The generator and the tests share the list.
#pragma once

#include <span>

#include "art/toolkit/canvas.h"

namespace orv::art::shell {

enum class Library { kIcons, kBackgrounds };

struct Picture {
  int id;
  Library library;
  int width;
  int height;
};

// The faces are square, as wide as the bar's default button.
inline constexpr int kFaceSize = 85;

std::span<const Picture> Pictures();
// Draws the picture; throws std::logic_error for an id that is not in the list.
Canvas Draw(const Picture& picture);

}  // namespace orv::art::shell
