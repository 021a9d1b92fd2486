// A Video CD track read by the CD reader, one raw device request a sector through the DPMI
// host and the CD-ROM extensions, against reading the image's binary file straight, in the same
// run and the same block size.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "drivers/vcd/mpegread/mpeg_reader.h"
#include "outside/cddrive/disc_builder.h"
#include "outside/cddrive/image_drive.h"
#include "platform/dos/cdrom.h"
#include "platform/kernel/session.h"
#include "platform/testing/session_fixture.h"

namespace {

// Builds a two-track disc image in a temporary home, mounts it as drive E and times two ways of
// reading it. Both benchmarks share one DiscSession through Session(), so the image is written
// once and stays outside the timed loops. Each counts the bytes it really received, which makes
// throughput the figure to compare.
constexpr LONG kBlock = 64 * 1024;

class DiscSession {
public:
  DiscSession() {
    std::ifstream in(std::filesystem::path(MPEG_TEST_STREAMS) / "vcd.mpg", std::ios::binary);
    std::vector<BYTE> stream((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    orv::SessionOptions options;
    options.home = home_.path();
    orv::Session::Start(options);
    // Rounds up to whole sectors of 2324 data bytes, while the directory counts 2048 a sector:
    // 5000 bytes take 3 sectors and are listed as 6144.
    const auto blocks = static_cast<DWORD>((stream.size() + 2323) / 2324);
    orv::cddrive::IsoOptions iso;
    iso.xa = true;
    std::vector<orv::cddrive::IsoFile> files{{"MPEGAV\\AVSEQ01.DAT", {}, 1, blocks * 2048, true}};
    // Must be set before BuildIso below writes the file list into the first track.
    files[0].extent = orv::cddrive::IsoBlocks(files, iso);
    std::vector<orv::cddrive::TrackData> tracks{
        {orv::cddrive::TrackMode::Mode2Raw, orv::cddrive::BuildIso(files, iso), false, 0},
        {orv::cddrive::TrackMode::Mode2Raw, stream, true, 0}};
    orv::cddrive::WriteCueImage(home_.path(), "VCD", tracks);
    std::filesystem::create_directories(home_.path() / "cd");
    orv::Session::Get().files().MapDrive('E', home_.path() / "cd", orv::dos::DriveKind::CdRom);
    orv::dos::InstallCdRomExtensions();
    orv::dos::AddCdRomDrive('E', std::make_shared<orv::cddrive::ImageDrive>(
                                     std::vector<std::filesystem::path>{home_.path() / "VCD.CUE"}, 0));
  }
  // Ends the session while home_, destroyed after this body, still exists.
  ~DiscSession() { orv::Session::End(); }
  std::filesystem::path Bin() const { return home_.path() / "VCD.bin"; }

private:
  orv::testing::TempHome home_;
};

DiscSession& Session() {
  // Built on the first call, by whichever benchmark runs first, and destroyed at program exit.
  static DiscSession session;
  return session;
}

void BM_TrackByRawDeviceRequests(benchmark::State& state) {
  Session();
  std::vector<BYTE> block(kBlock);
  std::int64_t bytes = 0;
  for (auto _ : state) {
    // Opened anew in each iteration so that reading starts at the beginning; the cost of opening
    // is timed too.
    auto reader = OpenMpegReader("E:\\MPEGAV\\AVSEQ01.DAT");
    if (!reader) {
      state.SkipWithError("the track does not open");
      return;
    }
    for (LONG got; (got = reader->Read(block.data(), kBlock)) > 0;) bytes += got;
  }
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_TrackByRawDeviceRequests)->Unit(benchmark::kMillisecond);

void BM_ImageFileRead(benchmark::State& state) {
  const std::filesystem::path bin = Session().Bin();
  std::vector<char> block(kBlock);
  std::int64_t bytes = 0;
  for (auto _ : state) {
    // A short last block fails the read but leaves gcount above zero, so it is still counted; the
    // next read gets nothing and ends the loop.
    std::ifstream in(bin, std::ios::binary);
    while (in.read(block.data(), kBlock) || in.gcount() > 0) bytes += in.gcount();
  }
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_ImageFileRead)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
