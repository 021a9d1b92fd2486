// A scan the fake driver runs from a script: its functions 9 (the first record) and 10 (the
// next) deliver the script's records one per call, as the tuner, CD, file and telephone drivers
// deliver stations, tracks, files and messages.
//
//   FakeScan scan;
//   scan.size = sizeof(QXTVSTATION);
//   scan.records = {TvStationRecord(QX_STATION_NAME, 503250000, "ONE")};
//   ScriptScan(Driver(), "tv", scan);
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "devmgr/testkit/fake_driver.h"
#include "devmgr/testkit/fake_records.h"

namespace orv::testkit {

// Sees a call of function 9 before it is answered, with the record as the device manager hands
// it over, not yet filled (null when the call asks for the record's size).
using BeforeFirst = std::function<void(const FakeCall& call, const BYTE* record)>;

struct FakeScan {
  WORD size = 0;                      // function 9's answer to a null record
  std::vector<Bytes> records;         // delivered one per call, cut to `size`
  WORD first_answer = QX_OK;          // function 9 with a record, when not QX_OK: nothing delivered
  WORD end_answer = QX_ERROR_FAILED;  // function 10 once the records are used up
  // Function 9 in its directory form (device record, path, record), as the file enumerator and
  // the telephone drivers have it.
  bool path = false;
  bool poll_idle = false;  // function 10 polls idle first and stops with 9 when told
  BeforeFirst before_first = nullptr;
};

// Installs the scan as the device's functions 9 and 10; each first call starts the records
// again.
inline void ScriptScan(FakeDriverControl& driver, const std::string& name, FakeScan scan) {
  auto state = std::make_shared<FakeScan>(std::move(scan));
  auto next = std::make_shared<std::size_t>(0);
  auto deliver = [state, next](void* buffer, WORD end) -> WORD {
    if (*next >= state->records.size()) return end;
    const Bytes& record = state->records[(*next)++];
    std::copy_n(record.begin(), std::min<std::size_t>(record.size(), state->size),
                static_cast<BYTE*>(buffer));
    return QX_OK;
  };
  driver.SetHandler(name, QX_FN_SCANFIRST, [state, next, deliver](const FakeCall& call) -> WORD {
    void* buffer = call.Arg<void*>(state->path ? 2 : 1);
    if (state->before_first) state->before_first(call, static_cast<const BYTE*>(buffer));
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

}  // namespace orv::testkit
