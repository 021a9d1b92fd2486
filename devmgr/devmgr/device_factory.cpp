// The device class of each device key, one line per key.
#include "devmgr/devmgr/device_factory.h"

#include <cstring>

#include "devmgr/device/device.h"
#include "devmgr/device/mixer_devices.h"
#include "devmgr/device/audio_cd_device.h"
#include "devmgr/device/cd_device.h"
#include "devmgr/device/data_cd_device.h"
#include "devmgr/device/photo_cd_device.h"
#include "devmgr/device/video_cd_device.h"
#include "devmgr/device/internet_device.h"
#include "devmgr/device/phone_device.h"
#include "devmgr/device/remote_device.h"
#include "devmgr/device/wave_device.h"
#include "devmgr/device/radio_device.h"
#include "devmgr/device/tv_device.h"
#include "devmgr/device/vt_device.h"

namespace {

// Gives each class a plain function of one signature, since a constructor's address can't be
// stored in the table. A class used here needs a constructor with these two parameters and CDevice
// as a base.
template <class Device>
CDevice* Create(const char* lpszDriverFile, CDevMgr* pDevMgr) {
  return new Device(lpszDriverFile, pDevMgr);
}

struct DeviceClassEntry {
  const char* key;
  CDevice* (*create)(const char* lpszDriverFile, CDevMgr* pDevMgr);
};

// Searched from the top and the first match wins, so a key must appear once; a second line with
// the same key would never be reached.
const DeviceClassEntry kDeviceClasses[] = {
    {"sound", &Create<CDevSound>},
    {"video", &Create<CDevVideo>},
    {"vtext", &Create<CDevvt>},
    {"tv", &Create<CDevTv>},
    {"cd_audio", &Create<CDevAudioCD>},
    {"cd_video", &Create<CDevVideoCD>},
    {"cd_photo", &Create<CDevPhotoCD>},
    {"enumfile", &Create<CDevDataCD>},
    {"cd", &Create<CDevCD>},
    {"radio", &Create<CDevRadio>},
    {"phone", &Create<CDevPhone>},
    {"wave", &Create<CDevWave>},
    {"remotemouse", &Create<CDevRemMouse>},
    {"internet", &Create<CDevInternet>},
};

}  // namespace

// The object is only constructed here; enabling and opening it, and deleting it, are left to the
// caller.
CDevice* CreateDeviceForKey(const char* lpszKey, const char* lpszDriverFile, CDevMgr* pDevMgr) {
  if (lpszKey == nullptr) return nullptr;
  for (const DeviceClassEntry& entry : kDeviceClasses) {
    // The whole key is compared, case included: "cd" does not match "cd_audio", and "CD" matches
    // nothing.
    if (std::strcmp(entry.key, lpszKey) == 0) return entry.create(lpszDriverFile, pDevMgr);
  }
  return nullptr;
}
