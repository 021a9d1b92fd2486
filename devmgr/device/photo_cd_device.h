// CDevPhotoCD: the photo CD and bitmap driver (device key cd_photo). It shows one picture at a
// time, scans the disc's pictures and places the picture window; its picture goes through the
// video mixer, which also records for it.
#pragma once

#include "devmgr/dev_obj/track_list.h"
#include "devmgr/device/all_cd_device.h"
#include "devmgr/device/tv_video.h"
#include "platform/classlib/geometry.h"

class ORV_API CDevPhotoCD : public CDevAllCD {
  DECLARE_DYNAMIC(CDevPhotoCD)
public:
  CDevPhotoCD(const char* lpszDriverFile, CDevMgr* pDevMgr);
  // Closed here, while this is still a photo CD device: the close leaves the video mixer.
  ~CDevPhotoCD() override;

  // ---- slot overrides
  // Through the video mixer when there is one.
  WORD Record(const char* lpszFile) override;
  BOOL ISRECORDING() override;
  using CDevice::Open;
  // Opens, then selects the device into the video mixer.
  WORD Open(CDevModule* pModule) override;
  // Unselects from the video mixer when open, then closes.
  WORD Close() override;
  // QXEVNT_STATE: module codes 1 and 2. Others as CDevice.
  DWORD EventProc(WORD wCode, QXEVENT* lpEvent) override;
  // SetVideoRect without a rectangle, to the windows of the last placement.
  void HideVideo() override;

  // Function 13 with the track: the device is playing while the picture shows (a failed show
  // leaves it not playing). 1 without the function.
  WORD SHOW(QXTRACK* lpTrack);
  // The disc's pictures into the list (the track scan, with its trace lines).
  WORD SCAN(CTrackList* pList);
  // Function 7 with the rectangle shown; without one an empty rectangle, hidden. The windows
  // are kept for HideVideo. 1 without the function.
  WORD SetVideoRect(CRect* pRect, HWND hParent, HWND hPlacement);
  // 1, without asking the driver.
  int GETVIDEOPARMS();

private:
  orv::devmgr::VideoWindows m_VideoWindows;
};
