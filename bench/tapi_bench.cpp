// Telephone calls through the device manager, QXTAPI.DRV, the telephony layer and the simulated
// line, on virtual time.
//   1,000 calls dialled, connected and ended: the heap, the telephony handles and the windows
//     stay flat (counters heap_growth_bytes, tapi_growth, window_growth; goal 0 give or take the
//     allocator's bookkeeping); time per call as a ratio to one posted message's round trip
//     through the queue and the window procedure, measured in the same run (counter
//     ratio_to_posted_message)
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <functional>
#include <memory>

#include "config/orvcfg.h"
#include "devmgr/devmgr/devmgr.h"
#include "devmgr/device/phone_device.h"
#include "devmgr/testkit/device_keys.h"
#include "outside/phoneline/phone_line.h"
#include "platform/kernel/session.h"
#include "platform/tapi/provider.h"
#include "platform/testing/session_fixture.h"
#include "platform/user/display.h"
#include "platform/user/user.h"

namespace {

class EndCounter : public CDevModule {
public:
  DWORD CallbackDev(CObject*, WORD code, WORD, DWORD_PTR) override {
    if (code == QX_MC_CALLEND) ++ended;
    return 0;
  }
  long ended = 0;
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
      if (done()) return;
    }
    if (any) continue;
    const std::optional<DWORD> next = orv::user::NextTimerDue();
    if (!next) return;
    const DWORD now = session.clock().Now();
    if (static_cast<LONG>(*next - now) > 0) session.clock().Advance(*next - now);
    session.scheduler().Wake();
  }
}

int CountWindows() {
  int count = 0;
  EnumWindows([](HWND, LPARAM counter) -> BOOL {
    ++*reinterpret_cast<int*>(counter);
    return TRUE;
  }, reinterpret_cast<LPARAM>(&count));
  return count;
}

int TapiHandles() {
  const orv::tapi::Census census = orv::tapi::TakeCensus();
  return census.applications + census.lines + census.phones + census.calls + census.queued;
}

constexpr UINT kPing = WM_USER + 7;
constexpr int kCalls = 1000;

LRESULT CALLBACK PingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return message == kPing ? 1 : DefWindowProc(hwnd, message, wParam, lParam);
}

// Seconds per posted message, sent to a window of the own task and dispatched.
double PostedRoundTrip() {
  WNDCLASS window_class{};
  window_class.lpfnWndProc = PingProc;
  window_class.lpszClassName = "TapiBenchPing";
  RegisterClass(&window_class);
  HWND window = CreateWindow("TapiBenchPing", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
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

void BM_ThousandCallsKeepHeapAndHandlesFlat(benchmark::State& state) {
  orv::testing::TempHome home;
  home.InstallModule("QXTAPI.DRV");
  orv::SessionOptions options;
  options.home = home.path();
  options.clock = orv::SessionClock::Mode::Virtual;
  orv::Session::Start(options);
  orv::Session::Get().scheduler().Join("BENCH");
  {
    const DWORD id = 0x9400;
    CONFIGWRITEITEM("\\hardware\\devices\\phone\\id", CONFIG_DWORD, &id, sizeof id);
    const WORD quiet = 0;
    CONFIGWRITEITEM("\\hardware\\devices\\common\\talk", CONFIG_WORD, &quiet, sizeof quiet);
    orv::testkit::WriteDeviceKey("phone", "phone", std::string("QXTAPI.DRV"));
    orv::outside::PhoneLine line(orv::outside::ParsePhoneWorld("Party1=5550123,answer,0,Hi.\n"), false);
    line.Install();
    auto manager = std::make_unique<CDevMgr>();
    auto* phone = dynamic_cast<CDevPhone*>(manager->GETDEVINFO("phone"));
    EndCounter module;
    if (phone == nullptr || phone->Open(&module) != QX_OK) {
      state.SkipWithError("the phone device did not open");
    } else {
      CPhoneNumber anna("Anna", "5550123");
      auto call = [&] {
        const long before = module.ended;
        phone->MAKECALL(&anna);
        RunUntil([&] { return module.ended != before; });
        // What the end left queued (replies and states of handles that died) is dropped.
        MSG msg;
        while (PeekMessage(&msg, HWND{}, 0, 0, PM_REMOVE | PM_NOYIELD)) DispatchMessage(&msg);
      };
      // First-use allocations are not growth: queues and tables at their size, the line's list
      // of the last sounds full.
      for (int i = 0; i < 20; ++i) call();
      const double round_trip = PostedRoundTrip();
      const std::size_t heap_before = mallinfo2().uordblks;
      const int tapi_before = TapiHandles();
      const int windows_before = CountWindows();
      const auto start = std::chrono::steady_clock::now();
      long calls = 0;
      for (auto _ : state) {
        for (int i = 0; i < kCalls; ++i) call();
        calls += kCalls;
      }
      const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
      state.counters["heap_growth_bytes"] =
          static_cast<double>(static_cast<long long>(mallinfo2().uordblks) - static_cast<long long>(heap_before));
      state.counters["tapi_growth"] = TapiHandles() - tapi_before;
      state.counters["window_growth"] = CountWindows() - windows_before;
      state.counters["ratio_to_posted_message"] = spent.count() / static_cast<double>(calls) / round_trip;
      state.counters["calls"] = static_cast<double>(calls);
      phone->Close();
    }
    manager.reset();
  }
  orv::Session::End();
}
BENCHMARK(BM_ThousandCallsKeepHeapAndHandlesFlat)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
