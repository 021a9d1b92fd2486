// The set-up helper's stand-in on an empty home and on one that has its own settings.
#include <gtest/gtest.h>

#include <filesystem>

#include "config/orvcfg.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/task.h"
#include "platform/testing/headless_session.h"

namespace {

class OrvaddTest : public orv::testing::HeadlessSessionTest {
protected:
  void SetUp() override {
    HeadlessSessionTest::SetUp();
    home_.InstallModule("ORVCFG.DLL");
    home_.InstallModule("ORVADD.EXE");
  }
  void RunHelper() {
    ASSERT_GE(WinExec("ORVADD", SW_SHOWNORMAL).value(), 32);
    PumpUntilIdle();
  }
  std::string Profile(const char* section, const char* key, const char* file) {
    char value[128] = "";
    GetPrivateProfileString(section, key, "", value, sizeof value, file);
    return value;
  }
};

TEST_F(OrvaddTest, AnEmptyHomeGetsItsFilesFoldersAndStore) {
  RunHelper();
  EXPECT_EQ(Profile("Misc", "CfgPath", "orvcfg.ini"), "C:\\ORV\\ORVCFG.DAT");
  EXPECT_EQ(Profile("Misc", "ORVPath", "orvcfg.ini"), "C:\\ORV");
  EXPECT_EQ(Profile("Misc", "RecPath", "orvcfg.ini"), "C:\\ORV\\RECORD");
  EXPECT_EQ(Profile("Locale", "Language", "orvcfg.ini"), "English");
  EXPECT_TRUE(std::filesystem::is_regular_file(home_.OnC("WINDOWS\\WIN.INI")));
  EXPECT_TRUE(std::filesystem::is_regular_file(home_.OnC("WINDOWS\\SYSTEM.INI")));
  EXPECT_TRUE(std::filesystem::is_directory(home_.OnC("ORV\\RECORD")));
  EXPECT_EQ(Profile("SoundCard", "Port", "C:\\ORV\\DEMO\\HARDWARE.INI"), "0x354");
  EXPECT_EQ(Profile("Graphics", "Card", "C:\\ORV\\DEMO\\HARDWARE.INI"), "26");
  EXPECT_TRUE(std::filesystem::is_regular_file(home_.OnC("ORV\\DEMO\\WORLD.INI")));
  // The store's data file, with the recording path, where the INI file says.
  EXPECT_NE(home_.ReadFile("ORV\\ORVCFG.DAT").find("C:\\ORV\\RECORD"), std::string::npos);
  // The demo tuner's station sounds, as the build made them.
  for (const char* name : {"CLASSIC.WAV", "ORVLIVE.WAV", "VEXAFM.WAV"}) {
    EXPECT_EQ(home_.ReadFile(std::string("ORV\\") + name).substr(0, 4), "RIFF") << name;
  }
}

TEST_F(OrvaddTest, InstalledDriversGetTheirDeviceKeys) {
  home_.InstallModule("QXWAVE.DRV");
  RunHelper();
  std::string data = home_.ReadFile("ORV\\ORVCFG.DAT");
  EXPECT_NE(data.find("QXWAVE.DRV"), std::string::npos);
  EXPECT_EQ(data.find("QXTUNDMO.DRV"), std::string::npos);  // not installed: no key
}

TEST_F(OrvaddTest, WhatAHomeHasStaysAsItIs) {
  home_.WriteFile("WINDOWS\\ORVCFG.INI", "[Locale]\r\nLanguage=Deutsch\r\n[Misc]\r\nRecPath=C:\\TAPES\r\n");
  home_.WriteFile("WINDOWS\\WIN.INI", "[windows]\r\nload=mine\r\n");
  home_.WriteFile("ORV\\DEMO\\HARDWARE.INI", "[Graphics]\r\nCard=0\r\n");
  RunHelper();
  EXPECT_EQ(Profile("Locale", "Language", "orvcfg.ini"), "Deutsch");
  EXPECT_EQ(Profile("Misc", "RecPath", "orvcfg.ini"), "C:\\TAPES");
  EXPECT_EQ(Profile("Misc", "CfgPath", "orvcfg.ini"), "C:\\ORV\\ORVCFG.DAT");
  EXPECT_EQ(home_.ReadFile("WINDOWS\\WIN.INI"), "[windows]\r\nload=mine\r\n");
  EXPECT_EQ(home_.ReadFile("ORV\\DEMO\\HARDWARE.INI"), "[Graphics]\r\nCard=0\r\n");
  // A second run changes nothing.
  const std::string data = home_.ReadFile("ORV\\ORVCFG.DAT");
  RunHelper();
  EXPECT_EQ(home_.ReadFile("ORV\\ORVCFG.DAT"), data);
}

}  // namespace
