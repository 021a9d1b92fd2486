// The configuration sheet's rainbow band on a display of 16M colours, where it paints one
// column per pixel (630 opaque empty texts), against one FillRect of the same strip, in one run.
//   repainting the band        goal: no slower than 630 FillRects, a column costing no more than
//                              one whole-strip fill (measured here: about 420 of them)
#include <benchmark/benchmark.h>

#include "bench/bench_session.h"
#include "platform/gdi/dc.h"
#include "ucfg/controls/colorband.h"

namespace {

constexpr int kWidth = 630;
constexpr int kHeight = 5;

class Scene {
public:
  Scene() {
    orv::gdi::SetScreenBitsPerPixel(32);
    parent.CreateEx(0, AfxRegisterWndClass(0), "band", WS_POPUP | WS_VISIBLE, 0, 0, 640, 40, HWND(), HMENU());
    band.Create(AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, CRect(5, 20, 5 + kWidth, 20 + kHeight), &parent, 1);
    band.UpdateWindow();
  }
  ~Scene() {
    band.DestroyWindow();
    parent.DestroyWindow();
    orv::gdi::SetScreenBitsPerPixel(8);
  }
  orv::bench::BenchSession session;
  CWnd parent;
  CColorBand band;
};

void BM_OneFillRect(benchmark::State& state) {
  Scene scene;
  HDC dc = GetDC(scene.band.m_hWnd);
  HBRUSH brush = CreateSolidBrush(RGB(0, 128, 255));
  RECT strip = {0, 0, kWidth, kHeight};
  for (auto _ : state) FillRect(dc, &strip, brush);
  DeleteObject(brush);
  ReleaseDC(scene.band.m_hWnd, dc);
}
BENCHMARK(BM_OneFillRect);

void BM_RainbowBandAt16MColours(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) {
    scene.band.Invalidate(FALSE);
    scene.band.UpdateWindow();
  }
}
BENCHMARK(BM_RainbowBandAt16MColours);

}  // namespace

BENCHMARK_MAIN();
