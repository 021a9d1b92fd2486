// The stored form of a station list under its key K:
//   K\i\station  binary  the station's QXSTATION, nSize + nExtraSize bytes
//   K\i\name     string  its name, stored without the terminating NUL
//   K\CurStation word    position of the current station, 0xFFFF for none
// with i counted from 0 without gaps.
#pragma once

#include <cstddef>
#include <vector>

#include "devmgr/devcfg/stored_items.h"
#include "devmgr/qxrecords.h"

namespace orv::devcfg {

inline constexpr WORD kNoCurrentStation = 0xFFFF;

struct LoadedStation {
  RecordPtr<BYTE> record;  // a QXSTATION of at least nSize + nExtraSize (and 14) bytes
  std::size_t size = 0;
  CString name;
};

struct StationToStore {
  const QXSTATION* record = nullptr;
  std::size_t size = 0;  // bytes of the record that may be read
  const char* name = "";
};

// The entries in stored order, from entry 0 up to the first without a station item. An entry is
// skipped when its station block is unreadable or shorter than its own nSize + nExtraSize, its
// name offset points outside it, or its name is missing or unreadable. `current` receives the
// index in the answer of the entry stored as current, kNoCurrentStation when none is stored or
// the stored position names no loaded entry (one that is not there, or was skipped).
std::vector<LoadedStation> LoadStations(const char* key, WORD& current);
// Writes the stations as entries 0..n-1 and the current position. A station whose record is
// missing or shorter than its nSize + nExtraSize cannot be stored: it is left out, the entries
// behind it move up and `current` is counted the same way.
void SaveStations(const char* key, const std::vector<StationToStore>& stations, WORD current);
// Deletes K\c\name and K\c\station for every child c of K.
bool RemoveStations(const char* key);

}  // namespace orv::devcfg
