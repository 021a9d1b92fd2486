/*
 * Ties a device that shows pictures to the video mixer: opening takes a place there, closing gives
 * it up, and recording goes through it. Showing a picture calls the driver with the descriptor and
 * record kept in the base class. Placement keeps its window handles in m_VideoWindows, so hiding
 * can name the same windows again.
 */
#include "devmgr/device/photo_cd_device.h"

#include "devmgr/device/cd_events.h"
#include "devmgr/device/mixer_client.h"
#include "devmgr/device/track_scan.h"
#include "devmgr/device/tv_video.h"

IMPLEMENT_DYNAMIC(CDevPhotoCD, CDevAllCD)

using orv::devmgr::kVideoMixer;

CDevPhotoCD::CDevPhotoCD(const char* lpszDriverFile, CDevMgr* pDevMgr)
    : CDevAllCD(lpszDriverFile, pDevMgr) {}

CDevPhotoCD::~CDevPhotoCD() {
  if (IsOpen()) Close();
}

WORD CDevPhotoCD::Record(const char* lpszFile) {
  return orv::devmgr::RecordThroughMixer(*this, kVideoMixer, lpszFile);
}

BOOL CDevPhotoCD::ISRECORDING() { return orv::devmgr::CanRecordThroughMixer(*this, kVideoMixer); }

WORD CDevPhotoCD::Open(CDevModule* pModule) {
  // A device already open only changes its module: it holds its place in the mixer already.
  const bool bWasOpen = IsOpen();
  const WORD result = CDevice::Open(pModule);
  // Two opens in a row select once, so the single unselect in Close balances them.
  if (result == QX_OK && !bWasOpen) orv::devmgr::SelectIntoMixers(*this, kVideoMixer);
  return result;
}

WORD CDevPhotoCD::Close() {
  // The open state is read before the base close can change it; a device that is not open has no
  // place to give up.
  if (IsOpen()) orv::devmgr::UnselectFromMixers(*this, kVideoMixer);
  return CDevice::Close();
}

DWORD CDevPhotoCD::EventProc(WORD wCode, QXEVENT* lpEvent) {
  // A picture does not end: the playing flag stays as the show left it.
  if (wCode == QXEVNT_STATE) return orv::devmgr::ForwardStateEvent(this, m_Link, lpEvent, nullptr);
  return CDevice::EventProc(wCode, lpEvent);
}

void CDevPhotoCD::HideVideo() {
  SetVideoRect(nullptr, m_VideoWindows.hParent, m_VideoWindows.hPlacement);
}

WORD CDevPhotoCD::SHOW(QXTRACK* lpTrack) {
  // Tested first, so a missing function leaves m_bPlaying as it was.
  if (QxFindFunction(m_lpDesc, QX_FN_SHOW) == nullptr) return QX_ERROR_NOTSUPPORTED;
  // The flag is already 1 while QxShow runs; a failure clears it even if an earlier picture had
  // set it.
  m_bPlaying = 1;
  const WORD result = QxShow(m_lpDesc, m_lpDevice, lpTrack);
  if (result != QX_OK) m_bPlaying = 0;
  return result;
}

WORD CDevPhotoCD::SCAN(CTrackList* pList) {
  orv::devmgr::TrackScanOptions options;
  options.lpszTraceTag = "CDevPhotoCD";
  return orv::devmgr::ScanTracks(*this, pList, options);
}

WORD CDevPhotoCD::SetVideoRect(CRect* pRect, HWND hParent, HWND hPlacement) {
  // Without a rectangle: every corner 0 and not shown.
  return orv::devmgr::PlaceVideo(*this, m_VideoWindows, pRect, hParent, hPlacement);
}

int CDevPhotoCD::GETVIDEOPARMS() { return QX_ERROR_NOTSUPPORTED; }
