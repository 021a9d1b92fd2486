// CDevDummy: the microphone as a client of the sound mixer. It has no driver: it builds its own
// descriptor (device "mic", class 0, no functions) and device record, so that the phone device
// can select and activate it in the mixer while a call is recorded.
#pragma once

#include "devmgr/device/device.h"

class ORV_API CDevDummy : public CDevice {
  DECLARE_DYNAMIC(CDevDummy)
public:
  explicit CDevDummy(CDevMgr* pDevMgr);

  // ---- slot overrides
  WORD Close() override;

  // Builds the descriptor (with the microphone's hardware id) and the device record: 0, or 2
  // when either allocation fails. The device does not count as open afterwards.
  WORD OPEN(DWORD dwHardwareID);
  // Frees both records and forgets them: 0.
  WORD CLOSE();
};
