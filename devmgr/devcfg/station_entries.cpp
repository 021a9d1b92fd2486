/*
 * Converts a station list to and from numbered entries in the configuration store, checking each
 * record on the way in and out. Entries that fail the check are dropped, so positions shift, and
 * both directions translate the current position to match. Loading stops at the first entry
 * without a station item, which is why saving numbers its entries without gaps.
 */
#include "devmgr/devcfg/station_entries.h"

#include "config/orvcfg.h"
#include "platform/classlib/winapp.h"

namespace orv::devcfg {

namespace {

constexpr char kList[] = "CStationLst";
constexpr char kStationItem[] = "station";
constexpr char kNameItem[] = "name";
constexpr char kCurrentItem[] = "CurStation";

// Why a stored station block cannot be taken, or nullptr when it can.
const char* BlockFault(const BYTE* block, std::size_t size) {
  switch (QxCheckStation(reinterpret_cast<const QXSTATION*>(block), size, true)) {
    case QxStationFault::kNone:
      return nullptr;
    case QxStationFault::kTooShort:
      return "the station record is too short";
    case QxStationFault::kCut:
      return "the station record is shorter than its sizes";
    case QxStationFault::kNameOutside:
      return "the name offset lies outside the station record";
  }
  return nullptr;
}

}  // namespace

std::vector<LoadedStation> LoadStations(const char* key, WORD& current) {
  // The stored position counts every stored entry, the skipped ones too.
  WORD stored_current = kNoCurrentStation;
  WORD stored = 0;
  // A missing or mistyped item counts as no current station.
  if (ReadWord(ItemPath(key, kCurrentItem), stored) == Stored::kOk) stored_current = stored;
  current = kNoCurrentStation;
  std::vector<LoadedStation> stations;
  for (int entry = 0;; ++entry) {
    LoadedStation loaded;
    Stored block = ReadBlock(EntryPath(key, entry, kStationItem), loaded.record, loaded.size);
    // A key that names no node yields empty paths, so the loop ends at entry 0 with an empty list.
    if (block == Stored::kMissing) break;
    if (block != Stored::kOk) {
      TraceSkipped(kList, key, entry, "the station record is unreadable");
      continue;
    }
    if (const char* fault = BlockFault(loaded.record.get(), loaded.size)) {
      TraceSkipped(kList, key, entry, fault);
      continue;
    }
    Stored name = ReadText(EntryPath(key, entry, kNameItem), loaded.name);
    if (name != Stored::kOk) {
      TraceSkipped(kList, key, entry, name == Stored::kMissing ? "no name" : "the name is unreadable");
      continue;
    }
    // The size before the push is the index this station gets. If 2 is stored as current and entry
    // 1 was skipped, `current` becomes 1. If the current entry itself is skipped, this line is not
    // reached and `current` stays kNoCurrentStation.
    if (stored_current != kNoCurrentStation && entry == stored_current) {
      current = static_cast<WORD>(stations.size());
    }
    stations.push_back(std::move(loaded));
  }
  return stations;
}

void SaveStations(const char* key, const std::vector<StationToStore>& stations, WORD current) {
  // A list kept in memory only has nothing to store and nothing to trace.
  if (!NamesNode(key)) return;
  WORD written = 0;
  WORD written_current = kNoCurrentStation;
  for (std::size_t i = 0; i < stations.size(); ++i) {
    const StationToStore& station = stations[i];
    // The order matters: the fixed part must be present before QxRecordSize reads the sizes in it.
    // The last test keeps the length within the 16 bits the store takes.
    if (station.record == nullptr || station.size < sizeof(QXSTATION) ||
        station.size < QxRecordSize(*station.record) || QxRecordSize(*station.record) > 0xFFFF) {
      TRACE("Dev-Mgr: %s: %s: station %li has no complete record and is not stored\n", kList, key,
            static_cast<int>(i));
      continue;
    }
    // With current 3 and station 1 left out, the stored position is 2.
    if (i == current) written_current = written;
    // Only the bytes the record's own sizes account for are stored, even when station.size is
    // larger.
    WORD block = WriteBlock(EntryPath(key, written, kStationItem), station.record,
                            QxRecordSize(*station.record));
    WORD name = WriteText(EntryPath(key, written, kNameItem), station.name != nullptr ? station.name : "");
    if (block != CONFIG_OK || name != CONFIG_OK) {
      TRACE("Dev-Mgr: %s: %s\\%li cannot be stored\n", kList, key, int{written});
    }
    ++written;
  }
  // Written even when there is no current station, because RemoveStations leaves CurStation in
  // place and an old position would otherwise survive.
  WriteWord(ItemPath(key, kCurrentItem), written_current);
}

bool RemoveStations(const char* key) { return RemoveEntryItems(key, {kNameItem, kStationItem}); }

}  // namespace orv::devcfg
