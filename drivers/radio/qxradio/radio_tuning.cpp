// Tuning and the station search: one scan step per call, each reporting a station or the
// frequency it has reached.
#include <cstring>

#include "drivers/radio/qxradio/radio_state.h"
#include "platform/kernel/clock.h"
#include "platform/kernel/lstr.h"

namespace qxradio {

namespace {

void Say(const char* function, const char* text) { Trace(kTag, function, "%s", text); }

bool IsOpen(const QXDEVICE* device) { return device != nullptr && device->bOpened == 1; }

// The head of a search result: flags 0 until a station is found.
void WriteHead(QXRADIOSTATION* record) {
  record->station.nSize = sizeof(QXSTATION);
  record->station.nExtraSize = sizeof record->sStationName;
  record->station.wFlags = 0;
  record->station.oStationName = offsetof(QXRADIOSTATION, sStationName);
  record->station.nTuning = 0;
}

// The idle event of a search step; true when the answer aborts the search.
bool Aborted() {
  RadioDriver& driver = Driver();
  if (driver.notify == nullptr) return false;
  QXEVENT idle{8, 0, driver.device};
  return driver.notify(QXEVNT_IDLE, &idle) == QX_IDLE_ABORT;
}

// Tunes the step's frequency, waits for the tuner, asks the module whether to go on and reads
// the status. QX_OK, or QX_ERROR_FAILED for a bad device or an abort (the search is cancelled).
WORD Step(const char* function, const char* abortText) {
  Radio& radio = *Driver().handler;
  radio.SetScanFreq(radio.currentFrequency);
  orv::WaitForTicks(kSettleMs);
  if (Aborted()) {
    Say(function, abortText);
    radio.CancelScan();
    return QX_ERROR_FAILED;
  }
  radio.GetStatus();
  return QX_OK;
}

// The step's result: a station with its RDS name (flags 1) or its frequency as name (flags 2),
// or the frequency reached (flags 0, frequency not written).
void WriteResult(QXRADIOSTATION* record) {
  Radio& radio = *Driver().handler;
  std::memset(record->sStationName, 0, sizeof record->sStationName);
  if (radio.notTuned) {
    record->station.wFlags = 0;
    FrequencyText(radio.currentFrequency, record->sStationName, sizeof record->sStationName);
    return;
  }
  radio.lastFoundFrequency = radio.currentFrequency;
  if (radio.stationName[0] == '\0') {
    record->station.wFlags = QX_STATION_SOURCE;
    FrequencyText(radio.currentFrequency, record->sStationName, sizeof record->sStationName);
  } else {
    record->station.wFlags = QX_STATION_NAME;
    lstrcpyn(record->sStationName, radio.stationName, sizeof record->sStationName);
  }
  record->station.dFrequency = radio.currentFrequency;
  record->station.nTuning = 0;
}

bool BadDevice(WORD answer) { return answer == 2 || answer == 6; }

}  // namespace

}  // namespace qxradio

using qxradio::Driver;
using qxradio::RadioDriver;

extern "C" {

WORD DEVTUNE(QXDEVICE* device, QXSTATION* station) {
  constexpr const char* kFunction = "DevTune()";
  RadioDriver& driver = Driver();
  if (driver.handler) driver.handler->SetMute(0);
  qxradio::StopPollTimer();
  if (device == nullptr || station == nullptr || !qxradio::IsOpen(device)) return QX_ERROR_ILLEGALPARAM;
  if (!driver.handler || !driver.handler->initialised) return QX_ERROR_FAILED;
  qxradio::Radio& radio = *driver.handler;
  device->lpNtyProc = driver.notify;
  const auto frequency = static_cast<WORD>(station->dFrequency & 0xFFFF);
  if (frequency == radio.currentFrequency) qxradio::Say(kFunction, "Station is already tuned");
  radio.currentFrequency = frequency;
  radio.direction = 0;
  radio.scanning = 0;
  radio.scanning2 = 0;
  radio.radioText[0] = '\0';
  radio.SetFrequency(frequency);
  radio.GetStatus();
  if (!radio.notTuned) {
    radio.lastFoundFrequency = frequency;
    qxradio::Trace(qxradio::kTag, kFunction, "Stationname \t%s\nRDSText \t%s\n", radio.stationName, radio.radioText);
  } else {
    qxradio::Say(kFunction, " Station is not tuned ");
  }
  qxradio::StartPollTimer();
  return QX_OK;
}

WORD DEVSCANFIRST(QXDEVICE* device, void* record) {
  constexpr const char* kFunction = "DevScanFirst()";
  RadioDriver& driver = Driver();
  qxradio::StopPollTimer();
  if (record == nullptr) {
    if (driver.handler) {
      driver.handler->currentFrequency = qxradio::kStartFrequency;
      driver.handler->direction = 0;
    }
    return sizeof(QXRADIOSTATION);
  }
  if (!qxradio::IsOpen(device)) return QX_ERROR_ILLEGALPARAM;
  if (!driver.handler || !driver.handler->initialised) return QX_ERROR_FAILED;
  qxradio::Radio& radio = *driver.handler;
  auto* station = static_cast<QXRADIOSTATION*>(record);
  qxradio::WriteHead(station);
  if (qxradio::BadDevice(radio.StartScan(radio.direction, radio.currentFrequency))) {
    qxradio::Say(kFunction, "ERROR: Bad driver or bad device ID");
    return QX_ERROR_FAILED;
  }
  radio.notTuned = 1;
  if (radio.currentFrequency > qxradio::kBandEnd) {
    qxradio::Say(kFunction, "MESSAGE: End of station search");
    return QX_ERROR_FAILED;
  }
  if (qxradio::Step(kFunction, "MESSAGE DevScanFirst aborted by user") != QX_OK) return QX_ERROR_FAILED;
  qxradio::WriteResult(station);
  driver.scanStarted = true;
  return QX_OK;
}

WORD DEVSCANNEXT(QXDEVICE* device, void* record) {
  constexpr const char* kFunction = "DevScanNext()";
  RadioDriver& driver = Driver();
  qxradio::StopPollTimer();
  if (record == nullptr || !qxradio::IsOpen(device)) return QX_ERROR_ILLEGALPARAM;
  if (!driver.handler || !driver.handler->initialised || !driver.scanStarted) return QX_ERROR_FAILED;
  qxradio::Radio& radio = *driver.handler;
  auto* station = static_cast<QXRADIOSTATION*>(record);
  qxradio::WriteHead(station);
  radio.ScanNext();
  if (radio.currentFrequency >= qxradio::kBandEnd) {
    qxradio::Say(kFunction, "MESSAGE: End of FM band");
    return QX_ERROR_FAILED;
  }
  if (qxradio::BadDevice(radio.StartScan(radio.direction, radio.currentFrequency))) {
    qxradio::Say(kFunction, "ERROR: Bad driver or bad device ID");
    return QX_ERROR_FAILED;
  }
  if (qxradio::Step(kFunction, "MESSAGE DevScanNext aborted by user") != QX_OK) return QX_ERROR_FAILED;
  qxradio::WriteResult(station);
  return QX_OK;
}

}  // extern "C"
