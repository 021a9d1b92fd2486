// The saver's text table: a language section replaces every text or none.
#include <gtest/gtest.h>

#include <string>

#include "platform/kernel/ini_text.h"
#include "scrsave/saver_texts.h"

namespace {

// A SOMNOLA.INI whose section `name` has every key, each text made by `text`.
template <class Text>
std::string Section(const std::string& name, Text text, const char* skip = nullptr) {
  // The header names the language and the section of that name follows, so Section("Deutsch", ...)
  // yields Language=Deutsch and then [Deutsch] with one line per key.
  std::string ini = "[Language]\r\nLanguage=" + name + "\r\n[" + name + "]\r\n";
  for (const char* key : kSaverTextKeys) {
    if (skip != nullptr && std::string(key) == skip) continue;
    ini += std::string(key) + "=" + text(key) + "\r\n";
  }
  return ini;
}

// Here file is the INI text itself, not a path. The lambda holds ini by reference, so it must not
// be called once this function has returned.
bool Load(SaverTexts& texts, const std::string& file) {
  const orv::ini::IniText ini(file);
  return texts.Load([&ini](LPCSTR section, LPCSTR key, LPCSTR def, LPSTR out, int size) {
    return orv::ini::GetString(ini, section, key, def, out, size);
  });
}

TEST(SaverTextsTest, AFullSectionReplacesEveryText) {
  SaverTexts texts;
  EXPECT_STREQ(texts.SaverText("PW_NVS"), "This monitor does not support powersaving.");
  ASSERT_TRUE(Load(texts, Section("Deutsch", [](const char* key) { return std::string("de ") + key; })));
  for (const char* key : kSaverTextKeys) EXPECT_EQ(texts.SaverText(key), std::string("de ") + key);
  // PW_NONE is not among the keys, and an unknown key gives an empty string, not a null pointer.
  EXPECT_STREQ(texts.SaverText("PW_NONE"), "");
}

TEST(SaverTextsTest, ASetThatIsIncompleteOrTooLargeKeepsTheBuiltInTexts) {
  struct Case {
    const char* what;
    std::string file;
  };
  const auto german = [](const char* key) { return std::string("de ") + key; };
  const Case cases[] = {
      {"one key missing", Section("Deutsch", german, "PW_MIN")},
      {"one key empty", Section("Deutsch", [](const char* key) {
         // A key that is present with nothing after the equals sign counts like a missing one: the
         // whole set is refused.
         return std::string(key) == "PW_CAP" ? std::string() : std::string("x");
       })},
      {"no such language", Section("Deutsch", german) + "[Language]\r\n"},
      {"the default language absent", "[English]\r\nPW_STH=x\r\n"},
      // 29 texts of 150 characters do not fit the 3000-byte work block.
      {"too long together", Section("Deutsch", [](const char*) { return std::string(150, 'w'); })},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SaverTexts texts;
    // Cutting the text at [Deutsch] drops its own Language line, so the language asked for is
    // Klingon, which has no section, while the German set is complete.
    if (std::string(c.what) == "no such language") {
      EXPECT_FALSE(Load(texts, "[Language]\r\nLanguage=Klingon\r\n" + c.file.substr(c.file.find("[Deutsch]"))));
    } else {
      EXPECT_FALSE(Load(texts, c.file));
    }
    // The two arrays run in parallel, so the text at index i belongs to the key at index i. A
    // refused load must not leave even one new text behind.
    for (int i = 0; i < kSaverTextCount; ++i) EXPECT_STREQ(texts.SaverText(kSaverTextKeys[i]), kBuiltInTexts[i]);
  }
}

TEST(SaverTextsTest, TextsAreCutAt199Characters) {
  SaverTexts texts;
  ASSERT_TRUE(Load(texts, Section("Deutsch", [](const char* key) {
                     // The other texts are one character long so that the set stays within the
                     // work block and only the cut of the long one is tested.
                     return std::string(key) == "PW_FRA" ? std::string(300, 'f') : std::string("t");
                   })));
  EXPECT_EQ(std::string(texts.SaverText("PW_FRA")), std::string(199, 'f'));
  EXPECT_STREQ(texts.SaverText("PW_OKB"), "t");
}

}  // namespace
