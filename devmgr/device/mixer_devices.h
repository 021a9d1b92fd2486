// The two mixers through which the manager decides what is heard (CDevSound, device key sound)
// and what is shown (CDevVideo, device key video). The manager opens both without a module when
// it starts and keeps them open; clients are selected into a mixer by their own device classes
// at open and close, and activated in it only by CDevMgr::ACTIVATE and CDevMgr::DEACTIVATE.
// Each operation is the mixer driver's function with (the mixer's record, the client's record),
// or 1 when the driver lacks it.
#pragma once

#include "devmgr/device/device.h"

class ORV_API CDevSound : public CDevice {
  DECLARE_DYNAMIC(CDevSound)
public:
  CDevSound(const char* lpszDriverFile, CDevMgr* pDevMgr);

  // The open without a module the manager does at start-up.
  WORD OPEN();

  WORD SelectDevice(CDevice* pClient);
  WORD UnselectDevice(CDevice* pClient);
  // Also 1, without calling the driver, for a client without a device record.
  WORD ActivateDevice(CDevice* pClient);
  WORD DeactivateDevice(CDevice* pClient);
};

class ORV_API CDevVideo : public CDevice {
  DECLARE_DYNAMIC(CDevVideo)
public:
  CDevVideo(const char* lpszDriverFile, CDevMgr* pDevMgr);

  WORD SelectDevice(CDevice* pClient);
  WORD UnselectDevice(CDevice* pClient);
  WORD ActivateDevice(CDevice* pClient);
  WORD DeactivateDevice(CDevice* pClient);
};
