// The Internet and Teletext pages driven by input: the browser path and the device registration,
// the browse dialog, and the teletext presets over the TV station list.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "devmgr/dev_obj/station_lst.h"
#include "devmgr/testkit/fake_records.h"
#include "platform/user/commdlg.h"
#include "ucfg/internet_page.h"
#include "ucfg/tests/page_fixture.h"

namespace {

using vexaconf::testing::PageTest;

// Runs VEXACONF in a headless session and checks the Internet page (10) and the Teletext page (11)
// against the store. A test seeds items or a station list, opens the page by its number, drives
// controls by id, and presses OK, after which the store is read back. Nothing the controls hold is
// expected in the store before OK. The Teletext tests share a fixture whose three stations give
// the list indexes they rely on.
constexpr const char* kPath = "\\users\\default\\orv\\internet\\settings\\path";
constexpr const char* kHomepage = "\\users\\default\\orv\\internet\\settings\\homepage";
constexpr const char* kDeactivate = "\\users\\default\\orv\\internet\\settings\\deactivate";
constexpr const char* kRegName = "\\software\\orv\\internet\\name";
constexpr const char* kRegFile = "\\software\\orv\\internet\\filename";
constexpr const char* kRegVideo = "\\software\\orv\\internet\\prio\\video";
constexpr const char* kChannels = "\\users\\default\\orv\\tv\\channels";

// Preset(1, "name") gives \hardware\devices\vtext\presets\1\name; the fields used here are name,
// frequence and pages, spelled as the store spells them.
std::string Preset(int n, const char* field) {
  return "\\hardware\\devices\\vtext\\presets\\" + std::to_string(n) + "\\" + field;
}

using InternetPageTest = PageTest;

TEST_F(InternetPageTest, RegistrationOnlyWithABrowserAndKeptWhenCleared) {
  ASSERT_TRUE(Open(10));
  EXPECT_EQ(Text(1162), "");
  EXPECT_EQ(Text(1164), "");
  Ok();
  // Read gives empty text for a missing item too, so the type is what proves that an empty path
  // was really written.
  EXPECT_EQ(Read(kPath).type, CONFIG_STRING);
  EXPECT_EQ(Read(kPath).text, "");
  EXPECT_EQ(Read(kHomepage).text, "");
  EXPECT_TRUE(Missing(kRegName));

  ASSERT_TRUE(Open(10));
  SetText(1162, "c:\\net\\browse.exe");
  SetText(1164, "http://Home.example/");
  ClickItem(1188);
  Ok();
  // OK stores the path in upper case but leaves the homepage as typed.
  EXPECT_EQ(Read(kPath).text, "C:\\NET\\BROWSE.EXE");
  EXPECT_EQ(Read(kHomepage).text, "http://Home.example/");
  EXPECT_EQ(Value(kDeactivate), 1u);
  EXPECT_EQ(Read(kRegName).text, "internet");
  EXPECT_EQ(Read(kRegFile).text, "qxinet");
  EXPECT_EQ(Value(kRegVideo), 3u);
  EXPECT_EQ(Value("\\software\\orv\\internet\\prio\\sound"), 1u);
  EXPECT_EQ(Value("\\software\\orv\\internet\\unit"), 1u);
  EXPECT_EQ(Read("\\software\\orv\\internet\\id").type, CONFIG_DWORD);

  ASSERT_TRUE(Open(10));
  EXPECT_EQ(Text(1162), "C:\\NET\\BROWSE.EXE");
  EXPECT_TRUE(Checked(1188));
  SetText(1162, "");
  Ok();
  EXPECT_EQ(Read(kPath).text, "");
  // Clearing the browser empties the path, yet the registration made by the earlier OK stays.
  EXPECT_EQ(Read(kRegName).text, "internet");
}

TEST_F(InternetPageTest, BrowseFillsThePathFromTheFileDialog) {
  // The length 61 keeps the zeros between the filter's parts: 30 + 12 + 15 + 4 characters, each
  // part counted with its closing zero. Without it the string would end after the first part.
  EXPECT_EQ(Internet::BrowseFilter(), std::string("Executable Files(*.exe *.dll)\0*.exe;*.dll\0All Files(*.*)\0*.*\0", 61));
  orv::user::ClearCommonDialogLog();
  // The policy answers in place of a user, so it has to be set before the click that opens the
  // dialog.
  orv::user::SetCommonDialogPolicy([](const orv::user::CommonDialogRequest&) {
    orv::user::CommonDialogAnswer answer;
    answer.ok = true;
    answer.file = "C:\\NET\\VIEW.EXE";
    return answer;
  });
  ASSERT_TRUE(Open(10));
  ClickItem(2009);
  orv::user::SetCommonDialogPolicy(nullptr);
  EXPECT_EQ(Text(1162), "c:\\net\\view.exe");  // the full DOS path the dialog answers
  const auto log = orv::user::CommonDialogLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].title, "Search internet browser");
  EXPECT_EQ(log[0].pattern, "*.exe;*.dll");
  // Masking first lets the dialog carry other flags, while both of these must be set.
  EXPECT_EQ(log[0].flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST), DWORD{OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST});
}

class TeletextPageTest : public PageTest {
protected:
  void SetUp() override {
    PageTest::SetUp();
    home_.InstallModule("ORVDMGR.DLL");
    CStationLst list(kChannels);
    // "ARD" is the beginning of "ARD Alpha", listed before it.
    const struct {
      DWORD frequency;
      const char* name;
    } stations[] = {{100, "ARD"}, {200, "ARD Alpha"}, {300, "ZDF"}};
    // The order of adding gives the list indexes used below: ARD is 0, ARD Alpha 1 and ZDF 2.
    for (const auto& s : stations) list.ADDITEM(new CStation(orv::testkit::NewTvStation(s.frequency, s.name)));
  }
  // A null frequency leaves the item out of the store, which is a different case from a frequency
  // that matches no station.
  static void PutPreset(int n, const char* name, const DWORD* frequency, const char* pages) {
    PutString(Preset(n, "name").c_str(), name);
    if (frequency != nullptr) PutDword(Preset(n, "frequence").c_str(), *frequency);
    PutString(Preset(n, "pages").c_str(), pages);
  }
  // The raw bytes of the file that CfgPath in the fixture's ini names, so a before and after
  // comparison catches a change to any item.
  std::string Store() const { return home_.ReadFile("ORV\\ORVCFG.DAT"); }
};

TEST_F(TeletextPageTest, PresetsSelectTheirStationByFrequencyAndAreCompacted) {
  const DWORD alpha = 200, lost = 999;
  PutPreset(0, "News", &alpha, "100,110-115");
  PutPreset(1, "Sport", nullptr, "200");
  PutPreset(2, "Old", &lost, "300");
  PutPreset(3, "Gone", &alpha, "400");
  // Taken after the presets are put, so their own writes do not count as a difference.
  const std::string before = Store();
  ASSERT_TRUE(Open(11));
  EXPECT_EQ(Count(1046), 3);
  EXPECT_EQ(Text(1043), "News");
  EXPECT_EQ(Selection(1046), 1);  // ARD Alpha, not ARD
  EXPECT_EQ(Text(1050), "100,110-115");
  EXPECT_EQ(Selection(1070), 0);  // no frequency: the first station
  // Frequency 999 belongs to no station, so the row shows no selection instead of falling back to
  // the first.
  EXPECT_EQ(Selection(1079), -1);
  EXPECT_EQ(Store(), before);  // viewing leaves the station list as it was stored

  // Row 1 emptied, row 3 emptied: rows 0 and 2 become presets 0 and 1.
  SetText(1066, "");
  SetText(1087, "");
  Ok();
  EXPECT_EQ(Read(Preset(0, "name").c_str()).text, "News");
  EXPECT_EQ(Value(Preset(0, "frequence").c_str()), 200u);
  EXPECT_EQ(Read(Preset(1, "name").c_str()).text, "Old");
  EXPECT_EQ(Value(Preset(1, "frequence").c_str()), 999u);  // kept without its station
  EXPECT_EQ(Read(Preset(1, "pages").c_str()).text, "300");
  // Presets 2 and 3 existed before and must be deleted once the kept rows move up, or they would
  // return as stale rows; 4 shows that nothing is written beyond them.
  for (int n : {2, 3, 4}) {
    for (const char* field : {"name", "frequence", "pages"}) EXPECT_TRUE(Missing(Preset(n, field).c_str())) << n << field;
  }
}

TEST_F(TeletextPageTest, NamesAreLimitedAndPageFieldsTakePageLists) {
  ASSERT_TRUE(Open(11));
  SetFocus(Item(1050));
  PumpUntilIdle();
  // Sent as key presses so that they pass the field's character filter, which drops the A.
  for (WORD key : {WORD('1'), WORD('A'), VK_OEM_COMMA, WORD('2')}) PressKey(key);
  PumpUntilIdle();
  EXPECT_EQ(Text(1050), "1,2");
  SetFocus(Item(1043));
  PumpUntilIdle();
  for (int i = 0; i < 60; ++i) PressKey('X');
  PumpUntilIdle();
  EXPECT_EQ(Text(1043), std::string(55, 'x'));
  // CB_SETCURSEL sends the page no CBN_SELCHANGE, so the 300 expected below has to come from the
  // list's own selection.
  Select(1046, 2);
  Ok();
  EXPECT_EQ(Read(Preset(0, "name").c_str()).text, std::string(55, 'x'));
  EXPECT_EQ(Value(Preset(0, "frequence").c_str()), 300u);
  EXPECT_EQ(Read(Preset(0, "pages").c_str()).text, "1,2");
}

TEST_F(TeletextPageTest, Screenshot) {
  const DWORD zdf = 300;
  PutPreset(0, "News", &zdf, "100,110-115");
  PutPreset(1, "Weather", nullptr, "170");
  ASSERT_TRUE(Open(11));
  const char* folder = std::getenv("ORV_SHOTS");
  const auto path = (folder != nullptr ? std::filesystem::path(folder) : std::filesystem::temp_directory_path()) /
                    "vexaconf-teletext.png";
  // Checks that the picture could be taken, not what it shows.
  EXPECT_TRUE(Screenshot(path.string()));
}

}  // namespace
