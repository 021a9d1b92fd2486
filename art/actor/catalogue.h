// Every bitmap of the actor library ORVACTOR, by resource id: its size, the element it belongs
// to, and the function that draws it. The generator and the tests share it.
#pragma once

#include <span>

#include "art/toolkit/canvas.h"

namespace orv::art::actor {

enum class Kind {
  kFace,     // an element's face: white shows the panel behind; all faces of an element share
             // one silhouette
  kSolid,    // drawn cut to a rectangle with nothing to see through (bar fills, glue)
  kOverlay,  // drawn transparently over a face (symbols, icons, lit keys, indicators, knob)
};

struct Entry {
  int id;
  int width;
  int height;
  const char* element;
  Kind kind;
  Canvas (*draw)(int id);
};

// In id order.
std::span<const Entry> Catalogue();
// Null for an id the library does not have.
const Entry* FindEntry(int id);
// Draws the bitmap; throws std::logic_error when the drawing does not have the size listed.
Canvas DrawEntry(const Entry& entry);

// The tune list's drag cursor: a monochrome picture on its own three-colour palette (black,
// white and magenta for the screen showing through), with the hot spot at the arrow's tip.
struct CursorEntry {
  int id;
  int width;
  int height;
  int hot_x;
  int hot_y;
};
const CursorEntry& DragCursor();
Canvas DrawDragCursor();

}  // namespace orv::art::actor
