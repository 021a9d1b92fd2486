// The panel bases over the real actor library: which elements they build, how the level
// element's events become the module's values and device calls, hiding and the selector rule,
// and the panel ending itself inside its own events (Escape, the redraw pump, a failed window).
#include <gtest/gtest.h>

#include "common/mediamdl/testkit/module_fixture.h"
#include "orvactor/element/level.h"

namespace {

using orv::testkit::ModuleTest;
using orv::testkit::SimplePanel;
using orv::testkit::TestModule;
using Codes = std::vector<WORD>;
using Values = std::vector<DWORD>;

// Starts every test with the module switched on and the shell's call log empty, so the counts and
// code lists checked later hold only what the test itself caused.
class PanelTest : public ModuleTest {
protected:
  void SetUp() override {
    ModuleTest::SetUp();
    ASSERT_EQ(Module().On(), 0);
    shell_.calls.clear();
  }

  // An event of the current panel's element, as the actor reports it.
  DWORD Event(WORD id, WORD code, DWORD value = 0) {
    // The sender is looked up anew for each event because an event may replace the whole panel,
    // which would leave an element pointer kept from before stale. Without an actor the event goes
    // in with a null sender.
    CActor* actor = Actor();
    CObject* sender = actor != nullptr ? actor->GETELEMENT(id) : nullptr;
    return Module().CallbackActor(sender, id, code, value);
  }

  // Null when the element is missing or is not a level. The current panel must have an actor,
  // since Actor() is dereferenced unchecked.
  CActorSat* Level(WORD id) { return dynamic_cast<CActorSat*>(Actor()->GETELEMENT(id)); }
  // The position the level shows a value at.
  WORD PositionOf(CActorSat* level, WORD value) {
    // SETLEVEL moves the level, so the shown position is saved and put back: asking for the
    // position of a value leaves the level where the test had it.
    const WORD shown = level->m_nPosition;
    level->SETLEVEL(value);
    const WORD position = level->m_nPosition;
    level->m_nPosition = shown;
    return position;
  }
};

// Builds the panel twice, since the frame flag is taken up when the panel is built and not while
// it stands. The model is read again from the module after the second build and the first pointer
// is not reused.
TEST_F(PanelTest, ThePicturePanelBuildsItsElementsWithAFrameOnlyInFrameMode) {
  ASSERT_EQ(Module().CreatePicActor(), 0);
  CActorMdl* model = Module().m_pActMdl;
  ASSERT_NE(model, nullptr);
  for (WORD id :
       {MDL_ID_CONTROLLER, MDL_ID_GLUE, MDL_ID_FRAME, MDL_ID_SELECTOR, MDL_ID_PICTURE_LEVEL}) {
    EXPECT_NE(Actor()->GETELEMENT(id), nullptr) << id;
  }
  // The model's own pointers must be the very objects the actor finds by id, not second copies of
  // them.
  EXPECT_EQ(model->m_pFrame, Actor()->GETELEMENT(MDL_ID_FRAME));
  EXPECT_EQ(model->m_pSelector, Actor()->GETELEMENT(MDL_ID_SELECTOR));
  EXPECT_EQ(model->m_nLevelMode, 2);
  EXPECT_EQ(Level(MDL_ID_PICTURE_LEVEL)->m_bHighlight, TRUE);

  // Without the frame mode both the frame and the glue pointer of the new model are null, so code
  // using them has to allow for that.
  Module().m_bFrame = 0;
  ASSERT_EQ(Module().CreatePicActor(), 0);
  EXPECT_EQ(Actor()->GETELEMENT(MDL_ID_FRAME), nullptr);
  EXPECT_EQ(Module().m_pActMdl->m_pFrame, nullptr);
  EXPECT_EQ(Module().m_pActMdl->m_pGlue, nullptr);
}

TEST_F(PanelTest, APictureValueIsStoredSentAndShownAgainInItsMode) {
  ASSERT_EQ(Module().CreatePicActor(), 0);
  CActorSat* level = Level(MDL_ID_PICTURE_LEVEL);
  ClearEscapes();
  // A mode code comes first and decides what the next level value means: after 146 the 1000 goes
  // into m_wIntensity and out as the intensity escape. The mode stays selected until another code
  // arrives.
  EXPECT_EQ(Event(MDL_ID_PICTURE_LEVEL, 146), 0u);
  EXPECT_EQ(Event(MDL_ID_PICTURE_LEVEL, ACTOR_EVENT_LEVEL, 1000), 0u);
  EXPECT_EQ(Module().m_wIntensity, 1000);
  EXPECT_EQ(EscapeValues(QX_ESC_INTENSITY), (Values{1000}));
  // Leaving the mode and coming back must bring the level to the stored 1000 again. The expected
  // position comes from the level's own scaling through PositionOf, so the test holds no pixel or
  // step number.
  Event(MDL_ID_PICTURE_LEVEL, 144);
  Event(MDL_ID_PICTURE_LEVEL, 146);
  EXPECT_EQ(level->m_nPosition, PositionOf(level, 1000));

  // One row ties a mode code to the escape it sends and, by member pointer, to the module value it
  // changes.
  struct Case {
    WORD code;
    WORD escape;
    WORD CMediaMdl::*member;
  };
  for (const Case& c :
       {Case{144, QX_ESC_SATURATION, &CMediaMdl::m_wSaturation},
        Case{145, QX_ESC_HUE, &CMediaMdl::m_wHue}, Case{147, QX_ESC_FOCUS, &CMediaMdl::m_wFocus}}) {
    // Cleared in every round, so the single expected 0x1234 also proves that selecting the mode
    // and setting the level send the value only once.
    ClearEscapes();
    Event(MDL_ID_PICTURE_LEVEL, c.code);
    Event(MDL_ID_PICTURE_LEVEL, ACTOR_EVENT_LEVEL, 0x1234);
    EXPECT_EQ(Module().*c.member, 0x1234) << c.code;
    EXPECT_EQ(EscapeValues(c.escape), (Values{0x1234})) << c.code;
  }
  // Without the device active the values are kept, not sent.
  Module().m_bDevActive = 0;
  ClearEscapes();
  Event(MDL_ID_PICTURE_LEVEL, 145);
  Event(MDL_ID_PICTURE_LEVEL, ACTOR_EVENT_LEVEL, 77);
  EXPECT_EQ(Module().m_wHue, 77);
  EXPECT_TRUE(Escapes().empty());
  // Mute only works in the volume mode.
  EXPECT_EQ(Event(MDL_ID_PICTURE_LEVEL, ACTOR_EVENT_LEVEL_ENTER), 2u);
}

TEST_F(PanelTest, ThePictureDefaultsAreResetAndSentInTheirOrder) {
  ASSERT_EQ(Module().CreatePicActor(), 0);
  // Three values are moved off their defaults first, otherwise a reset that did nothing would
  // pass: 1 must become 0x8000, 3 must become 0 and 9 must become 0x3000.
  Module().m_wSaturation = 1;
  Module().m_wMotionFilter = 3;
  Module().m_wVolume = 9;
  ClearEscapes();
  Event(MDL_ID_PICTURE_LEVEL, ACTOR_EVENT_LEVEL_RESET);
  EXPECT_EQ(Module().m_wSaturation, 0x8000);
  EXPECT_EQ(Module().m_wMotionFilter, 0);
  EXPECT_EQ(Module().m_wVolume, 0x3000);
  // The whole list is compared, so a missing, extra or reordered escape fails. The motion filter
  // is reset in the module without an escape of its own in this list.
  EXPECT_EQ(Escapes(), (Codes{QX_ESC_SATURATION, QX_ESC_SETVOLUME, QX_ESC_HUE, QX_ESC_INTENSITY,
                              QX_ESC_FOCUS}));
}

TEST_F(PanelTest, MuteKeepsTheVolumeAndASecondMuteRestoresIt) {
  ASSERT_EQ(Module().CreateSoundActor(), 0);
  Module().m_wVolume = 0x3000;
  ClearEscapes();
  // Code 130 selects the volume mode, which the enter event needs in order to mute.
  Event(MDL_ID_SOUND_LEVEL, 130);
  EXPECT_EQ(Event(MDL_ID_SOUND_LEVEL, ACTOR_EVENT_LEVEL_ENTER), 0u);
  EXPECT_EQ(Module().m_wVolume, 0);
  // The volume before the mute is kept in m_wOldVolume, the only source for the restore once
  // m_wVolume is 0.
  EXPECT_EQ(Module().m_wOldVolume, 0x3000);
  Event(MDL_ID_SOUND_LEVEL, ACTOR_EVENT_LEVEL_ENTER);
  EXPECT_EQ(Module().m_wVolume, 0x3000);
  // The mute sends 0 and the restore sends 0x30003000, the volume 0x3000 in both the low and the
  // high word.
  EXPECT_EQ(EscapeValues(QX_ESC_SETVOLUME), (Values{0, MAKELONG(0x3000, 0x3000)}));
}

TEST_F(PanelTest, AFailingDeviceGivesThePreviousVolumeOrBalanceBack) {
  ASSERT_EQ(Module().CreateSoundActor(), 0);
  Module().m_wVolume = 0x2000;
  Module().m_fBalance = 1.0f;
  // From here on the device answers each escape with a failure, so the level events have to return
  // 2 and undo what they changed.
  escape_answer_ = QX_ERROR_FAILED;
  Event(MDL_ID_SOUND_LEVEL, 130);
  EXPECT_EQ(Event(MDL_ID_SOUND_LEVEL, ACTOR_EVENT_LEVEL, 0x5000), 2u);
  // The refused 0x5000 must not stay in the module, or the panel would show a volume the device
  // does not have.
  EXPECT_EQ(Module().m_wVolume, 0x2000);
  EXPECT_TRUE(orv::testkit::HasLine(trace_.lines(), "m_pDevice->SetVolume FAILED"));
  Event(MDL_ID_SOUND_LEVEL, 131);
  EXPECT_EQ(Event(MDL_ID_SOUND_LEVEL, ACTOR_EVENT_LEVEL, 0x2000), 2u);
  EXPECT_FLOAT_EQ(Module().m_fBalance, 1.0f);
  // A balance change also goes through the volume, so a refused one must leave both values as they
  // were.
  EXPECT_EQ(Module().m_wVolume, 0x2000);
  escape_answer_ = QX_OK;
  // The same event now succeeds without selecting 131 again, as the failure left the mode in
  // place. The level value 0x2000 is a quarter of 0x8000 and gives the balance 0.25.
  EXPECT_EQ(Event(MDL_ID_SOUND_LEVEL, ACTOR_EVENT_LEVEL, 0x2000), 0u);
  EXPECT_FLOAT_EQ(Module().m_fBalance, 0.25f);
}

TEST_F(PanelTest, TheSoundPanelSetsBassTrebleAndStereoAndResetsInTheirOrder) {
  ASSERT_EQ(Module().CreateSoundActor(), 0);
  CActorSat* level = Level(MDL_ID_SOUND_LEVEL);
  ClearEscapes();
  Event(MDL_ID_SOUND_LEVEL, 128);
  Event(MDL_ID_SOUND_LEVEL, ACTOR_EVENT_LEVEL, 0x1000);
  Event(MDL_ID_SOUND_LEVEL, 129);
  Event(MDL_ID_SOUND_LEVEL, ACTOR_EVENT_LEVEL, 0x2000);
  // Both tone values travel in one escape, and the one not being changed is sent along with its
  // current value. Mode 128 fills the high word while the low word is still 0x8000; mode 129 then
  // fills the low word with 0x2000 and repeats 0x1000.
  EXPECT_EQ(EscapeValues(QX_ESC_SETSOUND),
            (Values{MAKELONG(0x8000, 0x1000), MAKELONG(0x2000, 0x1000)}));
  // The stereo switch flips and leaves the level alone.
  const WORD position = level->m_nPosition;
  // Read beforehand so the test works from either setting: the first switch must give the
  // opposite, the second the starting value.
  const WORD stereo = Module().m_bStereo;
  Event(MDL_ID_SOUND_LEVEL, 132);
  EXPECT_EQ(Module().m_bStereo, stereo ? 0 : 1);
  Event(MDL_ID_SOUND_LEVEL, 132);
  EXPECT_EQ(Module().m_bStereo, stereo);
  EXPECT_EQ(level->m_nPosition, position);
  // After the stereo switch a level value has nothing to set and is answered with 2.
  EXPECT_EQ(Event(MDL_ID_SOUND_LEVEL, ACTOR_EVENT_LEVEL, 5), 2u);
  ClearEscapes();
  Event(MDL_ID_SOUND_LEVEL, ACTOR_EVENT_LEVEL_RESET);
  EXPECT_EQ(Escapes(), (Codes{QX_ESC_SETSOUND, QX_ESC_SETVOLUME, QX_ESC_STEREO}));
  EXPECT_FLOAT_EQ(Module().m_fBalance, 1.0f);
  EXPECT_EQ(Module().m_wBass, 0x8000);
}

// Each event may replace the model, so the panel is read from the module every time and recognised
// by its class. The list selection is answered with 0 but leaves a picture panel standing.
TEST_F(PanelTest, TheSelectorsBuildTheOtherPanels) {
  ASSERT_EQ(Module().CreatePicActor(), 0);
  Event(MDL_ID_SELECTOR, MDL_SELECT_SOUND);
  EXPECT_NE(dynamic_cast<CActorSound*>(Module().m_pActMdl), nullptr);
  Event(MDL_ID_SELECTOR, MDL_SELECT_PICTURE);
  EXPECT_NE(dynamic_cast<CActorColour*>(Module().m_pActMdl), nullptr);
  EXPECT_EQ(Event(MDL_ID_SELECTOR, MDL_SELECT_LIST), 0u);
  EXPECT_NE(dynamic_cast<CActorColour*>(Module().m_pActMdl), nullptr);
  Event(MDL_ID_CONTROLLER, ACTOR_EVENT_NEXT);
  EXPECT_NE(dynamic_cast<SimplePanel*>(Module().m_pActMdl), nullptr);
}

TEST_F(PanelTest, HidingAPanelWithASelectorBuildsTheSimplePanelQuietly) {
  ASSERT_EQ(Module().CreatePicActor(), 0);
  Module().SHOW();
  // Compared as a difference, because switching the module on may already have built simple
  // panels.
  const int built = Module().simple_built;
  shell_.calls.clear();
  EXPECT_EQ(Module().HIDE(), 0);
  EXPECT_NE(dynamic_cast<SimplePanel*>(Module().m_pActMdl), nullptr);
  EXPECT_EQ(Module().simple_built, built + 1);
  EXPECT_EQ(shell_.Count(OV_ACTORSHOW), 0);
  // The quiet flag must be cleared after the build, or later panels would be built silently as
  // well.
  EXPECT_EQ(Module().m_bQuietCreate, 0);
  EXPECT_EQ(Module().STATE(), OV_STATE_ON);
  // The simple panel is only hidden.
  CActorMdl* simple = Module().m_pActMdl;
  Module().SHOW();
  EXPECT_EQ(Module().HIDE(), 0);
  // The same pointer and an unchanged build count show that the second hide kept the panel instead
  // of building it again.
  EXPECT_EQ(Module().m_pActMdl, simple);
  EXPECT_EQ(Module().simple_built, built + 1);
}

TEST_F(PanelTest, ASelectorPanelHiddenByEscapeBecomesTheSimplePanel) {
  ASSERT_EQ(Module().CreatePicActor(), 0);
  Module().SHOW();
  // Messages left over from showing the panel are handled before the log is cleared, so that they
  // are not counted as results of the key.
  PumpUntilIdle();
  shell_.calls.clear();
  PressKey(VK_ESCAPE);
  EXPECT_NE(dynamic_cast<SimplePanel*>(Module().m_pActMdl), nullptr);
  EXPECT_EQ(shell_.Count(OV_ACTORHIDE), 1);
  EXPECT_EQ(shell_.Count(OV_ACTORSHOW), 0);
  EXPECT_EQ(Module().STATE(), OV_STATE_ON);
  // Actor() is now the simple panel's actor: the replacement exists but stays invisible, and the
  // module remains on.
  EXPECT_FALSE(::IsWindowVisible(Actor()->m_hWnd));
}

TEST_F(PanelTest, AutoHideTellsTheShellOnlyOverAFullScreenVideo) {
  struct Case {
    WORD screen;
    WORD launch_bar;
    bool selector;
    int timeouts;
  };
  // Only the second row expects a timeout: a TV screen, no launch bar and a panel without
  // selector. Each other row breaks at least one of these conditions.
  for (const Case& c : {Case{OV_SCREEN_NONE, 0, false, 0}, Case{OV_SCREEN_TV, 0, false, 1},
                        Case{OV_SCREEN_CD, 1, false, 0}, Case{OV_SCREEN_TV, 0, true, 0}}) {
    ASSERT_EQ(c.selector ? Module().CreatePicActor() : Module().CreateSimpleActor(), 0);
    Module().m_nCurScreen = c.screen;
    Module().m_bLaunchBar = c.launch_bar;
    shell_.calls.clear();
    Module().CallbackActor(Actor(), 0, ACTOR_EVENT_AUTOHIDE, 0);
    EXPECT_EQ(shell_.Count(OV_TIMEOUT), c.timeouts) << c.screen << " " << c.launch_bar;
  }
  shell_.calls.clear();
  Module().CallbackActor(Actor(), 0, ACTOR_EVENT_CLOSE, 0);
  EXPECT_EQ(shell_.Codes(), (Codes{OV_CLOSE}));
}

TEST_F(PanelTest, TheRedrawPumpMayEndThePanel) {
  ASSERT_EQ(Module().CreatePicActor(), 0);
  Module().SHOW();
  PumpUntilIdle();
  Module().m_nCurScreen = OV_SCREEN_TV;
  // A close waiting in the queue switches the module off while the panel pumps.
  shell_.on_call = [this](const orv::testkit::Notification& call) {
    if (call.code == OV_CLOSE) Module().Off();
  };
  ::PostMessage(Actor()->m_hWnd, WM_CLOSE, 0, 0);
  shell_.calls.clear();
  Module().CallbackActor(nullptr, 0, ACTOR_EVENT_RELAYOUT_DONE, 0);
  EXPECT_EQ(Module().m_pActMdl, nullptr);
  EXPECT_EQ(Module().STATE(), OV_STATE_OFF);
  const Codes codes = shell_.Codes();
  ASSERT_FALSE(codes.empty());
  EXPECT_EQ(codes.front(), OV_ACTORCHANGING);
  // With the switch-off as the last code, no change report for the ended panel can follow it. The
  // codes between first and last are left open.
  EXPECT_EQ(codes.back(), OV_SWITCHOFF);
}

TEST_F(PanelTest, TheRedrawPumpShowsThePanelAgainWhenItLives) {
  ASSERT_EQ(Module().CreatePicActor(), 0);
  Module().SHOW();
  PumpUntilIdle();
  Module().m_nCurScreen = OV_SCREEN_TV;
  shell_.calls.clear();
  Module().CallbackActor(nullptr, 0, ACTOR_EVENT_RELAYOUT_DONE, 0);
  // A panel that survives the pump reports the end of the change too, and nothing else in between.
  EXPECT_EQ(shell_.Codes(), (Codes{OV_ACTORCHANGING, OV_ACTORCHANGED}));
  EXPECT_TRUE(::IsWindowVisible(Actor()->m_hWnd));
  // Over a solid background nothing is pumped.
  Module().m_bSolidBkgnd = 1;
  shell_.calls.clear();
  Module().CallbackActor(nullptr, 0, ACTOR_EVENT_RELAYOUT_DONE, 0);
  EXPECT_TRUE(shell_.calls.empty());
}

TEST_F(PanelTest, APanelWindowThatCannotBeMadeSwitchesTheModuleOff) {
  // SetUp has already switched the module on, so it goes off first and the failure hits the panel
  // that On() builds.
  Module().Off();
  shell_.calls.clear();
  Module().fail_next_create = true;
  EXPECT_EQ(Module().On(), 2);
  EXPECT_TRUE(
      orv::testkit::HasLine(trace_.lines(), "TV-Modul:  CActorMdl::Create : CActor::Create"));
  EXPECT_EQ(Module().m_pActMdl, nullptr);
  EXPECT_EQ(Module().STATE(), OV_STATE_OFF);
  EXPECT_EQ(shell_.Count(OV_SWITCHOFF), 1);
  EXPECT_EQ(shell_.Count(OV_ACTORSHOW), 0);
  // A failed On() must not leave the device open, just as it leaves no model behind and reports
  // the switch-off once.
  EXPECT_FALSE(Driver().IsOpen(kDevice));
}

TEST_F(PanelTest, BringOnTopAndTheTextsReachTheirElements) {
  ASSERT_EQ(Module().CreatePicActor(), 0);
  CActorMdl* model = Module().m_pActMdl;
  EXPECT_EQ(model->BringOnTop(), 0);
  EXPECT_TRUE(
      orv::testkit::HasLine(trace_.lines(), "++++++++++CActorMdl::BringOnTop() PERFORMED!"));
  EXPECT_EQ(model->SetFrameText("Channel 1"), 0);
  EXPECT_EQ(model->SetPanelText("no panel"), 0);
  // Destroyed last, since the calls before need the actor. The model outlives it, and showing,
  // hiding or creating without an actor is then refused with 2.
  EXPECT_EQ(model->DestroyActor(), 1);
  EXPECT_EQ(model->m_pActor, nullptr);
  EXPECT_EQ(model->Show(), 2);
  EXPECT_EQ(model->Hide(), 2);
  EXPECT_EQ(model->Create(), 2);
}

}  // namespace
