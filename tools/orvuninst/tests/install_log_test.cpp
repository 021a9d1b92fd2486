// Package removal on fixture logs: reference counts of shared files, backups restored or kept,
// the differences question, INI keys, WIN.INI's run list and text-file lines.
#include "tools/orvuninst/install_log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/kernel/dos_path.h"
#include "platform/kernel/profile.h"
#include "platform/testing/headless_session.h"

namespace {

using namespace orv::uninst;
namespace fs = std::filesystem;

// Gives each test a Windows directory with an empty backup folder, an owner window and an empty
// record of message boxes. Tests write a log, remove a package and compare log, files and
// questions asked.
class InstallLogTest : public orv::testing::HeadlessSessionTest {
protected:
  void SetUp() override {
    HeadlessSessionTest::SetUp();
    fs::create_directories(home_.OnC("WINDOWS\\vexa\\Backup"));
    // The owner is a real window so that a test can check which window the question was given to.
    owner_.hwnd = CreateWindow("STATIC", "De-installer", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr, nullptr,
                               nullptr);
    orv::user::ClearMessageBoxLog();
  }
  void TearDown() override {
    // Write failures and the answer policy are set outside the fixture's members, so they are
    // cleared here to keep them from reaching the next test.
    orv::dos::testing::FailWritesAfter(-1);
    orv::user::SetMessageBoxPolicy(nullptr);
    HeadlessSessionTest::TearDown();
  }
  void Log(const std::string& text) { home_.WriteFile("WINDOWS\\vexa\\vexa.log", text); }
  std::string Log() const { return home_.ReadFile("WINDOWS\\vexa\\vexa.log"); }
  bool Exists(const char* relative) const { return fs::exists(home_.OnC(relative)); }
  // Each removal gets a new context, so neither counts nor a loaded section carry over from the
  // one before.
  int Remove(const char* package) {
    CRemovalContext context;
    return RemovePackage(package, owner_, context);
  }
  // The button answers every message box from here on, until another policy is set.
  void Answer(int button) {
    orv::user::SetMessageBoxPolicy([button](const orv::user::MessageBoxRequest&) { return button; });
  }
  std::string Profile(const char* section, const char* key, const char* file) {
    char value[256] = "";
    GetPrivateProfileString(section, key, "<none>", value, sizeof value, file);
    return value;
  }

  ProgmanOwner owner_;
};

TEST_F(InstallLogTest, ASharedFileIsKeptUntilItsLastPackageGoes) {
  home_.WriteFile("ORV\\SHARED.DLL", "shared");
  // Both packages name the same file and [Files] counts 2 users. Removing A lowers the count to 1
  // and leaves the file; removing B brings it to 0, which deletes the file and its [Files] line.
  Log("[Packages]\r\nA=\r\nB=\r\n[Files]\r\nC:\\ORV\\SHARED.DLL=2\r\n[A]\r\nC:\\ORV\\SHARED.DLL=new\r\n"
      "[B]\r\nVersion=1.0\r\nC:\\ORV\\SHARED.DLL=new\r\n");
  EXPECT_EQ(Remove("A"), 0);
  EXPECT_TRUE(Exists("ORV\\SHARED.DLL"));
  // The package's own section is gone, but its line in [Packages] stays: RemovePackage does not
  // touch that list.
  EXPECT_EQ(Log(), "[Packages]\r\nA=\r\nB=\r\n[Files]\r\nC:\\ORV\\SHARED.DLL=1\r\n"
                   "[B]\r\nVersion=1.0\r\nC:\\ORV\\SHARED.DLL=new\r\n");
  EXPECT_EQ(Remove("B"), 0);
  EXPECT_FALSE(Exists("ORV\\SHARED.DLL"));
  EXPECT_EQ(Log(), "[Packages]\r\nA=\r\nB=\r\n[Files]\r\n");
  EXPECT_TRUE(orv::user::MessageBoxLog().empty());
}

TEST_F(InstallLogTest, AMissingBackupAsksAndCancelChangesNothing) {
  home_.WriteFile("ORV\\PLAYER.DLL", "installed");
  home_.WriteFile("WINDOWS\\DEMO.INI", "[Demo]\r\nSkin=Blue\r\n");
  // The log names a backup PLAYER, yet no PLAYER.bak is written. That is the only difference; the
  // INI key matches its entry.
  const std::string log =
      "[Files]\r\nC:\\ORV\\PLAYER.DLL=1\r\n[Backup]\r\nPLAYER=\r\n[A]\r\nC:\\ORV\\PLAYER.DLL=replace,PLAYER\r\n"
      "C:\\WINDOWS\\DEMO.INI#Demo#Skin#Blue=new\r\n";
  Log(log);
  Answer(IDCANCEL);
  EXPECT_EQ(Remove("A"), -4);
  ASSERT_EQ(orv::user::MessageBoxLog().size(), 1u);
  const auto asked = orv::user::MessageBoxLog()[0];
  EXPECT_EQ(asked.caption, "vexaSOFTWARE-Deinstallation");
  EXPECT_EQ(asked.text, kDifferencesDefault);
  EXPECT_EQ(asked.type, UINT{MB_ICONQUESTION | MB_OKCANCEL});
  EXPECT_EQ(asked.owner, owner_.hwnd);
  // The question comes between the check and the removal, so declining leaves both the log and the
  // INI file as they were.
  EXPECT_EQ(Log(), log);
  EXPECT_EQ(home_.ReadFile("WINDOWS\\DEMO.INI"), "[Demo]\r\nSkin=Blue\r\n");

  // OK removes the package: what can be undone is, the file without its backup stays.
  Answer(IDOK);
  EXPECT_EQ(Remove("A"), 0);
  EXPECT_EQ(home_.ReadFile("ORV\\PLAYER.DLL"), "installed");
  EXPECT_EQ(home_.ReadFile("WINDOWS\\DEMO.INI"), "[Demo]\r\n");
  // Section [A] is gone although one entry could not be undone. The count and the backup name
  // stay, because the file was not restored.
  EXPECT_EQ(Log(), "[Files]\r\nC:\\ORV\\PLAYER.DLL=1\r\n[Backup]\r\nPLAYER=\r\n");
  EXPECT_NE(trace_.text().find("PLAYER.bak cannot be opened"), std::string::npos);
}

TEST_F(InstallLogTest, ReplacedAndDeletedFilesComeBackFromTheirBackups) {
  home_.WriteFile("ORV\\PLAYER.DLL", "new version");
  home_.WriteFile("WINDOWS\\vexa\\Backup\\PLAYER.bak", "old version");
  // NOTES.TXT itself is not created: the entry says the package deleted it, so its absence matches
  // the log. It has no count in [Files] either.
  home_.WriteFile("WINDOWS\\vexa\\Backup\\NOTES.bak", "old notes");
  Log("[Files]\r\nC:\\ORV\\PLAYER.DLL=1\r\n[Backup]\r\nPLAYER=\r\nNOTES=\r\n[A]\r\n"
      "C:\\ORV\\PLAYER.DLL=replace,PLAYER\r\nC:\\ORV\\NOTES.TXT=delete,NOTES\r\n");
  EXPECT_EQ(Remove("A"), 0);
  EXPECT_TRUE(orv::user::MessageBoxLog().empty());  // a deleted file is missing, as it should be
  // The count of PLAYER.DLL falls from 1 to 0, but a replaced file is overwritten from its backup
  // where a new one would be deleted.
  EXPECT_EQ(home_.ReadFile("ORV\\PLAYER.DLL"), "old version");
  EXPECT_EQ(home_.ReadFile("ORV\\NOTES.TXT"), "old notes");
  EXPECT_FALSE(Exists("WINDOWS\\vexa\\Backup\\PLAYER.bak"));
  EXPECT_FALSE(Exists("WINDOWS\\vexa\\Backup\\NOTES.bak"));
  // A restored file gives up both its count and its backup name, and the .bak files are used up.
  EXPECT_EQ(Log(), "[Files]\r\n[Backup]\r\n");
}

TEST_F(InstallLogTest, AFullDiskDuringARestoreKeepsTheFileAndItsBackup) {
  const std::string big(20000, 'o');
  home_.WriteFile("ORV\\PLAYER.DLL", "new version");
  home_.WriteFile("WINDOWS\\vexa\\Backup\\PLAYER.bak", big);
  const std::string files = "[Files]\r\nC:\\ORV\\PLAYER.DLL=1\r\n[Backup]\r\nPLAYER=\r\n";
  Log(files + "[A]\r\nC:\\ORV\\PLAYER.DLL=replace,PLAYER\r\n");
  // The limit is far below the 20000 bytes of the backup, so the copy has to break off part of the
  // way.
  orv::dos::testing::FailWritesAfter(5000);
  CRemovalContext context;
  // RemoveEntries is called without RemovePackage, so the test loads the package's section itself.
  context.package.Load("A", context.strLogPath.c_str());
  RemoveEntries(context);
  // Lifted before the results are examined.
  orv::dos::testing::FailWritesAfter(-1);
  EXPECT_EQ(home_.ReadFile("ORV\\PLAYER.DLL"), "new version");
  // The backup may only go once the restore has succeeded; deleting it earlier would lose the old
  // version for good.
  EXPECT_EQ(home_.ReadFile("WINDOWS\\vexa\\Backup\\PLAYER.bak"), big);
  EXPECT_EQ(Log(), files + "[A]\r\nC:\\ORV\\PLAYER.DLL=replace,PLAYER\r\n");
  for (const auto& entry : fs::directory_iterator(home_.OnC("ORV"))) {
    EXPECT_EQ(entry.path().filename(), "PLAYER.DLL");  // no copy left beside it
  }
}

TEST_F(InstallLogTest, WinIniRunLosesOneProgramAndIsUpperCased) {
  home_.WriteFile("WINDOWS\\WIN.INI", "[windows]\r\nrun=clock.exe demotray.exe notes.exe\r\nload=\r\n");
  // The run line holds a list of programs, so one name is taken out of it and the key stays. The
  // log spells the name differently from the file, which shows that case does not count.
  Log("[A]\r\nC:\\WINDOWS\\WIN.INI#windows#run#DemoTray.exe=new\r\n");
  EXPECT_EQ(Remove("A"), 0);
  EXPECT_EQ(Profile("windows", "run", "WIN.INI"), "CLOCK.EXE NOTES.EXE");
  EXPECT_EQ(Profile("windows", "load", "WIN.INI"), "");
  // The last one goes with everything after it.
  Log("[A]\r\nC:\\WINDOWS\\WIN.INI#windows#run#notes.exe=new\r\n");
  EXPECT_EQ(Remove("A"), 0);
  // No blank is left behind the remaining program.
  EXPECT_EQ(Profile("windows", "run", "WIN.INI"), "CLOCK.EXE");
}

TEST_F(InstallLogTest, IniKeysAreTakenOutPutBackAndReAddedWhereTheirSectionWent) {
  home_.WriteFile("WINDOWS\\DEMO.INI", "[Keep]\r\na=1\r\n[Demo]\r\nNew=yes\r\nSkin=Red\r\n[Tail]\r\nz=9\r\n");
  // One entry of each kind: "new" takes the key out, "replace" puts Blue back for Red, and
  // "delete" adds the old key again. Section [Gone] is not in the file, so it is created at the
  // end. The quotes keep the blank in "was here", which the field splitting would otherwise drop.
  Log("[A]\r\nC:\\WINDOWS\\DEMO.INI#Demo#New#yes=new\r\nC:\\WINDOWS\\DEMO.INI#Demo#Skin#Red=replace,Blue\r\n"
      "C:\\WINDOWS\\DEMO.INI#Gone#Old#=delete,\"was here\"\r\n");
  EXPECT_EQ(Remove("A"), 0);
  EXPECT_EQ(home_.ReadFile("WINDOWS\\DEMO.INI"),
            "[Keep]\r\na=1\r\n[Demo]\r\nSkin=Blue\r\n[Tail]\r\nz=9\r\n[Gone]\r\nOld=was here\r\n");
  EXPECT_TRUE(orv::user::MessageBoxLog().empty());
}

TEST_F(InstallLogTest, TextFileLinesAreRemovedAndRestored) {
  for (const char* ending : {"\r\n", "\n"}) {
    const std::string e = ending;
    home_.WriteFile("AUTOEXEC.BAT", "@ECHO OFF" + e + "SET DEMO=C:\\ORV\\NEW" + e + "PATH=C:\\DOS" + e + "DEMOPATH=x" + e);
    // The empty section between the two "#" marks a text file edited by lines. "SET DEMO" is
    // quoted to keep its blank.
    Log("[A]\r\nC:\\AUTOEXEC.BAT##DEMOPATH#x=new\r\nC:\\AUTOEXEC.BAT##\"SET DEMO\"#C:\\ORV\\NEW=replace,C:\\ORV\\OLD\r\n");
    EXPECT_EQ(Remove("A"), 0);
    // The replaced line does not return to its old place: the new one is removed and the old one
    // appended. PATH stays, although DEMOPATH contains its name.
    EXPECT_EQ(home_.ReadFile("AUTOEXEC.BAT"), "@ECHO OFF" + e + "PATH=C:\\DOS" + e + "SET DEMO=C:\\ORV\\OLD" + e);
  }
  // An entry with neither key nor value stands for no line.
  EXPECT_EQ(EditLines("C:\\AUTOEXEC.BAT", "", "", kEditRemove), 0);
  // The loop ended with the LF version, so that is the text expected here.
  EXPECT_EQ(home_.ReadFile("AUTOEXEC.BAT"), "@ECHO OFF\nPATH=C:\\DOS\nSET DEMO=C:\\ORV\\OLD\n");
  EXPECT_EQ(EditLines("C:\\NONE.BAT", "a", "b", kEditRemove), -2);
  // This path is 259 characters long and is refused with -3, as a missing argument is, and not
  // with the -2 of a missing file.
  EXPECT_EQ(EditLines(("C:\\" + std::string(250, 'D') + "\\X.BAT").c_str(), "a", "b", kEditRemove), -3);
}

TEST_F(InstallLogTest, FindValueAndRemoveKeyAnswers) {
  home_.WriteFile("WINDOWS\\DEMO.INI", "[Demo]\r\nSkin=Dark Blue\r\n");
  home_.WriteFile("WINDOWS\\WIN.INI", "[windows]\r\nrun=\r\n");
  home_.WriteFile("NOTES.TXT", "Skin=Dark Blue\r\n");
  // A value matches when it is part of the one in the file: "blue" finds "Dark Blue". INI files
  // are compared in any case, and for the run line of WIN.INI the value is not compared at all.
  const struct {
    const char* file;
    const char* section;
    const char* key;
    const char* value;
    int found;
  } cases[] = {
      {"C:\\WINDOWS\\DEMO.INI", "demo", "SKIN", "blue", 0},
      {"C:\\WINDOWS\\DEMO.INI", "Demo", "Skin", "Red", -2},
      {"C:\\WINDOWS\\DEMO.INI", "Other", "Skin", "Blue", -2},
      {"C:\\WINDOWS\\NONE.INI", "Demo", "Skin", "Blue", -2},
      {"C:\\WINDOWS\\WIN.INI", "Windows", "Run", "anything", 0},  // the run line is enough
      {"C:\\NOTES.TXT", "", "Skin", "Dark", 0},
      {"C:\\NOTES.TXT", "", "Skin", "dark", -1},  // case counts in text files
      {"C:\\NOTES.TXT", "", "", "Blue", 0},
      {"C:\\NOTES.TXT", "", "Colour", "", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(FindValue(c.file, c.section, c.key, c.value), c.found) << c.key << " " << c.value;
  EXPECT_EQ(FindValue(nullptr, "a", "b", "c"), -3);
  // The key exists but its value differs, so the line is left alone; the successful removal below
  // depends on that.
  EXPECT_EQ(RemoveKey("C:\\WINDOWS\\DEMO.INI", "Demo", "Skin", "Red"), -2);
  EXPECT_EQ(RemoveKey("C:\\WINDOWS\\NONE.INI", "Demo", "Skin", "Red"), -2);
  // AddKey does not create a missing file.
  EXPECT_EQ(AddKey("C:\\WINDOWS\\NONE.INI", "Demo", "Skin", "Red"), -2);
  // A partial match is enough to remove the whole line.
  EXPECT_EQ(RemoveKey("C:\\WINDOWS\\DEMO.INI", "Demo", "skin", "DARK"), 0);
  EXPECT_EQ(home_.ReadFile("WINDOWS\\DEMO.INI"), "[Demo]\r\n");
}

TEST_F(InstallLogTest, APackageOfAttributesAloneIsTakenOutOfTheLog) {
  Log("[Packages]\r\nA=\r\n[A]\r\nVersion=1.0\r\ndate=1996-05-01\r\ntime=12:00\r\n[Files]\r\n");
  CRemovalContext context;
  EXPECT_EQ(RemovePackage("A", owner_, context), 0);
  // Three attribute lines make a total of 6, which fits one step per line in the check and one in
  // the removal. Lines that stand for no entry have to be counted too, or the bar would not reach
  // its end.
  EXPECT_EQ(context.nTotal, 6);
  EXPECT_EQ(context.nDone, 6);
  EXPECT_EQ(Log(), "[Packages]\r\nA=\r\n[Files]\r\n");
  // Without Program Manager entries no conversation is started, so nothing holds the main window
  // open.
  EXPECT_EQ(owner_.open_conversations, 0);
  // No log: nothing is read and nothing written.
  fs::remove(home_.OnC("WINDOWS\\vexa\\vexa.log"));
  EXPECT_EQ(RemovePackage("A", owner_, context), -2);
  // A failed read must not leave a new, empty log behind.
  EXPECT_FALSE(Exists("WINDOWS\\vexa\\vexa.log"));
}

}  // namespace
