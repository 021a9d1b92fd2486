// The video CD driver loaded by name over the board stand-in and the session's CD-ROM drive,
// with Video CD and CD-i discs made of the ffmpeg Video CD test stream.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "drivers/vcd/mpegread/tests/mpeg_streams.h"
#include "drivers/vcd/qxvcd/tests/qxvcd_fixture.h"
#include "outside/cddrive/cd_standin.h"
#include "outside/cddrive/disc_builder.h"
#include "outside/mpegboard/mpeg_board.h"

namespace vcdtest {

using orv::cddrive::IsoFile;
using orv::cddrive::IsoOptions;
using orv::cddrive::TrackData;
using orv::cddrive::TrackMode;

inline constexpr DWORD kForm2 = 2324;

struct VcdEvents {
  std::vector<WORD> codes;
  int idlePolls = 0;
  // Called at an idle poll (the number of polls so far): its answer is the poll's.
  DWORD (*idle)(int poll) = nullptr;
};
inline VcdEvents& Events() {
  static VcdEvents events;
  return events;
}
inline DWORD Notify(WORD code, QXEVENT*) {
  VcdEvents& events = Events();
  if (code == QXEVNT_IDLE) {
    ++events.idlePolls;
    return events.idle != nullptr ? events.idle(events.idlePolls) : 0;
  }
  events.codes.push_back(code);
  return 0;
}

// A Video CD (or with `cdi` a CD-i disc, whose MPEG files are MOVIEn.RTF) in C:\ORV\DEMO\DISCS:
// the file-system track, then one Mode 2 Form 2 track of `sectors[i]` sectors of the stream
// each. The tracks' first blocks; empty when the disc could not be written.
inline std::vector<DWORD> WriteDisc(const orv::testing::TempHome& home, const std::string& name,
                                    const std::vector<BYTE>& stream, const std::vector<DWORD>& sectors, bool cdi) {
  IsoOptions options;
  options.xa = !cdi;
  options.cdi = cdi;
  options.volume_id = cdi ? "CDI_DISC" : "VIDEOCD";
  std::vector<IsoFile> files{{"README.TXT", {'h', 'i'}}};
  for (std::size_t i = 0; i < sectors.size(); ++i) {
    char path[32];
    std::snprintf(path, sizeof path, cdi ? "MOVIE%zu.RTF" : "MPEGAV\\AVSEQ%02zu.DAT", i + 1);
    files.push_back({path, {}, 1, sectors[i] * 2048, true});
  }
  DWORD extent = orv::cddrive::IsoBlocks(files, options);
  std::vector<TrackData> tracks{{TrackMode::Mode2Raw, {}, false, 0}};
  for (std::size_t i = 0; i < sectors.size(); ++i) {
    files[i + 1].extent = extent;
    const std::size_t bytes = std::min<std::size_t>(stream.size(), std::size_t{sectors[i]} * kForm2);
    tracks.push_back({TrackMode::Mode2Raw, std::vector<BYTE>(stream.begin(), stream.begin() + bytes), true, 0});
    extent += orv::cddrive::TrackBlocks(tracks.back());
  }
  tracks[0].bytes = orv::cddrive::BuildIso(files, options);
  std::filesystem::create_directories(home.OnC("ORV\\DEMO\\DISCS"));
  std::vector<DWORD> starts;
  if (!orv::cddrive::WriteCueImage(home.OnC("ORV\\DEMO\\DISCS"), name, tracks, &starts)) return {};
  if (starts.size() < 2 || starts[1] != files[1].extent) return {};
  return starts;
}

// The drive E: with the disc in it.
inline void InsertDisc(const orv::testing::TempHome& home, const std::string& name) {
  home.WriteFile("ORV\\DEMO\\HARDWARE.INI", "[CD]\r\nDrive=E\r\n");
  home.WriteFile("ORV\\DEMO\\WORLD.INI", "[CD]\r\nDiscs=" + name + ".CUE\r\nInserted=" + name + ".CUE\r\n");
  orv::outside::InstallCdDrive();
}

class VcdDiscTest : public qxvcd_test::QxVcdTest {
protected:
  void SetUp() override {
    QxVcdTest::SetUp();
    home_.InstallModule("QXMPGCOPY.DLL");
    WriteWord("\\hardware\\devices\\common\\talk", 1);
    Events() = VcdEvents{};
    stream_ = mpeg_testing::ReadStream("vcd.mpg");
    ASSERT_FALSE(stream_.empty());
  }

  void WriteWord(const char* path, WORD value) { write_(path, CONFIG_WORD, &value, sizeof value); }

  // ---- discs
  void Disc(const std::string& name, const std::vector<DWORD>& sectors, bool cdi = false) {
    starts_ = WriteDisc(home_, name, stream_, sectors, cdi);
    ASSERT_EQ(starts_.size(), sectors.size() + 1);
  }
  void InsertDisc(const std::string& name) { vcdtest::InsertDisc(home_, name); }
  // A disc of tracks of `sectors` in the drive, the driver opened for the board.
  void OpenWithDisc(DWORD board, const std::vector<DWORD>& sectors, bool cdi = false) {
    Disc("DISC", sectors, cdi);
    InsertDisc("DISC");
    Open(board);
  }
  // The board's frame of a disc block, as its disc device counts from the first MPEG track.
  DWORD FrameOf(DWORD block) const { return (block - starts_[1]) * 25 / 75; }

  // ---- the driver
  // Enabled for the board, its stand-in installed, and opened.
  void Open(DWORD id, QXNOTIFYPROC notify = &Notify) {
    WriteId(id);
    orv::outside::InstallMpegBoard(id);
    Load();
    ASSERT_EQ(Enable(), QX_OK);
    ASSERT_EQ(QxOpen(Desc(), &device_.device, notify), QX_OK);
    opened_ = true;
  }
  void Close() {
    EXPECT_EQ(QxClose(Desc(), &device_.device), QX_OK);
    opened_ = false;
  }
  WORD ScanFirst(QXVIDEOTRACK* track) { return QxScanFirst(Desc(), &device_.device, track); }
  WORD ScanNext(QXVIDEOTRACK* track) { return QxScanNext(Desc(), &device_.device, track); }
  // Every track of the disc, until the scan answers 2.
  std::vector<QXVIDEOTRACK> ScanAll() {
    std::vector<QXVIDEOTRACK> found;
    QXVIDEOTRACK track{};
    WORD result = ScanFirst(&track);
    while (result == QX_OK && found.size() < 20) {
      found.push_back(track);
      result = ScanNext(&track);
    }
    EXPECT_EQ(result, QX_ERROR_FAILED);
    return found;
  }
  bool Traced(const std::string& line) const {
    const auto lines = trace_.lines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }

  std::vector<BYTE> stream_;
  std::vector<DWORD> starts_;
};

}  // namespace vcdtest
