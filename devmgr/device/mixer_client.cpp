#include "devmgr/device/mixer_client.h"

#include "config/orvcfg.h"
#include "devmgr/devmgr/devmgr.h"

namespace orv::devmgr {

namespace {

constexpr char kRecordingStatus[] = "\\users\\default\\orv\\recording\\status";

CDevice* MixerOf(CDevice& device, MixerSet mixer) {
  CDevMgr* manager = device.GetDevMgr();
  if (manager == nullptr) return nullptr;
  if (mixer == kSoundMixer) return manager->GETSOUNDDEV();
  return manager->GETVIDEODEV();
}

}  // namespace

void SelectIntoMixers(CDevice& device, unsigned mixers) {
  CDevMgr* manager = device.GetDevMgr();
  if (manager == nullptr) return;
  if ((mixers & kSoundMixer) != 0) {
    if (CDevSound* sound = manager->GETSOUNDDEV()) sound->SelectDevice(&device);
  }
  if ((mixers & kVideoMixer) != 0) {
    if (CDevVideo* video = manager->GETVIDEODEV()) video->SelectDevice(&device);
  }
}

void UnselectFromMixers(CDevice& device, unsigned mixers) {
  CDevMgr* manager = device.GetDevMgr();
  if (manager == nullptr) return;
  if ((mixers & kSoundMixer) != 0) {
    if (CDevSound* sound = manager->GETSOUNDDEV()) sound->UnselectDevice(&device);
  }
  if ((mixers & kVideoMixer) != 0) {
    if (CDevVideo* video = manager->GETVIDEODEV()) video->UnselectDevice(&device);
  }
}

WORD RecordThroughMixer(CDevice& device, MixerSet mixer, const char* lpszFile) {
  CDevice* recorder = MixerOf(device, mixer);
  if (recorder == nullptr) return device.CDevice::Record(lpszFile);
  const WORD status = 0;
  CONFIGWRITEITEM(kRecordingStatus, CONFIG_WORD, &status, sizeof status);
  return recorder->Record(lpszFile);
}

BOOL CanRecordThroughMixer(CDevice& device, MixerSet mixer) {
  CDevice* recorder = MixerOf(device, mixer);
  return recorder != nullptr ? recorder->ISRECORDING() : device.CDevice::ISRECORDING();
}

}  // namespace orv::devmgr
