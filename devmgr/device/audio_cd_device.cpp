/*
 * Ties an audio CD's open state to its place in the sound mixer and sends recording through that
 * mixer. Open and Close keep the two in step: selected after a successful first open, unselected
 * before closing. Driver events are forwarded through the module link, and playing and scanning
 * are handed to shared helpers.
 */
#include "devmgr/device/audio_cd_device.h"

#include "devmgr/device/cd_events.h"
#include "devmgr/device/mixer_client.h"
#include "devmgr/device/track_scan.h"

IMPLEMENT_DYNAMIC(CDevAudioCD, CDevAllCD)

using orv::devmgr::kSoundMixer;

CDevAudioCD::CDevAudioCD(const char* lpszDriverFile, CDevMgr* pDevMgr)
    : CDevAllCD(lpszDriverFile, pDevMgr) {}

CDevAudioCD::~CDevAudioCD() {
  if (IsOpen()) Close();
}

WORD CDevAudioCD::Record(const char* lpszFile) {
  return orv::devmgr::RecordThroughMixer(*this, kSoundMixer, lpszFile);
}

BOOL CDevAudioCD::ISRECORDING() { return orv::devmgr::CanRecordThroughMixer(*this, kSoundMixer); }

WORD CDevAudioCD::Open(CDevModule* pModule) {
  // A device already open only changes its module: it holds its place in the mixer already.
  const bool bWasOpen = IsOpen();
  const WORD result = CDevice::Open(pModule);
  // A failed open must not leave the device selected, and a repeated one must not select it twice.
  if (result == QX_OK && !bWasOpen) orv::devmgr::SelectIntoMixers(*this, kSoundMixer);
  return result;
}

WORD CDevAudioCD::Close() {
  // Runs while the device is still open; closing a second time skips it.
  if (IsOpen()) orv::devmgr::UnselectFromMixers(*this, kSoundMixer);
  return CDevice::Close();
}

DWORD CDevAudioCD::EventProc(WORD wCode, QXEVENT* lpEvent) {
  switch (wCode) {
    case QXEVNT_STATE:
      // The helper gets the playing flag so that the end of play can clear it.
      return orv::devmgr::ForwardStateEvent(this, m_Link, lpEvent, &m_bPlaying);
    case QXEVNT_POSITION:
      return orv::devmgr::ForwardPositionEvent(this, m_Link, lpEvent);
    default:
      return CDevice::EventProc(wCode, lpEvent);
  }
}

void CDevAudioCD::Mute() { MuteVolume(); }

WORD CDevAudioCD::PLAY(CTrackList* pList) { return PlayList(pList); }

WORD CDevAudioCD::SCAN(CTrackList* pList) {
  orv::devmgr::TrackScanOptions options;
  // CDevCD::OPENCD sets this id from the volume information, so a scan uses the disc of the last
  // OPENCD.
  options.dwDiscId = m_dwDiscId;
  return orv::devmgr::ScanTracks(*this, pList, options);
}
