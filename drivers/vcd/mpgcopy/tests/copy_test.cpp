/*
 * Runs the copy library as a caller would, loaded by name and called by ordinal, on sample streams
 * in a temporary DOS home. A test calls Load, installs a stream, copies a range to REC\CLIP.MPG
 * and compares the result with the source's bytes, its packs and stamps, or ffprobe's reading of
 * it. Load must come before Copy, as it sets the entry pointer. The failing cases check the return
 * code and also what is left on the drive.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "config/orvcfg.h"
#include "drivers/vcd/mpegread/mpeg_analysis.h"
#include "drivers/vcd/mpegread/mpeg_reader.h"
#include "drivers/vcd/mpegread/mpeg_search.h"
#include "drivers/vcd/mpegread/tests/mpeg_streams.h"
#include "drivers/vcd/mpgcopy/qxmpgcopy.h"
#include "platform/kernel/dos_path.h"
#include "platform/kernel/module.h"
#include "platform/kernel/trace.h"
#include "platform/testing/headless_session.h"

namespace {

namespace fs = std::filesystem;

// Holds the two library handles and the copy entry for one test; the helpers below read and
// measure the files.
class CopyTest : public orv::testing::HeadlessSessionTest {
protected:
  void SetUp() override {
    HeadlessSessionTest::SetUp();
    home_.InstallModule("ORVCFG.DLL");
    home_.InstallModule("QXMPGCOPY.DLL");
    // Names the file in which the configuration library keeps its store, inside the test's own C:
    // drive.
    home_.WriteFile("WINDOWS\\ORVCFG.INI", "[Misc]\r\nCfgPath=C:\\ORV\\ORVCFG.DAT\r\n");
    fs::create_directories(home_.OnC("REC"));
  }
  // Loader results below 32 are error codes, not modules, and must not be freed.
  void TearDown() override {
    if (copy_library_.value() >= 32) FreeLibrary(copy_library_);
    if (config_.value() >= 32) FreeLibrary(config_);
    // Takes back the free-space figure a test may have set, so that it does not reach the next
    // one.
    orv::dos::testing::SetDiskFree('C', -1);
    HeadlessSessionTest::TearDown();
  }
  // Loads the store with the talk word (and minfree when given), then the copy library.
  void Load(WORD talk = 0, DWORD min_free = 0xFFFFFFFF) {
    config_ = LoadLibrary("ORVCFG.DLL");
    ASSERT_GE(config_.value(), 32);
    auto write = reinterpret_cast<CONFIGWRITEITEMPROC>(GetProcAddress(config_, "CONFIGWRITEITEM"));
    // The items are written before the copy library is loaded, so that they are in the store from
    // its start.
    write("\\hardware\\devices\\common\\talk", CONFIG_WORD, &talk, 2);
    // 0xFFFFFFFF means not given: the item is left out and the library falls back on its own
    // reserve of 0x100000 bytes.
    if (min_free != 0xFFFFFFFF) write("\\hardware\\recording\\minfree", CONFIG_DWORD, &min_free, 4);
    copy_library_ = LoadLibrary("qxmpgcopy.dll");
    ASSERT_GE(copy_library_.value(), 32);
    copy_ = reinterpret_cast<COPYMPEGSTREAMPROC>(GetProcAddress(copy_library_, MAKEINTRESOURCE(ORD_COPYMPEGSTREAM)));
    ASSERT_NE(copy_, nullptr);
  }
  // Builds a request and calls the library; the default destination is the file that Destination
  // reads back.
  WORD Copy(const std::string& source, WORD type, DWORD first, DWORD last,
            const char* destination = "C:\\REC\\CLIP.MPG") {
    // The request takes a writable name, so the string is copied. The array starts zeroed and its
    // last byte is never filled, which keeps the name terminated.
    std::array<char, 128> name{};
    source.copy(name.data(), name.size() - 1);
    MPEGCOPYREQUEST request{name.data(), destination, type, first, last};
    return copy_(&request);
  }
  std::vector<BYTE> Destination() const {
    return ReadHost(home_.OnC("REC\\CLIP.MPG"));
  }
  // Reads a whole file from the host side, past the DOS layer. The file must exist, since its size
  // is asked for first.
  static std::vector<BYTE> ReadHost(const fs::path& path) {
    std::vector<BYTE> bytes(fs::file_size(path));
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file != nullptr) {
      EXPECT_EQ(std::fread(bytes.data(), 1, bytes.size(), file), bytes.size());
      std::fclose(file);
    }
    return bytes;
  }
  // ffprobe's word on a file: format name, duration and stream types.
  static std::map<std::string, std::string> Probe(const fs::path& path) {
    const std::string command = "ffprobe -v error -show_entries format=format_name,duration:stream=codec_type "
                                "-of default=nw=1 '" + path.string() + "'";
    std::map<std::string, std::string> answer;
    FILE* pipe = popen(command.c_str(), "r");
    // An empty answer makes the callers' count checks fail, so a missing ffprobe shows as a failed
    // test and not as a crash.
    if (pipe == nullptr) return answer;
    char line[256];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
      std::string text(line);
      while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
      const auto equals = text.find('=');
      if (equals == std::string::npos) continue;
      std::string key = text.substr(0, equals);
      // The stream type goes into the key, because a file with video and audio gives codec_type
      // twice and the second would replace the first.
      if (key == "codec_type") key += "_" + text.substr(equals + 1);
      answer[key] = text.substr(equals + 1);
    }
    pclose(pipe);
    return answer;
  }
  // Works out the expected bytes per frame apart from the library, from the mux rate in the first
  // pack header. A mux rate of 3528 is 1411200 bits a second, 47040 bits a frame at 30 frames and
  // so 5880 bytes.
  static DWORD BytesPerFrame(const std::string& name) {
    const std::vector<BYTE> head = mpeg_testing::ReadStream(name);
    // The 22-bit rate sits between two marker bits: the shift drops the lower one and the mask the
    // upper. It counts units of 50 bytes, hence the factor 400 for bits.
    const DWORD mux = ((DWORD{head[9]} << 16 | DWORD{head[10]} << 8 | head[11]) >> 1) & 0x3FFFFF;
    const DWORD fps = name == "pal.mpg" ? 25 : 30;
    return mux * 400 / fps / 8;
  }
  // The trace of a mid-stream copy of the 25-frame stream, the library loaded with this talk word.
  std::string PalCopyTrace(WORD talk) {
    Load(talk);
    // Started after Load, so the text holds what is traced from here on, the copy included.
    orv::TraceCapture trace;
    const std::string source = mpeg_testing::InstallStream(home_, "pal.mpg");
    EXPECT_EQ(Copy(source, MPEG_SOURCE_MPEG_FILE, 50, 120), 0);
    return trace.text();
  }
  static bool IsPackAt(const std::vector<BYTE>& bytes, std::size_t at) {
    // The length is tested first, so an offset near or past the end gives false and reads nothing
    // outside.
    return at + 4 <= bytes.size() && bytes[at] == 0 && bytes[at + 1] == 0 && bytes[at + 2] == 1 &&
           bytes[at + 3] == 0xBA;
  }

  HINSTANCE config_, copy_library_;
  COPYMPEGSTREAMPROC copy_ = nullptr;
};

// Each refused request must return 3, not 2, and must not create the destination.
TEST_F(CopyTest, IllegalRequestsTouchNoFile) {
  Load();
  const std::string source = mpeg_testing::InstallStream(home_, "ntsc.mpg");
  struct Case {
    const char* what;
    WORD type;
    DWORD first, last;
    const char* destination;
    bool source_name;
  };
  const Case cases[] = {
      {"last frame 0", MPEG_SOURCE_MPEG_FILE, 0, 0, "C:\\REC\\CLIP.MPG", true},
      {"AVI source", MPEG_SOURCE_AVI, 0, 10, "C:\\REC\\CLIP.MPG", true},
      {"last below first", MPEG_SOURCE_MPEG_FILE, 20, 10, "C:\\REC\\CLIP.MPG", true},
      {"no destination", MPEG_SOURCE_MPEG_FILE, 0, 10, nullptr, true},
      {"no source", MPEG_SOURCE_VIDEOCD_FILE, 0, 10, "C:\\REC\\CLIP.MPG", false},
  };
  for (const Case& c : cases) {
    // A fresh buffer for each case, so no call can see a name that an earlier one changed.
    char name[64] = {};
    source.copy(name, sizeof name - 1);
    MPEGCOPYREQUEST request{c.source_name ? name : nullptr, c.destination, c.type, c.first, c.last};
    EXPECT_EQ(copy_(&request), 3) << c.what;
    EXPECT_FALSE(fs::exists(home_.OnC("REC\\CLIP.MPG"))) << c.what;
  }
  EXPECT_EQ(copy_(nullptr), 3);
  // A CD-i request reads the disc under its own name; the caller's name (a track's file name)
  // stays as it was. Without a CD-i disc the copy fails and leaves nothing.
  char track[64] = "C:\\MPEG\\ntsc.mpg";
  MPEGCOPYREQUEST cdi{track, "C:\\REC\\CLIP.MPG", MPEG_SOURCE_CDI, 0, 10};
  // The type is legal, so this is a failed copy (2) and not an illegal parameter (3).
  EXPECT_EQ(copy_(&cdi), 2);
  EXPECT_STREQ(track, "C:\\MPEG\\ntsc.mpg");
  EXPECT_FALSE(fs::exists(home_.OnC("REC\\CLIP.MPG")));
}

// Starting at frame 0 there is no header to join and no renumbering, so the copy can be compared
// with the source byte for byte.
TEST_F(CopyTest, CopyFromFrameZeroIsTheSourceUpToTheEndByteTailAndEndCode) {
  Load();
  const std::string source = mpeg_testing::InstallStream(home_, "vcd.mpg");
  const std::vector<BYTE> original = mpeg_testing::ReadStream("vcd.mpg");
  const DWORD last = 150;
  const DWORD end = last * BytesPerFrame("vcd.mpg");
  ASSERT_EQ(Copy(source, MPEG_SOURCE_VIDEOCD_FILE, 0, last), 0);
  EXPECT_EQ(GetCursor(), nullptr);  // the hourglass went again
  const std::vector<BYTE> copy = Destination();
  // Strictly more than the range and the four end code bytes: the tail must not be empty here.
  ASSERT_GT(copy.size(), end + 4);
  const std::size_t body = copy.size() - 4;
  // The tail is at most one transfer block.
  EXPECT_LE(body - end, 60000u);
  // Nothing renumbered: every byte before the end code is the source's.
  EXPECT_TRUE(std::equal(copy.begin(), copy.begin() + static_cast<long>(body), original.begin()));
  EXPECT_TRUE(IsPackAt(original, body));  // the tail ends at a pack
  EXPECT_EQ(std::vector<BYTE>(copy.end() - 4, copy.end()), (std::vector<BYTE>{0, 0, 1, 0xB9}));
  // A tolerance of one second: the tail and the stream's own rate against its mux rate.
  const auto probe = Probe(home_.OnC("REC\\CLIP.MPG"));
  EXPECT_NE(probe.count("format_name") ? probe.at("format_name").find("mpeg") : std::string::npos,
            std::string::npos);
  EXPECT_EQ(probe.count("codec_type_video"), 1u);
  EXPECT_EQ(probe.count("codec_type_audio"), 1u);
  EXPECT_NEAR(std::stod(probe.count("duration") ? probe.at("duration") : "0"), last / 29.97, 1.0);
}

// The five-byte stamp at p: its flags nibble and whether its layout holds (bit 32 zero, three
// markers).
bool StampLayoutHolds(const BYTE* p, BYTE flags) {
  // Bit 3 of the first byte is the stamp's bit 32, and the lowest bits of bytes 0, 2 and 4 are the
  // markers. With flags 0x20 a first byte of 0x21 passes and 0x29 fails.
  return (p[0] & 0xF0) == flags && (p[0] & 0x08) == 0 && (p[0] & 1) == 1 && (p[2] & 1) == 1 &&
         (p[4] & 1) == 1;
}

// Checks the join of a copy from the middle: the untouched packs, the size, and the stamps on both
// sides of the fifth pack.
TEST_F(CopyTest, MidStreamCopyKeepsFourPacksAndRenumbersFromTheFifth) {
  Load();
  const std::string source = mpeg_testing::InstallStream(home_, "vcd.mpg");
  const std::vector<BYTE> original = mpeg_testing::ReadStream("vcd.mpg");
  const DWORD first = 300, last = 600;
  ASSERT_EQ(Copy(source, MPEG_SOURCE_VIDEOCD_FILE, first, last), 0);
  const std::vector<BYTE> copy = Destination();

  std::vector<std::size_t> packs;
  for (const auto& code : mpeg_testing::ScanStartCodes(original)) {
    // 0xBA is the pack start code, so packs[4] is where the fifth pack begins in the source. The
    // copy has it at the same offset, as the bytes before it are unchanged.
    if (code.code == 0xBA) packs.push_back(static_cast<std::size_t>(code.position));
  }
  ASSERT_GT(packs.size(), 6u);
  EXPECT_TRUE(std::equal(copy.begin(), copy.begin() + static_cast<long>(packs[4]), original.begin()));
  EXPECT_EQ(std::vector<BYTE>(copy.end() - 4, copy.end()), (std::vector<BYTE>{0, 0, 1, 0xB9}));
  const std::size_t copied = copy.size() - packs[4];
  const DWORD range = (last - first) * BytesPerFrame("vcd.mpg");
  // Allows two seconds less than the range, for the search for a picture and a pack: of 300
  // frames, at least 240 must be there.
  EXPECT_GT(copied, range - 2 * BytesPerFrame("vcd.mpg") * 30);
  EXPECT_LT(copied, range + 60000 + 2352 * 5);

  // The stamps of the copy from its fifth pack: each in the stamp layout, rising from the header's.
  auto reader = OpenMpegReader("C:\\REC\\CLIP.MPG");
  ASSERT_TRUE(reader);
  MpegStreamInfo info{};
  ASSERT_EQ(AnalyseMpegStream(*reader, info), 0);
  reader->Seek(0, MPEG_SEEK_SET);
  std::vector<MpegTimeStamp> stamps;
  // Collects the stamp of each pack that has one, reading the copy with the same parser the
  // library uses. The step of four bytes keeps the search from finding the same pack twice.
  for (LONG pack = FindNextPack(*reader); pack >= 0; pack = FindNextPack(*reader)) {
    MpegTimeStamp stamp{};
    ParseMpegPack(*reader, stamp, true);
    if (stamp.pts_flags != 0) stamps.push_back(stamp);
    reader->Seek(4, MPEG_SEEK_CUR);
  }
  ASSERT_GT(stamps.size(), 50u);
  int anchors = 0, plain = 0;
  DWORD header_pts = 0;
  DWORD lowest_after = 0xFFFFFFFF, highest_after = 0;
  for (const MpegTimeStamp& stamp : stamps) {
    // By value: the record is packed.
    const DWORD pts = stamp.pts, position = stamp.pts_position;
    const BYTE flags = stamp.pts_flags;
    EXPECT_TRUE(StampLayoutHolds(&copy[position], flags)) << position;
    // Stamps before the fifth pack are the source's own; the highest of them is what the
    // renumbered part is measured against.
    if (position < packs[4]) {
      header_pts = std::max(header_pts, pts);
      continue;
    }
    // 0x30 marks a packet with PTS and DTS, 0x20 one with PTS alone. Both kinds must occur, so
    // that both are seen to keep their flags.
    anchors += flags == 0x30;
    plain += flags == 0x20;
    lowest_after = std::min(lowest_after, pts);
    highest_after = std::max(highest_after, pts);
  }
  EXPECT_GT(anchors, 0);
  EXPECT_GT(plain, 0);
  // The copied part follows on within a second of the header, and spans about its range.
  const double span = (highest_after - lowest_after) / 90000.0;
  EXPECT_LT(lowest_after, header_pts + 90000);
  // Added on this side instead of subtracted from the header's stamp, which could wrap below zero
  // when unsigned.
  EXPECT_GT(lowest_after + 90000, header_pts);
  EXPECT_NEAR(span, (last - first) / 29.97, 1.5);

  const auto probe = Probe(home_.OnC("REC\\CLIP.MPG"));
  EXPECT_NE(probe.count("format_name") ? probe.at("format_name").find("mpeg") : std::string::npos,
            std::string::npos);
  EXPECT_EQ(probe.count("codec_type_video"), 1u);
  EXPECT_EQ(probe.count("codec_type_audio"), 1u);
  // Tolerance 1.5 s: the header's few packs, the tail and the cut to the next picture.
  EXPECT_NEAR(std::stod(probe.count("duration") ? probe.at("duration") : "0"), (last - first) / 29.97, 1.5);
}

TEST_F(CopyTest, PtsStepFromAnchorsThreeFramesApart) {
  const std::string trace = PalCopyTrace(1);
  // Anchors 3 frames apart at 25 frames a second: 10800 ticks, at picture rate code 3.
  EXPECT_NE(trace.find("divisor = 3 "), std::string::npos) << trace;
  // 10800 / 3 = 3600. The default step of 3003 would show here if the two anchors had not been
  // found.
  EXPECT_NE(trace.find("lPtsSize = 3600"), std::string::npos);
  EXPECT_NE(trace.find("MPEG Record: "), std::string::npos);
}

// With talk at 2 the copy itself must still succeed, which the helper checks, while nothing is
// traced.
TEST_F(CopyTest, TracesOnlyWhenTalkIsExactlyOne) {
  const std::string trace = PalCopyTrace(2);
  EXPECT_EQ(trace.find("MPEG"), std::string::npos) << trace;
}

TEST_F(CopyTest, TooLittleFreeSpaceFailsAndLeavesNoFile) {
  // The store keeps this 2 MB reserve through the whole test. With 1.5 MB free the usable space
  // clamps to 0; with the 3 MB set further down, 1 MB is left for the copy.
  Load(0, 2 * 1024 * 1024);
  orv::dos::testing::SetDiskFree('C', 1536 * 1024);
  const std::string source = mpeg_testing::InstallStream(home_, "ntsc.mpg");
  EXPECT_EQ(Copy(source, MPEG_SOURCE_MPEG_FILE, 0, 30), 2);
  EXPECT_FALSE(fs::exists(home_.OnC("REC\\CLIP.MPG")));
  // From frame 60 the header packs are already written when the space check fails, so this also
  // shows that a partly written file is removed.
  EXPECT_EQ(Copy(source, MPEG_SOURCE_MPEG_FILE, 60, 90), 2);
  EXPECT_FALSE(fs::exists(home_.OnC("REC\\CLIP.MPG")));
  // With the default minimum of 1 MB the same drive takes the copy.
  orv::dos::testing::SetDiskFree('C', 3 * 1024 * 1024);
  EXPECT_EQ(Copy(source, MPEG_SOURCE_MPEG_FILE, 0, 30), 0);
}

// Covers failures at different stages, from a source that is not there to a copy that has been
// started. Each returns 2 with no file left.
TEST_F(CopyTest, FailedCopiesLeaveNothingBehind) {
  Load();
  struct Case {
    const char* what;
    std::string source;
    DWORD first, last;
  };
  home_.WriteFile("MPEG\\JUNK.MPG", "no stream in here");
  const std::string ntsc = mpeg_testing::InstallStream(home_, "ntsc.mpg");
  const std::string audio = mpeg_testing::InstallStream(home_, "audio.mp2");
  const Case cases[] = {
      {"missing source", "C:\\MPEG\\NONE.MPG", 0, 10},
      {"not a stream", "C:\\MPEG\\JUNK.MPG", 0, 10},
      {"range past the end", ntsc, 0, 100000},
      {"start equal to the end", ntsc, 60, 60},
      {"an audio stream has no packs", audio, 10, 20},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Copy(c.source, MPEG_SOURCE_MPEG_FILE, c.first, c.last), 2) << c.what;
    EXPECT_FALSE(fs::exists(home_.OnC("REC\\CLIP.MPG"))) << c.what;
  }
  // A destination naming the source does not empty the source.
  const auto before = mpeg_testing::ReadStream("ntsc.mpg");
  // The name is spelled in another case than the installed file, so the library must compare the
  // paths without regard to case.
  EXPECT_EQ(Copy(ntsc, MPEG_SOURCE_MPEG_FILE, 0, 30, "c:\\mpeg\\NTSC.MPG"), 2);
  EXPECT_EQ(ReadHost(home_.OnC("MPEG\\ntsc.mpg")), before);
  // A destination that cannot be written over is kept as it was.
  home_.WriteFile("REC\\CLIP.MPG", "old");
  fs::permissions(home_.OnC("REC\\CLIP.MPG"), fs::perms::owner_read);
  // The create fails on the read-only file, so the copy never counts the file as its own and does
  // not delete it.
  EXPECT_EQ(Copy(ntsc, MPEG_SOURCE_MPEG_FILE, 0, 30), 2);
  EXPECT_EQ(home_.ReadFile("REC\\CLIP.MPG"), "old");
}

}  // namespace
