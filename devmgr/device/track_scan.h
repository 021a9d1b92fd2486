// The track scan of the audio, video and photo CD devices: function 9 with a null record asks for
// the size of one QXTRACK record, with a record it delivers the first track, and function 10 the
// next ones until it answers nonzero (the end 2, an abort 9); a driver without function 10
// delivers only the first. Every record goes to the track list, which is not emptied first: a
// disc scanned twice into one list is in it twice.
//
// With a trace tag the scan writes "Dev-Mgr: <tag>::Scan():Start\n", "...ScanFirst():Size %d\n",
// "...ScanFirst():Start\n", "...ScanFirst():End\n", and "...ScanNext():Start\n" and
// "...ScanNext():End\n" around each further record.
#pragma once

#include <optional>

#include "platform/kernel/wintypes.h"

class CDevice;
class CTrackList;

namespace orv::devmgr {

struct TrackScanOptions {
  // Put into dDiscId of the first record before it is asked for (the audio CD's disc).
  std::optional<DWORD> dwDiscId;
  const char* lpszTraceTag = nullptr;  // null: no trace lines
};

// 0 once the first record came; 2 for a null list, without function 9, for a size that does not
// hold a QXTRACK (0 included), and when the first record does not come or the list takes no
// more; the list keeps what it had then. The functions are looked up at every call.
WORD ScanTracks(CDevice& device, CTrackList* pList, const TrackScanOptions& options);

}  // namespace orv::devmgr
