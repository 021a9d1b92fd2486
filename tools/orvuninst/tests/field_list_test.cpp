#include "tools/orvuninst/field_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Fields(const CFieldList& list) {
  std::vector<std::string> fields;
  for (int i = 0; i < list.Count(); ++i) fields.emplace_back(list.FieldAt(i));
  return fields;
}

struct SplitCase {
  const char* separators;
  const char* text;
  UINT flags;
  std::vector<std::string> fields;
};

TEST(FieldListTest, SplitsAsTheListRulesSay) {
  const SplitCase cases[] = {
      // The blank after the comma goes unless a blank separates too; then the kept blank makes
      // an empty middle field.
      {",", "a, b", 0, {"a", "b"}},
      {", ", "a, b", 0, {"a", "", "b"}},
      // Runs of whitespace shrink to one blank, leading whitespace goes; tabs and line feeds count.
      {" ", "  one \t two ", 0, {"one", "two", ""}},
      {" ", "one\t two\n", 0, {"one\ttwo\n"}},  // the kept character is the first of the run
      {nullptr, "k=v:w,x", 0, {"k", "v", "w", "x"}},
      // Quotes group and are dropped; each kind is literal inside the other.
      {",", "\"a,b\",'c,d'", 0, {"a,b", "c,d"}},
      {",", "\"it's\",'say \"hi\"'", 0, {"it's", "say \"hi\""}},
      {",", "\" keep  blanks \",x y", 0, {" keep  blanks ", "xy"}},
      // Escapes, on and off.
      {",", "a\\\\b", 0, {"a\\b"}},
      {",", "a\\\\b", CFieldList::kNoEscapes, {"a\\\\b"}},
      {",", "a\\,b,c\\n\\t\\r", 0, {"a,b", "c\n\t\r"}},
      {",", "a\\,b", CFieldList::kNoEscapes, {"a\\", "b"}},
      {",", "\"a\\,b\"", 0, {"a\\,b"}},  // literal inside quotes
      // A backslash also keeps the whitespace after it.
      {",", "a\\ b", 0, {"a b"}},
      // Carriage returns are not whitespace.
      {",", "a\r", 0, {"a\r"}},
      // Whitespace handling off keeps everything and makes an empty text one field.
      {",", " a , b ", CFieldList::kKeepWhitespace, {" a ", " b "}},
      {",", "", CFieldList::kKeepWhitespace, {""}},
      {",", "", 0, {}},
      {",", " \t\n", 0, {}},
      {",", ",", 0, {"", ""}},
  };
  for (const SplitCase& c : cases) {
    const CFieldList list(c.separators, c.text, c.flags);
    EXPECT_EQ(Fields(list), c.fields) << "\"" << c.text << "\" at \"" << (c.separators ? c.separators : "") << "\"";
  }
}

TEST(FieldListTest, FieldAtAnswersTheDefaultPastTheEndAndSplitReplaces) {
  CFieldList list(",");
  EXPECT_EQ(list.Split(nullptr), 0);
  EXPECT_STREQ(list.FieldAt(0, "none"), "none");
  EXPECT_EQ(list.Split("x,y"), 2);
  EXPECT_STREQ(list.FieldAt(1), "y");
  EXPECT_EQ(list.FieldAt(2), nullptr);
  EXPECT_EQ(list.FieldAt(-1), nullptr);
  EXPECT_EQ(list.Split("z"), 1);
  EXPECT_STREQ(list.FieldAt(0), "z");
}

TEST(KeywordTableTest, LooksUpInAnyCaseWithValuesOrIndexes) {
  const LONG values[] = {0x100, 0x200, 4};
  const CKeywordTable table("new,replace,group", values);
  EXPECT_EQ(table.Lookup("NEW"), 0x100);
  EXPECT_EQ(table.Lookup("Group"), 4);
  EXPECT_EQ(table.Lookup("delete"), -1);
  EXPECT_EQ(table.Lookup("ne"), -1);
  EXPECT_EQ(table.Lookup(nullptr), -1);
  const CKeywordTable indexes("a,b,a");
  EXPECT_EQ(indexes.Lookup("b"), 1);
  EXPECT_EQ(indexes.Lookup("A"), 0);
}

}  // namespace
