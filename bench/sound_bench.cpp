// The sound engine's mix against a plain copy of as many samples, in the same run.
//   BM_MixTenSeconds: 10 s of a 22050 Hz 8-bit mono stream resampled to 48 kHz stereo, plus a
//                     line input, into 16-bit frames   (goal: under 1 % of the sound's 10 s,
//                     that is under 100 ms per iteration)
//   BM_CopyTenSeconds: the same number of output samples copied from a buffer, the floor that
//                     any mix stands on
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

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

}  // namespace

BENCHMARK_MAIN();
