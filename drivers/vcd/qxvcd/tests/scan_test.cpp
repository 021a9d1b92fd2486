// The track scan over the simulated drive: disc tracks through the board's disc device, the
// MPEG files of the disc on boards without one, and track records of single files.
#include "drivers/vcd/qxvcd/tests/vcd_fixture.h"

namespace {

using vcdtest::VcdDiscTest;

// Opens the driver for several boards over the same simulated disc and compares the scanned track
// records with values worked out from the disc layout. The board decides the numbering, the start
// frames and whether frames come from disc positions or from file sizes. Expected positions come
// from starts_, where entry 0 is the file-system track and entry i + 1 is MPEG track i; FrameOf
// turns blocks into frames at 25 for 75 blocks. ScanAll drives ScanFirst and then ScanNext until
// an error ends the list. MakeTrack needs an open driver but no disc.
const std::vector<DWORD> kSectors{300, 450, 375, 600};

class ScanTest : public VcdDiscTest {
protected:
  // The file scan's count for a track read raw from the disc: 2352 bytes a sector, at the mux
  // rate of the stream's first pack header and 30 whole frames a second (29.97).
  DWORD FileFrames(DWORD sectors) const {
    // The pack start code. In an MPEG-1 pack header the 22-bit mux rate lies in bytes 9 to 11
    // between two marker bits, which the mask and the last shift drop.
    const BYTE pack[] = {0, 0, 1, 0xBA};
    const auto at = std::search(stream_.begin(), stream_.end(), std::begin(pack), std::end(pack));
    EXPECT_TRUE(at + 12 <= stream_.end());
    const BYTE* header = &*at;
    const DWORD mux = ((header[9] & 0x7Fu) << 15) | (DWORD{header[10]} << 7) | (header[11] >> 1);
    // The mux rate counts units of 50 bytes a second, which is 400 bits. A rate of 3528 gives
    // 1411200 bits a second, 47040 a frame and 5880 bytes a frame, so 300 sectors make 705600 /
    // 5880 = 120 frames.
    const DWORD bytesPerFrame = mux * 400 / 30 / 8;
    return sectors * 2352 / bytesPerFrame;
  }
};

TEST_F(ScanTest, VideoCdThroughTheDiscDeviceGivesTheDiscTracks) {
  OpenWithDisc(26, kSectors);
  QXVIDEOTRACK none{};
  // A null record asks for the size the caller has to provide.
  EXPECT_EQ(QxScanFirst(Desc(), &device_.device, nullptr), sizeof(QXVIDEOTRACK));
  const std::vector<QXVIDEOTRACK> tracks = ScanAll();
  ASSERT_EQ(tracks.size(), 4u);
  for (std::size_t i = 0; i < tracks.size(); ++i) {
    SCOPED_TRACE(i);
    const QXVIDEOTRACK& track = tracks[i];
    EXPECT_EQ(track.track.nSize, 14);
    EXPECT_EQ(track.track.nExtraSize, 396);
    EXPECT_EQ(track.track.oTrackName, 14);
    // The track number counts from 0 here, while the names and files count from 1.
    EXPECT_EQ(track.track.bTrack, i);
    EXPECT_EQ(std::string(track.szTrackName), "Track " + std::to_string(i + 1));
    EXPECT_EQ(std::string(track.szFileName), "E:\\MPEGAV\\AVSEQ0" + std::to_string(i + 1) + ".DAT");
    EXPECT_EQ(track.nVideoType, VEXA_ORV_VIDEOTYPE_VIDEOCD);
    EXPECT_EQ(DWORD{track.dwStartFrame}, 0u);  // board 26 does not tell where tracks start
    // A track ends one frame before the next one starts: with starts 300 blocks apart, the first
    // ends at 300 * 25 / 75 - 1 = 99. The last track has no successor, so its own length is added,
    // 600 / 3 = 200 frames, with nothing taken off.
    const DWORD end = i + 1 < tracks.size() ? FrameOf(starts_[i + 2]) - 1 : FrameOf(starts_.back()) + kSectors[i] / 3;
    EXPECT_EQ(DWORD{track.dwEndFrame}, end);
    const DWORD seconds = end / 25;
    // With the start at 0, the time shown runs from the first MPEG track to the end of this one,
    // not over this track alone.
    EXPECT_EQ(track.track.bMinutes * 60 + track.track.bSeconds, seconds);
  }
  // The board's disc device stays open: a second scan asks nothing new of it.
  EXPECT_EQ(ScanFirst(&none), QX_OK);
}

TEST_F(ScanTest, StartFramesPerBoard) {
  OpenWithDisc(1299, kSectors);
  const std::vector<QXVIDEOTRACK> view = ScanAll();
  ASSERT_EQ(view.size(), 4u);
  // This board counts from frame 1, and each later track begins right after the end of the one
  // before it.
  EXPECT_EQ(DWORD{view[0].dwStartFrame}, 1u);
  for (std::size_t i = 1; i < view.size(); ++i) EXPECT_EQ(DWORD{view[i].dwStartFrame}, view[i - 1].dwEndFrame + 1);
  EXPECT_EQ(DWORD{view[3].dwEndFrame}, FrameOf(starts_.back()) + kSectors[3] / 3);
  Close();
}

TEST_F(ScanTest, VendorBoardStartsEachTrackAtItsPosition) {
  // The module has to be in place before the driver is opened for this board.
  home_.InstallModule("AVWIN.DLL");
  OpenWithDisc(0xA004, kSectors);
  const std::vector<QXVIDEOTRACK> tracks = ScanAll();
  ASSERT_EQ(tracks.size(), 4u);
  // Starts are the true disc positions, so the first track begins at frame 0, not 1.
  for (std::size_t i = 0; i < tracks.size(); ++i) EXPECT_EQ(DWORD{tracks[i].dwStartFrame}, FrameOf(starts_[i + 1]));
}

TEST_F(ScanTest, BoardWithoutDiscDeviceReadsTheDiscsFiles) {
  OpenWithDisc(0xA006, kSectors);
  const std::vector<QXVIDEOTRACK> tracks = ScanAll();
  ASSERT_EQ(tracks.size(), 4u);
  for (std::size_t i = 0; i < tracks.size(); ++i) {
    SCOPED_TRACE(i);
    const QXVIDEOTRACK& track = tracks[i];
    EXPECT_EQ(std::string(track.szTrackName), "AVSEQ0" + std::to_string(i + 1));
    // Found as files, the tracks count from 1 and take their names from the files; each record's
    // frames cover its own file instead of adding up over the disc.
    EXPECT_EQ(track.track.bTrack, i + 1);
    EXPECT_EQ(track.nVideoType, 5);
    EXPECT_EQ(DWORD{track.dwStartFrame}, 0u);
    EXPECT_EQ(DWORD{track.dwEndFrame}, FileFrames(kSectors[i]));
    // Seconds are taken at 30 frames here, against 25 for tracks read through the disc device.
    EXPECT_EQ(track.track.bSeconds, FileFrames(kSectors[i]) / 30);
  }
  EXPECT_TRUE(Traced("Video CD: DEVSCANNEXT: no \\MPEGAV\\AVSEQ .dat found"));
  // The device is still there for the module: it plays what it found.
  EXPECT_EQ(device_.device.bOpened, 1);
}

TEST_F(ScanTest, CdiDiscGivesCdiTracks) {
  OpenWithDisc(26, {300, 300}, true);
  const std::vector<QXVIDEOTRACK> tracks = ScanAll();
  ASSERT_EQ(tracks.size(), 2u);
  EXPECT_EQ(tracks[0].nVideoType, VEXA_ORV_VIDEOTYPE_CDI);
  // The file on the disc is MOVIE2.RTF; the record still carries the AVSEQ form of the name.
  EXPECT_STREQ(tracks[1].szFileName, "E:\\MPEGAV\\AVSEQ02.DAT");
}

TEST_F(ScanTest, NoTracksWithoutDiscOrDrive) {
  struct Case {
    DWORD board;
    bool drive;
  };
  // Pairs a board with a disc device and one without it with an empty drive and with no drive at
  // all. All four must fail in the same way.
  for (const Case c : {Case{26, true}, Case{0xA006, true}, Case{26, false}, Case{0xA006, false}}) {
    SCOPED_TRACE(std::to_string(c.board) + (c.drive ? " empty drive" : " no drive"));
    if (c.drive) {
      home_.WriteFile("ORV\\DEMO\\HARDWARE.INI", "[CD]\r\nDrive=E\r\n");
      home_.WriteFile("ORV\\DEMO\\WORLD.INI", "[CD]\r\nDiscs=\r\n");
    } else {
      home_.WriteFile("ORV\\DEMO\\HARDWARE.INI", "");
    }
    // The drive is set up from the INI files, so they are written first. Unload at the end of each
    // round lets the next Open start the driver afresh for its board.
    orv::outside::InstallCdDrive();
    Open(c.board);
    QXVIDEOTRACK track{};
    EXPECT_EQ(ScanFirst(&track), QX_ERROR_FAILED);
    EXPECT_EQ(ScanNext(&track), QX_ERROR_FAILED);
    Unload();
  }
}

TEST_F(ScanTest, ScanNextBeforeScanFirst) {
  OpenWithDisc(26, kSectors);
  QXVIDEOTRACK track{};
  EXPECT_EQ(ScanNext(&track), QX_ERROR_FAILED);
  EXPECT_TRUE(Traced("Video CD: DEVSCANNEXT: Call ScanFirst first."));
  // Unlike ScanFirst, a null record is an illegal parameter here and does not return the size.
  EXPECT_EQ(QxScanNext(Desc(), &device_.device, nullptr), QX_ERROR_ILLEGALPARAM);
  ASSERT_EQ(ScanFirst(&track), QX_OK);
  EXPECT_EQ(ScanNext(&track), QX_OK);
  // Numbers count from 0, so 1 is the second track.
  EXPECT_EQ(track.track.bTrack, 1);
}

TEST_F(ScanTest, MakeTrack) {
  Open(26);
  struct Case {
    const char* file;
    const char* name;
    WORD type;
  };
  // Only an AVI extension, in either case, gives type 2; all the others here give 3. A dot in a
  // directory name is no extension, and a bare drive prefix is cut from the name. Byte 8E turning
  // into C4 is the same letter moved from the OEM to the ANSI character set.
  for (const Case c : {Case{"C:\\VIDEO\\CLIP.AVI", "CLIP", 2}, Case{"C:\\VIDEO\\CLIP.MPG", "CLIP", 3},
                       Case{"c:\\video\\clip.Avi", "clip", 2}, Case{"C:\\VIDEO.X\\CLIP", "CLIP", 3},
                       Case{"CLIP.AVI", "CLIP", 2}, Case{"C:CLIP", "CLIP", 3}, Case{"CLIP", "CLIP", 3},
                       Case{"C:\\VIDEO\\\x8E" "RGER.MPG", "\xC4RGER", 3}}) {
    SCOPED_TRACE(c.file);
    QXVIDEOTRACK track{};
    // Stale values are put in first to show that the whole record is reset, not just the fields
    // that are set.
    track.dwEndFrame = 99;
    track.track.bTrack = 7;
    ASSERT_EQ(QxMakeTrack(Desc(), &device_.device, c.file, &track.track), QX_OK);
    EXPECT_STREQ(track.szTrackName, c.name);
    EXPECT_EQ(track.nVideoType, c.type);
    EXPECT_EQ(track.track.bTrack, 0);
    EXPECT_EQ(DWORD{track.dwEndFrame}, 0u);
    EXPECT_EQ(track.track.nExtraSize, 396);
  }
  QXVIDEOTRACK track{};
  EXPECT_STREQ(track.szFileName, "");
  QxMakeTrack(Desc(), &device_.device, "C:\\VIDEO\\\x8E.MPG", &track.track);
  EXPECT_STREQ(track.szFileName, "C:\\VIDEO\\\xC4.MPG");
  EXPECT_EQ(QxMakeTrack(Desc(), &device_.device, "C:\\X.MPG", nullptr), sizeof(QXVIDEOTRACK));
  EXPECT_EQ(QxMakeTrack(Desc(), &device_.device, nullptr, &track.track), QX_ERROR_FAILED);
  // A name longer than the record holds is cut, not run over.
  const std::string longName = "C:\\" + std::string(300, 'A') + ".MPG";
  // The path has 307 characters and the bare name 300; they are cut to 255 and 127, each leaving
  // room for the closing zero.
  EXPECT_EQ(QxMakeTrack(Desc(), &device_.device, longName.c_str(), &track.track), QX_OK);
  EXPECT_EQ(std::string(track.szFileName).size(), 255u);
  EXPECT_EQ(std::string(track.szTrackName).size(), 127u);
  Close();
  EXPECT_EQ(QxMakeTrack(Desc(), &device_.device, "C:\\X.MPG", &track.track), QX_ERROR_FAILED);
}

}  // namespace
