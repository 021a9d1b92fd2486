#include "devmgr/device/file_scan.h"

#include "devmgr/dev_obj/file_list.h"
#include "devmgr/device/device.h"
#include "devmgr/device/scan_loop.h"
#include "platform/classlib/winapp.h"

namespace orv::devmgr {

namespace {

// Hands a filled record to the list; false when the list did not take it (the record is freed).
bool AddFile(CFileList& list, QXENUM* record) {
  auto* file = new CRecFile(record);
  if (list.ADDITEM(file) != CLst::kNoKey) return true;
  delete file;
  return false;
}

}  // namespace

WORD ScanFiles(CDevice& device, CFileList* pList, const char* lpszPath,
               const FileScanTraces& traces) {
  const char* tag = traces.tag != nullptr ? traces.tag : "";
  if (pList == nullptr) {
    TRACE("@@@ ERR: Dev-Mgr: %s::Scan(): lpLst == NULL\n", tag);
    return QX_ERROR_FAILED;
  }
  const ScanTrace trace(tag);
  trace.Line("Scan():Start");
  QXDESC* desc = device.GetDescriptor();
  QXDEVICE* record = device.GetDeviceRecord();

  // The loop refuses a size below a QXENUM: the list's users read every field of the record.
  ScanSteps<QXENUM> steps;
  steps.first = trace.First<QXENUM>(
      [&](QXENUM* buffer) { return QxScanFirst(desc, record, lpszPath, buffer); });
  steps.take = [&](QXENUM* buffer, WORD, bool first) {
    const bool added = AddFile(*pList, buffer);
    if (!first && !traces.bNextEndAfterLoop) trace.Line("ScanNext():End");
    return added;
  };
  steps.beforeNext = [&] { trace.Line("ScanNext():Start"); };
  // The first record has one byte to spare, as the enumerator has always been given.
  steps.firstSpare = 1;
  if (ScanRecords(desc, record, steps).start != ScanStart::kScanned) return QX_ERROR_FAILED;
  if (traces.bNextEndAfterLoop) trace.Line("ScanNext():End");
  return QX_OK;
}

}  // namespace orv::devmgr
