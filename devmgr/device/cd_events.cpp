#include "devmgr/device/cd_events.h"

#include <cstddef>
#include <cstdint>

#include "devmgr/device/tuner_event.h"
#include "orvactor/link/link.h"

namespace orv::devmgr {

namespace {

// Whether the record holds the field at `offset`, `width` bytes wide.
bool Reaches(const QXEVENT* lpEvent, std::size_t offset, std::size_t width) {
  return EventHolds(lpEvent, offset + width);
}

// A state value as the module reads it: sign-extended.
DWORD SignExtended(WORD value) {
  return static_cast<DWORD>(static_cast<LONG>(static_cast<std::int16_t>(value)));
}

}  // namespace

DWORD ForwardStateEvent(CObject* pSender, const CLink& link, const QXEVENT* lpEvent,
                        WORD* lpwPlaying) {
  if (!Reaches(lpEvent, offsetof(QXSTATEEVENT, wFlags), sizeof(QXSTATEEVENT::wFlags))) {
    return QX_ERROR_ILLEGALPARAM;
  }
  const auto* event = reinterpret_cast<const QXSTATEEVENT*>(lpEvent);
  const WORD flags = event->wFlags;
  if ((flags & QX_STATE_VALUE) &&
      Reaches(lpEvent, offsetof(QXSTATEEVENT, wState), sizeof(QXSTATEEVENT::wState))) {
    link.Call(pSender, QX_MC_STATE, 0, SignExtended(event->wState));
  }
  if ((flags & QX_STATE_ENDED) &&
      Reaches(lpEvent, offsetof(QXSTATEEVENT, wStopped), sizeof(QXSTATEEVENT::wStopped))) {
    const WORD stopped = event->wStopped;
    if (stopped != 0 && lpwPlaying != nullptr) *lpwPlaying = 0;
    link.Call(pSender, QX_MC_ENDED, 0, SignExtended(stopped));
  }
  return QX_OK;
}

DWORD ForwardPositionEvent(CObject* pSender, const CLink& link, const QXEVENT* lpEvent) {
  if (!Reaches(lpEvent, offsetof(QXPOSITIONEVENT, wFlags), sizeof(QXPOSITIONEVENT::wFlags))) {
    return QX_ERROR_ILLEGALPARAM;
  }
  const auto* event = reinterpret_cast<const QXPOSITIONEVENT*>(lpEvent);
  const WORD flags = event->wFlags;
  if ((flags & QX_POSITION_FIRST) &&
      Reaches(lpEvent, offsetof(QXPOSITIONEVENT, first), sizeof(QXPOSITIONEVENT::first))) {
    link.Call(pSender, QX_MC_LENGTH, 0, QxPackThms(event->first));
  }
  if ((flags & QX_POSITION_SECOND) &&
      Reaches(lpEvent, offsetof(QXPOSITIONEVENT, second), sizeof(QXPOSITIONEVENT::second))) {
    link.Call(pSender, QX_MC_POSITION, 0, QxPackThms(event->second));
  }
  return QX_OK;
}

}  // namespace orv::devmgr
