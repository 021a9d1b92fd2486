/*
 * Compares the output of wvsprintf, wsprintf and FormatBounded with fixed texts and checks that
 * they stay inside their buffers. Format sends its arguments through wvsprintf into a buffer
 * filled with a guard byte, and the tables of cases go through Check. The bounded form gets tests
 * of its own, with buffers from nothing up to more than the text needs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "platform/kernel/lstr.h"

namespace {

constexpr char kGuard = '\x5A';

// Formats with wvsprintf into a buffer larger than its limit, and checks that nothing past the
// limit or the returned length was touched.
std::string Format(const char* format, ...) {
  // 1100 bytes hold the 1024 characters and the terminator with guard bytes to spare, so an
  // overrun shows as a changed guard and stays within the vector.
  std::vector<char> buffer(1100, kGuard);
  va_list args;
  va_start(args, format);
  const int n = wvsprintf(buffer.data(), format, args);
  va_end(args);
  EXPECT_GE(n, 0);
  EXPECT_LE(n, 1024);
  EXPECT_EQ(buffer[n], '\0');
  for (std::size_t i = static_cast<std::size_t>(n) + 1; i < buffer.size(); ++i) {
    if (buffer[i] != kGuard) {
      ADD_FAILURE() << "wrote past the end at " << i;
      break;
    }
  }
  return std::string(buffer.data(), static_cast<std::size_t>(n));
}

struct Case {
  std::string got;
  const char* want;
};

void Check(const Case* cases, std::size_t count) {
  // The texts are formatted while the table is built, so the index is what leads back to the
  // failing case.
  for (std::size_t i = 0; i < count; ++i) EXPECT_EQ(cases[i].got, cases[i].want) << "case " << i;
}

TEST(Wsprintf, SixteenBitNumbers) {
  // Numbers without "l" are cut to 16 bits: 70000 - 65536 = 4464, and 40000 read as signed is
  // 40000 - 65536 = -25536.
  const Case cases[] = {
      {Format("%d", 42), "42"},        {Format("%i", -5), "-5"},
      {Format("%d", 70000), "4464"},  // only the low 16 bits travel
      {Format("%d", 40000), "-25536"}, {Format("%d", -32768), "-32768"},
      {Format("%u", -1), "65535"},     {Format("%u", 70000), "4464"},
      {Format("%x", 0x12345), "2345"}, {Format("%X", 0xBEEF), "BEEF"},
      {Format("%x", -1), "ffff"},      {Format("%d", 0), "0"},
  };
  Check(cases, std::size(cases));
}

TEST(Wsprintf, ThirtyTwoBitNumbers) {
  // The "l" keeps 32 bits. The last case mixes both sizes to show that the argument after a long
  // one is still read from the right place.
  const Case cases[] = {
      {Format("%ld", -70000), "-70000"},
      {Format("%li", INT_MAX), "2147483647"},
      {Format("%ld", INT_MIN), "-2147483648"},
      {Format("%lu", 4000000000u), "4000000000"},
      {Format("%lx", 0x12345678), "12345678"},
      {Format("%lX", 0xDEADBEEFu), "DEADBEEF"},
      {Format("%lu", -1), "4294967295"},
      {Format("%ld and %d", 100000, 70000), "100000 and 4464"},
  };
  Check(cases, std::size(cases));
}

TEST(Wsprintf, WidthFlagsAndPrecision) {
  // The sign and the 0x prefix count toward the width, so "%#06x" of 255 gives 0x00ff. A minus
  // flag overrides zero padding, and so does a precision: "%08.3d" of 7 pads 007 with blanks. Zero
  // gets no prefix.
  const Case cases[] = {
      {Format("[%5d]", 42), "[   42]"},
      {Format("[%-5d]", 42), "[42   ]"},
      {Format("[%05d]", 42), "[00042]"},
      {Format("[%05d]", -42), "[-0042]"},
      {Format("[%-05d]", 42), "[42   ]"},
      {Format("[%2d]", 12345), "[12345]"},
      {Format("%#x", 255), "0xff"},
      {Format("%#X", 255), "0XFF"},
      {Format("[%#06x]", 255), "[0x00ff]"},
      {Format("[%#8lx]", 0xABCDEF), "[0xabcdef]"},
      {Format("%#x", 0), "0"},
      {Format("%.3d", 7), "007"},
      {Format("[%6.3d]", -7), "[  -007]"},
      {Format("[%08.3d]", 7), "[     007]"},
      {Format("%.4lx", 0xAB), "00ab"},
      {Format("%08lX", 0x1F), "0000001F"},
  };
  Check(cases, std::size(cases));
}

TEST(Wsprintf, StringsAndCharacters) {
  // There is no ending zero, so "%.3s" must stop after three characters without looking for one.
  const char unterminated[3] = {'a', 'b', 'c'};
  const Case cases[] = {
      {Format("%s", "abc"), "abc"},
      {Format("[%5s]", "ab"), "[   ab]"},
      {Format("[%-5s]", "ab"), "[ab   ]"},
      {Format("[%.2s]", "abcdef"), "[ab]"},
      {Format("[%4.2s]", "abcdef"), "[  ab]"},
      {Format("%.3s", unterminated), "abc"},  // precision bounds the read too
      {Format("%s", static_cast<const char*>(nullptr)), "(null)"},
      {Format("%s", ""), ""},
      {Format("%c%c", 'o', 'k'), "ok"},
      {Format("[%3c]", 'x'), "[  x]"},
      {Format("[%-3c]", 'x'), "[x  ]"},
      {Format("%c", 0xE9), "\xE9"},
      {Format("%s=%d;", "key", 3), "key=3;"},
  };
  Check(cases, std::size(cases));
}

TEST(Wsprintf, PercentUnknownAndTrailing) {
  // An unknown letter prints as itself, drops its width and takes no argument, so in "%5q|%d" the
  // 7 still goes to "%d". A lone percent sign at the end disappears.
  const Case cases[] = {
      {Format("100%%"), "100%"},
      {Format("%q"), "q"},
      {Format("%5q|%d", 7), "q|7"},
      {Format("abc%"), "abc"},
      {Format("plain text"), "plain text"},
      {Format(""), ""},
  };
  Check(cases, std::size(cases));
}

TEST(Wsprintf, VariadicFormReturnsTheLength) {
  char buffer[64];
  EXPECT_EQ(wsprintf(buffer, "%s %u/%ld", "Track", 3, LONG{12}), 10);
  EXPECT_STREQ(buffer, "Track 3/12");
  EXPECT_EQ(wsprintf(buffer, ""), 0);
  EXPECT_STREQ(buffer, "");
}

TEST(Wsprintf, CutsAt1024Characters) {
  // The limit counts the whole output, not one field: after "xy" there is room for 1022 more.
  // Padding from a large width is cut in the same way.
  const std::string long_text(2000, 'a');
  EXPECT_EQ(Format("%s", long_text.c_str()), long_text.substr(0, 1024));
  EXPECT_EQ(Format("xy%s", long_text.c_str()), "xy" + long_text.substr(0, 1022));
  EXPECT_EQ(Format("%2000d", 5).size(), 1024u);
}

TEST(FormatBounded, NeverWritesMoreThanTheSize) {
  const std::string full = "hello 12345";
  // Runs from no room at all to three bytes more than the 11 characters and their zero need plus
  // one less, that is sizes 0 to 14.
  for (std::size_t size = 0; size <= full.size() + 3; ++size) {
    SCOPED_TRACE(testing::Message() << "size " << size);
    std::vector<char> buffer(size + 8, kGuard);
    const int n = orv::FormatBounded(buffer.data(), size, "hello %d", 12345);
    // One byte is kept for the terminator, so size 5 gives "hell" and returns 4. Size 0 returns 0
    // and must not write even a zero.
    const std::size_t expected = size == 0 ? 0 : std::min(size - 1, full.size());
    EXPECT_EQ(n, static_cast<int>(expected));
    if (size > 0) {
      EXPECT_EQ(std::string(buffer.data()), full.substr(0, expected));
    }
    const std::size_t first_untouched = size == 0 ? 0 : expected + 1;
    for (std::size_t i = first_untouched; i < buffer.size(); ++i) {
      EXPECT_EQ(buffer[i], kGuard) << "at " << i;
    }
  }
}

TEST(FormatBounded, PaddingAndPrefixesStayInside) {
  char buffer[8];
  std::memset(buffer, kGuard, sizeof buffer);
  // The full text would be six blanks and 0xab. The cut falls inside the padding, so three blanks
  // and the zero fill the four bytes.
  EXPECT_EQ(orv::FormatBounded(buffer, 4, "%#10x", 0xAB), 3);
  EXPECT_STREQ(buffer, "   ");
  EXPECT_EQ(buffer[4], kGuard);
  EXPECT_EQ(orv::FormatBounded(buffer, 4, "%-10s|", "ab"), 3);
  EXPECT_STREQ(buffer, "ab ");
}

TEST(FormatBounded, HasNoWin16LimitOfItsOwn) {
  const std::string long_text(2000, 'b');
  std::vector<char> buffer(3000);
  // The limit of 1024 belongs to wvsprintf; here the size passed in is the only bound.
  EXPECT_EQ(orv::FormatBounded(buffer.data(), buffer.size(), "%s", long_text.c_str()), 2000);
  EXPECT_EQ(std::string(buffer.data()), long_text);
}

}  // namespace
