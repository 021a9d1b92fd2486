// QXSOUND.DRV's recording through the device manager's sound device on virtual time: the wave
// file's name, the time limit from the duration and the drive's free space, the timer's ticks and
// idle polls, the MCI and the direct way, and the sound given back after a microphone recording.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "config/orvcfg.h"
#include "devmgr/device/mixer_devices.h"
#include "devmgr/testkit/devmgr_fixture.h"
#include "outside/mixers/mixers.h"
#include "platform/kernel/dos_path.h"
#include "platform/kernel/session.h"
#include "platform/mmsystem/capture_source.h"
#include "platform/mmsystem/mmsystem.h"
#include "platform/mmsystem/sound_engine.h"
#include "platform/ports/ports.h"
#include "drivers/sound/qxsound/tests/sound_checks.h"

namespace {

using orv::testkit::FakeDescriptor;

// Every test here runs on this one mixer, with the sound device opened as 0x9000.
constexpr char kTelvar[] = "Mwave Mixer Audio Driver";
constexpr DWORD kMicrophone = 0x9300;

using sound_checks::Rms;
using sound_checks::Shell;

class RecordingTest : public orv::testkit::DevMgrTest {
protected:
  void SetUp() override {
    orv::mm::SetAudioSettings({orv::mm::AudioOutput::Off, 44100});
    orv::ports::DetachAll();
    DevMgrTest::SetUp();
    home_.WriteFile("WINDOWS\\ORVCFG.INI", "[Misc]\r\nORVPath=C:\\ORV\r\n");
    home_.InstallModule("QXSOUND.DRV");
    home_.InstallModule("QXLOG.DLL");
    WriteDeviceKey("sound", "sound", "QXSOUND.DRV");
    Driver().SetDescriptor("radio", FakeDescriptor().WithHardwareId(0x8005).WithClass(QXDEV_RADIO_ANALOG));
    Driver().SetDescriptor("microphone", FakeDescriptor().WithHardwareId(kMicrophone).WithClass(0));
    for (const char* name : {"radio", "microphone"}) Driver().SetEscapeAcknowledged(name, QX_ESC_QUERYAUDIOPORT, false);
    // The directory has to exist before a recording is saved into it.
    std::filesystem::create_directories(home_.OnC("REC"));
    Settings("radio", 1, 20);
    Settings("microphone", 1, 20);
    DWORD id = 0x9000;
    CONFIGWRITEITEM("\\hardware\\devices\\sound\\id", CONFIG_DWORD, &id, sizeof id);
    orv::mm::ClearMixers();
    orv::outside::InstallMixers({kTelvar});
    CreateManager();
    sound_ = manager()->GETSOUNDDEV();
    // A fatal failure in SetUp keeps the test body from running, so the tests use sound_ without
    // checking it.
    ASSERT_NE(sound_, nullptr);
  }
  void TearDown() override {
    // The disk overrides do not belong to the fixture and would reach into the next test, so both
    // are taken off even when a test ended early.
    orv::dos::testing::SetDiskFree('C', -1);
    orv::dos::testing::FailWritesAfter(-1);
    DeleteManager();
    clients_.clear();
    DevMgrTest::TearDown();
    orv::ports::DetachAll();
    orv::mm::SetAudioSettings({});
  }

  // The level is the record master's while recording: the configuration program's default.
  void Settings(const char* client, WORD quality, WORD duration, WORD device = 0, DWORD level = 0x99999999) {
    const std::string base = std::string("\\hardware\\devices\\") + client + "\\recording\\";
    WriteWord(base + "quality", quality);
    WriteWord(base + "duration", duration);
    WriteWord(base + "device", device);
    CONFIGWRITEITEM((base + "audiolevel").c_str(), CONFIG_DWORD, &level, sizeof level);
  }

  CDevice* Active(const char* name) {
    clients_.push_back(EnableDevice(name));
    modules_.push_back(std::make_unique<orv::testkit::FakeModule>());
    EXPECT_EQ(clients_.back()->Open(modules_.back().get()), QX_OK) << name;
    EXPECT_EQ(sound_->SelectDevice(clients_.back().get()), QX_OK);
    EXPECT_EQ(sound_->ActivateDevice(clients_.back().get()), QX_OK);
    return clients_.back().get();
  }

  void PlayTone() { tone_ = sound_checks::PlayTone(); }

  // Records and answers the result with the virtual time it took.
  WORD Record(const char* file, DWORD* elapsed = nullptr) {
    // Record returns only when the recording is over and moves the virtual clock on meanwhile, so
    // the difference is the recording's length in virtual milliseconds.
    DWORD start = orv::Session::Get().clock().Now();
    WORD result = sound_->Record(file);
    if (elapsed != nullptr) *elapsed = orv::Session::Get().clock().Now() - start;
    return result;
  }

  std::string Log() const {
    // The error code form of exists does not throw. A log that was never written reads as empty,
    // and a search in it simply finds nothing.
    std::error_code ignored;
    return std::filesystem::exists(home_.OnC("ORV\\orvshell.log"), ignored) ? home_.ReadFile("ORV\\orvshell.log") : "";
  }

  CDevSound* sound_ = nullptr;
  orv::mm::StreamId tone_ = 0;
  std::vector<std::unique_ptr<CDevice>> clients_;
  std::vector<std::unique_ptr<orv::testkit::FakeModule>> modules_;
};

// Only a dot after the last backslash counts. Taking the last dot of the whole path would turn
// C:\MY.DIR\REC into C:\MY.WAV. A name without an extension gets one added.
TEST_F(RecordingTest, TheExtensionOfTheLastComponentBecomesWav) {
  std::filesystem::create_directories(home_.OnC("MY.DIR"));
  struct Case {
    const char* file;
    const char* made;
  } cases[] = {
      {"c:\\rec\\ov001234.tmp", "REC/ov001234.WAV"},
      {"c:\\rec\\take", "REC/take.WAV"},
      {"C:\\MY.DIR\\REC", "MY.DIR/REC.WAV"},
  };
  Active("radio");
  for (const Case& c : cases) {
    EXPECT_EQ(Record(c.file), QX_OK) << c.file;
    EXPECT_TRUE(std::filesystem::exists(home_.OnC("") / c.made)) << c.file;
  }
  EXPECT_EQ(sound_->Record(nullptr), QX_ERROR_ILLEGALPARAM);
}

// In the first case 2097152 - 1048576 leaves 1048576 bytes; quality 2 takes 22050 * 2 = 44100
// bytes a second, so 23 whole seconds fit and the 100 s asked for are cut to that. The second case
// has room enough, but 1.5 s is refused with the same warning. The third has less free than the
// minimum, and quality 0 records nothing.
TEST_F(RecordingTest, TheLimitFollowsTheDurationAndTheRoomAboveMinFree) {
  struct Case {
    WORD quality;
    WORD duration;
    std::int64_t free;
    DWORD minFree;
    WORD result;
    DWORD limit;  // seconds recorded when made
    const char* warning;
  } cases[] = {
      {2, 1000, 2 * 1048576, 1048576, QX_OK, 23, nullptr},
      {1, 15, 2 * 1048576, 1048576, QX_ERROR_FAILED, 0, "not enough space on harddisk for recording"},
      {1, 100, 1000000, 1048576, QX_ERROR_FAILED, 0, "not enough space on harddisk for recording"},
      {0, 100, 2 * 1048576, 1048576, QX_ERROR_FAILED, 0, "recording disabled by device settings"},
  };
  for (const Case& c : cases) {
    Settings("radio", c.quality, c.duration);
    DWORD minFree = c.minFree;
    CONFIGWRITEITEM("\\hardware\\recording\\minfree", CONFIG_DWORD, &minFree, sizeof minFree);
    orv::dos::testing::SetDiskFree('C', c.free);
    // The clients go before the modules they were opened with.
    clients_.clear();
    modules_.clear();
    Active("radio");
    DWORD elapsed = 0;
    EXPECT_EQ(Record("c:\\rec\\limit.tmp", &elapsed), c.result) << c.duration;
    if (c.result == QX_OK) {
      // The recording ends on the tick after the limit; the timer runs on the 55 ms tick.
      EXPECT_NEAR(elapsed, (c.limit + 1) * 1045, 60) << c.duration;
    }
    if (c.warning != nullptr) {
      EXPECT_NE(Log().find(c.warning), std::string::npos) << c.duration;
    }
    // Unselected before the next round destroys the device, so that the sound device's table keeps
    // no entry for it.
    sound_->UnselectDevice(clients_.back().get());
  }
}

TEST_F(RecordingTest, TheTimerPollsTheManagerEachTickAndAnAbortSavesWhatWasRecorded) {
  Settings("radio", 1, 50);
  Active("radio");
  PlayTone();
  DWORD elapsed = 0;
  EXPECT_EQ(Record("c:\\rec\\full", &elapsed), QX_OK);
  // A duration of 50 is 5 s, and the recording ends on the sixth tick.
  EXPECT_NEAR(elapsed, 6 * 1045, 60);
  // On the third tick the manager is asked to stop.
  UINT timer = SetTimer(HWND(), 0, 2500, [](HWND, UINT, UINT id, DWORD) {
    KillTimer(HWND(), id);
    CDevMgr::StopIdle(1);
  });
  ASSERT_NE(timer, 0U);
  EXPECT_EQ(Record("c:\\rec\\aborted", &elapsed), QX_OK);
  EXPECT_NEAR(elapsed, 3 * 1045, 60);
  std::string seconds = Shell("soxi -D '" + home_.OnC("REC\\aborted.WAV").string() + "'");
  EXPECT_NEAR(std::stod(seconds), 3 * 1.045, 0.06);
  EXPECT_GT(Rms(home_.OnC("REC\\aborted.WAV")), 0.1);
}

TEST_F(RecordingTest, EveryQualityWritesAFileSoxReads) {
  struct Case {
    WORD quality;
    const char* rate;
    // Quality 7 is not one of the defined ones and gets the format of quality 1. All of them
    // record 8 bits.
    const char* channels;
  } cases[] = {{1, "11025", "1"}, {2, "22050", "2"}, {3, "44100", "2"}, {7, "11025", "1"}};
  PlayTone();
  for (const Case& c : cases) {
    Settings("radio", c.quality, 20);
    clients_.clear();
    modules_.clear();
    Active("radio");
    std::string file = "c:\\rec\\q" + std::to_string(c.quality);
    ASSERT_EQ(Record(file.c_str()), QX_OK);
    std::string host = home_.OnC("REC\\q" + std::to_string(c.quality) + ".WAV").string();
    // The command's output ends in a line break, which the expected text has to include.
    EXPECT_EQ(Shell("soxi -r '" + host + "'"), std::string(c.rate) + "\n");
    EXPECT_EQ(Shell("soxi -c '" + host + "'"), std::string(c.channels) + "\n");
    EXPECT_EQ(Shell("soxi -b '" + host + "'"), "8\n");
    EXPECT_NEAR(std::stod(Shell("soxi -D '" + host + "'")), 3 * 1.045, 0.06) << c.quality;
    EXPECT_GT(Rms(host), 0.1) << c.quality;
    sound_->UnselectDevice(clients_.back().get());
  }
}

TEST_F(RecordingTest, TheRecordMasterScalesWhatTheInputHears) {
  PlayTone();
  double rms[2] = {};
  const DWORD levels[] = {0xFFFFFFFF, 0x80008000};
  for (int i = 0; i < 2; ++i) {
    Settings("radio", 1, 20, 0, levels[i]);
    clients_.clear();
    modules_.clear();
    Active("radio");
    std::string file = "c:\\rec\\level" + std::to_string(i);
    ASSERT_EQ(Record(file.c_str()), QX_OK);
    rms[i] = Rms(home_.OnC("REC\\level" + std::to_string(i) + ".WAV"));
    sound_->UnselectDevice(clients_.back().get());
  }
  // Makes sure that the tone was recorded, and keeps a silent first file from becoming the divisor
  // below. 0x8000 of 0xFFFF is the expected half.
  ASSERT_GT(rms[0], 0.1);
  EXPECT_NEAR(rms[1] / rms[0], 0.5, 0.05);
}

TEST_F(RecordingTest, TheDirectWayWritesOneFullBufferWhateverTheDuration) {
  PlayTone();
  std::vector<std::string> files;
  for (WORD duration : {100, 30}) {
    Settings("radio", 1, duration, 1);
    clients_.clear();
    modules_.clear();
    Active("radio");
    std::string name = "direct" + std::to_string(duration);
    ASSERT_EQ(Record(("c:\\rec\\" + name).c_str()), QX_OK);
    std::filesystem::path host = home_.OnC("REC\\" + name + ".WAV");
    // 44 bytes of header and 34000 of samples. At 11025 bytes a second that is 3.084 s, whether 10
    // s or 3 s were asked for.
    EXPECT_EQ(std::filesystem::file_size(host), 34044U);
    EXPECT_EQ(Shell("soxi -r '" + host.string() + "'"), "11025\n");
    EXPECT_NEAR(std::stod(Shell("soxi -D '" + host.string() + "'")), 3.084, 0.001);
    EXPECT_GT(Rms(host), 0.1);
    std::ifstream in(host, std::ios::binary);
    files.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    sound_->UnselectDevice(clients_.back().get());
  }
  // Only the headers have to agree between the two durations; the samples are not compared.
  EXPECT_EQ(files[0].substr(0, 44), files[1].substr(0, 44));
}

// The sound server's source: a steady level on both sides.
class SteadySource : public orv::mm::CaptureSource {
public:
  // The rate of quality 1, which the test using this source records with.
  DWORD Rate() const override { return 11025; }
  bool Read(std::int16_t* stereo, std::size_t frames) override {
    // The frames are interleaved stereo, so twice as many values are filled. -0x4000 becomes 0x40
    // in unsigned 8-bit samples: 128 - 16384 / 256 = 64.
    std::fill(stereo, stereo + frames * 2, std::int16_t{-0x4000});
    return true;
  }
};

TEST_F(RecordingTest, RecordingDeviceTwoIsTheSoundServersSourceWhenThereIsOne) {
  PlayTone();
  // Installed before recording starts. The tone is playing as well, so the samples show which of
  // the two was recorded.
  orv::mm::SetCaptureSourceFactory([] { return std::make_unique<SteadySource>(); });
  Settings("radio", 1, 30, 2);
  Active("radio");
  ASSERT_EQ(Record("c:\\rec\\server"), QX_OK);
  orv::mm::SetCaptureSourceFactory({});
  std::ifstream in(home_.OnC("REC\\server.WAV"), std::ios::binary);
  std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(file.size(), 34044U);
  EXPECT_EQ(static_cast<unsigned char>(file[44]), 0x40);  // the source, not the tone
  // The last byte is checked too, so the source has to have filled the whole buffer.
  EXPECT_EQ(static_cast<unsigned char>(file[34043]), 0x40);
}

TEST_F(RecordingTest, AFailedSaveAnswersTwoAndLeavesNoFile) {
  // Both ways of saving are tried, MCI with device 0 and the direct one with device 1. Neither may
  // leave a partly written file behind.
  for (WORD device : {0, 1}) {
    Settings("radio", 1, 20, device);
    clients_.clear();
    modules_.clear();
    Active("radio");
    orv::dos::testing::FailWritesAfter(100);
    EXPECT_EQ(Record("c:\\rec\\full"), QX_ERROR_FAILED) << device;
    // Taken off at once, so that the next round starts with a working disk.
    orv::dos::testing::FailWritesAfter(-1);
    EXPECT_FALSE(std::filesystem::exists(home_.OnC("REC\\full.WAV"))) << device;
    sound_->UnselectDevice(clients_.back().get());
  }
}

TEST_F(RecordingTest, ARecordingInsideARecordingAndAQuitMessage) {
  Active("radio");
  WORD inner = 0;
  // The posted call runs from the message loop that the outer recording turns while it waits, so
  // it truly arrives in the middle of it. It is refused and the outer one goes on to its normal
  // end.
  orv::testkit::PostRun([&] { inner = sound_->Record("c:\\rec\\inner"); });
  EXPECT_EQ(Record("c:\\rec\\outer"), QX_OK);
  EXPECT_EQ(inner, QX_ERROR_FAILED);
  EXPECT_FALSE(std::filesystem::exists(home_.OnC("REC\\inner.WAV")));
  // A quit ends the recording, which is saved, and stays for the loop outside.
  orv::testkit::PostRun([] { PostQuitMessage(5); });
  DWORD elapsed = 0;
  EXPECT_EQ(Record("c:\\rec\\quit", &elapsed), QX_OK);
  // The first tick comes after 1045 ms, so less than 1000 shows that the quit itself ended the
  // recording and not a later poll.
  EXPECT_LT(elapsed, 1000U);
  EXPECT_TRUE(std::filesystem::exists(home_.OnC("REC\\quit.WAV")));
  MSG msg{};
  bool quit = false;
  // Other messages may be waiting ahead of the quit and are dispatched. PeekMessage does not wait,
  // so the loop also ends if the quit was lost. The exit code 5 must have survived.
  while (!quit && PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE)) {
    quit = msg.message == WM_QUIT;
    if (!quit) DispatchMessage(&msg);
  }
  ASSERT_TRUE(quit);
  EXPECT_EQ(msg.wParam, 5U);
}

TEST_F(RecordingTest, AMicrophoneRecordingGivesTheSoundBackToTheLastClient) {
  CDevice* radio = Active("radio");
  // Takes the sound from the radio, which stays selected.
  Active("microphone");
  // The test does not activate the radio again itself, so the deactivation below can succeed only
  // if the recording handed the sound back when it ended.
  ASSERT_EQ(Record("c:\\rec\\phone"), QX_OK);
  // The radio has the sound again: it is the one to take it from.
  EXPECT_EQ(sound_->DeactivateDevice(radio), QX_OK);
}

}  // namespace
