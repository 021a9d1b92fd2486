/*
 * Builds up the driver's play record one track at a time. The record holds a pointer array that
 * Add replaces with a longer one on each call, and the destructor releases all of it. Without a
 * record the methods do nothing or answer null, 0 or 2.
 */
#include "devmgr/dev_obj/track_list.h"

#include "devmgr/dev_obj/record_memory.h"
#include "platform/kernel/trace.h"

IMPLEMENT_DYNAMIC(CTrackList, CObject)

namespace {

constexpr WORD kTrackListSize = 12;
constexpr WORD kFirstTrack = 1;

}  // namespace

CTrackList::CTrackList() : m_lpList(AllocRecordAs<QXTRCKLST>()) {
  if (m_lpList == nullptr) return;
  m_lpList->nSize = kTrackListSize;
  m_lpList->wFlags = QX_TL_PLAYNORMAL;
  m_lpList->nTracks = 0;
  m_lpList->nStartTrack = kFirstTrack;
  m_lpList->lpTracks = nullptr;
}

CTrackList::CTrackList(QXTRCKLST* lpList) : m_lpList(lpList) {}

CTrackList::~CTrackList() {
  if (m_lpList == nullptr) return;
  if (m_lpList->lpTracks != nullptr) {
    // Tracks go first, then the array, then the record, since each is reached through the next.
    for (WORD i = 0; i < m_lpList->nTracks; ++i) FreeRecord(m_lpList->lpTracks[i]);
    FreeRecord(m_lpList->lpTracks);
  }
  FreeRecord(m_lpList);
}

WORD CTrackList::Add(QXTRACK* lpTrack) {
  OutputDebugString("Dev-Mgr: CTrackList::Add()\n");
  // nTracks is a WORD, so one track more than 0xFFFF would wrap the count to 0.
  if (m_lpList == nullptr || lpTrack == nullptr || m_lpList->nTracks == 0xFFFF) return 2;
  // A record taken over may carry a count without an array; counting then starts at 0.
  WORD count = m_lpList->lpTracks != nullptr ? m_lpList->nTracks : 0;
  auto* grown = static_cast<QXTRACK**>(AllocRecord(sizeof(QXTRACK*) * (count + 1u)));
  if (grown == nullptr) return 2;
  // The old array is freed only after its pointers are copied, and a failed allocation has
  // returned by now with the list unchanged.
  for (WORD i = 0; i < count; ++i) grown[i] = m_lpList->lpTracks[i];
  grown[count] = lpTrack;
  FreeRecord(m_lpList->lpTracks);
  m_lpList->lpTracks = grown;
  m_lpList->nTracks = static_cast<WORD>(count + 1);
  return 0;
}

QXTRACK* CTrackList::GETTRACK(WORD nIndex) const {
  if (m_lpList == nullptr || m_lpList->lpTracks == nullptr || nIndex >= m_lpList->nTracks) {
    return nullptr;
  }
  return m_lpList->lpTracks[nIndex];
}

WORD CTrackList::GETMAXTRACKS() const { return m_lpList != nullptr ? m_lpList->nTracks : 0; }

void CTrackList::SETSTARTTRACK(WORD nTrack) {
  if (m_lpList == nullptr) return;
  // Counted from 1; the drivers take 0 as the first track too, so it is stored as 1.
  m_lpList->nStartTrack = nTrack == 0 ? kFirstTrack : nTrack;
}
