// The station scan the TV and radio devices share: function 9 asks for the size of one scan
// record and delivers the first, function 10 the next ones until it answers nonzero (the end of
// the band 2, an abort 9). Each delivered record goes to the device's handler, who keeps it in a
// station or lets it go; the list's stored entries go before the scan and the list is stored
// again after it.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

#include "devmgr/qxdrv.h"
#include "platform/classlib/afx.h"

class CDevice;
class CStation;
class CStationLst;

namespace orv::devmgr {

struct StationRecordDeleter {
  void operator()(QXSTATION* record) const;
};
// A scan record in a block of AllocRecord; a CStation takes it over with release().
using StationRecord = std::unique_ptr<QXSTATION, StationRecordDeleter>;

// Gets the record (zero-filled, `size` bytes), its size, and whether it is the first result;
// answers whether it was a video input of the board (the list's source count).
using StationHandler = std::function<bool(StationRecord record, std::size_t size, bool first)>;

// The lines a scan that started writes at its end.
struct StationScanTraces {
  const char* lpszBeforeCount = nullptr;  // before the source count is set; null: none
  const char* lpszEnd = nullptr;          // after it, before the list is stored
};

// Empties the list's store (its stations in memory stay and the scan adds to them), scans, and
// stores the list again. 0 when the scan started (a driver without function 9 scans nothing);
// 2 when function 9 answers a size that does not hold a QXSTATION; the driver's answer when it
// delivers no first record (2 when there was no memory for it). The functions are looked up at
// every call.
WORD ScanIntoList(CDevice& device, CStationLst& list, const StationHandler& handle,
                  const StationScanTraces& traces);

// Adds a station of the scan to the list and reports it to the device's module with code 17,
// its key (negated for a video input) and its name; a station the list does not take goes. A
// station without a name is named after its frequency, with the line "Dev-Mgr: <tag>: ScanFirst:
// <name>\n" (ScanNext after the first result).
void AddScannedStation(CDevice& device, CStationLst& list, std::unique_ptr<CStation> station,
                       bool first, const char* lpszTag);

// "%3i.%1i MHz" from the low 16 bits of the frequency, read as tenths of a megahertz: 1000
// gives "100.0 MHz".
CString FrequencyName(DWORD dFrequency);

}  // namespace orv::devmgr
