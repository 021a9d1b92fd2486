/*
 * Fills a track list by running the shared scan loop with callbacks that fetch the first record,
 * store each record and trace the steps.
 */
#include "devmgr/device/track_scan.h"

#include "devmgr/dev_obj/record_memory.h"
#include "devmgr/dev_obj/track_list.h"
#include "devmgr/device/device.h"
#include "devmgr/device/scan_loop.h"

namespace orv::devmgr {

WORD ScanTracks(CDevice& device, CTrackList* pList, const TrackScanOptions& options) {
  const ScanTrace trace(options.lpszTraceTag);
  trace.Line("Scan():Start");
  if (pList == nullptr) return QX_ERROR_FAILED;
  QXDESC* desc = device.GetDescriptor();
  QXDEVICE* record = device.GetDeviceRecord();

  // The loop refuses a size below a QXTRACK: the list and the players read the track head of
  // every record.
  ScanSteps<QXTRACK> steps;
  steps.first = trace.First<QXTRACK>([&](QXTRACK* buffer) {
    // The size query passes null, so the disc id can only be written on the second call.
    if (buffer != nullptr && options.dwDiscId) buffer->dDiscId = *options.dwDiscId;
    return QxScanFirst(desc, record, buffer);
  });
  steps.take = [&](QXTRACK* buffer, WORD, bool first) {
    // A record the list refuses is still owned here and must be freed; false then ends the loop.
    if (pList->Add(buffer) != QX_OK) {
      FreeRecord(buffer);
      return false;
    }
    if (!first) trace.Line("ScanNext():End");
    return true;
  };
  steps.beforeNext = [&] { trace.Line("ScanNext():Start"); };
  // Once the first track is stored, a later error or refusal still answers QX_OK.
  return ScanRecords(desc, record, steps).start == ScanStart::kScanned ? WORD{QX_OK}
                                                                       : WORD{QX_ERROR_FAILED};
}

}  // namespace orv::devmgr
