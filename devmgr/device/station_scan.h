// The station scan loop the TV and radio devices share: function 9 asks for the size of one scan
// record and delivers the first, function 10 the next ones until it answers nonzero (the end of
// the band 2, an abort 9). Each delivered record goes to the caller, who keeps it in a station or
// lets it go. Also the name a station gets when its driver gave it none.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

#include "devmgr/qxdrv.h"
#include "platform/classlib/afx.h"

class CDevice;

namespace orv::devmgr {

struct StationRecordDeleter {
  void operator()(QXSTATION* record) const;
};
// A scan record in a block of AllocRecord; a CStation takes it over with release().
using StationRecord = std::unique_ptr<QXSTATION, StationRecordDeleter>;

enum class ScanStart {
  kScanned,      // the first record came; the next ones followed while the driver had them
  kNoFunction,   // the driver lists no function 9: nothing scanned
  kSizeRefused,  // function 9 answered a size that does not hold a QXSTATION (0 included)
  kFirstFailed,  // function 9 delivered no first record
};

struct ScanOutcome {
  ScanStart start = ScanStart::kNoFunction;
  // kSizeRefused: the size answered; kFirstFailed: the first call's answer; kScanned: the answer
  // that ended the loop (QX_ERROR_NOTSUPPORTED without function 10).
  WORD result = QX_ERROR_NOTSUPPORTED;
};

// Gets the record (zero-filled, `size` bytes), its size, and whether it is the first result.
using StationHandler = std::function<void(StationRecord record, std::size_t size, bool first)>;

// Runs the scan of the device's driver. The functions are looked up at every call.
ScanOutcome ScanStations(CDevice& device, const StationHandler& handle);

// "%3i.%1i MHz" from the low 16 bits of the frequency, read as tenths of a megahertz: 1000
// gives "100.0 MHz".
CString FrequencyName(DWORD dFrequency);

}  // namespace orv::devmgr
