// CDevVideoCD: the video CD and MPEG file driver (device key cd_video). It plays track lists,
// scans the disc's tracks, places the video window and reads the video parameters; its sound
// goes through the sound mixer and its picture through the video mixer, which records for it.
#pragma once

#include "devmgr/dev_obj/track_list.h"
#include "devmgr/device/all_cd_device.h"
#include "devmgr/device/tv_video.h"
#include "platform/classlib/geometry.h"

class ORV_API CDevVideoCD : public CDevAllCD {
  DECLARE_DYNAMIC(CDevVideoCD)
public:
  CDevVideoCD(const char* lpszDriverFile, CDevMgr* pDevMgr);
  // Closed here, while this is still a video CD device: the close leaves the mixers.
  ~CDevVideoCD() override;

  // ---- slot overrides
  // Through the video mixer when there is one.
  WORD Record(const char* lpszFile) override;
  BOOL ISRECORDING() override;
  using CDevice::Open;
  // Opens, then selects the device into the sound and the video mixer.
  WORD Open(CDevModule* pModule) override;
  // Unselects from both mixers when open, then closes.
  WORD Close() override;
  // QXEVNT_STATE: noted when it comes during PLAY, then module codes 1 and 2 (the end of play
  // clears the playing flag); QXEVNT_VCDPOSITION: module codes 3 and 4. Others as CDevice.
  DWORD EventProc(WORD wCode, QXEVENT* lpEvent) override;
  // Volume 0.
  void Mute() override;
  // SetVideoRect without a rectangle, to the windows of the last placement.
  void HideVideo() override;

  // Function 12 with the list's QXTRCKLST. The driver may play in a modal loop: a state event
  // that arrives before it returns ends the play, which then answers 2. The device is playing
  // only after a play that answered 0 without such an event. 1 without the function, 3 without
  // a list.
  WORD PLAY(CTrackList* pList);
  // The disc's tracks into the list (the track scan).
  WORD SCAN(CTrackList* pList);
  // Function 7 with the rectangle shown; without one the video window shrinks to a 1x1
  // rectangle at the origin, still shown. The windows are kept for HideVideo. 1 without it.
  WORD SetVideoRect(CRect* pRect, HWND hParent, HWND hPlacement);
  // Function 18: the value when flag bit 0 is set (and the driver answered 0), else 0; 1 without
  // the function.
  int GETVIDEOPARMS();

private:
  orv::devmgr::VideoWindows m_VideoWindows;
  WORD m_bStateEvent = 0;  // a state event came during the running play
  WORD m_bInPlay = 0;      // inside the driver's play function
};
