// Panels put together for the review sheet as the actor lays them out: elements side by side,
// centred on one line, with the overlays and some sample texts where the elements draw them,
// so that the faces can be judged together.
#pragma once

#include "art/toolkit/canvas.h"

namespace orv::art {

// Draws the sample panels on the sheet from (x, y); answers the height they take.
int DrawPanelPreviews(Canvas& sheet, int x, int y);
// The height DrawPanelPreviews takes.
int PanelPreviewsHeight();

}  // namespace orv::art
