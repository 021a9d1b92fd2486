// CDevDummy: the microphone's own descriptor and device record.
#include "devmgr/device/dummy_device.h"

#include "platform/classlib/winapp.h"
#include "platform/kernel/lstr.h"

IMPLEMENT_DYNAMIC(CDevDummy, CDevice)

namespace {

constexpr WORD kVersion = 1;
constexpr char kDevName[] = "mic";
constexpr char kManufacturer[] = "Vexa AG";

}  // namespace

CDevDummy::CDevDummy(CDevMgr* pDevMgr) : CDevice(nullptr, pDevMgr) {}

WORD CDevDummy::Close() { return CLOSE(); }

WORD CDevDummy::OPEN(DWORD dwHardwareID) {
  TRACE("Open DUMMY Device\n");
  // Both records are native: their sizes are sizeof of our records, the descriptor's header
  // without a function table and the device record's head, which is all a driverless client
  // keeps. The record block holds the whole common layout, zero-filled, for whoever reads it.
  QXDESC* desc = AllocDescriptor(sizeof(QXDESC));
  QXDEVICE* record = desc != nullptr ? AllocDeviceRecord(sizeof(QXDEVICE)) : nullptr;
  if (desc == nullptr || record == nullptr) {
    FreeDeviceRecord();
    FreeDescriptor();
    return QX_ERROR_FAILED;
  }
  desc->nSize = sizeof(QXDESC);
  desc->nExtraSize = 0;
  desc->dwHardwareID = dwHardwareID;
  desc->wDevClass = 0;
  desc->wVersion = kVersion;
  lstrcpyn(desc->szDevName, kDevName, sizeof desc->szDevName);
  lstrcpyn(desc->szManufactur, kManufacturer, sizeof desc->szManufactur);
  desc->wUnit = 0;
  desc->nDevSize = QX_DEVICE_FIXEDSIZE;
  desc->nFunctions = 0;
  desc->lpFunctionIds = nullptr;
  desc->lpFunctions = nullptr;

  record->nSize = QX_DEVICE_FIXEDSIZE;
  record->nExtraSize = 0;
  record->lpDesc = desc;
  return QX_OK;
}

WORD CDevDummy::CLOSE() {
  TRACE("Close DUMMY Device %d\n", int{m_bOpened});
  FreeDeviceRecord();
  FreeDescriptor();
  return QX_OK;
}
