/*
 * Simulates an FM tuner behind an auxiliary device: driver messages set its state, and the sound
 * engine pulls its tone or noise through a line callback. A tune message looks up the station by
 * exact frequency and hands it to the RDS decoder, whose serial link is worked through two further
 * messages. The tuner's mutex covers both its own state and the decoder's. InstallRadioAux wires
 * it up: the mixer level scales the samples, while the master and radio volumes together set the
 * line gain.
 */
#include "outside/aci/fm_tuner.h"

#include <cmath>
#include <cstring>
#include <string>

#include "platform/kernel/clock.h"
#include "platform/kernel/lstr.h"
#include "platform/kernel/session.h"
#include "platform/mmsystem/mmsystem.h"
#include "platform/mmsystem/sound_engine.h"
#include "outside/mixers/mixers.h"

namespace orv::outside {

namespace {

enum : DWORD { kInitDecoder = 0, kMute = 1, kSetStereo = 2, kTune = 3, kReadStatus = 6 };

std::mutex g_mutex;
const Session* g_session = nullptr;
std::shared_ptr<FmTuner> g_tuner;

std::uint64_t Now() { return GetTickCount(); }

// The card's mixer and the volume control of its auxiliary source; none when another mixer is
// installed.
struct AuxSource {
  int mixer = -1;
  DWORD control = 0;
};

// Only the first mixer whose capabilities can be read is searched. When it has no auxiliary volume
// control under a speakers destination, the result keeps mixer -1 and later devices are not tried.
AuxSource FindAuxSource() {
  for (UINT device = 0; device < mixerGetNumDevs(); ++device) {
    MIXERCAPS caps{};
    if (mixerGetDevCaps(device, &caps, sizeof caps) != MMSYSERR_NOERROR) continue;
    const mm::MixerInfo info = SimulatedMixer(caps.szPname);
    for (const mm::MixerDestinationInfo& destination : info.destinations) {
      if (destination.line.componentType != MIXERLINE_COMPONENTTYPE_DST_SPEAKERS) continue;
      for (const mm::MixerLineInfo& source : destination.sources) {
        if (source.componentType != MIXERLINE_COMPONENTTYPE_SRC_AUXILIARY) continue;
        for (const mm::MixerControlInfo& control : source.controls) {
          if (control.type == MIXERCONTROL_CONTROLTYPE_VOLUME) return {static_cast<int>(device), control.id};
        }
      }
    }
    return {};
  }
  return {};
}

// Averages the channels' low words into 0 to 1: 0xFFFF and 0 give 0.5. Without a control to read,
// the level is 1, so the mixer does not attenuate the tuner.
float MixerLevel(const AuxSource& source) {
  if (source.mixer < 0) return 1.0F;
  const std::vector<DWORD> values = mm::MixerValues(static_cast<UINT>(source.mixer), source.control);
  if (values.empty()) return 1.0F;
  DWORD sum = 0;
  for (DWORD value : values) sum += value & 0xFFFF;
  return static_cast<float>(sum) / static_cast<float>(values.size()) / 65535.0F;
}

// The volume holds one channel in each 16-bit half, but the line takes a single gain, so they are
// averaged: 0x8000FFFF gives about 0.75.
float Level(DWORD volume) {
  return (static_cast<float>(volume & 0xFFFF) + static_cast<float>(volume >> 16)) / 2.0F / 65535.0F;
}

}  // namespace

FmTuner::FmTuner(int version, std::vector<world::FmStation> stations)
    : version_(version), stations_(std::move(stations)) {}

// Call with mutex_ held. Frequency 0 means not tuned and finds nothing. The pointer goes into
// stations_, which is not changed after construction.
const world::FmStation* FmTuner::Tuned() const {
  for (const world::FmStation& station : stations_) {
    if (frequency_ != 0 && station.frequency == frequency_) return &station;
  }
  return nullptr;
}

DWORD FmTuner::Message(UINT message, DWORD param1, DWORD param2) {
  std::lock_guard lock(mutex_);
  switch (message) {
    case kSerialStatus:
      return decoder_.Status(Now());
    case kSerialWrite:
      decoder_.Write(static_cast<BYTE>(param1), Now());
      return 0;
    case kTunerCommand:
      break;
    default:
      return MMSYSERR_NOTSUPPORTED;
  }
  switch (param1) {
    case kInitDecoder:
      decoder_.Reset(Now());
      return 0;
    case kMute:
      muted_ = param2 != 0;
      return 0;
    case kSetStereo:
      stereo_ = param2 != 0;
      return 0;
    case kTune: {
      if (tuneValues_.size() >= 4096) tuneValues_.erase(tuneValues_.begin(), tuneValues_.begin() + 2048);
      tuneValues_.push_back(param2);
      // Both scales end in 10 kHz units: 9850 on version 6 and 985 on version 5 both give 9850. A
      // result too large for a WORD becomes 0, the untuned state.
      const DWORD tenKhz = version_ > 5 ? param2 : param2 * 10;
      frequency_ = static_cast<WORD>(tenKhz > 0xFFFF ? 0 : tenKhz);
      const world::FmStation* station = Tuned();
      // Even a repeated tune to the same station restarts the decoder and drops the items it had
      // collected.
      decoder_.Receive(station, Now(), station != nullptr ? station->strength : 0);
      return tuneAnswer_.value_or(0);
    }
    case kReadStatus: {
      const world::FmStation* station = Tuned();
      // A nonzero param2 selects status byte A, zero selects byte B. A stereo station of strength
      // 3 gives 0x43 for A.
      if (param2 != 0) {
        if (station == nullptr) return kNoCarrier;
        return static_cast<DWORD>((station->stereo ? kStereo : 0) | (station->strength & 3));
      }
      if (station == nullptr) return kNoStation;
      return station->rds() ? kRds : 0;
    }
    default:
      return MMSYSERR_NOTSUPPORTED;
  }
}

void FmTuner::Fill(float* stereo, std::size_t frames, DWORD rate, float gain) {
  std::lock_guard lock(mutex_);
  if (muted_ || frequency_ == 0 || rate == 0 || gain <= 0.0F) return;
  const world::FmStation* station = Tuned();
  const float loudness = gain * (station != nullptr ? 0.1F * static_cast<float>(station->strength) : 0.1F);
  const bool noise = station == nullptr || station->tone == 0;
  const double step = station != nullptr ? 2.0 * 3.14159265358979 * station->tone / rate : 0.0;
  for (std::size_t i = 0; i < frames; ++i) {
    float value = 0.0F;
    if (noise) {
      // The generator's upper 24 bits map to -1 up to just below 1. Its state persists between
      // calls, so the noise does not start over with each buffer.
      noise_ = noise_ * 1664525u + 1013904223u;
      value = loudness * (static_cast<float>(noise_ >> 8) / 8388608.0F - 1.0F);
    } else {
      value = loudness * static_cast<float>(std::sin(phase_));
      // The phase carries over to the next call, so the tone does not jump between buffers;
      // wrapping at a full turn keeps it small.
      phase_ = std::fmod(phase_ + step, 2.0 * 3.14159265358979);
    }
    stereo[2 * i] += value;
    stereo[2 * i + 1] += value;
  }
}

WORD FmTuner::frequency() const {
  std::lock_guard lock(mutex_);
  return frequency_;
}

std::vector<DWORD> FmTuner::tuneValues() const {
  std::lock_guard lock(mutex_);
  return tuneValues_;
}

bool FmTuner::muted() const {
  std::lock_guard lock(mutex_);
  return muted_;
}

void FmTuner::ScriptTuneAnswer(std::optional<DWORD> answer) {
  std::lock_guard lock(mutex_);
  tuneAnswer_ = answer;
}

std::shared_ptr<FmTuner> TheFmTuner() {
  std::lock_guard lock(g_mutex);
  return g_session == &Session::Get() ? g_tuner : nullptr;
}

void InstallRadioAux(int version) {
  auto tuner = std::make_shared<FmTuner>(version, world::ReadFmStations());
  {
    std::lock_guard lock(g_mutex);
    g_session = &Session::Get();
    g_tuner = tuner;
  }
  // Ending the session only stops TheFmTuner from handing the tuner out; the callbacks below hold
  // their own shared pointers to it.
  Session::Get().OnEnd([] {
    std::lock_guard lock(g_mutex);
    g_session = nullptr;
    g_tuner.reset();
  });

  mm::SoundEngine& engine = mm::SoundEngine::Get();
  const AuxSource source = FindAuxSource();
  const mm::LineId line =
      engine.AddLineInput("radio card tuner", [tuner, source](float* stereo, std::size_t frames, DWORD rate) {
        tuner->Fill(stereo, frames, rate, MixerLevel(source));
      });
  // The line's gain: the master volume times the tuner's.
  auto volumes = std::make_shared<std::pair<DWORD, DWORD>>(0xFFFFFFFF, 0xFFFFFFFF);
  const auto apply = [volumes, line] {
    mm::SoundEngine::Get().SetLineGain(line, Level(volumes->first) * Level(volumes->second));
  };

  const auto device = [](const char* name, WORD product) {
    mm::AuxDeviceInfo info;
    info.caps.wMid = FmTuner::kMaker;
    info.caps.wPid = product;
    info.caps.vDriverVersion = 0x0100;
    lstrcpyn(info.caps.szPname, name, sizeof info.caps.szPname);
    info.caps.wTechnology = AUXCAPS_AUXIN;
    info.caps.dwSupport = AUXCAPS_VOLUME | AUXCAPS_LRVOLUME;
    return info;
  };
  mm::AuxDeviceInfo master = device("vexa Master", 17);
  master.volumeHook = [volumes, apply](DWORD volume) {
    volumes->first = volume;
    apply();
  };
  mm::RegisterAuxDevice(std::move(master));
  // These three keep their place between the master and the radio, so that the radio is registered
  // fourth after the master.
  mm::RegisterAuxDevice(device("vexa Line", 18));
  mm::RegisterAuxDevice(device("vexa CD", 19));
  mm::RegisterAuxDevice(device("vexa Synth", 20));
  mm::AuxDeviceInfo radio = device("vexa FM Radio", FmTuner::kProduct);
  radio.message = [tuner](UINT message, DWORD param1, DWORD param2) { return tuner->Message(message, param1, param2); };
  radio.volumeHook = [volumes, apply](DWORD volume) {
    volumes->second = volume;
    apply();
  };
  mm::RegisterAuxDevice(std::move(radio));
  for (int band = 1; band <= 7; ++band) {
    const std::string name = "vexa EQ Band " + std::to_string(band);
    mm::RegisterAuxDevice(device(name.c_str(), static_cast<WORD>(20 + band)));
  }
}

}  // namespace orv::outside
