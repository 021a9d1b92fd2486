// CDevInternet: the internet module's device (device key internet). The module only needs to
// find a device: the manager files it without enabling, nothing is opened, registered or routed.
// Of the library its file names (loaded when the file exists) only the disable entry is called,
// with no descriptor, as the library is let go with the device.
#pragma once

#include "devmgr/device/device.h"

class ORV_API CDevInternet : public CDevice {
  DECLARE_DYNAMIC(CDevInternet)
public:
  CDevInternet(const char* lpszDriverFile, CDevMgr* pDevMgr);
  ~CDevInternet() override;

  // ---- slot overrides: each answers 0 and does nothing else
  using CDevice::Open;
  WORD Open(CDevModule* pModule) override;
  WORD Close() override;
  DWORD EventProc(WORD wCode, QXEVENT* lpEvent) override;

  // The open and close the internet module asks for: the slots above.
  WORD OPEN(CDevModule* pModule);
  WORD CLOSE();
};
