// CDevWave: the wave file player (device key wave), which the phone module plays its messages
// with and the CD module's file player its wave files. Its sound goes through the sound mixer:
// it is selected there while it is open.
#pragma once

#include "devmgr/dev_obj/track_list.h"
#include "devmgr/device/device.h"

class ORV_API CDevWave : public CDevice {
  DECLARE_DYNAMIC(CDevWave)
public:
  CDevWave(const char* lpszDriverFile, CDevMgr* pDevMgr);
  // Closes the device, leaving the sound mixer.
  ~CDevWave() override;

  // ---- slot overrides
  using CDevice::Open;
  // Opens, then selects the device into the sound mixer (once, however many modules open it).
  WORD Open(CDevModule* pModule) override;
  // Leaves the sound mixer, then closes.
  WORD Close() override;
  // QXEVNT_POSITION: module codes 3 (the length) and 4 (the position); QXEVNT_STATE with the
  // end flag: play is over, module code 2.
  DWORD EventProc(WORD wCode, QXEVENT* lpEvent) override;

  // Plays the list (function 12): the device counts as playing until play ends or the play
  // fails. 1 without the function, 3 without a list.
  WORD PLAY(CTrackList* pList);

private:
  bool m_bSelected = false;
};
