// The frame that the text panel, the list boxes, the tune lists and the phone list share: a band
// holding a dark display, with a triangular arrow key above it and one below, and small keys at
// its sides.
#pragma once

#include <vector>

#include "art/actor/look.h"
#include "art/toolkit/canvas.h"
#include "art/toolkit/shape.h"

namespace orv::art::actor {

struct ListFrame {
  std::vector<Point> up;    // the upper arrow's triangle, as the element hit-tests it
  std::vector<Point> down;  // the lower arrow's
  Box band;
  Box well;
};

// Which arrow is lit.
enum class Arrow { kNone, kUp, kDown };

// The band and the arrows (the face's silhouette), with the upper or lower arrow lit.
void DrawListFrame(Canvas& canvas, const ListFrame& frame, bool highlight, Arrow lit);
// The frame of the tune lists, which the phone list shares, with the boxes of its delete key
// (left) and right-hand key.
ListFrame TuneListFrame();
inline constexpr Box kDeleteKey{10, 89, 35, 143};
inline constexpr Box kRightKey{249, 89, 276, 143};
// The current row's stripe in the tune list's display.
inline constexpr Box kTuneCurrentRow{44, 99, 240, 130};

// A side key in its box, with its symbol.
void DrawSideKey(Canvas& canvas, const Box& box, const Shape& glyph, Key state);

}  // namespace orv::art::actor
