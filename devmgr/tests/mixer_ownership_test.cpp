// Who owns the sound and the video mixer: CDevMgr::ACTIVATE and DEACTIVATE with the history of
// claims, and the mixers' own operations.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "config/orvcfg.h"
#include "devmgr/devmgr/devmgr.h"
#include "devmgr/testkit/devmgr_fixture.h"

namespace {

using orv::testkit::ClientNames;
using orv::testkit::DeviceCallback;
using orv::testkit::DevMgrTest;
using orv::testkit::FakeCall;
using orv::testkit::FakeModule;
using orv::testkit::History;
using orv::testkit::MixerCall;
using Entry = orv::testkit::HistoryEntry;
using Codes = std::vector<WORD>;

// The mixer's client calls: "activate tv", "deactivate radio", ...
std::vector<std::string> MixerCalls(orv::testkit::FakeDriverControl& driver, const char* mixer,
                                    const ClientNames& clients) {
  std::vector<std::string> calls;
  for (const FakeCall& call : driver.Calls(mixer)) {
    std::string told = MixerCall(call, clients);
    if (told.empty()) continue;
    EXPECT_EQ(call.Arg<QXDEVICE*>(0), driver.DeviceRecord(mixer));
    calls.push_back(std::move(told));
  }
  return calls;
}

// The clients are plain devices made here: which mixer a device class selects itself into at
// open is that class's business, not the manager's.
class MixerOwnershipTest : public DevMgrTest {
protected:
  void SetUp() override {
    DevMgrTest::SetUp();
    for (const char* key : {"sound", "video"}) WriteDeviceKey(key);
  }
  void TearDown() override {
    clients_.clear();
    DevMgrTest::TearDown();
  }
  CDevice* Client(const char* name) {
    clients_.push_back(EnableDevice(name));
    return clients_.back().get();
  }
  void Build() {
    CreateManager();
    tv_ = Client("tv");
    radio_ = Client("radio");
    cd_ = Client("cd_audio");
    ASSERT_EQ(tv_->Open(&tvModule_), QX_OK);
    ASSERT_EQ(radio_->Open(&radioModule_), QX_OK);
    ASSERT_EQ(cd_->Open(&cdModule_), QX_OK);
    Driver().ClearCalls();
  }
  // The module lets go of its device (DEACTIVATE) the first time it hears `code`.
  void LetGoOn(FakeModule& module, CDevice* device, WORD code) {
    module.on_callback = [this, device, code, done = false](const DeviceCallback& call) mutable {
      if (call.code == code && !done) {
        done = true;
        manager()->DEACTIVATE(device);
      }
      return DWORD{0};
    };
  }
  void ForgetCalls() {
    Driver().ClearCalls();
    for (FakeModule* module : {&tvModule_, &radioModule_, &cdModule_}) module->calls.clear();
  }

  std::vector<std::string> Sound() { return MixerCalls(Driver(), "sound", Clients()); }
  std::vector<std::string> Video() { return MixerCalls(Driver(), "video", Clients()); }
  ClientNames Clients() {
    return {{tv_->GetDeviceRecord(), "tv"},
            {radio_->GetDeviceRecord(), "radio"},
            {cd_->GetDeviceRecord(), "cd"}};
  }

  CDevice* tv_ = nullptr;
  CDevice* radio_ = nullptr;
  CDevice* cd_ = nullptr;
  FakeModule tvModule_;
  FakeModule radioModule_;
  FakeModule cdModule_;
  std::vector<std::unique_ptr<CDevice>> clients_;
};

TEST_F(MixerOwnershipTest, SoundPriorityAloneGivesTheSoundMixerOnly) {
  Build();
  CDevMgr& manager = *this->manager();
  EXPECT_EQ(manager.ACTIVATE(radio_, 0, 3), QX_OK);
  EXPECT_EQ(manager.GetSoundOwner(), radio_);
  EXPECT_EQ(manager.GetVideoOwner(), nullptr);
  EXPECT_EQ(Sound(), std::vector<std::string>{"activate radio"});
  EXPECT_TRUE(Video().empty());
  EXPECT_EQ(radioModule_.Codes(), std::vector<WORD>{QX_MC_SOUNDGIVEN});
  EXPECT_EQ(History(manager), (std::vector<Entry>{{3, 0, radio_}}));

  // Both priorities 0: nothing changes.
  Driver().ClearCalls();
  EXPECT_EQ(manager.ACTIVATE(tv_, 0, 0), QX_ERROR_FAILED);
  EXPECT_EQ(manager.GetSoundOwner(), radio_);
  EXPECT_TRUE(Sound().empty());
  EXPECT_EQ(History(manager), (std::vector<Entry>{{3, 0, radio_}}));
}

TEST_F(MixerOwnershipTest, ActivatingTheOwnerAgainOnlyMovesItsHistoryEntry) {
  Build();
  CDevMgr& manager = *this->manager();
  ASSERT_EQ(manager.ACTIVATE(tv_, 1, 1), QX_OK);
  ASSERT_EQ(manager.ACTIVATE(radio_, 0, 1), QX_OK);
  EXPECT_EQ(tvModule_.Codes(), (std::vector<WORD>{QX_MC_SOUNDGIVEN, QX_MC_VIDEOGIVEN}));
  EXPECT_EQ(Sound(), (std::vector<std::string>{"activate tv", "deactivate tv", "activate radio"}));
  Driver().ClearCalls();
  // The TV still owns the video mixer: claiming it again changes only the history.
  ASSERT_EQ(manager.ACTIVATE(tv_, 4, 0), QX_OK);
  EXPECT_TRUE(Video().empty());
  EXPECT_TRUE(Sound().empty());
  EXPECT_EQ(tvModule_.Codes(), (std::vector<WORD>{QX_MC_SOUNDGIVEN, QX_MC_VIDEOGIVEN}));
  EXPECT_EQ(History(manager), (std::vector<Entry>{{0, 4, tv_}, {1, 0, radio_}}));
  // The same for the sound mixer and its owner.
  radioModule_.calls.clear();
  ASSERT_EQ(manager.ACTIVATE(radio_, 0, 5), QX_OK);
  EXPECT_TRUE(Sound().empty());
  EXPECT_TRUE(radioModule_.calls.empty());
  EXPECT_EQ(History(manager), (std::vector<Entry>{{5, 0, radio_}, {0, 4, tv_}}));
}

TEST_F(MixerOwnershipTest, DeactivatingHandsTheMixersBackToTheEarlierClaims) {
  Build();
  CDevMgr& manager = *this->manager();
  ASSERT_EQ(manager.ACTIVATE(tv_, 1, 1), QX_OK);
  ASSERT_EQ(manager.ACTIVATE(radio_, 0, 1), QX_OK);
  ASSERT_EQ(manager.ACTIVATE(cd_, 0, 1), QX_OK);
  Driver().ClearCalls();
  tvModule_.calls.clear();
  radioModule_.calls.clear();

  // The most recent earlier claim gets the sound back; the TV keeps the video.
  EXPECT_EQ(manager.DEACTIVATE(cd_), QX_OK);
  EXPECT_EQ(Sound(), (std::vector<std::string>{"deactivate cd", "activate radio"}));
  EXPECT_EQ(manager.GetSoundOwner(), radio_);
  EXPECT_EQ(manager.GetVideoOwner(), tv_);
  EXPECT_EQ(radioModule_.Codes(), std::vector<WORD>{QX_MC_SOUNDGIVEN});
  EXPECT_TRUE(tvModule_.calls.empty());
  EXPECT_EQ(History(manager), (std::vector<Entry>{{1, 0, radio_}, {1, 1, tv_}}));

  // Then the TV gets the sound back too; the video mixer stays free without a claim for it.
  Driver().ClearCalls();
  EXPECT_EQ(manager.DEACTIVATE(radio_), QX_OK);
  EXPECT_EQ(manager.GetSoundOwner(), tv_);
  EXPECT_EQ(Sound(), (std::vector<std::string>{"deactivate radio", "activate tv"}));
  EXPECT_EQ(tvModule_.Codes(), std::vector<WORD>{QX_MC_SOUNDGIVEN});
  Driver().ClearCalls();
  EXPECT_EQ(manager.DEACTIVATE(tv_), QX_OK);
  EXPECT_EQ(Video(), std::vector<std::string>{"deactivate tv"});
  EXPECT_EQ(manager.GetSoundOwner(), nullptr);
  EXPECT_EQ(manager.GetVideoOwner(), nullptr);
  EXPECT_TRUE(History(manager).empty());
}

TEST_F(MixerOwnershipTest, AClaimWithoutSoundPriorityIsNeverHandedTheSound) {
  Build();
  CDevMgr& manager = *this->manager();
  ASSERT_EQ(manager.ACTIVATE(tv_, 2, 0), QX_OK);
  ASSERT_EQ(manager.ACTIVATE(radio_, 0, 2), QX_OK);
  tvModule_.calls.clear();
  Driver().ClearCalls();
  EXPECT_EQ(manager.DEACTIVATE(radio_), QX_OK);
  EXPECT_EQ(manager.GetSoundOwner(), nullptr);
  EXPECT_EQ(manager.GetVideoOwner(), tv_);
  EXPECT_EQ(Sound(), std::vector<std::string>{"deactivate radio"});
  EXPECT_TRUE(tvModule_.calls.empty());
  // Deactivating a device that owns nothing only drops its history entry.
  EXPECT_EQ(manager.DEACTIVATE(cd_), QX_OK);
  EXPECT_EQ(History(manager), (std::vector<Entry>{{0, 2, tv_}}));
}

TEST_F(MixerOwnershipTest, WithoutMixersTheClaimsStillEnterTheHistory) {
  // No sound and no video key.
  ASSERT_EQ(CONFIGWRITEITEM("\\software\\orv\\sound", CONFIG_DELETE, nullptr, 0), CONFIG_OK);
  ASSERT_EQ(CONFIGWRITEITEM("\\software\\orv\\video", CONFIG_DELETE, nullptr, 0), CONFIG_OK);
  Build();
  CDevMgr& manager = *this->manager();
  ASSERT_EQ(manager.GETSOUNDDEV(), nullptr);
  EXPECT_EQ(manager.ACTIVATE(tv_, 1, 1), QX_OK);
  EXPECT_EQ(manager.GetSoundOwner(), nullptr);
  EXPECT_TRUE(tvModule_.calls.empty());
  EXPECT_EQ(History(manager), (std::vector<Entry>{{1, 1, tv_}}));
  EXPECT_EQ(manager.DEACTIVATE(tv_), QX_OK);
  EXPECT_TRUE(History(manager).empty());
}

TEST_F(MixerOwnershipTest, TheMixersCallTheirDriverWithBothRecords) {
  Build();
  CDevMgr& manager = *this->manager();
  CDevSound* sound = manager.GETSOUNDDEV();
  CDevVideo* video = manager.GETVIDEODEV();
  Driver().SetAnswer("sound", QX_FN_SELECTDEVICE, 6);
  EXPECT_EQ(sound->SelectDevice(radio_), 6);
  EXPECT_EQ(sound->UnselectDevice(radio_), QX_OK);
  EXPECT_EQ(video->SelectDevice(tv_), QX_OK);
  EXPECT_EQ(video->UnselectDevice(tv_), QX_OK);
  EXPECT_EQ(video->ActivateDevice(tv_), QX_OK);
  EXPECT_EQ(video->DeactivateDevice(tv_), QX_OK);
  EXPECT_EQ(Sound(), (std::vector<std::string>{"select radio", "unselect radio"}));
  EXPECT_EQ(Video(), (std::vector<std::string>{"select tv", "unselect tv", "activate tv",
                                               "deactivate tv"}));

  // The sound mixer does not activate a client without a device record.
  CDevice recordless(nullptr, &manager);
  Driver().ClearCalls();
  EXPECT_EQ(sound->ActivateDevice(&recordless), QX_ERROR_NOTSUPPORTED);
  EXPECT_EQ(sound->DeactivateDevice(&recordless), QX_ERROR_NOTSUPPORTED);
  EXPECT_TRUE(Sound().empty());
}

TEST_F(MixerOwnershipTest, AMixerDriverWithoutTheFunctionAnswers1) {
  Driver().SetFunctions("sound", {QX_FN_OPEN, QX_FN_CLOSE, QX_FN_ESCAPE, QX_FN_RECORD});
  Build();
  CDevSound* sound = manager()->GETSOUNDDEV();
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(sound->SelectDevice(radio_), QX_ERROR_NOTSUPPORTED);
  EXPECT_EQ(sound->UnselectDevice(radio_), QX_ERROR_NOTSUPPORTED);
  EXPECT_EQ(sound->ActivateDevice(radio_), QX_ERROR_NOTSUPPORTED);
  EXPECT_EQ(sound->DeactivateDevice(radio_), QX_ERROR_NOTSUPPORTED);
  // The claim is still made: the owner is the manager's, whatever the driver answers.
  EXPECT_EQ(manager()->ACTIVATE(radio_, 0, 1), QX_OK);
  EXPECT_EQ(manager()->GetSoundOwner(), radio_);
}

// ---- calls that come back into the manager while it hands the mixers over: a module that claims
// or lets go from inside its "sound given" or "picture given" event, a mixer driver whose idle
// poll runs a message that does so, a device's event, and devices closing while the manager goes

// The driver polls idle once, the first time it is asked for the function.
void PollIdleOnce(orv::testkit::FakeDriverControl& driver, const char* name, WORD id) {
  driver.SetHandler(name, id, [&driver, name, polled = false](const FakeCall&) mutable {
    if (!polled) {
      polled = true;
      driver.Idle(name);
    }
    return WORD{QX_OK};
  });
}

TEST_F(MixerOwnershipTest, AModuleThatLetsGoWhenItIsHandedAMixerBackPassesItOn) {
  // The TV's module takes the sound (or the picture) it is handed back and gives it up at once;
  // the earlier claim of the CD gets what the TV gave up.
  struct Case {
    WORD code;
    Codes tv;
    std::vector<std::string> sound;
    std::vector<std::string> video;
  } cases[] = {
      {QX_MC_SOUNDGIVEN,
       {QX_MC_SOUNDGIVEN},
       {"deactivate radio", "activate tv", "deactivate tv", "activate cd"},
       {"deactivate radio", "activate cd"}},
      {QX_MC_VIDEOGIVEN,
       {QX_MC_SOUNDGIVEN, QX_MC_VIDEOGIVEN},
       {"deactivate radio", "activate tv", "deactivate tv", "activate cd"},
       {"deactivate radio", "activate tv", "deactivate tv", "activate cd"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    Build();
    CDevMgr& manager = *this->manager();
    ASSERT_EQ(manager.ACTIVATE(cd_, 1, 1), QX_OK);
    ASSERT_EQ(manager.ACTIVATE(tv_, 1, 1), QX_OK);
    ASSERT_EQ(manager.ACTIVATE(radio_, 1, 1), QX_OK);
    ForgetCalls();
    LetGoOn(tvModule_, tv_, c.code);

    EXPECT_EQ(manager.DEACTIVATE(radio_), QX_OK);
    EXPECT_EQ(manager.GetSoundOwner(), cd_);
    EXPECT_EQ(manager.GetVideoOwner(), cd_);
    EXPECT_EQ(History(manager), (std::vector<Entry>{{1, 1, cd_}}));
    EXPECT_EQ(tvModule_.Codes(), c.tv);
    EXPECT_EQ(cdModule_.Codes(), (Codes{QX_MC_SOUNDGIVEN, QX_MC_VIDEOGIVEN}));
    EXPECT_EQ(Sound(), c.sound);
    EXPECT_EQ(Video(), c.video);
  }
}

TEST_F(MixerOwnershipTest, AClaimEndsWhereTheDeviceLetGoInsideItsSoundGivenEvent) {
  Build();
  CDevMgr& manager = *this->manager();
  ASSERT_EQ(manager.ACTIVATE(cd_, 1, 1), QX_OK);
  ForgetCalls();
  LetGoOn(tvModule_, tv_, QX_MC_SOUNDGIVEN);

  EXPECT_EQ(manager.ACTIVATE(tv_, 1, 1), QX_OK);
  // The TV never gets the picture, and the CD has both mixers back.
  EXPECT_EQ(tvModule_.Codes(), Codes{QX_MC_SOUNDGIVEN});
  EXPECT_EQ(manager.GetSoundOwner(), cd_);
  EXPECT_EQ(manager.GetVideoOwner(), cd_);
  EXPECT_EQ(History(manager), (std::vector<Entry>{{1, 1, cd_}}));
  EXPECT_EQ(Sound(),
            (std::vector<std::string>{"deactivate cd", "activate tv", "deactivate tv",
                                      "activate cd"}));
  EXPECT_TRUE(Video().empty());
  EXPECT_EQ(cdModule_.Codes(), Codes{QX_MC_SOUNDGIVEN});
}

TEST_F(MixerOwnershipTest, AClaimMadeInsideTheSoundGivenEventOfAnotherIsTheOneThatCounts) {
  Build();
  CDevMgr& manager = *this->manager();
  // The TV's module hands over to the radio as soon as it hears it has the sound.
  tvModule_.on_callback = [&](const DeviceCallback& call) -> DWORD {
    if (call.code == QX_MC_SOUNDGIVEN) manager.ACTIVATE(radio_, 1, 1);
    return 0;
  };
  EXPECT_EQ(manager.ACTIVATE(tv_, 1, 1), QX_OK);
  EXPECT_EQ(manager.GetSoundOwner(), radio_);
  EXPECT_EQ(manager.GetVideoOwner(), radio_);
  EXPECT_EQ(History(manager), (std::vector<Entry>{{1, 1, radio_}, {1, 1, tv_}}));
  EXPECT_EQ(tvModule_.Codes(), Codes{QX_MC_SOUNDGIVEN});
  EXPECT_EQ(radioModule_.Codes(), (Codes{QX_MC_SOUNDGIVEN, QX_MC_VIDEOGIVEN}));
  EXPECT_EQ(Video(), std::vector<std::string>{"activate radio"});

  // Claiming itself again from inside its event changes nothing but the priorities.
  ForgetCalls();
  radioModule_.on_callback = [&](const DeviceCallback& call) -> DWORD {
    if (call.code == QX_MC_SOUNDGIVEN) manager.ACTIVATE(radio_, 0, 2);
    return 0;
  };
  ASSERT_EQ(manager.ACTIVATE(cd_, 1, 1), QX_OK);
  ASSERT_EQ(manager.DEACTIVATE(cd_), QX_OK);
  EXPECT_EQ(manager.GetSoundOwner(), radio_);
  EXPECT_EQ(manager.GetVideoOwner(), tv_);
  EXPECT_EQ(History(manager), (std::vector<Entry>{{2, 0, radio_}, {1, 1, tv_}}));
  EXPECT_EQ(radioModule_.Codes(), Codes{QX_MC_SOUNDGIVEN});
  EXPECT_EQ(tvModule_.Codes(), Codes{QX_MC_VIDEOGIVEN});
}

TEST_F(MixerOwnershipTest, AMessageRunByTheMixersIdlePollMayLetGoOfTheDeviceBeingActivated) {
  Build();
  CDevMgr& manager = *this->manager();
  ASSERT_EQ(manager.ACTIVATE(radio_, 0, 1), QX_OK);
  ForgetCalls();
  // The sound driver takes its time letting the radio go; meanwhile the TV's module is told to
  // give up its claim.
  PollIdleOnce(Driver(), "sound", QX_FN_DEACTIVATEDEVICE);
  orv::testkit::PostRun([&] { manager.DEACTIVATE(tv_); });

  EXPECT_EQ(manager.ACTIVATE(tv_, 0, 1), QX_OK);
  EXPECT_EQ(manager.GetSoundOwner(), radio_);
  EXPECT_EQ(History(manager), (std::vector<Entry>{{1, 0, radio_}}));
  EXPECT_TRUE(tvModule_.calls.empty());
  EXPECT_EQ(radioModule_.Codes(), Codes{QX_MC_SOUNDGIVEN});
  EXPECT_EQ(Sound(), (std::vector<std::string>{"deactivate radio", "activate radio"}));
}

TEST_F(MixerOwnershipTest, AMessageRunByTheMixersIdlePollMayClaimWhileAMixerIsHandedBack) {
  Build();
  CDevMgr& manager = *this->manager();
  ASSERT_EQ(manager.ACTIVATE(tv_, 1, 1), QX_OK);
  ASSERT_EQ(manager.ACTIVATE(radio_, 0, 1), QX_OK);
  ForgetCalls();
  // While the sound driver takes the TV back in, the CD claims the sound.
  PollIdleOnce(Driver(), "sound", QX_FN_ACTIVATEDEVICE);
  orv::testkit::PostRun([&] { manager.ACTIVATE(cd_, 0, 1); });

  EXPECT_EQ(manager.DEACTIVATE(radio_), QX_OK);
  EXPECT_EQ(manager.GetSoundOwner(), cd_);
  EXPECT_EQ(manager.GetVideoOwner(), tv_);
  EXPECT_EQ(History(manager), (std::vector<Entry>{{1, 0, cd_}, {1, 1, tv_}}));
  // The TV was taken in and out again before it could be told.
  EXPECT_TRUE(tvModule_.calls.empty());
  EXPECT_EQ(cdModule_.Codes(), Codes{QX_MC_SOUNDGIVEN});
  EXPECT_EQ(Sound(), (std::vector<std::string>{"deactivate radio", "activate tv",
                                                      "deactivate tv", "activate cd"}));
}

TEST_F(MixerOwnershipTest, AModuleMayLetGoAndCloseInsideAnEventOfItsDevice) {
  Build();
  CDevMgr& manager = *this->manager();
  ASSERT_EQ(manager.ACTIVATE(tv_, 1, 1), QX_OK);
  ASSERT_EQ(manager.ACTIVATE(radio_, 0, 1), QX_OK);
  ForgetCalls();
  radioModule_.on_callback = [&](const DeviceCallback&) -> DWORD {
    manager.DEACTIVATE(radio_);
    radio_->Close();
    return 5;
  };
  orv::testkit::FakeEvent user = orv::testkit::UserEvent();
  EXPECT_EQ(Driver().Send("radio", user), 5u);
  EXPECT_FALSE(radio_->IsOpen());
  EXPECT_EQ(manager.GetSoundOwner(), tv_);
  EXPECT_EQ(History(manager), (std::vector<Entry>{{1, 1, tv_}}));
  EXPECT_EQ(Driver().Send("radio", user), QX_ERROR_FAILED);
}

TEST_F(DevMgrTest, ADeviceClosingAtShutdownMayStillLetGoOfTheMixers) {
  for (const char* key : {"sound", "video", "radio", "wave"}) WriteDeviceKey(key);
  CDevMgr* manager = &CreateManager();
  CDevice* wave = manager->GETDEVINFO("wave");
  CDevice* radio = manager->GETDEVINFO("radio");
  FakeModule waveModule;
  FakeModule radioModule;
  ASSERT_EQ(wave->Open(&waveModule), QX_OK);
  ASSERT_EQ(radio->Open(&radioModule), QX_OK);
  ASSERT_EQ(manager->ACTIVATE(wave, 0, 1), QX_OK);
  ASSERT_EQ(manager->ACTIVATE(radio, 0, 1), QX_OK);
  // The wave device goes first; the radio's driver then lets the radio go as it closes.
  Driver().SetHandler("radio", QX_FN_CLOSE, [manager, radio](const FakeCall&) {
    manager->DEACTIVATE(radio);
    return WORD{QX_OK};
  });
  waveModule.calls.clear();
  DeleteManager();
  EXPECT_TRUE(waveModule.calls.empty());
}

}  // namespace
