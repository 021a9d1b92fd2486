#include "devmgr/devcfg/station_entries.h"

#include <cstring>

#include "config/orvcfg.h"
#include "platform/kernel/trace.h"

namespace orv::devcfg {

namespace {

constexpr char kStationItem[] = "station";
constexpr char kNameItem[] = "name";
constexpr char kCurrentItem[] = "CurStation";

void TraceSkipped(const char* key, int entry, const char* why) {
  OutputDebugString((std::string("Dev-Mgr: CStationLst: ") + key + "\\" + std::to_string(entry) +
                     " skipped: " + why + "\n").c_str());
}

// Why a stored station block cannot be taken, or nullptr when it can.
const char* BlockFault(const BYTE* block, std::size_t size) {
  if (size < sizeof(QXSTATION)) return "the station record is too short";
  QXSTATION station;
  std::memcpy(&station, block, sizeof station);
  if (size < std::size_t{station.nSize} + station.nExtraSize) {
    return "the station record is shorter than its sizes";
  }
  if (station.oStationName >= std::size_t{station.nSize} + station.nExtraSize) {
    return "the name offset lies outside the station record";
  }
  return nullptr;
}

std::size_t FullSize(const QXSTATION& station) {
  return std::size_t{station.nSize} + station.nExtraSize;
}

}  // namespace

std::vector<LoadedStation> LoadStations(const char* key, WORD& current) {
  std::vector<LoadedStation> stations;
  for (int entry = 0;; ++entry) {
    LoadedStation loaded;
    Stored block = ReadBlock(EntryPath(key, entry, kStationItem), loaded.record, loaded.size);
    if (block == Stored::kMissing) break;
    if (block != Stored::kOk) {
      TraceSkipped(key, entry, "the station record is unreadable");
      continue;
    }
    if (const char* fault = BlockFault(loaded.record.get(), loaded.size)) {
      TraceSkipped(key, entry, fault);
      continue;
    }
    Stored name = ReadText(EntryPath(key, entry, kNameItem), loaded.name);
    if (name != Stored::kOk) {
      TraceSkipped(key, entry, name == Stored::kMissing ? "no name" : "the name is unreadable");
      continue;
    }
    stations.push_back(std::move(loaded));
  }
  current = kNoCurrentStation;
  WORD stored = 0;
  if (ReadWord(ItemPath(key, kCurrentItem), stored) == Stored::kOk) current = stored;
  return stations;
}

void SaveStations(const char* key, const std::vector<StationToStore>& stations, WORD current) {
  WORD written = 0;
  WORD written_current = kNoCurrentStation;
  for (std::size_t i = 0; i < stations.size(); ++i) {
    const StationToStore& station = stations[i];
    if (station.record == nullptr || station.size < sizeof(QXSTATION) ||
        station.size < FullSize(*station.record) || FullSize(*station.record) > 0xFFFF) {
      OutputDebugString((std::string("Dev-Mgr: CStationLst: ") + key + ": station " +
                         std::to_string(i) + " has no complete record and is not stored\n").c_str());
      continue;
    }
    if (i == current) written_current = written;
    WORD block = WriteBlock(EntryPath(key, written, kStationItem), station.record,
                            FullSize(*station.record));
    WORD name = WriteText(EntryPath(key, written, kNameItem), station.name != nullptr ? station.name : "");
    if (block != CONFIG_OK || name != CONFIG_OK) {
      OutputDebugString((std::string("Dev-Mgr: CStationLst: ") + key + "\\" +
                         std::to_string(written) + " cannot be stored\n").c_str());
    }
    ++written;
  }
  WriteWord(ItemPath(key, kCurrentItem), written_current);
}

bool RemoveStations(const char* key) { return RemoveEntryItems(key, {kNameItem, kStationItem}); }

}  // namespace orv::devcfg
