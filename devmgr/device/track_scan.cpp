#include "devmgr/device/track_scan.h"

#include <cstddef>

#include "devmgr/dev_obj/record_memory.h"
#include "devmgr/dev_obj/track_list.h"
#include "devmgr/device/device.h"
#include "platform/classlib/winapp.h"

namespace orv::devmgr {

namespace {

class ScanTrace {
public:
  explicit ScanTrace(const char* tag) : m_tag(tag) {}
  void Line(const char* step) const {
    if (m_tag != nullptr) TRACE("Dev-Mgr: %s::%s\n", m_tag, step);
  }
  void Size(WORD size) const {
    if (m_tag != nullptr) TRACE("Dev-Mgr: %s::ScanFirst():Size %d\n", m_tag, int{size});
  }

private:
  const char* m_tag;
};

}  // namespace

WORD ScanTracks(CDevice& device, CTrackList* pList, const TrackScanOptions& options) {
  const ScanTrace trace(options.lpszTraceTag);
  trace.Line("Scan():Start");
  if (pList == nullptr) return QX_ERROR_FAILED;
  QXDESC* desc = device.GetDescriptor();
  QXDEVICE* record = device.GetDeviceRecord();
  if (QxFindFunction(desc, QX_FN_SCANFIRST) == nullptr) return QX_ERROR_FAILED;

  const WORD size = QxScanFirst(desc, record, nullptr);
  trace.Size(size);
  // The list and the players read the track head of every record.
  if (size < sizeof(QXTRACK)) return QX_ERROR_FAILED;

  auto* buffer = static_cast<QXTRACK*>(AllocRecord(size));
  if (buffer == nullptr) return QX_ERROR_FAILED;
  if (options.dwDiscId) buffer->dDiscId = *options.dwDiscId;
  trace.Line("ScanFirst():Start");
  WORD result = QxScanFirst(desc, record, buffer);
  trace.Line("ScanFirst():End");
  if (result != QX_OK || pList->Add(buffer) != QX_OK) {
    FreeRecord(buffer);
    return QX_ERROR_FAILED;
  }

  if (QxFindFunction(desc, QX_FN_SCANNEXT) == nullptr) return QX_OK;
  for (;;) {
    buffer = static_cast<QXTRACK*>(AllocRecord(size));
    if (buffer == nullptr) break;
    trace.Line("ScanNext():Start");
    result = QxScanNext(desc, record, buffer);
    if (result != QX_OK || pList->Add(buffer) != QX_OK) {
      FreeRecord(buffer);
      break;
    }
    trace.Line("ScanNext():End");
  }
  return QX_OK;
}

}  // namespace orv::devmgr
