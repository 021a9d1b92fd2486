// The phone drivers' send routine: one phone event to the device manager's notify procedure.
#pragma once

#include "devmgr/qxdrv.h"

namespace orv::phone {

// What a driver kept of its last open.
struct PhoneEventTarget {
  const QXDESC* desc = nullptr;
  QXDEVICE* device = nullptr;
  QXNOTIFYPROC notify = nullptr;
};

// Sends the event (QXEVNT_PH_*) without text or value: the notify procedure's answer, or
// QX_ERROR_ILLEGALPARAM with nothing sent while the descriptor, the device record or the notify
// procedure is missing. Each send fills a record of its own, so a send made while the device
// manager still handles an earlier one leaves that record as it was.
DWORD SendPhoneEvent(const PhoneEventTarget& target, WORD code);

}  // namespace orv::phone
