/*
 * Hands directory listings to the shared file scan and answers the other operations with fixed
 * values, without a driver call.
 */
#include "devmgr/device/data_cd_device.h"

#include "devmgr/device/file_scan.h"

IMPLEMENT_DYNAMIC(CDevDataCD, CDevAllCD)

CDevDataCD::CDevDataCD(const char* lpszDriverFile, CDevMgr* pDevMgr)
    : CDevAllCD(lpszDriverFile, pDevMgr) {}

WORD CDevDataCD::Record(const char*) { return QX_OK; }

BOOL CDevDataCD::ISRECORDING() { return FALSE; }

WORD CDevDataCD::Scan(CFileList* pList, char* lpszPath) {
  // This object goes along as the scanning device, and the scan's answer returns unchanged.
  return orv::devmgr::ScanFiles(*this, pList, lpszPath, orv::devmgr::FileScanTraces{"CDevDataCD"});
}

WORD CDevDataCD::SetVideoRect(CRect*, HWND, HWND) { return QX_OK; }

int CDevDataCD::GETVIDEOPARMS() { return QX_ERROR_NOTSUPPORTED; }
