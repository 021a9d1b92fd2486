// What the phone drivers' entries have in common: the talk flag read at load, trace lines under
// the driver's tag, the descriptor of a device they do not serve, disabling, and the device
// record's head at open and close.
#pragma once

#include <string>

#include "devmgr/qxdrv.h"

namespace orv::phone {

inline constexpr const char* kManufacturer = "Vexa AG";

// The talk word of the installation (1 when it cannot be read, with a trace line saying so);
// the driver check helpers trace under `tag` from then on.
WORD LoadTalk(const char* tag);
void TracePhone(WORD talk, const char* tag, const char* function, const std::string& message);

// A phone descriptor (class 12, version 0x100) with the driver's table; the device record holds
// the interface's head only.
void FillPhoneDescriptor(QXDESC* desc, DWORD hardware_id, const char* name, WORD unit, const WORD* ids,
                         const QXPROC* procedures, WORD count);
// The unknown device's descriptor: no hardware, no class, no functions.
void FillUnknownDescriptor(QXDESC* desc, WORD device_record_size, WORD unit);
// Empties the function table of a phone descriptor: always 0 but for a null descriptor.
WORD DisablePhoneDescriptor(QXDESC* desc, WORD function_count, WORD talk, const char* tag);

void FillOpenedRecord(QXDESC* desc, QXDEVICE* device, QXNOTIFYPROC notify);
void ClearClosedRecord(QXDEVICE* device);

}  // namespace orv::phone
