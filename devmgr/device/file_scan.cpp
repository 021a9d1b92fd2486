#include "devmgr/device/file_scan.h"

#include <cstddef>

#include "devmgr/dev_obj/file_list.h"
#include "devmgr/dev_obj/record_memory.h"
#include "devmgr/device/device.h"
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
  TRACE("Dev-Mgr: %s::Scan():Start\n", tag);
  QXDESC* desc = device.GetDescriptor();
  QXDEVICE* record = device.GetDeviceRecord();
  if (QxFindFunction(desc, QX_FN_SCANFIRST) == nullptr) return QX_ERROR_FAILED;

  const WORD size = QxScanFirst(desc, record, lpszPath, nullptr);
  TRACE("Dev-Mgr: %s::ScanFirst():Size %d\n", tag, int{size});
  // The list's users read every field of the record: a shorter one would be read past its end.
  if (size < sizeof(QXENUM)) return QX_ERROR_FAILED;

  // The first record has one byte to spare, as the enumerator has always been given.
  auto* buffer = static_cast<QXENUM*>(AllocRecord(std::size_t{size} + 1));
  if (buffer == nullptr) return QX_ERROR_FAILED;
  TRACE("Dev-Mgr: %s::ScanFirst():Start\n", tag);
  WORD result = QxScanFirst(desc, record, lpszPath, buffer);
  TRACE("Dev-Mgr: %s::ScanFirst():End\n", tag);
  if (result != QX_OK) {
    FreeRecord(buffer);
    return QX_ERROR_FAILED;
  }
  if (!AddFile(*pList, buffer)) return QX_ERROR_FAILED;

  if (QxFindFunction(desc, QX_FN_SCANNEXT) != nullptr) {
    for (;;) {
      buffer = static_cast<QXENUM*>(AllocRecord(size));
      if (buffer == nullptr) break;
      TRACE("Dev-Mgr: %s::ScanNext():Start\n", tag);
      result = QxScanNext(desc, record, buffer);
      if (result != QX_OK) {
        FreeRecord(buffer);
        break;
      }
      const bool added = AddFile(*pList, buffer);
      if (!traces.bNextEndAfterLoop) TRACE("Dev-Mgr: %s::ScanNext():End\n", tag);
      if (!added) break;
    }
  }
  if (traces.bNextEndAfterLoop) TRACE("Dev-Mgr: %s::ScanNext():End\n", tag);
  return QX_OK;
}

}  // namespace orv::devmgr
