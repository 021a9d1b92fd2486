// CDevRemMouse: opening for the shell's view, and the keys.
#include "devmgr/device/remote_device.h"

#include <cstddef>

#include "devmgr/device/tuner_event.h"
#include "devmgr/devmgr/devmgr.h"

IMPLEMENT_DYNAMIC(CDevRemMouse, CDevice)

CDevRemMouse::CDevRemMouse(const char* lpszDriverFile, CDevMgr* pDevMgr)
    : CDevice(lpszDriverFile, pDevMgr) {}

WORD CDevRemMouse::Open(CRemoteKeyView* pView) {
  if (m_bOpened) return QX_ERROR_FAILED;
  if (QxFindFunction(m_lpDesc, QX_FN_OPEN) == nullptr) return QX_ERROR_NOTSUPPORTED;
  // Without a view nothing would take the keys, and the close would not give the claim back.
  if (pView == nullptr) return QX_ERROR_ILLEGALPARAM;
  // The remote control's class is always granted: the answer changes nothing.
  ClaimResources();
  // Routed and linked before the driver opens: it may send a key from inside its open.
  EnterDeviceRecord();
  m_Link = CLink(pView, &CRemoteKeyView::OnRemoteKey);
  const WORD result = QxOpen(m_lpDesc, m_lpDevice, &CDevMgr::EventProc);
  if (result == QX_OK) {
    m_bOpened = 1;
  } else {
    ReleaseResources();
    LeaveDeviceRecord();
    m_Link = CLink();
  }
  return result;
}

DWORD CDevRemMouse::EventProc(WORD wCode, QXEVENT* lpEvent) {
  if (wCode != QXEVNT_REMOTEKEY || lpEvent == nullptr) return QX_ERROR_ILLEGALPARAM;
  if (!orv::devmgr::EventHolds(lpEvent, offsetof(QXREMOTEKEYEVENT, wKey) + sizeof(WORD))) {
    return QX_ERROR_ILLEGALPARAM;
  }
  const auto* event = reinterpret_cast<const QXREMOTEKEYEVENT*>(lpEvent);
  return m_Link.Call(this, event->wKey, 0, 0);
}
