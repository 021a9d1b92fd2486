// Where a call's sound goes: the session's wave output.
#pragma once

#include "outside/phoneline/voice.h"

namespace orv::outside {

// Starts the call's sound (8 kHz mono) on the wave output, replacing one that plays; without a
// free wave output the call stays silent.
ORV_API void PlayCallSound(const Samples& samples);
ORV_API void StopCallSound();

// For tests: the last sounds started (the newest sixteen).
ORV_API std::vector<Samples> CallSoundsPlayed();
ORV_API void ClearCallSounds();

}  // namespace orv::outside
