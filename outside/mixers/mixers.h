// The mixers of the simulated sound cards. Each carries the control ids its card's own driver
// uses; their values drive the sound engine: the master volume and the wave line scale what
// plays, tone values are kept.
#pragma once

#include <string>
#include <vector>

#include "platform/mmsystem/mmsystem.h"

namespace orv::outside {

// The mixer known by its product name, or an empty one (no destinations) for an unknown name.
ORV_API mm::MixerInfo SimulatedMixer(const std::string& name);
ORV_API std::vector<std::string> SimulatedMixerNames();

// Registers the mixers named, in order, for the running session.
ORV_API void InstallMixers(const std::vector<std::string>& names);
// The mixers of HARDWARE.INI [SoundCard] Mixers= (names separated by ';'); without the key the
// ACI card's mixer.
ORV_API void InstallConfiguredMixers();

}  // namespace orv::outside
