// The screen saver's fade on a 640 x 480 screen at 256 colours: 100 steps out and 100 back in,
// each a new DAC and the screen composed through it, against 200 plain compositions.
#include <benchmark/benchmark.h>

#include <array>

#include "bench/bench_session.h"
#include "outside/graphics/board.h"
#include "outside/graphics/display_power.h"
#include "platform/gdi/dc.h"

namespace {

using Palette = std::array<PALETTEENTRY, 256>;

void BM_FadeOutAndIn(benchmark::State& state) {
  orv::bench::BenchSession session;
  orv::gdi::SetScreenBitsPerPixel(8);
  orv::outside::InstallGraphicsBoard();
  orv::outside::DisplayPower& power = orv::outside::TheDisplayPower();
  Palette saved{};
  // Read once and not changed afterwards. Each step is computed from saved rather than from the
  // step before, so rounding does not build up over the steps or the iterations.
  power.GetDac(0, 256, saved.data());
  for (auto _ : state) {
    Palette working = saved;
    for (int direction = 0; direction < 2; ++direction) {
      for (int i = 1; i <= 100; ++i) {
        for (std::size_t n = 0; n < 256; ++n) {
          const auto level = [&](BYTE c) {
            // Fades to half brightness, not to black. A level of 200 goes from 199 at i = 1 to 100
            // at i = 100, then from 101 back to 200. The product is computed as int, at most 100 *
            // 255 = 25,500, so it does not overflow a BYTE before the division.
            return static_cast<BYTE>(direction == 0 ? c - (i * c) / 200 : c / 2 + (i * c) / 200);
          };
          working[n].peRed = level(saved[n].peRed);
          working[n].peGreen = level(saved[n].peGreen);
          working[n].peBlue = level(saved[n].peBlue);
        }
        power.SetDac(0, 256, working.data());
        benchmark::DoNotOptimize(orv::user::ComposedScreen());
      }
    }
    // Drops the trace after the 200 SetDac calls of an iteration, so that none of it carries over
    // into the next; this is part of the measured time.
    power.ClearTrace();
  }
}
BENCHMARK(BM_FadeOutAndIn)->Unit(benchmark::kMillisecond);

void BM_TwoHundredPlainCompositions(benchmark::State& state) {
  orv::bench::BenchSession session;
  orv::gdi::SetScreenBitsPerPixel(8);
  for (auto _ : state) {
    // Matches the 2 * 100 compositions of the fade, so the difference between the two results is
    // the cost of the palette arithmetic and the DAC calls.
    for (int i = 0; i < 200; ++i) benchmark::DoNotOptimize(orv::user::ComposedScreen());
  }
}
BENCHMARK(BM_TwoHundredPlainCompositions)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
