// The call's sound. Until the session has its wave output, the line keeps what it would play;
// PlayCallSound is the one place that hands the samples on.
#include "outside/phoneline/call_sound.h"

#include <mutex>

namespace orv::outside {
namespace {

constexpr std::size_t kKept = 16;

struct Played {
  std::mutex mutex;
  std::vector<Samples> sounds;
};

Played& ThePlayed() {
  static Played played;
  return played;
}

}  // namespace

void PlayCallSound(const Samples& samples) {
  Played& played = ThePlayed();
  std::lock_guard lock(played.mutex);
  played.sounds.push_back(samples);
  if (played.sounds.size() > kKept) played.sounds.erase(played.sounds.begin());
}

void StopCallSound() {}

std::vector<Samples> CallSoundsPlayed() {
  Played& played = ThePlayed();
  std::lock_guard lock(played.mutex);
  return played.sounds;
}

void ClearCallSounds() {
  Played& played = ThePlayed();
  std::lock_guard lock(played.mutex);
  played.sounds.clear();
}

}  // namespace orv::outside
