// The TV and VIDEOTV pages driven by input: the picture size by the TV norm, and the graphics
// cards' TV output rules from stored value through clicks to the value OK writes.
#include <string>
#include <vector>

#include "ucfg/tests/page_fixture.h"

namespace {

using vexaconf::testing::PageTest;

constexpr const char* kCard = "\\hardware\\devices\\graphic\\id";
constexpr const char* kAvailable = "\\hardware\\devices\\graphic\\tvout_available";
constexpr const char* kTvOut = "\\hardware\\devices\\common\\tvout";
constexpr const char* kVTiming = "\\hardware\\devices\\common\\vtiming";
constexpr const char* kTvScan = "\\hardware\\devices\\common\\tvscan";
constexpr const char* kMaxW = "\\hardware\\devices\\tv\\max_w";
constexpr const char* kMaxH = "\\hardware\\devices\\tv\\max_h";
constexpr const char* kNorm = "\\hardware\\devices\\tv\\norm";

using TvPagesTest = PageTest;

TEST_F(TvPagesTest, BestSizeByNormAndTheMotionFilter) {
  const struct {
    int norm;  // -1: missing
    bool check;
    DWORD width, height;
  } cases[] = {{2, true, 640, 480}, {-1, true, 768, 576}, {1, true, 768, 576}, {2, false, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.norm);
    Delete(kNorm);
    if (c.norm >= 0) PutWord(kNorm, static_cast<WORD>(c.norm));
    PutWord(kMaxW, c.check ? 0 : 640);
    PutWord(kMaxH, c.check ? 0 : 480);
    ASSERT_TRUE(Open(4));
    EXPECT_EQ(Checked(1186), !c.check);
    ClickItem(1186);
    Ok();
    EXPECT_EQ(Value(kMaxW), c.width);
    EXPECT_EQ(Value(kMaxH), c.height);
  }
  EXPECT_EQ(Read(kNorm).type, CONFIG_WORD);  // only read, never written
}

TEST_F(TvPagesTest, TheTvPageLeavesTheRecordTimeAlone) {
  ASSERT_TRUE(Open(4));
  // Without a tv device: level and quality disabled, their defaults written; nothing else.
  EXPECT_FALSE(Enabled(1015));
  EXPECT_FALSE(Enabled(1016));
  EXPECT_FALSE(Enabled(1127));
  EXPECT_TRUE(Missing(kMaxW));
  EXPECT_TRUE(Missing("\\users\\default\\orv\\tv\\settings\\motion"));
  ClickItem(1191);
  Ok();
  EXPECT_EQ(Value("\\users\\default\\orv\\tv\\settings\\motion"), 1u);
  EXPECT_EQ(Value("\\hardware\\devices\\tv\\recording\\audiolevel"), 0x99999999u);
  EXPECT_EQ(Value("\\hardware\\devices\\tv\\recording\\quality"), 3u);
  EXPECT_TRUE(Missing("\\hardware\\devices\\tv\\recording\\duration"));
}

// The page's controls: refresh rate, TV output, PAL, NTSC, overscan, underscan, TV timing.
constexpr int kControls[] = {1146, 1148, 1151, 1152, 1155, 1156, 1184};

// One character per control in the order above: checked 'x', unchecked '-'; upper case (X, o)
// when enabled, lower case when disabled: "X" checked enabled, "x" checked disabled, "O"
// unchecked enabled, "o" unchecked disabled.
std::string StateOf(const PageTest& test, bool (PageTest::*checked)(int) const, bool (PageTest::*enabled)(int) const) {
  std::string state;
  for (int id : kControls) {
    const bool on = (test.*checked)(id), active = (test.*enabled)(id);
    state += on ? (active ? 'X' : 'x') : (active ? 'O' : 'o');
  }
  return state;
}

class VideoTvTest : public PageTest {
protected:
  std::string State() const { return StateOf(*this, &VideoTvTest::Checked, &VideoTvTest::Enabled); }
};

TEST_F(VideoTvTest, CardRulesFromStoredValueThroughClicksToTheValueWritten) {
  struct Case {
    DWORD card;  // 0: no card id stored
    int tvout;   // -1: missing
    int available;
    std::vector<int> clicks;
    const char* shown;  // before the clicks
    const char* after;  // after them
    WORD written;
  };
  const Case cases[] = {
      // Card 26: PAL and overscan fixed.
      {26, 4, 0, {}, "oXxoxoX", "oXxoxoX", 4},
      {26, 4, 0, {1148}, "oXxoxoX", "oOxoxoX", 3},
      {26, 2, 0, {}, "oXxoxoO", "oXxoxoO", 1},
      {26, -1, 0, {1184}, "oOxoxoO", "oOxoxoX", 3},
      // Card 538: no TV output.
      {538, 1, 0, {}, "ooxoxoO", "ooxoxoO", 0},
      {538, 3, 0, {}, "ooxoxoX", "ooxoxoX", 3},
      {538, 0, 0, {1184}, "ooxoxoO", "ooxoxoX", 3},
      // Card 1299: every value comes back unchanged.
      {1299, 0, 0, {}, "OOxoxoO", "OOxoxoO", 0},
      {1299, 1, 0, {}, "OXXOXOO", "OXXOXOO", 1},
      {1299, 2, 0, {}, "OXOXxoO", "OXOXxoO", 2},
      {1299, 3, 0, {}, "OOxoxoX", "OOxoxoX", 3},
      {1299, 4, 0, {}, "OXxoxoX", "OXxoxoX", 4},
      {1299, 7, 0, {}, "OOxoxoO", "OOxoxoO", 0},
      {1299, 0, 0, {1148}, "OOxoxoO", "OXXOXOO", 1},
      {1299, 0, 0, {1148, 1152}, "OOxoxoO", "OXOXxoO", 2},
      {1299, 2, 0, {1151}, "OXOXxoO", "OXXOXOO", 1},
      {1299, 1, 0, {1184}, "OXXOXOO", "OXxoxoX", 4},
      {1299, 4, 0, {1184}, "OXxoxoX", "OXXOXOO", 1},
      {1299, 1, 0, {1148}, "OXXOXOO", "OOxoxoO", 0},
      {1299, 3, 0, {1148}, "OOxoxoX", "OXxoxoX", 4},
      // Any other card: no timing; the output only where the card has one.
      {77, 2, 0, {}, "ooxoxoo", "ooxoxoo", 0},
      {77, 0, 1, {}, "oOxoxoo", "oOxoxoo", 0},
      {77, 0, 1, {1148}, "oOxoxoo", "oXxoxoo", 1},
      {77, 1, 1, {}, "oXXOxoo", "oXXOxoo", 1},
      {77, 2, 1, {}, "oXOXxoo", "oXOXxoo", 2},
      {77, 2, 1, {1151}, "oXOXxoo", "oXXOXOo", 1},
      {77, 3, 1, {}, "oOxoxoo", "oOxoxoo", 3},
      {77, 4, 1, {}, "oXXOxoo", "oXXOxoo", 4},
      {77, 4, 1, {1152}, "oXXOxoo", "oXOXxoo", 2},
      {77, 4, 1, {1148}, "oXXOxoo", "oOxoxoo", 0},
      {0, -1, 1, {}, "oOxoxoo", "oOxoxoo", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "card " << c.card << " tvout " << c.tvout << " available " << c.available
                                    << " clicks " << c.clicks.size());
    for (const char* item : {kCard, kAvailable, kTvOut, kVTiming, kTvScan}) Delete(item);
    if (c.card != 0) PutDword(kCard, c.card);
    if (c.available != 0) PutWord(kAvailable, static_cast<WORD>(c.available));
    if (c.tvout >= 0) PutWord(kTvOut, static_cast<WORD>(c.tvout));
    ASSERT_TRUE(Open(5));
    EXPECT_EQ(State(), c.shown);
    for (int id : c.clicks) ClickItem(id);
    EXPECT_EQ(State(), c.after);
    Ok();
    EXPECT_EQ(Value(kTvOut), c.written);
    EXPECT_EQ(Read(kTvOut).type, CONFIG_WORD);
    EXPECT_TRUE(Missing(kCard) == (c.card == 0));
  }
}

TEST_F(VideoTvTest, RefreshRateAndScanOnTheCardThatSetsThem) {
  PutDword(kCard, 1299);
  PutWord(kTvOut, 1);
  ASSERT_TRUE(Open(5));
  // Defaults written on display.
  EXPECT_EQ(Value(kVTiming), 0u);
  EXPECT_EQ(Value(kTvScan), 1u);
  ClickItem(1146);
  ClickItem(1156);
  Ok();
  EXPECT_EQ(Value(kVTiming), 1u);
  EXPECT_EQ(Value(kTvScan), 0u);
  EXPECT_EQ(Value(kTvOut), 1u);
}

}  // namespace
