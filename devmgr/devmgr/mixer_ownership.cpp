// Which device owns the sound mixer (what is heard) and the video mixer (what is shown): the
// device's priorities decide when it claims them, and the history of claims, most recent first,
// decides who gets them back when the owner lets go.
#include "devmgr/devmgr/devmgr.h"

WORD CDevMgr::ACTIVATE(CDevice* pDevice, WORD wVideoPrio, WORD wSoundPrio) {
  if (pDevice == nullptr) return QX_ERROR_FAILED;
  if (wVideoPrio == 0 && wSoundPrio == 0) return QX_ERROR_FAILED;

  if (wSoundPrio >= m_wSoundThreshold) {
    if (m_pSoundDev != nullptr && m_pSoundOwner != pDevice) {
      if (m_pSoundOwner != nullptr) m_pSoundDev->DeactivateDevice(m_pSoundOwner);
      m_pSoundDev->ActivateDevice(pDevice);
      m_pSoundOwner = pDevice;
      pDevice->EventProc(QX_MC_SOUNDGIVEN, nullptr);
    }
  } else if (wSoundPrio > 0) {
    return QX_ERROR_FAILED;
  }

  if (wVideoPrio >= m_wVideoThreshold) {
    if (m_pVideoDev != nullptr && m_pVideoOwner != pDevice) {
      if (m_pVideoOwner != nullptr) m_pVideoDev->DeactivateDevice(m_pVideoOwner);
      m_pVideoDev->ActivateDevice(pDevice);
      m_pVideoOwner = pDevice;
      pDevice->EventProc(QX_MC_VIDEOGIVEN, nullptr);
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
  if (pDevice == m_pSoundOwner) {
    if (m_pSoundDev != nullptr) m_pSoundDev->DeactivateDevice(pDevice);
    m_pSoundOwner = nullptr;
  }
  if (pDevice == m_pVideoOwner) {
    if (m_pVideoDev != nullptr) m_pVideoDev->DeactivateDevice(pDevice);
    m_pVideoOwner = nullptr;
  }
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
      m_pSoundOwner = device;
      m_pSoundDev->ActivateDevice(device);
      device->EventProc(QX_MC_SOUNDGIVEN, nullptr);
    }
    if (entry->m_wVideoPrio != 0 && m_pVideoDev != nullptr && m_pVideoOwner == nullptr) {
      m_pVideoOwner = device;
      m_pVideoDev->ActivateDevice(device);
      device->EventProc(QX_MC_VIDEOGIVEN, nullptr);
    }
  }
}
