// The file scan the file enumerator (data CD) and the answering machine (phone) share: function 9
// in its directory form (device record, path, record) asks for the size of one QXENUM record and
// delivers the first, function 10 the next ones until it answers nonzero (the end 2, an abort 9).
// Each record is wrapped in a new CRecFile and added to the list; the list is not emptied first.
//
// The trace lines name the device class: "Dev-Mgr: <tag>::Scan():Start\n", "...ScanFirst():Size
// %d\n", "...ScanFirst():Start\n", "...ScanFirst():End\n", "...ScanNext():Start\n" before each
// further call, and "...ScanNext():End\n" after each further record or once after the loop.
#pragma once

#include "platform/kernel/wintypes.h"

class CDevice;
class CFileList;

namespace orv::devmgr {

struct FileScanTraces {
  const char* tag;  // the class the lines name: "CDevDataCD", "CDevPhone"
  // "ScanNext():End" once after the loop instead of after each further record.
  bool bNextEndAfterLoop = false;
};

// 0 once the first record was delivered (the next ones follow while the driver has them); 2 for
// a null list (with the line "@@@ ERR: Dev-Mgr: <tag>::Scan(): lpLst == NULL\n"), without
// function 9, for a size that does not hold a QXENUM (0 included), and when the first record does
// not come or the list takes no more. The functions are looked up at every call.
WORD ScanFiles(CDevice& device, CFileList* pList, const char* lpszPath,
               const FileScanTraces& traces);

}  // namespace orv::devmgr
