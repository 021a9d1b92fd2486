/*
 * Checks how sndPlaySound turns a name into a wave file, and what the record of played sounds
 * keeps of each request. Output is switched off before the session starts, so the test judges by
 * that record and not by sound.
 */
#include <gtest/gtest.h>

#include "platform/kernel/profile.h"
#include "platform/mmsystem/mmsystem.h"
#include "platform/mmsystem/sound_engine.h"
#include "platform/mmsystem/tests/wave_fixture.h"
#include "platform/testing/session_fixture.h"

namespace {

class SoundTest : public orv::testing::SessionTest {
protected:
  void SetUp() override {
    orv::mm::SetAudioSettings({orv::mm::AudioOutput::Off, 8000});
    SessionTest::SetUp();
    orv::mm::ClearPlayedSounds();
  }
  void TearDown() override {
    SessionTest::TearDown();
    orv::mm::SetAudioSettings({});
  }
};

TEST_F(SoundTest, FindsWavesLikeWindowsAndRecordsWhatItPlayed) {
  std::vector<BYTE> click(220, 0xA0);
  orv::mm::testing::WriteWave(home_.OnC("WINDOWS\\ERRORSND.WAV"), {1, 22050, 8}, click);
  orv::mm::testing::WriteWave(home_.OnC("WINDOWS\\DING.WAV"), {1, 22050, 8}, click);
  // A missing wave falls back to the SystemDefault entry, whose file name ends at the comma:
  // ding.wav.
  home_.WriteFile("WINDOWS\\WIN.INI", "[sounds]\r\nSystemDefault=ding.wav,Default Beep\r\n");
  EXPECT_TRUE(sndPlaySound("errorsnd.wav", SND_SYNC));
  EXPECT_TRUE(sndPlaySound("missing.wav", SND_SYNC));            // the default sound instead
  EXPECT_FALSE(sndPlaySound("missing.wav", SND_NODEFAULT));
  EXPECT_TRUE(sndPlaySound("SystemDefault", SND_ASYNC));         // a [sounds] key
  auto played = orv::mm::PlayedSounds();
  ASSERT_EQ(played.size(), 4u);
  EXPECT_EQ(played[0].file, "C:\\WINDOWS\\ERRORSND.WAV");
  EXPECT_EQ(played[1].file, "C:\\WINDOWS\\DING.WAV");
  // The refused request is recorded too, with an empty file because nothing was found for it.
  EXPECT_EQ(played[2].file, "");
  EXPECT_EQ(played[3].name, "SystemDefault");
}

}  // namespace
