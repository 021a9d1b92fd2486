// The MPEG reader on arbitrary bytes: the analysis, every search, the pack parser and the file
// scan must end, inside the data, whatever the stream holds.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "drivers/vcd/mpegread/file_scan.h"
#include "drivers/vcd/mpegread/mpeg_analysis.h"
#include "drivers/vcd/mpegread/mpeg_reader.h"
#include "drivers/vcd/mpegread/mpeg_search.h"
#include "platform/kernel/session.h"
#include "platform/testing/session_fixture.h"

namespace {

constexpr char kStream[] = "C:\\FUZZ.MPG";
// Every search runs over the whole input many times; a quarter megabyte holds dozens of packs.
constexpr std::size_t kLongest = 256 * 1024;

orv::testing::TempHome& Home() {
  static orv::testing::TempHome* home = [] {
    auto* made = new orv::testing::TempHome;
    orv::SessionOptions options;
    options.home = made->path();
    orv::Session::Start(options);
    return made;
  }();
  return *home;
}

// Runs a search from the start until it fails, each time a little past its last answer; a
// search must move on or fail.
template <class Search>
void Exhaust(MpegReader& reader, Search search) {
  reader.Seek(0, MPEG_SEEK_SET);
  LONG last = -1;
  for (LONG found; (found = search(reader)) >= 0;) {
    if (found <= last || found >= reader.Size()) std::abort();
    last = found;
    reader.Seek(found + 1, MPEG_SEEK_SET);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  orv::testing::TempHome& home = Home();
  if (size > kLongest) size = kLongest;
  FILE* file = std::fopen(home.OnC("FUZZ.MPG").c_str(), "wb");
  if (file == nullptr) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);

  auto reader = OpenMpegReader(kStream);
  if (!reader) return 0;
  MpegStreamInfo info{};
  const int analysed = AnalyseMpegStream(*reader, info);
  if (analysed != 0 && analysed != -1) std::abort();
  if (info.audio_streams > 2) std::abort();
  Exhaust(*reader, FindNextPack);
  Exhaust(*reader, [](MpegReader& r) { return FindNextPicture(r, false); });
  Exhaust(*reader, FindNextIntraPicture);
  Exhaust(*reader, FindNextGroupOfPictures);
  FindEntryPoint(*reader, info.stream_type);
  reader->Seek(0, MPEG_SEEK_SET);
  for (LONG pack = FindNextPack(*reader); pack >= 0; pack = FindNextPack(*reader)) {
    MpegTimeStamp stamp{};
    ParseMpegPack(*reader, stamp, true);
    if (reader->Tell() != pack) std::abort();
    if (stamp.pts_flags != 0 && stamp.pts_position + 5 > static_cast<DWORD>(size)) std::abort();
    reader->Seek(4, MPEG_SEEK_CUR);
  }
  reader.reset();
  MpegFileLength length{};
  ScanMpegFile(kStream, length);
  return 0;
}
