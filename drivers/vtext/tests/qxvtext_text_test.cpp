// The engine's readers: page numbers on a page as links, preset page strings, VPS codes and the
// key colour text.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "drivers/vtext/qxvtext/text/page_text.h"
#include "drivers/vtext/qxvtext/text/page_to_text.h"

namespace qxvtext {
namespace {

using Page = std::array<BYTE, 960>;

Page Blank() {
  Page page;
  page.fill(' ');
  return page;
}

void Put(Page& page, int row, int column, const std::string& text) {
  std::memcpy(page.data() + row * 40 + column, text.data(), text.size());
}

struct Found {
  WORD row;
  WORD column;
  WORD page;
  bool doubleHeight;
  bool operator==(const Found&) const = default;
};

std::vector<Found> Scan(const Page& page, WORD shown = 0) {
  std::array<Link, kMaxLinks + 1> links{};
  const int count = ScanPageNumbers(page.data(), shown, links.data(), nullptr);
  std::vector<Found> found;
  for (int i = 0; i < count; ++i) found.push_back({links[i].row, links[i].column, links[i].page, links[i].doubleHeight});
  EXPECT_EQ(links[static_cast<std::size_t>(count)].page, 0);
  return found;
}

TEST(PageNumbers, WhatMakesALink) {
  struct Case {
    const char* what;
    std::string row;
    std::vector<Found> expected;
  } cases[] = {
      {"a colour code, 100 and a space", std::string("\x07") + "100 news", {{2, 1, 100, false}}},
      {"four digits", "  1234 ", {}},
      {"in brackets", " (123) ", {{2, 2, 123, false}}},
      {"before a comma", " 123, ", {{2, 1, 123, false}}},
      {"900", " 900 ", {}},
      {"099", " 099 ", {}},
      {"the shown page", " 150 ", {}},
      {"a mosaic stretch, then text again", std::string("\x11") + "123 " + "\x03" + " 456", {{2, 7, 456, false}}},
      {"at the row's end", std::string(37, ' ') + "789", {{2, 37, 789, false}}},
      {"at the row's start", "789 ", {}},
  };
  for (const Case& c : cases) {
    Page page = Blank();
    Put(page, 2, 0, c.row);
    EXPECT_EQ(Scan(page, 150), c.expected) << c.what;
  }
}

TEST(PageNumbers, ADoubleHeightRowHidesTheNext) {
  Page page = Blank();
  Put(page, 4, 0, std::string("\x0D") + "200");
  Put(page, 5, 0, " 300 ");
  Put(page, 6, 0, " 400 ");
  EXPECT_EQ(Scan(page), (std::vector<Found>{{4, 1, 200, true}, {6, 1, 400, false}}));
}

TEST(PageNumbers, TheHundredAndFirstNumberIsNoLink) {
  Page page = Blank();
  for (int row = 0; row < 24; ++row) {
    for (int column = 0; column + 4 <= 40; column += 4) Put(page, row, column, std::to_string(100 + row) + " ");
  }
  const std::vector<Found> found = Scan(page);
  // Nine numbers a row are links (a number in column 0 has no cell before it): the hundredth is
  // the first of row 11, and the scan stops there.
  ASSERT_EQ(found.size(), 100u);
  EXPECT_EQ(found.back(), (Found{11, 4, 111, false}));
}

TEST(PresetPages, ParsedBounded) {
  using R = std::vector<std::pair<int, int>>;
  struct Case {
    const char* text;
    R expected;
  } cases[] = {
      {"100,150-155,300", {{100, 1}, {150, 6}, {300, 1}}},
      {"300-150,200", {{200, 1}}},
      {"50,899,900,100-899", {{899, 1}, {100, 255}}},
      {"100,x,200", {{100, 1}}},
      {"1000,200", {}},
      {"100-", {{}}},
      {"", {}},
  };
  for (const Case& c : cases) {
    R got;
    for (const PresetRequest& r : ParsePresetPages(c.text, std::strlen(c.text) + 1)) got.emplace_back(r.start, r.count);
    R expected = c.expected;
    if (expected.size() == 1 && expected[0] == std::pair<int, int>{}) expected.clear();
    EXPECT_EQ(got, expected) << c.text;
  }
  // Nothing past the limit is read, even without an end.
  const char unterminated[3] = {'1', '2', '3'};
  EXPECT_EQ(ParsePresetPages(unterminated, sizeof unterminated).size(), 1u);
}

TEST(KeyColor, ReadWithinItsBuffer) {
  struct Case {
    const char* text;
    DWORD expected;
  } cases[] = {
      {"0x08C0DCC0", 0x08C0DCC0}, {"0x00ff00ff", 0x00FF00FF}, {"0X12345678", 0x12345678},
      {"0x1234", 0x08C0DCC0},     {"0x1234567G", 0x08C0DCC0}, {"", 0x08C0DCC0},
      {"12345678xx", 0x08C0DCC0},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseKeyColor(c.text, std::strlen(c.text) + 1), c.expected) << c.text;
  const char cut[6] = {'0', 'x', '1', '2', '3', '4'};
  EXPECT_EQ(ParseKeyColor(cut, sizeof cut), 0x08C0DCC0u);
}

// The page as text: one line per row of 40 characters and CR LF, the whole always 1008 bytes.
std::string TextOf(const Page& page, bool oem) {
  char text[kPageTextBuffer];
  std::memset(text, 'X', sizeof text);
  TT_PageToText(page.data(), oem, text);
  EXPECT_EQ(text[kPageTextBytes], '\0');
  return std::string(text, kPageTextBytes);
}
std::string Line(const std::string& text, int line) { return text.substr(static_cast<std::size_t>(line) * 42, 40); }

TEST(PageToText, LettersMosaicsAndNationalCharacters) {
  Page page = Blank();
  Put(page, 0, 0, "\x01\x02\x03\x04\x05\x06\x07\x04P100 ARD");
  Put(page, 1, 0, "A\x11\x7f#" "B\x02[~");  // mosaics until the alphanumeric code
  Put(page, 2, 0, "\x0c\x1a\xc4\x7fz");     // controls and bytes above 0x7E are spaces
  const std::string text = TextOf(page, false);
  EXPECT_EQ(text.size(), 1008u);
  EXPECT_EQ(text.substr(40, 2), "\r\n");
  // Row 0: its first 8 bytes are management bytes; the rest is text.
  EXPECT_EQ(Line(text, 0), "        P100 ARD                        ");
  EXPECT_EQ(Line(text, 1).substr(0, 8), "A     \xc4\xdf");
  EXPECT_EQ(Line(text, 2).substr(0, 5), "    z");
  // The OEM form: Ä 0x8E, ß 0xE1; options without a table read as 0.
  EXPECT_EQ(Line(TextOf(page, true), 1).substr(6, 2), "\x8e\xe1");
  page[7] = 9;
  EXPECT_EQ(Line(TextOf(page, false), 1).substr(6, 2), "<\xf7");
}

TEST(PageToText, ADoubleRowIsFollowedBySpaces) {
  for (int row : {3, 23}) {
    SCOPED_TRACE(row);
    Page page = Blank();
    for (int r = 1; r < 24; ++r) Put(page, r, 0, "row" + std::to_string(r));
    Put(page, row, 10, "\x0d");
    const std::string text = TextOf(page, false);
    EXPECT_EQ(text.size(), 1008u);
    EXPECT_EQ(Line(text, row).substr(0, 6), "row" + std::to_string(row) + std::string(row < 10 ? 2 : 1, ' '));
    if (row < 23) {
      EXPECT_EQ(Line(text, row + 1), std::string(40, ' '));
      EXPECT_EQ(Line(text, row + 2).substr(0, 4), "row" + std::to_string(row + 2));
    }
    EXPECT_EQ(text.substr(1006, 2), "\r\n");
  }
}

}  // namespace
}  // namespace qxvtext
