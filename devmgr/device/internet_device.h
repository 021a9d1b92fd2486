// CDevInternet: the internet module's device (device key internet). The module only needs to
// find a device: the manager files it without enabling, nothing is opened, registered or routed,
// and of the library its file names (loaded when the file exists, freed with the device) nothing
// is called.
#pragma once

#include "devmgr/device/device.h"

class ORV_API CDevInternet : public CDevice {
  DECLARE_DYNAMIC(CDevInternet)
public:
  CDevInternet(const char* lpszDriverFile, CDevMgr* pDevMgr);

  // ---- slot overrides: each answers 0 and does nothing else
  using CDevice::Open;
  WORD Open(CDevModule* pModule) override;
  WORD Close() override;
  DWORD EventProc(WORD wCode, QXEVENT* lpEvent) override;
};
