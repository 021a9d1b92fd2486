// The device manager over the fake driver.
//   opening, using (four escapes) and closing one device 10,000 times: the heap stays flat
//     (counter heap_growth_bytes: what is allocated after the run and was not before, measured
//     with mallinfo2; goal: 0 give or take the allocator's own bookkeeping)
//   an event's round trip from the driver through the manager's notify procedure, the device
//     record map and the device to its module
#include <benchmark/benchmark.h>
#include <malloc.h>

#include "devmgr/devmgr/devmgr.h"
#include "devmgr/testkit/device_keys.h"
#include "devmgr/testkit/fake_driver.h"
#include "platform/kernel/session.h"
#include "platform/testing/session_fixture.h"

namespace {

using orv::testkit::FakeDriverControl;

// A session with the fake driver installed, configured for the device keys "tv" and "sound".
class Installation {
public:
  Installation() {
    home_.InstallModule(orv::testkit::kFakeDriverFile);
    orv::SessionOptions options;
    options.home = home_.path();
    options.clock = orv::SessionClock::Mode::Virtual;
    orv::Session::Start(options);
    orv::Session::Get().scheduler().Join("BENCH");
    driver_ = FakeDriverControl::Load(&library_);
    for (const char* key : {"tv", "sound"}) orv::testkit::WriteDeviceKey(key, key);
    if (driver_ != nullptr) driver_->SetLogging(false);
  }
  ~Installation() {
    if (library_.value() >= 32) FreeLibrary(library_);
    orv::Session::End();
  }
  // Whether the fake driver loaded; nothing else may be used without it.
  bool loaded() const { return driver_ != nullptr; }
  FakeDriverControl& driver() { return *driver_; }

private:
  orv::testing::TempHome home_;
  HINSTANCE library_;
  FakeDriverControl* driver_ = nullptr;
};

class CountingModule : public CDevModule {
public:
  DWORD CallbackDev(CObject*, WORD code, WORD, DWORD_PTR) override {
    ++count;
    return code;
  }
  long count = 0;
};

void OpenUseClose(CDevice& device, CDevModule& module) {
  DWORD volume = 0x80008000;
  WORD track = 0;
  device.Open(&module);
  benchmark::DoNotOptimize(device.SetVolume(&volume));
  benchmark::DoNotOptimize(device.GETVOLUME(&volume));
  benchmark::DoNotOptimize(device.NEXTTRACK(&track));
  benchmark::DoNotOptimize(device.STOPTRACK());
  device.Close();
}

void BM_OpenUseCloseKeepsTheHeapFlat(benchmark::State& state) {
  Installation installation;
  if (!installation.loaded()) {
    state.SkipWithError("the fake driver did not load");
    return;
  }
  CDevMgr manager;
  CDevice* tv = manager.GETDEVINFO("tv");
  CountingModule module;
  // Once before measuring: first-use allocations (map blocks, trace buffers) are not growth.
  OpenUseClose(*tv, module);
  const std::size_t before = mallinfo2().uordblks;
  for (auto _ : state) OpenUseClose(*tv, module);
  const std::size_t after = mallinfo2().uordblks;
  state.counters["heap_growth_bytes"] =
      static_cast<double>(after > before ? after - before : 0);
}
BENCHMARK(BM_OpenUseCloseKeepsTheHeapFlat)->Iterations(10000);

void BM_EventRoundTripToTheModule(benchmark::State& state) {
  Installation installation;
  if (!installation.loaded()) {
    state.SkipWithError("the fake driver did not load");
    return;
  }
  CDevMgr manager;
  CountingModule module;
  manager.GETDEVINFO("tv")->Open(&module);
  orv::testkit::FakeEvent event = orv::testkit::UserEvent();
  for (auto _ : state) benchmark::DoNotOptimize(installation.driver().Send("tv", event));
  if (module.count != static_cast<long>(state.iterations())) state.SkipWithError("events lost");
}
BENCHMARK(BM_EventRoundTripToTheModule);

}  // namespace

BENCHMARK_MAIN();
