// CDevPhone::RECORD: recording a call through the sound mixer, with the microphone routed in
// while the recording runs.
//
// The sound driver's record blocks until the recording is over (it keeps the interface alive
// with the idle poll meanwhile) and then gives its mixer back to the client it had before. When
// the call returns, the microphone client lets go of both mixers in the manager too, which hands
// them back through its history, and leaves the mixer for good: one client at a time, and none
// left behind to hold a place in the mixer's client table or the head of the history.
#include "devmgr/device/mixer_client.h"
#include "devmgr/device/phone_device.h"
#include "devmgr/devmgr/devmgr.h"
#include "platform/classlib/winapp.h"

namespace {

// The microphone's priorities for both mixers while it records.
constexpr WORD kMicrophonePrio = 3;

}  // namespace

WORD CDevPhone::RECORD(const char* lpszFile, DWORD dwHardwareID) {
  bool routed = false;
  if (dwHardwareID != 0) {
    if (m_pMicrophone != nullptr) {
      // Only one recording runs at a time; this one would start inside the other's wait.
      TRACE("@@@ ERR: Dev-Mgr: CDevPhone::Record(): recording with the microphone running\n");
      return QX_ERROR_FAILED;
    }
    TRACE("OPEN dummy device\n");
    routed = RouteMicrophone(dwHardwareID);
  }
  CDevSound* sound = orv::devmgr::SoundMixerOf(*this);
  // The sound device's record writes the recording status itself.
  const WORD result = sound != nullptr ? sound->Record(lpszFile) : CDevice::Record(lpszFile);
  // The recording is over, whether it was made or not.
  if (routed) ReleaseMicrophone();
  return result;
}

bool CDevPhone::RouteMicrophone(DWORD dwHardwareID) {
  if (m_pDevMgr == nullptr) return false;
  auto microphone = std::make_unique<CDevDummy>(m_pDevMgr);
  if (microphone->OPEN(dwHardwareID) != QX_OK) return false;
  m_pMicrophone = std::move(microphone);
  m_bMicrophoneSelected = false;
  if (CDevSound* sound = orv::devmgr::SoundMixerOf(*this)) {
    m_bMicrophoneSelected = sound->SelectDevice(m_pMicrophone.get()) == QX_OK;
  }
  m_pDevMgr->ACTIVATE(m_pMicrophone.get(), kMicrophonePrio, kMicrophonePrio);
  return true;
}

void CDevPhone::ReleaseMicrophone() {
  if (m_pMicrophone == nullptr) return;
  // Its mixers go back to the earlier owners before its records go away.
  if (m_pDevMgr != nullptr) m_pDevMgr->DEACTIVATE(m_pMicrophone.get());
  if (m_bMicrophoneSelected) {
    if (CDevSound* sound = orv::devmgr::SoundMixerOf(*this)) {
      sound->UnselectDevice(m_pMicrophone.get());
    }
  }
  m_bMicrophoneSelected = false;
  m_pMicrophone->CLOSE();
  m_pMicrophone.reset();
}
