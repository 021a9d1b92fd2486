// The sound engine's mix against a plain copy of as many samples, in the same run.
//   BM_MixTenSeconds: 10 s of a 22050 Hz 8-bit mono stream resampled to 48 kHz stereo, plus a
//                     line input, into 16-bit frames   (goal: under 1 % of the sound's 10 s,
//                     that is under 100 ms per iteration)
//   BM_CopyTenSeconds: the same number of output samples copied from a buffer, the floor that
//                     any mix stands on
//   BM_RecordQuality3/10 and /600: a waveaudio recording of the mix at 44100 Hz stereo 8-bit for
//                     10 s and for 10 minutes on virtual time, then saved; counter peak_heap is
//                     the most the heap grew while recording (goal: the 10-minute one within
//                     64 KiB of the 10-second one: the sound streams to its file)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <malloc.h>
#include <vector>

#include "platform/mmsystem/mmsystem.h"

#include "platform/mmsystem/sound_engine.h"
#include "platform/testing/session_fixture.h"

namespace {

constexpr DWORD kSinkRate = 48000;
constexpr std::size_t kOutputFrames = kSinkRate * 10;
constexpr std::size_t kChunk = 4096;

class Engine {
public:
  Engine() {
    orv::mm::SetAudioSettings({orv::mm::AudioOutput::Off, kSinkRate});
    orv::SessionOptions options;
    options.home = home_.path();
    options.clock = orv::SessionClock::Mode::Virtual;
    orv::Session::Start(options);
    orv::mm::SoundEngine& engine = orv::mm::SoundEngine::Get();
    std::vector<BYTE> tone(22050 * 11);
    for (std::size_t i = 0; i < tone.size(); ++i) {
      tone[i] = static_cast<BYTE>(128 + 100 * std::sin(2 * M_PI * 440 * static_cast<double>(i) / 22050));
    }
    stream_ = engine.CreateStream({1, 22050, 8}, std::move(tone));
    engine.Start(stream_, 0);
    engine.AddLineInput("radio", [](float* stereo, std::size_t frames, DWORD) {
      for (std::size_t i = 0; i < frames * 2; ++i) stereo[i] += 0.1F;
    });
  }
  ~Engine() {
    orv::Session::End();
    orv::mm::SetAudioSettings({});
  }
  void Restart() { orv::mm::SoundEngine::Get().Start(stream_, 0); }

private:
  orv::testing::TempHome home_;
  orv::mm::StreamId stream_ = 0;
};

void BM_MixTenSeconds(benchmark::State& state) {
  Engine engine;
  std::vector<std::int16_t> out(kChunk * 2);
  for (auto _ : state) {
    engine.Restart();
    for (std::size_t done = 0; done < kOutputFrames; done += kChunk) {
      orv::mm::SoundEngine::Get().RenderFrames(out.data(), std::min(kChunk, kOutputFrames - done));
    }
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_MixTenSeconds)->Unit(benchmark::kMillisecond);

void BM_CopyTenSeconds(benchmark::State& state) {
  std::vector<std::int16_t> source(kOutputFrames * 2, 1000);
  std::vector<std::int16_t> out(kChunk * 2);
  for (auto _ : state) {
    for (std::size_t done = 0; done < kOutputFrames; done += kChunk) {
      std::size_t count = std::min(kChunk, kOutputFrames - done);
      std::memcpy(out.data(), source.data() + done * 2, count * 2 * sizeof(std::int16_t));
      benchmark::DoNotOptimize(out.data());
    }
  }
}
BENCHMARK(BM_CopyTenSeconds)->Unit(benchmark::kMillisecond);

void BM_RecordQuality3(benchmark::State& state) {
  Engine engine;
  const auto seconds = static_cast<DWORD>(state.range(0));
  double peak = 0;
  for (auto _ : state) {
    const auto before = static_cast<long long>(mallinfo2().uordblks);
    MCI_OPEN_PARMS open{};
    open.lpstrDeviceType = "waveaudio";
    open.lpstrElementName = "";
    if (mciSendCommand(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT, reinterpret_cast<DWORD_PTR>(&open)) != 0) {
      state.SkipWithError("waveaudio does not open");
      return;
    }
    MCI_WAVE_SET_PARMS set{};
    set.wFormatTag = WAVE_FORMAT_PCM;
    set.nChannels = 2;
    set.nSamplesPerSec = 44100;
    set.wBitsPerSample = 8;
    mciSendCommand(open.wDeviceID, MCI_SET,
                   MCI_WAVE_SET_FORMATTAG | MCI_WAVE_SET_CHANNELS | MCI_WAVE_SET_SAMPLESPERSEC |
                       MCI_WAVE_SET_BITSPERSAMPLE,
                   reinterpret_cast<DWORD_PTR>(&set));
    MCI_RECORD_PARMS record{};
    mciSendCommand(open.wDeviceID, MCI_RECORD, 0, reinterpret_cast<DWORD_PTR>(&record));
    long long most = 0;
    for (DWORD second = 0; second < seconds; ++second) {
      orv::Session::Get().clock().Advance(1000);
      most = std::max(most, static_cast<long long>(mallinfo2().uordblks) - before);
    }
    MCI_SAVE_PARMS save{};
    save.lpfilename = "C:\\BENCH.WAV";
    mciSendCommand(open.wDeviceID, MCI_SAVE, MCI_SAVE_FILE, reinterpret_cast<DWORD_PTR>(&save));
    MCI_GENERIC_PARMS close{};
    mciSendCommand(open.wDeviceID, MCI_CLOSE, 0, reinterpret_cast<DWORD_PTR>(&close));
    peak = std::max(peak, static_cast<double>(most));
  }
  state.counters["peak_heap"] = peak;
}
BENCHMARK(BM_RecordQuality3)->Arg(10)->Arg(600)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
