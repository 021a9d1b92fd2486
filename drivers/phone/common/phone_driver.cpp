/*
 * Builds and clears the records that pass between a phone driver and the device manager, and reads
 * the trace switch. A driver keeps the word LoadTalk returns and passes it back with each trace
 * call, since nothing is stored here. The two fill functions zero the descriptor before setting
 * fields, so whatever they leave unset reads as 0. The open and close helpers do no checking of
 * their own: the caller tests the pointers and the opened mark first.
 */
#include "drivers/phone/common/phone_driver.h"

#include <cstring>

#include "config/orvcfg.h"
#include "devmgr/drvcheck/drvcheck.h"
#include "devmgr/drvcheck/trace_lines.h"
#include "platform/kernel/lstr.h"
#include "platform/kernel/trace.h"

namespace orv::phone {
namespace {

constexpr const char* kTalk = "\\hardware\\devices\\common\\talk";

}  // namespace

void TracePhone(WORD talk, const char* tag, const char* function, const std::string& message) {
  if (talk == 0) return;
  OutputDebugString((std::string("\t") + tag + ": " + function + ": " + message + "\n").c_str());
}

WORD LoadTalk(const char* tag) {
  WORD talk = 0;
  const WORD result = CONFIGREADITEM(kTalk, CONFIG_WORD, &talk, sizeof talk);
  // A failed read switches tracing on: the flag becomes 1, so the line below passes TracePhone's
  // zero test, while that line still prints the talk word as the read left it.
  const WORD flag = result == CONFIG_OK ? talk : WORD{1};
  drvcheck::SetTrace(flag, tag);
  if (result != CONFIG_OK) {
    TracePhone(
        flag, tag, "LibMain()",
        drvcheck::Format("Error reading config data. (bTalk = %d, wReturn = %d)", talk, result));
  }
  return flag;
}

void FillPhoneDescriptor(QXDESC* desc, DWORD hardware_id, const char* name, WORD unit, const WORD* ids,
                         const QXPROC* procedures, WORD count) {
  constexpr WORD kRecordSize = sizeof(QXDEVICE);
  std::memset(desc, 0, sizeof(QXDESC));
  QxFillDescriptor(desc, {hardware_id, QXDEV_PHONE_ANALOG, 0x100, name, kManufacturer, kRecordSize, count, ids, procedures, count},
                   unit);
  desc->nExtraSize = static_cast<WORD>(kRecordSize - sizeof(QXDESC));
}

void FillUnknownDescriptor(QXDESC* desc, WORD device_record_size, WORD unit) {
  std::memset(desc, 0, sizeof(QXDESC));
  desc->nSize = sizeof(QXDESC);
  // The size comes from the caller because no device class is known here; the class stays 0, which
  // later sends DisablePhoneDescriptor into its "Unsupported device." branch.
  desc->nExtraSize = static_cast<WORD>(device_record_size - sizeof(QXDESC));
  desc->wVersion = 0x100;
  lstrcpyn(desc->szDevName, "Vexa UNKNOWN device driver", sizeof desc->szDevName);
  lstrcpyn(desc->szManufactur, kManufacturer, sizeof desc->szManufactur);
  desc->wUnit = unit;
}

WORD DisablePhoneDescriptor(QXDESC* desc, WORD function_count, WORD talk, const char* tag) {
  TracePhone(talk, tag, "qxDisable()", "");
  if (desc == nullptr) return QX_ERROR_ILLEGALPARAM;
  if (desc->wDevClass == QXDEV_PHONE_ANALOG) {
    // Bounded by both counts, so a descriptor claiming more entries than the driver's table has is
    // cleared only up to function_count.
    for (WORD i = 0; i < desc->nFunctions && i < function_count; ++i) {
      desc->lpFunctionIds[i] = 0;
      desc->lpFunctions[i] = nullptr;
    }
  } else {
    TracePhone(talk, tag, "qxDisable()", "Unsupported device.");
  }
  // Done for an unsupported class too; a second disable then finds no entries to clear.
  desc->nFunctions = 0;
  return QX_OK;
}

void FillOpenedRecord(QXDESC* desc, QXDEVICE* device, QXNOTIFYPROC notify) {
  QxFillDeviceRecord(device, desc, desc->nDevSize, notify);
  // Set after the fill, so the record reads as open whatever the fill wrote there.
  device->bOpened = 1;
}

void ClearClosedRecord(QXDEVICE* device) {
  device->bOpened = 0;
  device->lpNtyProc = nullptr;
  device->wDeviceID = 0;
}

}  // namespace orv::phone
