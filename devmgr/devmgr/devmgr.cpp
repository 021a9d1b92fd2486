// CDevMgr: building the devices from the configuration, looking them up, and the mixers'
// ownership with its history.
#include "devmgr/devmgr/devmgr.h"

#include <cstring>

#include "devmgr/devcfg/device_key.h"
#include "devmgr/device/audio_cd_device.h"
#include "devmgr/device/cd_device.h"
#include "devmgr/device/data_cd_device.h"
#include "devmgr/device/internet_device.h"
#include "devmgr/device/mixer_devices.h"
#include "devmgr/device/phone_device.h"
#include "devmgr/device/photo_cd_device.h"
#include "devmgr/device/radio_device.h"
#include "devmgr/device/remote_device.h"
#include "devmgr/device/tv_device.h"
#include "devmgr/device/video_cd_device.h"
#include "devmgr/device/vt_device.h"
#include "devmgr/device/wave_device.h"
#include "platform/classlib/winapp.h"
#include "platform/kernel/lstr.h"
#include "support/qxrgstr/qxrgstr.h"

IMPLEMENT_DYNAMIC(CDevMgr, CObject)
IMPLEMENT_DYNAMIC(CLRUobj, CObject)

namespace {

enum class Role { Sound, Video, Filed, NotEnabled };

template <class Device>
CDevice* Create(const char* lpszDriverFile, CDevMgr* pDevMgr) {
  return new Device(lpszDriverFile, pDevMgr);
}

struct DeviceSlot {
  const char* key;      // under \software\orv
  const char* filedAs;  // the short name modules ask for
  Role role;
  CDevice* (*create)(const char* lpszDriverFile, CDevMgr* pDevMgr);  // the key's device class
};

// In the order the devices are made: the generic CD device finds the four disc-type devices by
// name when it is made.
const DeviceSlot kDeviceSlots[] = {
    {"sound", nullptr, Role::Sound, &Create<CDevSound>},
    {"video", nullptr, Role::Video, &Create<CDevVideo>},
    {"vtext", "vtext", Role::Filed, &Create<CDevvt>},
    {"tv", "tv", Role::Filed, &Create<CDevTv>},
    {"cd_audio", "cd_audio", Role::Filed, &Create<CDevAudioCD>},
    {"cd_video", "cd_video", Role::Filed, &Create<CDevVideoCD>},
    {"cd_photo", "cd_photo", Role::Filed, &Create<CDevPhotoCD>},
    {"enumfile", "cd_data", Role::Filed, &Create<CDevDataCD>},
    {"cd", "cd", Role::Filed, &Create<CDevCD>},
    {"radio", "radio", Role::Filed, &Create<CDevRadio>},
    {"phone", "phone", Role::Filed, &Create<CDevPhone>},
    {"wave", "wave", Role::Filed, &Create<CDevWave>},
    {"remotemouse", "remotemouse", Role::Filed, &Create<CDevRemMouse>},
    // The internet module only needs to find a device; its driver is never used.
    {"internet", "internet", Role::NotEnabled, &Create<CDevInternet>},
};

const DeviceSlot* SlotOf(const char* key) {
  for (const DeviceSlot& slot : kDeviceSlots) {
    if (std::strcmp(slot.key, key) == 0) return &slot;
  }
  return nullptr;
}

}  // namespace

CDevMgr::CDevMgr() {
  StopIdle(0);
  for (const DeviceSlot& slot : kDeviceSlots) CreateDevice(slot.key);
}

void CDevMgr::CreateDevice(const char* lpszKey) {
  const DeviceSlot* slot = SlotOf(lpszKey);
  if (slot == nullptr) return;
  std::optional<DeviceKey> config = ReadDeviceKey(lpszKey);
  if (!config) {
    TRACE("Dev-Mgr: CDevMgr: device key <%s> not configured\n", lpszKey);
    return;
  }
  // The enable gets a buffer of its own: the driver's query may write its name into it.
  char name[QX_NAME_BUFFER];
  if (config->name.size() >= sizeof name) {
    TRACE("Dev-Mgr: CDevMgr: device key <%s>: name too long\n", lpszKey);
    return;
  }
  lstrcpyn(name, config->name.c_str(), sizeof name);

  CDevice* device = slot->create(config->file_name.c_str(), this);
  if (slot->role == Role::NotEnabled) {
    m_DevMap.SetAt(slot->filedAs, device);
    return;
  }
  WORD result = device->ENABLE(name, config->unit);
  if (result != QX_OK) {
    TRACE("Dev-Mgr: CDevMgr: device key <%s> not enabled: %i\n", lpszKey, int{result});
    delete device;
    return;
  }
  if (slot->role == Role::Filed) {
    m_DevMap.SetAt(slot->filedAs, device);
    return;
  }
  // A mixer that does not open is no mixer: clients would select into a closed device.
  result = slot->role == Role::Sound ? static_cast<CDevSound*>(device)->OPEN()
                                     : device->Open(static_cast<CDevModule*>(nullptr));
  if (result != QX_OK) {
    TRACE("Dev-Mgr: CDevMgr: mixer <%s> not opened: %i\n", lpszKey, int{result});
    delete device;
    return;
  }
  if (slot->role == Role::Sound) {
    m_pSoundDev = static_cast<CDevSound*>(device);
  } else {
    m_pVideoDev = static_cast<CDevVideo*>(device);
  }
}

CDevMgr::~CDevMgr() {
  // The filed devices first, the last made first: while they close they still unselect from the
  // mixers, and the generic CD device still reaches the disc-type devices it found.
  for (auto slot = std::rbegin(kDeviceSlots); slot != std::rend(kDeviceSlots); ++slot) {
    if (slot->filedAs == nullptr) continue;
    void* device = nullptr;
    if (!m_DevMap.Lookup(slot->filedAs, device)) continue;
    m_DevMap.RemoveKey(slot->filedAs);
    // Nothing of the manager points at it any more: a device closing later may still claim or
    // let go of the mixers (its driver polls idle, its module is called).
    ForgetDevice(static_cast<CDevice*>(device));
    delete static_cast<CDevice*>(device);
  }
  m_DevMap.RemoveAll();
  m_pSoundOwner = nullptr;
  m_pVideoOwner = nullptr;

  if (CDevSound* sound = m_pSoundDev) {
    m_pSoundDev = nullptr;
    sound->Close();
    delete sound;
  }
  if (CDevVideo* video = m_pVideoDev) {
    m_pVideoDev = nullptr;
    video->Close();
    delete video;
  }
  while (!m_History.IsEmpty()) delete m_History.RemoveHead();
  CDevice::ForgetDeviceRecords();
}

CDevice* CDevMgr::GETDEVINFO(const char* lpszName) {
  void* device = nullptr;
  if (lpszName == nullptr || !m_DevMap.Lookup(lpszName, device)) return nullptr;
  return static_cast<CDevice*>(device);
}

CDevSound* CDevMgr::GETSOUNDDEV() { return m_pSoundDev; }

CDevVideo* CDevMgr::GETVIDEODEV() { return m_pVideoDev; }

CDevice* CDevMgr::FindByDevName(const char* lpszDevName) {
  if (lpszDevName == nullptr) return nullptr;
  for (POSITION position = m_DevMap.GetStartPosition(); position != nullptr;) {
    CString name;
    void* value = nullptr;
    m_DevMap.GetNextAssoc(position, name, value);
    auto* device = static_cast<CDevice*>(value);
    const QXDESC* desc = device->GetDescriptor();
    if (desc == nullptr) continue;
    // The arbiter keeps a holder's name cut to its slot; compare what it could keep.
    char kept[QXREG_HOLDER_SIZE];
    lstrcpyn(kept, desc->szDevName, sizeof kept);
    if (std::strcmp(kept, lpszDevName) == 0) return device;
  }
  return nullptr;
}
