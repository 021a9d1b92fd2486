// Which device owns the sound mixer (what is heard) and the video mixer (what is shown): the
// device's priorities decide when it claims them, and the history of claims, most recent first,
// decides who gets them back when the owner lets go.
//
// Every mixer call and every "sound given" / "picture given" event can come back into the
// manager: the mixer driver polls idle (and the message queue runs), a module claims or lets go
// from inside its event. So the owners and the history are read again after each such call, an
// entry of the history is never used across one, and a claim whose place a newer claim or
// release took meanwhile goes no further: the newer call has settled the mixers.
#include "devmgr/devmgr/devmgr.h"

namespace {

// Gives the mixer to the device: the owner it had lets go first, and the device hears that it has
// the mixer now (code 7 for the sound, 8 for the picture). False when a call made from inside the
// mixer's driver changed the owner meanwhile; that call has given the mixer to whom it chose.
template <class Mixer>
bool GiveMixer(Mixer& mixer, CDevice*& owner, CDevice* device, WORD code) {
  if (CDevice* previous = owner) {
    // Free while the previous owner lets go.
    owner = nullptr;
    mixer.DeactivateDevice(previous);
    if (owner != nullptr) return false;
  }
  owner = device;
  mixer.ActivateDevice(device);
  if (owner != device) return false;
  device->EventProc(code, nullptr);
  return true;
}

// The device lets go of the mixer when it owns it; the mixer is free from then on.
template <class Mixer>
void TakeMixer(Mixer* mixer, CDevice*& owner, CDevice* device) {
  if (device != owner) return;
  owner = nullptr;
  if (mixer != nullptr) mixer->DeactivateDevice(device);
}

}  // namespace

WORD CDevMgr::ACTIVATE(CDevice* pDevice, WORD wVideoPrio, WORD wSoundPrio) {
  if (pDevice == nullptr) return QX_ERROR_FAILED;
  if (wVideoPrio == 0 && wSoundPrio == 0) return QX_ERROR_FAILED;
  if ((wSoundPrio > 0 && wSoundPrio < m_wSoundThreshold) ||
      (wVideoPrio > 0 && wVideoPrio < m_wVideoThreshold)) {
    return QX_ERROR_FAILED;
  }

  // The claim is the most recent one before any mixer moves: a device handed a mixer back from
  // inside the calls below is chosen with this claim in the history.
  RemoveHistoryEntry(pDevice);
  m_History.AddHead(new CLRUobj(wSoundPrio, wVideoPrio, pDevice));

  if (wSoundPrio >= m_wSoundThreshold && m_pSoundDev != nullptr && m_pSoundOwner != pDevice) {
    GiveMixer(*m_pSoundDev, m_pSoundOwner, pDevice, QX_MC_SOUNDGIVEN);
  }
  // Looked up again: meanwhile the device may have let go, or another claim may have come.
  const CLRUobj* claim = MostRecentClaim(pDevice);
  if (claim == nullptr) return QX_OK;
  if (claim->m_wVideoPrio >= m_wVideoThreshold && m_pVideoDev != nullptr &&
      m_pVideoOwner != pDevice) {
    GiveMixer(*m_pVideoDev, m_pVideoOwner, pDevice, QX_MC_VIDEOGIVEN);
  }
  return QX_OK;
}

WORD CDevMgr::DEACTIVATE(CDevice* pDevice) {
  if (pDevice == nullptr) return QX_OK;
  // Out of the history first: a mixer handed back from inside the calls below does not return
  // to it.
  RemoveHistoryEntry(pDevice);
  TakeMixer(m_pSoundDev, m_pSoundOwner, pDevice);
  TakeMixer(m_pVideoDev, m_pVideoOwner, pDevice);
  HandBackMixers();
  return QX_OK;
}

const CLRUobj* CDevMgr::MostRecentClaim(const CDevice* pDevice) const {
  if (m_History.IsEmpty()) return nullptr;
  auto* head = static_cast<const CLRUobj*>(m_History.GetHead());
  return head->m_pDevice == pDevice ? head : nullptr;
}

void CDevMgr::RemoveHistoryEntry(const CDevice* pDevice) {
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
  // One mixer at a time, the history walked from its head again after each: the calls of a
  // hand-over may change the history and the owners.
  for (;;) {
    const bool soundFree = m_pSoundDev != nullptr && m_pSoundOwner == nullptr;
    const bool videoFree = m_pVideoDev != nullptr && m_pVideoOwner == nullptr;
    if (!soundFree && !videoFree) return;
    CDevice* device = nullptr;
    bool sound = false;
    for (POSITION position = m_History.GetHeadPosition(); position != nullptr;) {
      auto* entry = static_cast<CLRUobj*>(m_History.GetNext(position));
      if (soundFree && entry->m_wSoundPrio != 0) {
        device = entry->m_pDevice;
        sound = true;
        break;
      }
      if (videoFree && entry->m_wVideoPrio != 0) {
        device = entry->m_pDevice;
        break;
      }
    }
    if (device == nullptr) return;
    if (sound) {
      GiveMixer(*m_pSoundDev, m_pSoundOwner, device, QX_MC_SOUNDGIVEN);
    } else {
      GiveMixer(*m_pVideoDev, m_pVideoOwner, device, QX_MC_VIDEOGIVEN);
    }
  }
}

void CDevMgr::ForgetDevice(const CDevice* pDevice) {
  RemoveHistoryEntry(pDevice);
  if (m_pSoundOwner == pDevice) m_pSoundOwner = nullptr;
  if (m_pVideoOwner == pDevice) m_pVideoOwner = nullptr;
}
