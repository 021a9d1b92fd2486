// The sound server sink against a private sound server with a null sink: what the session plays
// is read back from the sink's monitor, its length and its tone.
#include <gtest/gtest.h>
#include <pulse/error.h>
#include <pulse/simple.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "platform/mmsystem/mmsystem.h"
#include "platform/mmsystem/sound_engine.h"
#include "platform/mmsystem/tests/wave_fixture.h"
#include "platform/testing/headless_session.h"

extern char** environ;

namespace {

// Matches the rate=48000 given to the null sink in the server's script, and serves for both the
// session's output and the monitor stream.
constexpr DWORD kRate = 48000;

// Each test gets a sound server of its own, with its socket, script and state under the test's
// home.
class PulseSinkTest : public orv::testing::HeadlessSessionTest {
protected:
  // When the server program is absent the skip leaves this function early, with server_ still 0.
  // TearDown runs even then and must cope with that.
  void SetUp() override {
    HeadlessSessionTest::SetUp();
    if (std::system("command -v pulseaudio > /dev/null 2>&1") != 0) GTEST_SKIP() << "pulseaudio is not installed";
    dir_ = home_.path() / "pulse";
    std::filesystem::create_directories(dir_);
    socket_ = (dir_ / "native").string();
    // The stream is a temporary, so the script is flushed and closed at the end of this statement,
    // before the server is started on it.
    std::ofstream((dir_ / "test.pa").string())
        << "load-module module-native-protocol-unix socket=" << socket_ << " auth-anonymous=1\n"
        << "load-module module-null-sink sink_name=orvtest rate=48000\n"
        << "set-default-sink orvtest\n"
        << "set-default-source orvtest.monitor\n";
    std::string config = (dir_ / "test.pa").string();
    // This replaces the inherited environment, so the server keeps its files in the test's
    // directory and does not pick up the user's settings.
    std::vector<std::string> environment = {"HOME=" + dir_.string(), "PULSE_RUNTIME_PATH=" + (dir_ / "run").string(),
                                            "PULSE_STATE_PATH=" + (dir_ / "state").string(), "PATH=/usr/bin:/bin"};
    std::vector<char*> envp;
    // These pointers lead into the strings above, which must stay unchanged until the spawn. Both
    // arrays end with a null pointer, as posix_spawnp requires.
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    // Without daemonizing the server stays a direct child, so server_ is the process to signal and
    // wait for. The idle time of -1 keeps it from leaving while no client is connected.
    std::vector<std::string> words = {"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1",
                                      "--disable-shm=yes", "-F", config};
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    ASSERT_EQ(posix_spawnp(&server_, "pulseaudio", nullptr, nullptr, argv.data(), envp.data()), 0);
    // The socket's appearance is the sign that the server is up; the wait lasts at most 100 times
    // 50 ms, five seconds.
    for (int i = 0; i < 100 && !std::filesystem::exists(socket_); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(std::filesystem::exists(socket_)) << "the sound server did not start";
    setenv("PULSE_SERVER", ("unix:" + socket_).c_str(), 1);
  }
  // The engine is shut down while the server still runs, since it has sound to drain into it. Then
  // the server is ended and reaped.
  void TearDown() override {
    orv::mm::SoundEngine::Shutdown();
    unsetenv("PULSE_SERVER");
    if (server_ > 0) {
      kill(server_, SIGTERM);
      waitpid(server_, nullptr, 0);
    }
    HeadlessSessionTest::TearDown();
    orv::mm::SetAudioSettings({});
  }

  std::filesystem::path dir_;
  std::string socket_;
  // Stays 0 until a server is started. TearDown checks for this because kill with process 0 would
  // signal the whole process group, the test included.
  pid_t server_ = 0;
};

TEST_F(PulseSinkTest, WhatPlaysReachesTheServersSink) {
  pa_sample_spec spec{PA_SAMPLE_S16LE, kRate, 2};
  int error = 0;
  std::string server = "unix:" + socket_;
  pa_simple* monitor = pa_simple_new(server.c_str(), "orvtest", PA_STREAM_RECORD, "orvtest.monitor", "monitor",
                                     &spec, nullptr, nullptr, &error);
  ASSERT_NE(monitor, nullptr) << pa_strerror(error);
  std::vector<std::int16_t> heard(kRate * 2 * 2);  // two seconds
  // The read blocks until the whole buffer is filled, so it needs a thread of its own while the
  // test plays the sound.
  std::thread listener([&] {
    pa_simple_read(monitor, heard.data(), heard.size() * sizeof heard[0], &error);
  });

  orv::mm::SetAudioSettings({orv::mm::AudioOutput::Pulse, kRate});
  // Ends any engine already open, so that the next Get opens one with the new settings.
  orv::mm::SoundEngine::Shutdown();
  ASSERT_EQ(orv::mm::SoundEngine::Get().SinkName(), "pulse");
  orv::mm::testing::WriteWave(home_.OnC("ORV\\TONE.WAV"), {1, 22050, 16},
                              orv::mm::testing::Tone({1, 22050, 16}, 1000, 1.0));
  ASSERT_TRUE(sndPlaySound("C:\\ORV\\TONE.WAV", SND_ASYNC));
  Advance(1000);
  orv::mm::SoundEngine::Get().Flush();
  Advance(1200);
  orv::mm::SoundEngine::Shutdown();  // drains what the server still holds
  // The join has to come before the stream is freed and the samples are examined, because the
  // listener uses both.
  listener.join();
  pa_simple_free(monitor);

  // The loud part: about a second of a 1 kHz tone.
  std::size_t loud = 0;
  std::size_t crossings = 0;
  for (std::size_t frame = 1; frame < heard.size() / 2; ++frame) {
    std::int16_t now = heard[frame * 2];
    std::int16_t before = heard[(frame - 1) * 2];
    if (std::abs(now) > 4000) ++loud;
    // Counts sign changes of the left channel with a step above 1000, so that faint noise around
    // zero is left out. A 1 kHz tone has 48 frames a period here and crosses zero steeply. One
    // second gives 2000 crossings, which is 1.0 after the division.
    if ((before < 0) != (now < 0) && std::abs(now - before) > 1000) ++crossings;
  }
  double seconds = static_cast<double>(crossings) / 2 / 1000;  // two crossings a period
  EXPECT_NEAR(seconds, 1.0, 0.1) << crossings << " crossings";
  EXPECT_GT(loud, kRate / 2) << "the tone is missing";
}

TEST_F(PulseSinkTest, TheServersSourceIsTheSecondWaveInput) {
  orv::mm::SetAudioSettings({orv::mm::AudioOutput::Pulse, kRate});
  ASSERT_EQ(waveInGetNumDevs(), 2u);
  PCMWAVEFORMAT format{{WAVE_FORMAT_PCM, 1, 11025, 11025, 1}, 8};
  HWAVEIN input = 0;
  ASSERT_EQ(waveInOpen(&input, 1, &format.wf, 0, 0, CALLBACK_NULL), 0u);
  // Filled with 0, while silence in unsigned 8-bit sound is 0x80, so the check of the last byte
  // proves that the whole buffer was written.
  std::vector<char> data(2000, 0);
  WAVEHDR header{};
  header.lpData = data.data();
  header.dwBufferLength = 2000;
  ASSERT_EQ(waveInPrepareHeader(input, &header, sizeof(WAVEHDR)), 0u);
  ASSERT_EQ(waveInAddBuffer(input, &header, sizeof(WAVEHDR)), 0u);
  ASSERT_EQ(waveInStart(input), 0u);
  // The 2000 bytes last about 181 ms at 11025 bytes a second, so 300 ms is enough to complete the
  // buffer.
  Advance(300);  // the null sink's monitor: silence
  EXPECT_NE(header.dwFlags & WHDR_DONE, 0u);
  EXPECT_EQ(static_cast<unsigned char>(data[1999]), 0x80);
  ASSERT_EQ(waveInStop(input), 0u);
  EXPECT_EQ(waveInClose(input), 0u);
}

}  // namespace
