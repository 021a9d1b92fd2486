// QXSOUND.DRV through CDevSound on each simulated mixer: the family the card is taken for, the
// lines set up at open and put back at close, routing and muting per family, the command port's
// equalizer, and the clients: their table, their escapes taken over and given back, the channel
// each is wired to, and the volume and tone escapes acting on the mixer for the active client.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "config/orvcfg.h"
#include "devmgr/device/dummy_device.h"
#include "devmgr/device/mixer_devices.h"
#include "devmgr/testkit/devmgr_fixture.h"
#include "outside/aci/aci_chip.h"
#include "outside/dsp/dsp_card.h"
#include "outside/mixers/mixers.h"
#include "platform/mmsystem/mmsystem.h"
#include "platform/mmsystem/sound_engine.h"
#include "platform/mmsystem/tests/wave_fixture.h"
#include "platform/ports/ports.h"
#include "drivers/sound/qxsound/tests/sound_checks.h"

namespace {

using orv::testkit::FakeCall;
using orv::testkit::FakeDescriptor;
using Values = std::vector<DWORD>;

// InstallMixers takes these exact names, and the family tests expect different control numbers
// from them. Pike and Telvar differ by the one word "Audio" yet have their wave lines at 17 and
// 26, and the trailing space of the InterWave name is part of it.
constexpr char kAci[] = "vexaSOUND Mixer (354)";
constexpr char kPike[] = "Mwave Mixer Driver";
constexpr char kTelvar[] = "Mwave Mixer Audio Driver";
constexpr char kSb16[] = "SB16 Mixer [220]";
constexpr char kInterWave[] = "InterWave Mixer Manager Device ";
constexpr char kPlain[] = "Plain Line Mixer";

using sound_checks::Snapshot;

class QxSoundTest : public orv::testkit::DevMgrTest {
protected:
  void SetUp() override {
    // Output is off by default, so a test that wants to hear something has to shut the engine down
    // and switch to file output itself.
    orv::mm::SetAudioSettings({orv::mm::AudioOutput::Off, 8000});
    orv::ports::DetachAll();
    DevMgrTest::SetUp();
    home_.WriteFile("WINDOWS\\ORVCFG.INI", "[Misc]\r\nORVPath=C:\\ORV\r\n");
    home_.InstallModule("QXSOUND.DRV");
    home_.InstallModule("QXLOG.DLL");
    WriteWord("\\hardware\\devices\\common\\talk", 1);
    WriteDeviceKey("sound", "sound", "QXSOUND.DRV");
    Driver().SetDescriptor("tv", FakeDescriptor().WithHardwareId(0x8513).WithClass(QXDEV_TV_ANALOG));
    Driver().SetDescriptor("radio", FakeDescriptor().WithHardwareId(0x8005).WithClass(QXDEV_RADIO_ANALOG));
    Driver().SetDescriptor("waveplay", FakeDescriptor().WithHardwareId(0x8100).WithClass(QXDEV_WAVEPLAYER));
    Driver().SetDescriptor("phone", FakeDescriptor().WithHardwareId(0x9200).WithClass(QXDEV_PHONE_ANALOG));
    // Only asked for the audio port, a client answers it does not move.
    for (const char* name : {"tv", "radio", "waveplay", "phone", "line"}) {
      Driver().SetEscapeAcknowledged(name, QX_ESC_QUERYAUDIOPORT, false);
    }
  }
  // The clients go here while modules_ still holds the modules they were opened with; those are
  // released later, with the fixture.
  void TearDown() override {
    // The sound device closes first: it gives the sound of its active client back.
    DeleteManager();
    clients_.clear();
    DevMgrTest::TearDown();
    orv::ports::DetachAll();
    orv::mm::SetAudioSettings({});
  }

  // The manager with the sound device of this id over these mixers; the sound device is open.
  CDevSound& Start(DWORD id, std::vector<std::string> mixers) {
    EXPECT_EQ(CONFIGWRITEITEM("\\hardware\\devices\\sound\\id", CONFIG_DWORD, &id, sizeof id), CONFIG_OK);
    orv::mm::ClearMixers();
    orv::outside::InstallMixers(mixers);
    before_ = Snapshot(mixers.empty() ? "" : mixers[0]);
    CreateManager();
    sound_ = manager()->GETSOUNDDEV();
    // An exception ends the test here, where a plain expectation would let it go on to dereference
    // null.
    if (sound_ == nullptr) throw std::runtime_error("the sound device did not open");
    return *sound_;
  }

  // A client device, open.
  CDevice* Client(const char* name) {
    // Both vectors own through unique_ptr, so the returned pointer stays good while they grow. It
    // ends with clients_.clear().
    clients_.push_back(EnableDevice(name));
    modules_.push_back(std::make_unique<orv::testkit::FakeModule>());
    EXPECT_EQ(clients_.back()->Open(modules_.back().get()), QX_OK) << name;
    return clients_.back().get();
  }
  // The client, selected and active.
  CDevice* Active(const char* name) {
    // Needs Start first, as it works on sound_. Selecting enters the client in the table and
    // activating gives it the sound, so the order cannot be swapped. An earlier active client need
    // not be deactivated by the test.
    CDevice* client = Client(name);
    EXPECT_EQ(sound_->SelectDevice(client), QX_OK);
    EXPECT_EQ(sound_->ActivateDevice(client), QX_OK);
    return client;
  }

  std::vector<orv::mm::MixerWrite> Writes() { return orv::mm::MixerWrites(0); }
  // A mark is taken just before the step under test, and Since then answers the values by control
  // id for the writes after it. Indexing the map with a control that was not written yields an
  // empty Values, so an expectation on it fails instead of passing by chance.
  std::size_t Mark() { return sound_checks::MixerMark(); }
  std::map<DWORD, Values> Since(std::size_t mark) { return sound_checks::WrittenSince(mark); }
  std::vector<FakeCall> Escapes(const char* name, WORD code) {
    std::vector<FakeCall> found;
    // Every escape goes through the one QX_FN_ESCAPE function; the code in argument 1 tells them
    // apart.
    for (const FakeCall& call : Driver().Calls(name, QX_FN_ESCAPE)) {
      if (call.Arg<WORD>(1) == code) found.push_back(call);
    }
    return found;
  }

  CDevSound* sound_ = nullptr;
  std::map<DWORD, Values> before_;
  std::vector<std::unique_ptr<CDevice>> clients_;
  std::vector<std::unique_ptr<orv::testkit::FakeModule>> modules_;
};

// Two things are decided separately. The mixer's type gives the control numbers, while the routed
// level follows the id: 0x8003 and 0x8005 give 0x9999, which is 60 % of 0xFFFF, even on the SB16
// mixer, and 0x9002 gives 0xFFFF even on the 354 mixer.
TEST_F(QxSoundTest, TheCardsFamilyDecidesWhichControlsTheMasterAndTheWaveLineAre) {
  struct Case {
    DWORD id;
    std::vector<std::string> mixers;
    DWORD master;
    DWORD wave;
    DWORD level;  // of a routed line
  } cases[] = {
      {0x8005, {kAci}, 9, 3, 0x9999},
      {0x8003, {kAci, kPlain}, 9, 3, 0x9999},
      {0x9001, {kPike}, 0, 17, 0xFFFF},
      {0x9000, {kTelvar}, 0, 26, 0xFFFF},
      {0x9002, {kAci}, 9, 3, 0xFFFF},    // a DSP id without its mixers: by type
      {0x8003, {kSb16}, 15, 46, 0x9999},  // without the card's mixer: by type
      {0x8100, {kPlain}, 1, 3, 0xFFFF},
      {0x8100, {kInterWave}, 1, 14, 0xFFFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mixers[0] + " for " + std::to_string(c.id));
    Start(c.id, c.mixers);
    std::size_t mark = Mark();
    CDevice* wave = Active("waveplay");
    EXPECT_EQ(Since(mark)[c.wave], (Values{c.level, c.level}));
    // Different halves show the order of the channels: the high word 0x1234 becomes the first
    // value of the master and the low word 0x5678 the second.
    DWORD volume = 0x12345678;
    EXPECT_EQ(wave->SetVolume(&volume), QX_OK);
    EXPECT_EQ(orv::mm::MixerValues(0, c.master), (Values{0x1234, 0x5678}));
    // Each case needs a manager of its own, since the family is settled when the sound device
    // opens. The manager goes before the clients it may still have to give the sound back to.
    DeleteManager();
    clients_.clear();
  }
}

// The client is left active and the volume changed when the manager goes, so close has to undo the
// routing and the volume as well as what open wrote. The whole mixer is compared, not only the
// controls named here.
TEST_F(QxSoundTest, OpenSilencesEverySourceButWaveAndCloseLeavesEveryControlAsItWas) {
  for (DWORD id : {DWORD{0x8005}, DWORD{0x8001}}) {
    Start(id, {kAci});
    EXPECT_EQ(orv::mm::MixerValues(0, 7), (Values{0, 0}));            // CD
    EXPECT_EQ(orv::mm::MixerValues(0, 3), (Values{0xFFFF, 0xFFFF}));  // wave
    EXPECT_EQ(orv::mm::MixerValues(0, 17), Values(5, 1));             // every input on
    Active("radio");
    DWORD volume = 0x40004000;
    clients_.back()->SetVolume(&volume);
    DeleteManager();
    clients_.clear();
    EXPECT_EQ(Snapshot(kAci), before_) << std::hex << id;
  }
  // One id serves for all of these mixers, as only the restoring is of interest; the ids are
  // varied in the family test.
  for (const char* mixer : {kPike, kTelvar, kSb16, kInterWave, kPlain}) {
    Start(0x9001, {mixer});
    Active("waveplay");
    DeleteManager();
    clients_.clear();
    EXPECT_EQ(Snapshot(mixer), before_) << mixer;
  }
}

TEST_F(QxSoundTest, ListsGetTheirOwnItemCountAndTheMixCardsRuleNeedsFourItems) {
  Start(0x8100, {kInterWave});
  // Both controls are lists of the same mixer. The one with four items keeps only its last item
  // on, while the one with two has both on. Windows wants a list written with exactly as many
  // items as it has, so a fixed count would not do for lists of 2, 4 and 6 items.
  EXPECT_EQ(orv::mm::MixerValues(0, 21), (Values{0, 0, 0, 1}));
  EXPECT_EQ(orv::mm::MixerValues(0, 22), (Values{1, 1}));
  DeleteManager();
  Start(0x8100, {kSb16});
  EXPECT_EQ(orv::mm::MixerValues(0, 61), Values(6, 1));
}

TEST_F(QxSoundTest, RoutingAndMutingFollowTheFamily) {
  // A client of the line input (channel 3) by its routing keys.
  Driver().SetDescriptor("line", FakeDescriptor().WithHardwareId(0x4711).WithClass(QXDEV_CD_AUDIO));
  // The same target serves the Pike part, opened as 0x9001, and the Telvar part, opened as 0x9000;
  // the client's channel has to be found in both.
  DWORD target = 0x9001;
  CONFIGWRITEITEM("\\hardware\\routing\\4711\\audio\\id", CONFIG_DWORD, &target, sizeof target);
  WriteWord("\\hardware\\routing\\4711\\audio\\ch", 3);

  // Control 51 therefore runs against the volume: 0 lets the line through while control 29 goes to
  // full, and 1 closes it while 29 goes to zero. Telvar's control 43 below has the opposite sense,
  // 1 for on.
  Start(0x9001, {kPike});  // Pike: switches are mutes
  std::size_t mark = Mark();
  CDevice* line = Active("line");
  EXPECT_EQ(Since(mark)[51], Values{0});
  EXPECT_EQ(Since(mark)[29], (Values{0xFFFF, 0xFFFF}));
  // A fresh mark keeps the writes of the activation out of what is checked for the deactivation.
  mark = Mark();
  EXPECT_EQ(sound_->DeactivateDevice(line), QX_OK);
  EXPECT_EQ(Since(mark)[51], Values{1});
  EXPECT_EQ(Since(mark)[29], (Values{0, 0}));
  DeleteManager();
  clients_.clear();

  // Telvar: TV (6) and radio (7) go through the DSP and the line input's switch.
  for (WORD channel : {WORD{6}, WORD{7}}) {
    // The channel has to be in the configuration before the client is selected. Both values must
    // end at the same pair of controls, 43 and 39.
    WriteWord("\\hardware\\routing\\4711\\audio\\ch", channel);
    Start(0x9000, {kTelvar});
    mark = Mark();
    line = Active("line");
    EXPECT_EQ(Since(mark)[43], Values{1}) << channel;
    EXPECT_EQ(Since(mark)[39], (Values{0xFFFF, 0xFFFF}));
    mark = Mark();
    sound_->DeactivateDevice(line);
    EXPECT_EQ(Since(mark)[43], Values{0});
    DeleteManager();
    clients_.clear();
  }

  // The master channel: routing it writes nothing, muting it silences the master.
  Start(0x8005, {kAci});
  // Selected and activated by hand rather than through Active, so that the mark can lie between
  // the two steps and count the activation's writes alone.
  CDevice* tv = Client("tv");  // no routing keys for any board: channel 0
  sound_->SelectDevice(tv);
  mark = Mark();
  EXPECT_EQ(sound_->ActivateDevice(tv), QX_OK);
  EXPECT_TRUE(Since(mark).empty());
  EXPECT_TRUE(orv::testkit::HasLine(trace_.lines(), "\tSound: Select: no channel information, MASTER channel"));
  sound_->DeactivateDevice(tv);
  // Muting is not the mirror of routing here: the activation left the master alone, but the
  // deactivation takes it to zero.
  EXPECT_EQ(orv::mm::MixerValues(0, 9), (Values{0, 0}));
}

// Joining an input is a state of the DSP, kept apart from the mixer's controls, so the test
// follows both: the calls made at open, and whether each port is joined after every step.
TEST_F(QxSoundTest, TheDspCardsTvAndRadioInputsAreJoinedToTheMixWhileTheirClientIsActive) {
  home_.InstallModule("MEIOWAPI.DLL");
  home_.InstallModule("MWAVE.DLL");
  Driver().SetDescriptor("line", FakeDescriptor().WithHardwareId(0x4711).WithClass(QXDEV_TV_ANALOG));
  DWORD target = 0x9001;
  CONFIGWRITEITEM("\\hardware\\routing\\4711\\audio\\id", CONFIG_DWORD, &target, sizeof target);
  WriteWord("\\hardware\\routing\\4711\\audio\\ch", 6);
  namespace dsp = orv::outside::dsp;
  // The TV input starts joined and the radio input does not, so putting back two different states
  // can be told from simply separating or joining both.
  dsp::SetJoined(DSP_PORT_TV, true);
  Start(0x9000, {kTelvar});
  // The exact sequence at open: after the manager's information, each input in turn is opened,
  // connected, queried, disconnected and closed. Nothing is left open between the two, and a
  // changed order or a missing close fails the comparison.
  std::vector<std::string> states = {"manager information", "manager information",
                                     "open d5d0", "connect 1014 2008 mode 3", "query 11", "disconnect", "close",
                                     "open d5d0", "connect 1013 2008 mode 3", "query 11", "disconnect", "close"};
  EXPECT_EQ(dsp::Calls(), states);
  // With the connections found, open turns this switch off; in the test of the old DSP manager it
  // stays at 1.
  EXPECT_EQ(orv::mm::MixerValues(0, 5), Values{0});
  CDevice* tv = Active("line");
  EXPECT_TRUE(dsp::Joined(DSP_PORT_TV));
  EXPECT_EQ(sound_->DeactivateDevice(tv), QX_OK);
  EXPECT_FALSE(dsp::Joined(DSP_PORT_TV));
  EXPECT_FALSE(dsp::Joined(DSP_PORT_RADIO));
  DeleteManager();  // joined at open, joined again at close
  EXPECT_TRUE(dsp::Joined(DSP_PORT_TV));
  EXPECT_FALSE(dsp::Joined(DSP_PORT_RADIO));
}

// Sign changes of the left channel in frames [from, to).
int Crossings(const std::vector<std::int16_t>& mix, std::size_t from, std::size_t to) {
  // The samples are interleaved, so index 2 * frame is the left one and 2 * frame - 2 the left one
  // before it. The first comparison is between frames from and from + 1, so a change on the
  // boundary itself is not counted. Zero counts as positive, which makes silence give 0.
  int count = 0;
  for (std::size_t frame = from + 1; frame < to; ++frame) {
    if ((mix[2 * frame - 2] < 0) != (mix[2 * frame] < 0)) ++count;
  }
  return count;
}

TEST_F(QxSoundTest, OnlyTheActiveClientsDspInputIsHeard) {
  home_.InstallModule("MEIOWAPI.DLL");
  home_.InstallModule("MWAVE.DLL");
  Driver().SetDescriptor("line", FakeDescriptor().WithHardwareId(0x4711).WithClass(QXDEV_TV_ANALOG));
  Driver().SetDescriptor("tuner", FakeDescriptor().WithHardwareId(0x4712).WithClass(QXDEV_RADIO_ANALOG));
  // SetUp declines this query for its own list of names only, and "tuner" is not among them.
  Driver().SetEscapeAcknowledged("tuner", QX_ESC_QUERYAUDIOPORT, false);
  DWORD target = 0x9001;
  for (const char* id : {"4711", "4712"}) {
    CONFIGWRITEITEM((std::string("\\hardware\\routing\\") + id + "\\audio\\id").c_str(), CONFIG_DWORD, &target,
                    sizeof target);
  }
  WriteWord("\\hardware\\routing\\4711\\audio\\ch", 6);
  WriteWord("\\hardware\\routing\\4712\\audio\\ch", 7);
  // The running engine has to go before the settings change, so that the next one comes up with
  // the file output.
  orv::mm::SoundEngine::Shutdown();
  orv::mm::SetAudioSettings({orv::mm::AudioOutput::File, 8000});
  Start(0x9000, {kTelvar});
  // Brings the engine up before any time passes, so the silent stretch is recorded too and the
  // tones fall at the expected frames.
  orv::mm::SoundEngine::Get();
  Advance(100);  // nothing joined: silence
  Active("line");
  Advance(100);
  Active("tuner");  // the TV's input is separated first
  Advance(100);
  DeleteManager();
  orv::mm::SoundEngine::Shutdown();
  std::vector<std::int16_t> mix = orv::mm::testing::ReadRecorded(orv::mm::RecorderWavePath());
  // Three stretches of 100 ms at 8000 Hz are 2400 frames of two samples. It must be an assertion,
  // because Crossings indexes up to frame 2399 without checking the size.
  ASSERT_GE(mix.size(), 2400u * 2);
  EXPECT_EQ(Crossings(mix, 0, 800), 0);
  // A tone changes sign twice in each period: 440 * 0.1 * 2 = 88, and 660 * 0.1 * 2 = 132 for the
  // radio. The radio's count would not come out if the TV's tone were still mixed in.
  EXPECT_NEAR(Crossings(mix, 800, 1600), 88, 3);   // 440 Hz for 0.1 s
  EXPECT_NEAR(Crossings(mix, 1600, 2400), 132, 3);  // 660 Hz for 0.1 s
}

TEST_F(QxSoundTest, AnOldDspManagerLeavesTheTelvarMixerWithoutConnections) {
  home_.InstallModule("MEIOWAPI.DLL");
  home_.InstallModule("MWAVE.DLL");
  // The version has to be on disk before Start, because the decision falls while the sound device
  // opens.
  home_.WriteFile("ORV\\DEMO\\HARDWARE.INI", "[DspCard]\r\nManagerVersion=2.84\r\n");
  Start(0x9001, {kTelvar});
  EXPECT_TRUE(orv::testkit::HasLine(trace_.lines(), "\tSound: Open: Telvar DSP Handle not found!"));
  // The same two questions as with a newer manager, but no open or connect after them: without a
  // handle the inputs are not touched.
  EXPECT_EQ(orv::outside::dsp::Calls(), (std::vector<std::string>{"manager information", "manager information"}));
  EXPECT_EQ(orv::mm::MixerValues(0, 5), Values{1});  // the switch stays as open left it
}

TEST_F(QxSoundTest, TheCardAt354AloneGetsTheEqualizerBytes) {
  auto chip = std::make_shared<orv::outside::AciChip>('C');
  // Attached before Start. The test keeps a share of the chip so that it can read what arrived.
  orv::ports::Attach(0x354, 3, chip);
  Start(0x8005, {kAci});
  CDevice* radio = Active("radio");
  struct Case {
    // The level goes into both halves of the tone, so bass and treble must get the same byte. The
    // neighbours 0x7FFF and 0x8000 give 0x80 and 1, which pins the step in the middle of the
    // range.
    WORD level;
    BYTE sent;
  } cases[] = {{0x8000, 1}, {0x0000, 0xFF}, {0xFFFF, 0x80}, {0x7FFF, 0x80}};
  for (const Case& c : cases) {
    // The chip keeps the commands of all the rounds; those from this index on belong to the
    // current one.
    std::size_t seen = chip->equalizer().size();
    DWORD tone = static_cast<DWORD>(c.level) << 16 | c.level;
    EXPECT_EQ(radio->SETSOUND(&tone), QX_OK);
    std::vector<orv::outside::AciChip::Command> sent = chip->equalizer();
    std::vector<std::pair<int, int>> got;
    for (std::size_t i = seen; i < sent.size(); ++i) got.emplace_back(sent[i].command, sent[i].value);
    // Bass in bands 0 to 2, treble in band 5 (band 6 is beyond the card's six).
    std::vector<std::pair<int, int>> wanted;
    // Two commands for each band, 0x48 + band before 0x40 + band. For band 5 that is 0x4D and then
    // 0x45, and the vectors compare the order too, eight commands in all.
    for (int band : {0, 1, 2, 5}) {
      wanted.emplace_back(0x48 + band, c.sent);
      wanted.emplace_back(0x40 + band, c.sent);
    }
    EXPECT_EQ(got, wanted) << std::hex << c.level;
  }
  DWORD tone = 0;
  EXPECT_EQ(radio->GETSOUND(&tone), QX_OK);
  // The value of the last case comes back as it was set, not as the byte sent to the card.
  EXPECT_EQ(tone, 0x7FFF7FFFu);
}

// Three outcomes for the same call: failure when the tone would go to a port that is absent, QX_OK
// without a write when the mixer has no such control, and QX_OK with a write. A caller cannot tell
// from QX_OK alone that the tone changed.
TEST_F(QxSoundTest, ToneNeedsTheControlsOrTheCardsPort) {
  Start(0x8005, {kAci});  // no card on either port
  CDevice* radio = Active("radio");
  DWORD tone = 0x40004000;
  EXPECT_EQ(radio->SETSOUND(&tone), QX_ERROR_FAILED);
  DeleteManager();
  clients_.clear();

  Start(0x8100, {kPlain});  // no bass control: nothing happens
  radio = Active("radio");
  std::size_t mark = Mark();
  EXPECT_EQ(radio->SETSOUND(&tone), QX_OK);
  EXPECT_TRUE(Since(mark).empty());
  DeleteManager();
  clients_.clear();

  Start(0x8100, {kSb16});
  radio = Active("radio");
  EXPECT_EQ(radio->SETSOUND(&tone), QX_OK);
  EXPECT_EQ(orv::mm::MixerValues(0, 29), (Values{0x4000, 0x4000}));
}

// Selecting and unselecting answer 0xFFFF when they cannot be done: the table is full, or the
// client is not in it. Selecting a client a second time takes no further entry.
TEST_F(QxSoundTest, TheTableHoldsTwelveClientsAndEachOnce) {
  Start(0x8005, {kAci});
  std::vector<CDevice*> clients;
  for (int i = 0; i < 12; ++i) {
    std::string name = "client" + std::to_string(i);
    Driver().SetDescriptor(name, FakeDescriptor().WithHardwareId(0x100u + static_cast<DWORD>(i)));
    clients.push_back(Client(name.c_str()));
    ASSERT_EQ(sound_->SelectDevice(clients.back()), QX_OK);
  }
  EXPECT_EQ(sound_->SelectDevice(clients[3]), QX_OK);  // already there: its own entry
  CDevice* radio = Client("radio");
  EXPECT_EQ(sound_->SelectDevice(radio), 0xFFFF);
  EXPECT_TRUE(orv::testkit::HasLine(trace_.lines(), "\tSound: Select: max number of clients (12) reached !!"));
  // Frees one entry, which the radio then takes. The table is full again, and the removed client
  // is still refused by the second UnselectDevice.
  EXPECT_EQ(sound_->UnselectDevice(clients[0]), QX_OK);
  EXPECT_EQ(sound_->SelectDevice(radio), QX_OK);
  EXPECT_EQ(sound_->UnselectDevice(clients[0]), 0xFFFF);
}

TEST_F(QxSoundTest, AClientsEscapeIsTakenOverUntilItIsUnselectedOnce) {
  Start(0x8005, {kAci});
  CDevice* radio = Client("radio");
  // The function pointer is copied before the first selection, since SelectDevice replaces the
  // entry in the client's own table.
  QXPROC own = *QxFunctionEntry(radio->GetDescriptor(), QX_FN_ESCAPE);
  // Selecting twice must not save the replaced entry as if it were the radio's own, or unselecting
  // would put the wrong function back. The second round shows that the client can be taken over
  // again after it was given back.
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(sound_->SelectDevice(radio), QX_OK);
    ASSERT_EQ(sound_->SelectDevice(radio), QX_OK);
    EXPECT_NE(*QxFunctionEntry(radio->GetDescriptor(), QX_FN_ESCAPE), own);
    // Codes other than volume and tone still reach the radio's own driver.
    Driver().ClearCalls();
    EXPECT_EQ(radio->ESCAPE(QX_ESC_UPDATESTATION, nullptr, nullptr), QX_OK);
    EXPECT_EQ(Escapes("radio", QX_ESC_UPDATESTATION).size(), 1u);
    EXPECT_EQ(sound_->UnselectDevice(radio), QX_OK);
    EXPECT_EQ(*QxFunctionEntry(radio->GetDescriptor(), QX_FN_ESCAPE), own);
    EXPECT_EQ(sound_->UnselectDevice(radio), 0xFFFF);
    EXPECT_EQ(*QxFunctionEntry(radio->GetDescriptor(), QX_FN_ESCAPE), own);
  }

  // A client without an escape entry is left as it is.
  Driver().SetFunctions("phone", {QX_FN_OPEN, QX_FN_CLOSE});
  CDevice* phone = Client("phone");
  std::vector<QXPROC> table(phone->GetDescriptor()->lpFunctions,
                            phone->GetDescriptor()->lpFunctions + phone->GetDescriptor()->nFunctions);
  EXPECT_EQ(sound_->SelectDevice(phone), QX_OK);
  EXPECT_EQ(sound_->ActivateDevice(phone), QX_OK);
  EXPECT_EQ(std::vector<QXPROC>(phone->GetDescriptor()->lpFunctions,
                                phone->GetDescriptor()->lpFunctions + phone->GetDescriptor()->nFunctions),
            table);
}

// The TV is selected but not active, so its escape is already taken over. Its volume call sets the
// master control for the radio, the radio reads the same value back, and the TV's own driver sees
// nothing.
TEST_F(QxSoundTest, VolumeThroughAnyClientActsForTheActiveOne) {
  Start(0x8005, {kAci});
  CDevice* tv = Client("tv");
  sound_->SelectDevice(tv);
  CDevice* radio = Active("radio");
  DWORD volume = 0x30003000;
  EXPECT_EQ(tv->SetVolume(&volume), QX_OK);
  EXPECT_EQ(orv::mm::MixerValues(0, 9), (Values{0x3000, 0x3000}));
  DWORD got = 0;
  EXPECT_EQ(radio->GETVOLUME(&got), QX_OK);
  EXPECT_EQ(got, 0x30003000u);
  EXPECT_TRUE(Escapes("tv", QX_ESC_SETVOLUME).empty());

  // The TV's activation hands its own volume the preset, its deactivation 0.
  std::vector<DWORD> presets;
  // This handler stands for the TV's own escape, which the sound device calls directly at
  // activation and deactivation; argument 2 points to the volume.
  Driver().SetEscapeHandler("tv", QX_ESC_SETVOLUME, [&presets](const FakeCall& call) {
    presets.push_back(*call.Arg<DWORD*>(2));
    return WORD{QX_OK};
  });
  EXPECT_EQ(sound_->ActivateDevice(tv), QX_OK);
  EXPECT_EQ(presets, (std::vector<DWORD>{0xC200C200}));
  EXPECT_EQ(sound_->DeactivateDevice(tv), QX_OK);
  EXPECT_EQ(presets, (std::vector<DWORD>{0xC200C200, 0}));

  // No client active: the escapes fail.
  EXPECT_EQ(radio->GETVOLUME(&got), QX_ERROR_FAILED);
}

TEST_F(QxSoundTest, AClientThatPlaysThroughTheWaveLineMovesThereWhileActive) {
  Driver().SetEscapeAcknowledged("line", QX_ESC_QUERYAUDIOPORT, true);
  Driver().SetEscapeHandler("line", QX_ESC_QUERYAUDIOPORT, [](const FakeCall& call) {
    // The answer comes back through argument 3: 1 moves the client to the wave line, 0 leaves it
    // on the channel of its routing keys.
    if (auto* port = call.Arg<WORD*>(3)) *port = 1;
    return WORD{QX_OK};
  });
  Driver().SetDescriptor("line", FakeDescriptor().WithHardwareId(0x4711).WithClass(QXDEV_CD_AUDIO));
  DWORD target = 0x8005;
  CONFIGWRITEITEM("\\hardware\\routing\\4711\\audio\\id", CONFIG_DWORD, &target, sizeof target);
  WriteWord("\\hardware\\routing\\4711\\audio\\ch", 2);
  Start(0x8005, {kAci});
  std::size_t mark = Mark();
  CDevice* line = Active("line");
  EXPECT_EQ(Since(mark)[3], (Values{0x9999, 0x9999}));  // the wave line, not the CD's
  // The CD control must not be written at all, not even with zero, so its absence is checked
  // instead of a value.
  EXPECT_EQ(Since(mark).count(7), 0u);
  EXPECT_TRUE(orv::testkit::HasLine(trace_.lines(), "\tSound: Activate: changed to WAVE channel 10"));
  sound_->DeactivateDevice(line);
  mark = Mark();
  // Only the answer changes; the client is not selected again. The next activation has to ask anew
  // and may not rely on the earlier answer.
  Driver().SetEscapeHandler("line", QX_ESC_QUERYAUDIOPORT, [](const FakeCall& call) {
    if (auto* port = call.Arg<WORD*>(3)) *port = 0;
    return WORD{QX_OK};
  });
  sound_->ActivateDevice(line);
  EXPECT_EQ(Since(mark)[7], (Values{0x9999, 0x9999}));  // back on its own line
}

TEST_F(QxSoundTest, TheTvBoardsLineComesFromTheGraphicsBoardItPassesAndKeysAreCaseBlind) {
  DWORD target = 0x8005;
  // There are no keys for 8513, the TV's own id, so its channel can come only from the entry of
  // the other board.
  CONFIGWRITEITEM("\\hardware\\routing\\21A\\audio\\id", CONFIG_DWORD, &target, sizeof target);
  WriteWord("\\hardware\\routing\\21A\\audio\\ch", 2);
  // An id made of letters, so that the case of the hex digits in the key path makes a difference.
  Driver().SetDescriptor("line", FakeDescriptor().WithHardwareId(0xABCD).WithClass(QXDEV_CD_AUDIO));
  CONFIGWRITEITEM("\\hardware\\routing\\ABCD\\audio\\id", CONFIG_DWORD, &target, sizeof target);
  WriteWord("\\hardware\\routing\\ABCD\\audio\\ch", 3);
  Start(0x8005, {kAci});
  std::size_t mark = Mark();
  Active("tv");
  EXPECT_EQ(Since(mark)[7], (Values{0x9999, 0x9999}));  // CD line, channel 2
  mark = Mark();
  Active("line");
  EXPECT_EQ(Since(mark)[8], (Values{0x9999, 0x9999}));  // line input, channel 3
  EXPECT_EQ(Since(mark)[7], (Values{0, 0}));            // the TV muted first
}

TEST_F(QxSoundTest, TheMicrophoneAndThePhoneAreClientsLikeAnyOther) {
  Start(0x8005, {kAci});
  // This client lives on the stack and not in clients_, so the test itself has to unselect and
  // close it before it goes out of scope.
  CDevDummy microphone(manager());
  ASSERT_EQ(microphone.OPEN(0x9400), QX_OK);
  EXPECT_EQ(sound_->SelectDevice(&microphone), QX_OK);
  std::size_t mark = Mark();
  EXPECT_EQ(sound_->ActivateDevice(&microphone), QX_OK);
  EXPECT_EQ(Since(mark)[3], (Values{0x9999, 0x9999}));
  CDevice* phone = Active("phone");
  // The phone is unselected while still active. The wave line then returns to 0xFFFF, the level
  // open gave it, and not to the routed 0x9999.
  EXPECT_EQ(sound_->UnselectDevice(phone), QX_OK);
  EXPECT_TRUE(orv::testkit::HasLine(trace_.lines(), "\tSound: Unselect(): RESTORE WAVE"));
  EXPECT_EQ(orv::mm::MixerValues(0, 3), (Values{0xFFFF, 0xFFFF}));
  EXPECT_EQ(sound_->UnselectDevice(&microphone), QX_OK);
  microphone.CLOSE();
}

TEST_F(QxSoundTest, WhatPlaysIsScaledByTheMasterAndTheWaveLine) {
  Start(0x8005, {kAci});
  CDevice* wave = Active("waveplay");
  DWORD volume = 0x80008000;
  wave->SetVolume(&volume);
  // master 0x8000 of 0xFFFF times the wave line 0x9999 of 0xFFFF
  orv::mm::SoundEngine::Shutdown();
  orv::mm::SetAudioSettings({orv::mm::AudioOutput::File, 8000});
  orv::mm::SoundEngine& engine = orv::mm::SoundEngine::Get();
  wave->SetVolume(&volume);  // the new engine takes the gain from the next write
  orv::mm::PcmFormat format{1, 8000, 16};
  // One second of mono 16-bit samples, low byte first, each 0x4000. That outlasts the 100 ms
  // advanced below.
  std::vector<BYTE> data(8000 * 2);
  for (std::size_t i = 0; i < data.size(); i += 2) {
    data[i] = 0x00;
    data[i + 1] = 0x40;  // 0x4000
  }
  orv::mm::StreamId stream = engine.CreateStream(format, data);
  engine.Start(stream, 0);
  Advance(100);
  orv::mm::SoundEngine::Shutdown();
  std::vector<std::int16_t> mix = orv::mm::testing::ReadRecorded(orv::mm::RecorderWavePath());
  ASSERT_GT(mix.size(), 100u);
  // The two factors multiply: about 0.5 * 0.6 = 0.3, so 0x4000 (16384) should arrive as about
  // 4915.
  double gain = (32768.0 / 65535.0) * (double(0x9999) / 65535.0);
  EXPECT_NEAR(mix[50], 0x4000 * gain, 40);
}

}  // namespace
