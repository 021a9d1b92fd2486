// What the TV, radio and teletext device tests share: station records as the tuner drivers fill
// them, a scan the fake driver runs from a script, a module that keeps each scan report while its
// name is still valid, and the stored names of a station list.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "config/orvcfg.h"
#include "devmgr/dev_obj/station_lst.h"
#include "devmgr/testkit/devmgr_fixture.h"

namespace orv::testkit {

using Bytes = std::vector<BYTE>;

// A TV station record (52 bytes) with its name at sStationName.
inline Bytes TvStationRecord(WORD flags, DWORD frequency, const char* name) {
  QXTVSTATION record{};
  record.station.nSize = sizeof(QXSTATION);
  record.station.nExtraSize = sizeof(QXTVSTATION) - sizeof(QXSTATION);
  record.station.wFlags = flags;
  record.station.oStationName = offsetof(QXTVSTATION, sStationName);
  record.station.dFrequency = frequency;
  record.station.nTuning = QX_TUNING_CENTRE;
  record.dwInputType = flags == QX_STATION_SOURCE ? QX_INPUT_SVHS : QX_INPUT_TUNER;
  std::strncpy(record.sStationName, name, sizeof record.sStationName - 1);
  Bytes bytes(sizeof record);
  std::memcpy(bytes.data(), &record, sizeof record);
  return bytes;
}

// A radio station record (46 bytes); the frequency in units of 10 kHz.
inline Bytes RadioStationRecord(WORD flags, DWORD frequency, const char* name) {
  QXRADIOSTATION record{};
  record.station.nSize = sizeof(QXSTATION);
  record.station.nExtraSize = sizeof(QXRADIOSTATION) - sizeof(QXSTATION);
  record.station.wFlags = flags;
  record.station.oStationName = offsetof(QXRADIOSTATION, sStationName);
  record.station.dFrequency = frequency;
  record.station.nTuning = QX_TUNING_CENTRE;
  std::strncpy(record.sStationName, name, sizeof record.sStationName - 1);
  Bytes bytes(sizeof record);
  std::memcpy(bytes.data(), &record, sizeof record);
  return bytes;
}

// What the fake driver's functions 9 and 10 deliver.
struct ScanScript {
  WORD size = 0;                      // function 9's answer to a null record
  std::vector<Bytes> records;         // delivered one per call, cut to `size`
  WORD first_answer = QX_OK;          // function 9 with a record, when not QX_OK: nothing delivered
  WORD end_answer = QX_ERROR_FAILED;  // function 10 once the records are used up
  bool poll_idle = false;             // function 10 polls idle first and stops with 9 when told
};

// Installs the script as the device's functions 9 and 10; the records delivered are counted in
// `delivered` when given.
inline void RunScanScript(FakeDriverControl& driver, const std::string& name, ScanScript script,
                          std::shared_ptr<std::size_t> delivered = nullptr) {
  auto state = std::make_shared<ScanScript>(std::move(script));
  auto next = std::make_shared<std::size_t>(0);
  auto deliver = [state, next, delivered](void* buffer, WORD end) -> WORD {
    if (*next >= state->records.size()) return end;
    const Bytes& record = state->records[(*next)++];
    std::copy_n(record.begin(), std::min<std::size_t>(record.size(), state->size),
                static_cast<BYTE*>(buffer));
    if (delivered) ++*delivered;
    return QX_OK;
  };
  driver.SetHandler(name, QX_FN_SCANFIRST, [state, next, deliver](const FakeCall& call) -> WORD {
    void* buffer = call.Arg<void*>(1);
    if (buffer == nullptr) return state->size;
    *next = 0;
    if (state->first_answer != QX_OK) return state->first_answer;
    return deliver(buffer, QX_ERROR_FAILED);
  });
  driver.SetHandler(name, QX_FN_SCANNEXT,
                    [&driver, name, state, deliver](const FakeCall& call) -> WORD {
                      if (state->poll_idle && driver.Idle(name) == QX_IDLE_ABORT) {
                        return QX_IDLE_ABORT;
                      }
                      return deliver(call.Arg<void*>(1), state->end_answer);
                    });
}

// One module code 17: the key as the module reads it (signed) and the name, copied during the
// call (a progress report's station is gone afterwards).
struct ScanReport {
  int key;
  std::string name;
  bool operator==(const ScanReport&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const ScanReport& report) {
  return out << "{" << report.key << ", \"" << report.name << "\"}";
}

// A module that keeps its scan reports; it may act on each one (stop the scan).
class ScanModule : public FakeModule {
public:
  ScanModule() {
    on_callback = [this](const DeviceCallback& call) -> DWORD {
      if (call.code == QX_MC_SCANRESULT) {
        reports.push_back(
            {static_cast<std::int16_t>(call.wParam), reinterpret_cast<const char*>(call.lParam)});
        if (on_report) on_report(reports.back());
      }
      return 0;
    };
  }

  std::vector<ScanReport> reports;
  std::function<void(const ScanReport&)> on_report;
};

// The names of the list in order, and whether each is a video input.
inline std::vector<std::string> StationNames(const CStationLst& list) {
  std::vector<std::string> names;
  for (int i = 0; i < list.GetSize(); ++i) names.emplace_back(list.GetStationAt(i)->GETNAME());
  return names;
}

// The names stored under the key, as a list made on it loads them.
inline std::vector<std::string> StoredNames(const std::string& key) {
  // When it goes it stores again what it loaded, which changes nothing.
  CStationLst stored(key.c_str());
  return StationNames(stored);
}

// The class name the device manager created for a device.
inline std::string ClassOf(CDevice* device) {
  return device != nullptr ? device->GetRuntimeClass()->m_lpszClassName : "<none>";
}

}  // namespace orv::testkit
