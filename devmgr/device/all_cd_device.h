// CDevAllCD: the common base of the four devices the generic CD device forwards to, one per kind
// of disc (audio, video, photo and data CD). It adds nothing to CDevice.
#pragma once

#include "devmgr/device/device.h"

class ORV_API CDevAllCD : public CDevice {
  DECLARE_DYNAMIC(CDevAllCD)
public:
  CDevAllCD(const char* lpszDriverFile, CDevMgr* pDevMgr);
};
