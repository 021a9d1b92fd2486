// CDevRadio: the radio tuner (device key radio). It tunes stations with the sound muted, builds
// the radio station list by scanning, and passes the programme names and radio texts of the
// driver on to the radio module. Its sound goes through the sound mixer, which also records it.
#pragma once

#include "devmgr/dev_obj/station_lst.h"
#include "devmgr/device/device.h"

class ORV_API CDevRadio : public CDevice {
  DECLARE_DYNAMIC(CDevRadio)
public:
  CDevRadio(const char* lpszDriverFile, CDevMgr* pDevMgr);
  // Closes the device (leaving the sound mixer).
  ~CDevRadio() override;

  // ---- slot overrides
  // Through the sound mixer when there is one.
  WORD Record(const char* lpszFile) override;
  BOOL ISRECORDING() override;
  using CDevice::Open;
  // Opens, then selects the device into the sound mixer.
  WORD Open(CDevModule* pModule) override;
  // Unselects from the sound mixer when open, then closes.
  WORD Close() override;
  // QXEVNT_RADIO: QX_EVN_RADIO_PROGINFO with the programme name, QX_EVN_RADIO_RDSTEXT with the
  // radio text.
  DWORD EventProc(WORD wCode, QXEVENT* lpEvent) override;

  // Function 8 with the station's record, the volume at 0 meanwhile; 1 without the function.
  WORD TUNE(CStation* pStation);
  // Scans the band into the list, reporting each new station and each progress report of the
  // driver with module code 17. 0; the driver's answer when the first scan step fails; 2 for a
  // record size that does not hold a station.
  WORD SCAN(CStationLst* pList);
};
