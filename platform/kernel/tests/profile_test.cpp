/*
 * Exercises the profile calls for private files and WIN.INI against real files in the session's
 * home folder. Most tests place a file through home_, call the API, and compare the value returned
 * or the exact bytes left on disk, so line ends, comments and spacing count as much as values.
 * Write failures are produced with FailWritesAfter, whose setting is not part of the fixture and
 * has to be undone after use.
 */
#include "platform/kernel/profile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "platform/kernel/dos_path.h"
#include "platform/testing/session_fixture.h"

namespace {

namespace fs = std::filesystem;

class ProfileTest : public orv::testing::SessionTest {
protected:
  // Lifts the write limit here as well, because a failed ASSERT can leave a test before its own
  // reset and the limit would carry over into the next test.
  void TearDown() override {
    orv::dos::testing::FailWritesAfter(-1);
    SessionTest::TearDown();
  }

  std::string Get(LPCSTR section, LPCSTR key, LPCSTR file, LPCSTR def = "<none>") {
    char buffer[256];
    GetPrivateProfileString(section, key, def, buffer, sizeof buffer, file);
    return buffer;
  }

  // The names in a folder of C:, as they are on disk.
  std::set<std::string> Names(const std::string& folder) {
    std::set<std::string> names;
    // The iterator gives the entries in no fixed order, so they go into a set that can be compared
    // directly.
    for (const fs::directory_entry& entry : fs::directory_iterator(home_.OnC(folder))) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }
};

struct PlaceCase {
  const char* file;   // as the caller names it
  const char* where;  // the file it must be, from the root of C:
};

TEST_F(ProfileTest, FileNamesAndWhereTheyLead) {
  // A bare name leads to the WINDOWS folder, while "C:ROOT.INI" leads to the root. In
  // "c:\\orv\\lower.ini" the folder matches the existing ORV, but the new file keeps the case the
  // caller gave it.
  const PlaceCase cases[] = {
      {"TEST.INI", "WINDOWS\\TEST.INI"},
      {"C:\\ORV\\FULL.INI", "ORV\\FULL.INI"},
      {"c:\\orv\\lower.ini", "ORV\\lower.ini"},
      {"\\ORV\\ROOTED.INI", "ORV\\ROOTED.INI"},
      {"C:/ORV/SLASHES.INI", "ORV\\SLASHES.INI"},
      {"C:\\WINDOWS\\SYSTEM\\DEEP.INI", "WINDOWS\\SYSTEM\\DEEP.INI"},
      {"C:ROOT.INI", "ROOT.INI"},
  };
  for (const PlaceCase& c : cases) {
    // The value written is the file name itself, so the contents show which case produced the
    // file.
    ASSERT_TRUE(WritePrivateProfileString("Sec", "Key", c.file, c.file)) << c.file;
    EXPECT_EQ(home_.ReadFile(c.where), std::string("[Sec]\r\nKey=") + c.file + "\r\n") << c.file;
    EXPECT_EQ(Get("sec", "key", c.file), c.file);
  }
}

TEST_F(ProfileTest, FileNamesIgnoreCase) {
  home_.WriteFile("WINDOWS\\ORVCFG.INI", "[Misc]\r\nCfgPath=C:\\ORV\r\n");
  home_.WriteFile("ORV\\DEMO\\WORLD.INI", "[TV]\r\nChannels=3\r\n");

  EXPECT_EQ(Get("misc", "cfgpath", "orvcfg.ini"), "C:\\ORV");
  EXPECT_EQ(Get("MISC", "CFGPATH", "C:\\windows\\OrvCfg.Ini"), "C:\\ORV");
  EXPECT_EQ(GetPrivateProfileInt("tv", "channels", 0, "c:\\orv\\demo\\world.ini"), 3);

  ASSERT_TRUE(WritePrivateProfileString("Misc", "ORVPath", "C:\\ORV", "orvcfg.ini"));
  EXPECT_EQ(home_.ReadFile("WINDOWS\\ORVCFG.INI"),
            "[Misc]\r\nCfgPath=C:\\ORV\r\nORVPath=C:\\ORV\r\n");
  // A single ORVCFG.INI proves that the write through the lower-case name changed the existing
  // file. On a host that tells cases apart, a second orvcfg.ini would show up here.
  EXPECT_EQ(Names("WINDOWS"), (std::set<std::string>{"ORVCFG.INI", "SYSTEM"}));
}

TEST_F(ProfileTest, WinIni) {
  home_.WriteFile("WINDOWS\\WIN.INI", "[intl]\r\niCountry=49\r\nsLanguage=deu\r\n");
  char buffer[32];
  // The result counts characters without the ending zero, so "deu" gives 3.
  EXPECT_EQ(GetProfileString("Intl", "sLanguage", "enu", buffer, sizeof buffer), 3);
  EXPECT_STREQ(buffer, "deu");
  EXPECT_EQ(GetProfileInt("INTL", "icountry", 0), 49);
  EXPECT_EQ(GetProfileInt("intl", "iMeasure", 7), 7);

  ASSERT_TRUE(WriteProfileString("windows", "ScreenSaveTimeOut", "120"));
  // The private calls reach the same file by bare name and by full path, so both must see what
  // WriteProfileString stored.
  EXPECT_EQ(GetPrivateProfileInt("Windows", "screensavetimeout", 0, "win.ini"), 120);
  EXPECT_EQ(Get("windows", "ScreenSaveTimeOut", "C:\\WINDOWS\\WIN.INI"), "120");
  EXPECT_EQ(home_.ReadFile("WINDOWS\\WIN.INI"),
            "[intl]\r\niCountry=49\r\nsLanguage=deu\r\n\r\n[windows]\r\nScreenSaveTimeOut=120\r\n");

  // A null key removes the whole section, so iCountry falls back to the default 0 although its own
  // line was never named.
  ASSERT_TRUE(WriteProfileString("intl", nullptr, nullptr));
  EXPECT_EQ(GetProfileInt("intl", "iCountry", 0), 0);
}

TEST_F(ProfileTest, KeyListThroughTheFile) {
  home_.WriteFile("WINDOWS\\GXR.INI", "[DLLS]\nfirst=a.dll\n;off=b.dll\nsecond=c.dll\n");
  char buffer[32];
  // A null key asks for the list of key names. "first" and "second" with a zero after each make 5
  // + 1 + 6 + 1 = 13, and one more zero, not counted, ends the list. The line starting with a
  // semicolon is not a key.
  EXPECT_EQ(GetPrivateProfileString("dlls", nullptr, "", buffer, sizeof buffer, "gxr.ini"), 13);
  EXPECT_EQ(std::string(buffer, 14), std::string("first\0second\0\0", 14));
}

TEST_F(ProfileTest, MissingFileReadsAsEmpty) {
  // Trailing blanks of the default are stripped before it is returned.
  EXPECT_EQ(Get("Misc", "Key", "NOFILE.INI", "default  "), "default");
  EXPECT_EQ(Get("Misc", nullptr, "NOFILE.INI", "default"), "default");
  EXPECT_EQ(GetPrivateProfileInt("Misc", "Key", 5, "NOFILE.INI"), 5);
  // A missing folder, an absent drive, an empty name and a null name all end in the default, just
  // like a missing file.
  EXPECT_EQ(Get("Misc", "Key", "C:\\NOFOLDER\\NOFILE.INI"), "<none>");
  EXPECT_EQ(Get("Misc", "Key", "Q:\\NODRIVE.INI"), "<none>");
  EXPECT_EQ(Get("Misc", "Key", ""), "<none>");
  EXPECT_EQ(Get("Misc", "Key", nullptr), "<none>");

  // Deleting from a file that is not there has nothing to write, and creates nothing.
  EXPECT_TRUE(WritePrivateProfileString("Misc", "Key", nullptr, "NOFILE.INI"));
  EXPECT_TRUE(WritePrivateProfileString("Misc", nullptr, nullptr, "NOFILE.INI"));
  EXPECT_FALSE(fs::exists(home_.OnC("WINDOWS\\NOFILE.INI")));
}

TEST_F(ProfileTest, EveryReadSeesTheFileAsItIsNow) {
  home_.WriteFile("WINDOWS\\TUNER.INI", "[Config]\r\nRegPath=OLD\r\n");
  EXPECT_EQ(Get("Config", "RegPath", "TUNER.INI"), "OLD");
  // The file is replaced on the disk without going through the API, so values remembered from the
  // first read would give OLD here.
  home_.WriteFile("WINDOWS\\TUNER.INI", "[Config]\nRegPath=NEW\n");
  EXPECT_EQ(Get("Config", "RegPath", "TUNER.INI"), "NEW");
  fs::remove(home_.OnC("WINDOWS\\TUNER.INI"));
  EXPECT_EQ(Get("Config", "RegPath", "TUNER.INI"), "<none>");
}

TEST_F(ProfileTest, WritesKeepTheRestOfTheFile) {
  // The sample mixes CR LF and LF line ends, padding, an indented key, a line without an equals
  // sign, and a final 0x1A byte. The literals are split after \xE7 because the following "a" would
  // be read as another hex digit.
  const std::string sample =
      "; Settings of the media centre\r\n"
      "\r\n"
      "[Misc]\r\n"
      "ORVPath = C:\\ORV   \r\n"
      "  TVKeyColor=0x08C0DCC0\r\n"
      "some line without equals\r\n"
      "\r\n"
      "[Locale]\n"
      "Language=Fran\xE7"
      "ais\n"
      "; translated texts follow\n"
      "\n"
      "[Fran\xE7"
      "ais]\r\n"
      "Always on top=Toujours au premier plan\r\n"
      "\x1A";
  home_.WriteFile("WINDOWS\\ORVCFG.INI", sample);

  // A changed line keeps the key's spelling from the file but loses its indentation. The new key
  // goes after the last key of its section, ahead of the comment there, and ends in CR LF even
  // among LF lines. Deleting a key that does not exist succeeds.
  ASSERT_TRUE(WritePrivateProfileString("MISC", "tvkeycolor", "0x00FF00FF", "ORVCFG.INI"));
  ASSERT_TRUE(WritePrivateProfileString("locale", "Country", "33", "ORVCFG.INI"));
  ASSERT_TRUE(WritePrivateProfileString("Misc", "Nothing", nullptr, "ORVCFG.INI"));
  EXPECT_EQ(home_.ReadFile("WINDOWS\\ORVCFG.INI"),
            "; Settings of the media centre\r\n"
            "\r\n"
            "[Misc]\r\n"
            "ORVPath = C:\\ORV   \r\n"
            "TVKeyColor=0x00FF00FF\r\n"
            "some line without equals\r\n"
            "\r\n"
            "[Locale]\n"
            "Language=Fran\xE7"
            "ais\n"
            "Country=33\r\n"
            "; translated texts follow\n"
            "\n"
            "[Fran\xE7"
            "ais]\r\n"
            "Always on top=Toujours au premier plan\r\n"
            "\x1A");
  EXPECT_EQ(Get("misc", "orvpath", "orvcfg.ini"), "C:\\ORV");
  // 0xC7 must match 0xE7, so section names ignore case for accented letters too.
  EXPECT_EQ(Get("FRAN\xC7"
                "AIS",
                "always on top", "orvcfg.ini"),
            "Toujours au premier plan");
}

TEST_F(ProfileTest, FailedWriteKeepsTheOldFile) {
  const std::string old = "[Misc]\r\nKey=old\r\n";
  home_.WriteFile("WINDOWS\\ORVCFG.INI", old);

  orv::dos::testing::FailWritesAfter(0);
  EXPECT_FALSE(WritePrivateProfileString("Misc", "Key", "new", "ORVCFG.INI"));
  EXPECT_FALSE(WritePrivateProfileString("Misc", "Key", "new", "NEW.INI"));
  // With five bytes allowed the write can start before it fails, which is the case that could
  // leave a partial WIN.INI.
  orv::dos::testing::FailWritesAfter(5);
  EXPECT_FALSE(WriteProfileString("Misc", "Key", "a value longer than five bytes"));
  orv::dos::testing::FailWritesAfter(-1);

  EXPECT_EQ(home_.ReadFile("WINDOWS\\ORVCFG.INI"), old);
  EXPECT_EQ(Get("Misc", "Key", "ORVCFG.INI"), "old");
  // No half-written file is left beside it either.
  EXPECT_EQ(Names("WINDOWS"), (std::set<std::string>{"ORVCFG.INI", "SYSTEM"}));
}

TEST_F(ProfileTest, WritesThatCannotHappen) {
  // A folder takes the name of the file, so the path exists but cannot be written as a file.
  fs::create_directory(home_.OnC("WINDOWS\\FOLDER.INI"));
  const char* files[] = {"Q:\\NODRIVE.INI", "C:\\NOFOLDER\\X.INI", "FOLDER.INI", "", nullptr};
  for (const char* file : files) {
    EXPECT_FALSE(WritePrivateProfileString("Misc", "Key", "value", file)) << (file ? file : "null");
  }
  // A failed write must not create the folder that was missing on its path.
  EXPECT_FALSE(fs::exists(home_.OnC("NOFOLDER")));
  EXPECT_FALSE(WritePrivateProfileString(nullptr, "Key", "value", "X.INI"));
  EXPECT_FALSE(fs::exists(home_.OnC("WINDOWS\\X.INI")));
}

}  // namespace
