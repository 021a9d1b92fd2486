// CDevInternet: a device without a driver.
#include "devmgr/device/internet_device.h"

#include "platform/classlib/winapp.h"

IMPLEMENT_DYNAMIC(CDevInternet, CDevice)

CDevInternet::CDevInternet(const char* lpszDriverFile, CDevMgr* pDevMgr)
    : CDevice(lpszDriverFile, pDevMgr) {}

WORD CDevInternet::Open(CDevModule*) { return QX_OK; }

WORD CDevInternet::Close() {
  TRACE("Close Internet %d\n", int{m_bOpened});
  return QX_OK;
}

DWORD CDevInternet::EventProc(WORD, QXEVENT*) { return QX_OK; }
