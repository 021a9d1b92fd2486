/*
 * Runs the header analysis over sample streams and hand-made damaged ones and checks the stream
 * facts it reports. Analyse installs a sample in the test's home directory, opens it through
 * OpenMpegReader and returns what was found; tests that build their own bytes write the file and
 * open it themselves. Where a header is missing, the expected values are the analysis's defaults,
 * such as 352 by 240 pictures.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "drivers/vcd/mpegread/mpeg_analysis.h"
#include "drivers/vcd/mpegread/mpeg_reader.h"
#include "drivers/vcd/mpegread/tests/mpeg_streams.h"
#include "platform/testing/session_fixture.h"

namespace {

class AnalysisTest : public orv::testing::SessionTest {
protected:
  MpegStreamInfo Analyse(const std::string& name, int expected = 0) {
    auto reader = OpenMpegReader(mpeg_testing::InstallStream(home_, name).c_str());
    EXPECT_TRUE(reader) << name;
    MpegStreamInfo info{};
    // EXPECT_TRUE does not leave the function, so a failed open is guarded here and returns an
    // all-zero info.
    if (reader) {
      EXPECT_EQ(AnalyseMpegStream(*reader, info), expected) << name;
    }
    return info;
  }
};

TEST_F(AnalysisTest, StreamTypesSizesAndRates) {
  struct Case {
    const char* name;
    BYTE type;
    WORD width, height;
    BYTE code;
    BYTE audio_streams;
    MpegAudioInfo audio;  // layer code, sampling index, bit-rate index, stream id
  };
  const Case cases[] = {
      {"ntsc.mpg", MPEG_SYSTEM_STREAM, 352, 240, 4, 1, {2, 0, 8, 0xC0}},   // layer II 44.1 kHz 128k
      {"pal.mpg", MPEG_SYSTEM_STREAM, 352, 288, 3, 1, {2, 1, 10, 0xC0}},   // 48 kHz 192k
      {"vcd.mpg", MPEG_SYSTEM_STREAM, 352, 240, 4, 1, {2, 0, 11, 0xC0}},   // 224k
      {"video.m1v", MPEG_VIDEO_STREAM, 352, 240, 4, 0, {0, 0, 0, 0}},
      {"audio.mp2", MPEG_AUDIO_STREAM, 352, 240, 4, 1, {2, 0, 8, 0}},      // defaults, own header
      {"late-0.2.mpg", MPEG_SYSTEM_STREAM, 352, 240, 4, 1, {2, 0, 8, 0xC0}},
  };
  for (const Case& c : cases) {
    const MpegStreamInfo info = Analyse(c.name);
    EXPECT_EQ(info.stream_type, c.type) << c.name;
    EXPECT_EQ(info.horizontal_size, c.width) << c.name;
    EXPECT_EQ(info.vertical_size, c.height) << c.name;
    EXPECT_EQ(info.picture_rate_code, c.code) << c.name;
    EXPECT_EQ(info.audio_streams, c.audio_streams) << c.name;
    EXPECT_EQ(info.sequence_headers, c.type == MPEG_AUDIO_STREAM ? 0 : 1) << c.name;
    // An entry of audio means something only below audio_streams; the pure video stream has none.
    if (c.audio_streams > 0) {
      EXPECT_EQ(info.audio[0].layer, c.audio.layer) << c.name;
      EXPECT_EQ(info.audio[0].sampling_index, c.audio.sampling_index) << c.name;
      EXPECT_EQ(info.audio[0].bit_rate_index, c.audio.bit_rate_index) << c.name;
      EXPECT_EQ(info.audio[0].stream_id, c.audio.stream_id) << c.name;
    }
    // The mux rate comes from a pack header, which elementary streams do not have.
    if (c.type == MPEG_SYSTEM_STREAM) {
      EXPECT_GT(info.mux_rate, 0u) << c.name;
    }
    if (c.type != MPEG_AUDIO_STREAM) {
      EXPECT_GT(info.video_bit_rate, 0u) << c.name;
    }
  }
  // The field counts units of 400 bits per second, so 1150000 is stored as 2875.
  EXPECT_EQ(Analyse("vcd.mpg").video_bit_rate, 1150000u / 400);
  // With no sequence header to read, the default stands: 5000 units, or 2000000 bits per second.
  EXPECT_EQ(Analyse("audio.mp2").video_bit_rate, 5000u);
}

TEST_F(AnalysisTest, DefaultAndLoadedMatrices) {
  const MpegStreamInfo plain = Analyse("ntsc.mpg");
  EXPECT_EQ(std::memcmp(plain.intra_matrix, kDefaultIntraMatrix, 64), 0);
  EXPECT_EQ(plain.intra_matrix[1], 16);
  EXPECT_EQ(plain.intra_matrix[63], 83);
  for (BYTE value : plain.non_intra_matrix) EXPECT_EQ(value, 16);
  // The loaded matrix was given as 10, 11, ... 73 in raster order.
  const MpegStreamInfo loaded = Analyse("matrix.mpg");
  // This catches a matrix stored without the zigzag mapping. The third byte in the stream is 18,
  // which belongs at index 8; stored in reading order it would be at index 2, where 12 is
  // expected.
  for (int i = 0; i < 64; ++i) EXPECT_EQ(loaded.intra_matrix[i], 10 + i) << i;
  // Each matrix has its own load flag, so loading the intra matrix leaves this one at its default.
  for (BYTE value : loaded.non_intra_matrix) EXPECT_EQ(value, 16);
}

// Packs are found here but no sequence header within the search limit, so the analysis still
// succeeds and the video fields hold defaults.
TEST_F(AnalysisTest, SequenceHeaderPastTheLimitGivesTypeTwoWithDefaults) {
  const MpegStreamInfo late = Analyse("late-12.mpg");
  EXPECT_EQ(late.stream_type, MPEG_SYSTEM_WITHOUT_SEQUENCE);
  EXPECT_EQ(late.sequence_headers, 0);
  EXPECT_EQ(late.horizontal_size, 352);
  EXPECT_EQ(late.vertical_size, 240);
  EXPECT_EQ(late.picture_rate_code, 4);
  EXPECT_EQ(late.video_bit_rate, 5000u);
  EXPECT_EQ(late.audio_streams, 1);  // the audio found is kept
  EXPECT_EQ(late.audio[0].stream_id, 0xC0);
}

TEST_F(AnalysisTest, BasePositionIsTheFirstPack) {
  // The length is given because the text starts with zero bytes, which would otherwise end it at
  // once. The three zeros look like the start of a start code but lead to none.
  std::string bytes("\x00\x00\x00junk", 7);
  const std::vector<BYTE> stream = mpeg_testing::ReadStream("ntsc.mpg");
  bytes.append(reinterpret_cast<const char*>(stream.data()), stream.size());
  home_.WriteFile("MPEG\\LEAD.MPG", bytes);
  auto reader = OpenMpegReader("C:\\MPEG\\LEAD.MPG");
  ASSERT_TRUE(reader);
  MpegStreamInfo info{};
  ASSERT_EQ(AnalyseMpegStream(*reader, info), 0);
  EXPECT_EQ(reader->base_position(), 7);
  // The analysis has set the base to 7, behind the lead-in, so a seek to 0 ends there.
  EXPECT_EQ(reader->Seek(0, MPEG_SEEK_SET), 7);
}

// Each case goes through the analysis and then the pack parser, as the two may judge the same
// bytes differently: a stream that starts with a broken pack is still recognised as a system
// stream, while parsing that pack fails.
TEST_F(AnalysisTest, DamagedStreams) {
  const std::vector<BYTE> ntsc = mpeg_testing::ReadStream("ntsc.mpg");
  const std::vector<BYTE> video = mpeg_testing::ReadStream("video.m1v");
  struct Case {
    const char* what;
    std::string bytes;
    int result;
    int parse;  // of the first pack
  };
  auto part = [](const std::vector<BYTE>& from, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(from.data()), size);
  };
  // The video packet claims 0xFFFF bytes, but only one follows, so its end lies beyond the
  // stream's size.
  std::string long_packet = part(ntsc, 30) + std::string("\x00\x00\x01\xE0\xFF\xFF\x0F", 7);
  // The cuts fall inside headers. Nine bytes hold the pack's start code and clock but not its mux
  // rate; eight bytes of video end before the bit rate. Twelve bytes are a whole pack header, and
  // the 5000 zeros behind it fill more than two read buffers without a start code.
  const Case cases[] = {
      {"empty", "", -1, -1},
      {"no start code, no audio sync", "hello world", -1, -1},
      {"sequence header cut off", part(video, 8), -1, -1},
      {"pack header cut off", part(ntsc, 9), 0, -1},
      {"packet longer than the stream", long_packet, 0, -1},
      {"zeros after a pack", part(ntsc, 12) + std::string(5000, '\0'), 0, 0},
  };
  for (const Case& c : cases) {
    home_.WriteFile("MPEG\\BAD.MPG", c.bytes);
    auto reader = OpenMpegReader("C:\\MPEG\\BAD.MPG");
    ASSERT_TRUE(reader) << c.what;
    MpegStreamInfo info{};
    EXPECT_EQ(AnalyseMpegStream(*reader, info), c.result) << c.what;
    if (c.result == 0) {
      EXPECT_EQ(info.stream_type, MPEG_SYSTEM_WITHOUT_SEQUENCE) << c.what;
    }
    MpegTimeStamp stamp{};
    // The analysis has moved the reader, so it goes back to the start, or to the base position if
    // one was set.
    reader->Seek(0, MPEG_SEEK_SET);
    EXPECT_EQ(ParseMpegPack(*reader, stamp, true), c.parse) << c.what;
    // None of the cases holds a complete time stamp, so the flags must stay 0 even where parsing
    // succeeds.
    EXPECT_EQ(stamp.pts_flags, 0) << c.what;
  }
}

}  // namespace
