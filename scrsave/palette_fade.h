// Dimming a 256-colour screen through the display driver's palette exports: to half brightness
// while the saver runs, and back at its end.
#pragma once

void FadePaletteOut();
void FadePaletteIn();
