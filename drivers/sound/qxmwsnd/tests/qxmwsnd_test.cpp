// QXMWSND.DRV through CDevSound over the DSP card's mixer: the channel of each client, the lines
// set at open and put back at close, the DSP's TV and radio connections, the escapes by the sound
// device's id, and recording through MCI with the record lines readied and stopped.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "config/orvcfg.h"
#include "devmgr/device/mixer_devices.h"
#include "devmgr/testkit/devmgr_fixture.h"
#include "outside/dsp/dsp_card.h"
#include "outside/mixers/mixers.h"
#include "platform/kernel/session.h"
#include "platform/kernel/lstr.h"
#include "platform/mmsystem/mmsystem.h"
#include "platform/mmsystem/sound_engine.h"
#include "platform/ports/ports.h"
#include "drivers/sound/qxsound/tests/sound_checks.h"

namespace {

using orv::testkit::FakeCall;
using orv::testkit::FakeDescriptor;
using Values = std::vector<DWORD>;
namespace dsp = orv::outside::dsp;

// Drives the sound device from open to close against simulated mixers, a DSP card and clients with
// fake descriptors. A test writes its routing or recording keys, calls Start, which installs the
// mixers, takes a snapshot and creates the manager, and then brings up clients through Client or
// Active. Results are read from the mixer's values, from the writes logged after a mark, from the
// DSP's call list, and from the trace and the shell log. At the end the manager goes before the
// clients, and the clients before the modules they were opened with.
constexpr char kTelvar[] = "Mwave Mixer Audio Driver";
constexpr char kSb16[] = "SB16 Mixer [220]";

using sound_checks::Rms;
using sound_checks::Soxi;

std::map<DWORD, Values> Snapshot() { return sound_checks::Snapshot(kTelvar); }

// Holds one manager at a time. Start sets sound_ anew, so use it only between a Start and the next
// DeleteManager; clients_ and modules_ own what Client creates.
class QxMwSndTest : public orv::testkit::DevMgrTest {
protected:
  // Audio output and ports are set through free functions, outside the fixture's own members, so
  // TearDown has to put them back or they would carry over into the next test.
  void SetUp() override {
    orv::mm::SetAudioSettings({orv::mm::AudioOutput::Off, 44100});
    orv::ports::DetachAll();
    DevMgrTest::SetUp();
    home_.WriteFile("WINDOWS\\ORVCFG.INI", "[Misc]\r\nORVPath=C:\\ORV\r\n");
    for (const char* module : {"QXMWSND.DRV", "QXLOG.DLL", "MEIOWAPI.DLL", "MWAVE.DLL"}) home_.InstallModule(module);
    WriteWord("\\hardware\\devices\\common\\talk", 1);
    WriteDeviceKey("sound", "sound", "QXMWSND.DRV");
    // The ids matter below: the routing keys of tv are written under "513" and those of line under
    // "4711", radio has the id 0x8005 that some tests also give the sound device, and phone has
    // 0x9000, which makes it the sound device itself when Start is given that id.
    Driver().SetDescriptor("tv", FakeDescriptor().WithHardwareId(0x8513).WithClass(QXDEV_TV_ANALOG));
    Driver().SetDescriptor("radio", FakeDescriptor().WithHardwareId(0x8005).WithClass(QXDEV_RADIO_ANALOG));
    Driver().SetDescriptor("tuner", FakeDescriptor().WithHardwareId(0x9010).WithClass(QXDEV_RADIO_ANALOG));
    Driver().SetDescriptor("phone", FakeDescriptor().WithHardwareId(0x9000).WithClass(QXDEV_PHONE_ANALOG));
    Driver().SetDescriptor("line", FakeDescriptor().WithHardwareId(0x4711).WithClass(QXDEV_CD_AUDIO));
    // With this escape unacknowledged, no channel expected below comes from a client's own answer.
    for (const char* name : {"tv", "radio", "tuner", "phone", "line"}) {
      Driver().SetEscapeAcknowledged(name, QX_ESC_QUERYAUDIOPORT, false);
    }
    std::filesystem::create_directories(home_.OnC("REC"));
  }
  // The manager is deleted while the clients still exist, and the clients go before their modules,
  // which live until the fixture is destroyed.
  void TearDown() override {
    DeleteManager();
    clients_.clear();
    DevMgrTest::TearDown();
    orv::ports::DetachAll();
    orv::mm::SetAudioSettings({});
  }

  // The id and the mixers must be in place before the manager is created, because the driver opens
  // then; before_ is taken just ahead of that and so holds the levels from before the open. A
  // failed open throws, since there is no device to return a reference to, and the tests of
  // failing opens rely on the exception.
  CDevSound& Start(DWORD id, std::vector<std::string> mixers = {kTelvar}) {
    EXPECT_EQ(CONFIGWRITEITEM("\\hardware\\devices\\sound\\id", CONFIG_DWORD, &id, sizeof id), CONFIG_OK);
    orv::mm::ClearMixers();
    orv::outside::InstallMixers(mixers);
    before_ = Snapshot();
    CreateManager();
    sound_ = manager()->GETSOUNDDEV();
    if (sound_ == nullptr) throw std::runtime_error("the sound device did not open");
    return *sound_;
  }
  // Opens the client and selects it without activating it. The module is kept in modules_ because
  // Open gets only a raw pointer to it.
  CDevice* Client(const char* name) {
    clients_.push_back(EnableDevice(name));
    modules_.push_back(std::make_unique<orv::testkit::FakeModule>());
    EXPECT_EQ(clients_.back()->Open(modules_.back().get()), QX_OK) << name;
    EXPECT_EQ(sound_->SelectDevice(clients_.back().get()), QX_OK) << name;
    return clients_.back().get();
  }
  CDevice* Active(const char* name) {
    CDevice* client = Client(name);
    EXPECT_EQ(sound_->ActivateDevice(client), QX_OK) << name;
    return client;
  }
  // Without a channel the "ch" value is not written, so one left by an earlier call stays in
  // force.
  void Route(const char* board, DWORD target, std::optional<WORD> channel) {
    const std::string base = std::string("\\hardware\\routing\\") + board + "\\audio\\";
    CONFIGWRITEITEM((base + "id").c_str(), CONFIG_DWORD, &target, sizeof target);
    if (channel) WriteWord(base + "ch", *channel);
  }
  // The default level is full on both sides. Call it before the client is selected and activated,
  // as the tests here do.
  void Recording(const char* client, WORD quality, WORD duration, DWORD level = 0xFFFFFFFF) {
    const std::string base = std::string("\\hardware\\devices\\") + client + "\\recording\\";
    WriteWord(base + "quality", quality);
    WriteWord(base + "duration", duration);
    WriteWord(base + "device", 1);  // read by the other driver alone
    CONFIGWRITEITEM((base + "audiolevel").c_str(), CONFIG_DWORD, &level, sizeof level);
  }

  // The whole log of device 0, including what the open wrote; index it from a Mark to see later
  // writes only.
  std::vector<orv::mm::MixerWrite> Writes() { return orv::mm::MixerWrites(0); }
  std::size_t Mark() { return sound_checks::MixerMark(); }
  std::map<DWORD, Values> Since(std::size_t mark) { return sound_checks::WrittenSince(mark); }
  // A log that was never written reads as empty, so a search for a message in it finds nothing
  // instead of failing on the file.
  std::string Log() const {
    std::error_code ignored;
    return std::filesystem::exists(home_.OnC("ORV\\orvshell.log"), ignored) ? home_.ReadFile("ORV\\orvshell.log") : "";
  }

  CDevSound* sound_ = nullptr;
  std::map<DWORD, Values> before_;
  std::vector<std::unique_ptr<CDevice>> clients_;
  std::vector<std::unique_ptr<orv::testkit::FakeModule>> modules_;
};

// A routed channel shows as one volume control at full, in some cases with a switch control at 1.
// For tv with target 0x9000 and channel 3 that is switch 38 and volume 34; with target 0x1234 the
// same channel 3 is ignored and volume 30 is expected.
TEST_F(QxMwSndTest, EachClientPlaysOnItsLineAfterTheMasterWentToZero) {
  struct Case {
    const char* client;
    const char* board;  // routing keys written, or none
    DWORD target;
    std::optional<WORD> channel;
    std::map<DWORD, Values> routed;  // besides the master
  } cases[] = {
      // (routing keys stay from case to case)
      {"tv", "513", 0x9000, std::nullopt, {{22, {0xFFFF, 0xFFFF}}}},
      {"tv", "513", 0x1234, 3, {{30, {0xFFFF, 0xFFFF}}}},  // another mixer's: channel 2
      {"tv", "513", 0x9000, 3, {{38, {1}}, {34, {0xFFFF, 0xFFFF}}}},
      {"line", nullptr, 0, std::nullopt, {{30, {0xFFFF, 0xFFFF}}}},
      {"line", "4711", 0x9000, 5, {{48, {1}}, {44, {0xFFFF, 0xFFFF}}}},
      {"radio", nullptr, 0, std::nullopt, {{43, {1}}, {39, {0xFFFF, 0xFFFF}}}},
      {"tuner", nullptr, 0, std::nullopt, {{43, {1}}, {34, {0xFFFF, 0xFFFF}}}},
      {"phone", nullptr, 0, std::nullopt, {{26, {0xFFFF, 0xFFFF}}}},  // the sound device itself: wave
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.client) + " " + (c.board != nullptr ? c.board : "-"));
    if (c.board != nullptr) Route(c.board, c.target, c.channel);
    Start(0x9000);
    // Marked after Start, so that the many writes of the open do not count as routing.
    std::size_t mark = Mark();
    CDevice* client = Active(c.client);
    std::vector<orv::mm::MixerWrite> writes = Writes();
    // Stops here if nothing was written, because the next lines index the log at the mark.
    ASSERT_GT(writes.size(), mark);
    EXPECT_EQ(writes[mark].control, 0u);
    EXPECT_EQ(writes[mark].values, (Values{0, 0}));
    std::map<DWORD, Values> routed = Since(mark);
    // The zeroed master is among the writes since the mark; it was checked above, so it is taken
    // out before the exact comparison, in which an extra control would fail.
    routed.erase(0);
    EXPECT_EQ(routed, c.routed);
    // The module's volume escape brings the master back.
    DWORD volume = 0x80004000;
    // The high word goes to the first value and the low word to the second: 0x80004000 gives
    // 0x8000 and 0x4000.
    EXPECT_EQ(client->SetVolume(&volume), QX_OK);
    EXPECT_EQ(orv::mm::MixerValues(0, 0), (Values{0x8000, 0x4000}));
    // The next case starts a new manager, so this one is taken down in the same order as in
    // TearDown, with the modules last.
    DeleteManager();
    clients_.clear();
    modules_.clear();
  }
}

// After the open only the wave line, control 26, is up among the source volumes checked; the other
// sources and their switches are at 0, and so is the record master, control 11.
TEST_F(QxMwSndTest, OpenSetsEveryLineAndCloseLeavesThemAsTheyWere) {
  Start(0x9000);
  EXPECT_EQ(orv::mm::MixerValues(0, 8), Values{1});
  EXPECT_EQ(orv::mm::MixerValues(0, 5), Values{0});
  EXPECT_EQ(orv::mm::MixerValues(0, 0), before_[0]);  // the master keeps its level
  EXPECT_EQ(orv::mm::MixerValues(0, 11), (Values{0, 0}));
  EXPECT_EQ(orv::mm::MixerValues(0, 26), (Values{0xFFFF, 0xFFFF}));
  for (DWORD source : {22u, 30u, 34u, 44u, 61u, 71u}) EXPECT_EQ(orv::mm::MixerValues(0, source), (Values{0, 0}));
  for (DWORD onOff : {38u, 43u, 48u, 65u, 75u}) EXPECT_EQ(orv::mm::MixerValues(0, onOff), Values{0});
  EXPECT_TRUE(orv::testkit::HasLine(trace_.lines(), "\tSound: Open(): Opening MWAVE Mixer !"));
  DeleteManager();
  // Compares the complete snapshot, so a control that the open changed and the close forgot would
  // show here even if it is not named above.
  EXPECT_EQ(Snapshot(), before_);
}

// The mixer is looked for by name and not by position: here it is device 1, so its controls are
// read with 1 as the first argument.
TEST_F(QxMwSndTest, TheMwaveMixerIsFoundAmongOthersAndWithoutItTheOpenFails) {
  Start(0x9000, {kSb16, kTelvar});
  EXPECT_EQ(orv::mm::MixerValues(1, 8), Values{1});
  EXPECT_EQ(orv::mm::MixerValues(0, 15), (Values{0xC000, 0xC000}));  // the other card untouched
  DeleteManager();
  EXPECT_THROW(Start(0x9000, {kSb16}), std::runtime_error);
  EXPECT_NE(Log().find("sound mixer initialisation failed"), std::string::npos);
}

// Channel 6 is what ties the client "line" to the DSP's TV connection, hence the variable's name.
// The connection is joined beforehand, so the open has something to separate and the close
// something to join again.
TEST_F(QxMwSndTest, TheDspStepsRunForTheSoundDevice9001Only) {
  Route("4711", 0x9001, 6);
  dsp::SetJoined(DSP_PORT_TV, true);
  Start(0x9001);
  CDevice* tv = Active("line");
  EXPECT_TRUE(dsp::Joined(DSP_PORT_TV));
  EXPECT_EQ(sound_->DeactivateDevice(tv), QX_OK);
  EXPECT_FALSE(dsp::Joined(DSP_PORT_TV));
  DeleteManager();
  EXPECT_TRUE(dsp::Joined(DSP_PORT_TV));  // joined at open, joined again at close
  // In these calls mode 3 comes before a query, mode 1 joins and mode 2 separates. The radio was
  // not joined at open, so its query is followed by no mode 2 and the close does not join it.
  const std::vector<std::string> calls = {
      "manager information", "manager information",
      // open: the radio, then the TV input, which is joined and so separated
      "open d5d0", "connect 1014 2008 mode 3", "query 11", "disconnect", "close",
      "open d5d0", "connect 1013 2008 mode 3", "query 11", "connect 1013 2008 mode 2", "disconnect", "close",
      // the TV client's activation, its deactivation (TV and radio off)
      "open d5d0", "connect 1013 2008 mode 1", "disconnect", "close",
      "open d5d0", "connect 1013 2008 mode 2", "disconnect", "close",
      "open d5d0", "connect 1014 2008 mode 2", "disconnect", "close",
      // close
      "open d5d0", "connect 1013 2008 mode 1", "disconnect", "close"};
  // The list must match in full and in order, so a surplus open or a missing close fails too.
  EXPECT_EQ(dsp::Calls(), calls);

  // The same client and channel under id 0x9000. The call list is not cleared, so comparing it
  // with the old one proves that the second run made no DSP call.
  Route("4711", 0x9000, 6);
  Start(0x9000);
  Active("line");
  DeleteManager();
  EXPECT_EQ(dsp::Calls(), calls);  // nothing more
}

// The failure is logged twice, first for the DSP and then for the mixer as a whole, and the sound
// device does not open.
TEST_F(QxMwSndTest, WithoutTheDspHandleTheOpenFails) {
  home_.WriteFile("ORV\\DEMO\\HARDWARE.INI", "[DspCard]\r\nManagerVersion=2.84\r\n");
  EXPECT_THROW(Start(0x9001), std::runtime_error);
  EXPECT_NE(Log().find("ERROR accessing the Telvar DSP"), std::string::npos);
  EXPECT_NE(Log().find("sound mixer initialisation failed"), std::string::npos);
}

TEST_F(QxMwSndTest, ToneIsOfferedForTheMakersSoundIdsAndTheVolumeGoesOnToTheSoundDeviceItself) {
  struct Case {
    DWORD id;
    WORD tone;
  } cases[] = {{0x8005, QX_OK}, {0x9000, QX_OK}, {0x9001, QX_OK}, {0x8001, QX_ERROR_NOTSUPPORTED}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    Start(c.id);
    CDevice* radio = Active("radio");
    // The high word goes to control 10 and the low word to control 9, each to both sides:
    // 0x40002000 gives 0x4000 and 0x2000.
    DWORD tone = 0x40002000;
    EXPECT_EQ(radio->SETSOUND(&tone), c.tone);
    if (c.tone == QX_OK) {
      EXPECT_EQ(orv::mm::MixerValues(0, 10), (Values{0x4000, 0x4000}));
      EXPECT_EQ(orv::mm::MixerValues(0, 9), (Values{0x2000, 0x2000}));
    }
    DeleteManager();
    clients_.clear();
    modules_.clear();
  }

  std::vector<DWORD> passed;
  // Records each volume that reaches the phone's own driver, which tells a volume passed on from
  // one that only moved the mixer.
  Driver().SetEscapeHandler("phone", QX_ESC_SETVOLUME, [&passed](const FakeCall& call) {
    if (auto* in = call.Arg<DWORD*>(2)) passed.push_back(*in);
    return WORD{QX_OK};
  });
  for (DWORD id : {0x9001u, 0x9000u}) {
    Start(id);
    CDevice* phone = Active("phone");
    // Drops what selecting and activating may have sent, so that only the SetVolume below is
    // counted.
    passed.clear();
    DWORD volume = 0x12341234;
    EXPECT_EQ(phone->SetVolume(&volume), QX_OK);
    // Only with id 0x9000 is the phone client the sound device itself, and only then does its
    // driver see the volume.
    EXPECT_EQ(passed, id == 0x9000 ? std::vector<DWORD>{0x12341234} : std::vector<DWORD>{}) << id;
    DeleteManager();
    clients_.clear();
    modules_.clear();
  }
}

// The tone played first gives the recording a signal, so the level check can tell a real recording
// from silence.
TEST_F(QxMwSndTest, RecordingReadiesTheRecordLineThroughMciAndGivesTheLineBack) {
  Recording("radio", 1, 20);
  Start(0x9000);
  CDevice* radio = Active("radio");
  DWORD volume = 0xFFFFFFFF;
  radio->SetVolume(&volume);
  sound_checks::PlayTone();

  std::size_t mark = Mark();
  DWORD start = orv::Session::Get().clock().Now();
  ASSERT_EQ(sound_->Record("c:\\rec\\radio.tmp"), QX_OK);
  // The recording runs three steps of 1045 ms, 3135 ms on the session's clock, and the file's
  // length must agree with it within 60 ms.
  EXPECT_NEAR(orv::Session::Get().clock().Now() - start, 3 * 1045, 60);
  // The name was given as radio.tmp, yet the file is written with the extension WAV.
  std::filesystem::path host = home_.OnC("REC\\radio.WAV");
  EXPECT_EQ(Soxi("-r", host), "11025\n");  // through MCI, not straight from wave input
  EXPECT_NEAR(std::stod(Soxi("-D", host)), 3 * 1.045, 0.06);
  EXPECT_GT(Rms(host), 0.1);
  std::map<DWORD, Values> written = Since(mark);
  EXPECT_EQ(written[11], (Values{0xFFFF, 0xFFFF}));  // the record master stays full
  EXPECT_EQ(written[70], Values{0});
  EXPECT_EQ(written[66], (Values{0, 0}));
  EXPECT_EQ(written[43], Values{1});  // the radio's line is routed again, at the volume it had
  EXPECT_EQ(orv::mm::MixerValues(0, 0), (Values{0xFFFF, 0xFFFF}));
  EXPECT_FALSE(orv::testkit::HasLine(trace_.lines(), "\tSound: Record(): Initialisation failed with MCI Error "));

  // A limit below 2 s is refused without a log entry.
  Recording("radio", 1, 15);
  sound_->UnselectDevice(radio);
  sound_->SelectDevice(radio);
  sound_->ActivateDevice(radio);
  EXPECT_EQ(sound_->Record("c:\\rec\\short"), QX_ERROR_FAILED);
  EXPECT_EQ(Log().find("not enough space"), std::string::npos);
}

// Control 26 serves the wave line both for playing and for recording here, so stopping the
// recording silences it and it has to be routed again.
TEST_F(QxMwSndTest, RecordingTheWaveChannelLeavesTheWaveLinePlaying) {
  Recording("phone", 1, 20, 0x80008000);
  Start(0x9000);
  Active("phone");
  std::size_t mark = Mark();
  ASSERT_EQ(sound_->Record("c:\\rec\\phone"), QX_OK);
  std::vector<orv::mm::MixerWrite> writes = Writes();
  // A list of pairs and not the map from Since, because a map has one entry per control and would
  // lose the order and the repeated write.
  std::vector<std::pair<DWORD, Values>> wave;
  for (std::size_t i = mark; i < writes.size(); ++i) {
    if (writes[i].control == 26) wave.emplace_back(26, writes[i].values);
  }
  // Readied twice at the level, stopped, and routed again.
  const std::vector<std::pair<DWORD, Values>> expected = {
      {26, {0x8000, 0x8000}}, {26, {0x8000, 0x8000}}, {26, {0, 0}}, {26, {0xFFFF, 0xFFFF}}};
  EXPECT_EQ(wave, expected);
}

}  // namespace

namespace {

// The other card's auxiliary devices, as its driver lists them.
std::vector<DWORD> InstallRadioBoardAux() {
  orv::mm::ClearAuxDevices();
  const char* names[] = {"vexa Master",    "vexa Line",      "vexa CD",        "vexa Synth",
                         "vexa FM Radio",  "vexa EQ Band 1", "vexa EQ Band 2", "vexa EQ Band 3",
                         "vexa EQ Band 4", "vexa EQ Band 5", "vexa EQ Band 6", "vexa EQ Band 7"};
  std::vector<DWORD> volumes;
  for (const char* name : names) {
    orv::mm::AuxDeviceInfo info;
    lstrcpyn(info.caps.szPname, name, sizeof info.caps.szPname);
    info.caps.dwSupport = AUXCAPS_VOLUME | AUXCAPS_LRVOLUME;
    // Each device gets its own level, the same in both words: the first 0x10001000, the twelfth
    // 0xC000C000. A volume put back on the wrong device is therefore noticed.
    info.volume = 0x1000u * (volumes.size() + 1) | (0x1000u * (volumes.size() + 1)) << 16;
    volumes.push_back(info.volume);
    orv::mm::RegisterAuxDevice(info);
  }
  return volumes;
}

std::vector<DWORD> AuxVolumes() {
  std::vector<DWORD> volumes(auxGetNumDevs());
  for (UINT i = 0; i < volumes.size(); ++i) auxGetVolume(i, &volumes[i]);
  return volumes;
}

// Selecting is enough to set the volumes; the client is never activated here.
TEST_F(QxMwSndTest, TheRadioBoardsAuxiliaryVolumesAreSetWhileItsClientIsSelectedAndPutBackAfter) {
  const std::vector<DWORD> before = InstallRadioBoardAux();
  Start(0x9001);
  CDevice* radio = Client("radio");
  constexpr DWORD kMiddle = 0x80008000;
  // In the order of the names in InstallRadioBoardAux: master at the middle, line, CD and synth
  // silent, radio and the seven bands at the middle.
  const std::vector<DWORD> selected{kMiddle, 0, 0, 0, kMiddle, kMiddle, kMiddle,
                                    kMiddle, kMiddle, kMiddle, kMiddle, kMiddle};
  EXPECT_EQ(AuxVolumes(), selected);
  // Selected again before it left: what was saved first is what comes back.
  sound_->SelectDevice(radio);
  EXPECT_EQ(AuxVolumes(), selected);
  sound_->UnselectDevice(radio);
  EXPECT_EQ(AuxVolumes(), before);
  EXPECT_TRUE(orv::testkit::HasLine(trace_.lines(), "\tSound: Unselect(): reset BOLT radio channels"));
  // The auxiliary devices are not removed by TearDown, so the test clears them itself.
  orv::mm::ClearAuxDevices();
}

// Sound device and radio client both have the id 0x8005 here, so neither selecting nor unselecting
// may touch the auxiliary volumes.
TEST_F(QxMwSndTest, TheRadioBoardsVolumesStayWhenTheSoundDeviceIsThatBoard) {
  const std::vector<DWORD> before = InstallRadioBoardAux();
  Start(0x8005, {kTelvar});
  CDevice* radio = Client("radio");
  EXPECT_EQ(AuxVolumes(), before);
  sound_->UnselectDevice(radio);
  EXPECT_EQ(AuxVolumes(), before);
  EXPECT_FALSE(orv::testkit::HasLine(trace_.lines(), "\tSound: Unselect(): reset BOLT radio channels"));
  orv::mm::ClearAuxDevices();
}

}  // namespace
