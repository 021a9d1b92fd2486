/*
 * Tests four level elements, picture, sound, slider and fader, inside a real actor that sits on a
 * simulated screen. A fixture builds the same row for each test, and the tests drive it with
 * setter calls, mouse input and keys. They then check three results: the bar position kept in the
 * element, the events reported as id, code and value, and the pixels on the screen. Taking the
 * events also empties the record, so each check covers only what happened since the previous one.
 */
#include <gtest/gtest.h>

#include <vector>

#include "orvactor/element/fader.h"
#include "orvactor/element/level_picture.h"
#include "orvactor/element/level_sound.h"
#include "orvactor/element/slider.h"
#include "orvactor/testkit/actor_fixture.h"
#include "orvactor/tests/element_view.h"

namespace {

using orv::elementview::Layer;
using orv::elementview::Mismatches;
using orv::elementview::Whole;
using orv::testkit::ActorTest;
using orv::testkit::Events;

// Ids passed to ADD, which come back as the first field of an event. They do not give the order of
// the row: the controller has id 6 but is added first, so it is the left neighbour of the picture
// element.
constexpr WORD kPicture = 4;
constexpr WORD kSound = 3;
constexpr WORD kSlider = 5;
constexpr WORD kFader = 12;
constexpr WORD kController = 6;
// Centres of the mode buttons 2 to 7, element coordinates.
constexpr POINT kButtons[6] = {{21, 34}, {21, 88}, {21, 141}, {105, 34}, {105, 88}, {105, 141}};

// Builds a row of controller, picture, sound, slider and fader, and keeps typed pointers to the
// four level elements. The tests read and write the elements' members directly, so they depend on
// the position and part numbers as well as on the events.
class LevelTest : public ActorTest {
protected:
  void SetUp() override {
    ActorTest::SetUp();
    // Taken before the actor exists, because the drawing test needs the bare screen to compare
    // against.
    background_ = Screen();
    actor_ = NewActor();
    actor_->ADD(kController, ACTOR_TYPE_CONTROLLER, 257);
    actor_->ADD(kPicture, ACTOR_TYPE_SATPICTURE, 0);
    actor_->ADD(kSound, ACTOR_TYPE_SATSOUND, 0);
    actor_->ADD(kSlider, ACTOR_TYPE_SLIDER, 0);
    actor_->ADD(kFader, ACTOR_TYPE_FADER, 0);
    ASSERT_TRUE(CreateAndShow());
    picture_ = static_cast<CActorSatPicture*>(actor_->GETELEMENT(kPicture));
    sound_ = static_cast<CActorSatSound*>(actor_->GETELEMENT(kSound));
    slider_ = static_cast<CActorSlider*>(actor_->GETELEMENT(kSlider));
    fader_ = static_cast<CActorFader*>(actor_->GETELEMENT(kFader));
    // As the module framework sets them.
    for (CActorSat* level : Levels()) level->SetRange(0, 0xFFFF);
  }
  // This overload hides the base class's version with four numbers, so the call inside it has to
  // be qualified. Tests in this class pass points, usually made with At.
  void Drag(CPoint from, CPoint to) { ActorTest::Drag(from.x, from.y, to.x, to.y); }
  std::vector<CActorSat*> Levels() const { return {picture_, sound_, slider_, fader_}; }
  // Takes the button number the elements use, 2 to 7, and gives a screen point. Button 5 reads
  // entry 3, which is (105, 34), the top of the right column; a number outside 2 to 7 would index
  // past the table.
  CPoint Button(CActorElement* element, int button) const {
    return At(element, kButtons[button - 2].x, kButtons[button - 2].y);
  }

  orv::gfx::Surface background_;
  // Hides the base fixture's member of the same name, so SetUp has to assign it from the result of
  // NewActor.
  CActor* actor_ = nullptr;
  CActorSatPicture* picture_ = nullptr;
  CActorSatSound* sound_ = nullptr;
  CActorSlider* slider_ = nullptr;
  CActorFader* fader_ = nullptr;
};

TEST_F(LevelTest, ConstructionGivesKindsSizesAndBars) {
  EXPECT_EQ(picture_->m_dwKind, ACTOR_KIND_SAT);
  EXPECT_EQ(sound_->m_dwKind, ACTOR_KIND_SAT);
  EXPECT_EQ(slider_->m_dwKind, ACTOR_TYPE_SLIDER);
  EXPECT_EQ(fader_->m_dwKind, ACTOR_TYPE_FADER);
  EXPECT_EQ(picture_->m_rcBounds.Size(), CSize(120, 178));
  EXPECT_EQ(sound_->m_rcBounds.Size(), CSize(120, 178));
  EXPECT_EQ(slider_->m_rcBounds.Size(), CSize(74, 173));
  EXPECT_EQ(fader_->m_rcBounds.Size(), CSize(74, 173));
  EXPECT_EQ(picture_->m_nMode, 3);
  EXPECT_EQ(picture_->m_nColumnMemory, 64);
  EXPECT_EQ(slider_->m_nPart, 8);
  // An element that was never added to an actor shows the constructor's own range of 0 to 129,
  // which SetUp replaces with 0 to 0xFFFF on the others.
  CActorSatPicture fresh(1, 0);
  EXPECT_EQ(fresh.m_nMin, 0);
  EXPECT_EQ(fresh.m_nMax, 129);
}

// The level is the value's share of the range in positions; the events turn it back with their
// own scale. Values outside the range are taken at its ends; an empty range gives level 0.
TEST_F(LevelTest, SetLevelMapsTheValueOntoPositionsAndBack) {
  struct Case {
    CActorSat* level;
    // The position is what SETLEVEL stores; reported is what Value computes back from it, which
    // can differ from the value that was set.
    WORD min, max, value, position, reported;
  };
  // For the picture, 0x8000 of 0xFFFF is 64.5 of 129 positions and rounds to 65; 65 of 129 turns
  // back into 33022, not 32768. The fader is set on 133 positions but read back on 130, so its
  // full level is held at 0xFFFF. In the last row the minimum lies above the maximum: the level is
  // 0 and the minimum, 10, is reported.
  const Case cases[] = {
      {picture_, 0, 0xFFFF, 0x8000, 65, 33022},
      {sound_, 0, 0xFFFF, 0xFFFF, 130, 0xFFFF},
      {slider_, 0, 0xFFFF, 0, 0, 0},
      {fader_, 0, 0xFFFF, 0xFFFF, 133, 0xFFFF},
      {picture_, 100, 200, 50, 0, 100},
      {picture_, 100, 200, 250, 129, 200},
      {picture_, 100, 200, 150, 65, 150},
      {picture_, 7, 7, 7, 0, 7},
      {slider_, 10, 0, 5, 0, 10},
  };
  for (const Case& test : cases) {
    test.level->SetRange(test.min, test.max);
    test.level->SETLEVEL(test.value);
    EXPECT_EQ(test.level->m_nPosition, test.position) << test.level->m_nId << " " << test.value;
    EXPECT_EQ(test.level->Value(), test.reported) << test.level->m_nId << " " << test.value;
  }
  // In balance mode the sound bar has 162 positions instead of 130, so the same full value lands
  // higher.
  sound_->SetRange(0, 0xFFFF);
  sound_->SetBalanceMode(TRUE);
  sound_->SETLEVEL(0xFFFF);
  EXPECT_EQ(sound_->m_nPosition, 162);
}

// A release on the bar reports the level it stands at, not the value that was set.
TEST_F(LevelTest, ReleaseOnTheBarReportsTheLevel) {
  picture_->SETLEVEL(0x8000);
  ButtonDown(At(picture_, 64, 163 - 65));
  ButtonUp(At(picture_, 64, 163 - 65));
  const Events events = TakeEvents();
  // Calling back on an empty vector is undefined, so the test stops here if nothing was reported.
  // Only the last event, the one from the release, is compared.
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back(), (orv::testkit::Event{kPicture, 65, 33022}));
}

// A drag below the bar's bottom leaves 4 on the sound bar and 0 on the picture bar; above its
// top, the bar's height.
TEST_F(LevelTest, DragFollowsThePointerAndStopsAtTheEnds) {
  Drag(At(sound_, 64, 120), At(sound_, 64, 175));
  EXPECT_EQ(sound_->m_nPosition, 4);
  Drag(At(picture_, 64, 120), At(picture_, 64, 175));
  EXPECT_EQ(picture_->m_nPosition, 0);
  Drag(At(picture_, 64, 120), At(picture_, 64, 2));
  // The drag reaches 130, one more than the 129 positions SETLEVEL uses for the picture. The event
  // below still carries 0xFFFF, because the value is held at the end of the range.
  EXPECT_EQ(picture_->m_nPosition, 130);
  Events events = TakeEvents();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back(), (orv::testkit::Event{kPicture, 65, 0xFFFF}));
  Drag(At(slider_, 41, 100), At(slider_, 41, 170));
  EXPECT_EQ(slider_->m_nPosition, 4);
  Drag(At(fader_, 42, 100), At(fader_, 42, 170));
  EXPECT_EQ(fader_->m_nPosition, 0);
}

// The mode buttons report their codes by the mouse and by Enter alike; 2 to 6 become the mode;
// on the sound element 6 shows the balance and 2 to 5 the level again.
TEST_F(LevelTest, ModeButtonsReportTheSameCodeByMouseAndByEnter) {
  struct Case {
    CActorSat* level;
    std::vector<WORD> codes;  // buttons 2 to 7
  };
  const Case cases[] = {{picture_, {144, 130, 147, 146, 145, 176}}, {sound_, {128, 130, 132, 129, 131, 176}}};
  for (const Case& test : cases) {
    for (int button = 2; button <= 7; ++button) {
      Click(Button(test.level, button));
      const WORD mode = button <= 6 ? static_cast<WORD>(button) : test.level->m_nMode;
      EXPECT_EQ(test.level->m_nMode, mode);
      // The click has already highlighted the element, so Enter is routed to it. The active part
      // is set by hand so that Enter acts on the same button as the click.
      test.level->m_nPart = static_cast<WORD>(button);
      PressKey(VK_RETURN);
      // Read once, after both inputs, and expected in both events: pressing a mode button must not
      // move the level.
      const DWORD value = test.level->Value();
      const WORD code = test.codes[static_cast<std::size_t>(button - 2)];
      EXPECT_EQ(TakeEvents(), (Events{{test.level->m_nId, code, value}, {test.level->m_nId, code, value}}))
          << button;
      EXPECT_EQ(test.level->m_nPart, 1);
    }
  }
  Click(Button(sound_, 6));
  EXPECT_TRUE(sound_->m_bBalance);
  EXPECT_EQ(sound_->m_nScale, 162);
  Click(Button(sound_, 2));
  EXPECT_FALSE(sound_->m_bBalance);
  EXPECT_EQ(sound_->m_nScale, 130);
  // Beside the bar and the buttons: 66.
  Click(At(picture_, 60, 175));
  EXPECT_EQ(TakeEvents(), (Events{{kSound, 131, sound_->Value()}, {kSound, 128, sound_->Value()},
                                  {kPicture, 66, picture_->Value()}}));
  EXPECT_EQ(picture_->m_nPart, 9);
}

// One key press on a level element: the active part and column memory before it, the key, and both
// after it, with KEYDOWN's result. Part 1 is the bar, 2 to 4 the left button column, 5 to 7 the
// right. The memory holds the button from which the bar was entered: Left from 6 stores 6, and
// Left again goes on to 3, the button in the same row opposite. With 64 the walk goes to the
// middle button, 3 or 6.
struct KeyCase {
  WORD from;
  WORD memory;
  UINT key;
  WORD to;
  WORD memoryAfter;
  BOOL handled;
};

TEST_F(LevelTest, KeysWalkTheBarAndTheButtonsWithTheColumnMemory) {
  const KeyCase common[] = {
      {3, 64, VK_UP, 2, 64, TRUE},     {4, 64, VK_UP, 3, 64, TRUE},     {7, 64, VK_UP, 6, 64, TRUE},
      {2, 64, VK_UP, 2, 64, TRUE},     {5, 64, VK_UP, 5, 64, TRUE},     {2, 64, VK_DOWN, 3, 64, TRUE},
      {6, 64, VK_DOWN, 7, 64, TRUE},   {4, 64, VK_DOWN, 4, 64, TRUE},   {1, 64, VK_LEFT, 3, 0, TRUE},
      {1, 5, VK_LEFT, 2, 0, TRUE},     {1, 7, VK_LEFT, 4, 0, TRUE},     {3, 0, VK_LEFT, 1, 64, FALSE},
      {6, 0, VK_LEFT, 1, 6, TRUE},     {1, 2, VK_RIGHT, 5, 0, TRUE},    {1, 4, VK_RIGHT, 7, 0, TRUE},
      {1, 64, VK_RIGHT, 6, 0, TRUE},   {4, 0, VK_RIGHT, 1, 4, TRUE},    {5, 0, VK_RIGHT, 2, 0, TRUE},
      {6, 0, VK_RIGHT, 1, 64, FALSE},  {7, 0, VK_RIGHT, 4, 0, TRUE},    {3, 64, 'A', 3, 64, TRUE},
  };
  // The two kinds differ here: Left from button 2 and Right from part 9 leave the picture element
  // where it is, while the sound element moves from 4 and 9 to a button.
  const KeyCase pictureOnly[] = {{2, 0, VK_LEFT, 2, 0, TRUE}, {9, 0, VK_RIGHT, 9, 0, TRUE}};
  const KeyCase soundOnly[] = {{4, 0, VK_LEFT, 6, 0, TRUE}, {9, 0, VK_LEFT, 6, 0, TRUE}, {9, 0, VK_RIGHT, 3, 0, TRUE}};
  // Sets part and memory anew, so the rows do not depend on their order. KEYDOWN is called
  // directly rather than through the actor, which would answer FALSE by moving the focus to a
  // neighbour.
  auto run = [](CActorSat* level, const KeyCase& test) {
    level->m_nPart = test.from;
    level->m_nColumnMemory = test.memory;
    EXPECT_EQ(level->KEYDOWN(test.key, 1, 0), test.handled) << level->m_nId << ": " << test.from << " " << test.key;
    EXPECT_EQ(level->m_nPart, test.to) << level->m_nId << ": " << test.from << " " << test.key;
    EXPECT_EQ(level->m_nColumnMemory, test.memoryAfter) << level->m_nId << ": " << test.from << " " << test.key;
  };
  for (const KeyCase& test : common) {
    run(picture_, test);
    run(sound_, test);
  }
  for (const KeyCase& test : pictureOnly) run(picture_, test);
  for (const KeyCase& test : soundOnly) run(sound_, test);
  EXPECT_TRUE(TakeEvents().empty());

  // Up and Down on the bar move the level by 4 and report it.
  picture_->m_nPart = 1;
  // A step of 4 from 128 would give 132 and stops at 130; from 2 downwards it stops at 0, which
  // matters because the position is not meant to pass below the bar's bottom.
  picture_->m_nPosition = 128;
  picture_->KEYDOWN(VK_UP, 1, 0);
  EXPECT_EQ(picture_->m_nPosition, 130);
  picture_->m_nPosition = 2;
  picture_->KEYDOWN(VK_DOWN, 1, 0);
  EXPECT_EQ(picture_->m_nPosition, 0);
  EXPECT_EQ(TakeEvents(), (Events{{kPicture, 65, 0xFFFF}, {kPicture, 65, 0}}));
}

// Left from the bar with no memory goes to button 3; a second Left moves the focus on.
TEST_F(LevelTest, LeftFromTheBarReachesTheButtonsThenThePreviousElement) {
  actor_->SETELEMENTFOCUS(kPicture);
  PumpUntilIdle();
  PressKey(VK_LEFT);
  EXPECT_EQ(picture_->m_nPart, 3);
  EXPECT_EQ(Highlighted(), std::vector<WORD>{kPicture});
  PressKey(VK_LEFT);
  EXPECT_EQ(Highlighted(), std::vector<WORD>{kController});
  PressKey(VK_ESCAPE);
  EXPECT_EQ(TakeEvents(), (Events{{kController, 48, 0}, {kController, 48, 0}}));
}

// Code 65 reports the bar, 66 what lies beside it or Enter on the slider. Position 126 of 130
// gives 63518.5, reported as 63519. An arrow reports on the key press and again on its release.
// Escape also reports 48 under the controller's id, although the slider has the focus.
TEST_F(LevelTest, SliderAndFaderReportTheBarAndWhatIsBesideIt) {
  slider_->SETLEVEL(0);
  slider_->m_nPosition = 124;
  actor_->SETELEMENTFOCUS(kSlider);
  PumpUntilIdle();
  KeyDown(VK_UP);
  EXPECT_EQ(slider_->m_nPosition, 126);
  EXPECT_EQ(TakeEvents(), (Events{{kSlider, 65, 63519}}));
  KeyUp(VK_UP);
  EXPECT_EQ(TakeEvents(), (Events{{kSlider, 65, 63519}}));
  PressKey(VK_RETURN);
  EXPECT_EQ(TakeEvents(), (Events{{kSlider, 66, 63519}}));
  KeyDown(VK_ESCAPE);
  KeyUp(VK_ESCAPE);
  EXPECT_EQ(TakeEvents(), (Events{{kController, 48, 0}, {kController, 48, 0}, {kSlider, 66, 63519}}));

  Click(At(fader_, 42, 152 - 60));
  EXPECT_EQ(fader_->m_nPosition, 60);
  Click(At(fader_, 5, 5));
  // The expected value uses the reading scale of 130, not the 133 that SETLEVEL uses. The second
  // click, beside the bar, reports the same value because it leaves the position at 60.
  const DWORD value = static_cast<DWORD>(0xFFFF * 60.0 / 130 + 0.5);
  EXPECT_EQ(TakeEvents(), (Events{{kFader, 65, value}, {kFader, 66, value}}));
  actor_->SETELEMENTFOCUS(kFader);
  PumpUntilIdle();
  KeyDown(VK_DOWN);
  EXPECT_EQ(fader_->m_nPosition, 59);
  PressKey(VK_RIGHT);  // not consumed: the focus stays on the last element
  EXPECT_EQ(Highlighted(), std::vector<WORD>{kFader});
}

// Each element draws its face, then the level from the bar's bottom up, cut to the bar, and the
// selected mode's symbol; the fader draws its knob at the level.
TEST_F(LevelTest, TheLevelIsDrawnFromTheBarsBottomUp) {
  // With the focus on the controller the level elements are drawn unhighlighted, with their normal
  // face and the fill from entry 7.
  actor_->SETELEMENTFOCUS(kController);
  picture_->SETLEVEL(0x8000);
  slider_->SETLEVEL(0xFFFF);  // past the slider's bar: it is filled and no more
  fader_->SETLEVEL(0x4000);
  PumpUntilIdle();
  // Takes a fresh picture of the screen on each call and counts the pixels that differ from the
  // layers stacked in the given order over the background; 0 is a match.
  auto shows = [&](CActorSat* level, const std::vector<Layer>& layers) {
    return Mismatches(Screen(), background_, At(level, 0, 0), level->m_rcBounds.Size(), layers);
  };
  const CRect bar = picture_->m_rcBar;
  const Layer pictureFill{&picture_->m_dibModes[7], CRect(bar.left, bar.bottom - 65, bar.right, bar.bottom)};
  // Symbols are stored from mode 2 on, so entry 1 belongs to mode 3, the mode after construction.
  const CDib& symbol = picture_->m_dibSymbols[1];
  EXPECT_EQ(shows(picture_, {Whole(picture_->m_dibNormal), pictureFill, Whole(symbol, 50, 163 - symbol.GetHeight())}), 0);

  const CRect sliderBar = slider_->m_rcBar;
  EXPECT_EQ(shows(slider_, {Whole(slider_->m_dibNormal), Layer{&slider_->m_dibModes[7], sliderBar}}), 0);

  const CRect faderBar = fader_->m_rcBar;
  // The fader's picture is drawn 5 pixels higher than its level: 0x4000 gives 33.25 of 133
  // positions, kept as 33, so 38 rows are covered from the bottom.
  const int knob = fader_->m_nPosition + 5;
  EXPECT_EQ(fader_->m_nPosition, 33);
  EXPECT_EQ(shows(fader_, {Whole(fader_->m_dibNormal),
                           Layer{&fader_->m_dibModes[7], CRect(faderBar.left, faderBar.bottom - knob, faderBar.right, faderBar.bottom)}}),
            0);

  // Highlighted, the face of the active button.
  MoveMouse(Button(picture_, 5));
  EXPECT_EQ(picture_->m_nPart, 5);
  // While highlighted the fill comes from entry 6 instead of 7, and the face from entry 3, which
  // is button 5 less 2. The level has not changed, so the fill keeps its rectangle.
  const Layer litFill{&picture_->m_dibModes[6], pictureFill.dest};
  EXPECT_EQ(shows(picture_, {Whole(picture_->m_dibModes[3]), litFill, Whole(symbol, 50, 163 - symbol.GetHeight())}), 0);
}

}  // namespace
