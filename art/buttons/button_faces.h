// The faces of the popup video windows' bitmap buttons, by resource name: "_U" up, "_D"
// pressed. Small grey keys with a dark symbol, 24 x 24, and 44 x 24 for mute and play (with the
// pause face that the play button switches to). The generator and the tests share the list.
#pragma once

#include <span>
#include <string>

#include "art/toolkit/canvas.h"

namespace orv::art::buttons {

struct Face {
  const char* name;
  int width;
  int height;
};

std::span<const Face> Faces();
// Draws the face; throws std::logic_error for a name that is not a button face.
Canvas DrawFace(const Face& face);

}  // namespace orv::art::buttons
