/*
 * Moves stations between the configuration store and the items of CLst. Both constructors run
 * Load, which turns stored entries into CStation objects and counts the video inputs among them.
 * FLUSH deletes what is stored and has Save write the list afresh; the destructor does this too
 * unless the list is read only. The count from Load later tells MOVEITEM where the front inputs
 * end.
 */
#include "devmgr/dev_obj/station_lst.h"

#include <vector>

#include "devmgr/devcfg/station_entries.h"

IMPLEMENT_DYNAMIC(CStationLst, CLst)

CStationLst::CStationLst(const char* lpszKey) : m_strKey(lpszKey) { Load(); }

CStationLst::CStationLst(const char* lpszKey, ReadOnlyTag) : m_strKey(lpszKey), m_bReadOnly(true) { Load(); }

CStationLst::~CStationLst() {
  if (!m_bReadOnly) FLUSH();
}

void CStationLst::FLUSH() {
  // Save overwrites entries from 0 up only: with five stored and three left in the list, entries 3
  // and 4 would come back at the next load.
  CLEAR();
  Save();
}

void CStationLst::CLEAR() { orv::devcfg::RemoveStations(m_strKey); }

int CStationLst::DOPASS(__CSTATIONPASS& pass) {
  for (int i = 0; i < GetSize(); ++i) {
    if (pass.PASS(GetStationAt(i)) != 0) return 1;
  }
  return 0;
}

CStation* CStationLst::GetStationAt(int nIndex) const {
  return static_cast<CStation*>(GetItemAt(nIndex));
}

CStation* CStationLst::GETSTATION(DWORD dwFrequency) const {
  for (int i = 0; i < GetSize(); ++i) {
    CStation* station = GetStationAt(i);
    if (station->GETSTATION() != nullptr && station->GETFREQUENCY() == dwFrequency) return station;
  }
  return nullptr;
}

WORD CStationLst::MOVEITEM(int nKey, int nBeforeKey) {
  if (nBeforeKey != kFrontKey) return CLst::MOVEITEM(nKey, nBeforeKey);
  // With two video inputs counted, the station goes to index 2. An unknown key moves nothing and
  // still answers 0.
  int from = GETINDEX(nKey);
  if (from >= 0) MoveToIndex(from, m_nSourceNumber);
  return 0;
}

void CStationLst::Load() {
  WORD current = orv::devcfg::kNoCurrentStation;
  std::vector<orv::devcfg::LoadedStation> stored = orv::devcfg::LoadStations(m_strKey, current);
  WORD sources = 0;
  for (orv::devcfg::LoadedStation& entry : stored) {
    auto* station = new CStation(reinterpret_cast<QXSTATION*>(entry.record.release()), entry.size);
    station->SETNAME(entry.name);
    // An item the list did not take still belongs to this loop.
    if (ADDITEM(station) == kNoKey) {
      delete station;
      continue;
    }
    if (station->ISSOURCE()) ++sources;
  }
  // No current entry among those loaded makes the first station current.
  SETCURRITEM(current != orv::devcfg::kNoCurrentStation ? GETKEY(current) : kNoKey);
  m_nSourceNumber = sources;
}

void CStationLst::Save() const {
  std::vector<orv::devcfg::StationToStore> stations;
  stations.reserve(static_cast<std::size_t>(GetSize()));
  for (int i = 0; i < GetSize(); ++i) {
    const CStation* station = GetStationAt(i);
    stations.push_back({station->GETSTATION(), station->GetRecordSize(), station->GETNAME()});
  }
  // The position is stored, as Load finds the current key again by position.
  int current = GETINDEX(GETCURRITEM());
  orv::devcfg::SaveStations(m_strKey, stations,
                            current >= 0 ? static_cast<WORD>(current) : orv::devcfg::kNoCurrentStation);
}
