#include "devmgr/device/station_scan.h"

#include <cstdio>

#include "devmgr/dev_obj/record_memory.h"
#include "devmgr/device/device.h"

namespace orv::devmgr {

void StationRecordDeleter::operator()(QXSTATION* record) const { FreeRecord(record); }

namespace {

StationRecord NewRecord(std::size_t size) {
  return StationRecord(static_cast<QXSTATION*>(AllocRecord(size)));
}

}  // namespace

ScanOutcome ScanStations(CDevice& device, const StationHandler& handle) {
  QXDESC* desc = device.GetDescriptor();
  QXDEVICE* record = device.GetDeviceRecord();
  if (QxFindFunction(desc, QX_FN_SCANFIRST) == nullptr) {
    return {ScanStart::kNoFunction, QX_ERROR_NOTSUPPORTED};
  }

  // A record that does not even hold the station head would be read past its end.
  const WORD size = QxScanFirst(desc, record, nullptr);
  if (size < sizeof(QXSTATION)) return {ScanStart::kSizeRefused, size};

  StationRecord buffer = NewRecord(size);
  if (!buffer) return {ScanStart::kFirstFailed, QX_ERROR_FAILED};
  WORD result = QxScanFirst(desc, record, buffer.get());
  if (result != QX_OK) return {ScanStart::kFirstFailed, result};
  handle(std::move(buffer), size, true);

  result = QX_ERROR_NOTSUPPORTED;
  if (QxFindFunction(desc, QX_FN_SCANNEXT) != nullptr) {
    for (;;) {
      buffer = NewRecord(size);
      if (!buffer) {
        result = QX_ERROR_FAILED;
        break;
      }
      result = QxScanNext(desc, record, buffer.get());
      if (result != QX_OK) break;
      handle(std::move(buffer), size, false);
    }
  }
  return {ScanStart::kScanned, result};
}

CString FrequencyName(DWORD dFrequency) {
  const int value = static_cast<WORD>(dFrequency & 0xFFFF);
  char name[32];
  std::snprintf(name, sizeof name, "%3i.%1i MHz", value / 10, value - 10 * (value / 10));
  return CString(name);
}

}  // namespace orv::devmgr
