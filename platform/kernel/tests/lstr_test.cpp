#include "platform/kernel/lstr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(Lstr, Length) {
  EXPECT_EQ(lstrlen("hello"), 5);
  EXPECT_EQ(lstrlen(""), 0);
  EXPECT_EQ(lstrlen("\xE9t\xE9"), 3);
  EXPECT_EQ(lstrlen(nullptr), 0);
}

TEST(Lstr, CopyAndConcatenate) {
  char buffer[32] = "old";
  EXPECT_EQ(lstrcpy(buffer, "copy"), buffer);
  EXPECT_STREQ(buffer, "copy");
  EXPECT_EQ(lstrcat(buffer, " and more"), buffer);
  EXPECT_STREQ(buffer, "copy and more");
  EXPECT_EQ(lstrcat(buffer, nullptr), buffer);
  EXPECT_STREQ(buffer, "copy and more");
  EXPECT_EQ(lstrcpy(buffer, nullptr), buffer);
  EXPECT_STREQ(buffer, "");
}

TEST(Lstr, BoundedCopyNeverPassesTheSize) {
  struct Case {
    const char* src;
    int size;
    const char* expected;  // nullptr: the buffer is left untouched
  };
  const Case cases[] = {
      {"hello", 0, nullptr}, {"hello", -4, nullptr}, {"hello", 1, ""},       {"hello", 3, "he"},
      {"hello", 5, "hell"},  {"hello", 6, "hello"},  {"hello", 12, "hello"}, {"", 4, ""},
      {nullptr, 4, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.src ? c.src : "(null)") << " size " << c.size);
    char buffer[16];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(lstrcpyn(buffer, c.src, c.size), buffer);
    const std::string expected = c.expected ? c.expected : "";
    const std::size_t used = c.expected ? expected.size() + 1 : 0;
    if (c.expected) {
      EXPECT_STREQ(buffer, c.expected);
    }
    for (std::size_t i = used; i < sizeof buffer; ++i) EXPECT_EQ(buffer[i], '#') << "at " << i;
  }
}

// Each pair is in strictly increasing order.
struct Ordered {
  const char* low;
  const char* high;
};

TEST(LstrCollation, OrdersByLetterThenAccentThenCase) {
  const Ordered pairs[] = {
      {"", "a"},
      {"a", "ab"},
      {"apple", "Zebra"},  // not byte order: case does not separate the alphabet
      {"a", "A"},          // lower case first
      {"A", "b"},
      {"ab", "Ab"},
      {"Ab", "ac"},
      {"A", "\xE1"},           // A < á: the accent counts before the case
      {"\xE1", "\xC1"},        // á < Á
      {"\xC4", "B"},           // Ä sorts with A
      {"\xC4pfel", "Apfelz"},  // letters first, over the whole string
      {"e", "\xE9"},           // e é è ê ë
      {"\xE9", "\xE8"},
      {"\xE8", "\xEA"},
      {"\xEA", "\xEB"},
      {"cote", "cot\xE9"},
      {"cot\xE9", "c\xF4te"},       // the first accent difference decides
      {"Ae", "a\xE9"},              // and outranks an earlier case difference
      {"r\xE9sum\xE9", "resumes"},  // a prefix by letters sorts first
      {"s", "\x9A"},                // s < š < t
      {"\x8A", "t"},
      {"\x9F", "z"},  // Ÿ is a Y
      {"z", "\xFE"},  // þ after z
      {"n", "\xF1"},
      {"\xF1", "o"},
      {" ", "0"},  // spaces and punctuation < digits < letters
      {"-", "0"},
      {"~", "0"},
      {"9", "a"},
      {"9", "A"},
      {"\xD7", "0"},  // ×
      {"file10", "file9"},
      {"a b", "ab"},
      {"2", "\xB2"},  // ² sorts with 2
      {"\xB2", "3"},
  };
  for (const Ordered& p : pairs) {
    SCOPED_TRACE(testing::Message() << "\"" << p.low << "\" < \"" << p.high << "\"");
    EXPECT_EQ(lstrcmp(p.low, p.high), -1);
    EXPECT_EQ(lstrcmp(p.high, p.low), 1);
  }
}

TEST(LstrCollation, CaseInsensitiveIgnoresOnlyCase) {
  struct Case {
    const char* a;
    const char* b;
    int expected;
  };
  const Case cases[] = {
      {"abc", "ABC", 0},
      {"\xC4pfel", "\xE4PFEL", 0},
      {"\x8Akoda",
       "\x9A"
       "KODA",
       0},
      {"apfel", "\xE4pfel", -1},
      {"ABC", "abd", -1},
      {"abc", "ABCD", -1},
      {"Zebra", "apple", 1},
      {"", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "\"" << c.a << "\" vs \"" << c.b << "\"");
    EXPECT_EQ(lstrcmpi(c.a, c.b), c.expected);
    EXPECT_EQ(lstrcmpi(c.b, c.a), -c.expected);
  }
}

TEST(LstrCollation, NullIsEmpty) {
  EXPECT_EQ(lstrcmp(nullptr, ""), 0);
  EXPECT_EQ(lstrcmp(nullptr, "a"), -1);
  EXPECT_EQ(lstrcmpi("a", nullptr), 1);
}

TEST(LstrCollation, EveryTwoCharactersAreOrdered) {
  for (int x = 1; x < 256; ++x) {
    for (int y = 1; y < 256; ++y) {
      const char a[2] = {static_cast<char>(x), 0};
      const char b[2] = {static_cast<char>(y), 0};
      const int expected = x == y ? 0 : -lstrcmp(b, a);
      ASSERT_EQ(lstrcmp(a, b), expected) << std::hex << x << " " << y;
      if (x != y) {
        ASSERT_NE(lstrcmp(a, b), 0) << std::hex << x << " " << y;
      }
    }
  }
}

}  // namespace
