// The video window the board draws into: placement, hiding and showing, its settings across a
// reopen of the board's device.
#pragma once

#include "drivers/vcd/qxvcd/qxvcd.h"

namespace qxvcd {

bool CreateVideoWindow();
void DestroyVideoWindow();
HWND VideoWindow();
void HideVideoWindow();
void ShowVideoWindow();
void PlaceVideoWindow(const QXVIDEORECT& rect);
void SaveWindowSettings();
void RestoreWindowSettings();

}  // namespace qxvcd
