// The shell's start-up to its first painted bar, and its shutdown, against an empty session's
// start and end: what the shell adds to them, with two modules of the fake libraries on the
// fake driver.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

#include "config/orvcfg.h"
#include "devmgr/testkit/device_keys.h"
#include "platform/kernel/session.h"
#include "platform/kernel/task.h"
#include "platform/present/presenter.h"
#include "platform/testing/session_fixture.h"
#include "platform/user/display.h"
#include "platform/user/user.h"

namespace {

// Times three spans on a virtual clock: a whole empty session, the shell's launch until every
// other task waits, and its closing. ShellHome lays the modules and configuration file on disk
// once per benchmark, and its directory outlives all iterations. Each iteration starts a session
// on that home, writes the configuration, lets the other tasks run and ends the session before the
// next one starts.
class ShellHome {
public:
  ShellHome() {
    for (const char* file : {"ORVCFG.DLL", "QX_SETNG.DLL", "QXINIT.DLL", "QXLOG.DLL", "QXRGSTR.DLL", "ORVDMGR.DLL",
                             "ORVACTOR.DLL", "ORVSHELL.EXE", "ORVICON.DLL", "ORVBCKG.DLL", "FAKEDRV.DRV", "ORVTV.DLL",
                             "ORVRADIO.DLL"}) {
      home_.InstallModule(file);
    }
    home_.WriteFile("WINDOWS\\ORVCFG.INI", "[Misc]\r\nCfgPath=C:\\ORV\\ORVCFG.DAT\r\n");
    home_.WriteFile("ORV\\RECORD\\.keep", "");
  }
  const std::filesystem::path& path() const { return home_.path(); }

private:
  orv::testing::TempHome home_;
};

// The calling thread joins the scheduler as BENCH here; RunOthers later waits as that task.
void StartSession(const ShellHome& home) {
  orv::SessionOptions options;
  options.home = home.path();
  options.clock = orv::SessionClock::Mode::Virtual;
  orv::Session::Start(options);
  orv::Session::Get().scheduler().Join("BENCH");
  orv::user::StartDisplay(640, 480, orv::present::CreateHeadlessPresenter());
}

void Configure() {
  const char* recording = "C:\\ORV\\RECORD";
  // The length leaves out the terminating null: 13 for this path.
  CONFIGWRITEITEM("\\users\\default\\orv\\recording\\path", CONFIG_STRING, recording,
                  static_cast<WORD>(std::strlen(recording)));
  orv::testkit::WriteDeviceKey("tv", "tv");
  orv::testkit::WriteDeviceKey("radio", "radio");
  CONFIGFLUSH();
}

// Runs the other tasks until every one of them waits.
void RunOthers() {
  orv::Scheduler& scheduler = orv::Session::Get().scheduler();
  for (;;) {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE | PM_NOYIELD)) DispatchMessage(&msg);
    // Checked only after the own queue is drained, since dispatching may have given another task
    // work.
    if (scheduler.OthersIdle()) return;
    orv::Task* self = orv::Scheduler::Current();
    // After waking, the loop drains the queue again, because the tasks that ran may have posted
    // messages here.
    scheduler.Wait([&scheduler, self] { return scheduler.OthersIdleLocked(self); });
  }
}

// Nothing is paused, so the configuration writes count in this time as well.
void BM_EmptySessionStartAndEnd(benchmark::State& state) {
  ShellHome home;
  for (auto _ : state) {
    StartSession(home);
    Configure();
    RunOthers();
    orv::Session::End();
  }
}
BENCHMARK(BM_EmptySessionStartAndEnd)->Unit(benchmark::kMillisecond);

void BM_ShellStartUpToThePaintedBar(benchmark::State& state) {
  ShellHome home;
  for (auto _ : state) {
    state.PauseTiming();
    StartSession(home);
    Configure();
    // The timed span runs from the launch to the window lookup; session start, configuration and
    // session end stay outside.
    state.ResumeTiming();
    WinExec("ORVSHELL", SW_SHOWNORMAL);
    RunOthers();
    benchmark::DoNotOptimize(FindWindow(nullptr, "Orvanta-Manager Shell"));
    state.PauseTiming();
    orv::Session::End();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ShellStartUpToThePaintedBar)->Unit(benchmark::kMillisecond);

void BM_ShellShutdown(benchmark::State& state) {
  ShellHome home;
  for (auto _ : state) {
    state.PauseTiming();
    StartSession(home);
    Configure();
    WinExec("ORVSHELL", SW_SHOWNORMAL);
    RunOthers();
    // Looked up before timing resumes, so that only the close is measured.
    HWND shell = FindWindow(nullptr, "Orvanta-Manager Shell");
    state.ResumeTiming();
    PostMessage(shell, WM_CLOSE, 0, 0);
    // PostMessage returns at once; the shell handles the close while this waits.
    RunOthers();
    state.PauseTiming();
    orv::Session::End();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ShellShutdown)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
