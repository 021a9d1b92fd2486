// QXTV names the stations it finds from their VPS codes through VEXATTI.DLL, and the chip
// interface closes once QXTV and every other client have closed it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "drivers/tv/tests/board_fixture.h"
#include "drivers/vtext/tests/vexatti_fixture.h"
#include "drivers/vtext/vexatti/vexatti.h"
#include "outside/teletext/decoder_chip.h"
#include "outside/vxk/vxk_control.h"
#include "platform/kernel/module.h"

namespace {

using orv::testkit::kTvChannels;
using orv::testkit::ScanModule;
using orv::testkit::StationNames;
using Names = std::vector<std::string>;

std::string SetupFile(const char* name) {
  std::ifstream in(std::string(ORV_SOURCE_DIR) + "/outside/setup/" + name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class QxtvVpsTest : public orv::testkit::TvBoardTest {
protected:
  // The board that shares its hardware with the video CD board, with the teletext decoder.
  CDevTv& OpenTv() {
    InstallBoard(0x8513);
    home_.WriteFile("ORV\\DEMO\\HARDWARE.INI", "[TV]\r\nPresent=1\r\nTuner=1\r\nTeletextDecoder=1\r\n");
    Board().Install();
    orv::teletext::TheTeletextChip().Install();
    orv::outside::TheVxk().Reset();
    orv::testkit::InstallDeliverable(home_, "VEXATTI.DLL");
    home_.InstallModule("VXK.DLL");
    home_.WriteFile("WINDOWS\\TT_VPS.INI", SetupFile("TT_VPS.INI"));
    shell_ = MakeShell();
    CDevTv& tv = MakeTv();
    EXPECT_EQ(tv.Open(&module_), QX_OK);
    return tv;
  }

  HWND shell_;
  ScanModule module_;
};

TEST_F(QxtvVpsTest, TheSearchNamesTheWorldsChannels) {
  CDevTv& tv = OpenTv();
  CStationLst* list = tv.MAKESTATIONLST(kTvChannels);
  ASSERT_EQ(tv.SCAN(list), QX_OK);
  // The channel without teletext is named all the same: VPS comes with the picture, and the
  // interface is open from the channels before.
  EXPECT_EQ(StationNames(*list), (Names{"SVHS", "Composite", "Internal", "Kanal Nord", "Rundblick", "Lindenkanal",
                                        "Wetterbild", "Stadtfenster", "Sportwelle"}));
  ASSERT_EQ(tv.Close(), QX_OK);
  EXPECT_FALSE(orv::outside::TheVxk().state().module_open);
}

TEST_F(QxtvVpsTest, TheInterfaceClosesAfterQxtvAndASecondClient) {
  CDevTv& tv = OpenTv();
  CStationLst* list = tv.MAKESTATIONLST(kTvChannels);
  ASSERT_EQ(tv.SCAN(list), QX_OK);
  ASSERT_TRUE(orv::outside::TheVxk().state().module_open);
  const HINSTANCE library = LoadLibrary("VEXATTI.DLL");
  ASSERT_GE(library.value(), 32);
  auto init = reinterpret_cast<TTINOARGPROC>(GetProcAddress(library, "TTI_Init"));
  auto close = reinterpret_cast<TTINOARGPROC>(GetProcAddress(library, "TTI_Close"));
  EXPECT_EQ(init(), TTI_ERR_INUSE);
  ASSERT_EQ(tv.Close(), QX_OK);
  EXPECT_TRUE(orv::outside::TheVxk().state().module_open);
  EXPECT_EQ(close(), TTI_OK);
  EXPECT_FALSE(orv::outside::TheVxk().state().module_open);
  EXPECT_EQ(close(), TTI_ERR_NOTINUSE);
  FreeLibrary(library);
}

}  // namespace
