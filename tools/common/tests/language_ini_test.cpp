// CLanguageIni on INI files of a temporary home: the section the file chooses, the defaults
// when the file or a key is missing, GetText's answer, and a key that is its own default.
#include "tools/common/language_ini.h"

#include <gtest/gtest.h>

#include "platform/testing/headless_session.h"

namespace {

class LanguageIniTest : public orv::testing::HeadlessSessionTest {};

TEST_F(LanguageIniTest, AMissingFileGivesEveryDefaultInEnglish) {
  const CLanguageIni texts("nothere.ini");
  EXPECT_EQ(texts.GetPath(), "");
  EXPECT_EQ(texts.GetSection(), "English");
  char text[32];
  EXPECT_FALSE(texts.GetText(nullptr, "Quit", "&Quit", text, sizeof text));
  EXPECT_STREQ(text, "&Quit");
  EXPECT_TRUE(texts.GetText(nullptr, "Quit", "", text, sizeof text));
  EXPECT_STREQ(text, "");
}

TEST_F(LanguageIniTest, TheFileNamesItsLanguageSection) {
  home_.WriteFile("WINDOWS\\TOOL.INI",
                  "[Locale]\r\nLanguage=Deutsch\r\n[Deutsch]\r\nQuit=&Ende\r\nSound card=Soundkarte\r\nEmpty=\r\n"
                  "[English]\r\nQuit=&Quit\r\n");
  const CLanguageIni texts("tool.ini");
  EXPECT_EQ(texts.GetSection(), "Deutsch");
  EXPECT_NE(texts.GetPath().find("TOOL.INI"), std::string::npos);
  struct Case {
    const char* section;
    const char* key;
    const char* fallback;
    const char* text;
    BOOL nothing;
  };
  const Case cases[] = {
      {nullptr, "Quit", "&Quit", "&Ende", FALSE},
      {"English", "Quit", "", "&Quit", FALSE},
      // A name used as its own default: its translation, or the name itself.
      {nullptr, "Sound card", "Sound card", "Soundkarte", FALSE},
      {nullptr, "TV board", "TV board", "TV board", FALSE},
      {nullptr, "Empty", "fallback", "", TRUE},
      {nullptr, "Missing", "", "", TRUE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    char text[32] = "x";
    EXPECT_EQ(texts.GetText(c.section, c.key, c.fallback, text, sizeof text), c.nothing);
    EXPECT_STREQ(text, c.text);
  }
  // An explicit section wins over the file's choice; results are cut to the buffer.
  const CLanguageIni english("tool.ini", "English");
  char text[4];
  english.GetText(nullptr, "Quit", "", text, sizeof text);
  EXPECT_STREQ(text, "&Qu");
}

}  // namespace
