// The drawing functions of the element families, one file each; each draws the bitmaps of its
// family by resource id (see catalogue.cpp for which ids each one draws).
#pragma once

#include "art/toolkit/canvas.h"

namespace orv::art::actor {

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
