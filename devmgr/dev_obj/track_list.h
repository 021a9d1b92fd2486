// CTrackList: the tracks a device plays, as the QXTRCKLST record the driver's play function
// takes. The list owns the record, its pointer array and every track (all from AllocRecord) and
// frees them when it dies. A driver that plays keeps the record until its next play, so the list
// must live as long as playing goes on. Never stored.
//
// The start track counts from 1, as the players and drivers count it (0 is taken as the first
// track by the drivers); a new list starts at track 1.
#pragma once

#include "devmgr/qxrecords.h"
#include "platform/classlib/afx.h"

class ORV_API CTrackList : public CObject {
  DECLARE_DYNAMIC(CTrackList)
public:
  // A record with nSize 12, QX_TL_PLAYNORMAL, no tracks, start track 1, no array.
  CTrackList();
  // Takes the record over, with its array and tracks.
  explicit CTrackList(QXTRCKLST* lpList);
  ~CTrackList() override;
  CTrackList(const CTrackList&) = delete;
  CTrackList& operator=(const CTrackList&) = delete;

  // Appends the track; the list takes the pointer over (no copy): 0. 2 when nothing was added
  // (no list record, a null track, no memory, or 0xFFFF tracks already); the caller keeps the
  // track then.
  WORD Add(QXTRACK* lpTrack);
  // The track at the index (0..count - 1), or null.
  QXTRACK* GETTRACK(WORD nIndex) const;
  QXTRCKLST* GETLIST() const { return m_lpList; }
  WORD GETMAXTRACKS() const;
  // The track to start with, counted from 1; 0 is stored as 1.
  void SETSTARTTRACK(WORD nTrack);

private:
  QXTRCKLST* m_lpList = nullptr;
};
