// QXMWSND.DRV's own parts: the DSP card's mixer lines, its client rules, and recording through
// MCI alone.
#include "drivers/sound/qxmwsnd/mwave_mixer.h"
#include "drivers/sound/qxsound/qxsound.h"

MixerBackend& BuildMixer(DWORD* ownId) {
  static MwaveMixer mixer;
  mixer.SetOwnId(ownId);
  return mixer;
}

const SoundRules& BuildRules() {
  static const SoundRules rules{.waveChannel = MwaveMixer::kMasterChannel + MwaveMixer::kWaveChannel,
                                .keepsLastClient = false,
                                .readsRecordingDevice = false,
                                .waveLineById = true,
                                .dspEscapes = true,
                                .recordsDirect = false,
                                .warnsOfSpace = false,
                                .readiesRecordFirst = true};
  return rules;
}
