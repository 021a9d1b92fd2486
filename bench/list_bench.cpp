// A tune list of 500 entries (277 x 232 pixels, composed off screen over a copy of the screen
// under it) in a panel over a striped screen, against one full-screen copy (640 x 480, SRCCOPY
// into a memory DC) in the same run. What to look for: painting, scrolling one entry (Down key)
// and paging (Page Down) cost the same, whatever the number of entries, since only the five
// rows around the current entry are drawn; the face's transparent drawing is most of it.
#include <benchmark/benchmark.h>

#include "bench/bench_session.h"
#include "bench/screen_copy.h"
#include "orvactor/actor/actor.h"
#include "orvactor/element/tune_list.h"
#include "platform/kernel/lstr.h"
#include "platform/user/user.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr WORD kList = 5;

class SilentModule : public CActorModule {
public:
  DWORD CallbackActor(CObject*, WORD, WORD, DWORD_PTR) override { return 0; }
  DWORD CallbackDev(CObject*, WORD, WORD, DWORD_PTR) override { return 0; }
};

void DispatchPending() {
  MSG msg;
  while (PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE | PM_NOYIELD)) DispatchMessage(&msg);
}

// Paints a picture of stripes over the whole desktop, then shows the panel with the list over it.
class ListScene {
public:
  ListScene() : session_(kWidth, kHeight) {
    HDC screen = GetDC(HWND());
    for (int band = 0; band < kWidth / 8; ++band) {
      HBRUSH brush = CreateSolidBrush(RGB(band * 37 % 256, band * 91 % 256, band * 53 % 256));
      RECT stripe = {static_cast<short>(band * 8), 0, static_cast<short>(band * 8 + 8), kHeight};
      FillRect(screen, &stripe, brush);
      DeleteObject(brush);
    }
    ReleaseDC(HWND(), screen);
    actor = CREATEACTOR(&module_);
    actor->ADD(6, ACTOR_TYPE_CONTROLLER, 257);
    actor->ADD(kList, ACTOR_TYPE_TUNELIST, 0);
    list = static_cast<CActorTuneList*>(actor->GETELEMENT(kList));
    for (int key = 0; key < 500; ++key) {
      char name[24];
      wsprintf(name, "Station %03d", key);
      list->ADDITEM(name, key);
    }
    actor->Create(HWND());
    actor->SHOW();
    actor->SETELEMENTFOCUS(kList);
    DispatchPending();
  }
  ~ListScene() {
    actor->DESTROY();
    DispatchPending();
  }
  // One key through the actor's own key handling, and the list drawn again.
  void Key(WORD key) {
    actor->SendMessage(WM_KEYDOWN, key, 1);
    actor->SendMessage(WM_KEYUP, key, 1);
    actor->UpdateWindow();
    // At the end, back to the head for the next round.
    if (list->m_posCurrent == list->m_items.GetTailPosition()) list->SELECTITEM(0);
  }

  CActor* actor = nullptr;
  CActorTuneList* list = nullptr;

private:
  orv::bench::BenchSession session_;
  SilentModule module_;
};

void BM_FullScreenCopyBeside500EntryList(benchmark::State& state) {
  ListScene scene;
  CopyFullScreen(state, kWidth, kHeight);
}
BENCHMARK(BM_FullScreenCopyBeside500EntryList);

void BM_PaintTuneList500(benchmark::State& state) {
  ListScene scene;
  scene.list->SELECTITEM(250);
  for (auto _ : state) {
    scene.list->Repaint(TRUE);
  }
}
BENCHMARK(BM_PaintTuneList500);

void BM_ScrollTuneList500(benchmark::State& state) {
  ListScene scene;
  for (auto _ : state) scene.Key(VK_DOWN);
}
BENCHMARK(BM_ScrollTuneList500);

void BM_PageTuneList500(benchmark::State& state) {
  ListScene scene;
  for (auto _ : state) scene.Key(VK_NEXT);
}
BENCHMARK(BM_PageTuneList500);

}  // namespace

BENCHMARK_MAIN();
