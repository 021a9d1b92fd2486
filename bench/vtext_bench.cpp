// The teletext driver through the device manager, VEXATTI.DLL and the simulated decoder, on
// virtual time.
//   1,000 channel changes, each with its page reset until page 100 of the new channel is shown:
//     the heap, the windows (the page window's children included) and the chip interface's
//     watches stay flat (counters heap_growth_bytes, window_growth, watches: the page window's
//     watches at the end, 4 = the three timed watches and the shown page's); time per change as
//     a ratio to one posted message's round trip through the session's queue, measured in the
//     same run (counter ratio_to_posted_message)
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "config/orvcfg.h"
#include "devmgr/devmgr/devmgr.h"
#include "devmgr/device/vt_device.h"
#include "devmgr/testkit/device_keys.h"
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

// Drives the teletext driver through repeated channel changes and compares heap, windows and time
// before and after. Each change tunes the overlay board, asks for a page reset and pumps messages
// and virtual timers in RunUntil until PageCounter, the module the device reports to, has seen
// page 100. Warm-up changes and the message round trip come before the starting figures are taken.
// The watches are counted last, as counting them deletes them.
class PageCounter : public CDevModule {
public:
  DWORD CallbackDev(CObject*, WORD code, WORD page, DWORD_PTR) override {
    if (code == QXEVNT_VT_PAGEUPDATE && page == 100) ++shown;
    return 0;
  }
  // Only grows; a waiter remembers the value before its request and waits for it to differ.
  long shown = 0;
};

// Dispatches the session's messages and moves the virtual clock to each timer in turn until
// `done` holds or nothing is left to happen.
void RunUntil(const std::function<bool()>& done) {
  orv::Session& session = orv::Session::Get();
  while (!done()) {
    MSG msg;
    bool any = false;
    while (PeekMessage(&msg, HWND{}, 0, 0, PM_REMOVE | PM_NOYIELD)) {
      any = true;
      if (msg.message != WM_QUIT) DispatchMessage(&msg);
      // Checked after each message, so the clock does not move past the awaited event; messages
      // still queued stay there.
      if (done()) return;
    }
    // Handlers may have posted more or met the condition, so look again before moving time.
    if (any) continue;
    const std::optional<DWORD> next = orv::user::NextTimerDue();
    // With no timer left the function returns although `done` does not hold.
    if (!next) return;
    const DWORD now = session.clock().Now();
    // The signed difference survives the wrap of the 32-bit clock: next 5 and now 0xFFFFFFFB give
    // 10. A timer already due gives zero or less and needs no advance.
    if (static_cast<LONG>(*next - now) > 0) session.clock().Advance(*next - now);
    session.scheduler().Wake();
  }
}

// Counts the top-level windows, then two levels below `parent`: a page window with three children
// adds 4.
int CountWindows(HWND parent) {
  int count = 0;
  EnumWindows([](HWND, LPARAM counter) -> BOOL {
    ++*reinterpret_cast<int*>(counter);
    return TRUE;
  }, reinterpret_cast<LPARAM>(&count));
  for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    ++count;
    for (HWND inner = GetWindow(child, GW_CHILD); inner; inner = GetWindow(inner, GW_HWNDNEXT)) ++count;
  }
  return count;
}

constexpr UINT kPing = WM_USER + 7;
constexpr int kChanges = 1000;

// Answers the ping without further work, so the round trip measures little beyond queue and
// dispatch.
LRESULT CALLBACK PingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return message == kPing ? 1 : DefWindowProc(hwnd, message, wParam, lParam);
}

// Averages 20000 rounds; creating and destroying the window falls outside the timed span. Each
// round drains the queue before the next post.
double PostedRoundTrip() {
  WNDCLASS window_class{};
  window_class.lpfnWndProc = PingProc;
  window_class.lpszClassName = "VtextBenchPing";
  RegisterClass(&window_class);
  HWND window = CreateWindow("VtextBenchPing", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  constexpr int kRounds = 20000;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kRounds; ++i) {
    PostMessage(window, kPing, 0, 0);
    MSG msg;
    while (PeekMessage(&msg, HWND{}, 0, 0, PM_REMOVE | PM_NOYIELD)) DispatchMessage(&msg);
  }
  const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
  DestroyWindow(window);
  return spent.count() / kRounds;
}

// Splits a frequency in Hz into its parts: 175250000 becomes 175 MHz, 250 kHz and 0 Hz.
void Tune(MCIDEVICEID overlay, DWORD frequency) {
  MCI_OVLY_TUNER_PARMS tuner{};
  tuner.dwMHz = frequency / 1000000;
  tuner.dwKHz = frequency % 1000000 / 1000;
  tuner.dwHz = frequency % 1000;
  mciSendCommand(overlay, MCI_OVLY_TUNER, 0xE0002, reinterpret_cast<DWORD_PTR>(&tuner));
}

// The page window's watches, counted by deleting them.
int TakeWatches(HWND window) {
  const auto del = reinterpret_cast<TTIADDWATCHPROC>(
      GetProcAddress(GetModuleHandle("VEXATTI.DLL"), "TTI_DelTeletextWatch"));
  // -1 tells a missing export from a window without watches.
  if (del == nullptr) return -1;
  int count = 0;
  // Each type is deleted until the call fails, so duplicates count too. Page watches need a page
  // number and follow below.
  for (WORD type = TTIW_STATUS; type <= TTIW_FLASH; ++type) {
    if (type == TTIW_PAGE) continue;
    while (del(window, type, 0, nullptr) == TTI_OK) ++count;
  }
  for (WORD page = 0x100; page <= 0x899; ++page) {
    // Page numbers are decimal digits held in hex, so 0x109 is followed by 0x110; values with a
    // digit above 9 in the lower two places are skipped.
    if ((page & 0xF) > 9 || ((page >> 4) & 0xF) > 9) continue;
    while (del(window, TTIW_PAGE, page, nullptr) == TTI_OK) ++count;
  }
  return count;
}

void BM_ThousandChannelChangesKeepHeapWindowsAndWatchesFlat(benchmark::State& state) {
  orv::testing::TempHome home;
  home.WriteFile("ORV\\DEMO\\HARDWARE.INI", "[TV]\r\nPresent=1\r\nTuner=1\r\nTeletextDecoder=1\r\n");
  std::ifstream in(std::string(ORV_SOURCE_DIR) + "/outside/world/WORLD.INI", std::ios::binary);
  std::stringstream world;
  world << in.rdbuf();
  home.WriteFile("ORV\\DEMO\\WORLD.INI", world.str());
  for (const char* module : {"VEXATTI.DLL", "VXK.DLL", "QXVTEXT.DRV"})
    fs::create_symlink(orv::testing::BuiltProgramDirectory() / module, home.OnC("ORV") / module);
  orv::SessionOptions options;
  options.home = home.path();
  options.clock = orv::SessionClock::Mode::Virtual;
  orv::Session::Start(options);
  orv::Session::Get().scheduler().Join("BENCH");
  orv::user::StartDisplay(640, 480, orv::present::CreateHeadlessPresenter());
  orv::outside::InstallTvBoard();
  orv::teletext::InstallTeletextDecoder();
  orv::outside::TheVxk().Reset();
  {
    const DWORD id = 0x8513;
    CONFIGWRITEITEM("\\hardware\\devices\\vtext\\id", CONFIG_DWORD, &id, sizeof id);
    const WORD quiet = 0;
    CONFIGWRITEITEM("\\hardware\\devices\\common\\talk", CONFIG_WORD, &quiet, sizeof quiet);
    orv::testkit::WriteDeviceKey("vtext", "vtext", std::string("QXVTEXT.DRV"));
    MCI_OVLY_OPEN_PARMS open{};
    open.lpstrDeviceType = "Overlay";
    mciSendCommand(0, MCI_OPEN, MCI_OPEN_TYPE, reinterpret_cast<DWORD_PTR>(&open));
    const std::vector<orv::world::TvChannel> channels = orv::outside::TheOverlayBoard().channels();
    // The board is tuned and one virtual second passes before the device opens.
    Tune(open.wDeviceID, channels.at(0).frequency);
    orv::Session::Get().clock().Advance(1000);
    auto manager = std::make_unique<CDevMgr>();
    auto* vt = dynamic_cast<CDevvt*>(manager->GETDEVINFO("vtext"));
    PageCounter module;
    const HWND parent =
        CreateWindow("STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
    CRect rect(0, 0, 480, 384);
    // The order matters: the null check guards Open, and the video rectangle is set only on an
    // opened device.
    if (vt == nullptr || vt->Open(&module) != QX_OK || vt->SetVideoRect(&rect, parent, nullptr) != QX_OK) {
      state.SkipWithError("the teletext device did not open");
    } else {
      // Fetched after the device has opened; may be null, which is checked before each use.
      const auto takePaints = reinterpret_cast<int (*)(void*, int)>(
          GetProcAddress(GetModuleHandle("QXVTEXT.DRV"), "TT_PAINTLOG"));
      int channel = 0;
      auto change = [&] {
        channel = (channel + 1) % 4;  // the first four channels have teletext
        Tune(open.wDeviceID, channels.at(static_cast<std::size_t>(channel)).frequency);
        // Read before the page is requested, so that an update arriving during SelectPage still
        // ends the wait.
        const long before = module.shown;
        vt->SelectPage(0x4000, 0, 0);
        RunUntil([&] { return module.shown != before; });
        // The stand-ins' own logs are no part of the driver's memory.
        orv::outside::TheVxk().ClearStreams();
        if (takePaints != nullptr) takePaints(nullptr, 0);
      };
      // Twenty changes go round the four channels five times, so first-use allocations are not
      // taken for growth.
      for (int i = 0; i < 20; ++i) change();
      // Measured before the heap figure, which keeps its window class and queue use out of the
      // growth.
      const double round_trip = PostedRoundTrip();
      const std::size_t heap_before = mallinfo2().uordblks;
      const int windows_before = CountWindows(parent);
      const auto start = std::chrono::steady_clock::now();
      long changes = 0;
      for (auto _ : state) {
        // 1000 is a multiple of four, so the run ends on the channel it started from and both heap
        // figures belong to the same one.
        for (int i = 0; i < kChanges; ++i) change();
        changes += kChanges;
      }
      const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
      // Both figures are made signed before subtracting, so a heap that shrank shows as a negative
      // number.
      state.counters["heap_growth_bytes"] =
          static_cast<double>(static_cast<long long>(mallinfo2().uordblks) - static_cast<long long>(heap_before));
      state.counters["window_growth"] = CountWindows(parent) - windows_before;
      // Time per change over time per message: 2 s for 1000 changes and 1 µs per message give
      // 2000.
      state.counters["ratio_to_posted_message"] = spent.count() / static_cast<double>(changes) / round_trip;
      state.counters["changes"] = static_cast<double>(changes);
      // The parent's first child is taken as the page window.
      const HWND page = GetWindow(parent, GW_CHILD);
      // Must follow the growth counters and precede Close: it removes the watches while the page
      // window still exists.
      state.counters["watches"] = page ? TakeWatches(page) : -1;
      vt->Close();
    }
    // The manager goes before the parent window, the overlay device and the session that it worked
    // with.
    manager.reset();
    DestroyWindow(parent);
    mciSendCommand(open.wDeviceID, MCI_CLOSE, 0, 0);
  }
  orv::Session::End();
}
BENCHMARK(BM_ThousandChannelChangesKeepHeapWindowsAndWatchesFlat)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
