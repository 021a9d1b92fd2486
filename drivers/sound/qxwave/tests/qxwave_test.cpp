// QXWAVE.DRV through CDevWave on virtual time: make-track, play with its position events every
// timer tick and its end, the fast search, pause and resume, stop, and what plays is heard.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "devmgr/dev_obj/record_memory.h"
#include "devmgr/device/wave_device.h"
#include "devmgr/testkit/devmgr_fixture.h"
#include "platform/mmsystem/mmsystem.h"
#include "platform/mmsystem/sound_engine.h"
#include "platform/mmsystem/tests/wave_fixture.h"

namespace {

using orv::mm::PcmFormat;
using orv::testkit::FakeModule;

using orv::mm::testing::Chunk;
using orv::mm::testing::Le32;

// Drives the installed driver through CDevWave while the tests move a virtual clock. The fixture
// writes wave files to the simulated C: drive, plays them as one-track lists, and turns the calls
// its fake module receives into short text lines. Events() hands out only what came since its
// previous call, so a test advances the clock, reads, and advances again. Durations are chosen
// around the driver's one-second position timer and 550 ms search timer, so changing either period
// means recalculating them.
std::string Format(WORD tag, WORD channels, DWORD rate, DWORD bytesPerSec, WORD align, WORD bits) {
  PCMWAVEFORMAT format{{tag, channels, rate, bytesPerSec, align}, bits};
  return std::string(reinterpret_cast<const char*>(&format), sizeof format);
}

// Hours, minutes and seconds sit in the third, second and lowest byte: 0x00021E gives "0:02:30".
std::string Thms(DWORD packed) {
  char text[16];
  std::snprintf(text, sizeof text, "%u:%02u:%02u", (packed >> 16) & 0xFF, (packed >> 8) & 0xFF, packed & 0xFF);
  return text;
}

// Each test starts with a freshly installed driver that is already open, with audio output off.
// Play() and Events() are the usual pair: one starts a file, the other tells what the module
// heard.
class QxWaveTest : public orv::testkit::DevMgrTest {
protected:
  void SetUp() override {
    orv::mm::SetAudioSettings({orv::mm::AudioOutput::Off, 8000});
    DevMgrTest::SetUp();
    home_.WriteFile("WINDOWS\\ORVCFG.INI", "[Misc]\r\nORVPath=C:\\ORV\r\n");
    home_.InstallModule("QXWAVE.DRV");
    // The driver logs a refused output format through this library, and the make-track test reads
    // that log.
    home_.InstallModule("QXLOG.DLL");
    WriteDeviceKey("wave", "wave", "QXWAVE.DRV");
    CreateManager();
    wave_ = &Filed<CDevWave>("wave");
    ASSERT_EQ(wave_->Open(&module_), QX_OK);
  }
  void TearDown() override {
    DevMgrTest::TearDown();
    orv::mm::SetAudioSettings({});
  }

  // `seconds` of 8-bit mono sound at 8000 samples/s as C:\ORV\<name>.
  std::string Install(const std::string& name, double seconds, PcmFormat format = {1, 8000, 8}) {
    orv::mm::testing::WriteWave(home_.OnC("ORV\\" + name), format,
                                orv::mm::testing::Tone(format, 400, seconds));
    return "C:\\ORV\\" + name;
  }

  // Plays the file as a list of one track: the driver's answer.
  WORD Play(const std::string& file) {
    auto* track = AllocRecordAs<QXWAVETRACK>();
    EXPECT_EQ(wave_->MakeTrack(file.c_str(), &track->track), QX_OK);
    // Kept in the fixture so that the list is still there while the test advances the clock after
    // this call returns.
    list_ = std::make_unique<CTrackList>();
    list_->Add(&track->track);
    return wave_->PLAY(list_.get());
  }

  // The module codes since the last call, as "code time" lines ("4 0:00:01", "2").
  std::vector<std::string> Events() {
    std::vector<std::string> events;
    for (std::size_t i = seen_; i < module_.calls.size(); ++i) {
      const auto& call = module_.calls[i];
      if (call.code == QX_MC_POSITION) events.push_back("position " + Thms(static_cast<DWORD>(call.lParam)));
      if (call.code == QX_MC_ENDED) events.push_back("end");
    }
    // Everything up to here counts as read; a call made only to drop old events relies on this
    // too.
    seen_ = module_.calls.size();
    return events;
  }

  using Events_ = std::vector<std::string>;

  FakeModule module_;
  CDevWave* wave_ = nullptr;
  std::unique_ptr<CTrackList> list_;
  std::size_t seen_ = 0;
};

TEST_F(QxWaveTest, MakeTrackFillsTheRecordOrRefusesTheFile) {
  // 6,615,000 bytes at 44,100 bytes per second.
  orv::mm::testing::WriteWave(home_.OnC("ORV\\LONG.WAV"), {1, 22050, 16}, std::vector<BYTE>(6615000));
  QXWAVETRACK track{};
  ASSERT_EQ(wave_->MakeTrack("C:\\ORV\\LONG.WAV", &track.track), QX_OK);
  // 14 and 270 make a record of 284 bytes, and the file name at offset 28 leaves 256 of them for
  // the name.
  EXPECT_EQ(track.track.nSize, 14);
  EXPECT_EQ(track.track.nExtraSize, 270);
  EXPECT_EQ(track.track.oTrackName, 28);
  EXPECT_EQ(track.track.bHours, 0);
  // 6,615,000 / 44,100 is 150 seconds, so 0:02:30.
  EXPECT_EQ(track.track.bMinutes, 2);
  EXPECT_EQ(track.track.bSeconds, 30);
  EXPECT_EQ(DWORD{track.format.nAvgBytesPerSec}, 44100u);
  EXPECT_EQ(track.format.nBlockAlign, 2);
  EXPECT_STREQ(track.szFileName, "C:\\ORV\\LONG.WAV");
  // Without a track to fill, the call answers the size the record needs.
  EXPECT_EQ(wave_->MakeTrack("C:\\ORV\\LONG.WAV", nullptr), sizeof(QXWAVETRACK));

  const std::string pcm = Chunk("fmt ", Format(1, 1, 8000, 8000, 1, 8));
  // Four bytes at 8000 per second make a length of zero seconds, which is still a valid track.
  const std::string data = Chunk("data", "\x80\x81\x82\x83");
  struct Case {
    const char* what;
    std::string bytes;
    WORD result;
  };
  // The 12-byte format is too short to hold its common part. The last case keeps 30 bytes: 12 of
  // RIFF header, 8 of chunk header and only 10 of the 16 format bytes.
  const std::vector<Case> cases = {
      {"a PCM file", Chunk("RIFF", "WAVE" + pcm + data), QX_OK},
      {"format tag 2", Chunk("RIFF", "WAVE" + Chunk("fmt ", Format(2, 1, 8000, 4000, 256, 4)) + data), QX_ERROR_FAILED},
      {"not RIFF", "MThd" + Le32(6) + "abcdef", QX_ERROR_FAILED},
      {"no fmt", Chunk("RIFF", "WAVE" + data), QX_ERROR_FAILED},
      {"fmt of 12 bytes", Chunk("RIFF", "WAVE" + Chunk("fmt ", Format(1, 1, 8000, 8000, 1, 8).substr(0, 12)) + data), QX_ERROR_FAILED},
      {"0 samples per second", Chunk("RIFF", "WAVE" + Chunk("fmt ", Format(1, 1, 0, 8000, 1, 8)) + data), QX_ERROR_FAILED},
      {"0 bytes per second", Chunk("RIFF", "WAVE" + Chunk("fmt ", Format(1, 1, 8000, 0, 1, 8)) + data), QX_ERROR_FAILED},
      {"no data", Chunk("RIFF", "WAVE" + pcm), QX_ERROR_FAILED},
      {"empty data", Chunk("RIFF", "WAVE" + pcm + Chunk("data", "")), QX_ERROR_FAILED},
      {"cut inside fmt", Chunk("RIFF", "WAVE" + pcm).substr(0, 30), QX_ERROR_FAILED},
  };
  for (const Case& c : cases) {
    home_.WriteFile("ORV\\CASE.WAV", c.bytes);
    QXWAVETRACK made{};
    EXPECT_EQ(wave_->MakeTrack("C:\\ORV\\CASE.WAV", &made.track), c.result) << c.what;
  }
  QXWAVETRACK missing{};
  EXPECT_EQ(wave_->MakeTrack("C:\\ORV\\ABSENT.WAV", &missing.track), QX_ERROR_FAILED);
  // Must come before the refused format below, which does write this text to the log.
  EXPECT_EQ(home_.ReadFile("ORV\\orvshell.log").find("not supported"), std::string::npos);

  // A PCM format the wave output refuses still makes its track, and the log says so.
  orv::mm::testing::WriteWave(home_.OnC("ORV\\FAST.WAV"), {1, 8000, 8}, std::vector<BYTE>(16000));
  std::string fast = home_.ReadFile("ORV\\FAST.WAV");
  DWORD rate = 96000;
  // In this file layout the samples per second are at byte 24 and the bytes per second at byte 28.
  // For 8-bit mono the two are equal, so one value serves both.
  std::memcpy(fast.data() + 24, &rate, 4);
  std::memcpy(fast.data() + 28, &rate, 4);
  home_.WriteFile("ORV\\FAST.WAV", fast);
  QXWAVETRACK refused{};
  EXPECT_EQ(wave_->MakeTrack("C:\\ORV\\FAST.WAV", &refused.track), QX_OK);
  EXPECT_EQ(DWORD{refused.format.nSamplesPerSec}, 96000u);
  EXPECT_NE(home_.ReadFile("ORV\\orvshell.log").find("WAVE file format not supported"), std::string::npos)
      << home_.ReadFile("ORV\\orvshell.log");
}

TEST_F(QxWaveTest, APositionEventEveryTickThenZeroAndTheEnd) {
  ASSERT_EQ(Play(Install("THREE.WAV", 3.0)), QX_OK);
  EXPECT_TRUE(wave_->ISPLAYING());
  // Just over one timer period, so exactly one position event is due.
  Advance(1045);
  EXPECT_EQ(Events(), (Events_{"position 0:00:01"}));
  Advance(1045);
  EXPECT_EQ(Events(), (Events_{"position 0:00:02"}));
  Advance(1000);  // the end comes at 3 s, on the next tick
  EXPECT_EQ(Events(), (Events_{"position 0:00:00", "end"}));
  EXPECT_FALSE(wave_->ISPLAYING());
  EXPECT_TRUE(orv::mm::OpenMciDevices().empty());
  Advance(3000);
  // Three more periods without an event show that the end of play killed the position timer.
  EXPECT_TRUE(Events().empty());  // the timer is gone
}

TEST_F(QxWaveTest, FastSearchStepsEndPlayPastEitherEndOnly) {
  struct Case {
    const char* what;
    int direction;
    DWORD startAt;  // ms played before the search
    Events_ events;  // within one step
  };
  // The step comes about 0.55 s after the search starts. Forward from 7.55 s would reach 12.55 s
  // of 10 and ends play, from 2.55 s it lands at 7.55 s. Backward needs six seconds: 5.55 s ends
  // play, 8.55 s goes back to 3.55 s.
  const std::vector<Case> cases = {
      {"forward 3 s before the end", 1, 7000, {"end"}},
      {"forward in the middle", 1, 2000, {}},
      {"backward 5 s after the start", -1, 5000, {"end"}},
      {"backward in the middle", -1, 8000, {}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Play(Install("TEN.WAV", 10.0)), QX_OK) << c.what;
    Advance(c.startAt);
    // Drops the position events of the lead-in.
    Events();
    int direction = c.direction;
    ASSERT_EQ(wave_->STARTFASTPLAY(&direction), QX_OK);
    // Long enough for one search step at 550 ms, too short for the second at 1100 ms.
    Advance(600);
    Events_ events;
    // A position tick may fall within the step, so only the end is compared.
    for (const std::string& event : Events())
      if (event == "end") events.push_back(event);
    EXPECT_EQ(events, c.events) << c.what;
    // Play is still running in these cases and is stopped by hand, so that the next case starts
    // with no device open.
    if (c.events.empty()) {
      EXPECT_EQ(wave_->STOPFASTPLAY(), QX_OK) << c.what;
      EXPECT_EQ(wave_->STOPTRACK(), QX_OK) << c.what;
    } else {
      EXPECT_EQ(wave_->STOPFASTPLAY(), QX_ERROR_FAILED) << c.what;  // gone with play
    }
    EXPECT_TRUE(orv::mm::OpenMciDevices().empty()) << c.what;
  }
}

TEST_F(QxWaveTest, AForwardStepJumpsFiveSeconds) {
  ASSERT_EQ(Play(Install("TWENTY.WAV", 20.0)), QX_OK);
  Advance(2000);
  int forward = 1;
  ASSERT_EQ(wave_->STARTFASTPLAY(&forward), QX_OK);
  Advance(700);  // one step, at about 2.6 s: on from about 7.6 s
  ASSERT_EQ(wave_->STOPFASTPLAY(), QX_OK);
  Events();
  Advance(1045);  // one position tick
  std::vector<std::string> events = Events();
  ASSERT_EQ(events.size(), 1u);
  // Play is at about 7.7 s when the search stops and reaches about 8.7 s within the advance, so
  // the tick may report either second.
  EXPECT_TRUE(events[0] == "position 0:00:08" || events[0] == "position 0:00:09") << events[0];
  EXPECT_EQ(wave_->STOPFASTPLAY(), QX_ERROR_FAILED);  // no search running
}

TEST_F(QxWaveTest, PauseAndResume) {
  struct Case {
    const char* what;
    std::vector<WORD> escapes;  // after 1 s of play
    // 0 means done; 2 is the driver's QX_ERROR_FAILED for a pause or resume in the wrong mode.
    std::vector<WORD> answers;
  };
  const std::vector<Case> cases = {
      {"pause, resume", {QX_ESC_PAUSE, QX_ESC_RESUME}, {0, 0}},
      {"pause twice", {QX_ESC_PAUSE, QX_ESC_PAUSE, QX_ESC_RESUME}, {0, 2, 0}},
      {"resume while playing", {QX_ESC_RESUME}, {2}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Play(Install("FOUR.WAV", 4.0)), QX_OK);
    Advance(1000);
    std::vector<WORD> answers;
    for (WORD escape : c.escapes) {
      answers.push_back(escape == QX_ESC_PAUSE ? wave_->PAUSETRACK() : wave_->RESUMETRACK());
      // Longer than the whole four-second file, so a pause that did not hold would let it run out
      // here.
      Advance(escape == QX_ESC_PAUSE ? 5000 : 0);
    }
    EXPECT_EQ(answers, c.answers) << c.what;
    Events();
    // One second was played before the escapes, so three are left and 3100 ms carry the file past
    // its end.
    Advance(3100);  // the rest of the file, from where it paused
    std::vector<std::string> events = Events();
    ASSERT_FALSE(events.empty()) << c.what;
    EXPECT_EQ(events.back(), "end") << c.what;  // a resumed file still ends with the end event
    EXPECT_FALSE(wave_->ISPLAYING()) << c.what;
  }
}

TEST_F(QxWaveTest, PlayStopsTheRunningPlayAndAnEmptyListTouchesNothing) {
  std::string file = Install("FOUR.WAV", 4.0);
  ASSERT_EQ(Play(file), QX_OK);
  ASSERT_EQ(Play(file), QX_OK);
  // A single open device shows that the second play closed the first one's.
  EXPECT_EQ(orv::mm::OpenMciDevices().size(), 1u);
  EXPECT_EQ(wave_->STOPTRACK(), QX_OK);
  EXPECT_TRUE(orv::mm::OpenMciDevices().empty());
  // Longer than the file, so both a late end and a position timer left running would show up.
  Advance(5000);
  EXPECT_TRUE(Events().empty());  // a stopped play does not end

  CTrackList empty;
  EXPECT_EQ(wave_->PLAY(&empty), QX_ERROR_ILLEGALPARAM);
  EXPECT_TRUE(orv::mm::OpenMciDevices().empty());
  EXPECT_EQ(wave_->STOPFASTPLAY(), QX_ERROR_FAILED);
  EXPECT_EQ(wave_->ESCAPE(QX_ESC_SETVOLUME, nullptr, nullptr), QX_ERROR_NOTSUPPORTED);
  // A file that is gone by the time it plays.
  auto* track = AllocRecordAs<QXWAVETRACK>();
  ASSERT_EQ(wave_->MakeTrack(file.c_str(), &track->track), QX_OK);
  // The track record was made while the file existed, so the failure comes from opening it for
  // play.
  std::filesystem::remove(home_.OnC("ORV\\FOUR.WAV"));
  CTrackList list;
  list.Add(&track->track);
  EXPECT_EQ(wave_->PLAY(&list), QX_ERROR_FAILED);
  EXPECT_TRUE(orv::mm::OpenMciDevices().empty());
}

TEST_F(QxWaveTest, WithTheRecorderAtTheFilesRateItsSamplesAreHeard) {
  // SetUp opened the driver with output off; it is closed and the engine shut down before the new
  // settings are made.
  wave_->Close();
  orv::mm::SoundEngine::Shutdown();
  orv::mm::SetAudioSettings({orv::mm::AudioOutput::File, 8000});
  ASSERT_EQ(wave_->Open(&module_), QX_OK);
  std::vector<BYTE> tone = orv::mm::testing::Tone({1, 8000, 8}, 400, 1.0);
  orv::mm::testing::WriteWave(home_.OnC("ORV\\HEARD.WAV"), {1, 8000, 8}, tone);
  DWORD start = GetTickCount();
  ASSERT_EQ(Play("C:\\ORV\\HEARD.WAV"), QX_OK);
  Advance(1500);
  orv::mm::SoundEngine::Shutdown();
  std::vector<std::int16_t> mix = orv::mm::testing::ReadRecorded(orv::mm::RecorderWavePath());
  // The recording runs from clock time 0 at 8000 samples per second, so each millisecond before
  // play is 8 samples.
  std::size_t first = static_cast<std::size_t>(start) * 8;  // the engine opened at 0
  // The recording interleaves two channels, hence the factor 2 here and in the index below.
  ASSERT_GE(mix.size(), (first + tone.size()) * 2);
  for (std::size_t i = 0; i < tone.size(); ++i) {
    // Unsigned 8-bit sound is centred on 128: a byte of 200 becomes 72 * 256 = 18,432 and 128
    // becomes 0. File and recorder share one rate, so the samples are compared one to one.
    ASSERT_EQ(mix[(first + i) * 2], (tone[i] - 128) * 256) << "sample " << i;
  }
}

}  // namespace
