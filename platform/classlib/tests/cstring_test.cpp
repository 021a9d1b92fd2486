/*
 * Checks the string class by its visible results: building, editing, comparing, cutting, searching
 * and direct buffer access. Str copies out exactly the reported number of characters, so a wrong
 * length fails along with wrong text. Many cases sit at the edges, where null, negative or
 * oversized arguments must give a clipped or empty result. Characters above 0x7F appear as escapes
 * because the class works on single bytes.
 */
#include "platform/classlib/cstring.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

std::string Str(const CString& s) { return std::string(static_cast<LPCSTR>(s), s.GetLength()); }

TEST(CStringTest, Constructors) {
  EXPECT_EQ(Str(CString()), "");
  EXPECT_EQ(Str(CString("abc")), "abc");
  // A null pointer counts as an empty string, both here and in assignment.
  EXPECT_EQ(Str(CString(static_cast<LPCSTR>(nullptr))), "");
  EXPECT_EQ(Str(CString("abcdef", 3)), "abc");
  EXPECT_EQ(Str(CString("abc", 0)), "");
  // A negative count is taken as zero.
  EXPECT_EQ(Str(CString("abc", -2)), "");
  EXPECT_EQ(Str(CString('x')), "x");
  EXPECT_EQ(Str(CString('-', 4)), "----");
  EXPECT_EQ(Str(CString('-', 0)), "");
  EXPECT_TRUE(CString().IsEmpty());
  EXPECT_FALSE(CString(" ").IsEmpty());
  EXPECT_EQ(CString("\xE4\xF6\xFC").GetLength(), 3);
}

TEST(CStringTest, AssignmentAndConcatenation) {
  CString s = "ab";
  s += "cd";
  s += 'e';
  s += CString("f");
  EXPECT_EQ(Str(s), "abcdef");
  s = 'z';
  EXPECT_EQ(Str(s), "z");
  s = static_cast<LPCSTR>(nullptr);
  EXPECT_TRUE(s.IsEmpty());

  const CString a = "Orv";
  EXPECT_EQ(Str(a + "anta"), "Orvanta");
  EXPECT_EQ(Str("The " + a), "The Orv");
  EXPECT_EQ(Str(a + CString("!")), "Orv!");
  EXPECT_EQ(Str(a + '.'), "Orv.");
  EXPECT_EQ(Str('>' + a), ">Orv");

  CString copy = a;
  // Writing to the copy must not reach the original, whether or not the two share storage until
  // then.
  copy.SetAt(0, 'X');
  EXPECT_EQ(Str(a), "Orv") << "copies are values";
  copy.Empty();
  EXPECT_EQ(copy.GetLength(), 0);
}

TEST(CStringTest, CharacterAccess) {
  CString s = "abc";
  EXPECT_EQ(s.GetAt(0), 'a');
  EXPECT_EQ(s[2], 'c');
  s.SetAt(1, 'X');
  EXPECT_EQ(Str(s), "aXc");
  // Index 3 equals the length. Reads there or below zero give a null character.
  EXPECT_EQ(s.GetAt(3), '\0');
  EXPECT_EQ(s.GetAt(-1), '\0');
  // Writes outside the text are dropped. One at index 3 would otherwise overwrite the terminator
  // that the strcmp below relies on.
  s.SetAt(3, 'Y');
  s.SetAt(-1, 'Y');
  EXPECT_EQ(Str(s), "aXc");
  EXPECT_EQ(std::strcmp(static_cast<LPCSTR>(s), "aXc"), 0);
}

// With signed characters 0xE9 would be -23 and sort before 'z' at 122; as an unsigned byte it is
// 233 and sorts after it.
TEST(CStringTest, ComparisonsGoByUnsignedBytes) {
  struct Case {
    const char* a;
    const char* b;
    int order;  // sign of a compared with b
  };
  const Case cases[] = {
      {"abc", "abc", 0}, {"abc", "abd", -1}, {"abd", "abc", 1},   {"ab", "abc", -1},
      {"", "", 0},       {"", "a", -1},      {"B", "a", -1},      {"a", "B", 1},
      {"\xE9", "z", 1},  {"z", "\xE9", -1},  {"\x80", "\x7F", 1}, {"Abc", "abc", -1},
  };
  for (const Case& c : cases) {
    const CString a = c.a;
    const CString b = c.b;
    SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
    // Compare must return exactly -1, 0 or 1, not just a value of the right sign, since order is
    // matched for equality.
    EXPECT_EQ(a.Compare(c.b), c.order);
    EXPECT_EQ(a == b, c.order == 0);
    EXPECT_EQ(a != b, c.order != 0);
    EXPECT_EQ(a < b, c.order < 0);
    EXPECT_EQ(a <= b, c.order <= 0);
    EXPECT_EQ(a > b, c.order > 0);
    EXPECT_EQ(a >= b, c.order >= 0);
    EXPECT_EQ(a == c.b, c.order == 0);
    EXPECT_EQ(c.a == b, c.order == 0);
    EXPECT_EQ(a < c.b, c.order < 0);
    EXPECT_EQ(c.a < b, c.order < 0);
    EXPECT_EQ(c.a != b, c.order != 0);
  }
}

TEST(CStringTest, CompareNoCaseIgnoresCaseOfWindows1252Letters) {
  EXPECT_EQ(CString("Hello").CompareNoCase("hELLO"), 0);
  // Byte 0xC4 must fold to the same value as 0xE4, which folding of plain ASCII letters would not
  // do.
  EXPECT_EQ(CString("\xC4rger").CompareNoCase("\xE4RGER"), 0);  // Ärger
  EXPECT_LT(CString("apple").CompareNoCase("Banana"), 0);
  EXPECT_GT(CString("cherry").CompareNoCase("BANANA"), 0);
  EXPECT_LT(CString("").CompareNoCase("a"), 0);
}

// Ranges are clipped to the text. Mid(-3, 2) starts at 0 and keeps its count, giving "ab". For
// Mid(5, 0x7FFFFFFF) the sum of start and count would overflow an int, so the count has to be
// limited by what remains.
TEST(CStringTest, Extraction) {
  struct Case {
    const char* name;
    std::function<CString(const CString&)> op;
    const char* expected;
  };
  const Case cases[] = {
      {"Mid(2)", [](const CString& s) { return s.Mid(2); }, "cdef"},
      {"Mid(1,3)", [](const CString& s) { return s.Mid(1, 3); }, "bcd"},
      {"Mid past end", [](const CString& s) { return s.Mid(4, 10); }, "ef"},
      {"Mid from beyond", [](const CString& s) { return s.Mid(9); }, ""},
      {"Mid negative first", [](const CString& s) { return s.Mid(-3, 2); }, "ab"},
      {"Mid negative count", [](const CString& s) { return s.Mid(1, -1); }, ""},
      {"Mid huge count", [](const CString& s) { return s.Mid(5, 0x7FFFFFFF); }, "f"},
      {"Left(2)", [](const CString& s) { return s.Left(2); }, "ab"},
      {"Left(0)", [](const CString& s) { return s.Left(0); }, ""},
      {"Left too many", [](const CString& s) { return s.Left(99); }, "abcdef"},
      {"Left negative", [](const CString& s) { return s.Left(-1); }, ""},
      {"Right(2)", [](const CString& s) { return s.Right(2); }, "ef"},
      {"Right too many", [](const CString& s) { return s.Right(99); }, "abcdef"},
      {"Right negative", [](const CString& s) { return s.Right(-4); }, ""},
  };
  const CString source = "abcdef";
  for (const Case& c : cases) EXPECT_EQ(Str(c.op(source)), c.expected) << c.name;
}

TEST(CStringTest, Searching) {
  const CString s = "C:\\ORV\\ORVCFG.INI";
  // The backslashes are at 2 and 6, "ORV" first starts at 3, and the dot is at 13.
  EXPECT_EQ(s.Find('\\'), 2);
  EXPECT_EQ(s.ReverseFind('\\'), 6);
  EXPECT_EQ(s.Find('x'), -1);
  EXPECT_EQ(s.ReverseFind('x'), -1);
  EXPECT_EQ(s.Find("ORV"), 3);
  EXPECT_EQ(s.Find(".INI"), 13);
  EXPECT_EQ(s.Find("orv"), -1);
  // The first three characters match at the very end, and the search must stop there without
  // reading past the text.
  EXPECT_EQ(s.Find("INI.X"), -1);
  EXPECT_EQ(s.Find(""), 0);
  EXPECT_EQ(CString().Find('a'), -1);
  EXPECT_EQ(CString().ReverseFind('a'), -1);
}

TEST(CStringTest, CaseAndTrimming) {
  struct Case {
    const char* name;
    // The operations change the string in place, so the loop works on a fresh copy of each input.
    void (CString::*op)();
    const char* input;
    const char* expected;
  };
  const Case cases[] = {
      {"upper", &CString::MakeUpper, "Hello, World 1", "HELLO, WORLD 1"},
      {"upper accents", &CString::MakeUpper, "\xE4\xF6\xFC\xE9", "\xC4\xD6\xDC\xC9"},
      {"lower", &CString::MakeLower, "Hello, WORLD", "hello, world"},
      {"lower accents", &CString::MakeLower, "\xC4\xD6\xDC", "\xE4\xF6\xFC"},
      {"upper empty", &CString::MakeUpper, "", ""},
      {"trim left", &CString::TrimLeft, " \t\r\n\v\fx y ", "x y "},
      {"trim right", &CString::TrimRight, " x y \t\r\n", " x y"},
      {"trim left all", &CString::TrimLeft, "   ", ""},
      {"trim right all", &CString::TrimRight, " \t ", ""},
      {"trim keeps non-breaking space", &CString::TrimRight, "x\xA0", "x\xA0"},
  };
  for (const Case& c : cases) {
    CString s = c.input;
    (s.*c.op)();
    EXPECT_EQ(Str(s), c.expected) << c.name;
  }
}

TEST(CStringTest, BufferAccess) {
  CString s = "abc";
  LPSTR buffer = s.GetBuffer(10);
  // Room for ten characters and the terminator.
  std::memcpy(buffer, "0123456789", 11);
  // Without an argument the length is found from the terminator, so the caller must have written
  // one.
  s.ReleaseBuffer();
  EXPECT_EQ(Str(s), "0123456789");

  // The old text is still in the buffer, so a terminator at index 3 leaves "012".
  buffer = s.GetBuffer(4);
  buffer[3] = '\0';
  s.ReleaseBuffer();
  EXPECT_EQ(Str(s), "012");

  buffer = s.GetBuffer(8);
  std::memcpy(buffer, "wxyz", 4);
  // No terminator was written after "wxyz", so the length is passed in, and 2 keeps "wx".
  s.ReleaseBuffer(2);
  EXPECT_EQ(Str(s), "wx");

  // This sets the length and terminator at once, so no release is needed before the string is
  // read.
  buffer = s.GetBufferSetLength(5);
  std::memcpy(buffer, "hello", 5);
  EXPECT_EQ(s.GetLength(), 5);
  EXPECT_EQ(Str(s), "hello");
  EXPECT_EQ(static_cast<LPCSTR>(s)[5], '\0');

  s.GetBufferSetLength(2);
  EXPECT_EQ(Str(s), "he");
  s.ReleaseBuffer(10);
  EXPECT_EQ(Str(s), "he") << "a length past the buffer is cut to it";
}

}  // namespace
