// A panel with one element of each kind (1178 x 190 pixels, every element composed off screen
// over a copy of the screen under it) over a full-screen picture, against one full-screen copy
// (1280 x 600, SRCCOPY into a memory DC) in the same run.
//   painting the whole panel              goal: no slower than the full-screen copy
//   moving the highlight one element on   goal: within a quarter of it (two elements redrawn)
#include <benchmark/benchmark.h>

#include "bench/bench_session.h"
#include "bench/screen_copy.h"
#include "orvactor/tests/showcase.h"

namespace {

using orv::showcase::kScreenHeight;
using orv::showcase::kScreenWidth;

class QuietModule : public CActorModule {
public:
  DWORD CallbackActor(CObject*, WORD, WORD, DWORD_PTR) override { return 0; }
  DWORD CallbackDev(CObject*, WORD, WORD, DWORD_PTR) override { return 0; }
};

void Pump() {
  MSG msg;
  while (PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE | PM_NOYIELD)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
}

// A session with the shell's stand-in showing a picture and the panel shown over it.
class Scene {
public:
  Scene() : session_(kScreenWidth, kScreenHeight) {
    shell_ = new orv::showcase::ShellStandIn;
    shell_->ShowPicture(1);
    actor = orv::showcase::BuildPanel(&module_);
    actor->Create(HWND());
    actor->SHOW();
    Pump();
  }
  ~Scene() {
    actor->DESTROY();
    delete shell_;
    Pump();
  }
  CActor* actor = nullptr;

private:
  orv::bench::BenchSession session_;
  QuietModule module_;
  orv::showcase::ShellStandIn* shell_ = nullptr;
};

void BM_FullScreenCopy(benchmark::State& state) {
  Scene scene;
  CopyFullScreen(state, kScreenWidth, kScreenHeight);
}
BENCHMARK(BM_FullScreenCopy);

void BM_PaintPanel(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) {
    scene.actor->Invalidate(FALSE);
    scene.actor->UpdateWindow();
  }
}
BENCHMARK(BM_PaintPanel);

void BM_MoveHighlightOneElementOn(benchmark::State& state) {
  Scene scene;
  WORD ids[2] = {orv::showcase::kFrame, orv::showcase::kPanel};
  int next = 0;
  for (auto _ : state) {
    scene.actor->SETELEMENTFOCUS(ids[next]);
    scene.actor->UpdateWindow();
    next ^= 1;
  }
}
BENCHMARK(BM_MoveHighlightOneElementOn);

}  // namespace

BENCHMARK_MAIN();
