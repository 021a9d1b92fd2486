// CDevRemMouse: the serial remote control (device key remotemouse). The shell's view opens it
// with itself when it is created; the keys go to the view's remote-key handler, not to a module.
#pragma once

#include "devmgr/device/device.h"

class ORV_API CDevRemMouse : public CDevice {
  DECLARE_DYNAMIC(CDevRemMouse)
public:
  CDevRemMouse(const char* lpszDriverFile, CDevMgr* pDevMgr);

  // ---- slot overrides
  using CDevice::Open;
  // Claims the remote control's resource, opens the driver and links the device to the view's
  // OnRemoteKey. 2 when open already, 1 without function 0, 3 without a view; otherwise the
  // driver's answer (a failed open leaves no claim, no routing and no link behind).
  WORD Open(CRemoteKeyView* pView) override;
  // QXEVNT_REMOTEKEY: the key code goes to the view as its code, and its answer is answered.
  // Every other code answers 3: the view takes neither mixers nor release requests.
  DWORD EventProc(WORD wCode, QXEVENT* lpEvent) override;

  // The open the shell's view calls with itself (the slot above) and its close (CDevice's).
  WORD OPEN(CRemoteKeyView* pView);
  WORD CLOSE();
};
