// SOMNOLA.SCR: the power-saving screen saver, on the screen-saver library.
#include "platform/kernel/module_definition.h"
#include "platform/scrnsave/scrnsave.h"

ORV_PROGRAM(SOMNOLA, ScreenSaverWinMain,
            ORV_EXPORT(1, "SCREENSAVERPROC", ScreenSaverProc),
            ORV_EXPORT(2, "SCREENSAVERCONFIGUREDIALOG", ScreenSaverConfigureDialog));
