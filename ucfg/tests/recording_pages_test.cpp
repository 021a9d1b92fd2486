// The Recording, Remote and Radio pages driven by input, read back from the store and from
// orvcfg.ini.
#include <cstddef>
#include <filesystem>
#include <string>

#include <vector>

#include "devmgr/qxdrv.h"
#include "platform/kernel/dos_path.h"
#include "platform/kernel/module.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/version.h"
#include "ucfg/recording_page.h"
#include "ucfg/tests/page_fixture.h"

namespace {

using vexaconf::testing::PageTest;

// Each fixture test prepares the store, the profile or the drives, opens a page by number (7
// recording, 6 remote, 9 radio), works controls by their ids and presses OK before reading
// results. An accepted or replaced recording path lands in two places, the store item and the
// profile's RecPath, which RecPath() reads back. The RecordingKilobytes test calls the page's text
// conversions directly and opens no window.
constexpr const char* kMinFree = "\\hardware\\recording\\minfree";
constexpr const char* kPath = "\\users\\default\\orv\\recording\\path";
constexpr const char* kDelay = "\\hardware\\devices\\remotemouse\\delay";
constexpr const char* kCom = "\\hardware\\devices\\remotemouse\\com";
constexpr const char* kRemoteId = "\\hardware\\devices\\remotemouse\\id";

class RecordingPageTest : public PageTest {
protected:
  // The default "(none)" tells a missing key from an empty one. The profile is read anew on each
  // call, so a call after OK sees what OK wrote.
  static std::string RecPath() {
    char value[256] = "";
    GetPrivateProfileString("Misc", "RecPath", "(none)", value, sizeof value, "orvcfg.ini");
    return value;
  }
  // Types a path into the page and presses OK.
  void StorePath(const std::string& path) {
    // A failed ASSERT leaves only this helper, and the calling test goes on to its own checks.
    ASSERT_TRUE(Open(7));
    SetText(1094, path);
    Ok();
  }
};

// A spin step is 512 KB. Down from 600 gives 88, but a result of zero or less becomes 512, as for
// 512 and 100. Up from 4194000 gives 4194512, above the limit, which CheckedKilobytes corrects
// separately; at the limit itself, up changes nothing. Empty text counts as 0.
TEST(RecordingKilobytes, SpinChangeAndStore) {
  const struct {
    const char* text;
    const char* up;
    const char* down;
  } spins[] = {{"600", "1112", "88"}, {"512", "1024", "512"}, {"100", "612", "512"},
               {"4194000", "4194512", "4193488"}, {"4194303", "4194303", "4193791"}, {"", "512", "512"}};
  for (const auto& s : spins) {
    SCOPED_TRACE(s.text);
    EXPECT_EQ(std::string(Recording::SpinKilobytes(s.text, true)), s.up);
    EXPECT_EQ(std::string(Recording::SpinKilobytes(s.text, false)), s.down);
  }
  // The result is the replacement text, or empty when the input may stay. The limit 4194303 is the
  // last kilobyte count whose bytes fit a DWORD: times 1024 it is 0xFFFFFC00, and one more would
  // wrap to 0.
  EXPECT_EQ(std::string(Recording::CheckedKilobytes("4194512")), "4194303");
  EXPECT_EQ(std::string(Recording::CheckedKilobytes("4194304")), "4194303");
  EXPECT_EQ(std::string(Recording::CheckedKilobytes("4194303")), "");
  EXPECT_EQ(std::string(Recording::CheckedKilobytes("-1")), "4194303");
  EXPECT_EQ(Recording::MinFreeOfText("2048"), 0x200000u);
  EXPECT_EQ(Recording::MinFreeOfText("4194303"), 0xFFFFFC00u);
  EXPECT_EQ(Recording::MinFreeOfText("0"), 0u);
}

TEST_F(RecordingPageTest, FreeSpaceShownInKilobytesSpunAndStoredInBytes) {
  ASSERT_TRUE(Open(7));
  EXPECT_EQ(Value(kMinFree), 0x100000u);
  EXPECT_EQ(Text(1008), "1024");
  EXPECT_EQ(Text(1094), "C:\\VEXA\\RECORD\\");
  // Showing the default folder does not store it; only the free space has a value at this point.
  EXPECT_TRUE(Missing(kPath));
  SetText(1008, "600");
  Spin(1006, false);
  EXPECT_EQ(Text(1008), "88");
  Spin(1006, false);
  EXPECT_EQ(Text(1008), "512");
  SetText(1008, "4194000");
  // The step gives 4194512, and the page then cuts the shown text to the limit.
  Spin(1006, true);
  EXPECT_EQ(Text(1008), "4194303");
  SetText(1008, "2048");
  SetText(1094, "");
  Ok();
  // An empty path writes only the free space.
  EXPECT_EQ(Value(kMinFree), 0x200000u);
  EXPECT_EQ(Read(kMinFree).type, CONFIG_DWORD);
  EXPECT_TRUE(Missing(kPath));
  EXPECT_EQ(RecPath(), "(none)");
}

// Paths are shown and stored in upper case. The store gets the trailing backslash even when it was
// typed without one, while RecPath has it removed.
TEST_F(RecordingPageTest, ANewPathIsCreatedAndStoredWithAndWithoutItsBackslash) {
  PutString(kPath, "c:\\old\\");
  ASSERT_TRUE(Open(7));
  EXPECT_EQ(Text(1094), "C:\\OLD\\");
  SetText(1094, "c:\\media\\rec");
  Ok();
  EXPECT_TRUE(std::filesystem::is_directory(home_.OnC("MEDIA\\REC")));
  EXPECT_EQ(Read(kPath).text, "C:\\MEDIA\\REC\\");
  EXPECT_EQ(RecPath(), "C:\\MEDIA\\REC");
}

// The chosen folder already holds a TMP directory with a file in it. That must neither make the
// page reject the path nor cost the user the file.
TEST_F(RecordingPageTest, AnExistingTmpFolderKeepsTheUsersPath) {
  home_.WriteFile("MEDIA\\TMP\\KEEP.TXT", "not to be touched");
  StorePath("C:\\MEDIA\\");
  EXPECT_EQ(Read(kPath).text, "C:\\MEDIA\\");
  EXPECT_EQ(RecPath(), "C:\\MEDIA");
  EXPECT_EQ(home_.ReadFile("MEDIA\\TMP\\KEEP.TXT"), "not to be touched");
  // The probe leaves nothing behind.
  int entries = 0;
  // The iterator does not descend, so the one entry expected is TMP itself.
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(home_.OnC("MEDIA"))) ++entries;
  EXPECT_EQ(entries, 1);
}

TEST_F(RecordingPageTest, AWriteProtectedDriveFallsBackBelowTheInstallation) {
  std::filesystem::create_directories(home_.OnC("CDROM\\VIDEOS"));
  orv::dos::Current().MapDrive('E', home_.OnC("CDROM"), orv::dos::DriveKind::CdRom);
  orv::dos::Current().SetWriteProtected('E', true);
  // An existing folder that takes nothing, and one that cannot be made.
  for (const char* path : {"E:\\VIDEOS", "E:\\NEW\\REC"}) {
    SCOPED_TRACE(path);
    StorePath(path);
    EXPECT_EQ(Read(kPath).text, "C:\\ORV\\Record");
    EXPECT_EQ(RecPath(), "C:\\ORV\\Record");
    EXPECT_TRUE(std::filesystem::is_directory(home_.OnC("ORV\\Record")));
  }
  EXPECT_FALSE(std::filesystem::exists(home_.OnC("CDROM\\NEW")));
}

TEST_F(RecordingPageTest, WithoutAppPathTheFallbackIsOnTheCurrentDrive) {
  // The new profile has only CfgPath under [Misc], so the fallback cannot be built from an
  // installation folder and becomes C:\Record.
  home_.WriteFile("WINDOWS\\ORVCFG.INI", "[Misc]\r\nCfgPath=C:\\ORV\\ORVCFG.DAT\r\n");
  orv::dos::Current().MapDrive('E', home_.OnC("CDROM"), orv::dos::DriveKind::CdRom);
  orv::dos::Current().SetWriteProtected('E', true);
  StorePath("E:\\X");
  EXPECT_EQ(Read(kPath).text, "C:\\Record");
}

using RemotePageTest = PageTest;

TEST_F(RemotePageTest, PortListByWindowsVersion) {
  const struct {
    const char* version;
    int entries;
  } cases[] = {{"3.10", 4}, {"3.11", 5}, {"3.95", 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    // The version is written before each opening because the list is filled from it: 3.10 gives
    // four ports, 3.11 and above five.
    home_.WriteFile("WINDOWS\\WIN.INI", std::string("[orvanta]\r\nVersion=") + c.version + "\r\n");
    ASSERT_TRUE(Open(6));
    EXPECT_EQ(Count(1160), c.entries);
    if (c.entries == 5) {
      char text[64] = "";
      SendMessage(Item(1160), CB_GETLBTEXT, 4, reinterpret_cast<LPARAM>(text));
      // A profile default loses its trailing blanks.
      EXPECT_EQ(std::string(text), "Remote + Ser. Mouse");
    }
    // The sheet is closed without OK. PostMessage only queues the request, so the pump must run
    // before the next round opens a sheet.
    PostMessage(Sheet(), WM_CLOSE, 0, 0);
    PumpUntilIdle();
  }
}

TEST_F(RemotePageTest, APortAndTheIdAreWrittenAndTheDriverTakesThem) {
  home_.InstallModule("QXREMOTE.DRV");
  const HINSTANCE driver = LoadLibrary("QXREMOTE.DRV");
  ASSERT_GE(driver.value(), 32);
  const auto enable = reinterpret_cast<QXENABLEPROC>(GetProcAddress(driver, MAKEINTRESOURCE(QX_ORDINAL_ENABLE)));
  ASSERT_NE(enable, nullptr);
  // Called without a descriptor, enable returns the size it needs. Units of max_align_t keep the
  // buffer aligned for QXDESC, and the added one covers the remainder: with 16-byte units, 100
  // bytes give 7 units, or 112 bytes.
  std::vector<std::max_align_t> descriptor(enable("remotemouse", 0, nullptr) / sizeof(std::max_align_t) + 1);
  auto* desc = reinterpret_cast<QXDESC*>(descriptor.data());
  EXPECT_NE(enable("remotemouse", 0, desc), QX_OK);
  ASSERT_TRUE(Open(6));
  // Without a remote device: the defaults written, the controls disabled.
  EXPECT_EQ(Value(kDelay), 50u);
  EXPECT_EQ(Value(kCom), 2u);
  // The list index is the port less one: port 2 is index 1, and index 2 is stored as 3 below.
  EXPECT_EQ(Selection(1160), 1);
  EXPECT_FALSE(Enabled(2008));
  EXPECT_FALSE(Enabled(1160));
  Select(1160, 2);
  Ok();
  EXPECT_EQ(Value(kCom), 3u);
  EXPECT_EQ(Value(kDelay), 50u);
  EXPECT_EQ(Read(kRemoteId).type, CONFIG_DWORD);
  EXPECT_EQ(Value(kRemoteId), 0xB001u);
  // The driver's next enable finds the remote control the page installed.
  EXPECT_EQ(enable("remotemouse", 0, desc), QX_OK);
  FreeLibrary(driver);

  // Now the device is there: the slider moves by its step.
  ASSERT_TRUE(Open(6));
  EXPECT_TRUE(Enabled(2008));
  // Two steps take the delay from 50 to 70, so one is worth 10.
  SliderKeys(2008, VK_NEXT, 2);
  Ok();
  EXPECT_EQ(Value(kDelay), 70u);
}

TEST_F(RemotePageTest, APortTheListDoesNotOfferIsKept) {
  home_.WriteFile("WINDOWS\\WIN.INI", "[orvanta]\r\nVersion=3.10\r\n");
  PutWord(kCom, 5);
  ASSERT_TRUE(Open(6));
  // Port 5 has no row in the four-entry list, so nothing is selected, and OK must not replace the
  // stored port with a row's value.
  EXPECT_EQ(Selection(1160), -1);
  Ok();
  EXPECT_EQ(Value(kCom), 5u);
}

using RadioPageTest = PageTest;

TEST_F(RadioPageTest, TheRecordingGroupOfTheRadio) {
  PutDword("\\hardware\\devices\\radio\\id", 0x0300);
  ASSERT_TRUE(Open(9));
  EXPECT_EQ(Text(1118), "60");
  EXPECT_EQ(Text(1124), "20.");
  EXPECT_EQ(Text(1111), "Record quality");
  EXPECT_EQ(Text(1122), "Sec");
  Spin(1120, true);
  EXPECT_EQ(Text(1118), "61");
  SetText(1118, "150");
  EXPECT_EQ(Text(1118), "100");
  // The duration is stored in tenths: 6553 becomes 65530, while 6554 would give 65540 and no
  // longer fit 16 bits.
  SetText(1124, "6554");
  EXPECT_EQ(Text(1124), "6553");
  Select(1116, 1);
  Ok();
  // A level of 100 is stored as the full DWORD range, and list index 1 as quality 2.
  EXPECT_EQ(Value("\\hardware\\devices\\radio\\recording\\audiolevel"), 0xFFFFFFFFu);
  EXPECT_EQ(Value("\\hardware\\devices\\radio\\recording\\duration"), 65530u);
  EXPECT_EQ(Value("\\hardware\\devices\\radio\\recording\\quality"), 2u);
}

}  // namespace
