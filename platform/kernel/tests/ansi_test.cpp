/*
 * Checks the Windows-1252 text functions: case mapping and classification, stepping through a
 * string, conversion to and from the OEM code page 850, and conversion to and from UTF-8. Where
 * the input is a single byte, the tests walk the whole byte range and compare against small
 * reference tables built here; fixed examples cover the rest. The case tests share one list of
 * letter pairs, and the OEM tests share two lists of characters that have no counterpart on the
 * other side. No state passes from one test to another.
 */
#include "platform/kernel/ansi.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace {

// Bytes travel through the tests as int from 0 to 255. The way back goes through an unsigned type,
// since a signed char holding 0xE9 would otherwise compare as -23.
char C(int byte) { return static_cast<char>(byte); }
int B(char c) { return static_cast<std::uint8_t>(c); }

struct CasePair {
  int upper;
  int lower;
};

// Every case pair of Windows-1252.
std::vector<CasePair> AllCasePairs() {
  std::vector<CasePair> pairs;
  for (int c = 'A'; c <= 'Z'; ++c) pairs.push_back({c, c + 0x20});
  // The accented capitals lie 0x20 below their small letters, as in ASCII. 0xD7 is left out
  // because it and 0xF7 are the multiplication and division signs, and the range stops before
  // 0xDF, which has no capital in this code page.
  for (int c = 0xC0; c <= 0xDE; ++c) {
    if (c != 0xD7) pairs.push_back({c, c + 0x20});
  }
  // These four pairs break the 0x20 rule: three are 0x10 apart, and 0x9F and 0xFF are 0x60 apart.
  pairs.insert(pairs.end(), {{0x8A, 0x9A}, {0x8C, 0x9C}, {0x8E, 0x9E}, {0x9F, 0xFF}});
  return pairs;
}

// Besides mapping across, a letter already in the wanted case must come back unchanged. The list
// holds 26 + 30 + 4 = 60 pairs.
TEST(AnsiCase, MapsEveryPairBothWays) {
  for (const CasePair& p : AllCasePairs()) {
    SCOPED_TRACE(testing::Message() << std::hex << p.upper << "/" << p.lower);
    EXPECT_EQ(B(orv::ansi::ToLower(C(p.upper))), p.lower);
    EXPECT_EQ(B(orv::ansi::ToUpper(C(p.lower))), p.upper);
    EXPECT_EQ(B(orv::ansi::ToLower(C(p.lower))), p.lower);
    EXPECT_EQ(B(orv::ansi::ToUpper(C(p.upper))), p.upper);
    EXPECT_TRUE(IsCharUpper(C(p.upper)));
    EXPECT_FALSE(IsCharLower(C(p.upper)));
    EXPECT_TRUE(IsCharLower(C(p.lower)));
    EXPECT_FALSE(IsCharUpper(C(p.lower)));
  }
}

// The 60 pairs take 120 byte values, so 136 are left that both mappings must return as they are.
// The last loop checks the pair list itself, so that a mistake in it cannot excuse a mistake in
// the mapping.
TEST(AnsiCase, LeavesEveryOtherByteAlone) {
  std::set<int> paired;
  for (const CasePair& p : AllCasePairs()) paired.insert({p.upper, p.lower});
  for (int c = 0; c < 256; ++c) {
    if (paired.count(c) != 0) continue;
    SCOPED_TRACE(testing::Message() << std::hex << c);
    EXPECT_EQ(B(orv::ansi::ToLower(C(c))), c);
    EXPECT_EQ(B(orv::ansi::ToUpper(C(c))), c);
  }
  // The ones a shifted range would get wrong: multiplication and division signs, ß and µ.
  for (int c : {0xD7, 0xF7, 0xDF, 0xB5}) EXPECT_EQ(paired.count(c), 0u);
}

// Classification cannot be derived from the mapping: 0xDF and 0xB5 count as lower case letters
// although ToUpper leaves them alone.
TEST(AnsiCase, ClassifiesCharacters) {
  struct Case {
    int c;
    bool alpha, alnum, upper, lower;
  };
  const Case cases[] = {
      {'a', true, true, false, true},     {'Q', true, true, true, false},
      {'7', false, true, false, false},   {'_', false, false, false, false},
      {' ', false, false, false, false},  {'@', false, false, false, false},
      {0xC9, true, true, true, false},    {0xE9, true, true, false, true},     // É é
      {0xDF, true, true, false, true},    {0xB5, true, true, false, true},     // ß µ
      {0x8A, true, true, true, false},    {0xFF, true, true, false, true},     // Š ÿ
      {0xD7, false, false, false, false}, {0xF7, false, false, false, false},  // × ÷
      {0xB2, false, false, false, false}, {0x80, false, false, false, false},  // ² €
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.c);
    // The functions may answer with any nonzero value for yes, so the result is reduced to a bool
    // before it is compared.
    EXPECT_EQ(IsCharAlpha(C(c.c)) != 0, c.alpha);
    EXPECT_EQ(IsCharAlphaNumeric(C(c.c)) != 0, c.alnum);
    EXPECT_EQ(IsCharUpper(C(c.c)) != 0, c.upper);
    EXPECT_EQ(IsCharLower(C(c.c)) != 0, c.lower);
  }
}

// The text must be a writable array, as the conversion overwrites it and returns the same pointer.
// 0xDF stays put in both directions.
TEST(AnsiCase, ConvertsStringsInPlace) {
  char text[] = "Caf\xE9 \xC6gir \xDF 42";
  EXPECT_EQ(AnsiUpper(text), text);
  EXPECT_STREQ(text, "CAF\xC9 \xC6GIR \xDF 42");
  EXPECT_EQ(AnsiLower(text), text);
  EXPECT_STREQ(text, "caf\xE9 \xE6gir \xDF 42");
}

// The length decides, not a NUL: five characters reach past the first NUL up to "cd" and leave
// "ef" alone. The comparisons give an explicit length of 8, because a plain C string comparison
// would stop at the first NUL.
TEST(AnsiCase, BufferFormsConvertExactlyTheLength) {
  char text[] = "ab\0cd\0ef";
  EXPECT_EQ(AnsiUpperBuff(text, 5), 5);
  EXPECT_EQ(std::string(text, 8), std::string("AB\0CD\0ef", 8));
  EXPECT_EQ(AnsiLowerBuff(text, 1), 1);
  EXPECT_EQ(std::string(text, 8), std::string("aB\0CD\0ef", 8));
  EXPECT_EQ(AnsiLowerBuff(text, 0), 0);
}

TEST(AnsiCase, BufferFormsAgreeWithTheCharacterMappingOverEveryByte) {
  // Long texts go eight characters at a time: every byte value, at every offset in a block.
  for (int shift = 0; shift < 8; ++shift) {
    // The prefix moves the byte run through the eight positions of a block. The text is 263 +
    // shift characters long, so the remainder after whole blocks also takes each value from 0 to
    // 7.
    std::string text(static_cast<std::size_t>(shift), 'Q');
    for (int c = 1; c < 256; ++c) text += static_cast<char>(c);
    // These are the ends of the two ASCII letter ranges with their direct neighbours, where a
    // range check that is off by one would show.
    text += "@[`{AZaz";
    std::string lower = text, upper = text;
    ASSERT_EQ(AnsiLowerBuff(lower.data(), static_cast<UINT>(lower.size())), lower.size());
    AnsiUpperBuff(upper.data(), static_cast<UINT>(upper.size()));
    for (std::size_t i = 0; i < text.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(lower[i], orv::ansi::ToLower(text[i]));
      EXPECT_EQ(upper[i], orv::ansi::ToUpper(text[i]));
    }
  }
}

// A pointer argument whose value is a small number is taken as a character, and the converted
// character comes back in the same form. Nothing is read from memory, so the casts are never
// dereferenced.
TEST(AnsiCase, TakesASingleCharacterInPlaceOfAPointer) {
  auto as_pointer = [](int c) { return reinterpret_cast<LPSTR>(static_cast<std::uintptr_t>(c)); };
  auto as_char = [](LPSTR p) { return static_cast<int>(reinterpret_cast<std::uintptr_t>(p)); };
  EXPECT_EQ(as_char(AnsiUpper(as_pointer('q'))), 'Q');
  EXPECT_EQ(as_char(AnsiUpper(as_pointer(0xE0))), 0xC0);
  EXPECT_EQ(as_char(AnsiLower(as_pointer(0x8C))), 0x9C);
}

TEST(AnsiCase, FoldedCopiesAndComparison) {
  EXPECT_EQ(orv::ansi::Lowered("WIN.INI \xC9t\xC9"), "win.ini \xE9t\xE9");
  EXPECT_EQ(orv::ansi::Uppered("c:\\orv\\\xFF\xE6"), "C:\\ORV\\\x9F\xC6");
  // The view carries its length, so the NUL in the middle is an ordinary character and must
  // survive the copy.
  EXPECT_EQ(orv::ansi::Lowered(std::string_view("A\0B", 3)), std::string("a\0b", 3));

  struct Case {
    const char* a;
    const char* b;
    bool equal;
  };
  // Literals are split after a hex escape when the next letter is itself a hex digit: "\xC9"
  // followed by "cole" in one piece would read the c as part of the number. The pair "[x]" and
  // "{x}" differs by 0x20 like letters do, yet must not match.
  const Case cases[] = {
      {"Boot", "bOOT", true},
      {"\xC9"
       "cole",
       "\xE9"
       "COLE",
       true},
      {"\x8Akoda", "\x9AKODA", true},
      {"stra\xDF"
       "e",
       "STRASSE", false},
      {"ecole",
       "\xE9"
       "cole",
       false},
      {"abc", "abcd", false},
      {"", "", true},
      {"[x]", "{x}", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " / " << c.b);
    // Both orders are tried, so a prefix such as "abc" against "abcd" must fail whichever side is
    // shorter.
    EXPECT_EQ(orv::ansi::EqualNoCase(c.a, c.b), c.equal);
    EXPECT_EQ(orv::ansi::EqualNoCase(c.b, c.a), c.equal);
  }
}

// Stepping forward from the terminating NUL and back from the first character both stay where they
// are, so a loop over the text cannot leave it.
TEST(AnsiStep, NextStopsAtTheEndAndPrevAtTheStart) {
  const char text[] = "ab";
  EXPECT_EQ(AnsiNext(text), text + 1);
  EXPECT_EQ(AnsiNext(text + 1), text + 2);
  EXPECT_EQ(AnsiNext(text + 2), text + 2);
  EXPECT_EQ(AnsiPrev(text, text + 2), text + 1);
  EXPECT_EQ(AnsiPrev(text, text + 1), text);
  EXPECT_EQ(AnsiPrev(text, text), text);
}

// Bytes of Windows-1252 that code page 850 has no character for: the 0x80-0x9F block but ƒ.
bool AnsiMissingInOem(int c) { return c >= 0x80 && c <= 0x9F && c != 0x83; }

// Bytes of code page 850 that Windows-1252 lacks: box drawing, shades and blocks, ı, ‗ and ■.
bool OemMissingInAnsi(int c) {
  // The set has 31 entries, as many as AnsiMissingInOem accepts, so 224 of the 255 nonzero bytes
  // must pair off in both directions.
  static const std::set<int> missing = {0xB0, 0xB1, 0xB2, 0xB3, 0xB4, 0xB9, 0xBA, 0xBB,
                                        0xBC, 0xBF, 0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5,
                                        0xC8, 0xC9, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE, 0xD5,
                                        0xD9, 0xDA, 0xDB, 0xDC, 0xDF, 0xF2, 0xFE};
  return missing.count(c) != 0;
}

// Converts a one-character string, so two bytes of output are enough. The loops that use it start
// at 1, as 0 would just be an empty string.
int ToOem(int c) {
  char out[2];
  const char in[2] = {C(c), 0};
  AnsiToOem(in, out);
  return B(out[0]);
}

int ToAnsi(int c) {
  char out[2];
  const char in[2] = {C(c), 0};
  OemToAnsi(in, out);
  return B(out[0]);
}

TEST(AnsiOem, EverySharedAnsiCharacterRoundTrips) {
  std::set<int> seen;
  for (int c = 1; c < 256; ++c) {
    if (AnsiMissingInOem(c)) continue;
    SCOPED_TRACE(testing::Message() << std::hex << c);
    const int oem = ToOem(c);
    EXPECT_EQ(ToAnsi(oem), c);
    // Two characters landing on one OEM byte could not both convert back; this check names the
    // byte they share.
    EXPECT_TRUE(seen.insert(oem).second) << "two characters share OEM " << oem;
  }
}

TEST(AnsiOem, EverySharedOemCharacterRoundTrips) {
  for (int c = 1; c < 256; ++c) {
    if (OemMissingInAnsi(c)) continue;
    SCOPED_TRACE(testing::Message() << std::hex << c);
    EXPECT_EQ(ToOem(ToAnsi(c)), c);
  }
}

// Characters missing on the other side get a lookalike, so these conversions lose information:
// 0x8A becomes a plain S, and both single and double lines become '-' or '|'. Bytes undefined in
// Windows-1252, such as 0x81, become an underscore.
TEST(AnsiOem, KnownPositionsAndBestFits) {
  struct Case {
    int from, to;
  };
  const Case to_oem[] = {
      {'A', 'A'},   {0xE9, 0x82}, {0xC4, 0x8E}, {0xFC, 0x81}, {0xDF, 0xE1}, {0x83, 0x9F},
      {0xA0, 0xFF}, {0xA7, 0xF5}, {0x8A, 'S'},  {0x9E, 'z'},  {0x9F, 'Y'},  {0x8C, 'O'},
      {0x80, 'E'},  {0x93, '"'},  {0x96, '-'},  {0x81, '_'},  {0x9D, '_'},
  };
  for (const Case& c : to_oem) {
    SCOPED_TRACE(testing::Message() << std::hex << c.from);
    EXPECT_EQ(ToOem(c.from), c.to);
  }
  const Case to_ansi[] = {
      {0x82, 0xE9}, {0x9A, 0xDC}, {0xE1, 0xDF}, {0xC4, '-'}, {0xCD, '-'}, {0xB3, '|'}, {0xBA, '|'},
      {0xC5, '+'},  {0xDA, '+'},  {0xC9, '+'},  {0xB1, '#'}, {0xDB, '#'}, {0xD5, 'i'},
  };
  for (const Case& c : to_ansi) {
    SCOPED_TRACE(testing::Message() << std::hex << c.from);
    EXPECT_EQ(ToAnsi(c.from), c.to);
  }
}

TEST(AnsiOem, ControlCharactersStayThemselves) {
  for (int c = 1; c < 0x20; ++c) {
    EXPECT_EQ(ToOem(c), c);
    EXPECT_EQ(ToAnsi(c), c);
  }
  EXPECT_EQ(ToOem(0x7F), 0x7F);
  EXPECT_EQ(ToAnsi(0x7F), 0x7F);
}

// Source and destination may be the same buffer. The last letter, 0x8A, becomes S on the way out
// and stays S on the way back, while the umlaut returns intact.
TEST(AnsiOem, ConvertsInPlaceAndByLength) {
  char text[] =
      "M\xFC"
      "nchen \x8A";
  AnsiToOem(text, text);
  EXPECT_STREQ(text, "M\x81nchen S");
  OemToAnsi(text, text);
  EXPECT_STREQ(text, "M\xFCnchen S");

  // The count of 3 takes in the NUL and the character behind it; the fourth byte must keep its old
  // value.
  char buffer[] = "\xE9\0\xE9\xE9";
  AnsiToOemBuff(buffer, buffer, 3);
  EXPECT_EQ(std::string(buffer, 4), std::string("\x82\0\x82\xE9", 4));
  OemToAnsiBuff(buffer, buffer, 3);
  EXPECT_EQ(std::string(buffer, 4), std::string("\xE9\0\xE9\xE9", 4));
}

// This includes the NUL and the five bytes that Windows-1252 leaves undefined, so any host string
// made by ToUtf8 can be turned back exactly.
TEST(AnsiUtf8, EveryByteRoundTrips) {
  std::string all;
  for (int c = 0; c < 256; ++c) all += C(c);
  const std::string utf8 = orv::ansi::ToUtf8(all);
  EXPECT_EQ(orv::ansi::FromUtf8(utf8), all);
}

// A byte is first mapped to its Unicode number and then encoded: 0xE9 is U+00E9 and becomes C3 A9,
// while 0x80 is the euro sign U+20AC and needs three bytes.
TEST(AnsiUtf8, EncodesWindows1252) {
  struct Case {
    const char* ansi;
    const char* utf8;
  };
  const Case cases[] = {
      {"abc", "abc"},
      {"\xE9", "\xC3\xA9"},
      {"\xA0", "\xC2\xA0"},
      {"\xFF", "\xC3\xBF"},
      {"\x80", "\xE2\x82\xAC"},
      {"\x8A", "\xC5\xA0"},
      {"\x9F", "\xC5\xB8"},
      {"\x99", "\xE2\x84\xA2"},
      // Undefined in 1252: kept as the C1 control of the same number.
      {"\x81", "\xC2\x81"},
      {"\x8D", "\xC2\x8D"},
      {"\x8F", "\xC2\x8F"},
      {"\x90", "\xC2\x90"},
      {"\x9D", "\xC2\x9D"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(orv::ansi::ToUtf8(c.ansi), c.utf8);
    EXPECT_EQ(orv::ansi::FromUtf8(c.utf8), c.ansi);
  }
}

// A well-formed character that has no place in Windows-1252 costs one underscore however long it
// is. A malformed sequence costs one for each of its bytes: the surrogate gives three, and
// "\xE2\x82z" gives two and then keeps the z.
TEST(AnsiUtf8, UnrepresentableOrInvalidBecomesUnderscore) {
  struct Case {
    const char* utf8;
    const char* ansi;
  };
  const Case cases[] = {
      {"\xE6\x97\xA5", "_"},          // a CJK character
      {"a\xF0\x9F\x98\x80z", "a_z"},  // outside the basic plane
      {"\xC2\x80", "_"},              // U+0080: 0x80 is the euro sign in 1252
      {"\xC5\x81", "_"},              // Ł
      {"x\xFFy", "x_y"},              // never valid in UTF-8
      {"\xA9", "_"},                  // stray continuation byte
      {"ab\xC3", "ab_"},              // truncated at the end
      {"\xE2\x82z", "__z"},           // cut short by a plain byte
      {"\xC0\xAF", "__"},             // overlong '/'
      {"\xED\xA0\x80", "___"},        // a surrogate
      {"\xF4\x90\x80\x80", "____"},   // past U+10FFFF
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ansi);
    EXPECT_EQ(orv::ansi::FromUtf8(c.utf8), c.ansi);
  }
}

}  // namespace
