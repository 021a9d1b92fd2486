// The Phone page and the access-code dialog driven by input: the phone-book import, the answering
// machine's controls, the dial mode in the telephone location, orvcfg.ini and the store.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/kernel/profile.h"
#include "platform/user/message_box.h"
#include "ucfg/password_dialog.h"
#include "ucfg/phone_book.h"
#include "ucfg/tests/page_fixture.h"

namespace {

using vexaconf::testing::PageTest;

// Drives the Phone page (8) and its access-code dialog through a headless session, checking the
// store, the ini files and the logged message boxes. PhoneBook builds import files byte by byte,
// and WithPhone stores the device items that enable the page's controls, so it must run before the
// page is opened. The password fixture builds on the page fixture, because the dialog is reached
// through a button that needs the device, the answering machine and remote access. Two tests call
// the record parser and the code packing directly.
constexpr const char* kPhoneId = "\\hardware\\devices\\phone\\id";
constexpr const char* kTamAvailable = "\\hardware\\devices\\phone\\tam_available";
constexpr const char* kRemoteAvailable = "\\hardware\\devices\\phone\\remote_available";
constexpr const char* kActive = "\\users\\default\\orv\\phone\\settings\\tam\\active";
constexpr const char* kRingCount = "\\users\\default\\orv\\phone\\settings\\tam\\ringcount";
constexpr const char* kMsgPath = "\\users\\default\\orv\\phone\\settings\\tam\\msgpath";
constexpr const char* kDuration = "\\hardware\\devices\\phone\\recording\\duration";
constexpr const char* kDialMode = "\\hardware\\devices\\phone\\dialmode";
constexpr const char* kRemoteCode = "\\users\\default\\orv\\phone\\settings\\tam\\remotecode";
// The eleventh field is the dial mode, 0 for tone; the pulse test expects this same line back with
// only that field turned to 1.
constexpr const char* kLocation = "1,\"Home\",\"9\",\"0\",\"30\",49,0,0,0,\"\",0,\"\"";

// A status of '*' marks a deleted record; the live ones here carry a blank.
struct Record {
  char status;
  std::string name;
  std::string number;
};

// A phone book of the given records; `tail` bytes of a further record are cut off at the end.
std::string PhoneBook(const std::vector<Record>& records, std::size_t tail = 0) {
  // The header is filled with visible characters, so an import that failed to skip it would
  // produce wrong names.
  std::string file(vexaconf::kPhoneBookHeaderSize, 'H');
  for (const Record& r : records) {
    std::string record(vexaconf::kPhoneBookRecordSize, '\0');
    record[0] = r.status;
    // The status is byte 0, the name takes bytes 1 to 64 and the number bytes 65 to 984. Each
    // replace swaps equal lengths, so the record keeps its size; a shorter text is followed by
    // zeros, while a full field has no zero at its end.
    record.replace(1, std::min<std::size_t>(r.name.size(), 64), r.name.substr(0, 64));
    record.replace(65, std::min<std::size_t>(r.number.size(), 920), r.number.substr(0, 920));
    file += record;
  }
  return file + std::string(tail, 'T');
}

std::string ListItem(int index, const char* field) {
  return "\\users\\default\\orv\\phone\\list\\" + std::to_string(index) + "\\" + field;
}

class PhonePageTest : public PageTest {
protected:
  void SetUp() override {
    PageTest::SetUp();
    home_.InstallModule("QX_SETNG.DLL");
    // CurrentLocation points to location 1, whose line follows.
    home_.WriteFile("WINDOWS\\TELEPHON.INI",
                    std::string("[Locations]\r\nCurrentLocation=0,1\r\nLocation1=") + kLocation + "\r\n");
  }
  // The defaults give a page with all answering-machine controls enabled. The id is a DWORD item,
  // the others are WORD items.
  void WithPhone(WORD tam = 1, WORD remote = 1, WORD active = 1) {
    PutDword(kPhoneId, 0x1234);
    PutWord(kTamAvailable, tam);
    PutWord(kRemoteAvailable, remote);
    PutWord(kActive, active);
  }
  static std::string ListName(int index) { return Read(ListItem(index, "name").c_str()).text; }
  static std::string ListNumber(int index) { return Read(ListItem(index, "number").c_str()).text; }
  // IDOK here is the page's own import button, since ClickItem looks inside the page window; the
  // sheet's OK button is pressed by Ok().
  void Import(const std::string& path) {
    SetText(1021, path);
    ClickItem(IDOK);
  }
};

TEST(PhoneBookRecord, FieldsEndAtTheirZeroOrAtTheirSize) {
  BYTE record[vexaconf::kPhoneBookRecordSize];
  // With no zero in the record, the parser has to stop at the field sizes. The status byte becomes
  // 'x' as well, which still counts as a live record.
  std::memset(record, 'x', sizeof record);
  vexaconf::PhoneBookEntry entry;
  EXPECT_TRUE(vexaconf::ParsePhoneBookRecord(record, entry));
  EXPECT_EQ(entry.name, std::string(64, 'x'));
  EXPECT_EQ(entry.number, std::string(920, 'x'));
  // The copied zero ends the name while the bytes behind it are still 'x', so reading on to the
  // field size would show.
  std::memcpy(record + 1, "Anna\0", 5);
  std::memcpy(record + 65, "030 1234\0", 9);
  EXPECT_TRUE(vexaconf::ParsePhoneBookRecord(record, entry));
  EXPECT_EQ(entry.name, "Anna");
  EXPECT_EQ(entry.number, "030 1234");
  record[0] = '*';
  EXPECT_FALSE(vexaconf::ParsePhoneBookRecord(record, entry));
}

TEST_F(PhonePageTest, ImportAppendsLiveRecordsNotYetListed) {
  WithPhone();
  PutString(ListItem(0, "name").c_str(), "Berta");
  PutString(ListItem(0, "number").c_str(), "111");
  // The 400 trailing bytes are less than a record and must be dropped; their first byte is not
  // '*', so nothing but the length excludes them.
  home_.WriteFile("ZPF40\\FAX\\DEFAULT.DPB",
                  PhoneBook({{' ', "Anna", "030 1"}, {'*', "Gone", "999"}, {' ', "Berta", "222"},
                             {' ', "Carl", "040 2"}, {' ', "Anna", "030 9"}, {' ', "Dora", "050 3"}},
                            400));
  ASSERT_TRUE(Open(8));
  EXPECT_EQ(Text(1021), "C:\\ZPF40\\FAX\\DEFAULT.DPB");
  ClickItem(IDOK);
  // Berta was listed, Anna twice in the file is added once, the deleted and the cut records
  // are not read.
  EXPECT_EQ(ListName(0), "Berta");
  // The file gives Berta the number 222, but a listed name is skipped and keeps its old number.
  EXPECT_EQ(ListNumber(0), "111");
  EXPECT_EQ(ListName(1), "Anna");
  EXPECT_EQ(ListNumber(1), "030 1");
  EXPECT_EQ(ListName(2), "Carl");
  EXPECT_EQ(ListName(3), "Dora");
  EXPECT_EQ(ListNumber(3), "050 3");
  EXPECT_TRUE(Missing(ListItem(4, "name").c_str()));
  EXPECT_TRUE(orv::user::MessageBoxLog().empty());

  // A second import finds everything listed.
  ClickItem(IDOK);
  EXPECT_TRUE(Missing(ListItem(4, "name").c_str()));
}

TEST_F(PhonePageTest, TheSetUpHelpersPhoneBookImportsTheLinesParties) {
  // The phone book comes from running ORVADD here, so this test ties the file that program writes
  // to what the page can read.
  home_.InstallModule("ORVADD.EXE");
  // WinExec reports success with a value above 31.
  ASSERT_GE(WinExec("ORVADD", SW_SHOWNORMAL).value(), 32);
  PumpUntilIdle();
  WithPhone();
  ASSERT_TRUE(Open(8));
  ClickItem(IDOK);
  EXPECT_EQ(ListName(0), "Anna");
  EXPECT_EQ(ListNumber(0), "+49 (30) 5550123");
  EXPECT_EQ(ListName(1), "Weather line");
  EXPECT_EQ(ListName(2), "Busy friend");
  EXPECT_TRUE(Missing(ListItem(3, "name").c_str()));  // the deleted record
}

TEST_F(PhonePageTest, FullFieldsWithoutZeroStayInTheirRecord) {
  WithPhone();
  // Both fields of the first record are full and unterminated, so a read past the field size would
  // run into the number or into the next record.
  home_.WriteFile("ZPF40\\FAX\\DEFAULT.DPB",
                  PhoneBook({{' ', std::string(64, 'N'), std::string(920, '7')}, {' ', "Next", "1"}}));
  ASSERT_TRUE(Open(8));
  ClickItem(IDOK);
  EXPECT_EQ(ListName(0), std::string(64, 'N'));
  EXPECT_EQ(ListName(1), "Next");
  EXPECT_EQ(ListNumber(1), "1");
}

TEST_F(PhonePageTest, MissingPhoneBookIsReportedAndThePathRestored) {
  WithPhone();
  ASSERT_TRUE(Open(8));
  orv::user::ClearMessageBoxLog();
  Import("C:\\NOWHERE\\X.DPB");
  const auto boxes = orv::user::MessageBoxLog();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "FileNotFound");
  // A path that cannot be opened does not stay in the field; the default returns and the list
  // remains empty.
  EXPECT_EQ(Text(1021), "C:\\ZPF40\\FAX\\DEFAULT.DPB");
  EXPECT_TRUE(Missing(ListItem(0, "name").c_str()));
}

TEST_F(PhonePageTest, AnsweringMachineControlsFollowDeviceAndSettings) {
  constexpr int kTamControls[] = {1170, 1176, 1167, 1168, 1190};
  const struct {
    bool device;
    WORD tam, active, remote;
    // The expected columns are the answering-machine box being enabled, the box being checked, the
    // controls under it, and the access-code button. With tam at 0 the box is unchecked although
    // active is 1, and without a device the three settings make no difference.
    bool box, boxChecked, rest, button;
  } cases[] = {
      {true, 1, 1, 1, true, true, true, true},     {true, 1, 1, 0, true, true, true, false},
      {true, 1, 0, 1, true, false, false, false},  {true, 1, 0, 0, true, false, false, false},
      {true, 0, 1, 1, false, false, false, false}, {false, 1, 1, 1, false, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.device << c.tam << c.active << c.remote);
    if (c.device) {
      WithPhone(c.tam, c.remote, c.active);
    } else {
      // The cases share one store, so the id left by the earlier rows has to be removed
      // explicitly.
      Delete(kPhoneId);
      PutWord(kTamAvailable, c.tam);
      PutWord(kRemoteAvailable, c.remote);
      PutWord(kActive, c.active);
    }
    ASSERT_TRUE(Open(8));
    EXPECT_EQ(Enabled(1166), c.box);
    EXPECT_EQ(Checked(1166), c.boxChecked);
    for (int id : {1170, 1167, 1168, 1190}) EXPECT_EQ(Enabled(id), c.rest) << id;
    EXPECT_EQ(Enabled(1169), c.button);
    // IDOK on the page is the import button, which like the tone button depends on the device
    // alone.
    EXPECT_EQ(Enabled(IDOK), c.device);
    EXPECT_EQ(Enabled(1133), c.device);
    if (c.box) {
      // Toggling the box must switch its controls at once, before OK. The access-code button
      // follows only where remote access is available too.
      ClickItem(1166);
      const bool on = !c.boxChecked;
      for (int id : kTamControls) EXPECT_EQ(Enabled(id), on) << id;
      EXPECT_EQ(Enabled(1169), on && c.remote != 0);
    }
    // The sheet has to be gone before the next case starts, because it is found by its title.
    PostMessage(Sheet(), WM_CLOSE, 0, 0);
    PumpUntilIdle();
  }
}

TEST_F(PhonePageTest, DefaultsRingCountAndRecordTime) {
  WithPhone();
  ASSERT_TRUE(Open(8));
  // These values are in the store while the page is still open and no OK has been pressed, so
  // opening the page writes its missing defaults.
  EXPECT_EQ(Value(kRingCount), 5u);
  EXPECT_EQ(Value(kDuration), 60u);
  EXPECT_EQ(Read(kMsgPath).text, "C:\\VEXA\\ORVSHELL\\TAM\\MSG\\");
  EXPECT_EQ(Text(1168), "C:\\VEXA\\ORVSHELL\\TAM\\RECORD\\");
  // The ring count is limited to 25 as soon as the text changes, and the spin bar stops at the
  // same limit.
  SetText(1170, "30");
  EXPECT_EQ(Text(1170), "25");
  Spin(1176, true);
  EXPECT_EQ(Text(1170), "25");
  Spin(1176, false);
  EXPECT_EQ(Text(1170), "24");
  SetText(1167, "d:\\tam\\msg\\");
  SetText(1190, "3");
  Ok();
  EXPECT_EQ(Value(kRingCount), 24u);
  // The record time is limited on saving, to 5 at the least and 999 at the most: 3 is stored as 5,
  // and 1200 further down as 999.
  EXPECT_EQ(Value(kDuration), 5u);
  EXPECT_EQ(Read(kMsgPath).text, "D:\\TAM\\MSG\\");

  ASSERT_TRUE(Open(8));
  EXPECT_EQ(Text(1190), "5");
  SetText(1190, "1200");
  Ok();
  EXPECT_EQ(Value(kDuration), 999u);
}

TEST_F(PhonePageTest, PulseIsWrittenToLocationStoreAndIni) {
  WithPhone();
  ASSERT_TRUE(Open(8));
  EXPECT_TRUE(Checked(1133));
  // The two media disagree on the number for pulse: 0 in the store and in orvcfg.ini, 1 in the
  // telephone location.
  ClickItem(1136);
  Ok();
  EXPECT_EQ(Read(kDialMode).type, CONFIG_WORD);
  EXPECT_EQ(Value(kDialMode), 0u);
  char text[128] = "";
  for (const char* section : {"9000", "9001"}) {
    GetPrivateProfileString(section, "addnode7", "", text, sizeof text, "orvcfg.ini");
    // The ini entry names the item without its leading backslash, followed by the value and its
    // type.
    EXPECT_STREQ(text, "hardware\\devices\\phone\\dialmode,0,WORD");
  }
  GetPrivateProfileString("Locations", "Location1", "", text, sizeof text, "telephon.ini");
  EXPECT_STREQ(text, "1,\"Home\",\"9\",\"0\",\"30\",49,0,0,0,\"\",1,\"\"");
  ASSERT_TRUE(Open(8));
  EXPECT_TRUE(Checked(1136));
}

TEST_F(PhonePageTest, ToneWithoutCurrentLocation) {
  WithPhone();
  home_.WriteFile("WINDOWS\\TELEPHON.INI", "[Locations]\r\n");
  ASSERT_TRUE(Open(8));
  // With no location to read the mode from, the page falls back to tone, and OK stores 1.
  EXPECT_TRUE(Checked(1133));
  EXPECT_FALSE(Checked(1136));
  Ok();
  EXPECT_EQ(Value(kDialMode), 1u);
}

TEST_F(PhonePageTest, OnePageAndCancelLeavesOnlyItsDefaultsOkWritesEveryPage) {
  constexpr const char* kMinFree = "\\hardware\\recording\\minfree";
  ASSERT_TRUE(Open(8));
  EXPECT_EQ(Value(kDuration), 60u);
  EXPECT_EQ(Read(kMsgPath).text, "C:\\VEXA\\ORVSHELL\\TAM\\MSG\\");
  // Cancel keeps the defaults written on opening, but the items of pages that were not opened stay
  // missing, and so does the dial mode, which waits for OK.
  PostMessage(Sheet(), WM_COMMAND, IDCANCEL, 0);
  PumpUntilIdle();
  EXPECT_TRUE(Missing(kMinFree));
  EXPECT_TRUE(Missing(kDialMode));
  EXPECT_TRUE(Missing("\\users\\default\\orv\\internet\\settings\\path"));

  ASSERT_TRUE(Open(0));
  // OK on page 0 also writes the items of pages not visited, here those of the Phone and Internet
  // pages.
  Ok();
  EXPECT_FALSE(Sheet());
  EXPECT_EQ(Value(kMinFree), 0x100000u);
  EXPECT_EQ(Value(kDialMode), 1u);
  EXPECT_EQ(Read("\\users\\default\\orv\\internet\\settings\\path").type, CONFIG_STRING);
  EXPECT_EQ(Value("\\users\\default\\orv\\internet\\settings\\deactivate"), 0u);
  EXPECT_EQ(Read("\\users\\default\\orv\\phone\\settings\\tam\\ringcount").type, CONFIG_WORD);
  EXPECT_EQ(Value("\\hardware\\devices\\remotemouse\\id"), 0x0000B001u);
}

class PasswordTest : public PhonePageTest {
protected:
  // ClickItem does nothing on a disabled button, so without the settings from WithPhone no dialog
  // would open and the result would be null.
  HWND OpenPassword() {
    WithPhone();
    if (!Open(8)) return HWND();
    ClickItem(1169);
    return FindWindow(nullptr, "Change password");
  }
  void Type(HWND dialog, int id, const std::string& text) {
    SetFocus(GetDlgItem(dialog, id));
    PumpUntilIdle();
    // Virtual-key codes for letters equal the capitals. A small 'a' is 0x61, the code of the
    // numeric keypad's 1, and would type a digit instead of a letter.
    for (char c : text) PressKey(static_cast<WORD>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c));
    PumpUntilIdle();
  }
  // Needed beside ClickItem, which looks for its control in the page and not in the dialog.
  void Press(HWND dialog, int id) {
    SetFocus(GetDlgItem(dialog, id));
    PumpUntilIdle();
    PressKey(VK_SPACE);
    PumpUntilIdle();
  }
  static std::string Texts(const std::vector<orv::user::MessageBoxRequest>& boxes) {
    std::string all;
    for (const auto& box : boxes) all += box.text + "|";
    return all;
  }
};

TEST(PasswordCode, TextAndPacking) {
  EXPECT_EQ(std::string(Password::CodeText(0x471)), "471");
  EXPECT_EQ(std::string(Password::CodeText(0x047)), "047");
  EXPECT_EQ(std::string(Password::CodeText(0x005)), "005");
  WORD code = 0;
  EXPECT_TRUE(Password::PackCode("047", code));
  // Each digit takes four bits: 0, 4 and 7 make 0x047, which is 71 in decimal. The text form
  // always has three digits, so leading zeros survive the round trip.
  EXPECT_EQ(code, 0x047);
  for (const char* bad : {"47", "4711", "4a7", " 47", "", "-47"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(Password::PackCode(bad, code));
  }
}

TEST_F(PasswordTest, FactoryCodeThenACodeWithLeadingZero) {
  HWND dialog = OpenPassword();
  ASSERT_TRUE(dialog);
  // With no code stored there is no old password to ask for, so its field is disabled.
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 1179)));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 1178)));
  EXPECT_EQ(GetWindowLong(GetDlgItem(dialog, 1181), GWL_STYLE) & ES_PASSWORD, ES_PASSWORD);
  // Centred over the page.
  RECT page{}, own{};
  GetWindowRect(page_, &page);
  GetWindowRect(dialog, &own);
  // Half the difference of the widths, and below of the heights, is added to the page's corner.
  EXPECT_EQ(own.left, page.left + ((page.right - page.left) - (own.right - own.left)) / 2);
  EXPECT_EQ(own.top, page.top + ((page.bottom - page.top) - (own.bottom - own.top)) / 2);

  Type(dialog, 1181, "0a4b7");
  char typed[16] = "";
  GetDlgItemText(dialog, 1181, typed, sizeof typed);
  EXPECT_STREQ(typed, "047");
  Type(dialog, 1183, "047");
  Press(dialog, IDOK);
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_EQ(Read(kRemoteCode).type, CONFIG_WORD);
  EXPECT_EQ(Value(kRemoteCode), 0x047u);

  // Now the old code is asked for, and only "047" passes.
  ClickItem(1169);
  dialog = FindWindow(nullptr, "Change password");
  ASSERT_TRUE(dialog);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, 1179)));
  orv::user::ClearMessageBoxLog();
  // "47" would equal 0x047 as a plain number, so the refusal shows that the missing digit matters.
  Type(dialog, 1179, "47");
  Type(dialog, 1181, "123");
  Type(dialog, 1183, "123");
  Press(dialog, IDOK);
  EXPECT_TRUE(IsWindow(dialog));
  // Only the old code is entered again; the new code still stands in both fields after the failed
  // attempt.
  SetDlgItemText(dialog, 1179, "047");
  Press(dialog, IDOK);
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_EQ(Value(kRemoteCode), 0x123u);
  const auto boxes = orv::user::MessageBoxLog();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Change password");
  EXPECT_EQ(boxes[0].text, "The value for Old Password is not correct.  \n Check your password and then try again.");
}

TEST_F(PasswordTest, ErrorsInOrderAndCancelWritesNothing) {
  HWND dialog = OpenPassword();
  ASSERT_TRUE(dialog);
  orv::user::ClearMessageBoxLog();
  Type(dialog, 1181, "12");
  Type(dialog, 1183, "12");
  Press(dialog, IDOK);  // too short
  // Now "12" and "13" differ and are both too short, and the mismatch is what gets reported.
  SetDlgItemText(dialog, 1183, "13");
  Press(dialog, IDOK);  // differ: compared before the length
  // Setting the text directly passes by the key filter, as pasting would, so OK has to check the
  // digits itself.
  SetDlgItemText(dialog, 1181, "1x3");
  SetDlgItemText(dialog, 1183, "1x3");
  Press(dialog, IDOK);  // pasted, not digits
  EXPECT_EQ(Texts(orv::user::MessageBoxLog()),
            "Password must consist of exact 3 numbers.|"
            "The value for New Password and Retype New Password do not match.  \nTry again.|"
            "Password must consist of exact 3 numbers.|");
  // After the error the focus is back in the new-password field, ready for another try.
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 1181));
  Press(dialog, IDCANCEL);
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_TRUE(Missing(kRemoteCode));
}

TEST_F(PasswordTest, ScreenshotsOfThePageAndTheDialog) {
  const char* folder = std::getenv("ORV_SHOTS");
  const auto path = [folder](const char* name) {
    return ((folder != nullptr ? std::filesystem::path(folder) : std::filesystem::temp_directory_path()) / name).string();
  };
  HWND dialog = OpenPassword();
  ASSERT_TRUE(dialog);
  Type(dialog, 1181, "123");
  EXPECT_TRUE(Screenshot(path("vexaconf-password.png")));
  // The dialog is centred over the page and would cover part of it, so it is closed before the
  // page's picture.
  Press(dialog, IDCANCEL);
  EXPECT_TRUE(Screenshot(path("vexaconf-phone.png")));
}

}  // namespace
