// The call's sound through the session's wave output: one block of 8 kHz 16-bit mono, the
// device open from the start of a call's sound to its end.
#include "outside/phoneline/call_sound.h"

#include <cstring>
#include <memory>
#include <mutex>

#include "platform/kernel/trace.h"
#include "platform/mmsystem/mmsystem.h"
#include "platform/mmsystem/wave_out.h"

namespace orv::outside {
namespace {

constexpr std::size_t kKept = 16;

// The wave output keeps pointers to the header and the samples while it plays, so both must stay
// at one address. That is why the object lives on the heap and only its pointer is moved.
struct Playing {
  HWAVEOUT device = 0;
  bool open = false;
  Samples samples;
  WAVEHDR header{};
};

// The mutex guards both members; the device calls run outside it.
struct CallSounds {
  std::mutex mutex;
  std::vector<Samples> played;
  std::unique_ptr<Playing> playing;
};

CallSounds& TheSounds() {
  static CallSounds sounds;
  return sounds;
}

// The reset comes first because a block still queued can be neither unprepared nor its device
// closed. Clearing `open` makes a second call do nothing.
void Stop(Playing& playing) {
  if (!playing.open) return;
  waveOutReset(playing.device);
  waveOutUnprepareHeader(playing.device, &playing.header, sizeof playing.header);
  waveOutClose(playing.device);
  playing.open = false;
}

}  // namespace

// The sound is recorded before anything can fail, so empty and unplayable ones are listed too. The
// lock ends before StopCallSound, which takes the same non-recursive mutex.
void PlayCallSound(const Samples& samples) {
  CallSounds& sounds = TheSounds();
  {
    std::lock_guard lock(sounds.mutex);
    sounds.played.push_back(samples);
    if (sounds.played.size() > kKept) sounds.played.erase(sounds.played.begin());
  }
  StopCallSound();
  if (samples.empty()) return;
  auto playing = std::make_unique<Playing>();
  playing->samples = samples;
  PCMWAVEFORMAT format{};
  format.wf.wFormatTag = WAVE_FORMAT_PCM;
  format.wf.nChannels = 1;
  format.wf.nSamplesPerSec = kVoiceRate;
  // Two bytes a sample, one channel: 8000 samples make 16000 bytes a second.
  format.wf.nAvgBytesPerSec = kVoiceRate * 2;
  format.wf.nBlockAlign = 2;
  format.wBitsPerSample = 16;
  const UINT opened = waveOutOpen(&playing->device, WAVE_MAPPER, &format.wf, 0, 0, CALLBACK_NULL);
  if (opened != MMSYSERR_NOERROR) {
    // The wave output belongs to someone else: the call goes on silent.
    OutputDebugString(("Phone line: no wave output for the call (" + std::to_string(opened) + ")\n").c_str());
    return;
  }
  playing->open = true;
  playing->header.lpData = reinterpret_cast<char*>(playing->samples.data());
  playing->header.dwBufferLength = static_cast<DWORD>(playing->samples.size() * sizeof(std::int16_t));
  waveOutPrepareHeader(playing->device, &playing->header, sizeof playing->header);
  if (waveOutWrite(playing->device, &playing->header, sizeof playing->header) != MMSYSERR_NOERROR) {
    Stop(*playing);
    return;
  }
  std::lock_guard lock(sounds.mutex);
  // Handed over only once it plays; the earlier returns let the object go with its device closed.
  sounds.playing = std::move(playing);
}

// Takes the sound out under the lock and closes it afterwards. Nothing closes the device when the
// block runs out, so a finished sound holds it until this call.
void StopCallSound() {
  CallSounds& sounds = TheSounds();
  std::unique_ptr<Playing> playing;
  {
    std::lock_guard lock(sounds.mutex);
    playing = std::move(sounds.playing);
  }
  if (playing) Stop(*playing);
}

std::vector<Samples> CallSoundsPlayed() {
  CallSounds& sounds = TheSounds();
  std::lock_guard lock(sounds.mutex);
  return sounds.played;
}

void ClearCallSounds() {
  CallSounds& sounds = TheSounds();
  std::lock_guard lock(sounds.mutex);
  sounds.played.clear();
}

}  // namespace orv::outside
