// The first switch-on of a new home: the search panel runs the channel search with the picture
// in its frame, lists the world's channels (never the video inputs), saves them, and shows the
// station it selects.
#include <gtest/gtest.h>

#include <filesystem>

#include "config/orvcfg.h"
#include "devmgr/dev_obj/station.h"
#include "devmgr/dev_obj/station_lst.h"
#include "orvactor/actor/actor.h"
#include "orvactor/element/framed_display.h"
#include "orvactor/element/list.h"
#include "tv/tests/tv_shell_fixture.h"
#include "tv/tvscan/tvscan.h"

namespace orv::tvtest {
namespace {

using FirstSwitchOnTest = TvShellTest;

TEST_F(FirstSwitchOnTest, TheSearchPanelListsTheWorldsChannelsAndShowsTheSelectedOne) {
  SwitchOnFirstTime();
  CTv* tv = Tv();
  ASSERT_NE(tv, nullptr);
  EXPECT_EQ(tv->m_bOn, 1);
  ASSERT_NE(dynamic_cast<CTvScanActor*>(tv->m_pActMdl), nullptr) << trace_.text();

  std::vector<DWORD> world;
  for (const auto& channel : Board().channels()) world.push_back(channel.frequency);
  std::vector<DWORD> found;
  for (int i = 0; i < tv->m_pStationLst->GetSize(); ++i) {
    const CStation* station = tv->m_pStationLst->GetStationAt(i);
    if (!station->ISSOURCE()) found.push_back(station->GETFREQUENCY());
  }
  EXPECT_EQ(found, world);

  // Saved: a list read from the store holds the same stations.
  CStationLst stored("\\users\\default\\orv\\tv\\channels");
  EXPECT_EQ(stored.GetSize(), tv->m_pStationLst->GetSize());
  EXPECT_TRUE(std::filesystem::exists(home_.OnC("ORV\\ORVCFG.DAT")));

  // The list element holds the tuner stations only.
  auto* list = dynamic_cast<CActorList*>(tv->m_pActMdl->m_pList);
  ASSERT_NE(list, nullptr);
  int listed = 0;
  for (int i = 0; i < tv->m_pStationLst->GetSize(); ++i) {
    const CStation* station = tv->m_pStationLst->GetStationAt(i);
    const bool shown = list->GETITEM(station->GETKEY()) != nullptr;
    EXPECT_EQ(shown, !station->ISSOURCE()) << station->GETNAME();
    listed += shown ? 1 : 0;
  }
  EXPECT_EQ(listed, static_cast<int>(world.size()));
  EXPECT_GT(tv->m_pStationLst->GETSOURCENUMBER(), 0);

  // The selected station is on the board, and its picture fills the frame.
  const CStation* current = tv->CurrentStation();
  ASSERT_NE(current, nullptr);
  EXPECT_FALSE(current->ISSOURCE());
  EXPECT_EQ(Tuned(), current->GETFREQUENCY());
  EXPECT_TRUE(VideoOn());
  auto* frame = dynamic_cast<CActorMFFrame*>(tv->m_pActMdl->m_pFrame);
  ASSERT_NE(frame, nullptr);
  const CRect inner = *frame->GETRECT();
  EXPECT_TRUE(PictureOver(inner)) << WindowTree();
  Screenshot("tv_search.png");
}

}  // namespace
}  // namespace orv::tvtest

namespace orv::tvtest {
namespace {

// Without a supported board the driver's demo stations are found; the first of them has key 0.
class DemoSwitchOnTest : public TvShellTest {
protected:
  void SetUp() override {
    TvShellTest::SetUp();
    DWORD none = 0;
    CONFIGWRITEITEM("\\hardware\\devices\\tv\\id", CONFIG_DWORD, &none, sizeof none);
    CONFIGFLUSH();
  }
};

TEST_F(DemoSwitchOnTest, AStationOfKeyZeroIsListed) {
  SwitchOnFirstTime();
  CTv* tv = Tv();
  ASSERT_NE(tv, nullptr);
  ASSERT_NE(dynamic_cast<CTvScanActor*>(tv->m_pActMdl), nullptr);
  const auto* first = static_cast<const CStation*>(tv->m_pStationLst->GETITEM(0));
  ASSERT_NE(first, nullptr);
  ASSERT_FALSE(first->ISSOURCE());
  auto* list = dynamic_cast<CActorList*>(tv->m_pActMdl->m_pList);
  ASSERT_NE(list, nullptr);
  EXPECT_NE(list->GETITEM(0), nullptr);
}

TEST_F(DemoSwitchOnTest, ASearchWithoutRectangleIsRefused) {
  SwitchOnFirstTime();
  ASSERT_NE(Tv(), nullptr);
  EXPECT_EQ(Tv()->Scan(nullptr), 2);
}

}  // namespace
}  // namespace orv::tvtest
