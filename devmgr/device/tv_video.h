// The video rectangle and video parameters of the TV, teletext, photo CD and video CD devices.
// Each places its driver's video window with a QXVIDEORECT built from the caller's rectangle and
// keeps the windows of that placement for HideVideo; the TV device also keeps the picture within
// the largest size its board shows, centred in the rectangle.
#pragma once

#include <functional>

#include "devmgr/qxdrv.h"
#include "platform/classlib/geometry.h"

class CDevice;

namespace orv::devmgr {

// The corners of the rectangle, shown, with the two windows; without a rectangle all corners 0
// and not shown. A side longer than its maximum is cut to the maximum around its middle; a
// maximum of 0 sets no limit.
QXVIDEORECT MakeVideoRect(const CRect* lpRect, HWND hParent, HWND hPlacement, WORD wMaxWidth = 0,
                          WORD wMaxHeight = 0);

// The windows of a device's last placement, which its HideVideo places again without a
// rectangle.
struct VideoWindows {
  HWND hParent = nullptr;
  HWND hPlacement = nullptr;
};

struct VideoPlacement {
  WORD wMaxWidth = 0;  // the largest picture, as MakeVideoRect takes it
  WORD wMaxHeight = 0;
  // Just before function 7, with the rectangle it gets (which may be changed); may be empty.
  std::function<void(QXVIDEORECT& rect)> before = nullptr;
  // Just after it; may be empty.
  std::function<void(const QXVIDEORECT& rect)> after = nullptr;
};

// Keeps the two windows, then function 7 with MakeVideoRect of the rectangle. 1 without the
// function, looked up first: the placement's before and after then do not run.
WORD PlaceVideo(CDevice& device, VideoWindows& windows, const CRect* lpRect, HWND hParent,
                HWND hPlacement, const VideoPlacement& placement = {});

// How the flags word of function 18 marks the value valid.
enum class VideoParmsValid {
  kExactly,  // the flags word is exactly QX_VIDEOPARMS_VALID
  kBit,      // the QX_VIDEOPARMS_VALID bit is set
};

// Function 18: its value when the flags word marks it valid (and the driver answered 0), else
// 0; 1 when the driver lacks the function.
int QueryVideoParms(CDevice& device, VideoParmsValid valid = VideoParmsValid::kExactly);

}  // namespace orv::devmgr
