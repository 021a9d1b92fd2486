// The open dialog of the video library: the common file dialog. Its preview pane is the
// dialog's own business; the choice and the answers are those of GetOpenFileName.
#include "platform/vfw/vfw.h"

BOOL WINAPI GetOpenFileNamePreview(LPOPENFILENAME ofn) { return GetOpenFileName(ofn); }
