// CDevTv: the TV tuner and overlay board (device key tv). It tunes stations and video inputs,
// builds the TV station list by scanning, places the video picture within the largest size the
// board shows, and passes the driver's status events on to the TV module. Its sound goes through
// the sound mixer and its picture through the video mixer, which also record for it.
#pragma once

#include <memory>

#include "devmgr/dev_obj/station_lst.h"
#include "devmgr/device/device.h"
#include "devmgr/device/tv_video.h"
#include "platform/classlib/geometry.h"

class ORV_API CDevTv : public CDevice {
  DECLARE_DYNAMIC(CDevTv)
public:
  CDevTv(const char* lpszDriverFile, CDevMgr* pDevMgr);
  // Closes the device (leaving the mixers) and deletes the station list, which stores it.
  ~CDevTv() override;

  // ---- slot overrides
  // Through the video mixer when there is one.
  WORD Record(const char* lpszFile) override;
  BOOL ISRECORDING() override;
  using CDevice::Open;
  // Reads the largest picture size, opens, then selects the device into both mixers.
  WORD Open(CDevModule* pModule) override;
  // Unselects from both mixers when open, then closes.
  WORD Close() override;
  // QXEVNT_TV: module code 1 with the value, 2 and 3 with the two texts.
  DWORD EventProc(WORD wCode, QXEVENT* lpEvent) override;
  // Volume 0.
  void Mute() override;
  // SetVideoRect without a rectangle, to the windows of the last placement.
  void HideVideo() override;

  // Function 8 with the station's record; 1 without it.
  WORD TUNE(CStation* pStation);
  // Scans the tuner's channels and the board's video inputs into the list, reporting each kept
  // station with module code 17. 0, or 2 when the first scan step fails.
  WORD SCAN(CStationLst* pList);
  // Places (or without a rectangle, hides) the picture; function 7, 1 without it.
  WORD SetVideoRect(CRect* pRect, HWND hParent, HWND hPlacement);
  // Function 18: the value when the flags word equals 1, else 0; 1 without the function.
  int GETVIDEOPARMS();
  // The first call makes the list on that configuration key (which loads it); every later call
  // answers the same list whatever key it is given.
  CStationLst* MAKESTATIONLST(const char* lpszKey);
  CStationLst* GETSTATIONLST() { return m_pStationLst.get(); }

  // The largest picture the board shows, read at every open (0 before the first).
  static WORD GetMaxVideoWidth();
  static WORD GetMaxVideoHeight();

private:
  orv::devmgr::VideoWindows m_VideoWindows;
  std::unique_ptr<CStationLst> m_pStationLst;
};
