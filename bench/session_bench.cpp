// The session's message path and the screen against plain memory work.
//   a posted message's round trip (post, retrieve, dispatch) within a task and to another task
//   a full-screen fill plus present   vs  memcpy of the same framebuffer bytes  (goal: within 2x)
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/bench_session.h"
#include "platform/gdi/dc.h"
#include "platform/user/user.h"

namespace {

using Session = orv::bench::BenchSession;

// Answers WM_USER with almost no work, 2 for a wParam of 1, so that the measured time is that of
// the message path.
LRESULT CALLBACK Answer(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_USER) return static_cast<LRESULT>(wParam) + 1;
  return DefWindowProc(hwnd, message, wParam, lParam);
}

// The window lacks WS_VISIBLE and stays hidden, so no paint messages mix with those being
// measured.
HWND MakeWindow(const char* name) {
  WNDCLASS window_class{};
  window_class.lpfnWndProc = Answer;
  window_class.lpszClassName = name;
  RegisterClass(&window_class);
  return CreateWindow(name, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
}

void BM_PostedMessageRoundTrip(benchmark::State& state) {
  Session session;
  HWND hwnd = MakeWindow("Bench");
  MSG msg;
  for (auto _ : state) {
    PostMessage(hwnd, WM_USER, 1, 0);
    // Takes the next message for any window of the task, so the round trip relies on the posted
    // message being the only one waiting.
    GetMessage(&msg, nullptr, 0, 0);
    benchmark::DoNotOptimize(DispatchMessage(&msg));
  }
}
BENCHMARK(BM_PostedMessageRoundTrip);

void BM_SentMessageToAnotherTask(benchmark::State& state) {
  Session session;
  HWND target;
  // The window is created inside the new task because messages go to the task that created the
  // window. target is captured by reference and filled in from there.
  orv::Session::Get().scheduler().Spawn("OTHER", nullptr, "C:\\", [&target] {
    target = MakeWindow("Other");
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) DispatchMessage(&msg);
    return 0;
  }, nullptr);
  // Gives the other task its turn to create the window; until it has run, target holds no handle
  // to send to.
  Yield();
  // SendMessage returns only with the answer, so each iteration includes the switch to the other
  // task and back.
  for (auto _ : state) benchmark::DoNotOptimize(SendMessage(target, WM_USER, 1, 0));
}
BENCHMARK(BM_SentMessageToAnotherTask);

void BM_FullScreenFillAndPresent(benchmark::State& state) {
  Session session;
  HDC dc = GetDC(nullptr);
  RECT screen{0, 0, 640, 480};
  HBRUSH brushes[2] = {CreateSolidBrush(RGB(10, 20, 30)), CreateSolidBrush(RGB(200, 100, 50))};
  orv::gfx::Surface presented;
  int i = 0;
  for (auto _ : state) {
    // The lowest bit of i alternates the two brushes, so each fill changes every pixel of the
    // screen instead of repeating its colour.
    FillRect(dc, &screen, brushes[i++ & 1]);
    orv::present::Compose(orv::user::TheScreen().surface, orv::user::TheScreen().overlay, presented);
    benchmark::DoNotOptimize(presented.pixels().data());
  }
  ReleaseDC(nullptr, dc);
  // 640 * 480 pixels of 4 bytes are 1,228,800 bytes an iteration, the same figure as the memcpy
  // below, so the rates can be set side by side.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 640 * 480 * 4);
}
BENCHMARK(BM_FullScreenFillAndPresent);

void BM_MemcpyFramebuffer(benchmark::State& state) {
  // Both vectors are written when constructed, so their memory has been touched before the timing
  // starts.
  std::vector<std::uint32_t> from(640 * 480, 0x123456), to(640 * 480);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size() * 4);
    // Exposes the target's address, and ClobberMemory then counts as a read of it; together they
    // keep the compiler from dropping a copy whose result is not used.
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 640 * 480 * 4);
}
BENCHMARK(BM_MemcpyFramebuffer);

}  // namespace

BENCHMARK_MAIN();
