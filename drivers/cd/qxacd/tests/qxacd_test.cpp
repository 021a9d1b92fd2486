// QXACD through the device manager's CD and audio CD devices, over disc images in the session's
// drive and the MCI CD audio device: enable, the track records and their names, play with its
// position and end events, steps, pause and resume, the fast search, and a busy device.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "devmgr/device/audio_cd_device.h"
#include "drivers/cd/qxgcd/tests/gcd_fixture.h"
#include "platform/dos/cdrom.h"
#include "platform/kernel/module.h"
#include "platform/mmsystem/mci.h"
#include "platform/mmsystem/sound_engine.h"
#include "platform/mmsystem/tests/wave_fixture.h"
#include "platform/mmsystem/tests/tracks_drive.h"

namespace orv::gcdtest {
namespace {

using orv::testkit::HasLine;

class QxAcdTest : public GcdTest {
protected:
  void SetUp() override {
    GcdTest::SetUp();
    home_.InstallModule("QXACD.DRV");
    home_.WriteFile("WINDOWS\\SYSTEM.INI", "[mci]\r\ncdaudio=mcicda.drv\r\n");
  }
  void TearDown() override {
    if (library_.value() >= 32) FreeLibrary(library_);
    GcdTest::TearDown();
  }

  QXENABLEPROC Enable() {
    library_ = LoadLibrary("QXACD.DRV");
    EXPECT_GE(library_.value(), 32);
    return reinterpret_cast<QXENABLEPROC>(GetProcAddress(library_, MAKEINTRESOURCE(QX_ORDINAL_ENABLE)));
  }

  // The CD device and its audio device, both opened for the module over the inserted disc.
  CDevAudioCD& OpenedAudio() {
    WriteDeviceKey("cd_audio", "cd_audio", "QXACD.DRV");
    CDevCD& cd = Opened();
    EXPECT_EQ(cd.GETTYPE(), QX_CD_AUDIO);
    EXPECT_EQ(cd.OPENCD(&module_), QX_OK);
    return Filed<CDevAudioCD>("cd_audio");
  }
  // The audio device alone over a drive of tracks with the given lengths in seconds.
  CDevAudioCD& OpenedOver(const std::vector<DWORD>& seconds) {
    orv::dos::AddCdRomDrive('E', std::make_shared<orv::mm::testing::TracksDrive>(seconds));
    WriteDeviceKey("cd_audio", "cd_audio", "QXACD.DRV");
    CreateManager();
    CDevAudioCD& audio = Filed<CDevAudioCD>("cd_audio");
    EXPECT_EQ(audio.Open(&module_), QX_OK);
    return audio;
  }

  WORD Escape(CDevAudioCD& audio, WORD code, WORD in = 0) {
    return QxEscape(audio.GetDescriptor(), audio.GetDeviceRecord(), code, &in, nullptr);
  }

  // The scanned tracks' numbers, lengths and names.
  struct Track {
    int number;
    int hours, minutes, seconds;
    std::string name;
    bool operator==(const Track&) const = default;
  };
  std::vector<Track> Scan(CDevAudioCD& audio) {
    CTrackList list;
    EXPECT_EQ(audio.SCAN(&list), QX_OK);
    std::vector<Track> tracks;
    for (WORD index = 0; index < list.GETMAXTRACKS(); ++index) {
      const auto* track = reinterpret_cast<const QXAUDIOTRACK*>(list.GETTRACK(index));
      tracks.push_back({track->track.bTrack, track->track.bHours, track->track.bMinutes, track->track.bSeconds,
                        track->szTrackName});
    }
    return tracks;
  }

  // Plays the list of one record for `track`.
  WORD PlayTrack(CDevAudioCD& audio, int track) {
    list_ = std::make_unique<CTrackList>();
    auto* record = static_cast<QXAUDIOTRACK*>(std::calloc(1, sizeof(QXAUDIOTRACK)));
    record->track.bTrack = static_cast<BYTE>(track);
    list_->Add(&record->track);
    return audio.PLAY(list_.get());
  }

  // The module calls of one code since the last look, by their lParam; all calls are forgotten.
  std::vector<DWORD> Calls(WORD code) {
    std::vector<DWORD> values;
    for (const auto& call : module_.calls) {
      if (call.code == code) values.push_back(static_cast<DWORD>(call.lParam));
    }
    module_.calls.clear();
    return values;
  }
  static DWORD Position(int track, int minutes, int seconds) {
    return QxPackThms(QXTHMS{static_cast<BYTE>(track), 0, static_cast<BYTE>(minutes), static_cast<BYTE>(seconds)});
  }

  HINSTANCE library_;
  std::unique_ptr<CTrackList> list_;
};

TEST_F(QxAcdTest, EnableAnswersItsSizeAndChecksNameIdAndTheMciEntry) {
  InstallDrive({AudioDisc("AUDIO", 2)}, "AUDIO.CUE");
  QXENABLEPROC enable = Enable();
  ASSERT_NE(enable, nullptr);
  EXPECT_EQ(enable("cd_audio", 0, nullptr), QxDescriptorSize(6));
  std::vector<BYTE> storage(QxDescriptorSize(6));
  auto* desc = reinterpret_cast<QXDESC*>(storage.data());
  EXPECT_EQ(enable(nullptr, 0, desc), QX_ERROR_ILLEGALPARAM);
  EXPECT_EQ(enable("cd_audio", 2, desc), QX_OK);
  EXPECT_EQ(desc->dwHardwareID, 0x6001u);
  EXPECT_EQ(desc->wDevClass, QXDEV_CD_AUDIO);
  EXPECT_EQ(desc->wVersion, 274);
  EXPECT_STREQ(desc->szDevName, "cd_audio");
  EXPECT_EQ(desc->wUnit, 2);
  ASSERT_EQ(desc->nFunctions, 6);
  EXPECT_EQ((std::vector<WORD>(desc->lpFunctionIds, desc->lpFunctionIds + 6)),
            (std::vector<WORD>{0, 1, 2, 12, 9, 10}));
  EXPECT_TRUE(HasLine(trace_.lines(), "Audio CD: Playtime not found"));
  EXPECT_TRUE(HasLine(trace_.lines(), "Audio CD: Skiptime not found"));

  // Without the MCI entry: logged and failed.
  home_.WriteFile("WINDOWS\\SYSTEM.INI", "[mci]\r\ncdaudio=\r\n");
  EXPECT_EQ(enable("cd_audio", 0, desc), QX_ERROR_FAILED);
  EXPECT_NE(Log().find("MCI CD audio device not installed"), std::string::npos);

  ASSERT_EQ(CONFIGWRITEITEM("\\hardware\\devices\\cd\\id", CONFIG_DELETE, nullptr, 0), CONFIG_OK);
  trace_.Clear();
  EXPECT_EQ(enable("cd_audio", 0, desc), QX_ERROR_FAILED);
  EXPECT_TRUE(HasLine(trace_.lines(), "Audio CD: Enable: id not found"));
}

TEST_F(QxAcdTest, ScanNamesTracksFromTheCdPlayerFileUnderTheGenericDriversDiscId) {
  std::vector<DWORD> starts;
  InstallDrive({AudioDisc("AUDIO", 3, 2, &starts)}, "AUDIO.CUE");
  // The generic driver's id of a disc of three tracks: the sum of their starts.
  DWORD id = 0;
  for (DWORD start : starts) {
    const DWORD address = orv::dos::RedBookOf(start);
    id += (address & 0xFF) + 256 * ((address >> 8) & 0xFF) + 65536 * ((address >> 16) & 0xFF);
  }
  char section[16];
  std::snprintf(section, sizeof section, "%lx", static_cast<unsigned long>(id));
  home_.WriteFile("WINDOWS\\cdplayer.ini", std::string("[") + section +
                                               "]\r\ntitle=T\r\n0=Opening\r\n2=A name far longer than the "
                                               "thirty-eight characters a record keeps\r\n");
  CDevAudioCD& audio = OpenedAudio();
  ASSERT_EQ(audio.GetDiscId(), id);
  const std::vector<Track> tracks = Scan(audio);
  ASSERT_EQ(tracks.size(), 3u);
  EXPECT_EQ(tracks[0], (Track{1, 0, 0, 2, "Opening"}));
  EXPECT_EQ(tracks[1], (Track{2, 0, 0, 2, "2    00:02"}));
  EXPECT_EQ(tracks[2].name, std::string("A name far longer than the thirty-eight characters").substr(0, 38));

  // Scan next after the last track.
  QXAUDIOTRACK record{};
  EXPECT_EQ(QxScanNext(audio.GetDescriptor(), audio.GetDeviceRecord(), &record.track), QX_ERROR_FAILED);
}

TEST_F(QxAcdTest, ScanWithoutADiscIdFormatsTheLengths) {
  CDevAudioCD& audio = OpenedOver({65, 30, 61 * 60, 4 * 60 + 5});
  home_.WriteFile("WINDOWS\\cdplayer.ini", "[0]\r\n0=Never read\r\n");
  // Scan next before any scan first.
  QXAUDIOTRACK record{};
  trace_.Clear();
  EXPECT_EQ(QxScanNext(audio.GetDescriptor(), audio.GetDeviceRecord(), &record.track), QX_ERROR_FAILED);
  EXPECT_TRUE(HasLine(trace_.lines(), "Audio CD: ScanNext(1) Failed! USE ScanFirst !"));
  EXPECT_EQ(Scan(audio), (std::vector<Track>{{1, 0, 1, 5, "1    01:05"},
                                             {2, 0, 0, 30, "2    00:30"},
                                             {3, 1, 1, 0, "3  1:01:00"},
                                             {4, 0, 4, 5, "4    04:05"}}));
  EXPECT_EQ(QxScanFirst(audio.GetDescriptor(), audio.GetDeviceRecord(), nullptr), 54);
}

TEST_F(QxAcdTest, PlayReportsThePositionEverySecondAndTheEnd) {
  CDevAudioCD& audio = OpenedOver({3, 3, 2});
  module_.calls.clear();
  EXPECT_EQ(PlayTrack(audio, 0), QX_ERROR_FAILED);
  EXPECT_EQ(PlayTrack(audio, 4), QX_ERROR_FAILED);
  EXPECT_TRUE(HasLine(trace_.lines(), "Audio CD: Got invalid bTrack 4"));
  EXPECT_FALSE(audio.ISPLAYING());

  ASSERT_EQ(PlayTrack(audio, 2), QX_OK);
  EXPECT_TRUE(audio.ISPLAYING());
  Advance(3200);  // window timers run on 55 ms ticks: the position comes every 1045 ms
  EXPECT_EQ(Calls(QX_MC_POSITION), (std::vector<DWORD>{Position(2, 0, 1), Position(2, 0, 2), Position(3, 0, 0)}));
  Advance(2500);
  EXPECT_EQ(Calls(QX_MC_ENDED), (std::vector<DWORD>{1}));
  EXPECT_FALSE(audio.ISPLAYING());
  Advance(3000);
  EXPECT_TRUE(Calls(QX_MC_POSITION).empty());
}

TEST_F(QxAcdTest, NextAndPreviousStepFromTheCurrentTrack) {
  CDevAudioCD& audio = OpenedOver({5, 5, 5});
  ASSERT_EQ(PlayTrack(audio, 1), QX_OK);
  Advance(1100);
  EXPECT_EQ(Escape(audio, QX_ESC_NEXTTRACK), QX_OK);
  Calls(QX_MC_POSITION);
  Advance(1100);
  EXPECT_EQ(Calls(QX_MC_POSITION), (std::vector<DWORD>{Position(2, 0, 1)}));
  EXPECT_EQ(Escape(audio, QX_ESC_PREVTRACK), QX_OK);
  Advance(1100);
  EXPECT_EQ(Calls(QX_MC_POSITION), (std::vector<DWORD>{Position(1, 0, 1)}));
  EXPECT_EQ(Escape(audio, QX_ESC_PREVTRACK), QX_OK);  // track 1 stays track 1
  Advance(1100);
  EXPECT_EQ(Calls(QX_MC_POSITION), (std::vector<DWORD>{Position(1, 0, 1)}));

  // On the last track there is no next one: play goes on where it was.
  ASSERT_EQ(PlayTrack(audio, 3), QX_OK);
  Advance(2200);
  EXPECT_EQ(Escape(audio, QX_ESC_NEXTTRACK), QX_ERROR_FAILED);
  Calls(QX_MC_POSITION);
  Advance(1100);
  EXPECT_EQ(Calls(QX_MC_POSITION), (std::vector<DWORD>{Position(3, 0, 3)}));
  WORD asked = QX_ESC_NEXTTRACK;
  EXPECT_EQ(QxEscape(audio.GetDescriptor(), audio.GetDeviceRecord(), QX_ESC_QUERYCOMMAND, &asked, nullptr), QX_OK);
  asked = QX_ESC_UPDATESTATION;
  EXPECT_EQ(QxEscape(audio.GetDescriptor(), audio.GetDeviceRecord(), QX_ESC_QUERYCOMMAND, &asked, nullptr),
            QX_ERROR_NOTSUPPORTED);
}

TEST_F(QxAcdTest, PauseHoldsThePositionAndResumedPlayStillReportsItsEnd) {
  CDevAudioCD& audio = OpenedOver({4});
  EXPECT_EQ(Escape(audio, QX_ESC_PAUSE), QX_ERROR_FAILED);  // not playing
  ASSERT_EQ(PlayTrack(audio, 1), QX_OK);
  Advance(1100);
  EXPECT_EQ(Escape(audio, QX_ESC_PAUSE), QX_OK);
  Calls(QX_MC_POSITION);
  Advance(5000);
  EXPECT_TRUE(Calls(QX_MC_POSITION).empty());
  EXPECT_EQ(Escape(audio, QX_ESC_RESUME), QX_OK);
  EXPECT_EQ(Escape(audio, QX_ESC_RESUME), QX_ERROR_FAILED);  // playing already
  Advance(1100);
  EXPECT_EQ(Calls(QX_MC_POSITION), (std::vector<DWORD>{Position(1, 0, 2)}));
  Advance(3000);
  EXPECT_EQ(Calls(QX_MC_ENDED), (std::vector<DWORD>{1}));
}

TEST_F(QxAcdTest, FastSearchForwardPastTheEndEndsPlayAtTrackOne) {
  WriteWord("\\hardware\\devices\\cd_audio\\seekplay", 5);   // every 550 ms (ten ticks)
  WriteWord("\\hardware\\devices\\cd_audio\\seekskip", 15);  // 1.5 s on
  CDevAudioCD& audio = OpenedOver({4, 4});
  ASSERT_EQ(PlayTrack(audio, 1), QX_OK);
  EXPECT_EQ(Escape(audio, QX_ESC_STOPFASTPLAY), QX_ERROR_FAILED);  // none running
  EXPECT_EQ(Escape(audio, QX_ESC_STARTFASTPLAY, 1), QX_OK);
  Advance(550);  // 2.05 s
  Advance(550);  // 4.1 s: track 2
  Advance(550);  // 6.15 s
  EXPECT_TRUE(Calls(QX_MC_ENDED).empty());
  Advance(550);  // 8.2 s: past the end
  EXPECT_EQ(Calls(QX_MC_ENDED), (std::vector<DWORD>{1}));
  Advance(3000);
  EXPECT_TRUE(module_.calls.empty());
  // It stands at the start of track 1: play on from there.
  EXPECT_EQ(Escape(audio, QX_ESC_RESUME), QX_OK);
  Advance(1100);
  EXPECT_EQ(Calls(QX_MC_POSITION), (std::vector<DWORD>{Position(1, 0, 1)}));
}

TEST_F(QxAcdTest, FastSearchBackwardAndItsStop) {
  WriteWord("\\hardware\\devices\\cd_audio\\seekskip", 20);
  CDevAudioCD& audio = OpenedOver({10});
  ASSERT_EQ(PlayTrack(audio, 1), QX_OK);
  Advance(6000);
  EXPECT_EQ(Escape(audio, QX_ESC_STARTFASTPLAY, 0), QX_OK);
  Advance(1100);  // about 7 - 2 = 5 s, a snippet from there
  EXPECT_EQ(Escape(audio, QX_ESC_STOPFASTPLAY), QX_OK);
  Calls(QX_MC_POSITION);
  Advance(1100);
  EXPECT_EQ(Calls(QX_MC_POSITION), (std::vector<DWORD>{Position(1, 0, 5)}));
  Advance(4000);
  EXPECT_EQ(Calls(QX_MC_ENDED), (std::vector<DWORD>{1}));
}

TEST_F(QxAcdTest, SilentSearchSeeksEveryNineHundredMilliseconds) {
  WriteWord("\\hardware\\devices\\cd_audio\\seekplay", 0);
  WriteWord("\\hardware\\devices\\cd_audio\\seekskip", 10);
  CDevAudioCD& audio = OpenedOver({20});
  ASSERT_EQ(PlayTrack(audio, 1), QX_OK);
  EXPECT_EQ(Escape(audio, QX_ESC_STARTFASTPLAY, 1), QX_OK);
  Advance(2850);  // three seeks of 1 s, 935 ms (17 ticks) apart, paused between them
  EXPECT_EQ(Escape(audio, QX_ESC_PAUSE), QX_ERROR_FAILED);  // the device is not playing
  // The position timer ran on: about 1.9 s at 1045 ms, 2.9 s at 2090 ms.
  EXPECT_EQ(Calls(QX_MC_POSITION), (std::vector<DWORD>{Position(1, 0, 1), Position(1, 0, 2)}));
}

TEST_F(QxAcdTest, ABusyMciDeviceFailsTheOpenWithItsLogEntry) {
  orv::dos::AddCdRomDrive('E', std::make_shared<orv::mm::testing::TracksDrive>(std::vector<DWORD>{2}));
  MCI_OPEN_PARMS open{};
  open.lpstrDeviceType = "cdaudio";
  ASSERT_EQ(mciSendCommand(0, MCI_OPEN, MCI_OPEN_TYPE, reinterpret_cast<DWORD_PTR>(&open)), 0u);
  WriteDeviceKey("cd_audio", "cd_audio", "QXACD.DRV");
  CreateManager();
  CDevAudioCD& audio = Filed<CDevAudioCD>("cd_audio");
  EXPECT_EQ(audio.Open(&module_), QX_ERROR_FAILED);
  EXPECT_NE(Log().find("MCI CD audio device busy"), std::string::npos);
  mciSendCommand(open.wDeviceID, MCI_CLOSE, 0, 0);
  // Once the other one has gone, it opens.
  EXPECT_EQ(audio.Open(&module_), QX_OK);
}

// The disc is heard: the recorder holds track 2's samples from the moment play starts, nothing
// while paused, and the rest of the track after the resume.
TEST_F(QxAcdTest, TheRecorderHoldsTheTracksSamplesAndNothingWhilePaused) {
  orv::mm::SoundEngine::Shutdown();
  orv::mm::SetAudioSettings({orv::mm::AudioOutput::File, 44100});
  InstallDrive({AudioDisc("AUDIO", 3, 3)}, "AUDIO.CUE");
  CDevAudioCD& audio = OpenedAudio();
  ASSERT_EQ(PlayTrack(audio, 2), QX_OK);
  Advance(1000);
  ASSERT_EQ(Escape(audio, QX_ESC_PAUSE), QX_OK);
  Advance(1000);
  ASSERT_EQ(Escape(audio, QX_ESC_RESUME), QX_OK);
  Advance(500);
  orv::mm::SoundEngine::Shutdown();
  orv::mm::SetAudioSettings({});
  const std::vector<std::int16_t> mix = orv::mm::testing::ReadRecorded(orv::mm::RecorderWavePath());
  const std::vector<BYTE> tune = orv::cddrive::Tune(3, 1);
  auto sample = [&](std::size_t frame) {
    return static_cast<std::int16_t>(tune[frame * 4] | (tune[frame * 4 + 1] << 8));
  };
  // The engine opened with the play's sound and recorded until it shut down 2.5 s later.
  ASSERT_GE(mix.size(), std::size_t{110250} * 2);
  const std::size_t first = mix.size() / 2 - 110250;
  for (std::size_t i = 0; i < 44100; ++i) ASSERT_EQ(mix[(first + i) * 2], sample(i)) << "played " << i;
  for (std::size_t i = 44100; i < 88200; ++i) ASSERT_EQ(mix[(first + i) * 2], 0) << "paused " << i;
  for (std::size_t i = 0; i < 22050; ++i) {
    ASSERT_EQ(mix[(first + 88200 + i) * 2], sample(44100 + i)) << "resumed " << i;
  }
}

}  // namespace
}  // namespace orv::gcdtest
