// Dragging a floating panel across the screen, against one full-screen copy in the same run.
//   a 10-px step of a 200x150 panel: its bits move, the window below paints the strip uncovered
//   the same step repainting the panel whole (SWP_NOCOPYBITS), as a repaint on every move would
//   one full-screen BitBlt from a memory bitmap      (goal: a step well below it, and below the
//   repaint)
#include <benchmark/benchmark.h>

#include "bench/bench_session.h"
#include "platform/user/user.h"

namespace {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;
constexpr int kPanelWidth = 200;
constexpr int kPanelHeight = 150;

using Session = orv::bench::BenchSession;

// The desktop picture and the panel paint what they are asked to: bands of colour and a label.
LRESULT CALLBACK Paint(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_PAINT) return DefWindowProc(hwnd, message, wParam, lParam);
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(hwnd, &paint);
  RECT client;
  GetClientRect(hwnd, &client);
  for (int band = 0; band < client.bottom; band += 10) {
    RECT rect{0, static_cast<std::int16_t>(band), client.right,
              static_cast<std::int16_t>(band + 10)};
    HBRUSH brush = CreateSolidBrush(RGB(band & 0xFF, 80, 255 - (band & 0xFF)));
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
  }
  SetBkMode(dc, TRANSPARENT);
  DrawText(dc, "Volume", -1, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  EndPaint(hwnd, &paint);
  return 0;
}

void Pump() {
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE | PM_NOYIELD)) DispatchMessage(&msg);
}

void Drag(benchmark::State& state, UINT flags) {
  Session session(kScreenWidth, kScreenHeight);
  WNDCLASS window_class{};
  window_class.lpfnWndProc = Paint;
  window_class.lpszClassName = "Painted";
  RegisterClass(&window_class);
  CreateWindow("Painted", "", WS_POPUP | WS_VISIBLE, 0, 0, kScreenWidth, kScreenHeight, nullptr,
               nullptr, nullptr, nullptr);
  HWND panel = CreateWindow("Painted", "", WS_POPUP | WS_VISIBLE, 0, 100, kPanelWidth, kPanelHeight,
                            nullptr, nullptr, nullptr, nullptr);
  Pump();
  int x = 0;
  int step = 10;
  for (auto _ : state) {
    if (x + step < 0 || x + step + kPanelWidth > kScreenWidth) step = -step;
    x += step;
    SetWindowPos(panel, nullptr, x, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
    Pump();
  }
}

void BM_DragPanelStep(benchmark::State& state) { Drag(state, 0); }
BENCHMARK(BM_DragPanelStep);

void BM_DragPanelStepRepainting(benchmark::State& state) { Drag(state, SWP_NOCOPYBITS); }
BENCHMARK(BM_DragPanelStepRepainting);

void BM_FullScreenCopy(benchmark::State& state) {
  Session session(kScreenWidth, kScreenHeight);
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, kScreenWidth, kScreenHeight);
  HGDIOBJ old = SelectObject(memory, bitmap);
  for (auto _ : state) BitBlt(screen, 0, 0, kScreenWidth, kScreenHeight, memory, 0, 0, SRCCOPY);
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kScreenWidth * kScreenHeight *
                          4);
}
BENCHMARK(BM_FullScreenCopy);

}  // namespace

BENCHMARK_MAIN();
