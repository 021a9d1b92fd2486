// CStationLst: the stations of a tuner (TV, radio, teletext presets) in the order the user keeps
// them, video inputs of the TV board at the front. Bound to a configuration key, where the
// constructor loads it from and the destructor and FLUSH store it to.
#pragma once

#include "devmgr/dev_obj/lst.h"
#include "devmgr/dev_obj/station.h"

// A pass over a station list (CStationLst::DOPASS). Users derive from it.
class ORV_API __CSTATIONPASS {
public:
  // Called with each station in list order; nonzero stops the pass.
  virtual int PASS(CStation* pStation) = 0;
  virtual ~__CSTATIONPASS() = default;
};

class ORV_API CStationLst : public CLst {
  DECLARE_DYNAMIC(CStationLst)
public:
  // Stores the key and loads the list from it.
  explicit CStationLst(const char* lpszKey);
  // Loads the list from the key for reading only: released, it is not stored back.
  enum ReadOnlyTag { kReadOnly };
  CStationLst(const char* lpszKey, ReadOnlyTag);
  // Removes the stored entries, stores the list (unless read only), deletes the stations.
  ~CStationLst() override;

  // Removes the stored entries and stores the list.
  void FLUSH();
  // Removes the list's stored entries (the stations in memory stay); scans start with it.
  void CLEAR();

  // 1 at the first station for which the pass answers nonzero, 0 when none does.
  int DOPASS(__CSTATIONPASS& pass);
  // The first station with that frequency, or null.
  CStation* GETSTATION(DWORD dwFrequency) const;
  // The station at the position, or null.
  CStation* GetStationAt(int nIndex) const;

  // As CLst::MOVEITEM, but -2 puts the item at the position equal to the source count: behind
  // the video inputs kept at the front.
  WORD MOVEITEM(int nKey, int nBeforeKey) override;

  // The number of video inputs at the front of the list.
  WORD GETSOURCENUMBER() const { return m_nSourceNumber; }
  void SETSOURCENUMBER(WORD nSourceNumber) { m_nSourceNumber = nSourceNumber; }

  const char* GetKey() const { return m_strKey; }

private:
  void Load();
  void Save() const;

  CString m_strKey;
  WORD m_nSourceNumber = 0;
  bool m_bReadOnly = false;
};
