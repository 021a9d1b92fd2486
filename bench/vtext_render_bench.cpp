// The teletext renderer: a full page in a 640 by 480 window, its four fonts made and freed by
// every drawing, against the floor of one TextOut a row in one font made once. The first should
// stay within three times the second.
#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <filesystem>

#include "bench/bench_session.h"
#include "drivers/vtext/qxvtext/render/tt_painter.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user.h"

namespace {

// A busy page: colours, mosaics, double height and text on every row.
std::array<BYTE, 960> BusyPage() {
  std::array<BYTE, 960> page{};
  for (int row = 0; row < 24; ++row) {
    BYTE* data = page.data() + row * 40;
    // Each row starts one letter further on, so neighbouring rows differ: column 1 holds B in row
    // 0 and C in row 1. After Z the letters wrap, so column 39 of row 23 gets (23 + 39) % 26 = 10,
    // a K.
    for (int column = 0; column < 40; ++column) data[column] = static_cast<BYTE>('A' + (row + column) % 26);
    data[0] = static_cast<BYTE>(1 + row % 7);
    data[10] = 17;
    data[11] = 0x7F;
    data[12] = 26;
    data[13] = 0x35;
    data[14] = 29;
    data[15] = 3;
    // True for rows 2, 8, 14 and 20; the byte replaces a letter written above.
    if (row % 6 == 2) data[20] = 13;
  }
  return page;
}

struct RenderBench {
  // Declared first, so it exists before the constructor body asks orv::Session for its home, and
  // is destroyed last.
  orv::bench::BenchSession session;
  HWND window;
  HDC dc;
  qxvtext::TtPainter painter;
  RenderBench() {
    const std::filesystem::path system = std::filesystem::path(orv::Session::Get().options().home) / "drive_c" /
                                         "WINDOWS" / "SYSTEM";
    // The files must be in place before InstallFonts; overwriting keeps copy_file from failing
    // when one is already there.
    for (const char* file : {"vexacur.ttf", "vexaline.ttf"}) {
      std::filesystem::copy_file(std::filesystem::path(TELETEXT_FONT_DIR) / file, system / file,
                                 std::filesystem::copy_options::overwrite_existing);
    }
    window = CreateWindow("STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
    painter.InstallFonts(nullptr, window);
    dc = GetDC(window);
  }
  ~RenderBench() {
    ReleaseDC(window, dc);
    painter.RemoveFonts();
    DestroyWindow(window);
  }
};

void BM_TeletextPage(benchmark::State& state) {
  RenderBench bench;
  const std::array<BYTE, 960> page = BusyPage();
  const char header[8] = {'P', '1', '0', '0', ' ', ' ', ' ', ' '};
  // Drawn once outside the timed loop with kDrawCentre; the timed calls pass 0 there.
  bench.painter.DisplayPage(bench.window, bench.dc, page.data(), header, 0, qxvtext::kDrawCentre, 0);
  for (auto _ : state) {
    benchmark::DoNotOptimize(bench.painter.DisplayPage(bench.window, bench.dc, page.data(), header, 0, 0, 0));
    // Keeps log entries from piling up over the iterations; the clear is inside the loop, so its
    // cost counts.
    bench.painter.log.clear();
  }
}
BENCHMARK(BM_TeletextPage)->Unit(benchmark::kMicrosecond);

void BM_OneTextOutPerRow(benchmark::State& state) {
  RenderBench bench;
  const std::array<BYTE, 960> page = BusyPage();
  // Height 20 makes 24 rows fill the window's 480 lines.
  const HFONT font = CreateFont(20, 0, 0, 0, FW_NORMAL, 0, 0, 0, SYMBOL_CHARSET, 0, 0, DRAFT_QUALITY,
                                FIXED_PITCH | FF_MODERN, qxvtext::kTextFace);
  const HGDIOBJ old = SelectObject(bench.dc, font);
  SetBkMode(bench.dc, OPAQUE);
  for (auto _ : state) {
    for (int row = 0; row < 24; ++row) {
      // The count is needed because the rows follow one another without a terminating null.
      TextOut(bench.dc, 0, row * 20, reinterpret_cast<const char*>(page.data() + row * 40), 40);
    }
  }
  // A font must not be deleted while selected, and the DC is released when bench goes out of
  // scope.
  SelectObject(bench.dc, old);
  DeleteObject(font);
}
BENCHMARK(BM_OneTextOutPerRow)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
