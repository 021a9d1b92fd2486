// CDevCD: the volume information, opening the device of the disc's kind, and forwarding to it.
#include "devmgr/device/cd_device.h"

#include "devmgr/device/audio_cd_device.h"
#include "devmgr/device/cd_events.h"
#include "devmgr/device/data_cd_device.h"
#include "devmgr/device/photo_cd_device.h"
#include "devmgr/device/video_cd_device.h"
#include "devmgr/devmgr/devmgr.h"
#include "platform/classlib/winapp.h"

IMPLEMENT_DYNAMIC(CDevCD, CDevice)

namespace {

// The device filed under the name when it is of the class the name stands for.
template <class Device>
Device* Find(CDevMgr* manager, const char* name, const CRuntimeClass* runtimeClass) {
  CDevice* device = manager != nullptr ? manager->GETDEVINFO(name) : nullptr;
  // The static_cast below relies on this check. A device of another class under the name is
  // treated like one that is not configured.
  if (device == nullptr || !device->IsKindOf(runtimeClass)) return nullptr;
  return static_cast<Device*>(device);
}

}  // namespace

// The four devices are looked up once, here, so they must be filed with the manager before this
// device is constructed. The manager's pointers are kept but not owned: the destructor closes and
// does not delete.
CDevCD::CDevCD(const char* lpszDriverFile, CDevMgr* pDevMgr)
    : CDevice(lpszDriverFile, pDevMgr),
      m_pAudioDev(Find<CDevAudioCD>(pDevMgr, "cd_audio", RUNTIME_CLASS(CDevAudioCD))),
      m_pVideoDev(Find<CDevVideoCD>(pDevMgr, "cd_video", RUNTIME_CLASS(CDevVideoCD))),
      m_pPhotoDev(Find<CDevPhotoCD>(pDevMgr, "cd_photo", RUNTIME_CLASS(CDevPhotoCD))),
      m_pDataDev(Find<CDevDataCD>(pDevMgr, "cd_data", RUNTIME_CLASS(CDevDataCD))) {}

CDevCD::~CDevCD() {
  if (IsOpen()) Close();
}

// Null means either an unknown kind or a kind whose device was not found at construction; callers
// treat both alike.
CDevAllCD* CDevCD::DeviceForType(WORD wType) const {
  switch (wType) {
    case QX_CD_AUDIO:
      return m_pAudioDev;
    case QX_CD_VIDEO:
      return m_pVideoDev;
    case QX_CD_PHOTO:
      return m_pPhotoDev;
    case QX_CD_DATA:
      return m_pDataDev;
    default:
      return nullptr;
  }
}

template <class Device>
Device* CDevCD::OpenDeviceOf(WORD wType, Device* pDevice) const {
  // The device must be the one OPENCD opened and its kind must match the latest volume
  // information. Suppose audio was opened and GetVolinfo then reports a data disc: audio fails on
  // the type and data on the pointer, so the operations below are refused until OPENCD runs again.
  const bool open = pDevice != nullptr && pDevice == m_pOpenDev;
  return open && m_VolInfo.GetDiscType() == wType ? pDevice : nullptr;
}

// ---- slot overrides

WORD CDevCD::ESCAPE(WORD wCode, void* lpIn, void* lpOut) {
  if (m_pOpenDev == nullptr) return QX_ERROR_FAILED;
  return m_pOpenDev->ESCAPE(wCode, lpIn, lpOut);
}

WORD CDevCD::Record(const char* lpszFile) {
  if (m_pOpenDev == nullptr) return QX_ERROR_FAILED;
  // This device's own recording status is reset first; the recording itself and its result belong
  // to the open device.
  ResetRecordingStatus();
  return m_pOpenDev->Record(lpszFile);
}

BOOL CDevCD::ISRECORDING() { return m_pOpenDev != nullptr ? m_pOpenDev->ISRECORDING() : FALSE; }

BOOL CDevCD::ISPLAYING() {
  // Asks the device for the disc's kind, whether or not OPENCD has opened it, and does not look at
  // this object's m_bPlaying.
  CDevAllCD* device = DeviceForType(GETTYPE());
  return device != nullptr ? device->ISPLAYING() : FALSE;
}

WORD CDevCD::Open(CDevModule* pModule) {
  if (CDevice::Open(pModule) != QX_OK) return QX_ERROR_FAILED;
  // The result is ignored on purpose of the call order: the device opens even when no volume
  // information can be had, and the kind then comes from whatever m_VolInfo holds.
  GetVolinfo();
  return QX_OK;
}

WORD CDevCD::Close() {
  const WORD result = CDevice::Close();
  // If this device does not close, the disc's device stays open and remembered, so Close can be
  // called again.
  if (result != QX_OK || m_pOpenDev == nullptr) return result;
  CDevAllCD* device = m_pOpenDev;
  // Cleared before closing, so calls that arrive during the close find no open device.
  m_pOpenDev = nullptr;
  // A device CDevCD::CLOSECD closed already is only forgotten.
  return device->IsOpen() ? device->Close() : result;
}

DWORD CDevCD::EventProc(WORD wCode, QXEVENT* lpEvent) {
  switch (wCode) {
    case QXEVNT_STATE:
      // Unlike in CDevAudioCD, no playing flag is passed; the PLAY methods here set and reset
      // m_bPlaying.
      return orv::devmgr::ForwardStateEvent(this, m_Link, lpEvent, nullptr);
    case QX_MC_RELEASE: {
      // The resource is held by the open device of the disc's kind, whose module must give it
      // up. Without one (an unknown kind, an unconfigured or closed device) the request goes to
      // this device's module, which closes the CD devices it holds: asking nobody would leave
      // the claimant refused with the resource still held.
      CDevAllCD* device = DeviceForType(GETTYPE());
      if (device != nullptr && device->IsOpen()) return device->EventProc(wCode, lpEvent);
      return CDevice::EventProc(wCode, lpEvent);
    }
    default:
      return CDevice::EventProc(wCode, lpEvent);
  }
}

void CDevCD::Mute() {
  if (m_pOpenDev != nullptr) m_pOpenDev->Mute();
}

void CDevCD::HideVideo() {
  if (m_pOpenDev != nullptr) m_pOpenDev->HideVideo();
}

QXDEVICE* CDevCD::GetDeviceRecord() {
  return m_pOpenDev != nullptr ? m_pOpenDev->GetDeviceRecord() : nullptr;
}

// ---- the disc

WORD CDevCD::GetVolinfo() {
  if (QxFindFunction(m_lpDesc, QX_FN_VOLINFO) == nullptr) return QX_ERROR_FAILED;
  // With a null record the driver answers the size it needs; the second call below fills a record
  // of that size.
  const WORD size = QxVolInfo(m_lpDesc, m_lpDevice, nullptr);
  TRACE("Dev-Mgr: CD: GetVolinfo(Get Size)\n");
  if (size == 0) return QX_ERROR_FAILED;
  // Zero-filled: disc type 0 until the driver says otherwise.
  QXVOLINFO* record = m_VolInfo.NewVolInfo(size);
  if (record == nullptr) return QX_ERROR_FAILED;
  TRACE("Dev-Mgr: CD: GetVolinfo(before calling fkt)\n");
  return QxVolInfo(m_lpDesc, m_lpDevice, record);
}

// Works from the kind found by the last GetVolinfo and does not read the disc again, so after a
// disc change GetVolinfo has to come first. Opening the same kind again keeps the device and calls
// its Open once more.
WORD CDevCD::OPENCD(CDevModule* pModule) {
  const WORD type = GETTYPE();
  CDevAllCD* device = DeviceForType(type);
  if (m_pOpenDev != nullptr && m_pOpenDev != device) {
    // The disc has changed its kind: the device of the old one gives its claim back and leaves
    // its mixers before it is forgotten.
    CDevAllCD* previous = m_pOpenDev;
    m_pOpenDev = nullptr;
    if (previous->IsOpen()) previous->Close();
  }
  if (device == nullptr) {
    m_pOpenDev = nullptr;
    return QX_ERROR_FAILED;
  }
  // Set before the open, so calls that come back while the device opens are already forwarded to
  // it. A failure takes it back below.
  m_pOpenDev = device;
  const WORD result = device->Open(pModule);
  // m_pAudioDev cannot be null here: for this type it is `device`, which was checked above. The id
  // is what CDevAudioCD::SCAN passes to the track scan.
  if (type == QX_CD_AUDIO) m_pAudioDev->SetDiscId(m_VolInfo.GetDiscId());
  if (result != QX_OK) m_pOpenDev = nullptr;
  return result;
}

// m_pOpenDev stays set, so Close later has to ask IsOpen before closing the device again. With no
// device remembered there is nothing to do, which counts as success.
WORD CDevCD::CLOSECD() { return m_pOpenDev != nullptr ? m_pOpenDev->Close() : WORD{QX_OK}; }

WORD CDevCD::GETTYPE() { return m_VolInfo.GetDiscType(); }
WORD CDevCD::GETNUMBERTRACKS() { return m_VolInfo.GetNumberTracks(); }
const char* CDevCD::GETTITLE() { return m_VolInfo.GetTitle(); }
const char* CDevCD::GETARTIST() { return m_VolInfo.GetArtist(); }
void CDevCD::GETTOTALTIME(QXTHMS* lpTime) { m_VolInfo.GetTotalTime(lpTime); }
WORD CDevCD::GETDRIVELETTER() { return m_VolInfo.GetDriveLetter(); }

// ---- operations by the kind of disc

WORD CDevCD::PLAY(CTrackList* pList) {
  // The flag is up before the driver starts and is taken back if nothing plays, which includes a
  // photo or data disc.
  m_bPlaying = 1;
  WORD result = QX_ERROR_FAILED;
  if (CDevAudioCD* audio = OpenDeviceOf(QX_CD_AUDIO, m_pAudioDev)) {
    result = audio->PLAY(pList);
  } else if (CDevVideoCD* video = OpenDeviceOf(QX_CD_VIDEO, m_pVideoDev)) {
    result = video->PLAY(pList);
  }
  if (result != QX_OK) m_bPlaying = 0;
  return result;
}

// Nothing is started for a data disc: the call only checks that its device is the open one and
// marks this device as playing. The argument is not used.
WORD CDevCD::PLAY(QXENUM*) {
  m_bPlaying = 1;
  if (OpenDeviceOf(QX_CD_DATA, m_pDataDev) != nullptr) return QX_OK;
  m_bPlaying = 0;
  return QX_ERROR_FAILED;
}

WORD CDevCD::SHOW(QXTRACK* lpTrack) {
  CDevPhotoCD* photo = OpenDeviceOf(QX_CD_PHOTO, m_pPhotoDev);
  return photo != nullptr ? photo->SHOW(lpTrack) : WORD{QX_ERROR_FAILED};
}

// At most one branch can match, since a disc has one kind. Photo discs can be scanned though PLAY
// refuses them; data discs use the overload with a file list.
WORD CDevCD::SCAN(CTrackList* pList) {
  if (CDevAudioCD* audio = OpenDeviceOf(QX_CD_AUDIO, m_pAudioDev)) return audio->SCAN(pList);
  if (CDevVideoCD* video = OpenDeviceOf(QX_CD_VIDEO, m_pVideoDev)) return video->SCAN(pList);
  if (CDevPhotoCD* photo = OpenDeviceOf(QX_CD_PHOTO, m_pPhotoDev)) return photo->SCAN(pList);
  return QX_ERROR_FAILED;
}

WORD CDevCD::SCAN(CFileList* pList, char* lpszPath) {
  CDevDataCD* data = OpenDeviceOf(QX_CD_DATA, m_pDataDev);
  return data != nullptr ? data->Scan(pList, lpszPath) : WORD{QX_ERROR_FAILED};
}

// Covers the three kinds that show a picture; an audio disc fails like no disc at all.
WORD CDevCD::SetVideoRect(CRect* pRect, HWND hParent, HWND hPlacement) {
  if (CDevVideoCD* video = OpenDeviceOf(QX_CD_VIDEO, m_pVideoDev)) {
    return video->SetVideoRect(pRect, hParent, hPlacement);
  }
  if (CDevPhotoCD* photo = OpenDeviceOf(QX_CD_PHOTO, m_pPhotoDev)) {
    return photo->SetVideoRect(pRect, hParent, hPlacement);
  }
  if (CDevDataCD* data = OpenDeviceOf(QX_CD_DATA, m_pDataDev)) {
    return data->SetVideoRect(pRect, hParent, hPlacement);
  }
  return QX_ERROR_FAILED;
}

int CDevCD::GETVIDEOPARMS() {
  if (CDevVideoCD* video = OpenDeviceOf(QX_CD_VIDEO, m_pVideoDev)) return video->GETVIDEOPARMS();
  if (CDevPhotoCD* photo = OpenDeviceOf(QX_CD_PHOTO, m_pPhotoDev)) return photo->GETVIDEOPARMS();
  if (CDevDataCD* data = OpenDeviceOf(QX_CD_DATA, m_pDataDev)) return data->GETVIDEOPARMS();
  // The failure code travels in the same int as the parameters.
  return QX_ERROR_FAILED;
}
