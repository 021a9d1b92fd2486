// Which device owns the sound mixer (what is heard) and the video mixer (what is shown): the
// device's priorities decide when it claims them, and the history of claims, most recent first,
// decides who gets them back when the owner lets go.
#include "devmgr/devmgr/devmgr.h"

namespace {

// Gives one mixer to the device: the owner it had lets go first, and the device hears that it has
// the mixer now (code 7 for the sound, 8 for the picture).
template <class Mixer>
void GiveMixer(Mixer& mixer, CDevice*& owner, CDevice* device, WORD code) {
  if (owner != nullptr) mixer.DeactivateDevice(owner);
  mixer.ActivateDevice(device);
  owner = device;
  device->EventProc(code, nullptr);
}

// The device lets go of the mixer when it owns it.
template <class Mixer>
void TakeMixer(Mixer* mixer, CDevice*& owner, CDevice* device) {
  if (device != owner) return;
  if (mixer != nullptr) mixer->DeactivateDevice(device);
  owner = nullptr;
}

}  // namespace

WORD CDevMgr::ACTIVATE(CDevice* pDevice, WORD wVideoPrio, WORD wSoundPrio) {
  if (pDevice == nullptr) return QX_ERROR_FAILED;
  if (wVideoPrio == 0 && wSoundPrio == 0) return QX_ERROR_FAILED;

  if (wSoundPrio >= m_wSoundThreshold) {
    if (m_pSoundDev != nullptr && m_pSoundOwner != pDevice) {
      GiveMixer(*m_pSoundDev, m_pSoundOwner, pDevice, QX_MC_SOUNDGIVEN);
    }
  } else if (wSoundPrio > 0) {
    return QX_ERROR_FAILED;
  }

  if (wVideoPrio >= m_wVideoThreshold) {
    if (m_pVideoDev != nullptr && m_pVideoOwner != pDevice) {
      GiveMixer(*m_pVideoDev, m_pVideoOwner, pDevice, QX_MC_VIDEOGIVEN);
    }
  } else if (wVideoPrio > 0) {
    return QX_ERROR_FAILED;
  }

  auto* entry = new CLRUobj(wSoundPrio, wVideoPrio, pDevice);
  RemoveHistoryEntry(pDevice);
  m_History.AddHead(entry);
  return QX_OK;
}

WORD CDevMgr::DEACTIVATE(CDevice* pDevice) {
  if (pDevice == nullptr) return QX_OK;
  TakeMixer(m_pSoundDev, m_pSoundOwner, pDevice);
  TakeMixer(m_pVideoDev, m_pVideoOwner, pDevice);
  RemoveHistoryEntry(pDevice);
  HandBackMixers();
  return QX_OK;
}

void CDevMgr::RemoveHistoryEntry(CDevice* pDevice) {
  for (POSITION position = m_History.GetHeadPosition(); position != nullptr;) {
    const POSITION current = position;
    auto* entry = static_cast<CLRUobj*>(m_History.GetNext(position));
    if (entry->m_pDevice != pDevice) continue;
    m_History.RemoveAt(current);
    delete entry;
    return;
  }
}

void CDevMgr::HandBackMixers() {
  for (POSITION position = m_History.GetHeadPosition(); position != nullptr;) {
    if ((m_pSoundDev == nullptr || m_pSoundOwner != nullptr) &&
        (m_pVideoDev == nullptr || m_pVideoOwner != nullptr)) {
      return;
    }
    auto* entry = static_cast<CLRUobj*>(m_History.GetNext(position));
    CDevice* device = entry->m_pDevice;
    if (entry->m_wSoundPrio != 0 && m_pSoundDev != nullptr && m_pSoundOwner == nullptr) {
      GiveMixer(*m_pSoundDev, m_pSoundOwner, device, QX_MC_SOUNDGIVEN);
    }
    if (entry->m_wVideoPrio != 0 && m_pVideoDev != nullptr && m_pVideoOwner == nullptr) {
      GiveMixer(*m_pVideoDev, m_pVideoOwner, device, QX_MC_VIDEOGIVEN);
    }
  }
}
