// CDevWave: the sound mixer, play and the player's events.
#include "devmgr/device/wave_device.h"

#include "devmgr/device/cd_events.h"
#include "devmgr/device/event_fields.h"
#include "devmgr/device/mixer_client.h"
#include "devmgr/devmgr/devmgr.h"

IMPLEMENT_DYNAMIC(CDevWave, CDevice)

CDevWave::CDevWave(const char* lpszDriverFile, CDevMgr* pDevMgr)
    : CDevice(lpszDriverFile, pDevMgr) {}

CDevWave::~CDevWave() {
  // Closed here, while this is still a wave device: the close leaves the mixer.
  if (IsOpen()) Close();
}

WORD CDevWave::Open(CDevModule* pModule) {
  const WORD result = CDevice::Open(pModule);
  // A device already open only changes its module: it is in the mixer already.
  if (result == QX_OK && !m_bSelected) {
    if (CDevSound* sound = orv::devmgr::SoundMixerOf(*this)) {
      m_bSelected = sound->SelectDevice(this) == QX_OK;
    }
  }
  return result;
}

WORD CDevWave::Close() {
  if (IsOpen() && m_bSelected) {
    orv::devmgr::UnselectFromMixers(*this, orv::devmgr::kSoundMixer);
    m_bSelected = false;
  }
  return CDevice::Close();
}

WORD CDevWave::PLAY(CTrackList* pList) { return PlayList(pList); }

DWORD CDevWave::EventProc(WORD wCode, QXEVENT* lpEvent) {
  using orv::devmgr::EventReaches;
  if (lpEvent == nullptr) return CDevice::EventProc(wCode, lpEvent);
  switch (wCode) {
    case QXEVNT_POSITION:
      return orv::devmgr::ForwardPositionEvent(this, m_Link, lpEvent);
    case QXEVNT_STATE: {
      if (!EventReaches(lpEvent, &QXSTATEEVENT::wFlags)) return QX_ERROR_ILLEGALPARAM;
      const auto* event = reinterpret_cast<const QXSTATEEVENT*>(lpEvent);
      if ((event->wFlags & QX_STATE_ENDED) && EventReaches(lpEvent, &QXSTATEEVENT::wStopped)) {
        m_bPlaying = 0;
        m_Link.Call(this, QX_MC_ENDED, 0, orv::devmgr::SignExtended(event->wStopped));
      }
      return QX_OK;
    }
    default:
      return CDevice::EventProc(wCode, lpEvent);
  }
}
