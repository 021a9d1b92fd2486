// CDevice: the driver library, the enable sequence, open and close, escapes, recording, play and
// the base event handling.
#include "devmgr/device/device.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "devmgr/dev_obj/track_list.h"
#include "devmgr/devcfg/stored_items.h"
#include "devmgr/devmgr/devmgr.h"
#include "platform/classlib/winapp.h"
#include "platform/kernel/module.h"

IMPLEMENT_DYNAMIC(CDevice, CObject)

namespace {

constexpr char kRecordingStatus[] = "\\users\\default\\orv\\recording\\status";

template <class Proc>
Proc Bind(HINSTANCE library, WORD ordinal) {
  return reinterpret_cast<Proc>(GetProcAddress(library, MAKEINTRESOURCE(ordinal)));
}

}  // namespace

CDevice::CDevice(const char* lpszDriverFile, CDevMgr* pDevMgr) : m_pDevMgr(pDevMgr) {
  if (lpszDriverFile == nullptr) return;
  const HINSTANCE library = LoadLibrary(lpszDriverFile);
  if (library.value() < 32) {
    TRACE("LoadLibrary for %s failed with %d\n", lpszDriverFile, int{library.value()});
    return;
  }
  m_hLibrary = library;
  m_lpfnEnable = Bind<QXENABLEPROC>(library, QX_ORDINAL_ENABLE);
  m_lpfnDisable = Bind<QXDISABLEPROC>(library, QX_ORDINAL_DISABLE);
  m_lpfnQuery = Bind<QXQUERYPROC>(library, QX_ORDINAL_QUERY);
}

CDevice::~CDevice() {
  if (m_bOpened) Close();
  if (m_bOpened) {
    // The driver cannot close (it lists no close): at least give the claim back and stop
    // routing its events to this object.
    if (m_Link.IsValid()) ReleaseResources();
    m_Link = CLink();
    m_bOpened = 0;
  }
  LeaveDeviceRecord();
  // Only a descriptor the driver filled is handed to its disable entry.
  if (m_bEnabled && m_lpfnDisable != nullptr) m_lpfnDisable(m_lpDesc);
  m_bEnabled = false;
  FreeDeviceRecord();
  FreeDescriptor();
  if (m_hLibrary.value() >= 32) FreeLibrary(m_hLibrary);
  m_hLibrary = HINSTANCE();
}

WORD CDevice::ENABLE(char* lpszName, WORD wUnit) {
  if (m_lpfnEnable == nullptr || m_lpfnDisable == nullptr || m_lpfnQuery == nullptr) {
    return QX_ERROR_FAILED;
  }
  if (lpszName == nullptr || lpszName[0] == '\0') return QX_ERROR_FAILED;
  if (m_bEnabled) {
    m_lpfnDisable(m_lpDesc);
    m_bEnabled = false;
  }
  FreeDeviceRecord();
  FreeDescriptor();

  WORD result = m_lpfnQuery(lpszName, wUnit);
  // The query may have written the driver's own name into the buffer; it stays a string.
  lpszName[QX_NAME_BUFFER - 1] = '\0';
  if (result != QX_OK) return result;

  const WORD size = m_lpfnEnable(lpszName, wUnit, nullptr);
  // A size that does not even hold the descriptor's header would let the table be read
  // outside the block.
  if (size == 0 || size < sizeof(QXDESC)) return QX_ERROR_FAILED;
  QXDESC* desc = AllocDescriptor(size);
  if (desc == nullptr) return QX_ERROR_FAILED;
  result = m_lpfnEnable(lpszName, wUnit, desc);
  if (result != QX_OK) {
    // Never filled: nothing to disable, nothing to keep.
    FreeDescriptor();
    return result;
  }
  m_bEnabled = true;
  // At least the common head, zero-filled: function 0 fills it, and diagnostics read all of it.
  const std::size_t record = std::max<std::size_t>(desc->nDevSize, sizeof(QXDEVICE));
  if (AllocDeviceRecord(record) == nullptr) return QX_ERROR_FAILED;
  return QX_OK;
}

WORD CDevice::Open(CRemoteKeyView*) { return QX_OK; }

WORD CDevice::Open(CDevModule* pModule) {
  if (pModule != nullptr && m_bOpened) {
    // A second module takes the device over; the driver hears nothing of it.
    m_Link = CLink(pModule, &CDevModule::CallbackDev);
    return QX_OK;
  }
  if (m_lpDesc == nullptr) return QX_ERROR_NOTSUPPORTED;
  if (pModule == nullptr) {
    // The mixers: no registration and no link.
    if (m_bOpened) return QX_OK;
    if (QxFindFunction(m_lpDesc, QX_FN_OPEN) == nullptr) return QX_ERROR_NOTSUPPORTED;
    return OpenDriver(CLink());
  }

  if (ClaimResources() != QX_OK) return QX_ERROR_NOTSUPPORTED;
  if (QxFindFunction(m_lpDesc, QX_FN_OPEN) == nullptr) {
    ReleaseResources();
    return QX_ERROR_NOTSUPPORTED;
  }
  return OpenDriver(CLink(pModule, &CDevModule::CallbackDev));
}

WORD CDevice::OpenDriver(const CLink& link) {
  // Routed and linked before the driver opens: it may send an event from inside its open.
  EnterDeviceRecord();
  m_Link = link;
  const WORD result = QxOpen(m_lpDesc, m_lpDevice, &CDevMgr::EventProc);
  if (result == QX_OK) {
    m_bOpened = 1;
  } else {
    // Nothing of a failed open stays behind: no claim, no routing, no link.
    if (m_Link.IsValid()) ReleaseResources();
    LeaveDeviceRecord();
    m_Link = CLink();
  }
  return result;
}

WORD CDevice::Close() {
  if (!m_bOpened) return QX_ERROR_FAILED;
  if (QxFindFunction(m_lpDesc, QX_FN_CLOSE) == nullptr) return QX_ERROR_NOTSUPPORTED;
  const WORD result = QxClose(m_lpDesc, m_lpDevice);
  if (m_Link.IsValid()) ReleaseResources();
  LeaveDeviceRecord();
  m_Link = CLink();
  m_bOpened = 0;
  m_bPlaying = 0;
  return result;
}

WORD CDevice::ESCAPE(WORD wCode, void* lpIn, void* lpOut) {
  WORD code = wCode;
  if (QxEscape(m_lpDesc, m_lpDevice, QX_ESC_QUERYCOMMAND, &code, nullptr) != QX_OK) {
    return QX_ERROR_NOTSUPPORTED;
  }
  if (wCode == QX_ESC_STOP) m_bPlaying = 0;
  return QxEscape(m_lpDesc, m_lpDevice, wCode, lpIn, lpOut);
}

WORD CDevice::Record(const char* lpszFile) {
  TRACE("Dev-Mgr: CDevice: Record(%s)\n", lpszFile != nullptr ? lpszFile : "");
  if (QxFindFunction(m_lpDesc, QX_FN_RECORD) == nullptr || m_lpDevice == nullptr) {
    return QX_ERROR_NOTSUPPORTED;
  }
  ResetRecordingStatus();
  return QxRecord(m_lpDesc, m_lpDevice, lpszFile);
}

void CDevice::ResetRecordingStatus() { orv::devcfg::WriteWord(kRecordingStatus, 0); }

BOOL CDevice::ISRECORDING() { return QxFindFunction(m_lpDesc, QX_FN_RECORD) != nullptr; }

BOOL CDevice::ISPLAYING() { return m_bPlaying != 0; }

WORD CDevice::PlayList(CTrackList* pList) {
  if (QxFindFunction(m_lpDesc, QX_FN_PLAY) == nullptr) return QX_ERROR_NOTSUPPORTED;
  if (pList == nullptr || pList->GETLIST() == nullptr) return QX_ERROR_ILLEGALPARAM;
  // Marked before the call: a driver that plays in a modal loop reports the end of play from
  // inside it, and that clears the flag again.
  m_bPlaying = 1;
  const WORD result = QxPlay(m_lpDesc, m_lpDevice, pList->GETLIST());
  if (result != QX_OK) m_bPlaying = 0;
  return result;
}

WORD CDevice::MakeTrack(const char* lpszFile, QXTRACK* lpTrack) {
  return QxMakeTrack(m_lpDesc, m_lpDevice, lpszFile, lpTrack);
}

DWORD CDevice::EventProc(WORD wCode, QXEVENT*) {
  switch (wCode) {
    case QX_MC_SOUNDGIVEN:
    case QX_MC_VIDEOGIVEN:
    case QX_MC_RELEASE:
      return m_Link.Call(this, wCode, 0, 0);
    default:
      return QX_ERROR_ILLEGALPARAM;
  }
}

void CDevice::Mute() {}

void CDevice::HideVideo() {}

QXDEVICE* CDevice::GetDeviceRecord() { return m_lpDevice; }

namespace {

// Zero-filled storage in whole units of the strictest alignment (the padding of a unit is not
// zeroed by value-initialisation, hence the fill).
std::unique_ptr<std::max_align_t[]> ZeroedBlock(std::size_t nBytes) {
  const std::size_t units = (nBytes + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t);
  std::unique_ptr<std::max_align_t[]> block(new (std::nothrow) std::max_align_t[units]);
  if (block) std::memset(static_cast<void*>(block.get()), 0, units * sizeof(std::max_align_t));
  return block;
}

}  // namespace

QXDESC* CDevice::AllocDescriptor(std::size_t nBytes) {
  m_descStorage = ZeroedBlock(nBytes);
  m_lpDesc = reinterpret_cast<QXDESC*>(m_descStorage.get());
  return m_lpDesc;
}

QXDEVICE* CDevice::AllocDeviceRecord(std::size_t nBytes) {
  m_deviceStorage = ZeroedBlock(nBytes);
  m_lpDevice = reinterpret_cast<QXDEVICE*>(m_deviceStorage.get());
  return m_lpDevice;
}

void CDevice::FreeDescriptor() {
  m_descStorage.reset();
  m_lpDesc = nullptr;
}

void CDevice::FreeDeviceRecord() {
  m_deviceStorage.reset();
  m_lpDevice = nullptr;
}
