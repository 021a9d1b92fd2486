// The video rectangle and video parameters of the TV and teletext devices. Both place their
// driver's video window with a QXVIDEORECT built from the caller's rectangle; the TV device also
// keeps the picture within the largest size its board shows, centred in the rectangle.
#pragma once

#include "devmgr/qxdrv.h"
#include "platform/classlib/geometry.h"

class CDevice;

namespace orv::devmgr {

// The corners of the rectangle, shown, with the two windows; without a rectangle all corners 0
// and not shown. A side longer than its maximum is cut to the maximum around its middle; a
// maximum of 0 sets no limit.
QXVIDEORECT MakeVideoRect(const CRect* lpRect, HWND hParent, HWND hPlacement, WORD wMaxWidth = 0,
                          WORD wMaxHeight = 0);

// Function 18: its value when the flags word is exactly 1 (and the driver answered 0), else 0;
// 1 when the driver lacks the function.
int QueryVideoParms(CDevice& device);

}  // namespace orv::devmgr
