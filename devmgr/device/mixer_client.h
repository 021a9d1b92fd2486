// What a device whose sound or picture passes through a mixer does with it: it is selected into
// the mixers when it opens and unselected when it closes (the results are not used: a missing
// mixer or mixer function changes nothing), and it records through the mixer, whose driver
// records whatever client it has active.
#pragma once

#include "platform/kernel/wintypes.h"

class CDevice;
class CDevSound;
class CDevVideo;

namespace orv::devmgr {

enum MixerSet : unsigned { kSoundMixer = 1, kVideoMixer = 2 };

// The mixer of the device's manager, or null (no manager, or it has no such mixer).
CDevSound* SoundMixerOf(const CDevice& device);
CDevVideo* VideoMixerOf(const CDevice& device);

// Selects the device into / unselects it from each mixer of the set that the manager has.
void SelectIntoMixers(CDevice& device, unsigned mixers);
void UnselectFromMixers(CDevice& device, unsigned mixers);

// With the manager's mixer (kSoundMixer or kVideoMixer): writes recording status 0 and answers
// the mixer's CDevice::Record; without it the device's own CDevice::Record.
WORD RecordThroughMixer(CDevice& device, MixerSet mixer, const char* lpszFile);
// The mixer's CDevice::ISRECORDING when the manager has the mixer, else the device's own.
BOOL CanRecordThroughMixer(CDevice& device, MixerSet mixer);

}  // namespace orv::devmgr
