// QXTV's bookkeeping where a plain reading of its design loses track: the chip interface's
// opens, a record opened twice, the enable count, tuning without a band table and the key
// colour kept in ORVCFG.INI.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "drivers/tv/tests/board_fixture.h"
#include "drivers/tv/tests/chip_stub.h"
#include "platform/kernel/module.h"
#include "platform/kernel/profile.h"
#include "platform/user/user.h"

namespace {

using orv::testkit::FakeModule;
using orv::testkit::kTvChannels;
using orv::testkit::kTvDriverFile;
using orv::testkit::NewTvStation;
using orv::testkit::ScanModule;
using orv::testkit::TvBoardTest;

class TvFaultTest : public TvBoardTest {};

TEST_F(TvFaultTest, EveryOpenOfTheChipInterfaceIsClosedOnce) {
  struct Case {
    std::vector<WORD> answers;
    int inits;   // TTI_Init calls: at open, and again before each VPS read while one is pending
    int closes;  // one per answer that opened: 0, 101 (already open) and 105 (poor reception)
  };
  home_.InstallModule(kChipStubFile);
  const Case cases[] = {
      {{0}, 1, 1}, {{101}, 1, 1}, {{105}, 1, 1}, {{102}, 2, 0}, {{104, 0}, 2, 1},
  };
  MakeShell();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answers.front());
    InstallBoard(0x8513);
    CDevTv& tv = MakeTv();
    auto control = reinterpret_cast<CHIPSTUBCONTROLPROC>(GetProcAddress(GetModuleHandle("VEXATTI"), "STUBCONTROL"));
    ASSERT_NE(control, nullptr);
    *control() = ChipStubControl{};
    for (std::size_t i = 0; i < c.answers.size(); ++i) control()->initAnswers[i] = c.answers[i];
    control()->initAnswerCount = static_cast<int>(c.answers.size());
    ScanModule module;
    ASSERT_EQ(tv.Open(&module), QX_OK);
    // The search reads VPS data on its first channel.
    module.on_report = [](const orv::testkit::ScanReport& report) {
      if (report.name == "Channel 0") CDevMgr::StopIdle(1);
    };
    tv.SCAN(tv.MAKESTATIONLST(kTvChannels));
    ASSERT_EQ(tv.Close(), QX_OK);
    // An interface that never opens is asked again at every read.
    if (c.closes == 0) {
      EXPECT_GE(control()->initCalls, c.inits);
    } else {
      EXPECT_EQ(control()->initCalls, c.inits);
    }
    EXPECT_EQ(control()->closeCalls, c.closes);
    DeleteManager();
  }
}

TEST_F(TvFaultTest, ARecordOpenedTwiceIsOneClient) {
  InstallBoard(0xA000);
  MakeShell();
  CDevTv& tv = MakeTv();
  FakeModule module;
  ASSERT_EQ(tv.Open(&module), QX_OK);
  QXDEVICE* record = tv.GetDeviceRecord();
  ASSERT_EQ(QxOpen(tv.GetDescriptor(), record, record->lpNtyProc), QX_OK);
  ASSERT_EQ(tv.Close(), QX_OK);
  EXPECT_FALSE(Board().state().open);
  EXPECT_FALSE(TvWindow());
}

TEST_F(TvFaultTest, TheEnableCountStopsAtZero) {
  InstallBoard(0xA000);
  const HINSTANCE library = LoadLibrary(kTvDriverFile);
  ASSERT_GE(library.value(), 32);
  auto enable = reinterpret_cast<QXENABLEPROC>(GetProcAddress(library, MAKEINTRESOURCE(QX_ORDINAL_ENABLE)));
  auto disable = reinterpret_cast<QXDISABLEPROC>(GetProcAddress(library, MAKEINTRESOURCE(QX_ORDINAL_DISABLE)));
  const WORD size = enable("tv", 0, nullptr);
  std::vector<std::byte> storage(size);
  auto* desc = reinterpret_cast<QXDESC*>(storage.data());
  ASSERT_EQ(enable("tv", 0, desc), QX_OK);
  EXPECT_EQ(desc->nFunctions, 9);
  EXPECT_EQ(disable(desc), QX_OK);
  desc->wDevClass = QXDEV_TV_ANALOG;
  EXPECT_EQ(disable(desc), QX_OK);
  desc->wDevClass = 3;
  EXPECT_EQ(disable(desc), QX_ERROR_ILLEGALPARAM);
  EXPECT_EQ(disable(nullptr), QX_ERROR_ILLEGALPARAM);
  // The next enable is a first one again: it reads the channel table, which is gone now.
  std::filesystem::remove(home_.OnC("WINDOWS\\VexaTV.DAT"));
  EXPECT_EQ(enable("tv", 0, desc), QX_ERROR_FAILED);
  EXPECT_EQ(enable(nullptr, 0, desc), QX_ERROR_ILLEGALPARAM);
  FreeLibrary(library);
}

TEST_F(TvFaultTest, TuningWithoutBandTableHasNoOffset) {
  InstallBoard(0xA010);
  MakeShell();
  CDevTv& tv = MakeTv();
  FakeModule module;
  ASSERT_EQ(tv.Open(&module), QX_OK);
  QXSTATION* record = NewTvStation(182250000, "far");
  record->nTuning = 0xFFFF;
  CStation station(record, sizeof(QXTVSTATION));
  ASSERT_EQ(tv.TUNE(&station), QX_OK);
  EXPECT_EQ(Board().state().frequency, 182250000u);
}

TEST_F(TvFaultTest, TheKeyColourIsWrittenOnlyWhenItChanges) {
  orv::gdi::SetScreenBitsPerPixel(24);
  InstallBoard(0x8513);
  const HWND shell = MakeShell();
  CDevTv& tv = MakeTv();
  FakeModule module;
  ASSERT_EQ(tv.Open(&module), QX_OK);
  CRect place(0, 0, 200, 150);
  ASSERT_EQ(tv.SetVideoRect(&place, shell, HWND(0)), QX_OK);
  PumpUntilIdle();
  char text[32] = {};
  GetPrivateProfileString("Misc", "TVKeyColor", "", text, sizeof text, "ORVCFG.INI");
  EXPECT_EQ(std::string(text), "0x08FF00FF");  // the board's key, with the index it reports
  // Painting again with the same colour leaves the file alone.
  WritePrivateProfileString("Misc", "TVKeyColor", "kept", "ORVCFG.INI");
  InvalidateRect(TvWindow(), nullptr, FALSE);
  PumpUntilIdle();
  GetPrivateProfileString("Misc", "TVKeyColor", "", text, sizeof text, "ORVCFG.INI");
  EXPECT_EQ(std::string(text), "kept");
}

}  // namespace
