// A Base photo CD picture shown full screen through the 256-entry palette (decoding with the
// nearest-entry search, then painting), against painting the decoded DIB alone, in the same run:
//   768x512 Base stretched to 640x480   goal: the whole show within 50 ms
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "bench/bench_session.h"
#include "outside/photocd/demo_pictures.h"
#include "outside/photocd/pcdlib.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/global.h"
#include "platform/kernel/module.h"
#include "platform/user/user.h"

namespace {

// Needs a running session, since the constructor asks Session::Get() for the home folder. The
// benchmarks therefore declare the BenchSession before the Picture, which also destroys the
// Picture first.
class Picture {
public:
  Picture() {
    const std::filesystem::path drive_c = orv::Session::Get().files().Home() / "drive_c";
    const auto pack = orv::photocd::EncodePack(orv::photocd::LandscapePicture(0));
    // The temporary stream is closed at the end of the statement, so the whole file is on disk
    // before the library opens it below.
    std::ofstream(drive_c / "BENCH.PCD", std::ios::binary)
        .write(reinterpret_cast<const char*>(pack.data()), static_cast<std::streamsize>(pack.size()));
    std::filesystem::create_directories(drive_c / "ORV");
    // overwrite_existing replaces a library already in the folder; without it copy_file would
    // throw.
    std::filesystem::copy_file(orv::testing::BuiltProgramDirectory() / "PCDLIB.DLL", drive_c / "ORV" / "PCDLIB.DLL",
                               std::filesystem::copy_options::overwrite_existing);
    library_ = LoadLibrary("PCDLIB.DLL");
    load = Bind<PCDLOAD_PROC>(ORD_PCD_LOAD);
    Bind<PCDCREATEPALETTE_PROC>(ORD_PCD_CREATE_PALETTE)(nullptr, 0, 0, 256, 0, 3, 3, 2, 1, 1, 1, &palette_);
    // The picture is opened first, because the three settings need its handle. Resolution, format
    // and palette are all set before either benchmark calls load, and the palette was created
    // above so it can be given here.
    Bind<PCDOPEN_PROC>(ORD_PCD_OPEN)("C:\\BENCH.PCD", &image);
    Bind<PCDSETRESOLUTION_PROC>(ORD_PCD_SET_RESOLUTION)(image, PCD_BASE);
    Bind<PCDSETFORMAT_PROC>(ORD_PCD_SET_FORMAT)(image, PCD_PALETTE);
    Bind<PCDSETPALETTE_PROC>(ORD_PCD_SET_PALETTE)(image, palette_);
    screen = GetDC(HWND());
  }
  ~Picture() {
    ReleaseDC(HWND(), screen);
    // Bind looks the function up in the library, so the picture must be closed before FreeLibrary.
    // The palette given to the picture is deleted only after that.
    Bind<PCDCLOSE_PROC>(ORD_PCD_CLOSE)(image);
    DeleteObject(palette_);
    FreeLibrary(library_);
  }
  // The cast checks nothing: Proc must be the type that belongs to the ordinal, or the call goes
  // through the wrong signature.
  template <class Proc>
  Proc Bind(WORD ordinal) {
    return reinterpret_cast<Proc>(GetProcAddress(library_, MAKEINTRESOURCE(ordinal)));
  }
  void Paint(HGLOBAL dib) {
    const auto* info = static_cast<const BITMAPINFO*>(GlobalLock(dib));
    // The pixels follow the header and the colour table of 4-byte entries. With a 40-byte header
    // and 256 colours they start at 40 + 1024 = 1064. biClrUsed must hold the real count, as a 0
    // would make the table be read as pixels.
    const BYTE* bits = reinterpret_cast<const BYTE*>(info) + info->bmiHeader.biSize + info->bmiHeader.biClrUsed * 4;
    StretchDIBits(screen, 0, 0, 640, 480, 0, 0, info->bmiHeader.biWidth, info->bmiHeader.biHeight, bits, info,
                  DIB_RGB_COLORS, SRCCOPY);
    // Unlocked only after drawing, since info and bits both point into the locked block.
    GlobalUnlock(dib);
  }

  HPCDIMAGE image = 0;
  PCDLOAD_PROC load = nullptr;
  HDC screen;

private:
  HINSTANCE library_;
  HPALETTE palette_;
};

void BM_ShowBaseThroughPalette(benchmark::State& state) {
  orv::bench::BenchSession session;
  Picture picture;
  for (auto _ : state) {
    HGLOBAL dib{};
    // load hands back a new DIB each time, freed below within the iteration, so the measured time
    // covers decoding, allocation, painting and release.
    picture.load(picture.image, nullptr, &dib);
    picture.Paint(dib);
    GlobalFree(dib);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ShowBaseThroughPalette)->Unit(benchmark::kMillisecond);

void BM_PaintDecodedDib(benchmark::State& state) {
  orv::bench::BenchSession session;
  Picture picture;
  HGLOBAL dib{};
  // Decoded once before the timed loop, which leaves painting alone to be measured. The gap to the
  // benchmark above is the cost of loading and freeing.
  picture.load(picture.image, nullptr, &dib);
  for (auto _ : state) {
    picture.Paint(dib);
    benchmark::ClobberMemory();
  }
  GlobalFree(dib);
}
BENCHMARK(BM_PaintDecodedDib)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
