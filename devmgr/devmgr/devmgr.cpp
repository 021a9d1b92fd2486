// CDevMgr: building the devices from the configuration, looking them up, and the mixers'
// ownership with its history.
#include "devmgr/devmgr/devmgr.h"

#include <cstring>

#include "devmgr/devcfg/device_key.h"
#include "devmgr/devmgr/device_factory.h"
#include "platform/classlib/winapp.h"
#include "platform/kernel/lstr.h"
#include "support/qxrgstr/qxrgstr.h"

IMPLEMENT_DYNAMIC(CDevMgr, CObject)
IMPLEMENT_DYNAMIC(CLRUobj, CObject)

namespace {

enum class Role { Sound, Video, Filed, NotEnabled };

struct DeviceSlot {
  const char* key;      // under \software\orv
  const char* filedAs;  // the short name modules ask for
  Role role;
};

// In the order the devices are made: the generic CD device finds the four disc-type devices by
// name when it is made.
const DeviceSlot kDeviceSlots[] = {
    {"sound", nullptr, Role::Sound},
    {"video", nullptr, Role::Video},
    {"vtext", "vtext", Role::Filed},
    {"tv", "tv", Role::Filed},
    {"cd_audio", "cd_audio", Role::Filed},
    {"cd_video", "cd_video", Role::Filed},
    {"cd_photo", "cd_photo", Role::Filed},
    {"enumfile", "cd_data", Role::Filed},
    {"cd", "cd", Role::Filed},
    {"radio", "radio", Role::Filed},
    {"phone", "phone", Role::Filed},
    {"wave", "wave", Role::Filed},
    {"remotemouse", "remotemouse", Role::Filed},
    // The internet module only needs to find a device; its driver is never used.
    {"internet", "internet", Role::NotEnabled},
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

  CDevice* device = CreateDeviceForKey(lpszKey, config->file_name.c_str(), this);
  if (device == nullptr) return;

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
  switch (slot->role) {
    case Role::Sound:
    case Role::Video: {
      // A mixer that does not open is no mixer: clients would select into a closed device.
      if (slot->role == Role::Sound && device->IsKindOf(RUNTIME_CLASS(CDevSound))) {
        result = static_cast<CDevSound*>(device)->OPEN();
      } else if (slot->role == Role::Video && device->IsKindOf(RUNTIME_CLASS(CDevVideo))) {
        result = device->Open(static_cast<CDevModule*>(nullptr));
      } else {
        result = QX_ERROR_FAILED;
      }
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
      return;
    }
    case Role::Filed:
    case Role::NotEnabled:
      m_DevMap.SetAt(slot->filedAs, device);
      return;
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
    delete static_cast<CDevice*>(device);
  }
  for (POSITION position = m_DevMap.GetStartPosition(); position != nullptr;) {
    CString name;
    void* device = nullptr;
    m_DevMap.GetNextAssoc(position, name, device);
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
