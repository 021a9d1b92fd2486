/*
 * Runs the shared scan loop for a tuner device and hands each record, already owned, to the
 * device's handler. The handler can pass a station on to AddScannedStation, which lists, names and
 * reports it; its true answers are counted as the list's source number. The list is cleared before
 * the loop and flushed after it, whether the scan succeeded or failed.
 */
#include "devmgr/device/station_scan.h"

#include <cstdio>

#include "devmgr/dev_obj/record_memory.h"
#include "devmgr/dev_obj/station_lst.h"
#include "devmgr/device/device.h"
#include "devmgr/device/scan_loop.h"
#include "platform/classlib/winapp.h"

namespace orv::devmgr {

void StationRecordDeleter::operator()(QXSTATION* record) const { FreeRecord(record); }

WORD ScanIntoList(CDevice& device, CStationLst& list, const StationHandler& handle,
                  const StationScanTraces& traces) {
  list.CLEAR();
  QXDESC* desc = device.GetDescriptor();
  QXDEVICE* record = device.GetDeviceRecord();
  WORD sources = 0;
  ScanSteps<QXSTATION> steps;
  steps.first = [&](QXSTATION* buffer) { return QxScanFirst(desc, record, buffer); };
  steps.take = [&](QXSTATION* buffer, WORD size, bool first) {
    if (handle(StationRecord(buffer), size, first)) ++sources;
    // The handler's answer only counts sources; it cannot end the loop.
    return true;
  };
  const ScanOutcome outcome = ScanRecords(desc, record, steps);
  // A missing scan function is no failure here: it falls through, sets the source number to 0 and
  // answers QX_OK.
  if (outcome.start == ScanStart::kSizeRefused || outcome.start == ScanStart::kFirstFailed) {
    // The stored entries are gone already: store what the list holds again. A refused size is
    // no answer of the driver's to pass on (9 would read as an abort).
    list.FLUSH();
    if (outcome.start == ScanStart::kSizeRefused || outcome.result == QX_OK) return QX_ERROR_FAILED;
    return outcome.result;
  }
  if (traces.lpszBeforeCount != nullptr) TRACE("%s", traces.lpszBeforeCount);
  list.SETSOURCENUMBER(sources);
  if (traces.lpszEnd != nullptr) TRACE("%s", traces.lpszEnd);
  list.FLUSH();
  return QX_OK;
}

void AddScannedStation(CDevice& device, CStationLst& list, std::unique_ptr<CStation> station,
                       bool first, const char* lpszTag) {
  const int key = list.ADDITEM(station.get());
  // On refusal the unique_ptr still owns the station and deletes it; ownership is released only
  // after the list has taken it.
  if (key == CLst::kNoKey) return;
  CStation* kept = station.release();
  if (kept->GETNAME()[0] == '\0') {
    kept->SETNAME(FrequencyName(kept->GETFREQUENCY()));
    TRACE(first ? "Dev-Mgr: %s: ScanFirst: %s\n" : "Dev-Mgr: %s: ScanNext: %s\n", lpszTag,
          kept->GETNAME());
  }
  // A video input with key 5 goes out as -5, which the WORD cast turns into 65531.
  const int reported = kept->ISSOURCE() ? -key : key;
  device.GetLink().Call(&device, QX_MC_SCANRESULT, static_cast<WORD>(reported),
                        reinterpret_cast<DWORD_PTR>(kept->GETNAME()));
}

CString FrequencyName(DWORD dFrequency) {
  const int value = static_cast<WORD>(dFrequency & 0xFFFF);
  char name[32];
  // For 875 this prints 87 and 875 - 870 = 5, padded to " 87.5 MHz".
  std::snprintf(name, sizeof name, "%3i.%1i MHz", value / 10, value - 10 * (value / 10));
  return CString(name);
}

}  // namespace orv::devmgr
