// The sound engine on virtual time with the recorder sink: what it writes is what played, at the
// file's rate sample for sample and at 48 kHz by sox's measure; sndPlaySound loops until stopped
// or replaced; line inputs add in with their gain.
#include "platform/mmsystem/sound_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/mmsystem/mmsystem.h"
#include "platform/mmsystem/tests/wave_fixture.h"
#include "platform/testing/headless_session.h"

namespace {

using orv::mm::AudioOutput;
using orv::mm::PcmFormat;
using orv::mm::SoundEngine;

// What a command prints, or "" when it cannot run.
std::string Output(const std::string& command) {
  // Error output is joined in because sox prints its stat figures there.
  std::string out;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
  pclose(pipe);
  return out;
}

// The number after `label` in sox's stat output.
double StatValue(const std::string& stat, const std::string& label) {
  // Skips from the label to the next colon and converts what follows; stod passes over the blanks.
  // A missing label gives -1, which lies outside the ranges the tests accept.
  std::size_t at = stat.find(label);
  if (at == std::string::npos) return -1;
  std::string rest = stat.substr(stat.find(':', at) + 1);
  return std::stod(rest);
}

class SoundEngineTest : public orv::testing::HeadlessSessionTest {
protected:
  void SetUp() override {
    HeadlessSessionTest::SetUp();
    orv::mm::ClearPlayedSounds();
  }
  // The engine goes down before the session does, and the default settings are put back last for
  // whichever test comes next.
  void TearDown() override {
    SoundEngine::Shutdown();
    HeadlessSessionTest::TearDown();
    orv::mm::SetAudioSettings({});
  }

  // The recorder at `rate` from now on.
  void Record(DWORD rate) {
    // Settings take effect when an engine is opened, so the old one is closed first. The Get below
    // opens the new one at once, and the recording starts from there.
    SoundEngine::Shutdown();
    orv::mm::SetAudioSettings({AudioOutput::File, rate});
    ASSERT_EQ(SoundEngine::Get().SinkName(), "file");
  }

  // Closes the engine before reading so that the file is complete. The result is interleaved
  // stereo: frame i has its left sample at 2i and its right one at 2i + 1.
  std::vector<std::int16_t> Recorded() {
    SoundEngine::Shutdown();
    return orv::mm::testing::ReadRecorded(orv::mm::RecorderWavePath());
  }

  void Install(const std::string& name, const std::vector<BYTE>& data, PcmFormat format = {1, 22050, 8}) {
    orv::mm::testing::WriteWave(home_.OnC("ORV\\" + name), format, data);
  }
};

TEST_F(SoundEngineTest, AtTheFilesRateTheRecorderHoldsTheFilesSamples) {
  Record(22050);
  std::vector<BYTE> tone = orv::mm::testing::Tone({1, 22050, 8}, 523.25, 0.5);
  Install("TONE.WAV", tone);
  ASSERT_TRUE(sndPlaySound("C:\\ORV\\TONE.WAV", SND_ASYNC | SND_NODEFAULT));
  Advance(700);
  std::vector<std::int16_t> mix = Recorded();
  ASSERT_GE(mix.size(), tone.size() * 2);
  for (std::size_t i = 0; i < tone.size(); ++i) {
    // Unsigned 8-bit samples are centred on 128 and scaled to 16 bits: 192 becomes 64 * 256 =
    // 16384. The mono value must appear in both channels.
    int expected = (tone[i] - 128) * 256;
    ASSERT_EQ(mix[i * 2], expected) << "frame " << i;
    ASSERT_EQ(mix[i * 2 + 1], expected) << "frame " << i;
  }
  for (std::size_t i = tone.size() * 2; i < mix.size(); ++i) ASSERT_EQ(mix[i], 0);  // then silence
  std::ifstream log(orv::mm::RecorderLogPath());
  std::stringstream text;
  text << log.rdbuf();
  EXPECT_NE(text.str().find("22050 Hz 8 bit 1 channel, 11025 frames"), std::string::npos) << text.str();
}

TEST_F(SoundEngineTest, At48KilohertzSoxMeasuresTheFilesLengthAndTone) {
  if (Output("command -v sox soxi").empty()) GTEST_SKIP() << "sox is not installed";
  Record(48000);
  Install("A440.WAV", orv::mm::testing::Tone({1, 22050, 8}, 440, 2.0));
  ASSERT_TRUE(sndPlaySound("C:\\ORV\\A440.WAV", SND_ASYNC));
  // Exactly the length of the tone, because soxi measures the whole recording and must find 2.0
  // seconds.
  Advance(2000);
  // Called for its effect of closing the engine, which finishes the file before sox opens it; the
  // samples are not needed.
  Recorded();
  std::string file = orv::mm::RecorderWavePath().string();
  EXPECT_EQ(Output("soxi -r " + file), "48000\n");
  EXPECT_NEAR(std::stod(Output("soxi -D " + file)), 2.0, 0.001);
  std::string stat = Output("sox " + file + " -n remix 1 stat");
  EXPECT_NEAR(StatValue(stat, "Rough   frequency"), 440, 5) << stat;
  EXPECT_NEAR(StatValue(stat, "Maximum amplitude"), 0.5, 0.02) << stat;
}

TEST_F(SoundEngineTest, ALoopingSoundPlaysUntilStoppedOrReplaced) {
  Record(22050);
  std::vector<BYTE> tone = orv::mm::testing::Tone({1, 22050, 8}, 441, 0.1);  // 44 whole periods
  Install("LOOP.WAV", tone);
  // A constant level lasting 0.1 s at 22050 Hz, easy to tell from the tone in the mix.
  Install("OTHER.WAV", std::vector<BYTE>(2205, 0xC0));
  ASSERT_TRUE(sndPlaySound("C:\\ORV\\LOOP.WAV", SND_ASYNC | SND_LOOP));
  Advance(1000);
  ASSERT_TRUE(orv::mm::PlayingSound().has_value());
  EXPECT_EQ(orv::mm::PlayingSound()->file, "C:\\ORV\\LOOP.WAV");
  // SND_NOSTOP gives way to a sound that is already playing, so the call fails and the loop goes
  // on.
  EXPECT_FALSE(sndPlaySound("C:\\ORV\\OTHER.WAV", SND_ASYNC | SND_NOSTOP));
  EXPECT_EQ(orv::mm::PlayingSound()->file, "C:\\ORV\\LOOP.WAV");
  ASSERT_TRUE(sndPlaySound("C:\\ORV\\OTHER.WAV", SND_ASYNC));  // replaces the loop
  Advance(200);
  EXPECT_FALSE(orv::mm::PlayingSound().has_value());  // the short one has ended
  ASSERT_TRUE(sndPlaySound("C:\\ORV\\LOOP.WAV", SND_ASYNC | SND_LOOP));
  Advance(100);
  EXPECT_TRUE(sndPlaySound(nullptr, 0));
  EXPECT_FALSE(orv::mm::PlayingSound().has_value());
  Advance(100);

  std::vector<std::int16_t> mix = Recorded();
  // The advances add up to 1000 + 200 + 100 + 100 = 1400 ms, hence 14 tenths of a second of stereo
  // samples.
  ASSERT_GE(mix.size(), 22050u * 2 * 14 / 10);
  // One second of loop: every sample the file's, the seams included.
  for (std::size_t i = 0; i < 22050; ++i) {
    // The file has 2205 samples, so one second holds ten passes, and the remainder finds the
    // matching sample in each. A gap or a repeated sample at a seam would shift everything after
    // it.
    ASSERT_EQ(mix[i * 2], (tone[i % tone.size()] - 128) * 256) << "frame " << i;
  }
  // Then the other sound, 0.1 s, silence, the loop again for 0.1 s, and silence after the stop.
  EXPECT_EQ(mix[22050 * 2 + 100], 64 * 256);
  // Frame 24355 lies 100 frames past the end of the short sound, within the silence before the
  // loop starts again.
  EXPECT_EQ(mix[(22050 + 2205 + 100) * 2], 0);
  EXPECT_EQ(mix.back(), 0);
}

TEST_F(SoundEngineTest, LineInputsAddInWithTheirGain) {
  Record(8000);
  SoundEngine& engine = SoundEngine::Get();
  // The callback adds to the buffer instead of overwriting it, and covers two floats for each
  // frame.
  orv::mm::LineId line = engine.AddLineInput("radio", [](float* stereo, std::size_t frames, DWORD) {
    for (std::size_t i = 0; i < frames * 2; ++i) stereo[i] += 0.25F;
  });
  Advance(100);
  engine.SetLineGain(line, 0.5F);
  Advance(100);
  engine.RemoveLineInput(line);
  Advance(100);
  std::vector<std::int16_t> mix = Recorded();
  ASSERT_EQ(mix.size(), 2400u * 2);
  EXPECT_EQ(mix[10], 8192);
  EXPECT_EQ(mix[800 * 2 + 10], 4096);
  EXPECT_EQ(mix[1600 * 2 + 10], 0);
}

TEST_F(SoundEngineTest, EachAdvanceOfTheClockRendersJustThatMuchSound) {
  Record(8000);
  SoundEngine::Get();
  Advance(250);
  // 250 ms at 8000 Hz make 2000 frames. The file is read while the engine is still open, so the
  // sound must have reached it by the time Advance returns. The next 500 ms bring the total to
  // 6000.
  EXPECT_EQ(orv::mm::testing::ReadRecorded(orv::mm::RecorderWavePath()).size(), 2000u * 2);
  Advance(500);
  EXPECT_EQ(orv::mm::testing::ReadRecorded(orv::mm::RecorderWavePath()).size(), 6000u * 2);
}

TEST_F(SoundEngineTest, SoundsThatCannotPlayAnswerFalse) {
  Record(8000);
  // Four bytes are the start of a wave file and nothing more, so the file is found but has no
  // sound to play.
  home_.WriteFile("ORV\\BROKEN.WAV", "RIFF");
  EXPECT_FALSE(sndPlaySound("C:\\ORV\\BROKEN.WAV", SND_ASYNC | SND_NODEFAULT));
  EXPECT_FALSE(sndPlaySound("C:\\ORV\\ABSENT.WAV", SND_ASYNC | SND_NODEFAULT));
  EXPECT_FALSE(orv::mm::PlayingSound().has_value());
  EXPECT_EQ(orv::mm::PlayedSounds().size(), 2u);  // both kept in the record
}

}  // namespace

// Auto falls back to silence on real time but to the recorder on virtual time. An explicit request
// for the server becomes a recording on either clock.
TEST(SoundSinkChoice, WithoutASoundServerOnlyAnExplicitRequestOrVirtualTimeRecords) {
  struct Case {
    AudioOutput requested;
    bool realTime;
    AudioOutput opened;
  } cases[] = {
      {AudioOutput::Auto, true, AudioOutput::Off},   {AudioOutput::Auto, false, AudioOutput::File},
      {AudioOutput::Pulse, true, AudioOutput::File}, {AudioOutput::Pulse, false, AudioOutput::File},
      {AudioOutput::File, true, AudioOutput::File},  {AudioOutput::Off, true, AudioOutput::Off},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(orv::mm::SinkWithoutServer(c.requested, c.realTime), c.opened)
        << static_cast<int>(c.requested) << " real time " << c.realTime;
  }
}

TEST_F(SoundEngineTest, AskedForADeadSoundServerTheSessionRecordsAndSaysSoOnce) {
  setenv("PULSE_SERVER", ("unix:" + (home_.path() / "no-server").string()).c_str(), 1);
  for (int round = 0; round < 2; ++round) {
    // Closing the engine makes the second round try the dead server again. Both rounds fall back
    // to the recorder, yet the trace must hold the message a single time.
    SoundEngine::Shutdown();
    orv::mm::SetAudioSettings({AudioOutput::Pulse, 8000});
    EXPECT_EQ(SoundEngine::Get().SinkName(), "file");
  }
  unsetenv("PULSE_SERVER");
  std::vector<std::string> lines = trace_.lines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(),
                       std::string("Sound: no sound server, recording the sound into the home instead")),
            1);
}
