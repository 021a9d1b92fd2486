// CDevInternet: a device without a driver.
#include "devmgr/device/internet_device.h"

#include "platform/classlib/winapp.h"

IMPLEMENT_DYNAMIC(CDevInternet, CDevice)

CDevInternet::CDevInternet(const char* lpszDriverFile, CDevMgr* pDevMgr)
    : CDevice(lpszDriverFile, pDevMgr) {}

CDevInternet::~CDevInternet() {
  // Never enabled, so the device's own destruction calls no disable entry.
  if (m_lpfnDisable != nullptr) m_lpfnDisable(nullptr);
}

WORD CDevInternet::Open(CDevModule*) { return QX_OK; }

WORD CDevInternet::Close() {
  TRACE("Close Internet %d\n", int{m_bOpened});
  return QX_OK;
}

DWORD CDevInternet::EventProc(WORD, QXEVENT*) { return QX_OK; }

WORD CDevInternet::OPEN(CDevModule* pModule) { return Open(pModule); }

WORD CDevInternet::CLOSE() { return Close(); }
