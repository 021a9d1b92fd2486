// QXTUNDMO.DRV through CDevRadio and its own entries: the three stations of a search, tuning
// plays a station's wave in a loop, close stops it, and the user event's question.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "devmgr/dev_obj/record_memory.h"
#include "devmgr/dev_obj/station_lst.h"
#include "devmgr/device/radio_device.h"
#include "devmgr/testkit/devmgr_fixture.h"
#include "platform/mmsystem/mmsystem.h"
#include "platform/mmsystem/sound_engine.h"
#include "platform/mmsystem/tests/wave_fixture.h"
#include "platform/mmsystem/wave_file.h"
#include "platform/user/message_box.h"

namespace {

using orv::testkit::FakeModule;
using orv::user::MessageBoxRequest;

// Holds a copy of the event, because the driver's own one is gone once its escape returns.
struct Notified {
  WORD code;
  QXEVENT event;
};
// Global because Notify is a plain function without a context; SetUp empties it so that no test
// sees another's events.
std::vector<Notified> g_notified;

DWORD Notify(WORD code, QXEVENT* event) {
  g_notified.push_back({code, *event});
  return 0;
}

class QxTunDmoTest : public orv::testkit::DevMgrTest {
protected:
  void SetUp() override {
    orv::mm::SetAudioSettings({orv::mm::AudioOutput::Off, 8000});
    DevMgrTest::SetUp();
    g_notified.clear();
    home_.InstallModule("QXTUNDMO.DRV");
    // Each file holds the same half second tone, so the tests tell the stations apart by file
    // name, not by sound.
    for (const char* name : {"CLASSIC.WAV", "ORVLIVE.WAV", "VEXAFM.WAV"}) {
      orv::mm::testing::WriteWave(home_.OnC(std::string("ORV\\") + name), {1, 22050, 8},
                                  orv::mm::testing::Tone({1, 22050, 8}, 440, 0.5));
    }
    // The key names the driver file installed above, and its name is the one the radio is looked
    // up by below.
    WriteDeviceKey("radio", "radio", "QXTUNDMO.DRV");
    CreateManager();
    radio_ = &Filed<CDevRadio>("radio");
    ASSERT_EQ(radio_->Open(&module_), QX_OK);
  }
  void TearDown() override {
    // A test's policy may hold references to that test's local variables, which are gone by now,
    // so it must not stay installed.
    orv::user::SetMessageBoxPolicy(nullptr);
    DevMgrTest::TearDown();
    orv::mm::SetAudioSettings({});
  }

  WORD Tune(DWORD frequency) {
    auto* record = AllocRecordAs<QXRADIOSTATION>();
    // 32 is the room for the name and 14 its offset in the record. The name is not filled in,
    // since the driver tunes by the frequency alone.
    record->station = QXSTATION{sizeof(QXSTATION), 32, 0, 14, frequency, 0};
    CStation station(&record->station, sizeof(QXRADIOSTATION));
    return radio_->TUNE(&station);
  }

  // File and flags in one string, such as "C:\ORV\ORVLIVE.WAV 9", so that one comparison checks
  // both.
  std::string Playing() {
    auto playing = orv::mm::PlayingSound();
    return playing ? playing->file + " " + std::to_string(playing->flags) : "nothing";
  }

  QXDESC* Desc() { return radio_->GetDescriptor(); }

  FakeModule module_;
  CDevRadio* radio_ = nullptr;
};

TEST_F(QxTunDmoTest, ASearchGivesTheThreeStationsThenEnds) {
  CStationLst list("\\users\\default\\orv\\radio\\channels");
  ASSERT_EQ(radio_->SCAN(&list), QX_OK);
  ASSERT_EQ(list.GetSize(), 3);
  // In the order of the driver's table, which is the order the search must keep.
  const std::vector<std::pair<DWORD, std::string>> expected = {
      {9810, "Classic Radio"}, {10010, "Orvanta Live"}, {10480, "vexa FM"}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(list.GetStationAt(i)->GETFREQUENCY(), expected[static_cast<std::size_t>(i)].first);
    EXPECT_EQ(std::string(list.GetStationAt(i)->GETNAME()), expected[static_cast<std::size_t>(i)].second);
  }

  // The driver's own answers: flags 2 for each station, then 2 for the end.
  QXDEVICE* device = radio_->GetDeviceRecord();
  QXRADIOSTATION station{};
  // A null station asks for the record size and does not move the search, so the scan first below
  // still starts at the first station.
  EXPECT_EQ(QxScanFirst(Desc(), device, nullptr), sizeof(QXRADIOSTATION));
  EXPECT_EQ(QxScanNext(Desc(), device, nullptr), sizeof(QXRADIOSTATION));
  ASSERT_EQ(QxScanFirst(Desc(), device, &station), QX_OK);
  EXPECT_EQ(station.station.wFlags, 2);
  EXPECT_EQ(station.station.oStationName, 14);
  EXPECT_EQ(station.station.nExtraSize, 32);
  // The first station came from the scan first above, so only two are left for scan next.
  for (DWORD frequency : {10010u, 10480u}) {
    ASSERT_EQ(QxScanNext(Desc(), device, &station), QX_OK);
    EXPECT_EQ(station.station.dFrequency, frequency);
    EXPECT_EQ(station.station.wFlags, 2);
  }
  EXPECT_EQ(QxScanNext(Desc(), device, &station), QX_ERROR_FAILED);
  // Asked twice, because the end must hold: a failed scan next neither restarts the search nor
  // moves it.
  EXPECT_EQ(QxScanNext(Desc(), device, &station), QX_ERROR_FAILED);
  // Here the station is given, so the call is no size query and the missing device is refused.
  EXPECT_EQ(QxScanFirst(Desc(), nullptr, &station), QX_ERROR_ILLEGALPARAM);
}

TEST_F(QxTunDmoTest, TheDescriptorHasRoomForTwentyTwoEntriesSevenFilled) {
  EXPECT_EQ(Desc()->dwHardwareID, 0x00040002u);
  EXPECT_EQ(Desc()->wDevClass, 0);
  EXPECT_EQ(Desc()->wVersion, 256);
  EXPECT_STREQ(Desc()->szDevName, "Demo Device Driver");
  ASSERT_EQ(Desc()->nFunctions, 22);
  // Open, close, escape, tune, scan first, scan next and make track, in the order QXENABLE lists
  // them.
  const WORD ids[] = {0, 1, 2, 8, 9, 10, 20};
  for (int i = 0; i < 22; ++i) {
    if (i < 7) {
      EXPECT_EQ(Desc()->lpFunctionIds[i], ids[i]);
      EXPECT_NE(Desc()->lpFunctions[i], nullptr);
    } else {
      // An empty slot needs an id that no function has; 0 would not do, as it is the id of open.
      EXPECT_EQ(Desc()->lpFunctionIds[i], 0xFFFF) << i;
      EXPECT_EQ(Desc()->lpFunctions[i], nullptr) << i;
    }
  }
}

TEST_F(QxTunDmoTest, TuningPlaysTheStationsWaveInALoopAndCloseStopsIt) {
  // Scan next before any scan first has no search to go on with.
  QXRADIOSTATION station{};
  // Holds only while no scan first has run since the driver was loaded, so it must stay ahead of
  // any search in this test. Opening the device does not reset the position.
  EXPECT_EQ(QxScanNext(Desc(), radio_->GetDeviceRecord(), &station), QX_ERROR_FAILED);

  ASSERT_EQ(Tune(10010), QX_OK);
  // The driver passes just "orvlive.wav"; the full path shows where the search found it, and 9 is
  // asynchronous plus loop.
  EXPECT_EQ(Playing(), "C:\\ORV\\ORVLIVE.WAV 9");
  Advance(3000);  // looping: a 0.5 s file still plays
  EXPECT_EQ(Playing(), "C:\\ORV\\ORVLIVE.WAV 9");
  ASSERT_EQ(Tune(9811), QX_OK);  // 98.11 MHz: no station there
  EXPECT_EQ(Playing(), "nothing");
  ASSERT_EQ(Tune(10480), QX_OK);
  EXPECT_EQ(Playing(), "C:\\ORV\\VEXAFM.WAV 9");
  // The null station is refused before the driver stops the sound, so VEXAFM.WAV is still playing
  // when close is tested.
  EXPECT_EQ(QxTune(Desc(), radio_->GetDeviceRecord(), nullptr), QX_ERROR_ILLEGALPARAM);
  ASSERT_EQ(radio_->Close(), QX_OK);
  EXPECT_EQ(Playing(), "nothing");
}

TEST_F(QxTunDmoTest, TheStationsSoundLoopsWithoutAGap) {
  radio_->Close();
  // The engine is shut down before the output changes, so that the next sound starts one with the
  // file settings.
  orv::mm::SoundEngine::Shutdown();
  orv::mm::SetAudioSettings({orv::mm::AudioOutput::File, 22050});
  // Replaces the tone that SetUp wrote under this name by the real demo wave, hence the overwrite
  // option.
  std::filesystem::copy_file(std::filesystem::path(ORV_DEMO_WAVE_DIR) / "ORVLIVE.WAV", home_.OnC("ORV\\ORVLIVE.WAV"),
                             std::filesystem::copy_options::overwrite_existing);
  orv::mm::WaveFile wave;
  ASSERT_EQ(orv::mm::ReadWaveFile("C:\\ORV\\ORVLIVE.WAV", &wave), orv::mm::WaveFileError::None);
  ASSERT_EQ(radio_->Open(&module_), QX_OK);
  // Read just before tuning, to find the first sample of the sound in the recording.
  DWORD start = GetTickCount();
  ASSERT_EQ(Tune(10010), QX_OK);
  Advance(9000);  // past two seams
  // Ends the recording before it is read back.
  orv::mm::SoundEngine::Shutdown();
  std::vector<std::int16_t> mix = orv::mm::testing::ReadRecorded(orv::mm::RecorderWavePath());
  // Milliseconds to frames, with the recording's frame 0 at tick 0: a start at 2000 ms is frame
  // 44100.
  const std::size_t first = static_cast<std::size_t>(start) * 22050 / 1000;
  // One byte is one frame only for an 8-bit mono wave, which this check relies on.
  const std::size_t frames = wave.data.size();
  // The mix has two samples per frame, hence the half. It must reach two full rounds and one more
  // second beyond the start.
  ASSERT_GE(mix.size() / 2, first + 2 * frames + 22050);
  int largestStep = 0;
  int seamStep = 0;
  // Compares the first channel only. The wave's bytes are unsigned around 128, so a byte of 192
  // must appear as (192 - 128) * 256 = 16384, and 128 as 0.
  for (std::size_t i = 0; i < 2 * frames + 22050; ++i) {
    // Every sample is the file's, round and round: nothing left out, nothing put between.
    ASSERT_EQ(mix[(first + i) * 2], (wave.data[i % frames] - 128) * 256) << "sample " << i;
    if (i == 0) continue;
    int step = std::abs(mix[(first + i) * 2] - mix[(first + i - 1) * 2]);
    largestStep = std::max(largestStep, step);
    // True at the start of the second and third rounds. Both steps run from the file's last sample
    // to its first, so overwriting the first result loses nothing.
    if (i % frames == 0) seamStep = step;
  }
  EXPECT_LE(seamStep, largestStep / 4);  // no click where the loop joins
}

TEST_F(QxTunDmoTest, TheUserEventIsAskedForOnlyWithANotifyProcedure) {
  std::vector<MessageBoxRequest> asked;
  int answer = IDNO;
  // Answers in place of a real box. The variable answer is captured by reference, so changing it
  // below changes the reply without a new policy.
  orv::user::SetMessageBoxPolicy([&](const MessageBoxRequest& request) {
    asked.push_back(request);
    return answer;
  });
  // A record of its own, opened through the driver's entry, leaves the notify procedure under the
  // test's control.
  QXDEVICE record{};
  ASSERT_EQ(QxOpen(Desc(), &record, nullptr), QX_OK);
  WORD user = QX_ESC_USER;
  EXPECT_EQ(QxEscape(Desc(), &record, QX_ESC_QUERYCOMMAND, &user, nullptr), QX_OK);
  EXPECT_EQ(QxEscape(Desc(), &record, QX_ESC_QUERYCOMMAND, nullptr, nullptr), QX_ERROR_ILLEGALPARAM);
  EXPECT_EQ(QxEscape(Desc(), &record, QX_ESC_USER, nullptr, nullptr), QX_OK);
  EXPECT_TRUE(asked.empty());  // no notify procedure: no question

  // Opening the same record again gives it the notify procedure, the one thing that differs from
  // the silent case above.
  ASSERT_EQ(QxOpen(Desc(), &record, &Notify), QX_OK);
  EXPECT_EQ(QxEscape(Desc(), &record, QX_ESC_USER, nullptr, nullptr), QX_OK);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].caption, "Demo Driver");
  EXPECT_EQ(asked[0].text, "Soll ein User-Event generiert werden ?");
  // The low four bits of the type are the button set; the rest may carry icon and default button.
  EXPECT_EQ(asked[0].type & 0x0F, static_cast<UINT>(MB_YESNO));
  EXPECT_TRUE(g_notified.empty());  // No sends nothing

  answer = IDYES;
  EXPECT_EQ(QxEscape(Desc(), &record, QX_ESC_USER, nullptr, nullptr), QX_OK);
  ASSERT_EQ(g_notified.size(), 1u);
  EXPECT_EQ(g_notified[0].code, QX_EVN_USER);
  EXPECT_EQ(g_notified[0].event.nSize, 8);
  EXPECT_EQ(g_notified[0].event.nExtraSize, 0);
  EXPECT_EQ(g_notified[0].event.lpDevice, &record);

  EXPECT_EQ(QxEscape(Desc(), &record, QX_ESC_SETVOLUME, nullptr, nullptr), QX_ERROR_NOTSUPPORTED);
  ASSERT_EQ(QxClose(Desc(), &record), QX_OK);
  // Close cleared the opened word, so even a supported escape is now refused.
  EXPECT_EQ(QxEscape(Desc(), &record, QX_ESC_USER, nullptr, nullptr), QX_ERROR_ILLEGALPARAM);
  EXPECT_EQ(QxEscape(Desc(), nullptr, QX_ESC_USER, nullptr, nullptr), QX_ERROR_ILLEGALPARAM);
  EXPECT_EQ(QxOpen(Desc(), nullptr, &Notify), QX_ERROR_ILLEGALPARAM);
}

TEST_F(QxTunDmoTest, TheQuestionAsShownWithYesAndNo) {
  orv::user::SetMessageBoxPolicy(orv::user::kShowMessageBox);
  QXDEVICE record{};
  ASSERT_EQ(QxOpen(Desc(), &record, &Notify), QX_OK);
  std::vector<std::string> buttons;
  std::string caption;
  bool shot = false;
  // Must be posted before the escape: the box is modal, and QxEscape returns only once this
  // callback, run while the box is up, has answered it.
  orv::testkit::PostRun([&] {
    HWND box = FindWindow(nullptr, "Demo Driver");
    ASSERT_TRUE(box);
    // Paints the box at once, so that the picture does not show it half drawn.
    UpdateWindow(box);
    char text[64] = "";
    GetWindowText(box, text, sizeof text);
    caption = text;
    // The walk meets every child, the question's text included, so the buttons are later searched
    // for and not expected at fixed places.
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
      GetWindowText(child, text, sizeof text);
      buttons.emplace_back(text);
    }
    // The picture for review, where the run asks for one.
    const char* folder = std::getenv("ORV_SHOTS_DIR");
    std::string path = folder != nullptr ? std::string(folder) + "/demo-tuner.png"
                                         : home_.OnC("question.png").string();
    shot = Screenshot(path);
    // Posted, not sent, so the box closes after this callback has returned.
    PostMessage(box, WM_COMMAND, IDNO, 0);
  });
  EXPECT_EQ(QxEscape(Desc(), &record, QX_ESC_USER, nullptr, nullptr), QX_OK);
  // Also proves that the callback ran and found the box, as a failed assertion in there would
  // leave only the callback.
  EXPECT_TRUE(shot);
  EXPECT_EQ(caption, "Demo Driver");
  EXPECT_NE(std::find(buttons.begin(), buttons.end(), "&Yes"), buttons.end());
  EXPECT_NE(std::find(buttons.begin(), buttons.end(), "&No"), buttons.end());
  EXPECT_TRUE(g_notified.empty());
}

}  // namespace
