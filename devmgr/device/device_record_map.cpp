// The device record map: which device object an event's device record belongs to. One map for
// the whole library, since the manager's notify procedure is one plain function.
#include "devmgr/device/device.h"

namespace {

CMapPtrToPtr& DeviceRecordMap() {
  static CMapPtrToPtr map(10);
  return map;
}

}  // namespace

void CDevice::EnterDeviceRecord() {
  if (m_lpDevice != nullptr) DeviceRecordMap().SetAt(m_lpDevice, this);
}

void CDevice::LeaveDeviceRecord() {
  void* owner = nullptr;
  // Only this device's own entry: another object must not lose its routing.
  if (m_lpDevice != nullptr && DeviceRecordMap().Lookup(m_lpDevice, owner) && owner == this) {
    DeviceRecordMap().RemoveKey(m_lpDevice);
  }
}

CDevice* CDevice::FromDeviceRecord(const QXDEVICE* lpDevice) {
  void* owner = nullptr;
  if (lpDevice == nullptr) return nullptr;
  if (!DeviceRecordMap().Lookup(const_cast<QXDEVICE*>(lpDevice), owner)) return nullptr;
  return static_cast<CDevice*>(owner);
}

void CDevice::ForgetDeviceRecords() { DeviceRecordMap().RemoveAll(); }
