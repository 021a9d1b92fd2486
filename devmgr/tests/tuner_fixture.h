// What the TV, radio and teletext device tests share: a module that keeps each scan report while
// its name is still valid, and the stored names of a station list. Station records and the
// scripted scan are the test kit's (fake_records.h, fake_scan.h).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "devmgr/dev_obj/station_lst.h"
#include "devmgr/testkit/devmgr_fixture.h"
#include "devmgr/testkit/fake_records.h"
#include "devmgr/testkit/fake_scan.h"

namespace orv::testkit {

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

// The names stored under the key, as a list made on it loads them.
inline std::vector<std::string> StoredNames(const std::string& key) {
  // When it goes it stores again what it loaded, which changes nothing.
  CStationLst stored(key.c_str());
  return StationNames(stored);
}

}  // namespace orv::testkit
