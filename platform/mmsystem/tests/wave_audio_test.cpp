// The MCI waveaudio device on virtual time: open with a file or empty, the time formats, play
// from and to with its notification at the end only, status, pause, resume, stop and close.
#include <gtest/gtest.h>

#include <vector>

#include "platform/mmsystem/mmsystem.h"
#include "platform/mmsystem/sound_engine.h"
#include "platform/mmsystem/tests/wave_fixture.h"
#include "platform/testing/headless_session.h"

namespace {

struct Notice {
  WPARAM code;
  DWORD time;
};
std::vector<Notice> g_notices;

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
  void TearDown() override {
    HeadlessSessionTest::TearDown();
    orv::mm::SetAudioSettings({});
  }

  MCIERROR Open(const char* element, MCIDEVICEID* id) {
    MCI_OPEN_PARMS open{};
    open.lpstrDeviceType = "waveaudio";
    open.lpstrElementName = element;
    MCIERROR error = mciSendCommand(0, MCI_OPEN, MCI_OPEN_TYPE | (element ? MCI_OPEN_ELEMENT : 0),
                                    reinterpret_cast<DWORD_PTR>(&open));
    *id = open.wDeviceID;
    return error;
  }

  MCIDEVICEID OpenTwo(DWORD timeFormat = MCI_FORMAT_MILLISECONDS) {
    MCIDEVICEID id = 0;
    EXPECT_EQ(Open("C:\\ORV\\TWO.WAV", &id), 0u);
    MCI_SET_PARMS set{0, timeFormat, 0};
    EXPECT_EQ(mciSendCommand(id, MCI_SET, MCI_SET_TIME_FORMAT, reinterpret_cast<DWORD_PTR>(&set)), 0u);
    return id;
  }

  MCIERROR Play(MCIDEVICEID id, DWORD flags, DWORD from = 0, DWORD to = 0) {
    MCI_PLAY_PARMS play{window_.value(), from, to};
    return mciSendCommand(id, MCI_PLAY, flags, reinterpret_cast<DWORD_PTR>(&play));
  }

  DWORD Status(MCIDEVICEID id, DWORD item) {
    MCI_STATUS_PARMS status{0, 0, item, 0};
    EXPECT_EQ(mciSendCommand(id, MCI_STATUS, MCI_STATUS_ITEM, reinterpret_cast<DWORD_PTR>(&status)), 0u);
    return status.dwReturn;
  }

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
  Advance(400);
  EXPECT_TRUE(g_notices.empty());
  Advance(200);
  ASSERT_EQ(g_notices.size(), 1u);
  EXPECT_EQ(g_notices[0].code, MCI_NOTIFY_SUCCESSFUL);
  EXPECT_GE(g_notices[0].time - start, 500u);
  EXPECT_EQ(Status(id, MCI_STATUS_POSITION), 16538u);
  EXPECT_EQ(Status(id, MCI_STATUS_MODE), MCI_MODE_STOP);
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
    Advance(3000);
    std::vector<WPARAM> codes;
    for (const Notice& notice : g_notices) codes.push_back(notice.code);
    EXPECT_EQ(codes, c.codes) << c.what;
    Send(id, MCI_CLOSE);
  }
}

TEST_F(WaveAudioTest, PauseHoldsAndAResumeWithNotifyReportsTheEnd) {
  MCIDEVICEID id = OpenTwo();
  ASSERT_EQ(Play(id, MCI_NOTIFY), 0u);
  Advance(800);
  ASSERT_EQ(Send(id, MCI_PAUSE), 0u);
  EXPECT_EQ(Status(id, MCI_STATUS_MODE), MCI_MODE_PAUSE);
  DWORD paused = Status(id, MCI_STATUS_POSITION);
  Advance(5000);
  EXPECT_EQ(Status(id, MCI_STATUS_POSITION), paused);
  ASSERT_EQ(Send(id, MCI_RESUME, MCI_NOTIFY), 0u);
  Advance(1000);
  EXPECT_EQ(Status(id, MCI_STATUS_POSITION), paused + 1000);
  Advance(300);
  ASSERT_EQ(g_notices.size(), 2u);
  EXPECT_EQ(g_notices[0].code, MCI_NOTIFY_ABORTED);
  EXPECT_EQ(g_notices[1].code, MCI_NOTIFY_SUCCESSFUL);
}

TEST_F(WaveAudioTest, OpensEmptyAndRefusesWhatItCannotPlay) {
  MCIDEVICEID id = 0;
  ASSERT_EQ(Open(nullptr, &id), 0u);
  EXPECT_EQ(Status(id, MCI_STATUS_LENGTH), 0u);
  EXPECT_EQ(Play(id, MCI_NOTIFY), 0u);
  Advance(100);
  ASSERT_EQ(g_notices.size(), 1u);
  EXPECT_EQ(g_notices[0].code, MCI_NOTIFY_SUCCESSFUL);
  Send(id, MCI_CLOSE);

  ASSERT_EQ(Open("", &id), 0u);
  Send(id, MCI_CLOSE);
  EXPECT_EQ(Open("C:\\ORV\\ABSENT.WAV", &id), MCIERR_FILE_NOT_FOUND);
  home_.WriteFile("ORV\\TEXT.WAV", "not a wave file at all");
  EXPECT_EQ(Open("C:\\ORV\\TEXT.WAV", &id), MCIERR_INVALID_FILE);
  orv::mm::testing::WriteWave(home_.OnC("ORV\\FAST.WAV"), {1, 96000, 16}, std::vector<BYTE>(400));
  EXPECT_EQ(Open("C:\\ORV\\FAST.WAV", &id), MCIERR_WAVE_OUTPUTSUNSUITABLE);
  EXPECT_TRUE(orv::mm::OpenMciDevices().empty());
}

}  // namespace
