// Blits through the GDI calls against memcpy of the same bytes.
//   a 640x480 SRCCOPY blit        goal: within 2x of the copy
//   a 640x480 transparent blit    goal: within 4x: the mask ANDed in, then the picture ORed in
//                                 (its key colour turned black once, beforehand), as the panels do
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/kernel/session.h"
#include "platform/present/presenter.h"
#include "platform/testing/session_fixture.h"
#include "platform/user/display.h"
#include "platform/user/user.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

class Session {
public:
  Session() {
    orv::SessionOptions options;
    options.home = home_.path();
    options.clock = orv::SessionClock::Mode::Virtual;
    orv::Session::Start(options);
    orv::Session::Get().scheduler().Join("BENCH");
    orv::user::StartDisplay(kWidth, kHeight, orv::present::CreateHeadlessPresenter());
    screen = GetDC(nullptr);
    image = CreateCompatibleDC(screen);
    image_bits = CreateCompatibleBitmap(screen, kWidth, kHeight);
    SelectObject(image, image_bits);
    PatBlt(image, 0, 0, kWidth, kHeight, WHITENESS);
    RECT inside{100, 100, 540, 380};
    HBRUSH red = CreateSolidBrush(RGB(200, 0, 0));
    FillRect(image, &inside, red);
    DeleteObject(red);
    mask = CreateCompatibleDC(screen);
    mask_bits = CreateBitmap(kWidth, kHeight, 1, 1, nullptr);
    SelectObject(mask, mask_bits);
    SetBkColor(image, RGB(255, 255, 255));
    BitBlt(mask, 0, 0, kWidth, kHeight, image, 0, 0, SRCCOPY);
    // The picture with black where the key is: D AND NOT mask.
    SetBkColor(image, RGB(255, 255, 255));
    SetTextColor(image, RGB(0, 0, 0));
    BitBlt(image, 0, 0, kWidth, kHeight, mask, 0, 0, 0x00220326);
  }
  ~Session() {
    DeleteDC(image);
    DeleteDC(mask);
    DeleteObject(image_bits);
    DeleteObject(mask_bits);
    ReleaseDC(nullptr, screen);
    orv::Session::End();
  }
  HDC screen, image, mask;
  HBITMAP image_bits, mask_bits;

private:
  orv::testing::TempHome home_;
};

void BM_BitBltSrcCopy(benchmark::State& state) {
  Session session;
  for (auto _ : state) BitBlt(session.screen, 0, 0, kWidth, kHeight, session.image, 0, 0, SRCCOPY);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kWidth * kHeight * 4);
}
BENCHMARK(BM_BitBltSrcCopy);

void BM_TransparentBlit(benchmark::State& state) {
  Session session;
  SetBkColor(session.screen, RGB(255, 255, 255));
  SetTextColor(session.screen, RGB(0, 0, 0));
  for (auto _ : state) {
    BitBlt(session.screen, 0, 0, kWidth, kHeight, session.mask, 0, 0, SRCAND);
    BitBlt(session.screen, 0, 0, kWidth, kHeight, session.image, 0, 0, SRCPAINT);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kWidth * kHeight * 4);
}
BENCHMARK(BM_TransparentBlit);

void BM_MemcpySameBytes(benchmark::State& state) {
  std::vector<std::uint32_t> from(kWidth * kHeight, 0x123456), to(kWidth * kHeight);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size() * 4);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kWidth * kHeight * 4);
}
BENCHMARK(BM_MemcpySameBytes);

}  // namespace

BENCHMARK_MAIN();
