// Copying 30 seconds of a Video CD stream through the copy library (header packs, body, tail,
// renumbered stamps) against a plain _lread/_lwrite copy of the same number of bytes in blocks
// of the same size.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "drivers/vcd/mpgcopy/qxmpgcopy.h"
#include "platform/kernel/file.h"
#include "platform/kernel/module.h"
#include "platform/kernel/session.h"
#include "platform/present/presenter.h"
#include "platform/testing/session_fixture.h"
#include "platform/user/display.h"

namespace {

constexpr DWORD kFirstFrame = 150;
// 30 * 30 = 900 frames after the first, so the last frame is 1050.
constexpr DWORD kLastFrame = kFirstFrame + 30 * 30;  // 30 s at 29.97 frames, counted as 30
constexpr UINT kBlock = 60000;

// Each benchmark builds its own. home_ is declared first and so outlives the session, which the
// destructor ends before the temporary folder goes. The files are put in place before the session
// starts.
class CopySession {
public:
  CopySession() {
    home_.InstallModule("ORVCFG.DLL");
    home_.InstallModule("QXMPGCOPY.DLL");
    home_.WriteFile("WINDOWS\\ORVCFG.INI", "[Misc]\r\nCfgPath=C:\\ORV\\ORVCFG.DAT\r\n");
    // This overload of copy_file throws when it fails, so a missing test stream ends the
    // constructor here.
    std::filesystem::copy_file(std::filesystem::path(MPEG_TEST_STREAMS) / "vcd.mpg", home_.OnC("VCD.MPG"));
    orv::SessionOptions options;
    options.home = home_.path();
    orv::Session::Start(options);
    orv::user::StartDisplay(640, 480, orv::present::CreateHeadlessPresenter());
    library_ = LoadLibrary("qxmpgcopy.dll");
    // Null when the library does not export the ordinal, which the benchmarks test before calling.
    // The pointer is good only until the destructor frees the library.
    copy = reinterpret_cast<COPYMPEGSTREAMPROC>(GetProcAddress(library_, MAKEINTRESOURCE(ORD_COPYMPEGSTREAM)));
  }
  ~CopySession() {
    FreeLibrary(library_);
    orv::Session::End();
  }
  // Measures the output file on the host's file system, so a copy must have written CLIP.MPG
  // first; file_size throws when the file is not there.
  LONG CopySize() const {
    return static_cast<LONG>(std::filesystem::file_size(home_.OnC("CLIP.MPG")));
  }

  COPYMPEGSTREAMPROC copy = nullptr;

private:
  orv::testing::TempHome home_;
  HINSTANCE library_;
};

void BM_CopyMpegStream(benchmark::State& state) {
  CopySession session;
  char source[] = "C:\\VCD.MPG";
  MPEGCOPYREQUEST request{source, "C:\\CLIP.MPG", MPEG_SOURCE_VIDEOCD_FILE, kFirstFrame, kLastFrame};
  for (auto _ : state) {
    // The library returns 0 for success. Every iteration writes the same target file again, and
    // the loop must be left once the benchmark is marked as skipped.
    if (session.copy == nullptr || session.copy(&request) != 0) {
      state.SkipWithError("the copy failed");
      break;
    }
  }
  if (session.copy != nullptr) state.SetBytesProcessed(state.iterations() * session.CopySize());
}
BENCHMARK(BM_CopyMpegStream)->Unit(benchmark::kMillisecond);

void BM_PlainFileCopy(benchmark::State& state) {
  CopySession session;
  char source[] = "C:\\VCD.MPG";
  MPEGCOPYREQUEST request{source, "C:\\CLIP.MPG", MPEG_SOURCE_VIDEOCD_FILE, kFirstFrame, kLastFrame};
  // One copy outside the timed loop, made only to learn how many bytes the library writes, so that
  // the plain copy moves the same amount.
  if (session.copy == nullptr || session.copy(&request) != 0) {
    state.SkipWithError("the copy failed");
    return;
  }
  const LONG bytes = session.CopySize();
  std::vector<BYTE> buffer(kBlock);
  for (auto _ : state) {
    HFILE in = _lopen("C:\\VCD.MPG", OF_READ);
    HFILE out = _lcreat("C:\\PLAIN.MPG", 0);
    // Counts down by what was really read, so a short read only means another round. For 130,000
    // bytes the blocks are 60,000, 60,000 and 10,000. The end of the source or a short write stops
    // the copy early.
    for (LONG left = bytes; left > 0;) {
      const UINT want = left < static_cast<LONG>(kBlock) ? static_cast<UINT>(left) : kBlock;
      const UINT got = _lread(in, buffer.data(), want);
      if (got == 0 || _lwrite(out, buffer.data(), got) != got) break;
      left -= static_cast<LONG>(got);
    }
    _lclose(out);
    _lclose(in);
  }
  // Both benchmarks count the bytes of the library's output, which makes their rates directly
  // comparable.
  state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_PlainFileCopy)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
