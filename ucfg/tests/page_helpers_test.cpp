// The pages' shared encodings and the program's command line, as tables.
#include <gtest/gtest.h>

#include <string>

#include "platform/present/vkeys.h"
#include "ucfg/number_edit.h"
#include "ucfg/page_helpers.h"
#include "ucfg/vexaconf.h"

namespace {

using namespace vexaconf;

// Checks the pages' conversion functions and the command-line parsing directly, without a window
// or a store. Most tests walk a table of inputs and expected results, with SCOPED_TRACE naming the
// row that failed. Where a value goes both ways, as with the audio level, text to stored value and
// stored value to shown number are checked on the same row.
std::string Str(const CString& text) { return std::string(static_cast<LPCSTR>(text)); }

TEST(VexaconfCommandLine, ReadsADecimalNumberAndFallsBackToTheFirstPage) {
  struct Case {
    const char* line;
    UINT page;
  };
  // Pages run from 0 to 11, and a number outside them gives 0. 65547 is 65536 + 11 and counts as
  // 11, so the range check sees the low 16 bits. Digits are read up to the first other character,
  // so "3x" is 3.
  const Case cases[] = {{" 10", 10}, {"\t 7", 7}, {"12", 0},   {"-1", 0},   {"abc", 0}, {"3x", 3},
                        {"", 0},     {"+11", 11}, {"65547", 11}, {"-0", 0}, {"0011", 11}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(CVexaconfApp::StartPageOf(c.line), c.page);
  }
}

TEST(VexaconfCommandLine, OnlyTheExactLanguageNamesChooseTheirColumn) {
  // The comparison is exact, case included: "deutsch" misses column 0 and lands in column 1, the
  // fallback for unknown names.
  EXPECT_EQ(CVexaconfApp::LanguageColumn("Deutsch"), 0);
  EXPECT_EQ(CVexaconfApp::LanguageColumn("deutsch"), 1);
  EXPECT_EQ(CVexaconfApp::LanguageColumn("English"), 1);
  // The literal is split because "a" is a hex digit and would otherwise be read as part of the
  // \xE7 escape.
  EXPECT_EQ(CVexaconfApp::LanguageColumn("Fran\xE7" "ais"), 2);
  EXPECT_EQ(CVexaconfApp::LanguageColumn("Francais"), 1);
  EXPECT_EQ(CVexaconfApp::LanguageColumn("Italiano"), 1);
  // TV and Radio keep their templates' captions in every language.
  for (int column = 0; column < 3; ++column) {
    EXPECT_EQ(CVexaconfApp::CaptionId(4, column), 0u);
    EXPECT_EQ(CVexaconfApp::CaptionId(9, column), 0u);
  }
  EXPECT_EQ(CVexaconfApp::CaptionId(0, 2), 30u);
  EXPECT_EQ(CVexaconfApp::CaptionId(11, 0), 7u);
}

TEST(RecordingGroup, AudioLevelBothWays) {
  struct Case {
    const char* text;
    DWORD stored;
    UINT shown;
  };
  // Both words hold the same level on a scale to 65535, and the shown percentage is cut, not
  // rounded: 0x8146 is 33094, or 50.5 percent, and shows 50. A typed fraction is cut as well, so
  // "60.9" stores the same as "60".
  const Case cases[] = {{"0", 0x00000000, 0},     {"1", 0x03740374, 1},   {"50", 0x81468146, 50},
                        {"60", 0x99999999, 60},   {"100", 0xFFFFFFFF, 100}, {"", 0, 0},
                        {"60.9", 0x99999999, 60}, {"abc", 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(AudioLevelOfText(c.text), c.stored);
    EXPECT_EQ(AudioLevelPercent(c.stored), c.shown);
  }
  // The reader's default of the sound driver shows as its share of the low word.
  EXPECT_EQ(AudioLevelPercent(0x30003000), 18u);
}

TEST(RecordingGroup, TheSpinStaysBetweenOneAndAHundred) {
  struct Case {
    const char* text;
    bool up;
    const char* result;
  };
  // The fraction goes before the step, so "60.7" up gives 61. The result is then held in range:
  // 250 up comes back to 100, and 0 down gives 1.
  const Case cases[] = {{"60", true, "61"}, {"99", true, "100"}, {"100", true, "100"}, {"250", true, "100"},
                        {"60.7", true, "61"}, {"60", false, "59"}, {"2", false, "1"},  {"1", false, "1"},
                        {"0", false, "1"},  {"", true, "1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + (c.up ? " up" : " down"));
    EXPECT_EQ(Str(SpinAudioLevel(c.text, c.up)), c.result);
  }
}

TEST(RecordingGroup, TheLevelFieldHoldsOnlyAPlainNumberUpToAHundred) {
  struct Case {
    const char* text;
    const char* replaced;  // "" when the text stays
  };
  // A text with anything but digits becomes "1", even "6.", and so does a zero; too large a number
  // becomes "100".
  const Case cases[] = {{"60", ""}, {"100", ""}, {"1", ""}, {"101", "100"}, {"999999", "100"},
                        {"0", "1"}, {"6.", "1"}, {"", "1"}, {"x", "1"},     {"00", "1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Str(CheckedAudioLevel(c.text)), c.replaced);
  }
}

TEST(RecordingGroup, RecordTimeShownTypedAndStored) {
  EXPECT_EQ(Str(RecordTimeText(200)), "20.");
  EXPECT_EQ(Str(RecordTimeText(205)), "20.5");
  EXPECT_EQ(Str(RecordTimeText(0)), "0.");
  EXPECT_EQ(Str(RecordTimeText(65535)), "6553.5");
  struct Case {
    const char* text;
    const char* replaced;
    WORD stored;
  };
  // The stored number counts tenths in a WORD, so 6553.5 is the largest value. "0.05" is half a
  // tenth and is cut to 0, and "-5" stays in the field but stores 0.
  const Case cases[] = {{"20.", "", 200},      {"20.5", "", 205},     {"6553.5", "", 65535},
                        {"6554", "6553", 65535}, {"6553", "", 65530}, {"-5", "", 0},
                        {"0.05", "", 0},        {"", "", 0},          {"1e9", "6553", 65535}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Str(CheckedRecordTime(c.text)), c.replaced);
    // Both functions get the typed text: "6554" stores 65535, although its replacement "6553"
    // would store 65530.
    EXPECT_EQ(DurationOfText(c.text), c.stored);
  }
}

TEST(RecordingGroup, SignificantDigitsAsTheRuntimeFormatsThem) {
  struct Case {
    double value;
    const char* text;
  };
  // Whole numbers keep their point, and 12345678 needs more than seven digits, so it changes to
  // the exponent form.
  const Case cases[] = {{20, "20."}, {20.5, "20.5"}, {0.5, "0.5"}, {1234567, "1234567."},
                        {0.1, "0.1"}, {6553.5, "6553.5"}, {12345678, "1.234568e+07"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FormatSignificant(c.value, 7), c.text);
  }
}

TEST(RecordingGroup, QualityListEntries) {
  EXPECT_EQ(QualityIndex(1), 0);
  EXPECT_EQ(QualityIndex(2), 1);
  EXPECT_EQ(QualityIndex(3), 2);
  // Stored values outside 1 to 3 select the last entry. No selection (-1) stores 0, which
  // therefore reads back as index 2.
  EXPECT_EQ(QualityIndex(0), 2);
  EXPECT_EQ(QualityIndex(77), 2);
  EXPECT_EQ(QualityOfIndex(-1), 0);
  EXPECT_EQ(QualityOfIndex(0), 1);
  EXPECT_EQ(QualityOfIndex(2), 3);
}

TEST(NumberFields, EachKindTakesItsCharacters) {
  struct Case {
    const char* extra;
    const char* taken;
    const char* dropped;
  };
  const Case cases[] = {{".", "0123456789.", ",-a x+"}, {"", "0123456789", ".,-a x"}, {",-", "0123456789,-", ".a x+"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extra);
    for (const char* p = c.taken; *p != '\0'; ++p) EXPECT_TRUE(AcceptsChar(static_cast<UINT>(*p), c.extra)) << *p;
    for (const char* p = c.dropped; *p != '\0'; ++p) EXPECT_FALSE(AcceptsChar(static_cast<UINT>(*p), c.extra)) << *p;
    EXPECT_TRUE(AcceptsChar(VK_BACK, c.extra));
    // Zero needs its own check, since a strchr over the extra characters would find their
    // terminating zero.
    EXPECT_FALSE(AcceptsChar(0, c.extra));
  }
}

}  // namespace
