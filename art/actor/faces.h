// The drawing functions of the element families, one file each; each draws the bitmaps of its
// family by resource id (see catalogue.cpp for which ids each one draws).
#pragma once

#include <cstddef>
#include <stdexcept>

#include "art/toolkit/canvas.h"

namespace orv::art::actor {

// The face of `id` in a family's table (of rows with an `id`); throws std::logic_error with
// `error` when the table has no such row.
template <typename Face, std::size_t N>
const Face& FaceOf(const Face (&faces)[N], int id, const char* error) {
  for (const Face& face : faces) {
    if (face.id == id) return face;
  }
  throw std::logic_error(error);
}

Canvas DrawFramedDisplay(int id);
Canvas DrawTextPanel(int id);  // also the closed default list box
Canvas DrawListBox(int id);
Canvas DrawLevelElement(int id);
Canvas DrawLevelBar(int id);
Canvas DrawLevelSymbol(int id);
Canvas DrawSlider(int id);
Canvas DrawFader(int id);
Canvas DrawBalance(int id);
Canvas DrawTransportButton(int id);
Canvas DrawRoundButton(int id);
Canvas DrawController(int id);
Canvas DrawSelector(int id);
Canvas DrawSelectorIcon(int id);
Canvas DrawTuneList(int id);
Canvas DrawPhonePad(int id);
Canvas DrawPhoneList(int id);
Canvas DrawGlue(int id);

}  // namespace orv::art::actor
