// The demo installation's settings lines: their fields, the number types and the two
// references a value can hold.
#include "drivers/phone/qxfon_dm/config_line.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using orv::qxfon_dm::ConfigLine;
using orv::qxfon_dm::ParseConfigLine;

// Runs the settings-line parser over a table of texts and compares the four fields of each result
// with the expected ones. Each case gets its own copy of a small map, and the parser reaches it
// through a callback that joins section and key into one name. A name that is not in the map
// answers an empty string, which is why the case with (language)Missing still has a value, of no
// length.
std::string Lookup(const std::map<std::string, std::string>& ini, const std::string& section,
                   const std::string& key) {
  const auto found = ini.find(section + "|" + key);
  return found == ini.end() ? std::string() : found->second;
}

TEST(ConfigLineTest, FieldsTypesAndReferences) {
  // The bar between section and key is the form Lookup builds, so [Paths].Orv is found as
  // Paths|Orv.
  const std::map<std::string, std::string> ini = {{"English|PhoneNotify", "Telephone"},
                                                  {"Deutsch|PhoneNotify", "Telefon"},
                                                  {"Paths|Orv", "C:\\ORV"}};
  struct Case {
    const char* text;
    const char* language;  // Language of [Locale], nullptr for none
    ConfigLine line;
  };
  // The expected fields run path, value, has_value, number. A comma with nothing behind it gives
  // has_value true and an empty value; no comma at all gives false.
  const Case cases[] = {
      {"\\a\\b,5550100", nullptr, {"\\a\\b", "5550100", true, false}},
      {"a\\b,5550100,STRING", nullptr, {"\\a\\b", "5550100", true, false}},
      {"\\a\\count,3,WORD", nullptr, {"\\a\\count", "3", true, true}},
      {"\\a\\count,3,DWORD", nullptr, {"\\a\\count", "3", true, true}},
      {"\\a\\flag,1,BYTE", nullptr, {"\\a\\flag", "1", true, true}},
      {"\\a\\node", nullptr, {"\\a\\node", "", false, false}},
      {"\\a\\empty,", nullptr, {"\\a\\empty", "", true, false}},
      {"\\a\\t,(language)PhoneNotify", nullptr, {"\\a\\t", "Telephone", true, false}},
      {"\\a\\t,(language)PhoneNotify", "Deutsch", {"\\a\\t", "Telefon", true, false}},
      {"\\a\\t,(language)Missing", nullptr, {"\\a\\t", "", true, false}},
      {"\\a\\p,[Paths].Orv,INI_STRING", nullptr, {"\\a\\p", "C:\\ORV", true, false}},
      {"\\a\\p,[Paths].Orv\\TAM\\MSG,INI_STRING",
       nullptr,
       {"\\a\\p", "C:\\ORV\\TAM\\MSG", true, false}},
      // Without INI_ in the type, or not in the reference's form, the value is the text itself.
      {"\\a\\p,[Paths].Orv,STRING", nullptr, {"\\a\\p", "[Paths].Orv", true, false}},
      {"\\a\\p,Paths.Orv,INI_STRING", nullptr, {"\\a\\p", "Paths.Orv", true, false}},
      {"", nullptr, {"\\", "", false, false}},
  };
  for (const Case& c : cases) {
    // A fresh copy keeps one case's language from reaching the next. Without Locale|Language the
    // expected text is the English one.
    std::map<std::string, std::string> with_locale = ini;
    if (c.language != nullptr) with_locale["Locale|Language"] = c.language;
    const ConfigLine line =
        ParseConfigLine(c.text, [&](const std::string& section, const std::string& key) {
          return Lookup(with_locale, section, key);
        });
    EXPECT_EQ(line.path, c.line.path) << c.text;
    EXPECT_EQ(line.value, c.line.value) << c.text;
    EXPECT_EQ(line.has_value, c.line.has_value) << c.text;
    EXPECT_EQ(line.number, c.line.number) << c.text;
  }
}

}  // namespace
