// Teletext on virtual time: each iteration is one simulated second, so the CPU time per
// iteration over 1 s is the share of one core it takes (goal: under 1 %, that is 10 ms).
//   the broadcast of a channel sending 16 rows a field
//   the decoder chip taking those fields
//   a five-watch poll of the chip interface over the tuned board (broadcast and chip included)
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "drivers/vtext/vexatti/vexatti.h"
#include "outside/overlay/overlay_board.h"
#include "outside/teletext/decoder_chip.h"
#include "outside/vxk/vxk_control.h"
#include "platform/kernel/module.h"
#include "platform/kernel/session.h"
#include "platform/mmsystem/mmsystem.h"
#include "platform/present/presenter.h"
#include "platform/testing/session_fixture.h"
#include "platform/user/display.h"
#include "platform/user/user.h"

namespace {

namespace fs = std::filesystem;
using orv::teletext::Broadcast;
using orv::teletext::Packet;

orv::world::TvChannel Channel() {
  orv::world::TvChannel channel;
  channel.number = 1;
  channel.name = "Kanal Nord";
  channel.vps = 0x1D01;
  channel.teletext = 16;
  return channel;
}

void BM_BroadcastSecond(benchmark::State& state) {
  Broadcast broadcast(Channel());
  std::vector<Packet> packets;
  DWORD time = 0;
  for (auto _ : state) {
    for (int field = 0; field < 50; ++field) {
      packets.clear();
      broadcast.Field(time += orv::teletext::kFieldMilliseconds, packets);
      benchmark::DoNotOptimize(packets.data());
    }
  }
}
BENCHMARK(BM_BroadcastSecond)->Unit(benchmark::kMillisecond);

// A home with the templates' world and the board with its decoder, in a session on virtual time.
class TeletextSession {
public:
  TeletextSession() {
    home_.WriteFile("ORV\\DEMO\\HARDWARE.INI", "[TV]\r\nPresent=1\r\nTuner=1\r\nTeletextDecoder=1\r\n");
    std::ifstream in(std::string(ORV_SOURCE_DIR) + "/outside/world/WORLD.INI", std::ios::binary);
    std::stringstream world;
    world << in.rdbuf();
    home_.WriteFile("ORV\\DEMO\\WORLD.INI", world.str());
    // From the deliverables: tests have a stand-in of the same file name.
    for (const char* module : {"VEXATTI.DLL", "VXK.DLL"})
      fs::create_symlink(orv::testing::BuiltProgramDirectory() / module, home_.OnC("ORV") / module);
    orv::SessionOptions options;
    options.home = home_.path();
    options.clock = orv::SessionClock::Mode::Virtual;
    orv::Session::Start(options);
    orv::Session::Get().scheduler().Join("BENCH");
    orv::user::StartDisplay(64, 48, orv::present::CreateHeadlessPresenter());
    orv::outside::InstallTvBoard();
    orv::teletext::InstallTeletextDecoder();
    orv::outside::TheVxk().Reset();
  }
  ~TeletextSession() { orv::Session::End(); }

private:
  orv::testing::TempHome home_;
};

void BM_ChipSecond(benchmark::State& state) {
  TeletextSession session;
  orv::teletext::TeletextChip& chip = orv::teletext::TheTeletextChip();
  Broadcast broadcast(Channel());
  std::vector<std::vector<Packet>> fields(50);
  DWORD time = 0;
  for (auto& field : fields) broadcast.Field(time += orv::teletext::kFieldMilliseconds, field);
  for (auto _ : state)
    for (const auto& field : fields) chip.Feed(field);
}
BENCHMARK(BM_ChipSecond)->Unit(benchmark::kMillisecond);

void BM_FiveWatchPollSecond(benchmark::State& state) {
  TeletextSession session;
  MCI_OVLY_OPEN_PARMS open{};
  open.lpstrDeviceType = "Overlay";
  mciSendCommand(0, MCI_OPEN, MCI_OPEN_TYPE, reinterpret_cast<DWORD_PTR>(&open));
  MCI_OVLY_TUNER_PARMS tuner{};
  tuner.dwMHz = 175;
  tuner.dwKHz = 250;
  mciSendCommand(open.wDeviceID, MCI_OVLY_TUNER, 0xE0002, reinterpret_cast<DWORD_PTR>(&tuner));
  orv::SessionClock& clock = orv::Session::Get().clock();
  clock.Advance(1000);
  const HINSTANCE library = LoadLibrary("VEXATTI.DLL");
  const auto init = reinterpret_cast<TTINOARGPROC>(GetProcAddress(library, "TTI_Init"));
  const auto close = reinterpret_cast<TTINOARGPROC>(GetProcAddress(library, "TTI_Close"));
  const auto add = reinterpret_cast<TTIADDWATCHPROC>(GetProcAddress(library, "TTI_AddTeletextWatch"));
  if (init == nullptr || init() != TTI_OK) {
    state.SkipWithError("the chip interface does not open");
    return;
  }
  const HWND window = CreateWindow("STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  add(window, TTIW_STATUS, 0, nullptr);
  add(window, TTIW_CYCLE, 0, nullptr);
  add(window, TTIW_TICK, 0, nullptr);
  add(window, TTIW_PAGE, 0x101, nullptr);
  add(window, TTIW_PAGE, 0x103, nullptr);
  MSG msg;
  for (auto _ : state) {
    clock.Advance(1000);
    while (PeekMessage(&msg, window, TTIM_NOTIFY, TTIM_NOTIFY, PM_REMOVE | PM_NOYIELD)) benchmark::DoNotOptimize(msg);
  }
  close();
  FreeLibrary(library);
  mciSendCommand(open.wDeviceID, MCI_CLOSE, 0, 0);
}
// The poll runs on the timers' service thread: the whole process's CPU time counts.
BENCHMARK(BM_FiveWatchPollSecond)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace

BENCHMARK_MAIN();
