// Live TV on a 640x480 screen: the board's frame every 40 ms and the screen presented with the
// overlay covering all of it. The counter core_share_at_25fps is the process CPU time that one
// frame costs, times 25: the share of one core that 25 frames a second take (goal: below 0.05).
#include <benchmark/benchmark.h>

#include <ctime>

#include "bench/bench_session.h"
#include "outside/overlay/overlay_board.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/file.h"
#include "platform/kernel/profile.h"
#include "platform/user/user.h"

namespace {

double ProcessSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void BM_LiveTvFullScreen(benchmark::State& state) {
  orv::bench::BenchSession session(640, 480);
  // The board and a world channel, as a new installation has them.
  _mkdir("C:\\ORV\\DEMO");
  WritePrivateProfileString("TV", "Present", "1", orv::world::kHardwareFile);
  WritePrivateProfileString("TV1", "Frequency", "175250000", orv::world::kWorldFile);
  WritePrivateProfileString("TV1", "Picture", "rings", orv::world::kWorldFile);
  orv::outside::InstallTvBoard();

  WNDCLASS window_class{};
  window_class.lpfnWndProc = DefWindowProc;
  window_class.hbrBackground = CreateSolidBrush(RGB(255, 0, 255));
  window_class.lpszClassName = "BenchTv";
  RegisterClass(&window_class);
  HWND tv = CreateWindow("BenchTv", "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
  UpdateWindow(tv);

  MCI_OVLY_OPEN_PARMS open{};
  open.lpstrDeviceType = "Overlay";
  mciSendCommand(0, MCI_OPEN, MCI_OPEN_TYPE, reinterpret_cast<DWORD_PTR>(&open));
  const MCIDEVICEID id = open.wDeviceID;
  MCI_OVLY_KEY_PARMS key{0, 0, 0, 0, 255, 0, 255};
  mciSendCommand(id, MCI_SET, 0x3C, reinterpret_cast<DWORD_PTR>(&key));
  MCI_OVLY_WINDOW_PARMS output{};
  output.hWnd = tv;
  mciSendCommand(id, MCI_WINDOW, 0x10002, reinterpret_cast<DWORD_PTR>(&output));
  MCI_OVLY_TUNER_PARMS tuner{};
  tuner.dwMHz = 175;
  tuner.dwKHz = 250;
  mciSendCommand(id, MCI_OVLY_TUNER, 0xE0002, reinterpret_cast<DWORD_PTR>(&tuner));
  mciSendCommand(id, MCI_SET, 0x3000, 0);

  orv::present::Screen& screen = orv::user::TheScreen();
  orv::gfx::Surface presented;
  double cpu = 0;
  auto first = orv::outside::TheOverlayBoard().ShownFrame();
  for (auto _ : state) {
    const double start = ProcessSeconds();
    orv::Session::Get().clock().Advance(orv::outside::kFrameMilliseconds);  // the board's next frame
    {
      std::lock_guard lock(screen.mutex);  // what a presenter does for each frame
      orv::present::Compose(screen.surface, screen.overlay, presented);
    }
    cpu += ProcessSeconds() - start;
    benchmark::DoNotOptimize(presented.pixels().data());
  }
  if (first == orv::outside::TheOverlayBoard().ShownFrame()) state.SkipWithError("no new frames");
  if (!screen.overlay.enabled) state.SkipWithError("no overlay");
  if (!first) state.SkipWithError("no first frame");
  state.counters["core_share_at_25fps"] = cpu / static_cast<double>(state.iterations()) * 25.0;
  mciSendCommand(id, MCI_CLOSE, 0, 0);
}
BENCHMARK(BM_LiveTvFullScreen)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace

BENCHMARK_MAIN();
