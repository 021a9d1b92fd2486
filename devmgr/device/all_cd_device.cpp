/*
 * Supplies the runtime class and passes the constructor arguments to CDevice.
 */
#include "devmgr/device/all_cd_device.h"

IMPLEMENT_DYNAMIC(CDevAllCD, CDevice)

CDevAllCD::CDevAllCD(const char* lpszDriverFile, CDevMgr* pDevMgr)
    : CDevice(lpszDriverFile, pDevMgr) {}
