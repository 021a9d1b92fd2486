// QXTUNDMO.DRV: the demo tuner for systems without one. Three fixed stations, each received as
// its looping wave file; no hardware, no configuration, no RDS.
#include <cstddef>
#include <cstring>

#include "devmgr/qxdrv.h"
#include "platform/kernel/lstr.h"
#include "platform/kernel/module_definition.h"
#include "platform/mmsystem/mmsystem.h"
#include "platform/user/user.h"

namespace {

struct DemoStation {
  const char* name;
  // _DEMOTUNE compares this for equality, so a station is heard only at exactly this value.
  DWORD frequency;  // 10 kHz units
  // A bare name that goes to sndPlaySound as it stands; finding the file is left to that call's
  // search.
  const char* file;
};
// The order here is the order of a search. _DEMOSCANFIRST takes entry 0 unchecked, so the table
// must not become empty.
constexpr DemoStation kStations[] = {
    {"Classic Radio", 9810, "classic.wav"},
    {"Orvanta Live", 10010, "orvlive.wav"},
    {"vexa FM", 10480, "vexafm.wav"},
};
constexpr WORD kStationCount = sizeof kStations / sizeof kStations[0];

// Room for 22 entries; the first seven are filled.
constexpr WORD kFunctionSlots = 22;
// The device record: the head, the opened word and the notify procedure.
constexpr WORD kDeviceRecordSize = offsetof(QXDEVICE, lpNtyProc) + sizeof(QXNOTIFYPROC);
// SND_ASYNC | SND_LOOP.
constexpr UINT kLoopFlags = 9;

// One record for the whole module, so the search position is shared by all device records.
struct DemoDriver {
  HINSTANCE instance;
  // Index of the station the next _DEMOSCANNEXT gives; 0 means that no search was begun.
  WORD searchPosition = 0;  // 1 after scan first, up to the number of stations
};
DemoDriver g_driver;

// Writes past the plain QXSTATION into the name behind it, so the caller's buffer must have the
// size of a QXRADIOSTATION, which both scan entries answer for a null station.
void WriteStation(QXSTATION* record, const DemoStation& station) {
  auto* radio = reinterpret_cast<QXRADIOSTATION*>(record);
  radio->station.nSize = sizeof(QXSTATION);
  radio->station.nExtraSize = sizeof radio->sStationName;
  radio->station.wFlags = QX_STATION_SOURCE;  // a station named by the driver, not by RDS
  radio->station.oStationName = offsetof(QXRADIOSTATION, sStationName);
  radio->station.dFrequency = station.frequency;
  radio->station.nTuning = 0;
  // lstrcpyn stops at the terminator; without the clearing, the end of a longer earlier name would
  // stay behind "vexa FM" in a reused record.
  std::memset(radio->sStationName, 0, sizeof radio->sStationName);
  lstrcpyn(radio->sStationName, station.name, sizeof radio->sStationName);
}

int LibMain(HINSTANCE instance, WORD, WORD, LPSTR) {
  g_driver.instance = instance;
  return 1;
}

}  // namespace

extern "C" {

// A null notify procedure is accepted and only suppresses the user event. The search position is
// left as it was.
WORD _DEMOOPEN(QXDESC* desc, QXDEVICE* device, QXNOTIFYPROC notify) {
  if (device == nullptr) return QX_ERROR_ILLEGALPARAM;
  QxFillDeviceRecord(device, desc, kDeviceRecordSize, notify);
  device->bOpened = 1;
  return QX_OK;
}

WORD _DEMOCLOSE(QXDEVICE* device) {
  if (device == nullptr) return QX_ERROR_ILLEGALPARAM;
  // Stops the sound that is playing, whichever device record started it.
  sndPlaySound(nullptr, 0);
  device->lpNtyProc = nullptr;
  // From here on _DEMOESCAPE refuses the record until it is opened again.
  device->bOpened = 0;
  return QX_OK;
}

WORD _DEMOESCAPE(QXDEVICE* device, WORD code, void* in, void*) {
  if (device == nullptr || device->bOpened == 0) return QX_ERROR_ILLEGALPARAM;
  switch (code) {
    case QX_ESC_QUERYCOMMAND:
      if (in == nullptr) return QX_ERROR_ILLEGALPARAM;
      // The answer does not depend on a notify procedure being there.
      return *static_cast<const WORD*>(in) == QX_ESC_USER ? QX_OK : QX_ERROR_NOTSUPPORTED;
    case QX_ESC_USER:
      // The null test comes first, so without a receiver no question appears. The escape answers
      // QX_OK in that case too, and for a No.
      if (device->lpNtyProc != nullptr &&
          MessageBox(HWND(), "Soll ein User-Event generiert werden ?", "Demo Driver", MB_YESNO) == IDYES) {
        // The event lives on this stack frame; a receiver that wants to keep it must copy it.
        QXEVENT event{8, 0, device};
        device->lpNtyProc(QX_EVN_USER, &event);
      }
      return QX_OK;
    default:
      return QX_ERROR_NOTSUPPORTED;
  }
}

WORD _DEMOTUNE(QXDEVICE* device, QXSTATION* station) {
  if (device == nullptr || station == nullptr) return QX_ERROR_ILLEGALPARAM;
  // Stopping first makes a frequency between the stations silent: 9811 matches no entry and
  // nothing new starts.
  sndPlaySound(nullptr, 0);
  for (const DemoStation& demo : kStations) {
    if (demo.frequency == station->dFrequency) sndPlaySound(demo.file, kLoopFlags);
  }
  return QX_OK;
}

// The size query is answered before the device is checked, so it works with a null device as well.
WORD _DEMOSCANFIRST(QXDEVICE* device, QXSTATION* station) {
  if (station == nullptr) return sizeof(QXRADIOSTATION);
  if (device == nullptr) return QX_ERROR_ILLEGALPARAM;
  WriteStation(station, kStations[0]);
  g_driver.searchPosition = 1;
  return QX_OK;
}

WORD _DEMOSCANNEXT(QXDEVICE* device, QXSTATION* station) {
  if (station == nullptr) return sizeof(QXRADIOSTATION);
  if (device == nullptr) return QX_ERROR_ILLEGALPARAM;
  // Before a scan first there is no search to go on with; after the last station it has ended.
  if (g_driver.searchPosition == 0 || g_driver.searchPosition >= kStationCount) return QX_ERROR_FAILED;
  // Position 1 gives 10010 and position 2 gives 10480; the position is then 3 and further calls
  // fail until a new scan first.
  WriteStation(station, kStations[g_driver.searchPosition]);
  ++g_driver.searchPosition;
  return QX_OK;
}

WORD _DEMOMAKETRACK(QXDEVICE*, const char*, QXTRACK*) { return QX_OK; }

WORD QXENABLE(const char*, WORD unit, QXDESC* desc) {
  // The caller asks with a null descriptor for the size, then calls again with memory of that
  // size.
  if (desc == nullptr) return static_cast<WORD>(QxDescriptorSize(kFunctionSlots));
  // Paired by index with the procedures below, and the count is taken from this array alone: a new
  // entry must go into both at the same place.
  const WORD ids[] = {QX_FN_OPEN, QX_FN_CLOSE, QX_FN_ESCAPE, QX_FN_TUNE, QX_FN_SCANFIRST, QX_FN_SCANNEXT,
                      QX_FN_MAKETRACK};
  const QXPROC procedures[] = {QxProc(&_DEMOOPEN),      QxProc(&_DEMOCLOSE),    QxProc(&_DEMOESCAPE),
                               QxProc(&_DEMOTUNE),      QxProc(&_DEMOSCANFIRST), QxProc(&_DEMOSCANNEXT),
                               QxProc(&_DEMOMAKETRACK)};
  QxFillDescriptor(desc,
                   {0x00040002, 0, 256, "Demo Device Driver", "Halvard Instruments", kDeviceRecordSize,
                    kFunctionSlots, ids, procedures, sizeof ids / sizeof ids[0]},
                   unit);
  return QX_OK;
}

WORD QXDISABLE(QXDESC*) { return QX_OK; }
WORD QXQUERY(char*, WORD) { return QX_OK; }

}  // extern "C"

ORV_LIBRARY(QXTUNDMO, &LibMain, nullptr,
            ORV_EXPORT(1, "_DEMOSCANFIRST", &_DEMOSCANFIRST),
            ORV_EXPORT(2, "_DEMOSCANNEXT", &_DEMOSCANNEXT),
            ORV_EXPORT(4, "_DEMOCLOSE", &_DEMOCLOSE),
            ORV_EXPORT(5, "_DEMOOPEN", &_DEMOOPEN),
            ORV_EXPORT(6, "_DEMOTUNE", &_DEMOTUNE),
            ORV_EXPORT(7, "_DEMOESCAPE", &_DEMOESCAPE),
            ORV_EXPORT(8, "_DEMOMAKETRACK", &_DEMOMAKETRACK),
            ORV_EXPORT(100, "QXENABLE", &QXENABLE),
            ORV_EXPORT(101, "QXDISABLE", &QXDISABLE),
            ORV_EXPORT(102, "QXQUERY", &QXQUERY));
