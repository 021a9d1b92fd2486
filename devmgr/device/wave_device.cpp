// CDevWave: the sound mixer, play and the player's events.
#include "devmgr/device/wave_device.h"

#include <cstddef>
#include <cstdint>

#include "devmgr/device/tuner_event.h"
#include "devmgr/devmgr/devmgr.h"

IMPLEMENT_DYNAMIC(CDevWave, CDevice)

namespace {

// The end word of a state event as a module reads it: sign-extended.
DWORD SignExtended(WORD value) {
  return static_cast<DWORD>(static_cast<LONG>(static_cast<std::int16_t>(value)));
}

// The bytes a record must hold for the field to be read.
#define FIELD_END(record, field) (offsetof(record, field) + sizeof(record::field))

}  // namespace

CDevWave::CDevWave(const char* lpszDriverFile, CDevMgr* pDevMgr)
    : CDevice(lpszDriverFile, pDevMgr) {}

CDevWave::~CDevWave() {
  // Closed here, while this is still a wave device: the close leaves the mixer.
  if (IsOpen()) Close();
}

WORD CDevWave::Open(CDevModule* pModule) {
  const WORD result = CDevice::Open(pModule);
  // A device already open only changes its module: it is in the mixer already.
  if (result == QX_OK && !m_bSelected && m_pDevMgr != nullptr) {
    if (CDevSound* sound = m_pDevMgr->GETSOUNDDEV()) {
      m_bSelected = sound->SelectDevice(this) == QX_OK;
    }
  }
  return result;
}

WORD CDevWave::Close() {
  if (IsOpen() && m_bSelected) {
    if (CDevSound* sound = m_pDevMgr != nullptr ? m_pDevMgr->GETSOUNDDEV() : nullptr) {
      sound->UnselectDevice(this);
    }
    m_bSelected = false;
  }
  return CDevice::Close();
}

WORD CDevWave::PLAY(CTrackList* pList) {
  if (QxFindFunction(m_lpDesc, QX_FN_PLAY) == nullptr) return QX_ERROR_NOTSUPPORTED;
  if (pList == nullptr || pList->GETLIST() == nullptr) return QX_ERROR_ILLEGALPARAM;
  m_bPlaying = 1;
  const WORD result = QxPlay(m_lpDesc, m_lpDevice, pList->GETLIST());
  // Nothing plays after a refused play; a play that ended inside the call has cleared the flag.
  if (result != QX_OK) m_bPlaying = 0;
  return result;
}

DWORD CDevWave::EventProc(WORD wCode, QXEVENT* lpEvent) {
  using orv::devmgr::EventHolds;
  if (lpEvent == nullptr) return CDevice::EventProc(wCode, lpEvent);
  switch (wCode) {
    case QXEVNT_POSITION: {
      if (!EventHolds(lpEvent, FIELD_END(QXPOSITIONEVENT, wFlags))) return QX_ERROR_ILLEGALPARAM;
      const auto* event = reinterpret_cast<const QXPOSITIONEVENT*>(lpEvent);
      if ((event->wFlags & QX_POSITION_FIRST) &&
          EventHolds(lpEvent, FIELD_END(QXPOSITIONEVENT, first))) {
        m_Link.Call(this, QX_MC_LENGTH, 0, QxPackThms(event->first));
      }
      if ((event->wFlags & QX_POSITION_SECOND) &&
          EventHolds(lpEvent, FIELD_END(QXPOSITIONEVENT, second))) {
        m_Link.Call(this, QX_MC_POSITION, 0, QxPackThms(event->second));
      }
      return QX_OK;
    }
    case QXEVNT_STATE: {
      if (!EventHolds(lpEvent, FIELD_END(QXSTATEEVENT, wFlags))) return QX_ERROR_ILLEGALPARAM;
      const auto* event = reinterpret_cast<const QXSTATEEVENT*>(lpEvent);
      if ((event->wFlags & QX_STATE_ENDED) &&
          EventHolds(lpEvent, FIELD_END(QXSTATEEVENT, wStopped))) {
        m_bPlaying = 0;
        m_Link.Call(this, QX_MC_ENDED, 0, SignExtended(event->wStopped));
      }
      return QX_OK;
    }
    default:
      return CDevice::EventProc(wCode, lpEvent);
  }
}
