// Changing the channel: the control panel's list, PgUp and PgDn, the remote control's keys
// through the view; each change shows the new station's picture and tells every module (258).
// Renaming and moving stations in the search panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "devmgr/dev_callbacks.h"
#include "devmgr/dev_obj/station.h"
#include "devmgr/dev_obj/station_lst.h"
#include "orvactor/actor/actor.h"
#include "orvactor/element/list.h"
#include "tv/tests/tv_shell_fixture.h"
#include "tv/tvscan/tvscan.h"
#include "tv/tvsimple/tvsimple.h"

namespace orv::tvtest {
namespace {

class ChannelsTest : public TvShellTest {
protected:
  void SetUp() override {
    TvShellTest::SetUp();
    SwitchOnFirstTime();
    ASSERT_NE(Tv(), nullptr);
    SwitchOff();
    SwitchOn();
    ASSERT_NE(dynamic_cast<CTvSimpleActor*>(Tv()->m_pActMdl), nullptr);
  }

  // The mailbox codes 258 the module received since the trace was last cleared.
  int StationMails() const {
    const std::string text = trace_.text();
    int count = 0;
    for (std::size_t at = text.find("Mailbox 258"); at != std::string::npos; at = text.find("Mailbox 258", at + 1)) {
      ++count;
    }
    return count;
  }
  int CurrentIndex() const { return Tv()->m_pStationLst->GETINDEX(Tv()->m_pStationLst->GETCURRITEM()); }
  DWORD CurrentFrequency() const { return Tv()->CurrentStation()->GETFREQUENCY(); }
  // The picture on the screen now: the board's and the composed screen's middle.
  orv::gfx::Pixel Middle() { return Screen().at(320, 30); }
};

TEST_F(ChannelsTest, PageKeysAndRemoteKeysChangeThePictureAndTellEveryModule) {
  // From a tuner station in the middle of the list, so that every step lands on one.
  CStationLst& stations = *Tv()->m_pStationLst;
  const int middle = stations.GETSOURCENUMBER() + 2;
  static_cast<CActorList*>(Tv()->m_pActMdl->m_pList)->SELECTITEM(stations.GETKEY(middle));
  ASSERT_EQ(Tv()->CallbackActor(nullptr, 10, ACTOR_EVENT_ITEM_SELECTED, static_cast<WORD>(stations.GETKEY(middle))), 0u);
  PumpUntilIdle();
  struct Step {
    const char* how;
    std::function<void()> act;
  };
  CRemoteKeyView* view = View();
  ASSERT_NE(view, nullptr);
  const HWND shell = ShellWindow();
  auto key = [this, shell](WORD vk) {
    PostMessage(shell, WM_KEYDOWN, vk, 0);
    PostMessage(shell, WM_KEYUP, vk, 0);
  };
  const std::vector<Step> steps = {
      {"PgDn", [&] { key(VK_NEXT); }},
      {"PgUp", [&] { key(VK_PRIOR); }},
      {"remote next", [view] { view->OnRemoteKey(nullptr, 64, 0, 0); }},
      {"remote previous", [view] { view->OnRemoteKey(nullptr, 48, 0, 0); }},
  };
  int previous = CurrentIndex();
  for (const Step& step : steps) {
    trace_.Clear();
    const orv::gfx::Pixel before = Middle();
    step.act();
    PumpUntilIdle();
    Advance(100);
    // PgDn and the remote's next key step one way, PgUp and previous back.
    EXPECT_EQ(std::abs(CurrentIndex() - previous), 1) << step.how;
    previous = CurrentIndex();
    EXPECT_EQ(Tuned(), CurrentFrequency()) << step.how;
    EXPECT_EQ(StationMails(), 1) << step.how;
    EXPECT_NE(Middle(), before) << step.how;
  }
}

TEST_F(ChannelsTest, TheListElementTunesTheStationItSelects) {
  CTv* tv = Tv();
  const CStation* last = tv->m_pStationLst->GetStationAt(tv->m_pStationLst->GetSize() - 1);
  trace_.Clear();
  EXPECT_EQ(tv->CallbackActor(nullptr, 10, ACTOR_EVENT_ITEM_SELECTED, static_cast<WORD>(last->GETKEY())), 0u);
  PumpUntilIdle();
  EXPECT_EQ(Tuned(), last->GETFREQUENCY());
  EXPECT_EQ(StationMails(), 1);
}

TEST_F(ChannelsTest, TheSearchPanelRenamesAndMovesStations) {
  CTv* tv = Tv();
  ASSERT_EQ(tv->CreateScanActor(), 0);
  PumpUntilIdle();
  auto* panel = dynamic_cast<CTvScanActor*>(tv->m_pActMdl);
  ASSERT_NE(panel, nullptr);
  auto* list = dynamic_cast<CActorList*>(panel->m_pList);
  ASSERT_NE(list, nullptr);
  CStationLst& stations = *tv->m_pStationLst;
  const int source = stations.GETSOURCENUMBER();
  CStation* second = stations.GetStationAt(source + 1);
  const int key = second->GETKEY();

  // Renamed in the list element, the station takes the name.
  list->SELECTITEM(key);
  list->SetCurrentText("Heimat");
  EXPECT_EQ(tv->CallbackActor(nullptr, MDL_ID_LIST, ACTOR_EVENT_ITEM_RENAMED, static_cast<WORD>(key)), 0u);
  EXPECT_STREQ(second->GETNAME(), "Heimat");

  // Moved in front of the first tuner station, it is tuned and current.
  const int front = stations.GETKEY(source);
  trace_.Clear();
  tv->CallbackActor(nullptr, MDL_ID_LIST, ACTOR_EVENT_ITEM_MOVED, MAKELONG(key, front));
  PumpUntilIdle();
  EXPECT_EQ(stations.GETINDEX(key), source);
  EXPECT_EQ(stations.GETCURRITEM(), key);
  EXPECT_EQ(Tuned(), second->GETFREQUENCY());
  EXPECT_EQ(StationMails(), 1);

  // Both are stored when the panel goes.
  tv->CreateSimpleActor();
  PumpUntilIdle();
  CStationLst stored("\\users\\default\\orv\\tv\\channels");
  ASSERT_GT(stored.GetSize(), source);
  EXPECT_STREQ(stored.GetStationAt(source)->GETNAME(), "Heimat");
}

}  // namespace
}  // namespace orv::tvtest

namespace orv::tvtest {
namespace {

TEST_F(ChannelsTest, TheSearchPanelsFaderFineTunesTheCurrentStationAndItsResetUndoesIt) {
  CTv* tv = Tv();
  ASSERT_EQ(tv->CreateScanActor(), 0);
  PumpUntilIdle();
  const CStation* station = tv->CurrentStation();
  ASSERT_NE(station, nullptr);
  const DWORD base = station->GETFREQUENCY();
  ASSERT_EQ(Tuned(), base);

  // Run on the task's own stack, which has room for it.
  EXPECT_EQ(tv->CallbackActor(nullptr, 12, ACTOR_EVENT_LEVEL, 0x9000), 0u);
  PumpUntilIdle();
  EXPECT_EQ(station->GETFINETUNE(), 0x9000u);
  EXPECT_NE(Tuned(), base);

  EXPECT_EQ(tv->CallbackActor(nullptr, 12, ACTOR_EVENT_LEVEL_ENTER, 0), 0u);
  PumpUntilIdle();
  EXPECT_EQ(station->GETFINETUNE(), 0x7FFFu);
  EXPECT_EQ(Tuned(), base);
}

}  // namespace
}  // namespace orv::tvtest
