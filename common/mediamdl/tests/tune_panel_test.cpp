// The station-list panel base over a real tune list and a station list of the device manager:
// the list element's renames, moves and deletions reach the station list by key and are kept
// when the list is stored, and a station search lets only its scan button through.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/mediamdl/testkit/module_fixture.h"
#include "devmgr/testkit/fake_records.h"
#include "orvactor/element/tune_list.h"

namespace {

using orv::testkit::ModuleTest;
using Names = std::vector<std::string>;

const char kChannels[] = "\\users\\default\\orv\\test\\channels";

class TunePanelTest : public ModuleTest {
protected:
  void SetUp() override {
    ModuleTest::SetUp();
    stations_ = std::make_unique<CStationLst>(kChannels);
    for (const char* name : {"ONE", "TWO", "THREE", "FOUR", "FIVE"}) {
      stations_->ADDITEM(new CStation(orv::testkit::NewRadioStation(8800, name, 0)));
    }
    Module().stations = stations_.get();
    ASSERT_EQ(Module().On(), 0);
    ASSERT_EQ(Module().CreateListActor(), 0);
    list_ = dynamic_cast<CActorTuneList*>(Actor()->GETELEMENT(MDL_ID_LIST));
    ASSERT_NE(list_, nullptr);
    // The panel shows the stations under their keys, the middle one current.
    for (int index = 0; index < stations_->GetSize(); ++index) {
      list_->ADDITEM(stations_->GetStationAt(index)->GETNAME(), stations_->GETKEY(index));
    }
    list_->SELECTITEM(2);
    stations_->SETCURRITEM(2);
    Module().SHOW();
    PumpUntilIdle();
  }

  void TearDown() override {
    Module().Off();
    ModuleTest::TearDown();
  }

  static Names StationNames(const CStationLst& list) { return orv::testkit::StationNames(list); }
  CPoint OnList(int x, int y) const { return At(MDL_ID_LIST, x, y); }
  static constexpr int kRowX = 142;
  static int RowY(int row) { return 41 + 30 * row + 15; }

  std::unique_ptr<CStationLst> stations_;
  CActorTuneList* list_ = nullptr;
};

TEST_F(TunePanelTest, ARenameNamesTheStationOfItsKeyAndMarksItsRecord) {
  list_->SetCurrentText("RENAMED");
  EXPECT_EQ(StationNames(*stations_), (Names{"ONE", "TWO", "RENAMED", "FOUR", "FIVE"}));
  EXPECT_EQ(stations_->GetStationAt(2)->GETSTATION()->wFlags & QX_STATION_NAME, QX_STATION_NAME);
  EXPECT_EQ(stations_->GetStationAt(1)->GETSTATION()->wFlags & QX_STATION_NAME, 0);
  // A key the station list does not hold changes nothing.
  EXPECT_EQ(Module().CallbackActor(list_, MDL_ID_LIST, ACTOR_EVENT_ITEM_RENAMED, 77), 2u);
  // An empty edit is not a rename.
  EXPECT_EQ(Module().CallbackActor(list_, MDL_ID_LIST, ACTOR_EVENT_ITEM_RENAMED, 0xFFFF), 0u);
  EXPECT_EQ(StationNames(*stations_), (Names{"ONE", "TWO", "RENAMED", "FOUR", "FIVE"}));
}

TEST_F(TunePanelTest, ADropAtTheHeadMovesTheStationToTheFront) {
  AlignToTick();
  const CPoint from = OnList(kRowX, RowY(3));
  ButtonDown(from);
  MoveMouse(CPoint(from.x + 3, from.y + 2));
  ASSERT_EQ(list_->m_nDragState, CActorTuneList::kDragging);
  const CPoint head = OnList(kRowX, 20);
  MoveMouse(head);
  ButtonUp(head);
  EXPECT_EQ(StationNames(*stations_), (Names{"FOUR", "ONE", "TWO", "THREE", "FIVE"}));
  // A move behind another key, and to the end.
  Module().CallbackActor(list_, MDL_ID_LIST, ACTOR_EVENT_ITEM_MOVED, MAKELONG(0, 4));
  EXPECT_EQ(StationNames(*stations_), (Names{"FOUR", "TWO", "THREE", "ONE", "FIVE"}));
  Module().CallbackActor(list_, MDL_ID_LIST, ACTOR_EVENT_ITEM_MOVED, MAKELONG(3, 0xFFFF));
  EXPECT_EQ(StationNames(*stations_), (Names{"TWO", "THREE", "ONE", "FIVE", "FOUR"}));
}

TEST_F(TunePanelTest, TheDeleteButtonDeletesTheStationAndMakesTheNextCurrent) {
  ClickAt(OnList(22, 116));
  EXPECT_EQ(StationNames(*stations_), (Names{"ONE", "TWO", "FOUR", "FIVE"}));
  EXPECT_EQ(stations_->GETCURRITEM(), 3);
  // The last one: the one before becomes current; none is left after the last.
  Module().CallbackActor(list_, MDL_ID_LIST, MDL_EVENT_LIST_REMOVE, MAKELONG(4, 3));
  EXPECT_EQ(StationNames(*stations_), (Names{"ONE", "TWO", "FOUR"}));
  EXPECT_EQ(stations_->GETCURRITEM(), 3);
}

TEST_F(TunePanelTest, TheEditedListIsKeptWhenStored) {
  list_->SetCurrentText("NEW");
  Module().CallbackActor(list_, MDL_ID_LIST, ACTOR_EVENT_ITEM_MOVED, MAKELONG(4, 0xFFFE));
  Module().CallbackActor(list_, MDL_ID_LIST, ACTOR_EVENT_ITEM_REMOVED, MAKELONG(0, 1));
  stations_->FLUSH();
  CStationLst stored(kChannels);
  EXPECT_EQ(StationNames(stored), (Names{"FIVE", "TWO", "NEW", "FOUR"}));
}

TEST_F(TunePanelTest, DuringASearchOnlyTheScanButtonReachesThePanel) {
  g_bScanning(Module().GETRESOURCEHANDLE()) = 1;
  const int built = Module().simple_built;
  EXPECT_EQ(Module().CallbackActor(list_, MDL_ID_LIST, ACTOR_EVENT_ITEM_REMOVED, MAKELONG(2, 3)),
            0u);
  Module().CallbackActor(nullptr, MDL_ID_CONTROLLER, ACTOR_EVENT_NEXT, 0);
  EXPECT_EQ(Module().simple_built, built);
  EXPECT_EQ(StationNames(*stations_), (Names{"ONE", "TWO", "THREE", "FOUR", "FIVE"}));
  EXPECT_EQ(Module().CallbackActor(list_, MDL_ID_LIST, ACTOR_EVENT_TUNE_SCAN, 2), 0u);
  EXPECT_EQ(Module().m_pActMdl->m_wEventCode, ACTOR_EVENT_TUNE_SCAN);
  // Another library's search leaves this panel alone.
  g_bScanning(Module().GETRESOURCEHANDLE()) = 0;
  g_bScanning(HINSTANCE(0x4321)) = 1;
  Module().CallbackActor(list_, MDL_ID_LIST, ACTOR_EVENT_ITEM_REMOVED, MAKELONG(2, 3));
  EXPECT_EQ(StationNames(*stations_), (Names{"ONE", "TWO", "FOUR", "FIVE"}));
  g_bScanning(HINSTANCE(0x4321)) = 0;
}

TEST_F(TunePanelTest, TheControllerAndTheSelectorLeaveTheListPanel) {
  Module().CallbackActor(nullptr, MDL_ID_SELECTOR, MDL_SELECT_SOUND, 0);
  EXPECT_NE(dynamic_cast<CActorSound*>(Module().m_pActMdl), nullptr);
  ASSERT_EQ(Module().CreateListActor(), 0);
  Module().CallbackActor(nullptr, MDL_ID_CONTROLLER, ACTOR_EVENT_NEXT, 0);
  EXPECT_NE(dynamic_cast<orv::testkit::SimplePanel*>(Module().m_pActMdl), nullptr);
}

}  // namespace
