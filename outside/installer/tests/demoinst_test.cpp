// DEMOINST.EXE and the de-installer engine end to end: installing both demo packages records
// them in the install log as the de-installer reads it, and removing both brings back every
// file, INI key, text line and Program Manager group (WIN.INI's run list upper-cased).
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "platform/kernel/profile.h"
#include "platform/kernel/task.h"
#include "platform/testing/headless_session.h"
#include "tools/orvuninst/install_log.h"
#include "tools/orvuninst/log_entry.h"

namespace {

namespace fs = std::filesystem;
using namespace orv::uninst;

class DemoInstTest : public orv::testing::HeadlessSessionTest {
protected:
  void SetUp() override {
    HeadlessSessionTest::SetUp();
    fs::copy(fs::path(ORV_SOURCE_DIR) / "outside/installer/home/drive_c", home_.OnC(""),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    home_.InstallModule("DEMOINST.EXE");
    home_.InstallModule("PROGMAN.EXE");
    home_.WriteFile("WINDOWS\\WIN.INI", "[windows]\r\nrun=clock.exe notes.exe\r\n");
    home_.WriteFile("WINDOWS\\PROGMAN.INI", "[Accessories]\r\nClock=CLOCK.EXE\r\n");
    owner_.hwnd = CreateWindow("STATIC", "De-installer", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr, nullptr,
                               nullptr);
  }
  std::map<std::string, std::string> Files() const {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(home_.OnC(""))) {
      if (!entry.is_regular_file() || entry.is_symlink()) continue;
      const std::string relative = entry.path().lexically_relative(home_.OnC("")).string();
      if (relative.size() > 4 && relative.substr(relative.size() - 4) == ".EXE") continue;  // the modules
      files[relative] = home_.ReadFile(relative);
    }
    return files;
  }
  std::string Profile(const char* section, const char* key, const char* file) {
    char value[256] = "";
    GetPrivateProfileString(section, key, "<none>", value, sizeof value, file);
    return value;
  }
  void Install() {
    ASSERT_GE(WinExec("DEMOINST", SW_SHOWNORMAL).value(), 32);
    PumpUntilIdle();
  }

  ProgmanOwner owner_;
};

TEST_F(DemoInstTest, InstallingRecordsBothPackagesInTheLog) {
  Install();
  const char* log = "C:\\WINDOWS\\vexa\\vexa.log";
  EXPECT_EQ(Profile("Files", "C:\\ORV\\DEMOSHR.DLL", log), "2");
  EXPECT_EQ(Profile("Files", "C:\\WINDOWS\\SYSTEM\\DEMOCTL.DLL", log), "1");
  EXPECT_EQ(Profile("Packages names", "DemoPlayer", log), "Orvanta Demo Player");
  EXPECT_EQ(Profile("DemoPlayer", "C:\\WINDOWS\\SYSTEM\\DEMOCTL.DLL", log), "replace,DEMOCTL");
  EXPECT_EQ(Profile("DemoPlayer", "C:\\WINDOWS\\DEMOAPP.INI#Player#Skin#Red", log), "replace,Blue");
  EXPECT_EQ(Profile("DemoNotes", "C:\\ORV\\DEMO\\OLDNOTES.TXT", log), "delete,OLDNOTES");
  EXPECT_EQ(home_.ReadFile("WINDOWS\\vexa\\Backup\\DEMOCTL.bak"), "Orvanta demo control library, version 1.0\r\n");
  EXPECT_EQ(home_.ReadFile("WINDOWS\\SYSTEM\\DEMOCTL.DLL"), "Orvanta demo control library, version 2.0\r\n");
  EXPECT_FALSE(fs::exists(home_.OnC("ORV\\DEMO\\OLDNOTES.TXT")));
  EXPECT_EQ(Profile("windows", "run", "WIN.INI"), "DEMOTRAY.EXE clock.exe notes.exe");
  EXPECT_EQ(Profile("Orvanta Demo", "Demo Player", "PROGMAN.INI"), "C:\\ORV\\ORVSHELL.EXE");
  EXPECT_NE(home_.ReadFile("AUTOEXEC.BAT").find("DEMOPATH=C:\\ORV\\DEMO\r\n"), std::string::npos);
  // Every line of both packages is an entry the de-installer knows, or an attribute.
  for (const char* package : {"DemoPlayer", "DemoNotes"}) {
    CIniSection section;
    ASSERT_TRUE(section.Load(package, log));
    int entries = 0;
    int lines = 0;
    for (int i = 0; i < section.CountLines(); ++i) {
      entries += ClassifyEntry(section.LineAt(i)).has_value();
      lines += std::string(section.LineAt(i)).find('=') != std::string::npos;
    }
    EXPECT_EQ(entries, lines - 3) << package;
  }
  // A second run installs nothing twice.
  const auto installed = Files();
  Install();
  EXPECT_EQ(Files(), installed);
}

TEST_F(DemoInstTest, RemovingBothPackagesBringsBackWhatWasThere) {
  const auto before = Files();
  const std::string skin = Profile("Player", "Skin", "DEMOAPP.INI");
  const std::string old_key = Profile("Player", "OldKey", "DEMOAPP.INI");
  Install();
  ASSERT_EQ(FindWindow("Progman", nullptr) != HWND(), true);  // the installer started it
  for (const char* package : {"DemoNotes", "DemoPlayer"}) {
    CRemovalContext context;
    EXPECT_EQ(RemovePackage(package, owner_, context), 0) << package;
    PumpUntilIdle();
  }
  EXPECT_TRUE(orv::user::MessageBoxLog().empty());
  EXPECT_EQ(owner_.open_conversations, 0);
  auto after = Files();
  // What the de-installer leaves of its own: the log and its empty backup folder.
  after.erase("WINDOWS/vexa/vexa.log");
  // The INI file gets its keys back at the end of their section, WIN.INI its run list upper-cased.
  EXPECT_EQ(Profile("Player", "Skin", "DEMOAPP.INI"), skin);
  EXPECT_EQ(Profile("Player", "OldKey", "DEMOAPP.INI"), old_key);
  EXPECT_EQ(Profile("Player", "Volume", "DEMOAPP.INI"), "<none>");
  EXPECT_EQ(Profile("windows", "run", "WIN.INI"), "CLOCK.EXE NOTES.EXE");
  // Program Manager's own file keeps the blank line its profile writer put before the group.
  EXPECT_EQ(after["WINDOWS/PROGMAN.INI"], "[Accessories]\r\nClock=CLOCK.EXE\r\n\r\n");
  auto expected = before;
  for (const char* changed : {"WINDOWS/DEMOAPP.INI", "WINDOWS/WIN.INI", "WINDOWS/PROGMAN.INI"}) {
    after.erase(changed);
    expected.erase(changed);
  }
  EXPECT_EQ(after, expected);
  // The log keeps its packages for the caller to take out of the lists.
  EXPECT_EQ(home_.ReadFile("WINDOWS\\vexa\\vexa.log"),
            "[Packages]\r\nDemoPlayer=1\r\nDemoNotes=1\r\n\r\n[Packages names]\r\nDemoPlayer=Orvanta Demo Player\r\n"
            "DemoNotes=Orvanta Demo Notes\r\n\r\n[Files]\r\n\r\n[Backup]\r\n\r\n");
}

}  // namespace
