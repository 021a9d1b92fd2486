/*
 * Checks reading in layers: plain reads and seeks on a file whose bytes tell their own position,
 * then bits and start codes on top of a reader, then the arithmetic that turns a file size into
 * frames and seconds. The arithmetic tests fill in stream information by hand and need no session,
 * while the last test runs the whole scan on real streams. Expected frame counts are whole numbers
 * from truncating divisions, so the order of the divisions matters to them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "drivers/vcd/mpegread/bit_reader.h"
#include "drivers/vcd/mpegread/file_scan.h"
#include "drivers/vcd/mpegread/frame_converter.h"
#include "drivers/vcd/mpegread/mpeg_reader.h"
#include "drivers/vcd/mpegread/tests/mpeg_streams.h"
#include "platform/kernel/file.h"
#include "platform/testing/session_fixture.h"

namespace {

namespace fs = std::filesystem;

class ReaderTest : public orv::testing::SessionTest {
protected:
  // A file of 10000 bytes, each the low byte of its position.
  std::string CountingFile() {
    // The values repeat every 256 bytes, so a position error of an exact multiple of 256 would not
    // show. Position 5000 holds 136.
    std::string bytes(10000, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i);
    home_.WriteFile("MPEG\\COUNT.BIN", bytes);
    return "C:\\MPEG\\COUNT.BIN";
  }
};

TEST_F(ReaderTest, ReadsThroughTheBufferAndStraightFromTheFile) {
  auto reader = OpenMpegReader(CountingFile().c_str());
  ASSERT_TRUE(reader);
  EXPECT_EQ(reader->kind(), MPEG_READER_FILE);
  EXPECT_EQ(reader->Size(), 10000);
  std::vector<BYTE> bytes(5000);
  // Short reads across a buffer refill, then a long read that takes the buffered rest first.
  ASSERT_EQ(reader->Read(bytes.data(), 2000), 2000);
  ASSERT_EQ(reader->Read(bytes.data() + 2000, 1000), 1000);
  EXPECT_EQ(reader->Tell(), 3000);
  ASSERT_EQ(reader->Read(bytes.data() + 3000, 2000), 2000);
  // An empty read answers 0 and leaves the position at 5000, which the next long read relies on.
  ASSERT_EQ(reader->Read(bytes.data(), 0), 0);
  for (int i = 0; i < 5000; ++i) ASSERT_EQ(bytes[static_cast<std::size_t>(i)], static_cast<BYTE>(i)) << i;
  std::vector<BYTE> rest(6000);
  EXPECT_EQ(reader->Read(rest.data(), 2400), 2400);
  EXPECT_EQ(rest[0], static_cast<BYTE>(3000 + 2000));
  EXPECT_EQ(reader->Tell(), 7400);
  // 7400 of the 10000 bytes are used up, so 2600 are left for a request of 6000. After that a read
  // answers 0.
  EXPECT_EQ(reader->Read(rest.data(), 6000), 2600);  // the end
  EXPECT_EQ(reader->Read(rest.data(), 10), 0);
  EXPECT_EQ(reader->Unsupported(), -1);
}

TEST_F(ReaderTest, SeeksInsideTheBufferAndBelowTheBasePosition) {
  auto reader = OpenMpegReader(CountingFile().c_str());
  ASSERT_TRUE(reader);
  BYTE byte = 0;
  struct Step {
    LONG offset;
    int whence;
    LONG position;  // answered, and where the next byte comes from
  };
  // The steps build on each other, and the one-byte read after each seek moves the position on by
  // one. After 100 the reader stands at 101, so -50 answers 51; from 52, 2000 more answers 2052.
  // The -20000 would fall before the file and stops at 0.
  const Step steps[] = {
      {100, MPEG_SEEK_SET, 100},   {-50, MPEG_SEEK_CUR, 51},   {2000, MPEG_SEEK_CUR, 2052},
      {-10, MPEG_SEEK_END, 9990},  {-20000, MPEG_SEEK_CUR, 0}, {7, MPEG_SEEK_SET, 7},
  };
  for (const Step& step : steps) {
    ASSERT_EQ(reader->Seek(step.offset, step.whence), step.position) << step.offset;
    ASSERT_EQ(reader->Read(&byte, 1), 1);
    EXPECT_EQ(byte, static_cast<BYTE>(step.position)) << step.offset;
  }
  // Below the base position every seek ends at the base.
  reader->SetBasePosition(4000);
  EXPECT_EQ(reader->Seek(0, MPEG_SEEK_SET), 4000);
  EXPECT_EQ(reader->Seek(-100, MPEG_SEEK_CUR), 4000);
  // 9000 before the end is position 1000, which lies below the base and so becomes 4000.
  EXPECT_EQ(reader->Seek(-9000, MPEG_SEEK_END), 4000);
  ASSERT_EQ(reader->Read(&byte, 1), 1);
  EXPECT_EQ(byte, static_cast<BYTE>(4000));
  // Positions stay absolute with a base set: 4500 is not counted from 4000.
  EXPECT_EQ(reader->Seek(4500, MPEG_SEEK_SET), 4500);
}

TEST_F(ReaderTest, BitsStartCodesAndGivingBack) {
  // The length is given because the bytes contain zeros, at which a plain C string would end.
  home_.WriteFile("MPEG\\BITS.BIN", std::string("\xA5\x0F\x00\x00\x01\xB3\x00\x00\x00\x01\x42", 11));
  auto reader = OpenMpegReader("C:\\MPEG\\BITS.BIN");
  ASSERT_TRUE(reader);
  BitReader bits(*reader);
  EXPECT_EQ(bits.Read(3), 0x5);
  // Peek takes nothing, so the 13-bit read below starts at the same bit and repeats these 9 bits
  // before adding 1111.
  EXPECT_EQ(bits.Peek(9), 0x50);  // 0 0101 0000
  EXPECT_EQ(bits.Read(13), 0x50F);
  // 16 bits are used by now. Giving back 6 crosses no byte border, and the next read returns the
  // low 6 bits of 0x0F.
  bits.GiveBack(6);
  EXPECT_EQ(bits.Read(6), 0x0F);
  EXPECT_EQ(bits.NextStartCode(), 0xB3);
  // The position is just behind the code byte: the prefix starts at 2 and B3 is at 5.
  EXPECT_EQ(bits.BytePosition(), 6);
  EXPECT_EQ(bits.NextStartCode(), 0x42);  // a longer run of zeros before 01
  EXPECT_EQ(bits.NextStartCode(), -1);
  EXPECT_EQ(bits.Read(1), -1);
}

TEST_F(ReaderTest, OpenRefusesBadPathsAndOpensReadOnlyFiles) {
  EXPECT_FALSE(OpenMpegReader(nullptr));
  EXPECT_FALSE(OpenMpegReader(""));
  EXPECT_FALSE(OpenMpegReader("Q:\\NONE.MPG"));
  EXPECT_FALSE(OpenMpegReader("C:\\MPEG\\NONE.MPG"));
  EXPECT_EQ(MpegReaderError(), static_cast<int>(DOSERR_PATH_NOT_FOUND));
  EXPECT_FALSE(OpenMpegReader("C:\\MRCDI.GRB"));  // no CD-ROM drive, no CD-i disc
  // A write-protected recording is read, and only a writable open is refused.
  const std::string path = mpeg_testing::InstallStream(home_, "ntsc.mpg");
  // The permission is taken away after the copy, so only the two opens below meet a read-only
  // file.
  fs::permissions(home_.OnC("MPEG\\ntsc.mpg"), fs::perms::owner_read);
  EXPECT_TRUE(OpenMpegReader(path.c_str()));
  EXPECT_FALSE(OpenMpegReader(path.c_str(), true));
  EXPECT_EQ(MpegReaderError(), static_cast<int>(DOSERR_ACCESS_DENIED));
}

TEST(FileScanArithmetic, FramesSecondsAndRates) {
  struct Case {
    BYTE stream_type;
    DWORD mux_rate;
    DWORD video_rate;
    BYTE code;
    DWORD size;
    DWORD fps;
    DWORD frames;
    DWORD seconds;
  };
  // Rates are in units of 400 bits a second. In the first row 3528 gives 1411200 bits, at 25
  // frames 7056 bytes a frame; 10000000 / 7056 is 1417 frames and 1417 / 25 is 56 seconds. The
  // video row drops remainders twice: 1150000 / 30 is 38333, and 38333 / 8 is 4791 bytes. Codes 1
  // and 4 stand for 23.976 and 29.97 pictures and are counted as 24 and 30.
  const Case cases[] = {
      {MPEG_SYSTEM_STREAM, 3528, 0, 3, 10000000, 25, 1417, 56},   // a Video CD track
      {MPEG_SYSTEM_STREAM, 3528, 0, 4, 10000000, 30, 1700, 56},
      {MPEG_SYSTEM_STREAM, 3528, 0, 1, 10000000, 24, 1360, 56},
      {MPEG_SYSTEM_STREAM, 3528, 0, 12, 10000000, 30, 1700, 56},  // 12 counts as 4
      {MPEG_VIDEO_STREAM, 0, 2875, 5, 3000000, 30, 626, 20},
  };
  for (const Case& c : cases) {
    MpegStreamInfo info{};
    info.stream_type = c.stream_type;
    info.mux_rate = c.mux_rate;
    info.video_bit_rate = c.video_rate;
    info.picture_rate_code = c.code;
    MpegRates rates{};
    ASSERT_TRUE(StreamRates(info, rates)) << int{c.code};
    EXPECT_EQ(rates.frames_per_second, c.fps);
    FrameCountConverter converter(rates.bit_rate, rates.frames_per_second);
    const DWORD frames = converter.BytesToFrames(c.size);
    EXPECT_EQ(frames, c.frames) << int{c.code};
    EXPECT_EQ(frames / rates.frames_per_second, c.seconds);
  }
  FrameCountConverter vcd(1411200, 25);
  EXPECT_EQ(vcd.bit_rate(), 1411200u);
  EXPECT_EQ(vcd.frames_per_second(), 25u);
  EXPECT_EQ(vcd.bytes_per_frame(), 7056u);
  EXPECT_EQ(vcd.FramesToBytes(100), 705600u);
  EXPECT_EQ(vcd.FramesToBytes(0xFFFFFFFF), 0xFFFFFFFFu);  // past every file, not wrapped
  // The base converter changes nothing, so here frames and bytes are the same number.
  FrameConverter identity;
  EXPECT_EQ(identity.FramesToBytes(77), 77u);
  EXPECT_EQ(identity.BytesToFrames(77), 77u);
}

TEST(FileScanArithmetic, StreamsWithoutUsableRatesAreRefused) {
  // 8, 14 and 15 have the same low three bits as 0, 6 and 7, just as 12 has those of 4.
  const BYTE no_rate_codes[] = {0, 6, 7, 8, 14, 15};
  for (BYTE code : no_rate_codes) {
    MpegStreamInfo info{};
    info.mux_rate = 3528;
    info.picture_rate_code = code;
    MpegRates rates{};
    EXPECT_FALSE(StreamRates(info, rates)) << int{code};
  }
  MpegStreamInfo slow{};
  slow.picture_rate_code = 5;
  slow.mux_rate = 0;  // 0 bits per frame
  MpegRates rates{};
  EXPECT_FALSE(StreamRates(slow, rates));
  // 400 / 30 is 13 bits, and 13 / 8 leaves 1 byte, the smallest frame size a file size can still
  // be divided by.
  slow.mux_rate = 1;  // 400 bits per second at 30 frames: 1 byte per frame
  EXPECT_TRUE(StreamRates(slow, rates));
  // Audio streams take the rate of their frame header; free format and index 15 have none.
  MpegStreamInfo audio{};
  audio.stream_type = MPEG_AUDIO_STREAM;
  audio.picture_rate_code = 4;
  audio.audio[0] = MpegAudioInfo{2, 0, 8, 0};  // layer II, 128 kbit/s
  ASSERT_TRUE(StreamRates(audio, rates));
  EXPECT_EQ(rates.bit_rate, 128000u);
  for (BYTE index : {BYTE{0}, BYTE{15}}) {
    audio.audio[0].bit_rate_index = index;
    EXPECT_FALSE(StreamRates(audio, rates)) << int{index};
  }
  // The layer is the two-bit field of the audio header, which counts downwards: 3 is layer I, 2 is
  // layer II, 1 is layer III and 0 is reserved, hence no rate.
  EXPECT_EQ(AudioBitRate(3, 14), 448000u);
  EXPECT_EQ(AudioBitRate(1, 1), 32000u);
  EXPECT_EQ(AudioBitRate(0, 5), 0u);
}

TEST_F(ReaderTest, FileScanOfTheTestStreams) {
  struct Case {
    const char* name;
    WORD result;
  };
  const Case cases[] = {{"ntsc.mpg", 0}, {"pal.mpg", 0}, {"vcd.mpg", 0}, {"video.m1v", 0},
                        {"audio.mp2", 0}, {"late-12.mpg", 0}};
  for (const Case& c : cases) {
    const std::string path = mpeg_testing::InstallStream(home_, c.name);
    MpegFileLength length{};
    ASSERT_EQ(ScanMpegFile(path.c_str(), length), c.result) << c.name;
    EXPECT_GT(length.frames, 0u) << c.name;
  }
  // A system stream counted by its mux rate: 8 s at 29.97 frames.
  MpegFileLength vcd{};
  ASSERT_EQ(ScanMpegFile(mpeg_testing::InstallStream(home_, "ntsc.mpg").c_str(), vcd), 0);
  const DWORD size = static_cast<DWORD>(fs::file_size(home_.OnC("MPEG\\ntsc.mpg")));
  const std::vector<BYTE> head = mpeg_testing::ReadStream("ntsc.mpg");
  // The mux rate is read straight from the pack header at the start of the file: 22 bits between
  // two marker bits in bytes 9 to 11. 80 1B 91 shifted right by one and masked gives 3528.
  const DWORD mux_rate = ((DWORD{head[9]} << 16 | DWORD{head[10]} << 8 | head[11]) >> 1) & 0x3FFFFF;
  EXPECT_EQ(vcd.frames, size / (mux_rate * 400 / 30 / 8));
  EXPECT_EQ(vcd.seconds, vcd.frames / 30);
  EXPECT_NEAR(vcd.seconds, 8, 1);
  // An audio stream of 4 s at 128 kbit/s.
  MpegFileLength audio{};
  ASSERT_EQ(ScanMpegFile(mpeg_testing::InstallStream(home_, "audio.mp2").c_str(), audio), 0);
  EXPECT_NEAR(audio.seconds, 4, 1);

  home_.WriteFile("MPEG\\JUNK.MPG", "no stream here");
  MpegFileLength junk{};
  // Data without a stream and a missing file give the same result, 2.
  EXPECT_EQ(ScanMpegFile("C:\\MPEG\\JUNK.MPG", junk), 2);
  EXPECT_EQ(ScanMpegFile("C:\\MPEG\\NONE.MPG", junk), 2);
}

}  // namespace
