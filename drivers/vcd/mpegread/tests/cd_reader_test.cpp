// The CD reader over Video CD and CD-i images in a simulated drive: raw sectors with their
// headers zeroed, seeks, the XA check, the CD-i disc behind "MRCDI.GRB" and the file scan.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "drivers/vcd/mpegread/file_scan.h"
#include "drivers/vcd/mpegread/mpeg_analysis.h"
#include "drivers/vcd/mpegread/mpeg_cd_reader.h"
#include "drivers/vcd/mpegread/tests/mpeg_streams.h"
#include "outside/cddrive/disc_builder.h"
#include "outside/cddrive/image_drive.h"
#include "platform/dos/cdrom.h"
#include "platform/kernel/session.h"
#include "platform/testing/session_fixture.h"

namespace {

using orv::cddrive::IsoFile;
using orv::cddrive::IsoOptions;
using orv::cddrive::TrackData;
using orv::cddrive::TrackMode;

// User bytes in a Mode 2 Form 2 sector. With the 24 bytes before them and the 4 after, they fill
// the 2352 bytes of a raw sector.
constexpr DWORD kForm2 = 2324;

// Gives each test the stream, an image folder and drive letter E, but no disc. A test calls
// InsertVideoDisc itself, so it can choose the disc type or change discs halfway.
class CdReaderTest : public orv::testing::SessionTest {
protected:
  void SetUp() override {
    // The base class goes first because home_ and the session are used below.
    SessionTest::SetUp();
    stream_ = mpeg_testing::ReadStream("vcd.mpg");
    folder_ = home_.path() / "discs";
    std::filesystem::create_directories(folder_);
    std::filesystem::create_directories(home_.path() / "cd");
    orv::Session::Get().files().MapDrive('E', home_.path() / "cd", orv::dos::DriveKind::CdRom);
    orv::dos::InstallCdRomExtensions();
  }

  // A Video CD (or, with `cdi`, a CD-i disc): the ISO track with MPEGAV\AVSEQ01.DAT pointing at
  // a Mode 2 Form 2 track of the stream, and a README.TXT without XA.
  void InsertVideoDisc(bool cdi = false) {
    // Rounded up, so a partial last sector gets a block of its own: 2325 bytes make 2 blocks.
    const DWORD stream_blocks = static_cast<DWORD>((stream_.size() + kForm2 - 1) / kForm2);
    IsoOptions options;
    options.xa = !cdi;
    options.cdi = cdi;
    options.volume_id = cdi ? "CDI_DISC" : "VIDEOCD";
    // The directory length counts 2048 bytes a block although the track's sectors carry 2324 each.
    // 10 blocks are listed as 20480 bytes, and the reader is expected to present them as 23520.
    std::vector<IsoFile> files{{"README.TXT", {'h', 'i'}},
                               {"MPEGAV\\AVSEQ01.DAT", {}, 1, stream_blocks * 2048, true}};
    // The directory entry's extent is where the stream's track starts: right behind the ISO track.
    files[1].extent = orv::cddrive::IsoBlocks(files, options);
    // BuildIso has to run after the extent is set, since the directory it writes carries that
    // extent.
    std::vector<TrackData> tracks{{TrackMode::Mode2Raw, orv::cddrive::BuildIso(files, options), false, 0},
                                  {TrackMode::Mode2Raw, stream_, true, 0}};
    std::vector<DWORD> starts;
    ASSERT_TRUE(orv::cddrive::WriteCueImage(folder_, "VCD", tracks, &starts));
    // The extent was computed before the image existed. Had the writer placed the track elsewhere,
    // the directory entry would lead the reader to the wrong sectors.
    ASSERT_EQ(starts[1], files[1].extent);
    drive_ = std::make_shared<orv::cddrive::ImageDrive>(std::vector<std::filesystem::path>{folder_ / "VCD.CUE"}, 0);
    ASSERT_GE(drive_->Inserted(), 0) << drive_->ImageError();
    orv::dos::AddCdRomDrive('E', drive_);
  }

  // The stream as the CD reader presents it: each sector's payload between 24 and 4 zeros.
  std::vector<BYTE> Expected() const {
    const std::size_t sectors = (stream_.size() + kForm2 - 1) / kForm2;
    std::vector<BYTE> expected(sectors * orv::dos::kRawSector, 0);
    for (std::size_t sector = 0; sector < sectors; ++sector) {
      // The last sector takes just what is left of the stream; the zeros already in the vector
      // stand for the rest of its payload.
      const std::size_t take = std::min<std::size_t>(kForm2, stream_.size() - sector * kForm2);
      std::memcpy(expected.data() + sector * orv::dos::kRawSector + 24, stream_.data() + sector * kForm2, take);
    }
    return expected;
  }

  std::vector<BYTE> stream_;
  std::filesystem::path folder_;
  std::shared_ptr<orv::cddrive::ImageDrive> drive_;
};

TEST_F(CdReaderTest, AVideoCdTrackReadsAsItsPayloadsWithZeroedHeadersAcrossSeeks) {
  InsertVideoDisc();
  auto reader = OpenMpegReader("E:\\MPEGAV\\AVSEQ01.DAT");
  ASSERT_TRUE(reader);
  EXPECT_EQ(reader->kind(), MPEG_READER_CD);
  const std::vector<BYTE> expected = Expected();
  ASSERT_EQ(reader->Size(), static_cast<LONG>(expected.size()));
  // 100 bytes more than the track holds, so the read has to stop at the end by itself and answer
  // the shorter count.
  std::vector<BYTE> all(expected.size() + 100);
  ASSERT_EQ(reader->Read(all.data(), static_cast<LONG>(all.size())), static_cast<LONG>(expected.size()));
  all.resize(expected.size());
  EXPECT_TRUE(all == expected);
  EXPECT_EQ(reader->Read(all.data(), 1), 0);

  // The fixed seed gives the same 40 positions in each run, so a failure can be repeated.
  std::mt19937 random(7);
  for (int step = 0; step < 40; ++step) {
    const LONG at = static_cast<LONG>(random() % expected.size());
    // Takes the three seek origins in turn. The offset is worked back from the wanted position, so
    // it may be negative from the current position and is always negative from the end, as at
    // stays below the size.
    const int whence = step % 3;
    const LONG offset = whence == MPEG_SEEK_SET ? at : whence == MPEG_SEEK_CUR ? at - reader->Tell()
                                                                               : at - reader->Size();
    ASSERT_EQ(reader->Seek(offset, whence), at);
    std::vector<BYTE> part(5000);
    const LONG got = reader->Read(part.data(), static_cast<LONG>(part.size()));
    // Close to the end the read comes up short: from 1200 bytes before it, a request for 5000
    // answers 1200.
    ASSERT_EQ(got, std::min<LONG>(5000, static_cast<LONG>(expected.size()) - at));
    EXPECT_TRUE(std::equal(part.begin(), part.begin() + got, expected.begin() + at)) << at;
    EXPECT_EQ(reader->Tell(), at + got);
  }
  // A target past the end is refused rather than moved back to the end.
  EXPECT_EQ(reader->Seek(1, MPEG_SEEK_END), -1);
}

TEST_F(CdReaderTest, AFileWithoutXaCannotBeOpened) {
  InsertVideoDisc();
  EXPECT_FALSE(OpenMpegReader("E:\\README.TXT"));
  EXPECT_EQ(MpegReaderError(), MPEG_CD_ERROR_NOTXA);
  EXPECT_FALSE(OpenMpegReader("E:\\MPEGAV\\MISSING.DAT"));
}

TEST_F(CdReaderTest, TheCdiNameNeedsACdiDisc) {
  InsertVideoDisc();
  EXPECT_FALSE(OpenMpegReader("C:\\MRCDI.GRB"));
  // InsertVideoDisc writes the same image files and adds drive E again, so the first drive is
  // released and removed before the CD-i disc goes in.
  drive_.reset();
  orv::dos::RemoveCdRomDrive('E');
  InsertVideoDisc(true);
  auto reader = OpenMpegReader("C:\\MRCDI.GRB");
  ASSERT_TRUE(reader);
  EXPECT_EQ(reader->Size(), static_cast<LONG>(Expected().size()));
  auto* cd = static_cast<MpegCdReader*>(reader.get());
  EXPECT_EQ(cd->DiscType(), MPEG_DISC_CDI);
  // The name is compared exactly.
  EXPECT_FALSE(OpenMpegReader("C:\\mrcdi.grb"));
}

TEST_F(CdReaderTest, TheDiscTypeCheckTellsXaDiscs) {
  InsertVideoDisc();
  MpegCdReader reader;
  // Drive numbers count from A as 0, so 4 is E, and the path comes without its letter.
  ASSERT_TRUE(reader.OpenFile(4, "\\MPEGAV\\AVSEQ01.DAT"));
  EXPECT_EQ(reader.DiscType(), MPEG_DISC_XA);
}

// The file scan counts the track's 2352-byte sectors: frames = size / ((rate / fps) / 8).
TEST_F(CdReaderTest, TheFileScanOfATrackCountsItsRawSectors) {
  InsertVideoDisc();
  auto reader = OpenMpegReader("E:\\MPEGAV\\AVSEQ01.DAT");
  ASSERT_TRUE(reader);
  MpegStreamInfo info{};
  ASSERT_EQ(AnalyseMpegStream(*reader, info), 0);
  MpegRates rates{};
  ASSERT_TRUE(StreamRates(info, rates));
  // Divided in two steps because each one drops its remainder. 1411200 bits a second at 25 frames
  // give 56448 bits, then 7056 bytes a frame, which is three raw sectors.
  const DWORD bytes_per_frame = rates.bit_rate / rates.frames_per_second / 8;
  const DWORD size = static_cast<DWORD>(reader->Size());
  MpegFileLength length{};
  ASSERT_EQ(ScanMpegFile("E:\\MPEGAV\\AVSEQ01.DAT", length), 0);
  EXPECT_EQ(length.frames, size / bytes_per_frame);
  EXPECT_EQ(length.seconds, length.frames / rates.frames_per_second);
}

TEST_F(CdReaderTest, WithoutADiscNothingOpens) {
  InsertVideoDisc();
  // The same path opens on this disc in the tests above, so its refusal here comes from the door.
  drive_->ToggleDoor();
  EXPECT_FALSE(OpenMpegReader("E:\\MPEGAV\\AVSEQ01.DAT"));
  EXPECT_FALSE(OpenMpegReader("C:\\MRCDI.GRB"));
}

}  // namespace
