// The control ids of the maker's cards, by channel.
#include "drivers/sound/qxsound/card_mixer.h"

// Fills the per-channel lists with the "no control" markers, so a builder that sets only some of
// them leaves the others absent instead of pointing at control 0, which is a real id. The single
// ids, such as master and bass, stay as a fresh MixerControlMap has them.
MixerControlMap EmptyControlMap() {
  MixerControlMap map;
  map.volume.fill(kNoVolume);
  map.recordVolume.fill(kNoVolume);
  map.switches.fill(kNoSwitch);
  map.recordSwitch.fill(kNoSwitch);
  return map;
}

MixerControlMap AciControlMap() {
  MixerControlMap map = EmptyControlMap();
  map.master = 9;
  // The position is the channel number that ChannelOfSource returns: the CD is channel 2 and gets
  // control 7, wave output is channel 10 and gets 3. Channels 4 and 7 share control 6.
  map.volume = {kNoVolume, 5, 7, 8, 6, 2, kNoVolume, 6, kNoVolume, kNoVolume, 3, 4, kNoVolume};
  map.recordMaster = 16;
  return map;
}

MixerControlMap PikeControlMap() {
  MixerControlMap map = EmptyControlMap();
  map.master = 0;
  map.bass = 6;
  map.treble = 5;
  // Channels 1, 2, 3, 6 and 7 share volume 29, so setting one changes them all; only their
  // switches tell them apart.
  map.volume = {kNoVolume, 29, 29, 29, kNoVolume, kNoVolume, 29, 29, 20, kNoVolume, 17, 14, 26};
  map.switches = {kNoSwitch, 54, 52, 51, kNoSwitch, kNoSwitch, 55, 56, kNoSwitch, kNoSwitch};
  map.recordMaster = 32;
  map.recordVolume = {kNoVolume, kNoVolume, kNoVolume, kNoVolume, kNoVolume, kNoVolume, kNoVolume, kNoVolume,
                      35, kNoVolume, 53, 49, 57};
  map.recordSwitch = {kNoSwitch, kNoSwitch, kNoSwitch, kNoSwitch, kNoSwitch, kNoSwitch, kNoSwitch, kNoSwitch, 36, 36};
  return map;
}

MixerControlMap TelvarControlMap() {
  MixerControlMap map = EmptyControlMap();
  map.master = 0;
  map.bass = 10;
  map.treble = 9;
  map.volume = {kNoVolume, 44, 34, 39, kNoVolume, kNoVolume, 39, 39, kNoVolume, kNoVolume, 26, 22, 30};
  // Channels 6 and 7 hold DSP markers here instead of mixer control ids, though their volume is
  // control 39, shared with channel 3.
  map.switches = {kNoSwitch, 48, 38, 43, kNoSwitch, kNoSwitch, kDspTv, kDspRadio, kNoSwitch, kNoSwitch};
  map.recordMaster = 11;
  map.recordVolume = {kNoVolume, 71, 61, 66, kNoVolume, kNoVolume, 66, 66, kNoVolume, kNoVolume, 53, 49, 57};
  map.recordSwitch = {kNoSwitch, 75, 65, 70, kNoSwitch, kNoSwitch, kDspTv, kDspRadio, kNoSwitch, kNoSwitch};
  return map;
}

WORD ChannelOfSource(DWORD componentType) {
  switch (componentType) {
  case MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE: return 1;
  case MIXERLINE_COMPONENTTYPE_SRC_COMPACTDISC: return 2;
  case MIXERLINE_COMPONENTTYPE_SRC_LINE: return 3;
  case MIXERLINE_COMPONENTTYPE_SRC_AUXILIARY: return 4;
  case MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT: return 10;
  case MIXERLINE_COMPONENTTYPE_SRC_SYNTHESIZER: return 11;
  case MIXERLINE_COMPONENTTYPE_SRC_PCSPEAKER: return 12;
  default: return 0;
  }
}
