// The card's mixer work on its own: recording a channel opens its record line and stopping
// closes it again, except that a channel sharing the CD's playback volume keeps its record
// volume.
#include <gtest/gtest.h>

#include <vector>

#include "devmgr/qxdrv.h"
#include "drivers/sound/qxsound/card_mixer.h"
#include "outside/mixers/mixers.h"
#include "platform/testing/headless_session.h"

void SoundTrace(const char*) {}

namespace {

using Values = std::vector<DWORD>;

class CardMixerTest : public orv::testing::HeadlessSessionTest {
protected:
  void Open(DWORD id, const char* mixer) {
    orv::mm::ClearMixers();
    orv::outside::InstallMixers({mixer});
    id_ = id;
    mixer_.SetOwnId(&id_);
    ASSERT_EQ(mixer_.Open(), MMSYSERR_NOERROR);
  }
  void TearDown() override {
    mixer_.Close();
    orv::mm::ClearMixers();
    HeadlessSessionTest::TearDown();
  }
  DWORD id_ = 0;
  CardMixer mixer_;
};

TEST_F(CardMixerTest, RecordingOpensTheChannelsRecordLineAndStoppingClosesIt) {
  Open(0x9001, "Mwave Mixer Audio Driver");  // Telvar
  EXPECT_EQ(mixer_.RecordStart(3, 0x30002000), QX_OK);
  EXPECT_EQ(orv::mm::MixerValues(0, 11), (Values{0x3000, 0x2000}));  // record master
  EXPECT_EQ(orv::mm::MixerValues(0, 70), Values{1});                 // line's record switch
  EXPECT_EQ(orv::mm::MixerValues(0, 66), (Values{0xFFFF, 0xFFFF}));
  EXPECT_EQ(mixer_.RecordStop(3), QX_OK);
  EXPECT_EQ(orv::mm::MixerValues(0, 11), (Values{0, 0}));
  EXPECT_EQ(orv::mm::MixerValues(0, 70), Values{0});
  EXPECT_EQ(orv::mm::MixerValues(0, 66), (Values{0, 0}));

  // The CD (channel 2) keeps its record volume.
  EXPECT_EQ(mixer_.RecordStart(2, 0x30003000), QX_OK);
  EXPECT_EQ(mixer_.RecordStop(2), QX_OK);
  EXPECT_EQ(orv::mm::MixerValues(0, 65), Values{0});
  EXPECT_EQ(orv::mm::MixerValues(0, 61), (Values{0xFFFF, 0xFFFF}));

  // TV and radio record through the line input.
  EXPECT_EQ(mixer_.RecordStart(6, 0x30003000), QX_OK);
  EXPECT_EQ(orv::mm::MixerValues(0, 70), Values{1});
  EXPECT_EQ(orv::mm::MixerValues(0, 39), (Values{0xFFFF, 0xFFFF}));
  EXPECT_EQ(mixer_.RecordStop(6), QX_OK);
  EXPECT_EQ(orv::mm::MixerValues(0, 70), Values{0});
}

TEST_F(CardMixerTest, AChannelWithoutARecordVolumeFails) {
  Open(0x8005, "vexaSOUND Mixer (354)");  // the ACI map records through its master alone
  EXPECT_EQ(mixer_.RecordStart(4, 0x30003000), QX_ERROR_FAILED);
  EXPECT_EQ(orv::mm::MixerValues(0, 16), (Values{0x3000, 0x3000}));
  EXPECT_EQ(mixer_.RecordStart(0, 0x40004000), QX_OK);  // the master channel: the record master
  EXPECT_EQ(orv::mm::MixerValues(0, 16), (Values{0xFFFF, 0xFFFF}));
}

}  // namespace
