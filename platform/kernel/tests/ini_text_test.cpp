/*
 * Pins down how INI text is read, edited and copied into caller buffers. The lookup and edit rows
 * each parse a fresh text, so a row can be added or moved without affecting its neighbours, and
 * its label is printed on failure. Edit rows compare the whole resulting text, which also catches
 * an unintended change to a line that was not the target. The buffer and integer tests then
 * exercise GetString and GetInt on parsed texts, with sizes, truncation and 16-bit wrapping
 * spelled out as exact results.
 */
#include "platform/kernel/ini_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace orv::ini {
namespace {

using namespace std::string_literals;

TEST(IniTextTest, TextComesBackByteForByte) {
  // These rule out any normalising on the way through: mixed line ends, a carriage return inside a
  // line, a last line without an end, blanks around names and bytes above 0x7F must all survive.
  const std::string texts[] = {
      "",
      "[a]\r\nk=1\r\n",
      "[a]\nk=1\n",
      "[a]\r\nk=1",
      "\r\n\r\n; only comments\n\n",
      "[a]\r\nmixed=1\nends=2\r\nlone\rcr=3\r\n",
      "[Caf\xE9]\r\n\xC4rger = \x80 \xFF\r\n",
      "  [ spaced ]  \r\n   key   =   value   \r\n",
  };
  for (const std::string& text : texts) {
    EXPECT_EQ(IniText(text).Text(), text) << text;
  }
}

struct LookupCase {
  const char* what;
  std::string text;
  const char* section;
  const char* key;
  // nullopt means the key was not found, which is distinct from an empty value: `k=` gives ""
  // while a bare `k` gives nullopt.
  std::optional<std::string> value;
};

TEST(IniTextTest, Value) {
  const std::string sample = "[Misc]\r\nORVPath=C:\\ORV\r\n";
  // The rows fix the order of parsing. A line splits at its first '=', so `k=a=b` gives `a=b`. The
  // value is then trimmed, and only after that does one matching outer pair of quotes go, so
  // blanks inside the quotes stay and `""x""` gives `"x"`. A ';' starts a comment only as the
  // first non-blank character of a line. A repeated section is not merged with the first one: a
  // key found only in the later copy is reported as missing.
  const LookupCase cases[] = {
      {"plain", sample, "Misc", "ORVPath", "C:\\ORV"},
      {"section and key without case", sample, "MISC", "orvpath", "C:\\ORV"},
      {"Windows-1252 letters without case", "[Caf\xE9]\r\n\xC4rger=1\r\n", "CAF\xC9", "\xE4RGER",
       "1"},
      {"missing key", sample, "Misc", "CfgPath", std::nullopt},
      {"missing section", sample, "Locale", "ORVPath", std::nullopt},
      {"blanks around everything", "  [ Misc ]\t\r\n\t Key \t=  a value  \r\n", "Misc", "Key",
       "a value"},
      {"blanks around the arguments", sample, " Misc ", " ORVPath\t", "C:\\ORV"},
      {"blanks inside a key", "[Locale]\r\nAlways on top=Yes\r\n", "locale", "always on top",
       "Yes"},
      {"empty value", "[a]\r\nk=\r\n", "a", "k", ""},
      {"double quotes", "[a]\r\nk=\"  x y  \"\r\n", "a", "k", "  x y  "},
      {"single quotes", "[a]\r\nk= 'x' \r\n", "a", "k", "x"},
      {"quotes that do not match", "[a]\r\nk=\"x'\r\n", "a", "k", "\"x'"},
      {"a lone quote", "[a]\r\nk=\"\r\n", "a", "k", "\""},
      {"quotes inside", "[a]\r\nk=say \"x\"\r\n", "a", "k", "say \"x\""},
      {"empty quotes", "[a]\r\nk=''\r\n", "a", "k", ""},
      {"only the outer pair goes", "[a]\r\nk=\"\"x\"\"\r\n", "a", "k", "\"x\""},
      {"semicolon inside a value", "[a]\r\nk=1 ; two\r\n", "a", "k", "1 ; two"},
      {"equals inside a value", "[a]\r\nk=a=b\r\n", "a", "k", "a=b"},
      {"commented key", "[a]\r\n;k=1\r\n", "a", "k", std::nullopt},
      {"indented comment", "[a]\r\n  ; k=1\r\n", "a", "k", std::nullopt},
      {"commented section", ";[a]\r\nk=1\r\n", "a", "k", std::nullopt},
      {"line without '='", "[a]\r\nk\r\n", "a", "k", std::nullopt},
      {"key before any section", "k=1\r\n[a]\r\n", "a", "k", std::nullopt},
      {"key of the next section", "[a]\r\n[b]\r\nk=1\r\n", "a", "k", std::nullopt},
      {"first duplicate key", "[a]\r\nk=1\r\nK=2\r\n", "a", "k", "1"},
      {"first duplicate section", "[a]\r\nk=1\r\n[A]\r\nk=2\r\n", "a", "k", "1"},
      {"later duplicate section unseen", "[a]\r\nx=1\r\n[a]\r\nk=2\r\n", "a", "k", std::nullopt},
      {"LF line ends", "[a]\nk=1\nj=2\n", "a", "j", "2"},
      {"last line without end", "[a]\r\nk=1", "a", "k", "1"},
      {"header with text after it", "[a] ; note\r\nk=1\r\n", "a", "k", "1"},
      {"header without ']'", "[a\r\nk=1\r\n", "a", "k", "1"},
      {"empty section name", "[]\r\nk=1\r\n", "", "k", "1"},
      {"bytes pass through", "[a]\r\nk=\x80\xA0\xFF\r\n", "a", "k", "\x80\xA0\xFF"},
  };
  for (const LookupCase& c : cases) {
    EXPECT_EQ(IniText(c.text).Value(c.section, c.key), c.value) << c.what;
  }
}

TEST(IniTextTest, KeysListEachNameOnceInFileOrder) {
  // The comment, the line without '=' and the blank line add no key, and `ONE` repeats `One`, so
  // the first spelling is the one listed. `x` lies beyond the next header and must not leak in.
  IniText ini(
      "[a]\r\nOne=1\r\n; two=2\r\nno equals\r\n\r\nthree = 3\r\nONE=again\r\n[b]\r\nx=1\r\n");
  EXPECT_EQ(ini.Keys("A"), (std::vector<std::string>{"One", "three"}));
  EXPECT_TRUE(ini.HasSection("a"));
  // An existing section without keys gives an empty list, so the list alone cannot tell it from a
  // missing section. HasSection answers that question.
  EXPECT_TRUE(IniText("[empty]\r\n").Keys("empty").empty());
  EXPECT_FALSE(ini.HasSection("c"));
}

// One call to Write and the complete text expected after it. A null key deletes the whole section,
// whatever the value is, and a null value deletes the key. An empty string is neither: it writes
// `k=`.
struct EditCase {
  const char* what;
  std::string before;
  const char* section;
  const char* key;
  const char* value;
  std::string after;
};

TEST(IniTextTest, Write) {
  // A changed line is rewritten as `name=value` with the file's own spelling of the name and its
  // old line end, while an inserted line ends in CRLF even in an LF file: `[a]\nx=1` plus z=3
  // becomes `[a]\nx=1\r\nz=3\r\n`. A new key goes right after the section's last key, not at the
  // section's end, so blank lines and comments leading to the next header stay with it. A change
  // touches only the first duplicate, but a delete removes every one in that section, since a
  // remaining duplicate would become the visible value.
  const EditCase cases[] = {
      {"change a value", "[a]\r\nk=1\r\n", "a", "k", "2", "[a]\r\nk=2\r\n"},
      {"change keeps the file's key spelling and the rest",
       "; top\n[Misc]\nx = 1\nTVKeyColor = old\n; c\n\n[b]\ny=2\n", "MISC", "tvkeycolor",
       "0x08C0DCC0", "; top\n[Misc]\nx = 1\nTVKeyColor=0x08C0DCC0\n; c\n\n[b]\ny=2\n"},
      {"same value leaves the line alone", "[a]\r\n  k = 1  \r\n", "a", "k", "1",
       "[a]\r\n  k = 1  \r\n"},
      {"change the first duplicate key", "[a]\r\nk=1\r\nk=2\r\n", "a", "k", "3",
       "[a]\r\nk=3\r\nk=2\r\n"},
      {"change in the first duplicate section", "[a]\r\nx=1\r\n[a]\r\ny=2\r\n", "a", "y", "3",
       "[a]\r\nx=1\r\ny=3\r\n[a]\r\ny=2\r\n"},
      {"new key after the last key, before the blank line", "[a]\r\nx=1\r\n\r\n[b]\r\ny=2\r\n", "a",
       "z", "3", "[a]\r\nx=1\r\nz=3\r\n\r\n[b]\r\ny=2\r\n"},
      {"new key before a trailing comment", "[a]\r\nx=1\r\n; about b\r\n[b]\r\n", "a", "z", "3",
       "[a]\r\nx=1\r\nz=3\r\n; about b\r\n[b]\r\n"},
      {"new key in a section without keys", "[a]\r\n\r\n[b]\r\n", "a", "z", "3",
       "[a]\r\nz=3\r\n\r\n[b]\r\n"},
      {"new key in the last section", "[a]\r\nx=1\r\n", "a", "z", "3", "[a]\r\nx=1\r\nz=3\r\n"},
      {"new key after a last line without end", "[a]\nx=1", "a", "z", "3", "[a]\nx=1\r\nz=3\r\n"},
      {"new section in an empty text", "", "s", "k", "v", "[s]\r\nk=v\r\n"},
      {"new section after a blank line", "[a]\r\nx=1\r\n", "s", "k", "v",
       "[a]\r\nx=1\r\n\r\n[s]\r\nk=v\r\n"},
      {"new section after a last line without end", "[a]\nx=1", "s", "k", "v",
       "[a]\nx=1\r\n\r\n[s]\r\nk=v\r\n"},
      {"new section after an existing blank line", "[a]\r\nx=1\r\n\r\n", "s", "k", "v",
       "[a]\r\nx=1\r\n\r\n[s]\r\nk=v\r\n"},
      {"names written trimmed, without spaces", "", " s ", " k ", "v", "[s]\r\nk=v\r\n"},
      {"empty value", "[a]\r\nk=1\r\n", "a", "k", "", "[a]\r\nk=\r\n"},
      {"quotes are written as given", "", "s", "k", "\"x\"", "[s]\r\nk=\"x\"\r\n"},
      {"a value stops at a line break", "[a]\r\nk=1\r\n", "a", "k", "2\r\n[evil]\r\nx=1",
       "[a]\r\nk=2\r\n"},
      {"delete a key", "[a]\r\nx=1\r\nk=2\r\n; c\r\n", "a", "K", nullptr, "[a]\r\nx=1\r\n; c\r\n"},
      {"delete every line of a key", "[a]\r\nk=1\r\nx=1\r\nk=2\r\n[b]\r\nk=3\r\n", "a", "k",
       nullptr, "[a]\r\nx=1\r\n[b]\r\nk=3\r\n"},
      {"delete a missing key", "[a]\r\nx = 1\r\n", "a", "k", nullptr, "[a]\r\nx = 1\r\n"},
      {"delete a key of a missing section", "[a]\r\nk=1\r\n", "b", "k", nullptr, "[a]\r\nk=1\r\n"},
      {"delete a section", "; top\r\n[a]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n\r\n[c]\r\nz=3\r\n", "b",
       nullptr, nullptr, "; top\r\n[a]\r\nx=1\r\n\r\n[c]\r\nz=3\r\n"},
      {"delete the last section", "[a]\r\nx=1\r\n\r\n[b]\r\ny=2\r\n", "b", nullptr, nullptr,
       "[a]\r\nx=1\r\n\r\n"},
      {"delete every section of a name", "[a]\r\nx=1\r\n[b]\r\n[a]\r\ny=2\r\n", "a", nullptr,
       nullptr, "[b]\r\n"},
      {"delete a missing section", "[a]\r\nx=1", "b", nullptr, nullptr, "[a]\r\nx=1"},
      {"delete with a value given still deletes", "[a]\r\nx=1\r\n", "a", nullptr, "v", ""},
  };
  for (const EditCase& c : cases) {
    IniText ini(c.before);
    // Deleting something that is not there also counts as success, so the result does not tell
    // whether the text changed.
    EXPECT_TRUE(Write(ini, c.section, c.key, c.value)) << c.what;
    EXPECT_EQ(ini.Text(), c.after) << c.what;
  }
}

TEST(IniTextTest, WriteWithoutSectionChangesNothing) {
  IniText ini("[a]\r\nk=1\r\n");
  // The section is the one argument that may not be null. Without it neither a write nor a delete
  // has a target, and false is returned with the text untouched.
  EXPECT_FALSE(Write(ini, nullptr, "k", "2"));
  EXPECT_FALSE(Write(ini, nullptr, nullptr, nullptr));
  EXPECT_EQ(ini.Text(), "[a]\r\nk=1\r\n");
}

TEST(IniTextTest, WrittenValuesReadBack) {
  // One object is carried through the whole test, so the steps depend on their order: the first
  // write creates the section and the key, and the following ones replace the value in place.
  IniText ini;
  const char* values[] = {"plain", "with = and ; inside", "\x80\xE9\xFF", ""};
  for (const char* value : values) {
    Write(ini, "Section", "Key", value);
    // Reading with other letter case than the write used shows that the second and later writes
    // found the same key instead of adding another.
    EXPECT_EQ(ini.Value("section", "key"), value);
  }
  // A second key shows that deleting `Key` leaves its neighbour and the section in place.
  Write(ini, "Section", "Other", "x");
  Write(ini, "Section", "Key", nullptr);
  EXPECT_EQ(ini.Value("Section", "Key"), std::nullopt);
  EXPECT_EQ(ini.Value("Section", "Other"), "x");
  Write(ini, "SECTION", nullptr, nullptr);
  EXPECT_FALSE(ini.HasSection("Section"));
  // The section was the only content, and in an empty text it was added without a blank line
  // before it, so removing it leaves nothing behind.
  EXPECT_EQ(ini.Text(), "");
}

struct CopyCase {
  const char* what;
  const char* section;
  const char* key;
  const char* def;
  int size;
  std::string written;  // the bytes the call puts into the buffer, NULs included
  // Counts the characters copied without the final NUL. In a key list the NUL after each name
  // counts too: `a\0bc\0` is 5. A cut value returns size - 1, a cut key list size - 2, because the
  // list ends in two NULs: size 5 gives `a\0b` and 3.
  int result;
};

TEST(IniTextTest, GetStringCopiesIntoTheBuffer) {
  // In `list`, the commented key and the repeated `A` must not show up, which leaves `a` and `bc`.
  const IniText ini(
      "[s]\r\nk=abc\r\nq=\" x \"\r\n[list]\r\na=1\r\n; no=1\r\nbc=2\r\nA=3\r\n[empty]\r\n");
  // Expected bytes with embedded NULs need the `s` suffix, because a plain literal converted to
  // std::string would stop at the first NUL. The default loses trailing blanks but keeps leading
  // ones, so `  d \t ` becomes `  d`.
  const CopyCase cases[] = {
      {"value", "s", "k", "d", 10, "abc\0"s, 3},
      {"value that just fits", "s", "k", "d", 4, "abc\0"s, 3},
      {"value cut", "s", "k", "d", 3, "ab\0"s, 2},
      {"value into one byte", "s", "k", "d", 1, "\0"s, 0},
      {"size 0 copies nothing", "s", "k", "d", 0, "", 0},
      {"negative size copies nothing", "s", "k", "d", -1, "", 0},
      {"quotes removed", "s", "q", "d", 10, " x \0"s, 3},
      {"default", "s", "missing", "dflt", 10, "dflt\0"s, 4},
      {"default loses trailing blanks only", "s", "missing", "  d \t ", 10, "  d\0"s, 3},
      {"default of blanks", "s", "missing", "   ", 10, "\0"s, 0},
      {"default cut", "s", "missing", "default", 4, "def\0"s, 3},
      {"null default", "s", "missing", nullptr, 10, "\0"s, 0},
      {"default of a missing section", "none", "k", "d", 10, "d\0"s, 1},
      {"null section gives the default", nullptr, "k", "d", 10, "d\0"s, 1},
      {"key list", "list", nullptr, "d", 20, "a\0bc\0\0"s, 5},
      {"key list that just fits", "list", nullptr, "d", 6, "a\0bc\0\0"s, 5},
      {"key list cut inside a name", "list", nullptr, "d", 5, "a\0b\0\0"s, 3},
      {"key list cut after a name", "list", nullptr, "d", 4, "a\0\0\0"s, 2},
      {"key list cut inside the first name", "list", nullptr, "d", 3, "a\0\0"s, 1},
      {"key list into two bytes", "list", nullptr, "d", 2, "\0\0"s, 0},
      {"key list into one byte", "list", nullptr, "d", 1, "\0"s, 0},
      {"key list of an empty section", "empty", nullptr, "d", 10, "\0\0"s, 0},
      {"key list of a missing section is the default", "none", nullptr, "dflt ", 10, "dflt\0"s, 4},
  };
  for (const CopyCase& c : cases) {
    // Extra bytes behind the size passed to the call, there to reveal a write past the end. With
    // size 0 or -1 the buffer consists of these alone, so a single stray NUL is noticed.
    constexpr int kGuard = 4;
    std::string buffer(static_cast<std::size_t>(std::max(c.size, 0) + kGuard), '#');
    EXPECT_EQ(GetString(ini, c.section, c.key, c.def, buffer.data(), c.size), c.result) << c.what;
    // Whatever lies behind the written bytes must still be '#', inside the stated size as well:
    // `abc` with size 10 leaves 10 of the 14 bytes untouched, so the rest is not padded with
    // zeros.
    std::string expected = c.written + std::string(buffer.size() - c.written.size(), '#');
    EXPECT_EQ(buffer, expected) << c.what;
  }
}

TEST(IniTextTest, GetStringDefaultMayBeTheBuffer) {
  char buffer[16] = "kept  ";
  // The same memory serves as default and as destination. The empty IniText forces the default,
  // which must be trimmed and copied onto itself without being destroyed first.
  EXPECT_EQ(GetString(IniText(), "s", "k", buffer, buffer, sizeof buffer), 4);
  EXPECT_STREQ(buffer, "kept");
  // The buffer now holds `kept` from the call above, and size 3 leaves room for two characters and
  // the NUL.
  EXPECT_EQ(GetString(IniText(), "s", "k", buffer, buffer, 3), 2);
  EXPECT_STREQ(buffer, "ke");
}

TEST(IniTextTest, GetStringWithoutBuffer) {
  // The key exists and the size is positive, so the null buffer alone accounts for the 0.
  EXPECT_EQ(GetString(IniText("[s]\r\nk=1\r\n"), "s", "k", "d", nullptr, 10), 0);
}

struct IntCase {
  const char* what;
  const char* line;  // nullptr: the key is missing
  int def;
  UINT result;
};

TEST(IniTextTest, GetInt) {
  // The default answers only for a missing key. A value that is present but does not start with a
  // digit gives 0, not 7. Reading stops at the first non-digit, so `0x10` gives 0. Results are
  // kept to 16 bits: 70000 - 65536 = 4464, and a default of -1 comes back as 65535.
  const IntCase cases[] = {
      {"number", "k=42", 7, 42},
      {"blanks before the digits", "k=   42", 7, 42},
      {"text after the digits", "k=42abc", 7, 42},
      {"leading zeros", "k=007", 7, 7},
      {"hex reads its leading 0", "k=0x10", 7, 0},
      {"quoted number", "k=\"12\"", 7, 12},
      {"not a number", "k=abc", 7, 0},
      {"empty value", "k=", 7, 0},
      // A leading '-' is not honoured: Win16 answered with an unsigned number.
      {"minus sign", "k=-5", 7, 0},
      {"plus sign", "k=+5", 7, 0},
      {"16-bit maximum", "k=65535", 7, 65535},
      {"wraps in 16 bits", "k=70000", 7, 70000 % 65536},
      {"missing key", nullptr, 7, 7},
      {"negative default as a 16-bit value", nullptr, -1, 65535},
  };
  for (const IntCase& c : cases) {
    // A null line is replaced by another key, so the section still exists and only the key is
    // missing.
    IniText ini("[s]\r\n" + std::string(c.line ? c.line : "other=1") + "\r\n");
    EXPECT_EQ(GetInt(ini, "S", "K", c.def), c.result) << c.what;
  }
  // The text holds k=1, so a 9 shows that the null name led straight to the default.
  EXPECT_EQ(GetInt(IniText("[s]\r\nk=1\r\n"), nullptr, "k", 9), 9);
  EXPECT_EQ(GetInt(IniText("[s]\r\nk=1\r\n"), "s", nullptr, 9), 9);
}

}  // namespace
}  // namespace orv::ini
