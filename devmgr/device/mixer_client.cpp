/*
 * Looks up a device's mixer through its manager on each call, so no mixer pointer is held here
 * between calls. A device without a manager is treated like one whose manager has no mixer.
 * Selecting and unselecting then do nothing, while recording falls back to the device's own
 * base-class implementation.
 */
#include "devmgr/device/mixer_client.h"

#include "devmgr/devmgr/devmgr.h"

namespace orv::devmgr {

namespace {

// Compares for equality and does not test bits: a value other than exactly kSoundMixer yields the
// video mixer.
CDevice* MixerOf(const CDevice& device, MixerSet mixer) {
  if (mixer == kSoundMixer) return SoundMixerOf(device);
  return VideoMixerOf(device);
}

}  // namespace

CDevSound* SoundMixerOf(const CDevice& device) {
  CDevMgr* manager = device.GetDevMgr();
  return manager != nullptr ? manager->GETSOUNDDEV() : nullptr;
}

CDevVideo* VideoMixerOf(const CDevice& device) {
  CDevMgr* manager = device.GetDevMgr();
  return manager != nullptr ? manager->GETVIDEODEV() : nullptr;
}

// The argument is a bit set: 3 covers both mixers, 0 neither.
void SelectIntoMixers(CDevice& device, unsigned mixers) {
  if ((mixers & kSoundMixer) != 0) {
    if (CDevSound* sound = SoundMixerOf(device)) sound->SelectDevice(&device);
  }
  if ((mixers & kVideoMixer) != 0) {
    if (CDevVideo* video = VideoMixerOf(device)) video->SelectDevice(&device);
  }
}

void UnselectFromMixers(CDevice& device, unsigned mixers) {
  if ((mixers & kSoundMixer) != 0) {
    if (CDevSound* sound = SoundMixerOf(device)) sound->UnselectDevice(&device);
  }
  if ((mixers & kVideoMixer) != 0) {
    if (CDevVideo* video = VideoMixerOf(device)) video->UnselectDevice(&device);
  }
}

WORD RecordThroughMixer(CDevice& device, MixerSet mixer, const char* lpszFile) {
  CDevice* recorder = MixerOf(device, mixer);
  // The qualified call bypasses the virtual override: CDevPhotoCD::Record comes through here, and
  // a virtual call would recurse without end.
  if (recorder == nullptr) return device.CDevice::Record(lpszFile);
  CDevice::ResetRecordingStatus();
  return recorder->Record(lpszFile);
}

BOOL CanRecordThroughMixer(CDevice& device, MixerSet mixer) {
  CDevice* recorder = MixerOf(device, mixer);
  return recorder != nullptr ? recorder->ISRECORDING() : device.CDevice::ISRECORDING();
}

}  // namespace orv::devmgr
