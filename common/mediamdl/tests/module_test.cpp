// The module base class over the fake driver and the real actor library: its life cycle, the
// notifications the module manager receives, the keys, the volume and balance arithmetic, the
// settings in the configuration store, the device events and the localised texts.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <optional>

#include "common/mediamdl/testkit/module_fixture.h"
#include "config/orvcfg.h"
#include "platform/kernel/profile.h"

namespace {

using orv::testkit::ModuleTest;
using orv::testkit::TestModule;
using Codes = std::vector<WORD>;

// The same path SettingsKey builds for "test", with the closing backslash so that tests only
// append the item name.
const std::string kSettings = "\\users\\default\\orv\\test\\settings\\";

// Stores the float's bits as a DWORD, the form the module itself writes. A failed ASSERT leaves
// only this helper, not the test that called it.
void WriteFloatBits(const std::string& path, float value) {
  DWORD bits = std::bit_cast<DWORD>(value);
  ASSERT_EQ(CONFIGWRITEITEM(path.c_str(), CONFIG_DWORD, &bits, sizeof bits), CONFIG_OK);
}

void WriteByte(const std::string& path, BYTE value) {
  ASSERT_EQ(CONFIGWRITEITEM(path.c_str(), CONFIG_BYTE, &value, sizeof value), CONFIG_OK);
}

TEST_F(ModuleTest, TheLifeCycleRunsThroughEveryOperationAndTellsTheManager) {
  TestModule& module = Module();
  EXPECT_EQ(module.STATE(), OV_STATE_OFF);
  // There is no panel model yet, so SHOW and HIDE have nothing to act on, and ACTIVATE stops at
  // the inactive device.
  EXPECT_EQ(module.SHOW(), 2);
  EXPECT_EQ(module.HIDE(), 2);
  EXPECT_EQ(module.ACTIVATE(), 2);

  ASSERT_EQ(module.On(), 0);
  EXPECT_TRUE(Driver().IsOpen(kDevice));
  EXPECT_EQ(module.STATE(), OV_STATE_ON);
  // TakeCodes also empties the record, so each later expectation covers its own step alone.
  EXPECT_EQ(shell_.TakeCodes(), (Codes{OV_ACTORSHOW}));

  EXPECT_EQ(module.SHOW(), 0);
  EXPECT_EQ(module.STATE(), OV_STATE_SHOWN);
  EXPECT_TRUE(::IsWindowVisible(Actor()->m_hWnd));
  EXPECT_EQ(shell_.TakeCodes(), (Codes{OV_ACTORCHANGING, OV_ACTORCHANGED, OV_ACTORSHOW}));
  // Shows only that the device counts as active; whether the manager grants it, 1 or 0, is left
  // open.
  EXPECT_NE(module.ACTIVATE(), 2);

  EXPECT_EQ(module.HIDE(), 0);
  EXPECT_EQ(module.STATE(), OV_STATE_ON);
  EXPECT_FALSE(::IsWindowVisible(Actor()->m_hWnd));
  EXPECT_EQ(shell_.TakeCodes(), (Codes{OV_ACTORCHANGING, OV_ACTORCHANGED, OV_REPAINT}));

  EXPECT_EQ(module.SetPreview(OV_SCREEN_TV), 0);
  EXPECT_EQ(module.m_nCurScreen, OV_SCREEN_TV);
  EXPECT_EQ(module.REFRESH(), 0);
  EXPECT_EQ(module.MAILBOX(OV_STATIONTUNED, 0, 0), 0);
  // These are the base class defaults: Scan ignores its rectangle, and LoadBitmap answers failure
  // because the base has no picture.
  EXPECT_EQ(module.Scan(nullptr), 0);
  EXPECT_EQ(module.LoadBitmap(0, 0, nullptr, HINSTANCE()), 2);

  // The handle is kept because Actor() is null once Off has run.
  const HWND panel = Actor()->m_hWnd;
  EXPECT_EQ(module.Off(), 0);
  EXPECT_EQ(module.STATE(), OV_STATE_OFF);
  EXPECT_FALSE(Driver().IsOpen(kDevice));
  EXPECT_FALSE(::IsWindow(panel));
  EXPECT_EQ(module.m_pActMdl, nullptr);
  // The first codes come from taking down the panel, which Off does before it sends its own
  // OV_SWITCHOFF.
  EXPECT_EQ(shell_.TakeCodes(),
            (Codes{OV_ACTORCHANGING, OV_ACTORCHANGED, OV_REPAINT, OV_SWITCHOFF}));
  EXPECT_EQ(shell_.calls.size(), 0u);
}

TEST_F(ModuleTest, NotificationsCarryTheModuleIndexAndTheirSender) {
  TestModule& module = Module();
  ASSERT_EQ(module.On(), 0);
  CActorMdl* model = module.m_pActMdl;
  // Drops the OV_ACTORSHOW sent while On built the panel, so that the indexes below start with
  // SHOW.
  shell_.calls.clear();
  module.SHOW();
  ASSERT_EQ(shell_.calls.size(), 3u);
  // The panel model sends the mailbox codes, the module the others.
  EXPECT_EQ(shell_.calls[0].sender, model);
  EXPECT_EQ(shell_.calls[0].param, module.m_nIndex);
  EXPECT_EQ(shell_.calls[2].sender, &module);
  EXPECT_EQ(shell_.calls[2].param, module.m_nIndex);
  shell_.calls.clear();
  // Called directly, without the driver, to look at the notification alone.
  module.CallbackDev(nullptr, QX_MC_RELEASE, 0, 0);
  ASSERT_EQ(shell_.calls.size(), 1u);
  EXPECT_EQ(shell_.calls[0].code, OV_FULLSWITCHOFF);
  EXPECT_EQ(shell_.calls[0].sender, &module);
  // 3 is the index TestModule's constructor hands to the base.
  EXPECT_EQ(shell_.calls[0].param, 3);
}

// No Off is called here. The base destructor runs it, so the device, the panel and the
// notification are all handled by deletion alone.
TEST_F(ModuleTest, DestroyingAModuleThatIsOnClosesItsDeviceAndSwitchesOffOnce) {
  ASSERT_EQ(Module().On(), 0);
  Module().SHOW();
  const HWND panel = Actor()->m_hWnd;
  shell_.calls.clear();
  DeleteModule();
  EXPECT_FALSE(Driver().IsOpen(kDevice));
  EXPECT_FALSE(::IsWindow(panel));
  EXPECT_EQ(shell_.Count(OV_SWITCHOFF), 1);
}

// STATE compares m_bOn with 1 instead of testing for non-zero, and the shown flag does not count
// while the module is off.
TEST_F(ModuleTest, AStateOtherThanOneIsOff) {
  Module().m_bOn = 2;
  Module().m_bShown = 1;
  EXPECT_EQ(Module().STATE(), OV_STATE_OFF);
}

TEST_F(ModuleTest, MissingPrioritiesAreNotSetAndStoredOnesAreRead) {
  EXPECT_EQ(Module().m_wSoundPrio, OV_NOT_SET);
  EXPECT_EQ(Module().m_wVideoPrio, OV_NOT_SET);
  WriteWord("\\software\\orv\\test\\prio\\sound", 7);
  WriteWord("\\software\\orv\\test\\prio\\video", 9);
  // Priorities are read only in the constructor, so a second module is needed to see the keys just
  // written.
  TestModule other(manager(), &shell_, kDevice);
  EXPECT_EQ(other.m_wSoundPrio, 7);
  EXPECT_EQ(other.m_wVideoPrio, 9);
}

// The module is never switched on here, so there is no panel and only the arithmetic runs. 63535
// is the highest level that takes a whole step up, and 2000 the lowest that takes a whole step
// down.
TEST_F(ModuleTest, TheVolumeStepsStopAtTheEnds) {
  struct Case {
    WORD from;
    BOOL up;
    WORD to;
  };
  for (const Case& c : {Case{64000, TRUE, 0xFFFF}, Case{0xFFFF, TRUE, 0xFFFF},
                        Case{63535, TRUE, 65535}, Case{1000, TRUE, 3000}, Case{1500, FALSE, 0},
                        Case{0, FALSE, 0}, Case{2000, FALSE, 0}, Case{5000, FALSE, 3000}}) {
    Module().m_wVolume = c.from;
    Module().ChangeVolume(c.up);
    EXPECT_EQ(Module().m_wVolume, c.to) << c.from << (c.up ? " up" : " down");
    // Holds at the ends too: from 0xFFFF up, both the level and the old level are 0xFFFF.
    EXPECT_EQ(Module().m_wOldVolume, c.from);
  }
}

TEST_F(ModuleTest, TheKeysStepTheVolumeAndReachThePanel) {
  TestModule& module = Module();
  ASSERT_EQ(module.On(), 0);
  // The sound panel replaces the simple one, since the volume is expected to reach the device
  // through it.
  ASSERT_EQ(module.CreateSoundActor(), 0);
  // Set after On, which reads the settings and would overwrite it.
  module.m_wVolume = 10000;
  // Forgets whatever was sent while the panel was being built.
  ClearEscapes();
  EXPECT_EQ(module.KEYPRESSED(VK_ADD), 0);
  // Both halves of the device value below are equal because no balance is stored, so ReadSettings
  // chose the centre.
  EXPECT_EQ(module.m_wVolume, 12000);
  // The sound panel in its volume mode sets the device.
  EXPECT_EQ(EscapeValues(QX_ESC_SETVOLUME), (std::vector<DWORD>{MAKELONG(12000, 12000)}));
  module.KEYPRESSED(VK_SUBTRACT);
  EXPECT_EQ(module.m_wVolume, 10000);
  // The first press mutes to 0 and the second brings back the level from before, 10000. The panel
  // does this; ToggleMute only sends it the event.
  module.KEYPRESSED(VK_DELETE);
  EXPECT_EQ(module.m_wVolume, 0);
  module.KEYPRESSED(VK_DELETE);
  EXPECT_EQ(module.m_wVolume, 10000);
  // A key without a case changes nothing.
  module.KEYPRESSED('A');
  EXPECT_EQ(module.m_wVolume, 10000);
  // The channel keys reach the panel as the channel element's events.
  module.KEYPRESSED(VK_NEXT);
  EXPECT_EQ(module.m_pActMdl->m_wEventId, MDL_ID_CHANNEL);
  EXPECT_EQ(module.m_pActMdl->m_wEventCode, MDL_EVENT_CHANNEL_NEXT);
  module.KEYPRESSED(VK_PRIOR);
  EXPECT_EQ(module.m_pActMdl->m_wEventCode, MDL_EVENT_CHANNEL_PREVIOUS);
}

// Below 1.0 the left side is scaled by the balance, above it the right side by 2.0 minus the
// balance. So 1.5 gives the right 0.5 of 40000, which is 20000, and 2.0 silences it.
TEST_F(ModuleTest, TheStereoVolumeFollowsTheBalance) {
  struct Case {
    float balance;
    WORD volume;
    WORD left;
    WORD right;
  };
  for (const Case& c : {Case{0.5f, 40000, 20000, 40000}, Case{1.5f, 40000, 40000, 20000},
                        Case{1.0f, 40000, 40000, 40000}, Case{0.0f, 40000, 0, 40000},
                        Case{2.0f, 0xFFFF, 0xFFFF, 0}}) {
    Module().m_fBalance = c.balance;
    Module().m_wVolume = c.volume;
    EXPECT_EQ(Module().GetStereoVolume(), MAKELONG(c.left, c.right)) << c.balance;
  }
  // 16384 / 32768 is exactly 0.5.
  Module().SetBalanceWord(16384);
  EXPECT_FLOAT_EQ(Module().m_fBalance, 0.5f);
  Module().m_fBalance = 2.0f;
  EXPECT_EQ(Module().GetBalanceWord(), 65535u);
  Module().m_fBalance = 1.0f;
  // 32767.5 truncated, so the centre does not come back as 32768.
  EXPECT_EQ(Module().GetBalanceWord(), 32767u);
}

TEST_F(ModuleTest, ReadSettingsTakesWhatIsStoredAndMendsWhatCannotBeABalance) {
  struct Case {
    std::optional<float> stored;
    float read;
  };
  // NaN fails both range comparisons in ReadSettings and so ends at the centre like a value out of
  // range. The limits 0.0 and 2.0 themselves are kept.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const Case& c : {Case{std::nullopt, 1.0f}, Case{2.5f, 1.0f}, Case{-0.5f, 1.0f},
                        Case{nan, 1.0f}, Case{0.0f, 0.0f}, Case{2.0f, 2.0f}, Case{0.25f, 0.25f}}) {
    // Removes the value of the previous case, so that the case without a stored value really finds
    // none.
    CONFIGWRITEITEM((kSettings + "balance").c_str(), CONFIG_DELETE, nullptr, 0);
    if (c.stored) WriteFloatBits(kSettings + "balance", *c.stored);
    Module().ReadSettings("test");
    // -99 appears only in the failure message, to mark the case with nothing stored.
    EXPECT_FLOAT_EQ(Module().m_fBalance, c.read) << (c.stored ? *c.stored : -99.0f);
  }
  // The reader itself answers -1.0 for a missing float.
  float missing = 0;
  EXPECT_EQ(CMediaMdl::ReadConfigFloat((kSettings + "nothing").c_str(), &missing), 1);
  EXPECT_FLOAT_EQ(missing, -1.0f);
}

TEST_F(ModuleTest, ReadSettingsReadsTheSoundWordsAndTheStereoByte) {
  TestModule& module = Module();
  // A recognisable level, to see it move to m_wOldVolume when the missing volume is read as
  // 0x8000.
  module.m_wVolume = 0x1111;
  module.ReadSettings("test");
  EXPECT_EQ(module.m_wVolume, OV_NOT_SET);
  EXPECT_EQ(module.m_wOldVolume, 0x1111);
  EXPECT_EQ(module.m_bStereo, 0);
  EXPECT_EQ(module.m_wBass, OV_NOT_SET);
  EXPECT_EQ(module.m_wTreble, OV_NOT_SET);

  WriteWord(kSettings + "volume", 0x2222);
  WriteWord(kSettings + "bass", 0x0100);
  WriteWord(kSettings + "treble", 0x0200);
  // 2 is stored but read as 0: only the byte 1 means stereo.
  for (auto [stored, read] : {std::pair<BYTE, WORD>{1, 1}, {0, 0}, {2, 0}}) {
    WriteByte(kSettings + "isstereo", stored);
    module.ReadSettings("test");
    EXPECT_EQ(module.m_bStereo, read) << int{stored};
  }
  EXPECT_EQ(module.m_wVolume, 0x2222);
  EXPECT_EQ(module.m_wBass, 0x0100);
  EXPECT_EQ(module.m_wTreble, 0x0200);
  // A stereo flag stored as a word is not the byte the module keeps.
  CONFIGWRITEITEM((kSettings + "isstereo").c_str(), CONFIG_DELETE, nullptr, 0);
  // The word holds 1, so stereo would come out on if the type were ignored. The reader answers 128
  // instead, which ReadSettings turns into 0.
  WriteWord(kSettings + "isstereo", 1);
  module.ReadSettings("test");
  EXPECT_EQ(module.m_bStereo, 0);
}

TEST_F(ModuleTest, WriteSettingsStoresTheBalanceAsFourFloatBytesAndReadsBack) {
  TestModule& module = Module();
  // 0.75 has an exact binary form, so its bits can be compared directly.
  module.m_fBalance = 0.75f;
  module.m_wVolume = 0x4321;
  module.m_bStereo = 1;
  module.m_wBass = 0x0123;
  module.m_wTreble = 0x0456;
  EXPECT_EQ(module.WriteSettings("test"), 0);

  DWORD query = 0;
  // The query returns the item's type in the high word and its size in the low word, without the
  // value.
  ASSERT_EQ(CONFIGREADITEM((kSettings + "balance").c_str(), CONFIG_QUERY, &query, sizeof query),
            CONFIG_OK);
  EXPECT_EQ(HIWORD(query), CONFIG_DWORD);
  EXPECT_EQ(LOWORD(query), 4);
  DWORD bits = 0;
  ASSERT_EQ(CONFIGREADITEM((kSettings + "balance").c_str(), CONFIG_DWORD, &bits, sizeof bits),
            CONFIG_OK);
  EXPECT_EQ(bits, std::bit_cast<DWORD>(0.75f));
  ASSERT_EQ(CONFIGREADITEM((kSettings + "isstereo").c_str(), CONFIG_QUERY, &query, sizeof query),
            CONFIG_OK);
  EXPECT_EQ(HIWORD(query), CONFIG_BYTE);

  // A fresh module starts with other values, so what it holds after ReadSettings must come from
  // the store.
  TestModule restarted(manager(), &shell_, kDevice);
  restarted.ReadSettings("test");
  EXPECT_FLOAT_EQ(restarted.m_fBalance, 0.75f);
  EXPECT_EQ(restarted.m_wVolume, 0x4321);
  EXPECT_EQ(restarted.m_bStereo, 1);
  EXPECT_EQ(restarted.m_wBass, 0x0123);
  EXPECT_EQ(restarted.m_wTreble, 0x0456);
}

TEST_F(ModuleTest, TheConfigurationReadersGiveTheirNotSetValues) {
  WORD word = 0;
  BYTE byte = 0;
  // Not null at the start, so the null expected below has to be written by the reader.
  char* text = reinterpret_cast<char*>(1);
  EXPECT_EQ(CMediaMdl::ReadConfigWord("\\users\\none", &word), 1);
  EXPECT_EQ(word, 0x8000);
  EXPECT_EQ(CMediaMdl::ReadConfigByte("\\users\\none", &byte), 1);
  EXPECT_EQ(byte, 128);
  EXPECT_EQ(CMediaMdl::ReadConfigString("\\users\\none", &text), 1);
  EXPECT_EQ(text, nullptr);
  WriteString("\\users\\text", "hello");
  ASSERT_EQ(CMediaMdl::ReadConfigString("\\users\\text", &text), 0);
  EXPECT_STREQ(text, "hello");
  // The reader allocated the string, and the caller has to free it.
  delete[] text;
  // Another type is not read.
  EXPECT_EQ(CMediaMdl::ReadConfigWord("\\users\\text", &word), 1);
  EXPECT_EQ(word, 0x8000);
}

TEST_F(ModuleTest, TheDeviceEventsApplyTheSettingsInTheirOrder) {
  TestModule& module = Module();
  ASSERT_EQ(module.On(), 0);
  // Every value differs, so a mix-up of two settings would show. They are set after On, which
  // reads the sound settings from the store.
  module.m_wVolume = 40000;
  module.m_fBalance = 0.5f;
  module.m_bStereo = 1;
  module.m_wBass = 0x1000;
  module.m_wTreble = 0x2000;
  module.m_wSaturation = 1;
  module.m_wHue = 2;
  module.m_wIntensity = 3;
  module.m_wFocus = 4;
  module.m_wMotionFilter = 5;
  ClearEscapes();
  EXPECT_EQ(module.CallbackDev(nullptr, QX_MC_SOUNDGIVEN, 0, 0), 0u);
  EXPECT_EQ(Escapes(), (Codes{QX_ESC_SETSOUND, QX_ESC_STEREO, QX_ESC_SETVOLUME}));
  // Treble is the low word and bass the high one.
  EXPECT_EQ(EscapeValues(QX_ESC_SETSOUND), (std::vector<DWORD>{MAKELONG(0x2000, 0x1000)}));
  // Balance 0.5 halves the left volume, in the low word, and leaves the right at 40000.
  EXPECT_EQ(EscapeValues(QX_ESC_SETVOLUME), (std::vector<DWORD>{MAKELONG(20000, 40000)}));
  ClearEscapes();
  module.CallbackDev(nullptr, QX_MC_VIDEOGIVEN, 0, 0);
  // The volume goes out a second time here, between saturation and hue.
  EXPECT_EQ(Escapes(), (Codes{QX_ESC_SATURATION, QX_ESC_SETVOLUME, QX_ESC_HUE, QX_ESC_INTENSITY,
                              QX_ESC_FOCUS, QX_ESC_MOTION}));
  EXPECT_EQ(EscapeValues(QX_ESC_MOTION), (std::vector<DWORD>{5}));
  ClearEscapes();
  shell_.calls.clear();
  // A type without a case sends nothing to the device or the shell, yet its type, value and data
  // are still recorded.
  module.CallbackDev(&module, QX_MC_RING, 7, 9);
  EXPECT_TRUE(Escapes().empty());
  EXPECT_TRUE(shell_.calls.empty());
  EXPECT_EQ(module.m_wEventType, QX_MC_RING);
  EXPECT_EQ(module.m_wEventValue, 7);
  EXPECT_EQ(module.m_dwEventData, 9u);
}

TEST_F(ModuleTest, TheDeviceAsksItsModuleToGiveWayThroughTheDriver) {
  ASSERT_EQ(Module().On(), 0);
  shell_.calls.clear();
  // Unlike the direct calls to CallbackDev, this event starts at the fake driver, so the delivery
  // from the driver to the module is covered as well.
  orv::testkit::FakeEvent event(QX_MC_RELEASE, sizeof(QXEVENT));
  Driver().Send(kDevice, event);
  EXPECT_EQ(shell_.Codes(), (Codes{OV_FULLSWITCHOFF}));
}

TEST_F(ModuleTest, TheLaunchBarFlagIsStoredWithOrWithoutAPanel) {
  // The module is off and has no panel, so the flag is stored and no model is told.
  Module().SETLAUNCHBAR(TRUE);
  EXPECT_EQ(Module().m_bLaunchBar, 1);
  EXPECT_TRUE(shell_.calls.empty());
  Module().SETLAUNCHBAR(FALSE);
  EXPECT_EQ(Module().m_bLaunchBar, 0);
}

TEST_F(ModuleTest, LocalisedTextsTurnTildesAndBackslashesIntoTabsAndLineBreaks) {
  // The Language entry names the section in which the texts are then looked up.
  ASSERT_TRUE(WritePrivateProfileString("Locale", "Language", "Deutsch", "orvcfg.ini"));
  ASSERT_TRUE(WritePrivateProfileString("Deutsch", "greeting", "A~B\\C", "orvcfg.ini"));
  char text[64];
  // A, tab, B, line break, C: each sign is replaced by one character, so the length stays 5.
  EXPECT_EQ(CMediaMdl::GetLocaleText(text, sizeof text, "greeting"), 5);
  EXPECT_STREQ(text, "A\tB\nC");
  // The fallback for a missing key counts as text, so its length 4 is returned, not 0.
  EXPECT_EQ(CMediaMdl::GetLocaleText(text, sizeof text, "missing"), 4);
  EXPECT_STREQ(text, "\n\n\n\n");
}

}  // namespace
