// What the radio sounds like in the mix: the tuned station's tone while the radio is the sound
// device's active client, noise off station, and silence once it is closed.
#include "drivers/radio/qxradio/tests/radio_fixture.h"
#include "devmgr/device/mixer_devices.h"
#include "outside/dsp/dsp_card.h"
#include "outside/mixers/mixers.h"
#include "platform/mmsystem/tests/wave_fixture.h"

namespace qxradio_test {
namespace {

// Sign changes of the left channel in frames [from, to).
int Crossings(const std::vector<std::int16_t>& mix, std::size_t from, std::size_t to) {
  int count = 0;
  for (std::size_t frame = from + 1; frame < to && 2 * frame < mix.size(); ++frame) {
    if ((mix[2 * frame - 2] < 0) != (mix[2 * frame] < 0)) ++count;
  }
  return count;
}

int Loudest(const std::vector<std::int16_t>& mix, std::size_t from, std::size_t to) {
  int loudest = 0;
  for (std::size_t frame = from; frame < to && 2 * frame < mix.size(); ++frame) {
    loudest = std::max(loudest, std::abs(static_cast<int>(mix[2 * frame])));
  }
  return loudest;
}

class HeardTest : public RadioTest {
protected:
  void SetUp() override {
    RadioTest::SetUp();
    home_.WriteFile("WINDOWS\\ORVCFG.INI", "[Misc]\r\nORVPath=C:\\ORV\r\n");
    home_.InstallModule("QXSOUND.DRV");
    home_.InstallModule("QXLOG.DLL");
    WriteDword("\\hardware\\devices\\sound\\id", 0x8005);
    WriteDeviceKey("sound", "sound", "QXSOUND.DRV");
  }
};

TEST_F(HeardTest, TheTunedStationIsHeardWhileTheRadioIsTheActiveClient) {
  orv::mm::SoundEngine::Shutdown();
  orv::mm::SetAudioSettings({orv::mm::AudioOutput::File, 8000});
  Start();
  orv::mm::SoundEngine::Get();
  Open();
  CDevSound* sound = manager()->GETSOUNDDEV();
  ASSERT_NE(sound, nullptr);
  ASSERT_EQ(sound->ActivateDevice(radio_), QX_OK);
  Advance(100);  // the tuner starts muted
  ASSERT_EQ(Tune(8830), QX_OK);  // 523 Hz
  Advance(200);
  ASSERT_EQ(Tune(9500), QX_OK);  // no station: noise
  Advance(200);
  ASSERT_EQ(radio_->Close(), QX_OK);
  Advance(200);
  DeleteManager();
  orv::mm::SoundEngine::Shutdown();
  const std::vector<std::int16_t> mix = orv::mm::testing::ReadRecorded(orv::mm::RecorderWavePath());
  // 8000 frames a second: muted to 800; each tune is silent while the tuner settles (the device
  // manager takes the volume away meanwhile); then the station, noise, and the close.
  ASSERT_GE(mix.size(), 6200u * 2);
  EXPECT_EQ(Loudest(mix, 0, 800), 0);
  EXPECT_NEAR(Crossings(mix, 1200, 2700), 196, 4);  // 523 Hz for 0.1875 s
  EXPECT_GT(Loudest(mix, 1200, 2700), 1000);
  EXPECT_GT(Crossings(mix, 3100, 4500), 500);       // noise
  EXPECT_EQ(Loudest(mix, 5000, 6200), 0);
}

TEST_F(HeardTest, AnotherActiveClientSilencesTheRadio) {
  Driver().SetDescriptor("tv", orv::testkit::FakeDescriptor().WithHardwareId(0x8513).WithClass(QXDEV_TV_ANALOG));
  Driver().SetEscapeAcknowledged("tv", QX_ESC_QUERYAUDIOPORT, false);
  orv::mm::SoundEngine::Shutdown();
  orv::mm::SetAudioSettings({orv::mm::AudioOutput::File, 8000});
  Start();
  orv::mm::SoundEngine::Get();
  Open();
  CDevSound* sound = manager()->GETSOUNDDEV();
  ASSERT_NE(sound, nullptr);
  ASSERT_EQ(sound->ActivateDevice(radio_), QX_OK);
  ASSERT_EQ(Tune(8830), QX_OK);
  Advance(200);
  std::unique_ptr<CDevice> tv = EnableDevice("tv");
  orv::testkit::FakeModule tvModule;
  ASSERT_EQ(tv->Open(&tvModule), QX_OK);
  ASSERT_EQ(sound->SelectDevice(tv.get()), QX_OK);
  ASSERT_EQ(sound->ActivateDevice(tv.get()), QX_OK);
  Advance(200);
  ASSERT_EQ(sound->ActivateDevice(radio_), QX_OK);
  Advance(200);
  tv.reset();
  DeleteManager();
  orv::mm::SoundEngine::Shutdown();
  const std::vector<std::int16_t> mix = orv::mm::testing::ReadRecorded(orv::mm::RecorderWavePath());
  // The station while the radio is active, nothing while the TV is, the station again.
  ASSERT_GE(mix.size(), 5000u * 2);
  EXPECT_GT(Loudest(mix, 400, 2000), 1000);
  EXPECT_EQ(Loudest(mix, 2400, 3400), 0);
  EXPECT_GT(Loudest(mix, 3800, 5000), 1000);
}

TEST_F(HeardTest, TheDspCardsTunerIsHeardThroughTheDspsRadioInput) {
  home_.InstallModule("MEIOWAPI.DLL");
  home_.InstallModule("MWAVE.DLL");
  home_.WriteFile("WINDOWS\\MWAVE.INI", "[Mwave]\r\nInstalled=1\r\n");
  WriteDword("\\hardware\\devices\\sound\\id", 0x9001);
  orv::mm::SoundEngine::Shutdown();
  orv::mm::SetAudioSettings({orv::mm::AudioOutput::File, 8000});
  CardSetup setup;
  setup.port.clear();
  setup.id = 0x9010;
  setup.dspCard = "TunerPort=0x310\r\nTuner=1\r\n";
  setup.beforeManager = [] {
    orv::mm::ClearMixers();
    orv::outside::InstallMixers({"Mwave Mixer Audio Driver"});
  };
  Start(setup);
  orv::mm::SoundEngine::Get();
  Open();
  CDevSound* sound = manager()->GETSOUNDDEV();
  ASSERT_NE(sound, nullptr);
  ASSERT_EQ(sound->ActivateDevice(radio_), QX_OK);
  EXPECT_TRUE(orv::outside::dsp::Joined(DSP_PORT_RADIO));
  ASSERT_EQ(Tune(8830), QX_OK);  // 523 Hz
  Advance(400);
  ASSERT_EQ(Tune(9810), QX_OK);  // 392 Hz
  Advance(400);
  DeleteManager();
  orv::mm::SoundEngine::Shutdown();
  const std::vector<std::int16_t> mix = orv::mm::testing::ReadRecorded(orv::mm::RecorderWavePath());
  // 8000 frames a second; each station for 0.2 s well inside its turn.
  ASSERT_GE(mix.size(), 6000u * 2);
  EXPECT_NEAR(Crossings(mix, 1200, 2800), 209, 5);  // 523 Hz
  EXPECT_GT(Loudest(mix, 1200, 2800), 1000);
  EXPECT_NEAR(Crossings(mix, 4400, 6000), 157, 5);  // 392 Hz
}

}  // namespace
}  // namespace qxradio_test
