/*
 * Turns a driver's event record into calls on the module's link, one for each flagged value. Both
 * functions first refuse a record too short for its flags, then send a value only if its flag is
 * set and the record reaches its field; a flagged value that is cut off is dropped and the answer
 * is still QX_OK. Nothing is kept between events.
 */
#include "devmgr/device/cd_events.h"

#include "devmgr/device/event_fields.h"
#include "orvactor/link/link.h"

namespace orv::devmgr {

DWORD ForwardStateEvent(CObject* pSender, const CLink& link, const QXEVENT* lpEvent,
                        WORD* lpwPlaying) {
  if (!EventReaches(lpEvent, &QXSTATEEVENT::wFlags)) return QX_ERROR_ILLEGALPARAM;
  const auto* event = reinterpret_cast<const QXSTATEEVENT*>(lpEvent);
  const WORD flags = event->wFlags;
  if ((flags & QX_STATE_VALUE) && EventReaches(lpEvent, &QXSTATEEVENT::wState)) {
    link.Call(pSender, QX_MC_STATE, 0, SignExtended(event->wState));
  }
  // A stop value of 0 is still passed on, but leaves the playing flag as it is.
  if ((flags & QX_STATE_ENDED) && EventReaches(lpEvent, &QXSTATEEVENT::wStopped)) {
    const WORD stopped = event->wStopped;
    if (stopped != 0 && lpwPlaying != nullptr) *lpwPlaying = 0;
    link.Call(pSender, QX_MC_ENDED, 0, SignExtended(stopped));
  }
  return QX_OK;
}

DWORD ForwardPositionEvent(CObject* pSender, const CLink& link, const QXEVENT* lpEvent) {
  if (!EventReaches(lpEvent, &QXPOSITIONEVENT::wFlags)) return QX_ERROR_ILLEGALPARAM;
  const auto* event = reinterpret_cast<const QXPOSITIONEVENT*>(lpEvent);
  const WORD flags = event->wFlags;
  if ((flags & QX_POSITION_FIRST) && EventReaches(lpEvent, &QXPOSITIONEVENT::first)) {
    link.Call(pSender, QX_MC_LENGTH, 0, QxPackThms(event->first));
  }
  if ((flags & QX_POSITION_SECOND) && EventReaches(lpEvent, &QXPOSITIONEVENT::second)) {
    link.Call(pSender, QX_MC_POSITION, 0, QxPackThms(event->second));
  }
  return QX_OK;
}

}  // namespace orv::devmgr
