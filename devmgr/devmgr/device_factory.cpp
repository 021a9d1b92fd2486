// The device class of each device key, one line per key.
#include "devmgr/devmgr/device_factory.h"

#include <cstring>

#include "devmgr/device/device.h"
#include "devmgr/device/mixer_devices.h"

namespace {

template <class Device>
CDevice* Create(const char* lpszDriverFile, CDevMgr* pDevMgr) {
  return new Device(lpszDriverFile, pDevMgr);
}

struct DeviceClassEntry {
  const char* key;
  CDevice* (*create)(const char* lpszDriverFile, CDevMgr* pDevMgr);
};

const DeviceClassEntry kDeviceClasses[] = {
    {"sound", &Create<CDevSound>},
    {"video", &Create<CDevVideo>},
    {"vtext", &Create<CDevice>},        // class pending
    {"tv", &Create<CDevice>},           // class pending
    {"cd_audio", &Create<CDevice>},     // class pending
    {"cd_video", &Create<CDevice>},     // class pending
    {"cd_photo", &Create<CDevice>},     // class pending
    {"enumfile", &Create<CDevice>},     // class pending
    {"cd", &Create<CDevice>},           // class pending
    {"radio", &Create<CDevice>},        // class pending
    {"phone", &Create<CDevice>},        // class pending
    {"wave", &Create<CDevice>},         // class pending
    {"remotemouse", &Create<CDevice>},  // class pending
    {"internet", &Create<CDevice>},     // class pending
};

}  // namespace

CDevice* CreateDeviceForKey(const char* lpszKey, const char* lpszDriverFile, CDevMgr* pDevMgr) {
  if (lpszKey == nullptr) return nullptr;
  for (const DeviceClassEntry& entry : kDeviceClasses) {
    if (std::strcmp(entry.key, lpszKey) == 0) return entry.create(lpszDriverFile, pDevMgr);
  }
  return nullptr;
}
