// QXSOUND.DRV's own parts: the card mixers of every family, and recording both ways.
#include "drivers/sound/qxsound/card_mixer.h"
#include "drivers/sound/qxsound/qxsound.h"

MixerBackend& BuildMixer(DWORD* ownId) {
  static CardMixer mixer;
  mixer.SetOwnId(ownId);
  return mixer;
}

const SoundRules& BuildRules() {
  static const SoundRules rules;
  return rules;
}
