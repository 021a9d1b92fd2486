// CDevRemMouse: opening for the shell's view, and the keys.
#include "devmgr/device/remote_device.h"

#include "devmgr/device/event_fields.h"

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
  return OpenDriver(CLink(pView, &CRemoteKeyView::OnRemoteKey));
}

DWORD CDevRemMouse::EventProc(WORD wCode, QXEVENT* lpEvent) {
  if (wCode != QXEVNT_REMOTEKEY || lpEvent == nullptr) return QX_ERROR_ILLEGALPARAM;
  if (!orv::devmgr::EventReaches(lpEvent, &QXREMOTEKEYEVENT::wKey)) return QX_ERROR_ILLEGALPARAM;
  const auto* event = reinterpret_cast<const QXREMOTEKEYEVENT*>(lpEvent);
  return m_Link.Call(this, event->wKey, 0, 0);
}

WORD CDevRemMouse::OPEN(CRemoteKeyView* pView) { return Open(pView); }

WORD CDevRemMouse::CLOSE() { return Close(); }
