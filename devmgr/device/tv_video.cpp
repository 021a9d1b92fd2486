#include "devmgr/device/tv_video.h"

#include "devmgr/device/device.h"

namespace orv::devmgr {

namespace {

// The side from `low` to `high`, cut to `maximum` around its middle when longer.
void FitSide(int low, int high, WORD maximum, WORD& first, WORD& second) {
  first = static_cast<WORD>(low);
  second = static_cast<WORD>(high);
  const int length = high - low;
  if (maximum == 0 || length <= maximum) return;
  first = static_cast<WORD>(low + (length - maximum) / 2);
  second = static_cast<WORD>(first + maximum);
}

}  // namespace

QXVIDEORECT MakeVideoRect(const CRect* lpRect, HWND hParent, HWND hPlacement, WORD wMaxWidth,
                          WORD wMaxHeight) {
  QXVIDEORECT rect{};
  rect.nSize = sizeof(QXVIDEORECT);
  rect.hParentWindow = hParent;
  rect.hPlacementOrder = hPlacement;
  if (lpRect == nullptr) return rect;  // all corners 0, not shown
  FitSide(lpRect->left, lpRect->right, wMaxWidth, rect.x1, rect.x2);
  FitSide(lpRect->top, lpRect->bottom, wMaxHeight, rect.y1, rect.y2);
  rect.bShow = 1;
  return rect;
}

WORD PlaceVideo(CDevice& device, VideoWindows& windows, const CRect* lpRect, HWND hParent,
                HWND hPlacement, const VideoPlacement& placement) {
  windows = {hParent, hPlacement};
  // Looked up first: the device's traces around the call are written only when it is made.
  if (QxFindFunction(device.GetDescriptor(), QX_FN_SETVIDEORECT) == nullptr) {
    return QX_ERROR_NOTSUPPORTED;
  }
  QXVIDEORECT rect =
      MakeVideoRect(lpRect, hParent, hPlacement, placement.wMaxWidth, placement.wMaxHeight);
  if (placement.before) placement.before(rect);
  const WORD result = QxSetVideoRect(device.GetDescriptor(), device.GetDeviceRecord(), &rect);
  if (placement.after) placement.after(rect);
  return result;
}

int QueryVideoParms(CDevice& device, VideoParmsValid valid) {
  if (QxFindFunction(device.GetDescriptor(), QX_FN_QUERYVIDEOPARMS) == nullptr) {
    return QX_ERROR_NOTSUPPORTED;
  }
  // Filled in advance, so that a driver that fails or fills nothing leaves "not valid".
  QXVIDEOPARMS parms{};
  parms.nSize = sizeof(QXVIDEOPARMS);
  const WORD result = QxQueryVideoParms(device.GetDescriptor(), device.GetDeviceRecord(), &parms);
  if (result != QX_OK) return 0;
  const bool bValid = valid == VideoParmsValid::kExactly
                          ? parms.wFlags == QX_VIDEOPARMS_VALID
                          : (parms.wFlags & QX_VIDEOPARMS_VALID) != 0;
  return bValid ? parms.wValue : 0;
}

}  // namespace orv::devmgr
