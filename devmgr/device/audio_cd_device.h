// CDevAudioCD: the audio CD driver (device key cd_audio). It plays track lists and scans the
// disc's tracks; its sound goes through the sound mixer, which also records for it.
#pragma once

#include "devmgr/dev_obj/track_list.h"
#include "devmgr/device/all_cd_device.h"

class ORV_API CDevAudioCD : public CDevAllCD {
  DECLARE_DYNAMIC(CDevAudioCD)
public:
  CDevAudioCD(const char* lpszDriverFile, CDevMgr* pDevMgr);
  // Closed here, while this is still an audio CD device: the close leaves the sound mixer.
  ~CDevAudioCD() override;

  // ---- slot overrides
  // Through the sound mixer when there is one.
  WORD Record(const char* lpszFile) override;
  BOOL ISRECORDING() override;
  using CDevice::Open;
  // Opens, then selects the device into the sound mixer.
  WORD Open(CDevModule* pModule) override;
  // Unselects from the sound mixer when open, then closes.
  WORD Close() override;
  // QXEVNT_STATE: module codes 1 and 2 (the end of play clears the playing flag);
  // QXEVNT_POSITION: module codes 3 and 4. Others as CDevice.
  DWORD EventProc(WORD wCode, QXEVENT* lpEvent) override;
  // Volume 0.
  void Mute() override;

  // Function 12 with the list's QXTRCKLST: the device is playing while the driver plays (a
  // failed play leaves it not playing). 1 without the function, 3 without a list.
  WORD PLAY(CTrackList* pList);
  // The disc's tracks into the list, the disc id in the first record (the track scan).
  WORD SCAN(CTrackList* pList);

  // The disc the generic CD device last opened this device for.
  void SetDiscId(DWORD dwDiscId) { m_dwDiscId = dwDiscId; }
  DWORD GetDiscId() const { return m_dwDiscId; }

private:
  DWORD m_dwDiscId = 0;
};
