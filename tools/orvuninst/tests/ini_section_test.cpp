// The INI text engine on files of a temporary home: finding headers, reading sections of any
// size, adding and deleting entries and writing the section back with the rest of the file kept
// byte for byte, in CR LF and LF files.
#include "tools/orvuninst/ini_section.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/kernel/dos_path.h"
#include "platform/testing/session_fixture.h"

namespace {

// Adds to the session fixture a reader for keys and a search for temporary files that a rewrite
// left behind.
class IniSectionTest : public orv::testing::SessionTest {
protected:
  void TearDown() override {
    // A test that stops at a failed ASSERT could leave the write failure switched on, so it is
    // cleared before the session is taken down.
    orv::dos::testing::FailWritesAfter(-1);
    SessionTest::TearDown();
  }
  static std::string Key(const CIniSection& section, int index) {
    char key[64] = "";
    return section.GetKey(index, key, sizeof key) ? key : "<none>";
  }
  // Temporary files are recognised by "vexa" in their names. No fixture file in the Windows
  // directory may use that word, or the check would fail without a leftover.
  bool NoTempLeft() const {
    for (const auto& entry : std::filesystem::directory_iterator(home_.OnC("WINDOWS"))) {
      if (entry.path().filename().string().find("vexa") != std::string::npos) return false;
    }
    return true;
  }
};

// Only the name between the brackets has to match, and the bracket must be the first character of
// the line. Text after the closing bracket does no harm, as "[demo]x" shows.
TEST_F(IniSectionTest, HeadersMatchInAnyCaseButNotWithInnerBlanks) {
  const struct {
    const char* header;
    bool found;
  } cases[] = {{"[Demo]", true}, {"[DEMO]", true}, {"[demo]x", true}, {"[ Demo]", false},
               {"[Demo ]", false}, {"[Dem]", false}, {" [Demo]", false}, {"[Demos]", false}};
  for (const auto& c : cases) {
    home_.WriteFile("WINDOWS\\T.INI", std::string(c.header) + "\r\nkey=1\r\n");
    CIniSection section("T.INI");
    // Load succeeds for a readable file even when the section is not there, so the line count has
    // to tell found from not found.
    ASSERT_TRUE(section.Load("Demo")) << c.header;
    EXPECT_EQ(section.CountLines(), c.found ? 1 : 0) << c.header;
  }
  // The platform's search finds a bare name in the Windows directory; a missing file has no path.
  EXPECT_EQ(CIniSection("T.INI").path(), "C:\\WINDOWS\\T.INI");
  CIniSection missing("NONE.INI");
  EXPECT_TRUE(missing.path().empty());
  EXPECT_FALSE(missing.Load("Demo"));
  EXPECT_EQ(missing.CountLines(), 0);
}

TEST_F(IniSectionTest, LinesKeysAndValueFields) {
  // The section holds a comment, an empty line, a key with blanks around it and a line without
  // "="; all four count as lines. "[Next" shows that the closing bracket is not needed to end a
  // section.
  home_.WriteFile("WINDOWS\\T.INI",
                  "[Other]\r\nx=1\r\n[Demo]\r\n; comment\r\n\r\n key =a,\"b,c\":d='e=f',g\r\nplain\r\n[Next\r\nz=9\r\n");
  CIniSection section("T.INI");
  ASSERT_TRUE(section.Load("Demo"));
  ASSERT_EQ(section.CountLines(), 4);  // a line starting with "[" ends the section
  EXPECT_STREQ(section.LineAt(0), "; comment\n");
  EXPECT_STREQ(section.LineAt(1), "\n");
  // A comment line has no "=", hence no key. Index 9 lies past the end and answers the same way.
  EXPECT_EQ(Key(section, 0), "<none>");
  EXPECT_EQ(Key(section, 2), " key ");
  EXPECT_EQ(Key(section, 9), "<none>");
  char cut[4];
  // A buffer of 4 takes three characters and the terminator; cutting the key short still counts as
  // success.
  ASSERT_TRUE(section.GetKey(2, cut, sizeof cut));
  EXPECT_STREQ(cut, " ke");
  // The answer points at the start of the field and runs on to the end of the line, so it is not
  // the field alone. Commas, colons and equals signs separate fields except inside quotes, which
  // makes five fields here, numbered 0 to 4.
  EXPECT_STREQ(section.GetValueField(2, 0), "a,\"b,c\":d='e=f',g\n");
  EXPECT_STREQ(section.GetValueField(2, 1), "\"b,c\":d='e=f',g\n");
  EXPECT_STREQ(section.GetValueField(2, 2), "d='e=f',g\n");
  EXPECT_STREQ(section.GetValueField(2, 3), "'e=f',g\n");
  EXPECT_STREQ(section.GetValueField(2, 4), "g\n");
  EXPECT_EQ(section.GetValueField(2, 5), nullptr);
  EXPECT_EQ(section.GetValueField(3, 0), nullptr);
}

TEST_F(IniSectionTest, AddEntryOnAMissingSectionAppendsHeaderAndEntry) {
  for (const char* ending : {"\r\n", "\n"}) {
    const std::string e = ending;
    home_.WriteFile("WINDOWS\\T.INI", "[A]" + e + "a=1" + e);
    CIniSection section("T.INI");
    // Loading a section that does not exist prepares its creation: the name is remembered and
    // AddEntry writes header and entry together.
    ASSERT_TRUE(section.Load("New"));
    EXPECT_EQ(section.AddEntry("k", "v"), 0);
    EXPECT_EQ(home_.ReadFile("WINDOWS\\T.INI"), "[A]" + e + "a=1" + e + "[New]" + e + "k=v" + e);
  }
  // A last line without its ending gets one before the new section.
  home_.WriteFile("WINDOWS\\T.INI", "[A]\r\na=1");
  CIniSection section("T.INI");
  section.Load("New");
  section.AddEntry("k", "v");
  EXPECT_EQ(home_.ReadFile("WINDOWS\\T.INI"), "[A]\r\na=1\r\n[New]\r\nk=v\r\n");
  // A missing key or value is refused with -2.
  EXPECT_EQ(section.AddEntry(nullptr, "v"), -2);
  EXPECT_EQ(section.AddEntry("k", nullptr), -2);
  EXPECT_TRUE(NoTempLeft());
}

TEST_F(IniSectionTest, ARewriteKeepsEveryOtherSectionByteForByte) {
  for (const char* ending : {"\r\n", "\n"}) {
    const std::string e = ending;
    // The neighbours hold trailing blanks, an empty line, a tab and a last line without an ending,
    // all of which a careless rewrite would tidy away.
    const std::string before = "; top" + e + "[First]" + e + "a = 1 " + e + e + "[Demo]" + e + "one=1" + e +
                               "two=2" + e + "three=3" + e + "[Last]" + e + "b=\t2" + e + "tail";
    home_.WriteFile("WINDOWS\\T.INI", before);
    CIniSection section("T.INI");
    // The name is given in lower case on purpose. The rewritten header takes this spelling, so
    // "[Demo]" becomes "[demo]" in the expected text.
    ASSERT_TRUE(section.Load("demo"));
    ASSERT_EQ(section.CountLines(), 3);
    EXPECT_EQ(section.DeleteLine(1, TRUE), 0);
    EXPECT_EQ(home_.ReadFile("WINDOWS\\T.INI"), "; top" + e + "[First]" + e + "a = 1 " + e + e + "[demo]" + e +
                                                    "one=1" + e + "three=3" + e + "[Last]" + e + "b=\t2" + e + "tail");
    // Two lines are left after the deletion, so index 5 is out of range.
    EXPECT_EQ(section.DeleteLine(5, TRUE), -2);
    // Takes out the header together with the two remaining lines.
    EXPECT_EQ(section.DeleteSection(), 0);
    EXPECT_EQ(home_.ReadFile("WINDOWS\\T.INI"),
              "; top" + e + "[First]" + e + "a = 1 " + e + e + "[Last]" + e + "b=\t2" + e + "tail");
  }
  EXPECT_TRUE(NoTempLeft());
}

TEST_F(IniSectionTest, ASectionOfAnySizeIsReadAndWrittenBackWhole) {
  std::string big;
  // The entries come to 12280 bytes, which the assertion below holds above 10000 so that the
  // section stays a large one.
  for (int i = 0; i < 500; ++i) big += "entry" + std::to_string(i) + "=some value " + std::to_string(i) + "\r\n";
  ASSERT_GT(big.size(), 10000u);
  home_.WriteFile("WINDOWS\\SYSTEM.INI", "[386Enh]\r\n" + big + "[boot]\r\nshell=progman.exe\r\n");
  CIniSection section("SYSTEM.INI");
  ASSERT_TRUE(section.Load("386Enh"));
  EXPECT_EQ(section.CountLines(), 500);
  EXPECT_EQ(section.AddEntry("added", "yes"), 0);
  // The new entry goes behind the section's last line and before the next header.
  EXPECT_EQ(home_.ReadFile("WINDOWS\\SYSTEM.INI"),
            "[386Enh]\r\n" + big + "added=yes\r\n[boot]\r\nshell=progman.exe\r\n");
  // A line longer than any read buffer stays one line.
  const std::string wide = "wide=" + std::string(9000, 'w');
  home_.WriteFile("WINDOWS\\W.INI", "[A]\r\n" + wide + "\r\n[B]\r\n");
  CIniSection wide_section("W.INI");
  ASSERT_TRUE(wide_section.Load("A"));
  ASSERT_EQ(wide_section.CountLines(), 1);
  // Lines are held with a plain "\n" even when the file uses CR LF.
  EXPECT_EQ(std::string(wide_section.LineAt(0)), wide + "\n");
}

TEST_F(IniSectionTest, AFailedRewriteLeavesTheFileAndNoTemporaryFile) {
  const std::string before = "[A]\r\na=1\r\n[B]\r\nb=2\r\n";
  home_.WriteFile("WINDOWS\\T.INI", before);
  CIniSection section("T.INI");
  ASSERT_TRUE(section.Load("A"));
  // Set after Load, so that reading succeeds and only the rewrite runs into the failure.
  orv::dos::testing::FailWritesAfter(5);
  EXPECT_EQ(section.AddEntry("k", "v"), -2);
  orv::dos::testing::FailWritesAfter(-1);
  EXPECT_EQ(home_.ReadFile("WINDOWS\\T.INI"), before);
  EXPECT_TRUE(NoTempLeft());
  // A missing file is created with the section alone; missing names are refused.
  EXPECT_EQ(section.WriteSection("S", nullptr, "C:\\WINDOWS\\NEW.INI"), 0);
  EXPECT_EQ(home_.ReadFile("WINDOWS\\NEW.INI"), "");
  const std::vector<std::string> lines = {"x=1\n"};
  EXPECT_EQ(section.WriteSection("S", &lines, "C:\\WINDOWS\\NEW2.INI"), 0);
  // The lines end in "\n" in memory, and a new file gets CR LF.
  EXPECT_EQ(home_.ReadFile("WINDOWS\\NEW2.INI"), "[S]\r\nx=1\r\n");
  EXPECT_EQ(section.WriteSection(nullptr, &lines, "C:\\WINDOWS\\NEW2.INI"), -3);
  EXPECT_EQ(section.WriteSection("S", &lines, ""), -3);
  // A folder that does not exist is a failure to write, -2, as opposed to the missing arguments
  // above, -3.
  EXPECT_EQ(section.WriteSection("S", &lines, "C:\\NOWHERE\\X.INI"), -2);
}

}  // namespace
