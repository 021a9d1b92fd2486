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

// A side key in its box, with its symbol.
void DrawSideKey(Canvas& canvas, const Box& box, const Shape& glyph, Key state);

// The lit part of a tune list's or the phone list's face: an arrow, the delete key at the left
// or the key at the right.
enum class ListPart { kNone, kUp, kDown, kDelete, kRight };
// The right-hand key's box.
inline constexpr Box kRightKey{249, 89, 276, 143};
// The face the tune lists and the phone list share: the tune list's frame, the current row's
// stripe, the delete key and, unless `right_glyph` is empty, the right-hand key with that symbol.
Canvas DrawTuneListFace(bool highlight, ListPart lit, const Box& current_row,
                        const Shape& right_glyph);

}  // namespace orv::art::actor
