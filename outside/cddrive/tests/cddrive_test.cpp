// The CD-ROM drive's side: cue sheets and ISO images, the file system a disc gives its drive
// letter, damaged directories, and the door.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>

#include "outside/cddrive/cd_standin.h"
#include "outside/cddrive/disc_builder.h"
#include "platform/dos/iso9660.h"
#include "platform/kernel/file.h"
#include "platform/kernel/session.h"
#include "platform/testing/session_fixture.h"

namespace {

using namespace orv::cddrive;

// The images each test writes and the files its cue sheets name share one folder. The drive that
// InstallCdDrive sets up finds DATA.ISO there too.
class CdDriveTest : public orv::testing::SessionTest {
protected:
  void SetUp() override {
    SessionTest::SetUp();
    folder_ = home_.OnC("ORV\\DEMO\\DISCS");
    std::filesystem::create_directories(folder_);
  }
  // The stream is a temporary, so the file is flushed and closed when the statement ends, before
  // an image is opened over it. Binary mode keeps a byte of value 10 from growing into two on
  // Windows, which would shift the sectors behind it.
  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(folder_ / name, std::ios::binary) << bytes;
  }
  std::unique_ptr<DiscImage> Cue(const std::string& text, std::string& error) {
    return DiscImage::FromCue(text, folder_, error);
  }
  void WriteIso(const std::string& name, const std::vector<BYTE>& image) {
    Write(name, std::string(image.begin(), image.end()));
  }

  std::filesystem::path folder_;
};

TEST_F(CdDriveTest, CueSheetsPlaceTracksFilesAndPregaps) {
  Write("A.BIN", std::string(10 * 2352, 'a'));
  Write("B.BIN", std::string(2 * 2352 + 100, 'b'));  // a cut last sector is not a sector
  std::string error;
  // Track 2's INDEX 00 at block 4 leaves blocks 4 and 5 with track 1, so track 1 has 6 blocks and
  // track 2 has the last 4 of A.BIN. PREGAP is not in the file: 2 seconds of 75 frames add 150
  // blocks, so track 3 starts at 10 + 150 = 160 and its two whole sectors end at lead-out 162.
  auto image = Cue("REM ripped\r\nFILE \"A.BIN\" BINARY\r\n  TRACK 01 MODE1/2352\r\n    INDEX 01 00:00:00\r\n"
                   "  TRACK 02 AUDIO\r\n    INDEX 00 00:00:04\r\n    INDEX 01 00:00:06\r\n"
                   "FILE B.BIN BINARY\r\n  TRACK 03 AUDIO\r\n    PREGAP 00:02:00\r\n    INDEX 01 00:00:00\r\n",
                   error);
  ASSERT_TRUE(image) << error;
  const auto& tracks = image->Tracks();
  ASSERT_EQ(tracks.size(), 3u);
  EXPECT_EQ(tracks[0].start, 0u);
  EXPECT_EQ(tracks[0].blocks, 6u);
  EXPECT_EQ(tracks[1].start, 6u);
  EXPECT_EQ(tracks[1].blocks, 4u);
  EXPECT_EQ(tracks[2].start, 10u + 150u);
  EXPECT_EQ(tracks[2].blocks, 2u);
  EXPECT_EQ(image->LeadOut(), 162u);
  std::vector<BYTE> sector(2352);
  EXPECT_EQ(image->Read(6, true, sector.data()), 0);
  EXPECT_EQ(sector[0], 'a');
  EXPECT_EQ(image->Read(6, false, sector.data()), orv::dos::kCdErrorSectorNotFound);  // audio has no cooked form
  // Block 11 lies between the end of A.BIN at 10 and track 3 at 160, where no file has data, yet
  // the read must succeed.
  EXPECT_EQ(image->Read(11, true, sector.data()), 0);  // in the pregap: silence
  EXPECT_EQ(sector[0], 0);
  EXPECT_EQ(image->Read(161, true, sector.data()), 0);
  EXPECT_EQ(sector[0], 'b');
  EXPECT_EQ(image->Read(162, true, sector.data()), orv::dos::kCdErrorSectorNotFound);
}

TEST_F(CdDriveTest, CueSheetsOutsideTheSubsetAreRefused) {
  Write("A.BIN", std::string(4 * 2352, 'a'));
  // Each row breaks one rule: no content, no track, no file, a wrong file type, a wrong track
  // mode, a track without INDEX 01, numbering from 2, a frame above 74, a start past the four
  // sectors, a path out of the folder, a file that is not there, and a track starting before the
  // one ahead of it.
  const char* table[] = {
      "",
      "FILE \"A.BIN\" BINARY\r\n",
      "TRACK 01 AUDIO\r\nINDEX 01 00:00:00\r\n",
      "FILE \"A.BIN\" WAVE\r\nTRACK 01 AUDIO\r\nINDEX 01 00:00:00\r\n",
      "FILE \"A.BIN\" BINARY\r\nTRACK 01 MODE2/2336\r\nINDEX 01 00:00:00\r\n",
      "FILE \"A.BIN\" BINARY\r\nTRACK 01 AUDIO\r\nTRACK 02 AUDIO\r\nINDEX 01 00:00:00\r\n",
      "FILE \"A.BIN\" BINARY\r\nTRACK 02 AUDIO\r\nINDEX 01 00:00:00\r\n",
      "FILE \"A.BIN\" BINARY\r\nTRACK 01 AUDIO\r\nINDEX 01 00:00:99\r\n",
      "FILE \"A.BIN\" BINARY\r\nTRACK 01 AUDIO\r\nINDEX 01 00:00:05\r\n",  // beyond its file
      "FILE \"../A.BIN\" BINARY\r\nTRACK 01 AUDIO\r\nINDEX 01 00:00:00\r\n",
      "FILE \"NONE.BIN\" BINARY\r\nTRACK 01 AUDIO\r\nINDEX 01 00:00:00\r\n",
      "FILE \"A.BIN\" BINARY\r\nTRACK 01 AUDIO\r\nINDEX 01 00:00:02\r\nTRACK 02 AUDIO\r\nINDEX 01 00:00:01\r\n",
  };
  for (const char* text : table) {
    std::string error;
    EXPECT_FALSE(Cue(text, error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}

TEST_F(CdDriveTest, APlainIsoIsOneDataTrackAndItsTreeIsTheDrivesFiles) {
  WriteIso("DATA.ISO", BuildIso({{"README.TXT", {'h', 'i'}}, {"REC\\TAKE1.WAV", std::vector<BYTE>(5000, 7)}}, {}));
  // Both profiles must be written before InstallCdDrive, so that the letter and the disc list are
  // there when it sets the drive up.
  home_.WriteFile("ORV\\DEMO\\HARDWARE.INI", "[CD]\r\nDrive=E\r\n");
  // Inserted= must match without regard to case. The entry that leaves the folder must not count
  // as a disc: with two in the list, closing the door below would load the second and not bring
  // DATA.ISO back.
  home_.WriteFile("ORV\\DEMO\\WORLD.INI", "[CD]\r\nDiscs=DATA.ISO, ..\\X.ISO\r\nInserted=data.iso\r\n");
  orv::outside::InstallCdDrive();
  auto drive = orv::outside::CdDrive();
  ASSERT_TRUE(drive);
  EXPECT_EQ(drive->Inserted(), 0);
  auto& files = orv::Session::Get().files();
  EXPECT_EQ(files.KindOf('E'), orv::dos::DriveKind::CdRom);
  auto readme = files.Resolve("E:\\readme.txt");
  ASSERT_TRUE(readme && readme->exists);
  EXPECT_EQ(std::filesystem::file_size(readme->host), 2u);
  auto take = files.Resolve("E:\\REC\\TAKE1.WAV");
  ASSERT_TRUE(take && take->exists);
  // 5000 bytes take three blocks of 2048, so this size must come from the directory record and not
  // be rounded up to 6144.
  EXPECT_EQ(std::filesystem::file_size(take->host), 5000u);
  // With the door open the drive holds no files, and the file calls say it is not ready.
  drive->ToggleDoor();
  auto gone = files.Resolve("E:\\README.TXT");
  EXPECT_FALSE(gone && gone->exists);
  EXPECT_EQ(_lopen("E:\\README.TXT", OF_READ), HFILE_ERROR);
  EXPECT_EQ(DosLastError(), static_cast<UINT>(DOSERR_NOT_READY));
  find_t found{};
  EXPECT_NE(_dos_findfirst("E:\\*.*", 0, &found), 0u);
  EXPECT_EQ(DosLastError(), static_cast<UINT>(DOSERR_NOT_READY));
  drive->ToggleDoor();  // the only disc goes in again
  auto back = files.Resolve("E:\\README.TXT");
  EXPECT_TRUE(back && back->exists);
  const HFILE file = _lopen("E:\\README.TXT", OF_READ);
  ASSERT_NE(file, HFILE_ERROR);
  char text[4] = {};
  // Four bytes are asked of a two-byte file. The short count is the end of the file, and the
  // zeroed rest of the buffer ends the string for the next check.
  EXPECT_EQ(_lread(file, text, sizeof text), 2u);
  EXPECT_STREQ(text, "hi");
  _lclose(file);
}

// A subdirectory whose record points back at the root, and records longer than their block.
TEST_F(CdDriveTest, ADamagedDirectoryEndsTheWalk) {
  std::vector<BYTE> image = BuildIso({{"SUB\\FILE.TXT", {'x'}}, {"TOP.TXT", {'y'}}}, {});
  // The image is captured by reference, so each volume opened below sees the bytes as patched at
  // that point.
  auto reader = [&image](DWORD block, BYTE* out) {
    if ((block + 1) * 2048ull > image.size()) return false;
    std::memcpy(out, image.data() + block * 2048ull, 2048);
    return true;
  };
  const auto blocks = static_cast<DWORD>(image.size() / 2048);
  {
    auto volume = orv::dos::IsoVolume::Open(reader, blocks);
    ASSERT_TRUE(volume);
    int entries = 0;
    // The comma expression counts the entry and returns true, which keeps the walk going. SUB, the
    // file in it and TOP.TXT make three.
    EXPECT_TRUE(volume->Walk([&](const std::string&, const orv::dos::IsoEntry&) { return ++entries, true; }));
    EXPECT_EQ(entries, 3);
  }
  // SUB's record: its extent becomes the root's.
  BYTE* root = image.data() + 18 * 2048;
  const char name[] = "SUB";
  // The name starts 33 bytes into an ISO 9660 directory record, so stepping back 33 from it gives
  // the record's start. The search leaves out the terminating NUL of the array.
  BYTE* sub = std::search(root, root + 2048, name, name + 3) - 33;
  // Bytes 2 to 9 of a record hold its extent twice, little-endian and then big-endian. They are
  // kept so that each later case starts from a sound record and has one fault of its own.
  const std::vector<BYTE> saved(sub + 2, sub + 10);
  // The root's first record describes the root itself, so SUB now contains itself without end. The
  // walk must stop and return false.
  std::memcpy(sub + 2, root + 2, 8);
  {
    auto volume = orv::dos::IsoVolume::Open(reader, blocks);
    ASSERT_TRUE(volume);
    EXPECT_FALSE(volume->Walk([](const std::string&, const orv::dos::IsoEntry&) { return true; }));
  }
  // An extent beyond the volume, then a record length past the directory's end.
  std::memcpy(sub + 2, saved.data(), 8);
  // This is the high byte, so the extent becomes at least 0x7F000000. The little-endian copy stays
  // good, so a refusal shows that the big-endian one is looked at.
  sub[6] = 0x7F;  // the big-endian extent
  {
    auto volume = orv::dos::IsoVolume::Open(reader, blocks);
    std::vector<orv::dos::IsoEntry> entries;
    EXPECT_FALSE(volume->List(volume->Root(), entries));
  }
  std::memcpy(sub + 2, saved.data(), 8);
  sub[0] = 20;  // shorter than a record's fixed part
  {
    auto volume = orv::dos::IsoVolume::Open(reader, blocks);
    std::vector<orv::dos::IsoEntry> entries;
    EXPECT_FALSE(volume->List(volume->Root(), entries));
    EXPECT_FALSE(volume->Find("SUB\\FILE.TXT"));
  }
}

TEST_F(CdDriveTest, TheDoorTakesTheDiscsInTurnAndFailsRequestsOnCue) {
  WriteIso("ONE.ISO", BuildIso({{"ONE.TXT", {'1'}}}, {}));
  WriteIso("TWO.ISO", BuildIso({{"TWO.TXT", {'2'}}}, {}));
  ImageDrive drive({folder_ / "ONE.ISO", folder_ / "TWO.ISO", folder_ / "MISSING.ISO"}, 0);
  int changes = 0;
  // The hook is set after the constructor has loaded ONE.ISO, so that load is not counted.
  drive.OnChange([&] { ++changes; });
  DWORD bits = 0;
  ASSERT_EQ(drive.Status(bits), 0);
  EXPECT_EQ(bits & (orv::dos::kCdStatusDoorOpen | orv::dos::kCdStatusNoDisc), 0u);
  EXPECT_NE(bits & orv::dos::kCdStatusDataAudioVideo, 0u);
  EXPECT_EQ(bits & orv::dos::kCdStatusReadWrite, 0u);
  // Closing a closed door changes nothing.
  EXPECT_EQ(drive.CloseTray(), 0);
  EXPECT_EQ(changes, 0);
  // The missing image is no disc; after the last disc the first goes in.
  for (int expected : {1, -1, 0}) {
    // The closings load index 1, then index 2, whose file does not exist, then index 0 again. The
    // failed load still moves the position on; otherwise the third closing would try the missing
    // image once more.
    EXPECT_EQ(drive.Eject(), 0);
    ASSERT_EQ(drive.Status(bits), 0);
    EXPECT_NE(bits & orv::dos::kCdStatusDoorOpen, 0u);
    DWORD sectors = 0;
    EXPECT_EQ(drive.VolumeSize(sectors), orv::dos::kCdErrorNotReady);
    EXPECT_EQ(drive.CloseTray(), 0);
    EXPECT_EQ(drive.Inserted(), expected);
    ASSERT_EQ(drive.Status(bits), 0);
    EXPECT_EQ((bits & orv::dos::kCdStatusNoDisc) != 0, expected < 0);
    EXPECT_EQ(drive.ImageError().empty(), expected >= 0);
  }
  // Three rounds report two changes each, one for the opening and one for the closing, the round
  // with the unreadable image included.
  EXPECT_EQ(changes, 6);
  // The error is used up by one request, so the second Status succeeds.
  drive.FailNextRequest(orv::dos::kCdErrorGeneral);
  EXPECT_EQ(drive.Status(bits), orv::dos::kCdErrorGeneral);
  EXPECT_EQ(drive.Status(bits), 0);
}

}  // namespace
