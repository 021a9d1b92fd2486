// Installing the simulated mixers; the first one drives the sound engine's wave line and input.
#include <cstring>

#include "outside/mixers/mixers.h"
#include "platform/kernel/profile.h"
#include "platform/mmsystem/sound_engine.h"

namespace orv::outside {

namespace {

// The first control of a type on a line of the type, 0xFFFFFFFF when there is none.
DWORD ControlOf(const mm::MixerLineInfo& line, DWORD type) {
  for (const mm::MixerControlInfo& control : line.controls) {
    if (control.type == type) return control.id;
  }
  return 0xFFFFFFFF;
}

// The master volume and the wave source's volume and mute of the speakers: their product is the
// gain of everything that plays. The record master scales what the card's input hears of it.
struct WaveLine {
  UINT device = 0;
  DWORD master = 0xFFFFFFFF;
  DWORD wave = 0xFFFFFFFF;
  DWORD waveMute = 0xFFFFFFFF;
  DWORD recordMaster = 0xFFFFFFFF;  // the wave-in destination's volume
};

float Level(UINT device, DWORD control) {
  if (control == 0xFFFFFFFF) return 1.0F;
  std::vector<DWORD> values = mm::MixerValues(device, control);
  if (values.empty()) return 1.0F;
  DWORD sum = 0;
  for (DWORD value : values) sum += value & 0xFFFF;
  return static_cast<float>(sum) / static_cast<float>(values.size()) / 65535.0F;
}

void ApplyWaveLine(const WaveLine& line) {
  float gain = Level(line.device, line.master) * Level(line.device, line.wave);
  if (line.waveMute != 0xFFFFFFFF) {
    std::vector<DWORD> mute = mm::MixerValues(line.device, line.waveMute);
    if (!mute.empty() && mute[0] != 0) gain = 0.0F;
  }
  mm::SoundEngine::Get().SetWaveGain(gain);
  mm::SoundEngine::Get().SetCaptureGain(Level(line.device, line.recordMaster));
}

}  // namespace

void InstallMixers(const std::vector<std::string>& names) {
  bool first = mixerGetNumDevs() == 0;
  for (const std::string& name : names) {
    mm::MixerInfo info = SimulatedMixer(name);
    if (!first) {
      mm::RegisterMixer(std::move(info));
      continue;
    }
    first = false;
    WaveLine line;
    line.device = mixerGetNumDevs();
    for (const mm::MixerDestinationInfo& destination : info.destinations) {
      if (destination.line.componentType == MIXERLINE_COMPONENTTYPE_DST_WAVEIN) {
        line.recordMaster = ControlOf(destination.line, MIXERCONTROL_CONTROLTYPE_VOLUME);
      }
      if (destination.line.componentType != MIXERLINE_COMPONENTTYPE_DST_SPEAKERS) continue;
      line.master = ControlOf(destination.line, MIXERCONTROL_CONTROLTYPE_VOLUME);
      for (const mm::MixerLineInfo& source : destination.sources) {
        if (source.componentType != MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT) continue;
        line.wave = ControlOf(source, MIXERCONTROL_CONTROLTYPE_VOLUME);
        line.waveMute = ControlOf(source, MIXERCONTROL_CONTROLTYPE_MUTE);
      }
    }
    mm::RegisterMixer(std::move(info), [line](DWORD, const std::vector<DWORD>&) { ApplyWaveLine(line); });
  }
}

void InstallConfiguredMixers() {
  char text[512];
  GetPrivateProfileString("SoundCard", "Mixers", "vexaSOUND Mixer (354)", text, sizeof text,
                          "C:\\ORV\\DEMO\\HARDWARE.INI");
  std::vector<std::string> names;
  std::string list = text;
  std::size_t start = 0;
  while (start <= list.size()) {
    std::size_t end = list.find(';', start);
    if (end == std::string::npos) end = list.size();
    std::string name = list.substr(start, end - start);
    // Names keep their blanks inside and at the end (one card's name ends in a blank).
    while (!name.empty() && name.front() == ' ') name.erase(name.begin());
    if (!name.empty()) names.push_back(name);
    start = end + 1;
  }
  InstallMixers(names);
}

}  // namespace orv::outside
