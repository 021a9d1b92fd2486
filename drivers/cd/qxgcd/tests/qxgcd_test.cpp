// QXGCD through the device manager's CD device: the enable entry, the kinds of disc over real
// images, the disc id and the CD player's titles, the volume copy, the door timer and the tray.
#include <gtest/gtest.h>

#include <cstring>

#include "drivers/cd/qxgcd/tests/gcd_fixture.h"
#include "platform/dos/cdrom.h"
#include "platform/dos/dpmi.h"
#include "platform/kernel/module.h"

namespace orv::gcdtest {
namespace {

using orv::testkit::HasLine;

class QxGcdTest : public GcdTest {
protected:
  // The driver's entries by ordinal, from the library loaded by name.
  QXENABLEPROC Enable() {
    library_ = LoadLibrary("QXGCD.DRV");
    EXPECT_GE(library_.value(), 32);
    return reinterpret_cast<QXENABLEPROC>(GetProcAddress(library_, MAKEINTRESOURCE(QX_ORDINAL_ENABLE)));
  }
  void TearDown() override {
    if (library_.value() >= 32) FreeLibrary(library_);
    GcdTest::TearDown();
  }
  WORD Escape(CDevCD& cd, WORD code, WORD in = 0) {
    return QxEscape(cd.GetDescriptor(), nullptr, code, &in, nullptr);
  }
  // The state words of the module code 1 callbacks so far, and forgets them.
  std::vector<WORD> States() {
    std::vector<WORD> states;
    for (const auto& call : module_.calls) {
      if (call.code == QX_MC_STATE) states.push_back(static_cast<WORD>(call.lParam));
    }
    module_.calls.clear();
    return states;
  }

  // The door opened and closed, each seen by the door timer: the next disc of the list.
  void NextDisc() {
    Drive()->ToggleDoor();
    Advance(2000);
    Drive()->ToggleDoor();
    Advance(2000);
  }

  HINSTANCE library_;
};

TEST_F(QxGcdTest, EnableAnswersItsSizeAndChecksNameIdAndExtensions) {
  InstallDrive({AudioDisc("AUDIO", 1)}, "AUDIO.CUE");
  QXENABLEPROC enable = Enable();
  ASSERT_NE(enable, nullptr);
  EXPECT_EQ(enable("cd", 0, nullptr), QxDescriptorSize(4));
  std::vector<BYTE> storage(QxDescriptorSize(4));
  auto* desc = reinterpret_cast<QXDESC*>(storage.data());
  EXPECT_EQ(enable(nullptr, 0, desc), QX_ERROR_ILLEGALPARAM);
  EXPECT_EQ(enable("anything", 3, desc), QX_OK);
  EXPECT_EQ(desc->dwHardwareID, 0x6001u);
  EXPECT_EQ(desc->wDevClass, QXDEV_CD_GENERIC);
  EXPECT_EQ(desc->wVersion, 277);
  EXPECT_STREQ(desc->szDevName, "Generic CD device driver");
  EXPECT_EQ(desc->wUnit, 3);
  EXPECT_EQ(desc->nDevSize, sizeof(QXDEVICE));
  ASSERT_EQ(desc->nFunctions, 4);
  EXPECT_EQ((std::vector<WORD>(desc->lpFunctionIds, desc->lpFunctionIds + 4)), (std::vector<WORD>{0, 1, 2, 11}));

  // A missing id is a failure with the driver's own code.
  ASSERT_EQ(CONFIGWRITEITEM("\\hardware\\devices\\cd\\id", CONFIG_DELETE, nullptr, 0), CONFIG_OK);
  DWORD id = 0;
  ASSERT_NE(CONFIGREADITEM("\\hardware\\devices\\cd\\id", CONFIG_DWORD, &id, sizeof id), CONFIG_OK);
  trace_.Clear();
  EXPECT_EQ(enable("cd", 0, desc), QX_ERROR_FAILED);
  EXPECT_TRUE(HasLine(trace_.lines(), "Generic CD: Enable(): id not found"));
}

TEST_F(QxGcdTest, WithoutTheExtensionsEnableLogsAndFails) {
  InstallDrive({}, "", "2.23", false);
  QXENABLEPROC enable = Enable();
  std::vector<BYTE> storage(QxDescriptorSize(4));
  EXPECT_EQ(enable("cd", 0, reinterpret_cast<QXDESC*>(storage.data())), QX_ERROR_FAILED);
  EXPECT_TRUE(HasLine(trace_.lines(), "Generic CD: MSCDEX NOT INSTALLED: Enable FAILED"));
  EXPECT_EQ(Log(), "Generic CD\tError:\r\nMSCDEX not installed properly\r\n\r\n");
}

TEST_F(QxGcdTest, OnlyAVersionBelowTwoTwentyWarns) {
  const std::pair<const char*, bool> table[] = {{"2.19", true}, {"1.50", true}, {"2.20", false}, {"3.0", false}, {"2.23", false}};
  for (auto [version, warns] : table) {
    home_.WriteFile("ORV\\orvshell.log", "");
    InstallDrive({AudioDisc("AUDIO", 1)}, "AUDIO.CUE", version);
    QXENABLEPROC enable = Enable();
    std::vector<BYTE> storage(QxDescriptorSize(4));
    EXPECT_EQ(enable("cd", 0, reinterpret_cast<QXDESC*>(storage.data())), QX_OK) << version;
    EXPECT_EQ(Log().find("older MSCDEX version installed") != std::string::npos, warns) << version;
    FreeLibrary(library_);
    library_ = HINSTANCE();
  }
}

TEST_F(QxGcdTest, EachKindOfDiscIsRecognised) {
  IsoOptions plain;
  IsoOptions xa;
  xa.xa = true;
  xa.volume_id = "VIDEOCD";
  IsoOptions photo_by_application = xa;
  photo_by_application.volume_id = "PICTURES";
  photo_by_application.application = "CDI/PCD/APPL.PCD";  // "APPL.PCD" at byte 582
  IsoOptions photo_by_volume = xa;
  photo_by_volume.volume_id = "PCD_0001";
  IsoOptions cdi;
  cdi.cdi = true;
  struct Row {
    std::string disc;
    WORD type;
    WORD tracks;
  };
  const Row table[] = {
      {AudioDisc("AUDIO", 3), QX_CD_AUDIO, 3},
      {DataDisc("MIXED", plain, 2), QX_CD_DATA, 2},  // ISO plus audio: data, its audio tracks counted
      {DataDisc("PHOTOAPP", photo_by_application), QX_CD_PHOTO, 0},
      {DataDisc("PHOTOVOL", photo_by_volume), QX_CD_PHOTO, 0},
      {DataDisc("VCD", xa), QX_CD_VIDEO, 0},
      {DataDisc("CDI", cdi), QX_CD_VIDEO, 0},
  };
  std::vector<std::string> discs;
  for (const Row& row : table) discs.push_back(row.disc);
  InstallDrive(discs, discs[0]);
  CDevCD& cd = Opened();
  for (const Row& row : table) {
    SCOPED_TRACE(row.disc);
    ASSERT_EQ(cd.GetVolinfo(), QX_OK);
    EXPECT_EQ(cd.GETTYPE(), row.type);
    EXPECT_EQ(cd.GETNUMBERTRACKS(), row.tracks);
    EXPECT_EQ(cd.GETDRIVELETTER(), 'E');
    NextDisc();
  }
}

TEST_F(QxGcdTest, DataDiscsKeepTheirVolumeIdAsTitleAndVideoDiscsGetTheirTime) {
  IsoOptions plain;
  plain.volume_id = "HOLIDAYS";
  IsoOptions xa;
  xa.xa = true;
  InstallDrive({DataDisc("DATA", plain), DataDisc("VCD", xa)}, "DATA.CUE");
  CDevCD& cd = Opened();
  EXPECT_EQ(cd.GETTYPE(), QX_CD_DATA);
  EXPECT_EQ(std::string(cd.GETTITLE()), Padded("HOLIDAYS", 32));
  NextDisc();
  ASSERT_EQ(cd.GetVolinfo(), QX_OK);
  EXPECT_EQ(cd.GETTYPE(), QX_CD_VIDEO);
  DWORD sectors = 0;
  ASSERT_EQ(Drive()->VolumeSize(sectors), 0);
  QXTHMS total{};
  cd.GETTOTALTIME(&total);
  EXPECT_EQ(total.bMinutes, sectors / 4500 % 60);
  EXPECT_EQ(total.bSeconds, sectors % 4500 / 75);
}

TEST_F(QxGcdTest, AnOpenDoorOrAnEmptyDriveGivesNoDiscAndOpensTheTray) {
  InstallDrive({AudioDisc("AUDIO", 2)}, "");  // nothing inserted
  CDevCD& cd = Opened();
  EXPECT_EQ(cd.GETTYPE(), 0);
  EXPECT_EQ(cd.GETNUMBERTRACKS(), 0);
  EXPECT_TRUE(HasLine(trace_.lines(), "Generic CD: DevVolInfo(): Tray Empty -> OPEN TRAY!"));
  EXPECT_TRUE(Drive()->DoorOpen());
  // Closed, the disc of the list goes in; opened, the query reports no disc again.
  Drive()->ToggleDoor();
  Advance(2000);
  ASSERT_EQ(cd.GetVolinfo(), QX_OK);
  EXPECT_EQ(cd.GETTYPE(), QX_CD_AUDIO);
  Drive()->ToggleDoor();
  Advance(2000);
  trace_.Clear();
  ASSERT_EQ(cd.GetVolinfo(), QX_OK);
  EXPECT_EQ(cd.GETTYPE(), 0);
  EXPECT_TRUE(HasLine(trace_.lines(), "Generic CD: DevVolInfo(): Tray Empty -> OPEN TRAY!"));
}

TEST_F(QxGcdTest, AFailedStatusRequestGivesNoDisc) {
  InstallDrive({AudioDisc("AUDIO", 2)}, "AUDIO.CUE");
  CDevCD& cd = Opened();
  // The copy answers until a change: the failure is seen on a fresh query.
  NextDisc();
  Drive()->FailNextRequest(orv::dos::kCdErrorGeneral);
  ASSERT_EQ(cd.GetVolinfo(), QX_OK);
  EXPECT_EQ(cd.GETTYPE(), 0);
  EXPECT_TRUE(Drive()->DoorOpen());
}

// The disc id: track 1's start, or volume size + 513 for one or two tracks, plus the starts of
// the tracks from 2 on, each as frame + 256 x second + 65536 x minute.
TEST_F(QxGcdTest, TheDiscIdFollowsTheTrackStarts) {
  auto value = [](DWORD block) {
    const DWORD address = orv::dos::RedBookOf(block);
    return (address & 0xFF) + 256 * ((address >> 8) & 0xFF) + 65536 * ((address >> 16) & 0xFF);
  };
  for (int tracks : {1, 2, 10}) {
    SCOPED_TRACE(tracks);
    std::vector<DWORD> starts;
    const std::string name = "T" + std::to_string(tracks);
    const std::string disc = AudioDisc(name, tracks, 2, &starts);
    InstallDrive({disc}, disc);
    DWORD sectors = 0;
    ASSERT_EQ(Drive()->VolumeSize(sectors), 0);
    DWORD id = tracks <= 2 ? sectors + 513 : value(starts[0]);
    for (int track = 1; track < tracks; ++track) id += value(starts[static_cast<std::size_t>(track)]);
    char section[16];
    std::snprintf(section, sizeof section, "%lx", static_cast<unsigned long>(id));
    home_.WriteFile("WINDOWS\\cdplayer.ini", std::string("[") + section + "]\r\ntitle=Disc " + name +
                                                  "\r\nartist=The Generators\r\n");
    CDevCD& cd = Opened();
    EXPECT_EQ(cd.GetVolInfo().GetDiscId(), id);
    EXPECT_EQ(std::string(cd.GETTITLE()), Padded("Disc " + name));
    EXPECT_EQ(std::string(cd.GETARTIST()), Padded("The Generators"));
    cd.Close();
    DeleteManager();
  }
}

TEST_F(QxGcdTest, ADiscMissingFromThePlayersListIsUnlisted) {
  InstallDrive({AudioDisc("AUDIO", 3)}, "AUDIO.CUE");
  home_.WriteFile("WINDOWS\\cdplayer.ini", "[1234]\r\ntitle=Another disc\r\n");
  CDevCD& cd = Opened();
  EXPECT_EQ(cd.GETTYPE(), QX_CD_AUDIO);
  EXPECT_STREQ(cd.GETTITLE(), "gbglpgls");
  EXPECT_STREQ(cd.GETARTIST(), "");
  EXPECT_EQ(cd.GetVolInfo().GetDiscId(), 0u);
}

TEST_F(QxGcdTest, ALongTitleIsCutAt48) {
  std::vector<DWORD> starts;
  const std::string disc = AudioDisc("AUDIO", 1, 2, &starts);
  InstallDrive({disc}, disc);
  DWORD sectors = 0;
  ASSERT_EQ(Drive()->VolumeSize(sectors), 0);
  char section[16];
  std::snprintf(section, sizeof section, "%lx", static_cast<unsigned long>(sectors + 513));
  const std::string title(60, 'x');
  home_.WriteFile("WINDOWS\\cdplayer.ini", std::string("[") + section + "]\r\ntitle=" + title + "\r\n");
  CDevCD& cd = Opened();
  EXPECT_EQ(std::string(cd.GETTITLE()), std::string(48, 'x'));
  // No artist: the default, padded like a text.
  EXPECT_EQ(std::string(cd.GETARTIST()), Padded("gbglpgls"));
}

TEST_F(QxGcdTest, RepeatedQueriesAnswerTheCopyUntilTheTimerSeesAChange) {
  InstallDrive({AudioDisc("AUDIO", 3), AudioDisc("OTHER", 5), AudioDisc("THIRD", 7)}, "AUDIO.CUE");
  CDevCD& cd = Opened();
  EXPECT_EQ(cd.GETNUMBERTRACKS(), 3);
  trace_.Clear();
  ASSERT_EQ(cd.GetVolinfo(), QX_OK);
  EXPECT_TRUE(HasLine(trace_.lines(), "Generic CD: DevVolInfo(): Returned BUFFER"));
  EXPECT_EQ(cd.GETNUMBERTRACKS(), 3);

  // Out and in within one period (the next disc goes in): nothing is sent and the copy still
  // answers.
  Drive()->ToggleDoor();
  Drive()->ToggleDoor();
  Advance(2000);
  EXPECT_TRUE(States().empty());
  ASSERT_EQ(cd.GetVolinfo(), QX_OK);
  EXPECT_EQ(cd.GETNUMBERTRACKS(), 3);

  // The door key twice across a period: the timer reports both changes, the next disc is read.
  orv::outside::ToggleCdDoor();
  Advance(2000);
  EXPECT_EQ(States(), std::vector<WORD>{0});
  EXPECT_TRUE(Drive()->DoorOpen());
  orv::outside::ToggleCdDoor();
  Advance(2000);
  EXPECT_EQ(States(), std::vector<WORD>{1});
  ASSERT_EQ(cd.GetVolinfo(), QX_OK);
  EXPECT_EQ(cd.GETNUMBERTRACKS(), 7);
}

TEST_F(QxGcdTest, TheTrayEscapeOpensAndClosesAndTellsTheModule) {
  InstallDrive({AudioDisc("AUDIO", 3)}, "AUDIO.CUE");
  CDevCD& cd = Opened();
  module_.calls.clear();
  EXPECT_EQ(Escape(cd, QX_ESC_QUERYCOMMAND, QX_ESC_TRAY), QX_OK);
  EXPECT_EQ(Escape(cd, QX_ESC_QUERYCOMMAND, QX_ESC_STOP), QX_ERROR_NOTSUPPORTED);
  EXPECT_EQ(Escape(cd, QX_ESC_STOP), QX_ERROR_NOTSUPPORTED);
  EXPECT_EQ(Escape(cd, QX_ESC_TRAY), QX_OK);
  EXPECT_TRUE(Drive()->DoorOpen());
  EXPECT_EQ(States(), std::vector<WORD>{0});
  EXPECT_EQ(Escape(cd, QX_ESC_TRAY), QX_OK);
  EXPECT_FALSE(Drive()->DoorOpen());
  EXPECT_EQ(States(), std::vector<WORD>{1});
}

TEST_F(QxGcdTest, AVolumeQueryWithoutARecordAnswersItsSize) {
  InstallDrive({AudioDisc("AUDIO", 1)}, "AUDIO.CUE");
  CDevCD& cd = Opened();
  EXPECT_EQ(QxVolInfo(cd.GetDescriptor(), nullptr, nullptr), sizeof(QXVOLINFO));
  EXPECT_EQ(sizeof(QXVOLINFO), 120u);
}

TEST_F(QxGcdTest, AnOpenWithoutConventionalMemoryFailsAndKeepsNothing) {
  InstallDrive({AudioDisc("AUDIO", 1)}, "AUDIO.CUE");
  WriteDeviceKey("cd", "cd", "QXGCD.DRV");
  CreateManager();
  CDevCD& cd = Filed<CDevCD>("cd");
  orv::dos::testing::FailDosAllocAfter(2);
  EXPECT_EQ(cd.Open(&module_), QX_ERROR_FAILED);
  // The two blocks it got were given back: all of conventional memory is free again.
  orv::dos::testing::FailDosAllocAfter(-1);
  const DWORD block = GlobalDOSAlloc(0x80000);
  EXPECT_NE(block, 0u);
  GlobalDOSFree(LOWORD(block));
  EXPECT_EQ(cd.Open(&module_), QX_OK);
  EXPECT_EQ(cd.GETTYPE(), QX_CD_AUDIO);
}

}  // namespace
}  // namespace orv::gcdtest
