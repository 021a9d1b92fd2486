// DrawDib against the GDI's own DIB stretching, on the same frame in the same run:
//   a 320x240 8-bit frame stretched to 640x480   goal: DrawDib within 10% of StretchDIBits
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/kernel/session.h"
#include "platform/present/presenter.h"
#include "platform/testing/session_fixture.h"
#include "platform/user/display.h"
#include "platform/vfw/vfw.h"

namespace {

// Draws one synthetic 8-bit frame at double size into a memory bitmap, once through DrawDib and
// once through StretchDIBits. Each benchmark builds its own Session, which prepares the display,
// the target and the frame before timing starts, so the loops hold only the drawing call and a
// memory barrier.
constexpr int kFrameWidth = 320;
constexpr int kFrameHeight = 240;

// The colour table must directly follow the header, because StretchDIBits gets this struct cast to
// BITMAPINFO.
struct Frame {
  BITMAPINFOHEADER header{sizeof(BITMAPINFOHEADER), kFrameWidth, kFrameHeight, 1, 8, BI_RGB, 0, 0, 0, 0, 0};
  RGBQUAD colours[256];
};

class Session {
public:
  Session() {
    orv::SessionOptions options;
    options.home = home_.path();
    options.clock = orv::SessionClock::Mode::Virtual;
    orv::Session::Start(options);
    orv::Session::Get().scheduler().Join("BENCH");
    orv::user::StartDisplay(640, 480, orv::present::CreateHeadlessPresenter());
    HDC screen = GetDC(nullptr);
    target = CreateCompatibleDC(screen);
    target_bits = CreateCompatibleBitmap(screen, 640, 480);
    ReleaseDC(nullptr, screen);
    SelectObject(target, target_bits);
    for (int i = 0; i < 256; ++i) {
      // The fields are blue, green, red, and the cast wraps: entry 100 is blue 100, green 155, red
      // 300 - 256 = 44.
      frame.colours[i] = {static_cast<BYTE>(i), static_cast<BYTE>(255 - i), static_cast<BYTE>(i * 3), 0};
    }
    bits.resize(kFrameWidth * kFrameHeight);
    // Rows need no padding as 320 is a multiple of four. The second term shifts each row: pixel
    // 320 is 2240 + 1, stored as 193.
    for (std::size_t i = 0; i < bits.size(); ++i) bits[i] = static_cast<std::uint8_t>(i * 7 + i / kFrameWidth);
    drawdib = DrawDibOpen();
    // Prepared once with the sizes that BM_DrawDibDraw uses, which keeps the setup out of the
    // timed loop.
    DrawDibBegin(drawdib, target, 640, 480, &frame.header, kFrameWidth, kFrameHeight, 0);
  }
  ~Session() {
    DrawDibEnd(drawdib);
    DrawDibClose(drawdib);
    // The DC goes first because a bitmap cannot be deleted while it is selected into one.
    DeleteDC(target);
    DeleteObject(target_bits);
    orv::Session::End();
  }

  orv::testing::TempHome home_;
  HDC target;
  HBITMAP target_bits;
  Frame frame;
  std::vector<std::uint8_t> bits;
  HDRAWDIB drawdib;
};

void BM_DrawDibDraw(benchmark::State& state) {
  Session s;
  for (auto _ : state) {
    DrawDibDraw(s.drawdib, s.target, 0, 0, 640, 480, &s.frame.header, s.bits.data(), 0, 0, kFrameWidth, kFrameHeight,
                0);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DrawDibDraw);

void BM_StretchDIBits(benchmark::State& state) {
  Session s;
  for (auto _ : state) {
    StretchDIBits(s.target, 0, 0, 640, 480, 0, 0, kFrameWidth, kFrameHeight, s.bits.data(),
                  reinterpret_cast<const BITMAPINFO*>(&s.frame), DIB_RGB_COLORS, SRCCOPY);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_StretchDIBits);

}  // namespace

BENCHMARK_MAIN();
