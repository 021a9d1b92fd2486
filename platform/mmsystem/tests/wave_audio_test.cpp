// The MCI waveaudio device on virtual time: open with a file or empty, the time formats, play
// from and to with its notification at the end only, status, pause, resume, stop and close;
// recording the mix in the format set, saved whole or not at all.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "platform/kernel/dos_path.h"
#include "platform/mmsystem/capture_source.h"
#include "platform/mmsystem/mmsystem.h"
#include "platform/mmsystem/sound_engine.h"
#include "platform/mmsystem/tests/wave_fixture.h"
#include "platform/testing/headless_session.h"

namespace {

// Drives the waveaudio device and wave input through their public calls while Advance moves a
// virtual clock, so positions, byte counts and notifications can be compared with exact numbers.
// SetUp writes a two-second file and makes a hidden window whose procedure logs each MM_MCINOTIFY
// with its tick in g_notices, which the tests read back. The small helpers wrap mciSendCommand for
// a device id, so a test opens first, sends commands, advances the clock and then checks the
// status and the log. The last two tests record through waveIn instead, from the mix and from a
// substitute capture source.
struct Notice {
  WPARAM code;
  DWORD time;
};
std::vector<Notice> g_notices;

// Runs when messages are dispatched, so a notice appears in the log after the clock has been
// advanced or the queue pumped. The time is taken on delivery, which is at or after the moment the
// play ended.
LRESULT CALLBACK NoticeProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == MM_MCINOTIFY) {
    g_notices.push_back({wParam, GetTickCount()});
    return 0;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

class WaveAudioTest : public orv::testing::HeadlessSessionTest {
protected:
  void SetUp() override {
    // Set ahead of the base SetUp, so the session starts with the output off and this mix rate
    // already in place.
    orv::mm::SetAudioSettings({orv::mm::AudioOutput::Off, 8000});
    HeadlessSessionTest::SetUp();
    g_notices.clear();
    WNDCLASS wc{};
    wc.lpfnWndProc = &NoticeProc;
    wc.lpszClassName = "WaveAudioTestNotices";
    RegisterClass(&wc);
    window_ = CreateWindow("WaveAudioTestNotices", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    // Two seconds at 11025 samples/s, 16-bit stereo.
    orv::mm::testing::WriteWave(home_.OnC("ORV\\TWO.WAV"), {2, 11025, 16},
                                orv::mm::testing::Tone({2, 11025, 16}, 300, 2.0));
  }
  // The reverse of SetUp: the session ends under the test's settings, then the defaults return so
  // that the next test does not inherit them.
  void TearDown() override {
    HeadlessSessionTest::TearDown();
    orv::mm::SetAudioSettings({});
  }

  // A null element leaves out MCI_OPEN_ELEMENT altogether, while an empty string keeps the flag
  // and passes the empty name, so both ways to open without a file can be tested. The id is
  // written even when the open fails; look at the returned error first.
  MCIERROR Open(const char* element, MCIDEVICEID* id) {
    MCI_OPEN_PARMS open{};
    open.lpstrDeviceType = "waveaudio";
    open.lpstrElementName = element;
    MCIERROR error = mciSendCommand(0, MCI_OPEN, MCI_OPEN_TYPE | (element ? MCI_OPEN_ELEMENT : 0),
                                    reinterpret_cast<DWORD_PTR>(&open));
    *id = open.wDeviceID;
    return error;
  }

  // Uses EXPECT rather than ASSERT because gtest's ASSERT macros return without a value and so
  // cannot stand in a function that returns the id.
  MCIDEVICEID OpenTwo(DWORD timeFormat = MCI_FORMAT_MILLISECONDS) {
    MCIDEVICEID id = 0;
    EXPECT_EQ(Open("C:\\ORV\\TWO.WAV", &id), 0u);
    MCI_SET_PARMS set{0, timeFormat, 0};
    EXPECT_EQ(mciSendCommand(id, MCI_SET, MCI_SET_TIME_FORMAT, reinterpret_cast<DWORD_PTR>(&set)), 0u);
    return id;
  }

  // The from and to values count only with MCI_FROM and MCI_TO in the flags; without them the
  // zeros are ignored. The window is passed every time, but it gets a notice only with MCI_NOTIFY.
  MCIERROR Play(MCIDEVICEID id, DWORD flags, DWORD from = 0, DWORD to = 0) {
    MCI_PLAY_PARMS play{window_.value(), from, to};
    return mciSendCommand(id, MCI_PLAY, flags, reinterpret_cast<DWORD_PTR>(&play));
  }

  // An item the device refuses fails the test here, so callers can compare the returned value
  // directly.
  DWORD Status(MCIDEVICEID id, DWORD item) {
    MCI_STATUS_PARMS status{0, 0, item, 0};
    EXPECT_EQ(mciSendCommand(id, MCI_STATUS, MCI_STATUS_ITEM, reinterpret_cast<DWORD_PTR>(&status)), 0u);
    return status.dwReturn;
  }

  // For commands that need no more than the callback window: close, stop, pause and resume.
  MCIERROR Send(MCIDEVICEID id, UINT message, DWORD flags = 0) {
    MCI_GENERIC_PARMS generic{window_.value()};
    return mciSendCommand(id, message, flags, reinterpret_cast<DWORD_PTR>(&generic));
  }

  HWND window_;
};

TEST_F(WaveAudioTest, LengthAndPositionInEveryTimeFormat) {
  struct Case {
    DWORD format;
    DWORD length;
    DWORD afterHalfASecond;
  };
  // The file has 2 x 11025 = 22050 frames of 4 bytes, hence 88200 bytes. Half a second is 5512.5
  // frames, cut to 5512 whole ones, and the byte position follows from those: 5512 x 4 = 22048,
  // not 22050.
  const Case cases[] = {
      {MCI_FORMAT_MILLISECONDS, 2000, 500},
      {MCI_FORMAT_SAMPLES, 22050, 5512},
      {MCI_FORMAT_BYTES, 88200, 22048},
  };
  for (const Case& c : cases) {
    MCIDEVICEID id = OpenTwo(c.format);
    EXPECT_EQ(Status(id, MCI_STATUS_LENGTH), c.length);
    EXPECT_EQ(Status(id, MCI_STATUS_MODE), MCI_MODE_STOP);
    ASSERT_EQ(Play(id, 0), 0u);
    EXPECT_EQ(Status(id, MCI_STATUS_MODE), MCI_MODE_PLAY);
    Advance(500);
    EXPECT_EQ(Status(id, MCI_STATUS_POSITION), c.afterHalfASecond) << c.format;
    EXPECT_EQ(Send(id, MCI_CLOSE), 0u);
  }
  MCIDEVICEID id = OpenTwo();
  // A real MCI time format, but not one of the three this device accepts.
  MCI_SET_PARMS set{0, MCI_FORMAT_HMS, 0};
  EXPECT_EQ(mciSendCommand(id, MCI_SET, MCI_SET_TIME_FORMAT, reinterpret_cast<DWORD_PTR>(&set)),
            MCIERR_BAD_TIME_FORMAT);
  EXPECT_EQ(Status(id, MCI_WAVE_STATUS_SAMPLESPERSEC), 11025u);
  EXPECT_EQ(Status(id, MCI_WAVE_STATUS_BITSPERSAMPLE), 16u);
}

TEST_F(WaveAudioTest, APlayNotifiesSuccessWhenItReachesItsEnd) {
  MCIDEVICEID id = OpenTwo(MCI_FORMAT_SAMPLES);
  DWORD start = GetTickCount();
  ASSERT_EQ(Play(id, MCI_NOTIFY | MCI_FROM | MCI_TO, 11025, 16538), 0u);  // 0.5 s
  // The range is 5513 frames, a little over 500 ms, so nothing may arrive by 400 ms and the notice
  // must be there by 600 ms.
  Advance(400);
  EXPECT_TRUE(g_notices.empty());
  Advance(200);
  ASSERT_EQ(g_notices.size(), 1u);
  EXPECT_EQ(g_notices[0].code, MCI_NOTIFY_SUCCESSFUL);
  EXPECT_GE(g_notices[0].time - start, 500u);
  // The play stops at its own end, frame 16538, although the file goes on to 22050.
  EXPECT_EQ(Status(id, MCI_STATUS_POSITION), 16538u);
  EXPECT_EQ(Status(id, MCI_STATUS_MODE), MCI_MODE_STOP);
  // 30000 lies past the 22050 frames of the file. In the next call both values are inside it, but
  // the start comes after the end.
  EXPECT_EQ(Play(id, MCI_FROM, 30000), MCIERR_OUTOFRANGE);
  EXPECT_EQ(Play(id, MCI_FROM | MCI_TO, 2000, 1000), MCIERR_OUTOFRANGE);
}

TEST_F(WaveAudioTest, ANewPlaySupersedesAndStopOrPauseAbortTheNotification) {
  struct Case {
    const char* what;
    UINT second;  // what follows the first play after 100 ms
    DWORD secondFlags;
    std::vector<WPARAM> codes;  // every notification, by the end
  };
  // The second play starts at 1500 ms, so it has 500 ms left and can succeed well before the test
  // looks. Without MCI_NOTIFY it still supersedes the first play's notice but adds none of its
  // own. The device's own close handling sends no notice, so the last row relies on the MCI layer
  // above it.
  const std::vector<Case> cases = {
      {"play with notify", MCI_PLAY, MCI_NOTIFY, {MCI_NOTIFY_SUPERSEDED, MCI_NOTIFY_SUCCESSFUL}},
      {"play without", MCI_PLAY, 0, {MCI_NOTIFY_SUPERSEDED}},
      {"stop", MCI_STOP, 0, {MCI_NOTIFY_ABORTED}},
      {"pause", MCI_PAUSE, 0, {MCI_NOTIFY_ABORTED}},
      {"close", MCI_CLOSE, 0, {MCI_NOTIFY_ABORTED}},
  };
  for (const Case& c : cases) {
    g_notices.clear();
    MCIDEVICEID id = OpenTwo();
    ASSERT_EQ(Play(id, MCI_NOTIFY), 0u);
    Advance(100);
    if (c.second == MCI_PLAY) {
      ASSERT_EQ(Play(id, c.secondFlags | MCI_FROM, 1500), 0u);
    } else {
      ASSERT_EQ(Send(id, c.second, c.secondFlags), 0u);
    }
    // Longer than the whole file, so a notice from the first play that had wrongly survived would
    // have come by now.
    Advance(3000);
    std::vector<WPARAM> codes;
    for (const Notice& notice : g_notices) codes.push_back(notice.code);
    EXPECT_EQ(codes, c.codes) << c.what;
    // In the close case the id is already gone, so the result is not checked.
    Send(id, MCI_CLOSE);
  }
}

TEST_F(WaveAudioTest, PauseHoldsAndAResumeWithNotifyReportsTheEnd) {
  MCIDEVICEID id = OpenTwo();
  ASSERT_EQ(Play(id, MCI_NOTIFY), 0u);
  // 800 ms is exactly 8820 frames, so the later comparison with paused + 1000 needs no tolerance.
  Advance(800);
  ASSERT_EQ(Send(id, MCI_PAUSE), 0u);
  EXPECT_EQ(Status(id, MCI_STATUS_MODE), MCI_MODE_PAUSE);
  DWORD paused = Status(id, MCI_STATUS_POSITION);
  Advance(5000);
  EXPECT_EQ(Status(id, MCI_STATUS_POSITION), paused);
  ASSERT_EQ(Send(id, MCI_RESUME, MCI_NOTIFY), 0u);
  Advance(1000);
  EXPECT_EQ(Status(id, MCI_STATUS_POSITION), paused + 1000);
  // Brings the played time to 2100 ms, past the end at 2000. The pause had already aborted the
  // first notice, so the success belongs to the resume.
  Advance(300);
  ASSERT_EQ(g_notices.size(), 2u);
  EXPECT_EQ(g_notices[0].code, MCI_NOTIFY_ABORTED);
  EXPECT_EQ(g_notices[1].code, MCI_NOTIFY_SUCCESSFUL);
}

TEST_F(WaveAudioTest, OpensEmptyAndRefusesWhatItCannotPlay) {
  MCIDEVICEID id = 0;
  ASSERT_EQ(Open(nullptr, &id), 0u);
  EXPECT_EQ(Status(id, MCI_STATUS_LENGTH), 0u);
  // Start and end are both frame 0, which is a valid range: the play is accepted and ends at once
  // with success.
  EXPECT_EQ(Play(id, MCI_NOTIFY), 0u);
  Advance(100);
  ASSERT_EQ(g_notices.size(), 1u);
  EXPECT_EQ(g_notices[0].code, MCI_NOTIFY_SUCCESSFUL);
  Send(id, MCI_CLOSE);

  // An empty name counts as no file, not as a file that is missing.
  ASSERT_EQ(Open("", &id), 0u);
  Send(id, MCI_CLOSE);
  EXPECT_EQ(Open("C:\\ORV\\ABSENT.WAV", &id), MCIERR_FILE_NOT_FOUND);
  home_.WriteFile("ORV\\TEXT.WAV", "not a wave file at all");
  EXPECT_EQ(Open("C:\\ORV\\TEXT.WAV", &id), MCIERR_INVALID_FILE);
  // A well-formed PCM file whose rate is too high, so the error speaks of the output and not of
  // the file.
  orv::mm::testing::WriteWave(home_.OnC("ORV\\FAST.WAV"), {1, 96000, 16}, std::vector<BYTE>(400));
  EXPECT_EQ(Open("C:\\ORV\\FAST.WAV", &id), MCIERR_WAVE_OUTPUTSUNSUITABLE);
  // Refused opens must not leave a device behind, and the two good ones were closed above.
  EXPECT_TRUE(orv::mm::OpenMciDevices().empty());
}

TEST_F(WaveAudioTest, ARecordingHoldsTheMixInTheFormatSetAndIsSavedWhole) {
  orv::mm::SoundEngine& engine = orv::mm::SoundEngine::Get();
  // A stream started directly in the engine gives the mix something to record; the MCI device
  // itself stays empty, since one with sound of its own refuses a new format.
  orv::mm::StreamId tone = engine.CreateStream({2, 11025, 16}, orv::mm::testing::Tone({2, 11025, 16}, 300, 2.0));
  engine.Start(tone, 0);
  MCIDEVICEID id = 0;
  ASSERT_EQ(Open("", &id), 0u);
  MCI_WAVE_SET_PARMS set{};
  set.wFormatTag = WAVE_FORMAT_PCM;
  set.nChannels = 2;
  set.nSamplesPerSec = 22050;
  set.wBitsPerSample = 8;
  // Block size and byte rate are not given; the device derives them as 2 x 1 = 2 bytes and 22050 x
  // 2 = 44100 bytes per second, checked in the saved file below.
  const DWORD items = MCI_WAVE_SET_FORMATTAG | MCI_WAVE_SET_CHANNELS | MCI_WAVE_SET_SAMPLESPERSEC | MCI_WAVE_SET_BITSPERSAMPLE;
  ASSERT_EQ(mciSendCommand(id, MCI_SET, items, reinterpret_cast<DWORD_PTR>(&set)), 0u);
  MCI_SAVE_PARMS save{};
  save.lpfilename = "C:\\ORV\\TAKE.WAV";
  // Nothing recorded yet: nothing to save.
  EXPECT_EQ(mciSendCommand(id, MCI_SAVE, MCI_SAVE_FILE, reinterpret_cast<DWORD_PTR>(&save)), MCIERR_FILE_NOT_SAVED);
  MCI_RECORD_PARMS record{};
  record.dwCallback = static_cast<DWORD>(window_.value());
  ASSERT_EQ(mciSendCommand(id, MCI_RECORD, MCI_NOTIFY, reinterpret_cast<DWORD_PTR>(&record)), 0u);
  MCI_STATUS_PARMS status{};
  status.dwItem = MCI_STATUS_MODE;
  mciSendCommand(id, MCI_STATUS, MCI_STATUS_ITEM, reinterpret_cast<DWORD_PTR>(&status));
  EXPECT_EQ(status.dwReturn, MCI_MODE_RECORD);
  // The format stays while recording.
  EXPECT_NE(mciSendCommand(id, MCI_SET, items, reinterpret_cast<DWORD_PTR>(&set)), 0u);
  Advance(1000);
  MCI_GENERIC_PARMS stop{};
  ASSERT_EQ(mciSendCommand(id, MCI_STOP, MCI_WAIT, reinterpret_cast<DWORD_PTR>(&stop)), 0u);
  // Lets the posted notice reach the window procedure without another Advance.
  PumpUntilIdle();
  ASSERT_EQ(g_notices.size(), 1u);
  EXPECT_EQ(g_notices[0].code, static_cast<WPARAM>(MCI_NOTIFY_ABORTED));
  // A full disk while saving leaves no file.
  orv::dos::testing::FailWritesAfter(1000);
  EXPECT_EQ(mciSendCommand(id, MCI_SAVE, MCI_SAVE_FILE, reinterpret_cast<DWORD_PTR>(&save)), MCIERR_FILE_NOT_SAVED);
  // Lifts the write limit again. The failed save has kept the recording, so the same take can be
  // saved now.
  orv::dos::testing::FailWritesAfter(-1);
  EXPECT_FALSE(std::filesystem::exists(home_.OnC("ORV\\TAKE.WAV")));
  ASSERT_EQ(mciSendCommand(id, MCI_SAVE, MCI_SAVE_FILE, reinterpret_cast<DWORD_PTR>(&save)), 0u);
  orv::mm::WaveFile wave;
  ASSERT_EQ(orv::mm::ReadWaveFile("C:\\ORV\\TAKE.WAV", &wave), orv::mm::WaveFileError::None);
  EXPECT_EQ(wave.format.wf.nChannels, 2);
  EXPECT_EQ(wave.format.wf.nSamplesPerSec, 22050u);
  EXPECT_EQ(wave.format.wf.nAvgBytesPerSec, 44100u);
  EXPECT_EQ(wave.format.wBitsPerSample, 8);
  // One second at 44100 bytes per second, give or take one 2-byte frame at the edges of the
  // conversion.
  EXPECT_NEAR(static_cast<double>(wave.data.size()), 44100.0, 2.0);
  int loud = 0;
  // 8-bit silence is 128, so a sample counts as loud when it is more than 32 below or above it.
  // Pure silence would count none.
  for (BYTE sample : wave.data) loud += (sample > 160 || sample < 96) ? 1 : 0;
  EXPECT_GT(loud, 1000);
  MCI_GENERIC_PARMS close{};
  EXPECT_EQ(mciSendCommand(id, MCI_CLOSE, 0, reinterpret_cast<DWORD_PTR>(&close)), 0u);
  // The recording's own file goes with the device.
  for (const auto& entry : std::filesystem::directory_iterator(home_.path())) {
    EXPECT_NE(entry.path().extension(), ".rec") << entry.path();
  }
}

TEST_F(WaveAudioTest, WaveInputFillsItsBuffersFromTheMixAndGivesThemBack) {
  PCMWAVEFORMAT bad{{WAVE_FORMAT_PCM, 1, 4000, 4000, 1}, 8};
  EXPECT_EQ(waveInOpen(nullptr, 0, &bad.wf, 0, 0, WAVE_FORMAT_QUERY), static_cast<UINT>(WAVERR_BADFORMAT));
  // The format is bad here too, so this also shows that the device number is checked before the
  // format.
  EXPECT_EQ(waveInOpen(nullptr, 1, &bad.wf, 0, 0, WAVE_FORMAT_QUERY), static_cast<UINT>(MMSYSERR_BADDEVICEID));
  PCMWAVEFORMAT format{{WAVE_FORMAT_PCM, 1, 11025, 11025, 1}, 8};
  EXPECT_EQ(waveInOpen(nullptr, WAVE_MAPPER, &format.wf, 0, 0, WAVE_FORMAT_QUERY), 0u);
  HWAVEIN input = 0;
  ASSERT_EQ(waveInOpen(&input, 0, &format.wf, 0, 0, CALLBACK_NULL), 0u);
  std::vector<char> first(5000, 0);
  std::vector<char> second(5000, 0);
  WAVEHDR headers[2]{};
  headers[0].lpData = first.data();
  headers[0].dwBufferLength = 5000;
  headers[1].lpData = second.data();
  headers[1].dwBufferLength = 5000;
  // A header has to be prepared before it may be queued.
  EXPECT_EQ(waveInAddBuffer(input, &headers[0], sizeof(WAVEHDR)), static_cast<UINT>(WAVERR_UNPREPARED));
  for (WAVEHDR& header : headers) {
    ASSERT_EQ(waveInPrepareHeader(input, &header, sizeof(WAVEHDR)), 0u);
    ASSERT_EQ(waveInAddBuffer(input, &header, sizeof(WAVEHDR)), 0u);
  }
  ASSERT_EQ(waveInStart(input), 0u);
  // 600 ms at 11025 bytes per second: 5000 go to the first buffer and about 1615 to the second.
  Advance(600);  // 6615 bytes: the first buffer full, the second begun
  EXPECT_NE(headers[0].dwFlags & WHDR_DONE, 0u);
  EXPECT_EQ(headers[0].dwBytesRecorded, 5000u);
  EXPECT_EQ(headers[1].dwFlags & WHDR_DONE, 0u);
  // The second buffer is still queued, so the close is refused and the handle stays valid.
  EXPECT_EQ(waveInClose(input), static_cast<UINT>(WAVERR_STILLPLAYING));
  // Stopping hands back the partly filled buffer as done, with the bytes it got so far, and so
  // makes the close possible.
  ASSERT_EQ(waveInStop(input), 0u);
  EXPECT_NE(headers[1].dwFlags & WHDR_DONE, 0u);
  EXPECT_GT(headers[1].dwBytesRecorded, 1000u);
  EXPECT_LT(headers[1].dwBytesRecorded, 5000u);
  EXPECT_EQ(waveInClose(input), 0u);
  EXPECT_EQ(waveInClose(input), static_cast<UINT>(MMSYSERR_INVALHANDLE));
}

// A source that hears a steady level on both sides, and counts what it was asked for.
class SteadySource : public orv::mm::CaptureSource {
public:
  // The counter belongs to the test and must outlive the source.
  explicit SteadySource(std::size_t* read) : read_(read) {}
  // Twice the rate the test opens the input with, so the samples have to be converted on the way.
  DWORD Rate() const override { return 22050; }
  bool Read(std::int16_t* stereo, std::size_t frames) override {
    // Frames are stereo pairs, hence twice as many samples. 0x4000 is half of the 16-bit full
    // scale of 0x8000.
    std::fill(stereo, stereo + frames * 2, std::int16_t{0x4000});
    *read_ += frames;
    return true;
  }

private:
  std::size_t* read_;
};

TEST_F(WaveAudioTest, TheServersSourceIsTheSecondInputOnlyWhenOffered) {
  PCMWAVEFORMAT format{{WAVE_FORMAT_PCM, 1, 11025, 11025, 1}, 8};
  EXPECT_EQ(waveInGetNumDevs(), 1u);  // no server asked on virtual time
  EXPECT_EQ(waveInOpen(nullptr, 1, &format.wf, 0, 0, WAVE_FORMAT_QUERY), static_cast<UINT>(MMSYSERR_BADDEVICEID));

  std::size_t read = 0;
  // The factory holds a reference to the local counter, so it has to be removed before the test
  // returns.
  orv::mm::SetCaptureSourceFactory([&read] { return std::make_unique<SteadySource>(&read); });
  EXPECT_EQ(waveInGetNumDevs(), 2u);
  HWAVEIN input = 0;
  ASSERT_EQ(waveInOpen(&input, 1, &format.wf, 0, 0, CALLBACK_NULL), 0u);
  std::vector<char> data(11025, 0);
  WAVEHDR header{};
  header.lpData = data.data();
  header.dwBufferLength = 11025;
  ASSERT_EQ(waveInPrepareHeader(input, &header, sizeof(WAVEHDR)), 0u);
  ASSERT_EQ(waveInAddBuffer(input, &header, sizeof(WAVEHDR)), 0u);
  ASSERT_EQ(waveInStart(input), 0u);
  // The buffer holds one second; the extra 100 ms make sure that it is full.
  Advance(1100);
  EXPECT_NE(header.dwFlags & WHDR_DONE, 0u);
  EXPECT_EQ(header.dwBytesRecorded, 11025u);
  // Half of full scale above the 8-bit middle.
  EXPECT_EQ(static_cast<unsigned char>(data[0]), 0xC0);
  EXPECT_EQ(static_cast<unsigned char>(data[11024]), 0xC0);
  ASSERT_EQ(waveInStop(input), 0u);
  // Taken as the clock went: about 1.1 s of the source, not more.
  EXPECT_NEAR(static_cast<double>(read), 1.1 * 22050, 22050 * 0.11);
  EXPECT_EQ(waveInClose(input), 0u);
  orv::mm::SetCaptureSourceFactory({});
  EXPECT_EQ(waveInGetNumDevs(), 1u);
}

}  // namespace
