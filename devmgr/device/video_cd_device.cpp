#include "devmgr/device/video_cd_device.h"

#include "devmgr/device/cd_events.h"
#include "devmgr/device/mixer_client.h"
#include "devmgr/device/track_scan.h"
#include "devmgr/device/tv_video.h"
#include "platform/classlib/winapp.h"

IMPLEMENT_DYNAMIC(CDevVideoCD, CDevAllCD)

using orv::devmgr::kSoundMixer;
using orv::devmgr::kVideoMixer;

namespace {

// Written before and after the hiding call of function 7.
void TraceHide(const QXVIDEORECT& rect) {
  TRACE("Dev-Mgr: CDevVideoCD::SetVideoRect(Hide) IN:\t%d, %d, %d, %d\n", int{rect.x1},
        int{rect.y1}, int{rect.x2}, int{rect.y2});
}

}  // namespace

CDevVideoCD::CDevVideoCD(const char* lpszDriverFile, CDevMgr* pDevMgr)
    : CDevAllCD(lpszDriverFile, pDevMgr) {}

CDevVideoCD::~CDevVideoCD() {
  if (IsOpen()) Close();
}

WORD CDevVideoCD::Record(const char* lpszFile) {
  return orv::devmgr::RecordThroughMixer(*this, kVideoMixer, lpszFile);
}

BOOL CDevVideoCD::ISRECORDING() { return orv::devmgr::CanRecordThroughMixer(*this, kVideoMixer); }

WORD CDevVideoCD::Open(CDevModule* pModule) {
  // A device already open only changes its module: it holds its places in the mixers already.
  const bool bWasOpen = IsOpen();
  const WORD result = CDevice::Open(pModule);
  if (result == QX_OK && !bWasOpen) {
    orv::devmgr::SelectIntoMixers(*this, kSoundMixer | kVideoMixer);
  }
  return result;
}

WORD CDevVideoCD::Close() {
  if (IsOpen()) orv::devmgr::UnselectFromMixers(*this, kSoundMixer | kVideoMixer);
  return CDevice::Close();
}

DWORD CDevVideoCD::EventProc(WORD wCode, QXEVENT* lpEvent) {
  switch (wCode) {
    case QXEVNT_STATE:
      if (m_bInPlay) m_bStateEvent = 1;
      return orv::devmgr::ForwardStateEvent(this, m_Link, lpEvent, &m_bPlaying);
    case QXEVNT_VCDPOSITION:
      return orv::devmgr::ForwardPositionEvent(this, m_Link, lpEvent);
    default:
      return CDevice::EventProc(wCode, lpEvent);
  }
}

void CDevVideoCD::Mute() { MuteVolume(); }

void CDevVideoCD::HideVideo() {
  SetVideoRect(nullptr, m_VideoWindows.hParent, m_VideoWindows.hPlacement);
}

WORD CDevVideoCD::PLAY(CTrackList* pList) {
  if (QxFindFunction(m_lpDesc, QX_FN_PLAY) == nullptr) return QX_ERROR_NOTSUPPORTED;
  if (pList == nullptr || pList->GETLIST() == nullptr) return QX_ERROR_ILLEGALPARAM;
  // A play the module starts from an event of this one's modal loop must not end the watch of
  // the outer call.
  const WORD bWasInPlay = m_bInPlay;
  m_bInPlay = 1;
  const WORD result = QxPlay(m_lpDesc, m_lpDevice, pList->GETLIST());
  m_bInPlay = bWasInPlay;
  // A failed play leaves the device not playing, whatever it did before.
  m_bPlaying = result == QX_OK ? 1 : 0;
  if (m_bStateEvent) {
    m_bStateEvent = 0;
    m_bPlaying = 0;
    return QX_ERROR_FAILED;
  }
  return result;
}

WORD CDevVideoCD::SCAN(CTrackList* pList) {
  return orv::devmgr::ScanTracks(*this, pList, orv::devmgr::TrackScanOptions{});
}

WORD CDevVideoCD::SetVideoRect(CRect* pRect, HWND hParent, HWND hPlacement) {
  TRACE("**************************************\n");
  orv::devmgr::VideoPlacement placement;
  if (pRect != nullptr) {
    placement.after = [pRect](const QXVIDEORECT&) {
      TRACE("CDevCD::SetVideoRect:\t(%d, %d, %d, %d\n", int{pRect->left}, int{pRect->top},
            int{pRect->right}, int{pRect->bottom});
    };
  } else {
    // The board keeps its video window; hidden is a single pixel in the corner.
    placement.before = [](QXVIDEORECT& rect) {
      rect.x1 = 0;
      rect.x2 = 1;
      rect.y1 = 0;
      rect.y2 = 1;
      rect.bShow = 1;
      TraceHide(rect);
    };
    placement.after = TraceHide;
  }
  return orv::devmgr::PlaceVideo(*this, m_VideoWindows, pRect, hParent, hPlacement, placement);
}

int CDevVideoCD::GETVIDEOPARMS() {
  return orv::devmgr::QueryVideoParms(*this, orv::devmgr::VideoParmsValid::kBit);
}
